// Spiral throws: the old picture drawn over the new one at offsets along a
// widening spiral, with progress reported against an estimated count.
#include "common/effect/routines.h"
#include "frames.h"

namespace duvtest {
namespace {

// The frame with the old picture at (t, u) over the source.
auto Thrown(int t, int u, int w, int h) {
    return [=](int x, int y) {
        const int ox = x - t, oy = y - u;
        return ox >= 0 && ox < w && oy >= 0 && oy < h ? OldPixel(ox, oy) : NewPixel(x, y);
    };
}

TEST(SpiralThrows, OffsetsFramesAndReports) {
    // 100 x 100, grain 10: offsets (0, 0), (9, 3), (15, 12), (15, 25), ...;
    // the last frame is k = 16 at (122, -102); N = 20, so the reports end at 85.
    const FrameRun run = RunFrames(17000, 100, 100, 10);
    EXPECT_EQ(run.result, 1);
    ASSERT_EQ(run.pauses.size(), 17u);
    const std::pair<int, int> offsets[] = {{0, 0}, {9, 3}, {15, 12}, {15, 25}};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(Mismatches(run.pauses[k], Thrown(offsets[k].first, offsets[k].second, 100, 100)), 0) << k;
    EXPECT_TRUE(IsOld(run.pauses[0]));
    EXPECT_TRUE(IsSource(run.pauses[16]));
    std::vector<std::uint32_t> want{0};
    for (std::uint32_t p = 5; p <= 85; p += 5) want.push_back(p);
    EXPECT_EQ(run.percents, want);
    EXPECT_EQ(run.order.substr(0, 5), "RRPRP");  // report 0, then report and pause after each frame
    EXPECT_TRUE(IsSource(run.final));

    // Mirrored: frame 1 has the old picture 9 to the left and 3 down, its
    // visible part 91 columns wide.
    const FrameRun mirrored = RunFrames(17001, 100, 100, 10);
    ASSERT_EQ(mirrored.pauses.size(), 17u);
    EXPECT_EQ(Mismatches(mirrored.pauses[1], Thrown(-9, 3, 100, 100)), 0);
    EXPECT_EQ(mirrored.pauses[1].at(90, 50), OldPixel(99, 47));
    EXPECT_EQ(mirrored.pauses[1].at(91, 50), NewPixel(91, 50));
}

TEST(SpiralThrows, GrainIsClampedToOneTo256) {
    // 1000 acts as 256: frame 1 is at (240, 87), off the rectangle; N = 1,
    // so the unchanged progress scheme reports 100 and then 200.
    const FrameRun coarse = RunFrames(17000, 60, 40, 1000);
    ASSERT_EQ(coarse.pauses.size(), 2u);
    EXPECT_TRUE(IsSource(coarse.pauses[1]));
    EXPECT_EQ(coarse.percents, (std::vector<std::uint32_t>{0, 100, 200}));
    // 0 and negative grains (refused by the entry point, not by the routine)
    // act as 1: as many frames, each one copy to the destination.
    const FrameRun one = RunFrames(17001, 6, 4, 1);
    for (int grain : {0, -5}) {
        Canvas dest(6, 4), src(6, 4);
        duv::EffectBltContext c;
        c.destDC = dest.dc();
        c.srcDC = src.dc();
        c.width = 6;
        c.height = 4;
        c.effect = 17001;
        c.grain = grain;
        soft::Recording ops;
        soft::SetRecorder(dest.dc(), &ops);
        EXPECT_EQ(duv::SpiralThrow(c, duv::CodeOf(duv::FindRow(17001), 17001)), 1);
        soft::SetRecorder(dest.dc(), nullptr);
        std::size_t copies = 0;
        for (const auto& op : ops) copies += op.kind == soft::OpKind::BitBlt ? 1 : 0;
        EXPECT_EQ(copies, one.pauses.size()) << grain;
    }
}

TEST(SpiralThrows, AStopKeepsTheLastFrame) {
    const FrameRun run = RunFrames(17000, 100, 100, 10, 3);  // stops at the third frame's report
    EXPECT_EQ(run.result, 0);
    ASSERT_EQ(run.pauses.size(), 2u);
    EXPECT_EQ(Mismatches(run.final, Thrown(15, 12, 100, 100)), 0);
}

}  // namespace
}  // namespace duvtest
