// A fill revealed through a transition: the off-screen image, the style
// selector, the refusals after the image was made, and the transfer's steps.
#include "effect/fixture.h"

namespace duvtest {
namespace {

// A COLORREF holds red in its low byte and the canvas holds blue there, so the two ends swap:
// kBlue, RGB(20, 40, 230), is 0x00E62814 as a COLORREF and becomes 0x001428E6.
std::uint32_t Px(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

// Differs from both fill colours once they are converted, so a solid red pixel can't be mistaken
// for an unpainted one.
constexpr std::uint32_t kBackground = 0x00123456;
constexpr COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(20, 40, 230);

struct Call {
    HDC dc = nullptr;
    std::uint32_t style = 0;
    COLORREF color1 = kRed, color2 = kBlue;
    std::uint32_t steps = 8;
    // Borrowed, not copied: the rectangle must outlive every Run.
    const RECT* rect = nullptr;
    int effect = 1000, grain = 4;
    std::uint32_t delay = 0;
    int pass = 1, passCount = 0;
    int Run() const {
        return Qor_EfxPaintTransition(dc, style, color1, color2, steps, rect, effect, grain, delay, 0, 0, pass,
                                      passCount, 0, 0, 0, 0, SRCCOPY);
    }
};

// The rectangle is 32 by 22 pixels and leaves a margin on all four sides of the canvas, where
// painting outside it would show.
struct Scene {
    Canvas canvas{40, 30};
    RECT rect{3, 2, 35, 24};
    Scene() { canvas.Fill([](int, int) { return kBackground; }); }
    Call Make(std::uint32_t style) {
        Call c;
        c.dc = canvas.dc();
        c.style = style;
        // Points into this scene, so the scene must outlive the Call, and later changes to its
        // rect reach the next Run.
        c.rect = &rect;
        return c;
    }
    bool Untouched() const {
        for (std::uint32_t p : canvas.Pixels())
            if (p != kBackground) return false;
        return true;
    }
    // Right and bottom are exclusive: columns 3 to 34 and rows 2 to 23 are skipped, everything
    // else must still be background.
    bool UntouchedOutside() const {
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                if (!(x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom) &&
                    canvas.at(x, y) != kBackground)
                    return false;
        return true;
    }
};

TEST(PaintTransition, RefusesNullArgumentsAndSkipsEmptyRectangles) {
    Scene s;
    Call c = s.Make(0);
    c.dc = nullptr;
    EXPECT_EQ(c.Run(), ResultInvalidParameter);
    // Starting again from Make restores a valid DC, so the null rectangle alone causes the
    // refusal.
    c = s.Make(0);
    c.rect = nullptr;
    EXPECT_EQ(c.Run(), ResultInvalidParameter);
    // An empty rectangle makes nothing, whatever the style: a creation that
    // would fail is never reached.
    for (const RECT empty : {RECT{5, 5, 5, 20}, RECT{5, 5, 20, 5}, RECT{20, 20, 5, 5}}) {
        c = s.Make(777);
        c.rect = &empty;
        dz::FailNthCreation(1);
        EXPECT_EQ(c.Run(), ResultSuccess);
        dz::FailNthCreation(0);
    }
    EXPECT_TRUE(s.Untouched());
    EXPECT_EQ(dz::LiveCount(), 0u);
}

TEST(PaintTransition, FillRefusalsComeAfterTheImageWasMadeAndReleased) {
    struct Case {
        const char* name;
        std::uint32_t style, steps;
    };
    // 999 is the last style below the gradients. Style 1000 is itself valid, as the later
    // comparison with 8 steps shows, so in the third case it is the step count that is refused.
    const Case cases[] = {{"pattern style 7 -> 8", 7, 8}, {"style 999", 999, 8}, {"gradient steps 1", 1000, 1},
                          {"gradient 1016", 1016, 8}};
    for (const Case& k : cases) {
        Scene s;
        StatusLog log;
        Call c = s.Make(k.style);
        c.steps = k.steps;
        EXPECT_EQ(c.Run(), ResultInvalidParameter) << k.name;
        EXPECT_TRUE(s.Untouched()) << k.name;
        EXPECT_TRUE(log.percents.empty()) << k.name;  // no transfer
        // Compared with zero while the scene is still alive, so this relies on the canvas's own
        // objects not being counted.
        EXPECT_EQ(dz::LiveCount(), 0u) << k.name;
        // The image is made first: its failure answers before the fill's refusal.
        dz::FailNthCreation(1);
        EXPECT_EQ(c.Run(), ResultFailure) << k.name;
        dz::FailNthCreation(0);
    }
}

TEST(PaintTransition, AStaleDcMakesNothing) {
    // The deleted handle is still non-null, so it gets past the null check and the failure comes
    // from using it.
    HDC stale = CreateCompatibleDC(nullptr);
    DeleteDC(stale);
    // Must not be empty, or the call would return success before it touched the DC.
    const RECT r{0, 0, 20, 10};
    Call c;
    c.dc = stale;
    c.rect = &r;
    EXPECT_EQ(c.Run(), ResultFailure);  // no compatible DC can be made
    EXPECT_EQ(dz::LiveCount(), 0u);
}

TEST(PaintTransition, ImageCreationFailures) {
    for (int nth : {1, 2}) {  // the DC, then its bitmap
        Scene s;
        dz::FailNthCreation(nth);
        EXPECT_EQ(s.Make(0).Run(), ResultFailure) << nth;
        dz::FailNthCreation(0);
        EXPECT_TRUE(s.Untouched()) << nth;
        EXPECT_EQ(dz::LiveCount(), 0u) << nth;
    }
}

TEST(PaintTransition, StyleZeroRevealsASolidRectangleStepByStep) {
    Scene s;
    StatusLog log;
    std::vector<int> redPixels;
    // Samples the canvas at each status report, giving one red count per report to set against the
    // percentages.
    log.onCall = [&] {
        int n = 0;
        for (std::uint32_t p : s.canvas.Pixels()) n += p == Px(kRed);
        redPixels.push_back(n);
    };
    Call c = s.Make(0);
    c.effect = 2000;  // a strip wipe, one grain of columns per step
    ASSERT_EQ(c.Run(), ResultSuccess);
    // Fatal on purpose: front() and back() below need a non-empty list, and three reports
    // guarantee one between start and end.
    ASSERT_GE(log.percents.size(), 3u);
    EXPECT_EQ(log.percents.front(), 0u);
    EXPECT_EQ(log.percents.back(), 100u);
    EXPECT_EQ(redPixels.front(), 0);
    // Strict growth means no report comes without new pixels. With grain 4 and 22 rows, a full
    // strip adds 88 of the 704 pixels.
    for (std::size_t i = 1; i < redPixels.size(); ++i) EXPECT_GT(redPixels[i], redPixels[i - 1]) << i;
    for (int y = s.rect.top; y < s.rect.bottom; ++y)
        for (int x = s.rect.left; x < s.rect.right; ++x) ASSERT_EQ(s.canvas.at(x, y), Px(kRed));
    EXPECT_TRUE(s.UntouchedOutside());
    EXPECT_EQ(dz::LiveCount(), 0u);
}

TEST(PaintTransition, ShowsWhatTheFillDrawsThroughTheSameTransfer) {
    // style >= 1000: the gradient of that style; 1 ... 6: hatch styles 2 ... 7.
    struct Case {
        std::uint32_t style;
        bool gradient;
        std::uint32_t fillStyle;
    };
    const Case cases[] = {{1000, true, 1000}, {2003, true, 2003}, {5006, true, 5006}, {1, false, 2},
                          {4, false, 5},      {6, false, 7}};
    for (const Case& k : cases) {
        Scene viaTransition, direct;
        // Same size as the scene's rectangle (35 - 3 by 24 - 2), filled from its own origin,
        // because the transition also draws its fill in an off-screen image before transferring
        // it.
        Canvas image(32, 22);
        const RECT whole{0, 0, 32, 22};
        // Colours and the 8 steps repeat Call's defaults; changing them in one place only would
        // make the pictures differ.
        if (k.gradient)
            ASSERT_EQ(Qor_EfxGradientFillRect(image.dc(), &whole, k.fillStyle, kRed, kBlue, 8), ResultSuccess);
        else
            ASSERT_EQ(Qor_EfxPatternFillRect(image.dc(), &whole, k.fillStyle, kRed, kBlue), ResultSuccess);
        std::vector<std::uint32_t> directReports;
        {
            // The inner scope ends this log before the second one is made, so the reports are
            // copied out first.
            StatusLog log;
            Blt b{direct.canvas.dc(), 3, 2, 32, 22, image.dc(), 0, 0};
            b.effect = 12005;
            b.grain = 3;
            ASSERT_EQ(b.Run(), ResultSuccess);
            directReports = log.percents;
        }
        StatusLog log;
        Call c = viaTransition.Make(k.style);
        c.effect = 12005;
        c.grain = 3;
        ASSERT_EQ(c.Run(), ResultSuccess) << k.style;
        EXPECT_EQ(log.percents, directReports) << k.style;
        // Whole canvases are compared, so the margin and the position at (3, 2) are checked along
        // with the fill.
        EXPECT_EQ(viaTransition.canvas.Pixels(), direct.canvas.Pixels()) << k.style;
        EXPECT_EQ(dz::LiveCount(), 0u);
    }
}

TEST(PaintTransition, PassesTheTransferArgumentsOn) {
    // A stop from the callback ends the transfer, and its value is the result.
    Scene s;
    StatusLog log(1, 7);
    Call c = s.Make(0);
    c.effect = 2000;
    EXPECT_EQ(c.Run(), 7);
    // Stopping early must still release the off-screen image.
    EXPECT_EQ(dz::LiveCount(), 0u);
    // A zero grain is the transfer's refusal.
    Scene t;
    // Uses a fresh scene because the stopped transfer may already have painted part of the first
    // one.
    Call g = t.Make(0);
    g.grain = 0;
    EXPECT_EQ(g.Run(), ResultInvalidParameter);
    EXPECT_TRUE(t.Untouched());
    // Two passes of a two-pass transfer make the whole picture.
    Scene p;
    // Passes count from 1 and share one canvas: the second adds to what the first left, and only
    // the final picture is checked.
    for (int pass = 1; pass <= 2; ++pass) {
        Call m = p.Make(0);
        m.pass = pass;
        m.passCount = 2;
        ASSERT_EQ(m.Run(), ResultSuccess);
    }
    for (int y = p.rect.top; y < p.rect.bottom; ++y)
        for (int x = p.rect.left; x < p.rect.right; ++x) ASSERT_EQ(p.canvas.at(x, y), Px(kRed));
}

}  // namespace
}  // namespace duvtest
