// Page peels, step by step: the box shows the source behind the fold, the
// flap is white with its shadow running from dark grey at the fold, and
// the rest keeps the old picture until the final copy.
#include "frames.h"

#include <algorithm>

namespace duvtest {
namespace {

constexpr std::uint32_t kRamp[44] = {
    0x333333, 0x484848, 0x575757, 0x646464, 0x707070, 0x7A7A7A, 0x838383, 0x8B8B8B, 0x929292, 0x999999, 0xA0A0A0,
    0xA6A6A6, 0xACACAC, 0xB1B1B1, 0xB7B7B7, 0xBBBBBB, 0xC0C0C0, 0xC4C4C4, 0xC9C9C9, 0xCCCCCC, 0xD0D0D0, 0xD4D4D4,
    0xD7D7D7, 0xDADADA, 0xDDDDDD, 0xE3E3E3, 0xE5E5E5, 0xE8E8E8, 0xEAEAEA, 0xECECEC, 0xEEEEEE, 0xF0F0F0, 0xF2F2F2,
    0xF4F4F4, 0xF5F5F5, 0xF7F7F7, 0xF8F8F8, 0xF9F9F9, 0xFAFAFA, 0xFBFBFB, 0xFCFCFC, 0xFDFDFD, 0xFEFEFE, 0xFFFFFF,
};

// A peel from the top-left corner of the whole rectangle at d: behind the
// fold (x + y < d) the source, on the flap (x + y >= d inside the box) the
// shadow line x + y - d, white from line 43 on, elsewhere the old picture.
std::uint32_t TopLeftPeel(int x, int y, int d, int w, int h) {
    if (x >= std::min(d, w) || y >= std::min(d, h)) return OldPixel(x, y);
    if (x + y < d) return NewPixel(x, y);
    return kRamp[std::min(x + y - d, 43)];
}

TEST(PagePeels, OneAreaFromTheTopLeftEveryStep) {
    // 100 x 60 with grain 30: d = 0, 30, ..., 150; at d = 90 the box is
    // 90 x 60 and the flap the triangle (90, 0), (30, 60), (90, 60).
    const FrameRun run = RunFrames(19000, 100, 60, 30);
    EXPECT_EQ(run.result, 1);
    EXPECT_TRUE(run.percents.empty());  // no progress is reported
    ASSERT_EQ(run.pauses.size(), 6u);
    for (int k = 0; k < 6; ++k) {
        const int d = 30 * k;
        EXPECT_EQ(Mismatches(run.pauses[k], [&](int x, int y) { return TopLeftPeel(x, y, d, 100, 60); }), 0) << d;
    }
    EXPECT_TRUE(IsOld(run.pauses[0]));
    EXPECT_EQ(run.pauses[3].at(89, 1), 0x333333u);  // the fold's first line
    EXPECT_EQ(run.pauses[3].at(40, 59), 0x999999u);
    EXPECT_TRUE(IsSource(run.final));
    EXPECT_TRUE(run.outsideUnchanged);
}

TEST(PagePeels, QuarterPeeledFromItsBottomRightStaysInItsQuarter) {
    // 19148: the top-left quarter from its bottom-right corner, the others
    // from their top-left corners.  On a tall rectangle with the sweep
    // between the quarter's width (20) and height (50) its box is exactly
    // 20 x d, and the bottom-left quarter shows what it shows when every
    // quarter peels from the top left (19020).
    const FrameRun peeled = RunFrames(19148, 40, 100, 7);
    const FrameRun plain = RunFrames(19020, 40, 100, 7);
    ASSERT_EQ(peeled.pauses.size(), plain.pauses.size());
    ASSERT_EQ(peeled.pauses.size(), 11u);  // d < 20 + 50 + 1
    for (std::size_t k = 0; k < peeled.pauses.size(); ++k) {
        const int d = 7 * int(k);
        const Picture& p = peeled.pauses[k];
        for (int y = 50; y < 100; ++y)
            for (int x = 0; x < 20; ++x)
                ASSERT_EQ(p.at(x, y), plain.pauses[k].at(x, y)) << d << " at " << x << "," << y;
        if (d < 20 || d > 50) continue;
        int left = 20, top = 50, right = 0, bottom = 0;
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 20; ++x)
                if (p.at(x, y) != OldPixel(x, y))
                    left = std::min(left, x), top = std::min(top, y), right = std::max(right, x + 1),
                    bottom = std::max(bottom, y + 1);
        EXPECT_EQ(left, 0) << d;
        EXPECT_EQ(right, 20) << d;
        EXPECT_EQ(top, 50 - d) << d;
        EXPECT_EQ(bottom, 50) << d;
        EXPECT_EQ(p.at(19, 49), NewPixel(19, 49)) << d;  // the peel corner
    }
    EXPECT_TRUE(IsSource(peeled.final));
}

TEST(PagePeels, OddWidthKeepsTheLastColumnUntilTheFinalCopy) {
    const FrameRun run = RunFrames(19004, 21, 10, 4);
    ASSERT_EQ(run.pauses.size(), 6u);  // d < 10 + 10 + 1
    for (const Picture& p : run.pauses)
        for (int y = 0; y < 10; ++y) ASSERT_EQ(p.at(20, y), OldPixel(20, y));
    EXPECT_TRUE(IsSource(run.final));
}

TEST(PagePeels, EmptyQuartersAndCoarseGrainsDrawOneUnchangedStep) {
    for (int code : {19020, 19111, 19275}) {
        const FrameRun run = RunFrames(code, 1, 1, 3);
        ASSERT_EQ(run.pauses.size(), 1u) << code;  // L = 1
        EXPECT_TRUE(IsOld(run.pauses[0])) << code;
        EXPECT_TRUE(IsSource(run.final)) << code;
    }
    const FrameRun coarse = RunFrames(19002, 30, 20, 51);
    ASSERT_EQ(coarse.pauses.size(), 1u);
    EXPECT_TRUE(IsOld(coarse.pauses[0]));
    EXPECT_TRUE(IsSource(coarse.final));
}

TEST(PagePeels, AFlapThatCannotBeMadeEndsTheSweepOnTheSource) {
    // The composition's DC and bitmap are the first two creations, the
    // first step's flap region the third.
    dz::FailNthCreation(3);
    const FrameRun run = RunFrames(19001, 30, 20, 5);
    dz::FailNthCreation(0);
    EXPECT_EQ(run.result, -1);
    EXPECT_TRUE(run.pauses.empty());
    EXPECT_TRUE(IsSource(run.final));
}

}  // namespace
}  // namespace duvtest
