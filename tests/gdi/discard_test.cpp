// Drawing switched off on one thread: every raster operation answers as it
// would and notifies the transfer observer, but no pixel changes; other
// threads draw as usual meanwhile, and switching it on again is harmless.
#include "raster_util.h"

#include <gdi/soft.h>

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace {

using namespace raster_test;

// Runs each raster call in a table twice on identically seeded canvases, first drawn and then
// discarded; the drawn run supplies the answer and observer count that the discarded run must
// reproduce. A second test keeps one thread discarding while another blits. The switch outlives
// any canvas, so both tests turn it off again before they finish.
BLENDFUNCTION Constant(BYTE a) { return BLENDFUNCTION{AC_SRC_OVER, 0, a, 0}; }

struct Op {
    const char* name;
    // Wide enough to hold both a BOOL and SetPixel's unsigned 32-bit COLORREF without loss.
    std::function<long long(HDC dst, HDC src)> run;  // the call's answer
};

// A new case must change at least one pixel of a randomised 24 x 18 canvas, because the drawn run
// is checked for a difference.
const Op kOps[] = {
    {"BitBlt one cell (the straight line)", [](HDC d, HDC s) { return BitBlt(d, 3, 4, 1, 1, s, 5, 6, SRCCOPY); }},
    {"BitBlt SRCINVERT", [](HDC d, HDC s) { return BitBlt(d, 0, 0, 20, 12, s, 2, 1, SRCINVERT); }},
    {"PatBlt", [](HDC d, HDC) { return PatBlt(d, 1, 1, 9, 9, DSTINVERT); }},
    {"StretchBlt", [](HDC d, HDC s) { return StretchBlt(d, 0, 0, 24, 16, s, 0, 0, 7, 5, SRCCOPY); }},
    {"AlphaBlend", [](HDC d, HDC s) { return AlphaBlend(d, 2, 2, 10, 10, s, 0, 0, 10, 10, Constant(99)); }},
    {"AlphaBlend stretched", [](HDC d, HDC s) { return AlphaBlend(d, 0, 0, 20, 20, s, 0, 0, 5, 5, Constant(30)); }},
    {"Rectangle", [](HDC d, HDC) { return Rectangle(d, 2, 2, 18, 14); }},
    {"Ellipse", [](HDC d, HDC) { return Ellipse(d, 0, 0, 21, 17); }},
    {"Polygon",
     [](HDC d, HDC) {
         const POINT p[] = {{1, 1}, {20, 3}, {9, 18}};
         return Polygon(d, p, 3);
     }},
    {"LineTo",
     [](HDC d, HDC) {
         MoveToEx(d, 0, 0, nullptr);
         return LineTo(d, 23, 17);
     }},
    {"SetPixel", [](HDC d, HDC) { return (long long)SetPixel(d, 4, 4, RGB(1, 2, 3)); }},
    {"ScrollDC", [](HDC d, HDC) { return ScrollDC(d, 3, 2, nullptr, nullptr, nullptr, nullptr); }},
};

TEST(DiscardDrawing, NoPixelChangesAndEveryAnswerStays) {
    for (const Op& op : kOps) {
        SCOPED_TRACE(op.name);
        long long drawnAnswer = 0;
        int drawnCopies = 0;
        // The drawn pass has to come first, as it fills the values the discarded pass is compared
        // with.
        for (const bool discard : {false, true}) {
            Canvas d, s;
            MakeDib(d, 24, 18, 32);
            MakeDib(s, 24, 18, 32);
            // Reseeding in each pass gives both the same starting pixels.
            std::mt19937 rng(7);
            Randomise(d, rng);
            Randomise(s, rng);
            const auto before = Pixels(d);
            int copies = 0;
            soft::SetTransferObserver(d.dc, [](void* n) { ++*static_cast<int*>(n); }, &copies);
            soft::DiscardDrawing(discard);
            EXPECT_EQ(soft::DrawingDiscarded(), discard);
            const long long answer = op.run(d.dc, s.dc);
            soft::DiscardDrawing(false);
            // The observer holds a pointer to copies, which is destroyed before the canvas, so it
            // is detached here.
            soft::SetTransferObserver(d.dc, nullptr, nullptr);
            if (!discard) {
                drawnAnswer = answer;
                drawnCopies = copies;
                EXPECT_NE(Pixels(d), before) << "the case must draw something";
            } else {
                EXPECT_EQ(answer, drawnAnswer);
                EXPECT_EQ(copies, drawnCopies);
                EXPECT_EQ(Pixels(d), before);
            }
        }
    }
}

TEST(DiscardDrawing, IsTheCallingThreadsOnly) {
    Canvas d, s;
    MakeDib(d, 16, 16, 32);
    MakeDib(s, 16, 16, 32);
    std::mt19937 rng(3);
    Randomise(s, rng);
    soft::DiscardDrawing(true);
    // The single call with false below must undo both, so the switch is a flag and not a nesting
    // count.
    soft::DiscardDrawing(true);  // twice is once
    std::thread other([&] {
        EXPECT_FALSE(soft::DrawingDiscarded());
        EXPECT_TRUE(BitBlt(d.dc, 0, 0, 16, 16, s.dc, 0, 0, SRCCOPY));
    });
    // Joining first means the blit has finished before the pixels are compared.
    other.join();
    soft::DiscardDrawing(false);
    EXPECT_FALSE(soft::DrawingDiscarded());
    EXPECT_EQ(Pixels(d), Pixels(s));
}

}  // namespace
