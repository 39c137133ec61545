// Streak reveals: the drawn steps and their pauses, the band each step
// uncovers (a polygon of six points that widens from the diagonal), the
// wedges' half-and-half mix with the old picture, the source offset, and
// the same pictures whatever the depth of the display's bitmaps.
#include "fixture.h"

#include <gdi/soft.h>

namespace duvtest {
namespace {

// A clock whose every pause (one frequency read each) runs a hook, and then
// lets the pause end at once.
struct PauseHook : soft::Clock {
    std::function<void()> onPause;
    int pauses = 0;
    LONGLONG now = 0;
    LONGLONG Frequency() override {
        ++pauses;
        if (onPause) onPause();
        return 1000;
    }
    LONGLONG Count() override { return now += 1000000; }
};
class HookScope {
public:
    HookScope() { soft::SetClock(&hook); }
    ~HookScope() { soft::SetClock(nullptr); }
    PauseHook hook;
};

struct StepCase {
    int effect, width, height;
    int drawn;  // steps drawn (each with its pause); the one where a = W / 2 is skipped
};
// 100 x 100: k = 0, 10, ..., 90 without k = 50; 20 x 20: k = 0 only (k = 10
// has a = 10 = cx); 200 x 100: k = 0, ..., 90 without k = 50 (a = 200 - 2k).
constexpr StepCase kStepCases[] = {{22000, 100, 100, 9}, {22001, 100, 100, 9}, {22000, 20, 20, 1},
                                   {22001, 200, 100, 9}, {22000, 7, 30, 1},    {22001, 1, 1, 1}};

TEST(Streaks, EachDrawnStepIsOneCopyAndOnePauseThenTheWholePicture) {
    for (const StepCase& sc : kStepCases) {
        Canvas dest(sc.width + 4, sc.height + 4), src(sc.width + 4, sc.height + 4);
        src.Fill([](int x, int y) { return std::uint32_t(0x10000 * x + 0x100 * y + 7); });
        const std::size_t live = dz::LiveCount();
        HookScope scope;
        BltLog blts(dest.dc());
        StatusLog log;
        Blt b{dest.dc(), 2, 1, sc.width, sc.height, src.dc(), 1, 2};
        b.effect = sc.effect;
        b.delay = 1;
        ASSERT_EQ(b.Run(), 1) << sc.effect << " " << sc.width << "x" << sc.height;
        EXPECT_EQ(scope.hook.pauses, sc.drawn);
        EXPECT_TRUE(log.percents.empty());
        const auto ops = blts.Blts(2, 1, src.dc(), 1, 2);
        ASSERT_EQ(ops.size(), std::size_t(sc.drawn) + 1);
        for (int i = 0; i < sc.drawn; ++i) EXPECT_EQ(ops[i], Bar(0, 0, sc.width, sc.height, 0, 0));
        EXPECT_EQ(ops.back(), Same(0, 0, sc.width, sc.height));
        for (int y = 0; y < sc.height; ++y)
            for (int x = 0; x < sc.width; ++x) ASSERT_EQ(dest.at(2 + x, 1 + y), src.at(1 + x, 2 + y));
        EXPECT_EQ(dz::LiveCount(), live);
    }
}

// White over black: the band shows the source (white), the wedges are
// mixed half and half with the old picture (at most 0x7F per channel).  So
// at each pause the white pixels are exactly the band of that step.
std::vector<std::vector<bool>> BandsAtPauses(int effect, int W, int H, int srcX) {
    Canvas dest(W, H), src(W + srcX, H);
    dest.Fill([](int, int) { return 0u; });
    src.Fill([&](int x, int) { return x < srcX ? 0x000000u : 0xFFFFFFu; });
    std::vector<std::vector<bool>> bands;
    HookScope scope;
    scope.hook.onPause = [&] {
        std::vector<bool> white(std::size_t(W) * H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const std::uint32_t v = dest.at(x, y) & 0xFFFFFF;
                EXPECT_TRUE(v == 0xFFFFFF || ((v >> 16) & 0xFF) <= 0x7F) << x << "," << y;
                white[std::size_t(y) * W + x] = v == 0xFFFFFF;
            }
        bands.push_back(white);
    };
    Blt b{dest.dc(), 0, 0, W, H, src.dc(), srcX, 0};
    b.effect = effect;
    b.delay = 1;
    EXPECT_EQ(b.Run(), 1);
    return bands;
}

std::vector<bool> PolygonMask(std::initializer_list<POINT> points, int W, int H) {
    std::vector<POINT> p(points);
    HRGN rgn = CreatePolygonRgn(p.data(), int(p.size()), WINDING);
    std::vector<bool> mask(std::size_t(W) * H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) mask[std::size_t(y) * W + x] = PtInRegion(rgn, x, y) != 0;
    DeleteObject(rgn);
    return mask;
}

TEST(Streaks, TheBandIsTheHexagonOfItsStep) {
    // 200 x 100, 22000: steps k = 0, 10, 20, 30, 40, ...; at k = 0 the band
    // has no area, at k = 40 it is the hexagon below.
    const auto bands = BandsAtPauses(22000, 200, 100, 0);
    ASSERT_EQ(bands.size(), 9u);
    EXPECT_EQ(std::count(bands[0].begin(), bands[0].end(), true), 0);
    EXPECT_EQ(bands[4], PolygonMask({{0, 100}, {0, 60}, {120, 0}, {200, 0}, {200, 40}, {80, 100}}, 200, 100));
    // 22001 on a square: the band from the other diagonal, (0, 0), (0, k),
    // (100 - k, 100), (100, 100), (100, 100 - k), (k, 0) at k = 30.
    const auto other = BandsAtPauses(22001, 100, 100, 0);
    ASSERT_EQ(other.size(), 9u);
    EXPECT_EQ(other[3], PolygonMask({{0, 0}, {0, 30}, {70, 100}, {100, 100}, {100, 70}, {30, 0}}, 100, 100));
    // The band only grows.
    for (std::size_t i = 1; i < bands.size(); ++i)
        for (std::size_t p = 0; p < bands[i].size(); ++p) ASSERT_TRUE(!bands[i - 1][p] || bands[i][p]) << i;
}

// With srcX = 30 the band and the wedges read the same part of the source
// as the final copy: the black columns left of 30 never show.
TEST(Streaks, ASourceOffsetIsReadEverywhere) {
    const auto shifted = BandsAtPauses(22000, 60, 40, 30);
    const auto plain = BandsAtPauses(22000, 60, 40, 0);
    EXPECT_EQ(shifted, plain);
}

// The DIB transfers go straight to 24-bit bitmaps and through a temporary
// bitmap for other depths: the pictures are the same.
TEST(Streaks, TheSamePicturesOnA24And32BitDisplay) {
    std::vector<std::vector<std::uint32_t>> byDepth[2];
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(soft::SetScreenFormat(i == 0 ? 24 : 32, 64, 64));
        HDC screen = GetDC(nullptr);
        HDC dest = CreateCompatibleDC(screen);
        HBITMAP bmp = CreateCompatibleBitmap(screen, 50, 40);
        HGDIOBJ old = SelectObject(dest, bmp);
        BITMAP info{};
        GetObjectW(bmp, sizeof info, &info);
        EXPECT_EQ(info.bmBitsPixel, i == 0 ? 24 : 32);
        Canvas src(50, 40), picture(50, 40);
        src.Fill([](int x, int y) { return std::uint32_t((x * 40503u + y * 977u) & 0xFFFFFF); });
        picture.Fill([](int x, int y) { return std::uint32_t((x * 31u + y * 70001u) & 0xFFFFFF); });
        BitBlt(dest, 0, 0, 50, 40, picture.dc(), 0, 0, SRCCOPY);
        const std::size_t live = dz::LiveCount();
        HookScope scope;
        scope.hook.onPause = [&] {
            Canvas seen(44, 34);
            BitBlt(seen.dc(), 0, 0, 44, 34, dest, 3, 2, SRCCOPY);
            byDepth[i].push_back(seen.Pixels());
        };
        Blt b{dest, 3, 2, 44, 34, src.dc(), 1, 1};
        b.effect = 22001;
        b.delay = 1;
        EXPECT_EQ(b.Run(), 1);
        EXPECT_EQ(dz::LiveCount(), live);
        SelectObject(dest, old);
        DeleteObject(bmp);
        DeleteDC(dest);
        ReleaseDC(nullptr, screen);
    }
    soft::SetScreenFormat(32);
    ASSERT_EQ(byDepth[0].size(), 4u);  // k = 0, 10, 20, 30 (a = cx never: 44 - k = 22 has no k)
    EXPECT_EQ(byDepth[0], byDepth[1]);
}

// A picture or buffer that cannot be made ends the reveal before anything
// is drawn.
TEST(Streaks, CreationFailuresDrawNothing) {
    for (int nth : {1, 2, 3, 4, 5, 6}) {
        Canvas dest(30, 20), src(30, 20);
        dest.Fill([](int x, int y) { return std::uint32_t(x * 5 + y); });
        src.Fill([](int, int) { return 0xFFFFFFu; });
        const auto before = dest.Pixels();
        const std::size_t live = dz::LiveCount();
        Blt b{dest.dc(), 0, 0, 30, 20, src.dc()};
        b.effect = 22000;
        dz::FailNthCreation(nth);
        const int result = b.Run();
        dz::FailNthCreation(0);
        EXPECT_EQ(result, -1) << nth;
        EXPECT_EQ(dest.Pixels(), before) << nth;
        EXPECT_EQ(dz::LiveCount(), live) << nth;
    }
}

}  // namespace
}  // namespace duvtest
