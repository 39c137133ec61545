// The runner for drawings and for library calls that run the transfer
// themselves: the same frames as a transition between two pictures, the
// transfer's arguments as the runner chose them, stills, refusals; and
// pictures as kernel bitmaps.
#include "tool.h"

#include <duvivu/bitmap_handle.h>
#include <duvivu/drawings.h>
#include <duvivu/render.h>

#include <duvivu15r.h>

#include <gtest/gtest.h>

#include <functional>

namespace duvivu::test {
namespace {

using namespace gdi;

// A picture in a memory DC of the test's own.
class PictureDc {
public:
    explicit PictureDc(const Image& img) {
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), img.width, -img.height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        dc_ = CreateCompatibleDC(nullptr);
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        old_ = SelectObject(dc_, bitmap_);
        auto* p = static_cast<std::uint32_t*>(bits);
        for (std::size_t i = 0; i < img.pixels.size(); ++i) p[i] = img.pixels[i] & 0xFFFFFF;
    }
    ~PictureDc() {
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    HDC dc() const { return dc_; }

private:
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
};

Image Solid(int w, int h, std::uint32_t rgb) {
    Image img;
    img.width = w;
    img.height = h;
    img.pixels.assign(std::size_t(w) * std::size_t(h), 0xFF000000u | rgb);
    return img;
}

Image Copy(const Frame& f) {
    Image img;
    img.width = f.width;
    img.height = f.height;
    img.pixels.assign(f.pixels, f.pixels + std::size_t(f.width) * std::size_t(f.height));
    return img;
}

FrameCallback Keep(std::vector<Image>& frames) {
    return [&frames](const Frame& f) {
        EXPECT_EQ(f.index, std::int64_t(frames.size()));
        frames.push_back(Copy(f));
        return true;
    };
}

// A transfer that runs Qor_EfxEffectBlt itself captures the same frames as
// the transition between the two pictures, paced or on the library's clock.
TEST(DrawingApi, TransferFramesMatchTheTransition) {
    const Image from = PatternA(48, 32), to = PatternB(48, 32);
    const PictureDc target(to);
    const Transfer blt = [&](HDC screen, int w, int h, const EffectArgs& a) {
        return Qor_EfxEffectBlt(screen, 0, 0, w, h, target.dc(), 0, 0, a.effect, a.grain, a.delay, a.speed, a.cycles,
                                a.pass, a.passCount, a.transparent, a.transparentColor, a.edgeBarWidth,
                                a.edgeBarColor, a.rop);
    };
    struct Case {
        int effect, passes;
        double duration;
        std::uint32_t delay;
    };
    for (const Case c : {Case{2000, 1, 0.6, 10}, Case{12005, 2, 0.5, 10}, Case{2004, 1, 0, 20}}) {
        SCOPED_TRACE(c.effect);
        Transition t;
        t.effect = c.effect;
        t.passes = c.passes;
        t.grain = 4;
        t.delay = c.delay;
        Timing timing;
        timing.fps = 20;
        timing.duration = c.duration;
        std::vector<Image> expected, got;
        const Result a = RunTransition(from, to, t, timing, Keep(expected));
        const Result b = RunTransfer(from, blt, t, timing, Keep(got));
        ASSERT_TRUE(a.ok()) << a.error;
        ASSERT_TRUE(b.ok()) << b.error;
        ASSERT_GE(got.size(), 3u);
        ASSERT_EQ(got.size(), expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(SameRgb(got[i], expected[i])) << "frame " << i;
        EXPECT_TRUE(SameRgb(got.front(), from));
        EXPECT_TRUE(SameRgb(got.back(), to));
    }
}

// The transfer gets the transition's arguments in the library's form, the
// passes in order, and the pause the pacing needs.
TEST(DrawingApi, TransferReceivesTheEffectArguments) {
    Transition t;
    t.effect = 2001;
    t.grain = 3;
    t.delay = 0;
    t.speed = 7;
    t.cycles = 2;
    t.passes = 3;
    t.transparentColor = 0x112233;
    t.edgeBarWidth = 5;
    t.edgeBarColor = 0xA0B0C0;
    t.rop = 0x00660046;
    Timing timing;
    timing.fps = 10;
    timing.duration = 1;
    std::vector<EffectArgs> calls;
    const Transfer record = [&](HDC, int w, int h, const EffectArgs& a) {
        EXPECT_EQ(w, 20);
        EXPECT_EQ(h, 10);
        calls.push_back(a);
        return int(ResultSuccess);
    };
    const Result r = RunTransfer(Solid(20, 10, 0), record, t, timing, [](const Frame&) { return true; });
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.frames, 10);
    ASSERT_EQ(calls.size(), 6u);  // the dry run's three passes, then the real ones
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const EffectArgs& a = calls[i];
        EXPECT_EQ(a.pass, int(i % 3) + 1);
        EXPECT_EQ(a.passCount, 3);
        EXPECT_EQ(a.effect, 2001);
        EXPECT_EQ(a.grain, 3);
        EXPECT_EQ(a.delay, 1u);  // paced: the library must pause to have a clock
        EXPECT_EQ(a.speed, 7);
        EXPECT_EQ(a.cycles, 2);
        EXPECT_EQ(a.transparent, 1);
        EXPECT_EQ(a.transparentColor, 0x332211u);  // COLORREF: red in the low byte
        EXPECT_EQ(a.edgeBarWidth, 5);
        EXPECT_EQ(a.edgeBarColor, 0xC0B0A0u);
        EXPECT_EQ(a.rop, 0x00660046u);
    }
}

// A still runs each pass once, without pauses, and delivers what the call
// ends on as frame 0.  A refusal ends the passes and delivers nothing.
TEST(DrawingApi, StillsAndRefusals) {
    struct Case {
        bool still;
        int refuseAtPass;  // 0: never
        std::size_t calls, frames;
        int result;
    };
    const Case cases[] = {
        {true, 0, 2, 1, ResultSuccess},
        {true, 2, 2, 0, ResultInvalidParameter},
        {false, 1, 1, 0, ResultInvalidParameter},  // the dry run's refusal comes before any frame
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "still " << c.still << ", refusing at pass " << c.refuseAtPass);
        Transition t;
        t.passes = 2;
        t.delay = 50;
        Timing timing;
        timing.still = c.still;
        timing.duration = 1;
        std::size_t calls = 0;
        const Transfer paint = [&](HDC screen, int w, int h, const EffectArgs& a) {
            ++calls;
            if (c.still) {
                EXPECT_EQ(a.delay, 0u);
            }
            if (a.pass == c.refuseAtPass) return int(ResultInvalidParameter);
            PatBlt(screen, 0, 0, w / 2, h, WHITENESS);
            return int(ResultSuccess);
        };
        std::vector<Image> frames;
        const Result r = RunTransfer(Solid(8, 4, 0x000000), paint, t, timing, Keep(frames));
        EXPECT_EQ(r.libraryResult, c.result);
        EXPECT_EQ(calls, c.calls);
        ASSERT_EQ(frames.size(), c.frames);
        EXPECT_EQ(r.frames, std::int64_t(c.frames));
        if (!frames.empty()) {
            EXPECT_EQ(frames[0].at(0, 0) & 0xFFFFFF, 0xFFFFFFu);
            EXPECT_EQ(frames[0].at(7, 3) & 0xFFFFFF, 0u);
        }
    }
}

