// Wave distortions: the number of frames the phase step gives, the copies
// into the destination, what a frame shows (through a raster operation that
// lets the final picture reveal the first frame), the request check after
// the whole-rectangle copy, and the way back to the undistorted picture.
#include "fixture.h"

#include <set>

namespace duvtest {
namespace {

struct FrameCase {
    int effect, cycles;
    std::uint32_t delay;
    int speed, grain;
    std::size_t frames;
};

// cycles 1: the phase runs 0, -1, ..., -6 (delay 0) or 0, -0.5, ..., -6.5
// (delay 500) before its whole part reaches 2 pi; two cycles need 13 steps
// of 1; no cycles at all still draw one frame; a delay beyond 999 counts as
// 999, a step of 0.001.
constexpr FrameCase kFrameCases[] = {
    {18000, 1, 0, 20, 1, 7},    {18001, 1, 500, 20, 4, 14}, {18002, 2, 0, 256, 1000, 13},
    {18003, 0, 0, 300, 1, 1},   {18003, -5, 300, 7, 3, 1},  {18000, 1, 2000, 5, 5, 7000},
};

TEST(Waves, TheFrameCountFollowsThePhaseStepAndEndsOnTheSource) {
    for (const FrameCase& fc : kFrameCases) {
        Canvas dest(40, 30), src(40, 30);
        dest.Fill([](int x, int y) { return std::uint32_t(0x010203 * (x + 3 * y)); });
        src.Fill([](int x, int y) { return std::uint32_t(0x102030 + 977 * x + 31 * y); });
        const auto before = dest.Pixels();
        const std::size_t live = dz::LiveCount();
        BltLog blts(dest.dc());
        Blt b{dest.dc(), 6, 4, 25, 17, src.dc(), 2, 1};
        b.effect = fc.effect;
        b.cycles = fc.cycles;
        b.delay = fc.delay;
        b.speed = fc.speed;
        b.grain = fc.grain;
        ASSERT_EQ(b.Run(), 1) << fc.effect;
        const auto ops = blts.Blts(6, 4, src.dc(), 2, 1);
        // The whole rectangle, the frames, the undistorted picture.
        ASSERT_EQ(ops.size(), fc.frames + 2) << fc.effect << " delay " << fc.delay;
        EXPECT_EQ(ops.front(), Same(0, 0, 25, 17));
        for (std::size_t i = 1; i < ops.size(); ++i)
            EXPECT_EQ(ops[i], Bar(0, 0, 25, 17, 6, 4)) << fc.effect << " copy " << i;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                const bool inside = x >= 6 && x < 31 && y >= 4 && y < 21;
                ASSERT_EQ(dest.at(x, y), inside ? src.at(x - 4, y - 3) : before[y * 40 + x]) << x << "," << y;
            }
        EXPECT_EQ(dz::LiveCount(), live) << fc.effect;
    }
}

// With SRCINVERT every copy of a frame is XORed into the destination and the
// last copy cancels the whole-rectangle copy, so one frame (no cycles)
// stays visible: whole rows (or columns) of the working area, which starts
// at the destination's origin, so the rows above the rectangle (or the
// columns left of it) can be pulled in.  Rows and columns come from inside
// the working area however far the wave pushes (speed 256, grain 1).
TEST(Waves, AFrameMovesWholeRowsOrColumnsOfTheWorkingArea) {
    for (int effect : {18000, 18001, 18002, 18003}) {
        const bool rows = effect <= 18001;
        const int X = 100, Y = 50, w = 30, h = 20;
        Canvas dest(X + w + 5, Y + h + 5), src(w, h);
        // Every row (or column) of the working area has its own colour; src is 0.
        dest.Fill([&](int x, int y) { return std::uint32_t(rows ? y + 1 : x + 1) * 0x010101u; });
        src.Fill([](int, int) { return 0u; });
        Blt b{dest.dc(), X, Y, w, h, src.dc()};
        b.effect = effect;
        b.cycles = 0;
        b.speed = 256;
        b.grain = 1;
        b.rop = SRCINVERT;
        ASSERT_EQ(b.Run(), 1) << effect;
        std::set<int> lines;
        bool fromOutside = false;
        for (int y = Y; y < Y + h; ++y)
            for (int x = X; x < X + w; ++x) {
                const std::uint32_t v = dest.at(x, y);
                const int line = int(v & 0xFF) - 1;
                ASSERT_EQ(v, std::uint32_t(line + 1) * 0x010101u) << effect << " at " << x << "," << y;
                ASSERT_GE(line, 0);
                ASSERT_LT(line, rows ? Y + h : X + w);
                // A row or column moves as a whole.
                if (rows) ASSERT_EQ(v, dest.at(X, y)) << effect;
                else ASSERT_EQ(v, dest.at(x, Y)) << effect;
                lines.insert(line);
                fromOutside = fromOutside || line < (rows ? Y : X);
            }
        EXPECT_GT(lines.size(), 1u) << effect;
        if (effect == 18001 || effect == 18003) EXPECT_TRUE(fromOutside) << effect;
    }
}

// A destination holding a 24-bit DIB section of a width whose rows the DIB
// pads differently from the bitmap bits: rows still move whole.
TEST(Waves, RowsMoveWholeOnA24BitDibDestination) {
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 40, -30, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    HDC dest = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(dest, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dest, dib);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) SetPixel(dest, x, y, RGB(y * 8, 0x40, 0x80));
    Canvas src(40, 30);
    src.Fill([](int, int) { return 0u; });
    Blt b{dest, 5, 3, 29, 19, src.dc()};  // a working area 34 pixels (102 bytes) wide
    b.effect = 18001;
    b.cycles = 0;
    b.speed = 30;
    b.rop = SRCINVERT;
    ASSERT_EQ(b.Run(), 1);
    for (int y = 3; y < 22; ++y) {
        const COLORREF first = GetPixel(dest, 5, y);
        EXPECT_EQ(first & 0xFFFF00, RGB(0, 0x40, 0x80)) << y;
        EXPECT_EQ(GetRValue(first) % 8, 0) << y;
        for (int x = 6; x < 34; ++x) ASSERT_EQ(GetPixel(dest, x, y), first) << x << "," << y;
    }
    SelectObject(dest, old);
    DeleteObject(dib);
    DeleteDC(dest);
}

