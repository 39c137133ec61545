// Alpha cross-fades: the opacity of every step as the destination shows it
// at each pause, the copies into the destination, the tint, and the ways
// out when the blend is missing or a picture cannot be made.
#include "fixture.h"

#include <gdi/soft.h>

namespace duvtest {
namespace {

// The constant-opacity blend of one byte, rounded to nearest.
int Mix(int s, int d, int a) { return (s * a + d * (255 - a) + 127) / 255; }

// A clock whose every pause (one frequency read each) records the pixel at
// (x, y) of the canvas, and then lets the pause end at once.
struct PauseProbe : soft::Clock {
    const Canvas* canvas = nullptr;
    int x = 0, y = 0;
    std::vector<std::uint32_t> seen;
    LONGLONG now = 0;
    LONGLONG Frequency() override {
        seen.push_back(canvas->at(x, y) & 0xFFFFFF);
        return 1000;
    }
    LONGLONG Count() override { return now += 1000000; }
};
class ProbeScope {
public:
    ProbeScope(const Canvas& c, int x, int y) {
        probe.canvas = &c;
        probe.x = x;
        probe.y = y;
        soft::SetClock(&probe);
    }
    ~ProbeScope() { soft::SetClock(nullptr); }
    PauseProbe probe;
};

std::uint32_t Pixel(int r, int g, int b) { return std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | std::uint32_t(b); }

std::vector<std::uint32_t> Ramp(int first, int last, int step, const std::function<std::uint32_t(int)>& f) {
    std::vector<std::uint32_t> v;
    for (int k = first; k <= last; k += step) v.push_back(f(std::min(k, 255)));
    return v;
}

struct FadeCase {
    int effect;
    COLORREF tint;
    std::vector<std::uint32_t> want;  // the probed pixel at each pause
};

// White over black: the first fade's pixel is its opacity in every channel
// it moves, the second starts from where the first stopped (240).
std::vector<FadeCase> FadeCases() {
    const auto grey = [](int a) { return Pixel(a, a, a); };
    const auto single = Ramp(0, 275, 25, grey);
    auto twoFades = Ramp(0, 240, 20, grey);
    for (std::uint32_t v : Ramp(0, 275, 25, [](int a) { const int m = Mix(255, 240, a); return Pixel(m, m, m); }))
        twoFades.push_back(v);
    auto tinted = Ramp(0, 240, 20, [](int a) { return Pixel(a, 0, 0); });
    for (std::uint32_t v : Ramp(0, 275, 25, [](int a) { return Pixel(Mix(255, 240, a), a, a); })) tinted.push_back(v);
    return {{24000, RGB(255, 0, 0), single}, {24001, RGB(255, 0, 0), twoFades}, {24002, RGB(255, 0, 0), tinted}};
}

TEST(Fades, EachStepShowsItsOpacityAndIsOneCopy) {
    for (const FadeCase& fc : FadeCases()) {
        Canvas dest(30, 20), src(30, 20);
        dest.Fill([](int, int) { return 0u; });
        src.Fill([](int, int) { return 0xFFFFFFu; });
        const std::size_t live = dz::LiveCount();
        ProbeScope scope(dest, 7, 6);
        BltLog blts(dest.dc());
        StatusLog log;
        Blt b{dest.dc(), 4, 3, 20, 12, src.dc(), 4, 3};
        b.effect = fc.effect;
        b.delay = 1;
        b.edgeBarColor = fc.tint;
        b.passCount = 3;  // the copies stay plain copies
        ASSERT_EQ(b.Run(), 1) << fc.effect;
        EXPECT_EQ(scope.probe.seen, fc.want) << fc.effect;
        EXPECT_TRUE(log.percents.empty()) << fc.effect;
        ASSERT_EQ(blts.ops().size(), fc.want.size()) << fc.effect;
        for (const auto& op : blts.ops()) {
            EXPECT_EQ(op.kind, soft::OpKind::BitBlt);
            EXPECT_EQ(std::tuple(op.x, op.y, op.width, op.height, op.srcX, op.srcY, op.rop),
                      std::tuple(4, 3, 20, 12, 0, 0, SRCCOPY))
                << fc.effect;
        }
        EXPECT_EQ(dest.at(4, 3), 0xFFFFFFu);
        EXPECT_EQ(dest.at(3, 3), 0u);
        EXPECT_EQ(dz::LiveCount(), live) << fc.effect;
    }
}

// The tint turns the source to grey levels and scales each channel by the
// tint's component: a red tint leaves green and blue at 0, and a grey level
// keeps the order of brightness.
TEST(Fades, TheTintedPictureKeepsOnlyTheTintsChannels) {
    Canvas dest(16, 1), src(16, 1);
    dest.Fill([](int, int) { return 0u; });
    src.Fill([](int x, int) { return Pixel(x * 16, 255 - x * 16, x * 8); });
    std::vector<std::uint32_t> atEndOfFirstFade;
    int pauses = 0;
    Blt b{dest.dc(), 0, 0, 16, 1, src.dc()};
    b.effect = 24002;
    b.delay = 1;
    b.edgeBarColor = RGB(255, 0, 0);
    // Capture the whole row at the 13th pause, the end of the first fade.
    struct RowProbe : soft::Clock {
        Canvas* c;
        int* pauses;
        std::vector<std::uint32_t>* out;
        LONGLONG now = 0;
        LONGLONG Frequency() override {
            if (++*pauses == 13) *out = c->Pixels();
            return 1000;
        }
        LONGLONG Count() override { return now += 1000000; }
    } rowProbe;
    rowProbe.c = &dest;
    rowProbe.pauses = &pauses;
    rowProbe.out = &atEndOfFirstFade;
    soft::SetClock(&rowProbe);
    ASSERT_EQ(b.Run(), 1);
    soft::SetClock(nullptr);
    ASSERT_EQ(atEndOfFirstFade.size(), 16u);
    for (int x = 0; x < 16; ++x) EXPECT_EQ(atEndOfFirstFade[x] & 0x00FFFF, 0u) << x;
    EXPECT_EQ(dest.Pixels(), src.Pixels());
}

// The preparation and the second fade read the same part of the source.
TEST(Fades, ASourceOffsetIsReadByBothFades) {
    Canvas dest(20, 4), src(40, 4);
    dest.Fill([](int, int) { return 0u; });
    src.Fill([](int x, int) { return x < 10 ? 0u : 0xFFFFFFu; });
    ProbeScope scope(dest, 0, 0);
    Blt b{dest.dc(), 0, 0, 20, 4, src.dc(), 10, 0};
    b.effect = 24001;
    b.delay = 1;
    ASSERT_EQ(b.Run(), 1);
    ASSERT_EQ(scope.probe.seen.size(), 25u);
    EXPECT_EQ(scope.probe.seen[12], Pixel(240, 240, 240));
    for (int x = 0; x < 20; ++x) EXPECT_EQ(dest.at(x, 0), 0xFFFFFFu) << x;
}

// Without the blend the destination stays as it was, the library is freed,
// and everything made is released.
TEST(Fades, AMissingBlendGivesBlendUnavailable) {
    struct Missing {
        bool module;
    };
    for (Missing m : {Missing{true}, Missing{false}}) {
        for (int effect : {24000, 24001, 24002}) {
            Canvas dest(12, 8), src(12, 8);
            dest.Fill([](int x, int y) { return std::uint32_t(x * 7 + y); });
            src.Fill([](int, int) { return 0xFFFFFFu; });
            const auto before = dest.Pixels();
            const std::size_t live = dz::LiveCount();
            if (m.module)
                soft::SetModuleAvailable("msimg32.dll", false);
            else
                soft::SetProcAvailable("MSIMG32.DLL", "AlphaBlend", false);
            Blt b{dest.dc(), 0, 0, 12, 8, src.dc()};
            b.effect = effect;
            const int result = b.Run();
            soft::SetModuleAvailable("MSIMG32.DLL", true);
            soft::SetProcAvailable("MSIMG32.DLL", "AlphaBlend", true);
            EXPECT_EQ(result, -16) << effect;
            EXPECT_EQ(dest.Pixels(), before) << effect;
            EXPECT_EQ(soft::ModuleLoadCount("MSIMG32.DLL"), 0) << effect;
            EXPECT_EQ(dz::LiveCount(), live) << effect;
        }
    }
}

// A picture that cannot be made ends the fade before anything is drawn: with
// success for the three pictures, with the kernel's failure for the
// kernel bitmap of the preparation (the seventh creation).
TEST(Fades, CreationFailuresDrawNothing) {
    struct Case {
        int effect, nth, want;
    };
    for (Case k : {Case{24000, 1, 1}, Case{24000, 4, 1}, Case{24000, 6, 1}, Case{24001, 7, -1},
                   Case{24002, 8, -1}}) {
        Canvas dest(12, 8), src(12, 8);
        dest.Fill([](int x, int y) { return std::uint32_t(x * 7 + y); });
        src.Fill([](int, int) { return 0xFFFFFFu; });
        const auto before = dest.Pixels();
        const std::size_t live = dz::LiveCount();
        Blt b{dest.dc(), 0, 0, 12, 8, src.dc()};
        b.effect = k.effect;
        dz::FailNthCreation(k.nth);
        const int result = b.Run();
        dz::FailNthCreation(0);
        EXPECT_EQ(result, k.want) << k.effect << " " << k.nth;
        EXPECT_EQ(dest.Pixels(), before) << k.effect << " " << k.nth;
        EXPECT_EQ(dz::LiveCount(), live) << k.effect << " " << k.nth;
    }
}

}  // namespace
}  // namespace duvtest