// A drawing works on a copy of the background; the transition then brings
// the finished picture onto the background itself.
TEST(DrawingApi, DrawingsStartFromTheBackground) {
    const Image background = PatternA(16, 12);
    const Drawing stripe = [&](HDC dc, int w, int h) {
        EXPECT_EQ(w, 16);
        EXPECT_EQ(h, 12);
        // The DC shows the background (GetPixel answers in COLORREF).
        const std::uint32_t p = background.at(3, 2);
        EXPECT_EQ(GetPixel(dc, 3, 2), RGB(BYTE(p >> 16), BYTE(p >> 8), BYTE(p)));
        PatBlt(dc, 4, 0, 4, h, BLACKNESS);
        return int(ResultSuccess);
    };
    int result = 0;
    std::string error;
    const Image picture = DrawPicture(background, stripe, result, error);
    ASSERT_EQ(result, ResultSuccess);
    ASSERT_TRUE(error.empty()) << error;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(picture.at(x, y) & 0xFFFFFF, x >= 4 && x < 8 ? 0u : background.at(x, y) & 0xFFFFFF);

    const Drawing refuse = [](HDC, int, int) { return int(ResultInvalidParameter); };
    EXPECT_TRUE(DrawPicture(background, refuse, result, error).empty());
    EXPECT_EQ(result, ResultInvalidParameter);

    Transition t;
    t.effect = 2000;
    Timing timing;
    timing.fps = 10;
    timing.duration = 0.5;
    std::vector<Image> frames;
    const Result r = RunDrawing(background, stripe, t, timing, Keep(frames));
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(frames.size(), 5u);
    EXPECT_TRUE(SameRgb(frames.front(), background));
    EXPECT_TRUE(SameRgb(frames.back(), picture));
    EXPECT_EQ(RunDrawing(background, refuse, t, timing, Keep(frames)).libraryResult, ResultInvalidParameter);
    EXPECT_EQ(frames.size(), 5u);
}