// Out-of-range amplitudes and wavelengths are clamped by the routines:
// speed 300 on 18003 (which the entry point lets through) draws as 256,
// grain 1000 as 256.  Under SRCINVERT the final picture depends on every
// frame, so equal pictures mean equal frames.
TEST(Waves, SpeedAndGrainAreClampedTo256) {
    // Wider than the amplitude, so that 255 and 256 differ.
    auto run = [](int effect, int speed, int grain) {
        Canvas dest(600, 12), src(600, 12);
        dest.Fill([](int x, int y) { return std::uint32_t(0x030507 * (x + 41 * y)); });
        src.Fill([](int x, int y) { return std::uint32_t(0x102030 ^ (977 * x + 31 * y)); });
        Blt b{dest.dc(), 3, 2, 590, 9, src.dc()};
        b.effect = effect;
        b.speed = speed;
        b.grain = grain;
        b.cycles = 1;
        b.rop = SRCINVERT;
        EXPECT_EQ(b.Run(), 1);
        return dest.Pixels();
    };
    EXPECT_EQ(run(18003, 300, 7), run(18003, 256, 7));
    EXPECT_NE(run(18003, 255, 7), run(18003, 256, 7));
    EXPECT_EQ(run(18002, 40, 1000), run(18002, 40, 256));
    EXPECT_NE(run(18002, 40, 255), run(18002, 40, 256));
}

// The request is checked after the whole rectangle has been copied: an empty
// rectangle or a speed of 0 on 18003 is refused with the copy in place.
TEST(Waves, TheRequestIsCheckedAfterTheWholeCopy) {
    struct Case {
        int effect, width, height, speed, want;
        std::size_t copies;
    };
    constexpr int kRefused = ResultInvalidParameter;
    for (Case k : {Case{18003, 10, 8, 0, kRefused, 1}, Case{18000, 0, 8, 20, kRefused, 1},
                   Case{18002, 10, 0, 20, kRefused, 1}, Case{18000, 10, 8, 0, kRefused, 0},
                   Case{18001, 10, 8, 257, kRefused, 0}}) {
        Canvas dest(12, 10), src(12, 10);
        dest.Fill([](int, int) { return 0x123456u; });
        src.Fill([](int x, int y) { return std::uint32_t(x + 16 * y); });
        BltLog blts(dest.dc());
        Blt b{dest.dc(), 1, 1, k.width, k.height, src.dc()};
        b.effect = k.effect;
        b.speed = k.speed;
        EXPECT_EQ(b.Run(), k.want) << k.effect;
        EXPECT_EQ(blts.Blts().size(), k.copies) << k.effect;
        if (k.copies && k.width && k.height) EXPECT_EQ(dest.at(1, 1), src.at(0, 0));
    }
}

// Without its memory the wave is skipped (success, the plain copy stays);
// without its DC or bitmap it fails.  Either way nothing is left behind.
TEST(Waves, ResourceFailures) {
    struct Case {
        int nth, want;
        std::size_t copies;
    };
    for (Case k : {Case{1, -1, 1}, Case{2, -1, 1}, Case{3, 1, 1}, Case{5, 1, 1}}) {
        Canvas dest(12, 10), src(12, 10);
        src.Fill([](int x, int y) { return std::uint32_t(x + 16 * y); });
        const std::size_t live = dz::LiveCount();
        BltLog blts(dest.dc());
        Blt b{dest.dc(), 1, 1, 10, 8, src.dc()};
        b.effect = 18000;
        dz::FailNthCreation(k.nth);
        const int result = b.Run();
        dz::FailNthCreation(0);
        EXPECT_EQ(result, k.want) << k.nth;
        EXPECT_EQ(blts.Blts().size(), k.copies) << k.nth;
        EXPECT_EQ(dest.at(1, 1), src.at(0, 0)) << k.nth;
        EXPECT_EQ(dz::LiveCount(), live) << k.nth;
    }
}

}  // namespace
}  // namespace duvtest
