// Radial line sweeps: the line copier, the step counts of every code, the
// line ends of the base walks and of their transforms, and the degenerate
// rectangles where the ring folds onto the origin.
#include "steps.h"
#include "transitions/cell_line.h"

namespace duvtest {
namespace {

// The cells CopyCellLine copies on a W x H rectangle at (5, 3) of the
// destination, read from (2, 1) of the source.
std::vector<Xfer> LineCells(int W, int H, int g, int xa, int ya, int xb, int yb) {
    Canvas dest(W + 10, H + 10), src(W + 10, H + 10);
    BltLog log(dest.dc());
    duv::EffectBltContext c;
    c.destDC = dest.dc();
    c.destX = 5;
    c.destY = 3;
    c.width = W;
    c.height = H;
    c.srcDC = src.dc();
    c.srcX = 2;
    c.srcY = 1;
    c.grain = g;
    duv::CopyCellLine(c, xa, ya, xb, yb);
    return log.Blts(5, 3, src.dc(), 2, 1);
}

TEST(CopyCellLine, StepsAlongTheLongerAxisFromEitherEnd) {
    const std::vector<Xfer> expected = {Same(0, 0, 2, 2), Same(2, 0, 2, 2), Same(4, 1, 2, 2),
                                        Same(6, 2, 2, 2), Same(8, 3, 2, 2), Same(10, 4, 2, 2)};
    EXPECT_EQ(LineCells(12, 6, 2, 0, 0, 10, 4), expected);
    EXPECT_EQ(LineCells(12, 6, 2, 10, 4, 0, 0), expected);
    // Steep and falling: walked along y from the smaller y, x carried down.
    EXPECT_EQ(LineCells(6, 12, 2, 4, 0, 0, 10),
              (std::vector<Xfer>{Same(4, 0, 2, 2), Same(4, 2, 2, 2), Same(3, 4, 2, 2), Same(2, 6, 2, 2),
                                 Same(1, 8, 2, 2), Same(0, 10, 2, 2)}));
    // Cells before the rectangle are clipped to it; one cell when the ends meet.
    EXPECT_EQ(LineCells(12, 6, 4, -2, -3, 6, -1),
              (std::vector<Xfer>{Same(0, 0, 2, 1), Same(2, 0, 4, 2), Same(6, 0, 4, 3)}));
    EXPECT_EQ(LineCells(12, 6, 4, -2, 3, -2, 3), (std::vector<Xfer>{Same(0, 3, 2, 3)}));
}

TEST(RadialSweeps, StepCountsOnFortyByThirty) {
    // 36 ring cells; the half turns, two hands and four hands share them out.
    auto expected = [](int code) {
        if (code <= 4007) return 36;
        if (code <= 4011) return 27;
        if (code <= 4015) return 25;
        if (code <= 4019) return 18;
        if (code <= 4023) return 14;
        if (code <= 4027) return 13;
        return 10;
    };
    for (int code = 4000; code <= 4029; ++code) {
        const StepRun run = RunSteps(code, 40, 30, 4);
        EXPECT_EQ(run.result, 1) << code;
        EXPECT_EQ(int(run.Steps()), expected(code)) << code;
        EXPECT_EQ(run.reports.back(), 100u) << code;
    }
}

struct LineEnds {
    int xa, ya, xb, yb;
};
struct WalkCase {
    const char* name;
    int effect, W, H, g;
    std::size_t steps;
    std::vector<std::pair<std::size_t, std::vector<LineEnds>>> lines;  // by step, 0-based
};

void CheckWalk(const WalkCase& w) {
    const StepRun run = RunSteps(w.effect, w.W, w.H, w.g);
    ASSERT_EQ(run.Steps(), w.steps) << w.name;
    for (const auto& [step, lines] : w.lines) {
        std::vector<Xfer> expected;
        for (const LineEnds& l : lines) {
            const auto cells = LineCells(w.W, w.H, w.g, l.xa, l.ya, l.xb, l.yb);
            expected.insert(expected.end(), cells.begin(), cells.end());
        }
        EXPECT_EQ(run.Step(step), expected) << w.name << ", step " << step + 1;
    }
}

TEST(RadialSweeps, LineEnds) {
    const WalkCase cases[] = {
        {"4000 turns clockwise from pointing left", 4000, 40, 30, 4, 36,
         {{0, {{18, 13, -2, 13}}}, {1, {{18, 13, -2, 9}}}, {5, {{18, 13, 2, -3}}}, {35, {{18, 13, -2, 17}}}}},
        {"4002 on 41 x 31: the mirrored centre rounds the other way", 4002, 41, 31, 4, 36,
         {{0, {{19, 13, 39, 13}}}, {1, {{19, 13, 39, 17}}}}},
        {"4004 starts pointing up, clockwise", 4004, 41, 31, 4, 36,
         {{0, {{18, 13, 18, -3}}}, {1, {{18, 13, 22, -3}}}}},
        {"4008 from the left edge middle", 4008, 40, 30, 4, 27, {{0, {{0, 13, 0, 29}}}, {1, {{0, 13, 4, 29}}}}},
        {"4014 from the bottom edge middle", 4014, 40, 30, 4, 25, {{0, {{18, 26, -2, 26}}}}},
        {"4022 closes, the origin's row alone last", 4022, 100, 50, 7, 19,
         {{0, {{93, 21, 93, 0}, {93, 21, 93, 49}}},
          {15, {{93, 21, -5, 7}, {93, 21, -5, 42}}},
          {16, {{93, 21, -5, 14}, {93, 21, -5, 35}}},
          {17, {{93, 21, -5, 28}}},
          {18, {{93, 21, -5, 21}}}}},
        {"4023 opens from pointing left", 4023, 100, 50, 7, 18,
         {{0, {{93, 21, -5, 21}, {93, 21, -5, 28}}},
          {1, {{93, 21, -5, 14}, {93, 21, -5, 35}}},
          {2, {{93, 21, -5, 7}, {93, 21, -5, 42}}},
          {3, {{93, 21, -5, 0}, {93, 21, -5, 49}}},
          {4, {{93, 21, 2, 0}, {93, 21, 2, 49}}}}},
        {"4024 closes to pointing down from the top edge", 4024, 40, 30, 4, 13,
         {{0, {{18, 0, -2, 0}, {18, 0, 38, 0}}}}},
        {"4028: the first step draws the horizontal lines twice", 4028, 40, 30, 4, 10,
         {{0, {{18, 13, -2, 13}, {18, 13, 38, 13}, {18, 13, -2, 13}, {18, 13, 38, 13}}},
          {5, {{18, 13, 2, -3}, {18, 13, 2, 29}, {18, 13, 34, -3}, {18, 13, 34, 29}}},
          {9, {{18, 13, 18, -3}, {18, 13, 18, 29}}}}},
        // The origin row is the first ring row: 4001 comes back to its start.
        {"4001 on a thin rectangle", 4001, 40, 5, 4, 23, {{0, {{18, 0, -2, 0}}}, {22, {{18, 0, -2, 0}}}}},
        {"4000 on a thin rectangle ends elsewhere", 4000, 40, 5, 4, 22, {{21, {{18, 0, -2, 4}}}}},
        {"4010 no higher than g: first and last lines copy the origin", 4010, 20, 3, 4, 9,
         {{0, {{16, 0, 16, 0}}}, {8, {{16, 0, 16, 0}}}}},
    };
    for (const WalkCase& w : cases) CheckWalk(w);
}

TEST(RadialSweeps, OneCellRectangleCopiesTheCellEveryStep) {
    for (int code : {4000, 4011, 4017, 4022, 4025, 4029}) {
        const StepRun run = RunSteps(code, 3, 2, 4);
        ASSERT_GE(run.Steps(), 1u) << code;
        for (std::size_t k = 0; k < run.Steps(); ++k) {
            const auto step = run.Step(k);
            ASSERT_FALSE(step.empty()) << code;
            for (const Xfer& t : step) EXPECT_EQ(t, Same(0, 0, 3, 2)) << code;
        }
    }
}

}  // namespace
}  // namespace duvtest