// A picture as a kernel bitmap keeps every pixel at each depth, and its
// image goes with the object.
TEST(DrawingApi, KernelBitmapsHoldThePicture) {
    const Image img = PatternB(13, 7);  // an odd width: rows are padded
    const std::size_t live = dz::LiveCount();
    for (const int depth : {24, 32, 8}) {
        SCOPED_TRACE(depth);
        {
            KernelBitmap bm;
            ASSERT_EQ(bm.Assign(img, depth), dz::kOk);
            ASSERT_TRUE(bm.allocated());
            EXPECT_EQ(bm.handle()->bitsPerPixel, depth);
            EXPECT_EQ(bm.handle()->orientation, 1);
            EXPECT_EQ(bm.width(), 13);
            EXPECT_EQ(bm.height(), 7);
            for (int y = 0; y < 7; ++y)
                for (int x = 0; x < 13; ++x) {
                    const std::uint32_t p = img.at(x, y);
                    const std::uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
                    COLORREF want = RGB(BYTE(r), BYTE(g), BYTE(b));
                    if (depth == 8) {
                        const BYTE grey = BYTE((77 * r + 150 * g + 29 * b + 128) >> 8);
                        want = RGB(grey, grey, grey);
                    }
                    ASSERT_EQ(dz::GetBitmapPixel(bm.handle(), x, y) & 0xFFFFFF, want) << x << "," << y;
                }
            // A second picture replaces the first.
            ASSERT_EQ(bm.Assign(PatternA(5, 5), depth), dz::kOk);
            EXPECT_EQ(bm.width(), 5);
        }
        EXPECT_EQ(dz::LiveCount(), live);
    }
    KernelBitmap bad;
    EXPECT_EQ(bad.Assign(Image{}), dz::kBadArgument);
    EXPECT_EQ(bad.Assign(img, 16), dz::kBadArgument);
    EXPECT_FALSE(bad.allocated());
    std::string error;
    EXPECT_FALSE(LoadKernelBitmap("/nonexistent/picture.png", bad, error));
    EXPECT_FALSE(error.empty());
}

// Qor_EfxPaintBitmap through the runner: the kernel bitmap lands on its
// destination rectangle, stretched, and nothing else changes.
TEST(DrawingApi, PaintedBitmapLandsOnItsRectangle) {
    Image img = Solid(4, 2, 0xFF0000);
    for (int x = 2; x < 4; ++x)
        for (int y = 0; y < 2; ++y) img.pixels[std::size_t(y) * 4 + std::size_t(x)] = 0xFF0000FFu;
    KernelBitmap bm;
    ASSERT_EQ(bm.Assign(img), dz::kOk);
    PaintRequest req;
    req.bitmap = &bm;
    req.dest = Rect{2, 1, 8, 4};
    Transition t;
    t.effect = 1000;
    Timing timing;
    timing.still = true;
    std::vector<Image> frames;
    const std::size_t live = dz::LiveCount();
    const Result r = RunTransfer(Solid(12, 6, 0x00FF00), PaintBitmapCall(req), t, timing, Keep(frames));
    EXPECT_EQ(dz::LiveCount(), live);
    ASSERT_EQ(r.libraryResult, ResultSuccess);
    ASSERT_EQ(frames.size(), 1u);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 12; ++x) {
            const bool inside = x >= 2 && x < 10 && y >= 1 && y < 5;
            const std::uint32_t want = !inside ? 0x00FF00 : x < 6 ? 0xFF0000 : 0x0000FF;
            ASSERT_EQ(frames[0].at(x, y) & 0xFFFFFF, want) << x << "," << y;
        }
}

}  // namespace
}  // namespace duvivu::test
