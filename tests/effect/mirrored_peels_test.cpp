// Page peels with a mirrored flap: the flap shows the old picture mirrored
// about the fold, through the transpose or anti-transpose made once.
#include "frames.h"

namespace duvtest {
namespace {

// The mirror image of the code, defined on the old picture (w x h), and
// the offset at which flap pixel (X, Y) reads it at sweep position d.
std::uint32_t MirrorSeen(int code, int X, int Y, int w, int h, int d) {
    int u = X, v = Y;
    switch (code) {
    case 20000: u += h - d, v += w - d; break;
    case 20001: u += h - d, v += d - h; break;
    case 20002: u += d - w, v += w - d; break;
    default: u += d - w, v += d - h; break;
    }
    const bool anti = code == 20000 || code == 20003;
    return anti ? OldPixel(w - 1 - v, h - 1 - u) : OldPixel(v, u);
}

TEST(MirroredPeels, TheFlapIsTheOldPictureMirroredAboutTheFold) {
    // 100 x 60 at d = 30: the box is 30 x 30 in the top-left corner, the
    // flap (30, 0), (0, 30), (30, 30), and flap pixel (29, 29) shows old (0, 0).
    const FrameRun tl = RunFrames(20000, 100, 60, 30);
    ASSERT_EQ(tl.pauses.size(), 6u);
    EXPECT_EQ(tl.pauses[1].at(29, 29), OldPixel(0, 0));
    EXPECT_EQ(tl.pauses[1].at(0, 0), NewPixel(0, 0));
    EXPECT_EQ(tl.pauses[1].at(30, 0), OldPixel(30, 0));

    // Every corner at every step: inside the box a pixel shows the source or
    // its mirror image; outside it, the old picture; the peel corner is new
    // and the box's far corner belongs to the flap.
    const int w = 37, h = 23;
    for (int code = 20000; code <= 20003; ++code) {
        const FrameRun run = RunFrames(code, w, h, 9);
        ASSERT_EQ(run.pauses.size(), 7u) << code;  // d < w + h + 1
        const bool left = code == 20000 || code == 20001, top = code == 20000 || code == 20002;
        for (std::size_t k = 1; k < run.pauses.size(); ++k) {
            const int d = 9 * int(k), W = std::min(d, w), H = std::min(d, h);
            const int bx = left ? 0 : w - W, by = top ? 0 : h - H;
            int flap = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const std::uint32_t p = run.pauses[k].at(x, y);
                    const bool inBox = x >= bx && x < bx + W && y >= by && y < by + H;
                    if (!inBox) {
                        ASSERT_EQ(p, OldPixel(x, y)) << code << " d " << d << " at " << x << "," << y;
                    } else if (p != NewPixel(x, y)) {
                        ASSERT_EQ(p, MirrorSeen(code, x, y, w, h, d)) << code << " d " << d << " at " << x << "," << y;
                        ++flap;
                    }
                }
            const int cornerX = left ? 0 : w - 1, cornerY = top ? 0 : h - 1;
            EXPECT_EQ(run.pauses[k].at(cornerX, cornerY), NewPixel(cornerX, cornerY)) << code << " d " << d;
            if (d < w + h - 1) EXPECT_GT(flap, 0) << code << " d " << d;
        }
        EXPECT_TRUE(IsSource(run.final)) << code;
    }
}

TEST(MirroredPeels, TheLastStepAndTheCopyOnlyCode) {
    // 20002 with grain w + h: d = 0, then d = w + h, where the box is the
    // whole area and nothing of the old picture is left.
    const FrameRun run = RunFrames(20002, 30, 20, 50);
    ASSERT_EQ(run.pauses.size(), 2u);
    EXPECT_TRUE(IsOld(run.pauses[0]));
    EXPECT_TRUE(IsSource(run.pauses[1]));
    // 20004 changes the destination once, to the new picture.
    const FrameRun once = RunFrames(20004, 30, 20, 5);
    EXPECT_EQ(once.result, 1);
    EXPECT_TRUE(once.pauses.empty());
    EXPECT_TRUE(IsSource(once.final));
    // Coarser than the sweep: one unchanged step.
    const FrameRun coarse = RunFrames(20001, 30, 20, 51);
    ASSERT_EQ(coarse.pauses.size(), 1u);
    EXPECT_TRUE(IsOld(coarse.pauses[0]));
}

TEST(MirroredPeels, AMirrorWithoutImageIsReportedAfterTheRelease) {
    // The composition's DC and bitmap come first, then the mirror's image.
    dz::FailNthCreation(3);
    const FrameRun run = RunFrames(20000, 30, 20, 5);
    dz::FailNthCreation(0);
    EXPECT_EQ(run.result, dz::kNoMemory);
    EXPECT_TRUE(run.pauses.empty());
    EXPECT_TRUE(IsOld(run.final));
}

}  // namespace
}  // namespace duvtest
