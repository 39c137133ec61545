// Sliding swaps: every step against the picture the boundary and the shift
// describe.
#include "frames.h"

namespace duvtest {
namespace {

// Pixel (x, y) of code's step at d on w x h.
std::uint32_t SwapPixel(int code, int x, int y, int w, int h, int d) {
    const int E = code >= 21002 ? h : w;
    const int D = d <= E / 2 ? d : E - d;
    const int p = code >= 21002 ? y : x;  // along the sweep
    auto at = [&](bool fresh, int q) {
        const int px = code >= 21002 ? x : q, py = code >= 21002 ? q : y;
        return fresh ? NewPixel(px, py) : OldPixel(px, py);
    };
    if (code % 2 == 0) return p < E - d ? at(false, p + D) : at(true, p - D);
    return p < d ? at(true, p + D) : at(false, p - D);
}

TEST(SlidingSwaps, EveryStepShowsBothPicturesShifted) {
    for (int code = 21000; code <= 21003; ++code) {
        for (auto [w, h, g] : {std::tuple{100, 30, 10}, std::tuple{23, 17, 4}, std::tuple{9, 40, 3}}) {
            const FrameRun run = RunFrames(code, w, h, g);
            const int E = code >= 21002 ? h : w;
            ASSERT_EQ(int(run.pauses.size()), (E + g - 1) / g) << code;
            for (std::size_t k = 0; k < run.pauses.size(); ++k) {
                const int d = g * int(k);
                EXPECT_EQ(Mismatches(run.pauses[k], [&](int x, int y) { return SwapPixel(code, x, y, w, h, d); }), 0)
                    << code << " " << w << "x" << h << " d " << d;
            }
            EXPECT_TRUE(IsOld(run.pauses[0])) << code;
            EXPECT_TRUE(IsSource(run.final)) << code;
            EXPECT_TRUE(run.percents.empty());
            EXPECT_TRUE(run.outsideUnchanged);
        }
    }
    // 21000 at d = 50 on a width of 100: the old right half on the left,
    // the new left half on the right.
    const FrameRun run = RunFrames(21000, 100, 30, 10);
    ASSERT_EQ(run.pauses.size(), 10u);
    EXPECT_EQ(run.pauses[5].at(0, 7), OldPixel(50, 7));
    EXPECT_EQ(run.pauses[5].at(99, 7), NewPixel(49, 7));
}

TEST(SlidingSwaps, CoarseGrainIsOneUnchangedStep) {
    const FrameRun run = RunFrames(21003, 20, 12, 12);
    ASSERT_EQ(run.pauses.size(), 1u);
    EXPECT_TRUE(IsOld(run.pauses[0]));
    EXPECT_TRUE(IsSource(run.final));
}

}  // namespace
}  // namespace duvtest
