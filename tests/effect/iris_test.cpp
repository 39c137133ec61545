// Circle and ellipse sweeps: each step reveals the band between two shapes;
// the frames are checked against the elliptic regions of the shapes the
// descriptors move, at every report.
#include "frames.h"

#include <cmath>
#include <functional>

namespace duvtest {
namespace {

using Inside = std::function<bool(int, int)>;

// Pixels inside the elliptic region of the box (rectangle coordinates).
Inside InEllipse(int l, int t, int r, int b) {
    HRGN rgn = CreateEllipticRgn(l, t, r, b);
    auto mask = std::make_shared<std::vector<bool>>();
    for (int y = -2; y < 300; ++y)
        for (int x = -2; x < 300; ++x) mask->push_back(PtInRegion(rgn, x, y));
    DeleteObject(rgn);
    return [mask](int x, int y) { return (*mask)[std::size_t(y + 2) * 302 + std::size_t(x + 2)]; };
}

std::function<std::uint32_t(int, int)> Shows(Inside inside) {
    return [inside](int x, int y) { return inside(x, y) ? NewPixel(x, y) : OldPixel(x, y); };
}

TEST(IrisSweeps, OpeningCircleRevealsRingByRing) {
    // 100 x 100, grain 10: D = 141, R = 71; radii 0, 10, ..., 70, 71; N = 8.
    const FrameRun run = RunFrames(15001, 100, 100, 10);
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.percents, (std::vector<std::uint32_t>{0, 12, 25, 37, 50, 62, 75, 87, 100}));
    ASSERT_EQ(run.reports.size(), 9u);
    EXPECT_TRUE(IsOld(run.reports[0]));
    for (int j = 1; j <= 8; ++j) {
        const int r = std::min(10 * (j - 1), 71);
        EXPECT_EQ(Mismatches(run.reports[j], Shows(InEllipse(50 - r, 50 - r, 50 + r, 50 + r))), 0) << r;
    }
    EXPECT_TRUE(IsSource(run.final));
    EXPECT_TRUE(run.outsideUnchanged);
}

TEST(IrisSweeps, OpeningEllipseKeepsTheRectanglesProportions) {
    // 200 x 100: the half-width runs 0, 10, ..., 140, 142, the half-height is
    // half of it, and the last ellipse encloses the rectangle.
    const FrameRun run = RunFrames(16001, 200, 100, 10);
    ASSERT_EQ(run.reports.size(), 16u);  // N = 15
    for (int j = 1; j < 16; ++j) {
        const int a = std::min(10 * (j - 1), 142), b = a / 2;
        EXPECT_EQ(Mismatches(run.reports[j], Shows(InEllipse(100 - a, 50 - b, 100 + a, 50 + b))), 0) << a;
    }
    // The last ellipse, half-width 142 (drawn after the last report),
    // encloses the rectangle but for its bottom-right pixel: an elliptic
    // region stops one pixel short of its box's right and bottom edges.
    const Inside last = InEllipse(100 - 142, 50 - 71, 100 + 142, 50 + 71);
    int outside = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) outside += last(x, y) ? 0 : 1;
    EXPECT_EQ(outside, 1);
    EXPECT_FALSE(last(199, 99));
    EXPECT_TRUE(IsSource(run.final));
}

TEST(IrisSweeps, ReversedPhasesNeverDrawTheFirstBand) {
    // 15014: a disc travels from the right edge to the left in alternate
    // bands, twice; the band between the path's start (x = 60) and its first
    // step (x = 55) is left to the final copy.  The disc's frame is 50 high
    // from y = -5; it covers (x - 25, -5) to (x + 26, 46).
    const FrameRun run = RunFrames(15014, 60, 40, 5);
    ASSERT_FALSE(run.reports.empty());
    const Inside start = InEllipse(35, -5, 86, 46), first = InEllipse(30, -5, 81, 46);
    EXPECT_EQ(Mismatches(run.reports.back(), Shows([&](int x, int y) { return !(start(x, y) && !first(x, y)); })), 0);
    EXPECT_TRUE(IsSource(run.final));
}

TEST(IrisSweeps, ClosingThenOpeningCoversEveryRing) {
    // 15012: the closing phase draws the even rings, the opening phase the
    // odd ones.  100 x 100 in a frame of 120 x 120: R = 85; the opening
    // phase starts at -5, one step beyond the centre, so its first ring is
    // empty and only the disc of radius 5 is left to the final copy.
    const FrameRun run = RunFrames(15012, 100, 100, 10);
    ASSERT_FALSE(run.reports.empty());
    EXPECT_EQ(Mismatches(run.reports.back(), Shows([&, in = InEllipse(45, 45, 55, 55)](int x, int y) {
                  return !in(x, y);
              })),
              0);
    EXPECT_TRUE(IsSource(run.final));
}

TEST(IrisSweeps, AStopAtTheFirstReportStillEndsOnTheSource) {
    for (int code : {15000, 15030, 16033}) {
        const FrameRun run = RunFrames(code, 40, 30, 4, 0);
        EXPECT_EQ(run.result, 0) << code;
        EXPECT_EQ(run.reports.size(), 1u) << code;
        EXPECT_TRUE(IsOld(run.reports[0])) << code;
        EXPECT_TRUE(IsSource(run.final)) << code;
    }
}

TEST(IrisSweeps, UndefinedCodesAreRefused) {
    for (int code : {15036, 15999, 16036, 16500, 16999}) {
        const FrameRun run = RunFrames(code, 20, 10, 2);
        EXPECT_EQ(run.result, ResultInvalidParameter) << code;
        EXPECT_TRUE(run.percents.empty()) << code;
        EXPECT_TRUE(IsOld(run.final)) << code;
    }
}

}  // namespace
}  // namespace duvtest
