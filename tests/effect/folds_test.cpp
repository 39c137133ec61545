// Folding wipes: the flap lines mirrored ahead of each strip, the band width
// from the edge-bar width or the rectangle, and where the report falls.
#include "steps.h"

namespace duvtest {
namespace {

Xfer Column(int x, int sx, int y, int h) { return {x, y, 1, h, sx, y}; }
Xfer Row(int y, int sy, int x, int w) { return {x, y, w, 1, x, sy}; }

TEST(FoldingWipes, FlapThenStrip) {
    // 7000, 40 x 30, g = 8, no edge bar: band 8, flaps of 4 columns.
    const StepRun run = RunSteps(7000, 40, 30, 8);
    EXPECT_EQ(run.reports, (std::vector<std::uint32_t>{0, 20, 40, 60, 80, 100}));
    EXPECT_EQ(run.Step(0), (std::vector<Xfer>{Column(3, 4, 0, 30), Column(2, 5, 0, 30), Column(1, 6, 0, 30),
                                              Column(0, 7, 0, 30), Same(0, 0, 8, 30)}));
    EXPECT_EQ(run.Step(1), (std::vector<Xfer>{Column(11, 12, 0, 30), Column(10, 13, 0, 30), Column(9, 14, 0, 30),
                                              Column(8, 15, 0, 30), Same(8, 0, 8, 30)}));
    EXPECT_EQ(run.Blts().size(), 25u);

    // Edge-bar width 10: band 20, the flap of 10 columns runs ahead of the strip.
    const StepRun wide = RunSteps(7000, 40, 30, 8, 10);
    std::vector<Xfer> first;
    for (int j = 0; j < 10; ++j) first.push_back(Column(9 - j, 10 + j, 0, 30));
    first.push_back(Same(0, 0, 8, 30));
    EXPECT_EQ(wide.Step(0), first);
    // The second flap folds at 8 + 10, what is left (32) being wider than the band.
    EXPECT_EQ(wide.Step(1).front(), Column(17, 18, 0, 30));
    EXPECT_EQ(wide.Step(1).size(), 11u);
}

TEST(FoldingWipes, BandWidth) {
    const struct {
        int W, H, edgeBar;
        std::size_t flapLines;
    } cases[] = {
        {500, 40, 0, 40},   // a fifth of 500 is capped to 80
        {500, 40, 50, 50},  // twice the edge bar is not capped
        {200, 40, 0, 20},   // a fifth of 200
        {9, 9, 0, 0},       // a band below 2 makes no flap
    };
    for (const auto& c : cases) {
        const StepRun run = RunSteps(7001, c.W, c.H, 100, c.edgeBar);
        // The first step's transfers: the flap lines, then the strip.
        EXPECT_EQ(run.Step(0).size(), c.flapLines + 1) << c.W << " x " << c.H << " bar " << c.edgeBar;
        EXPECT_EQ(run.Step(0).back(), Same(std::max(0, c.W - 100), 0, std::min(c.W, 100), c.H));
    }
}

TEST(FoldingWipes, HalvesInterleaveTheirFlapLines) {
    // 7004, H = 31: the top half (15 rows) folds from the right, the bottom
    // half (16 rows) from the left; band 31 / 5 = 6, flaps of 3 lines.
    const StepRun run = RunSteps(7004, 20, 31, 8);
    EXPECT_EQ(run.Step(0), (std::vector<Xfer>{Column(17, 16, 0, 15), Column(2, 3, 15, 16), Column(18, 15, 0, 15),
                                              Column(1, 4, 15, 16), Column(19, 14, 0, 15), Column(0, 5, 15, 16),
                                              Same(12, 0, 8, 15), Same(0, 15, 8, 16)}));
    EXPECT_EQ(run.reports, (std::vector<std::uint32_t>{0, 33, 66, 100}));
}

TEST(FoldingWipes, QuadrantsReportBeforeTheirStrip) {
    // 7035 (digits 0, 1, 2, 3), 40 x 30, g = 8, band 8.
    const StepRun run = RunSteps(7035, 40, 30, 8);
    ASSERT_EQ(run.reports.size(), 11u);
    EXPECT_EQ(run.reports.back(), 100u);
    // Each report comes after a step's flap, before its strip: the first step's
    // flap is the top-left quadrant's columns 15..12 onto 16..19.
    EXPECT_EQ(run.Blts(0, run.opsAtReport[1]),
              (std::vector<Xfer>{Column(16, 15, 0, 15), Column(17, 14, 0, 15), Column(18, 13, 0, 15),
                                 Column(19, 12, 0, 15)}));
    EXPECT_EQ(run.Step(1).front(), Same(12, 0, 8, 15));
    // The top-right quadrant's second strip, then the bottom-left quadrant's
    // second flap: 7 rows are left, so a flap of 3 rows.
    EXPECT_EQ(run.Step(6), (std::vector<Xfer>{Same(28, 0, 8, 15), Row(19, 18, 0, 20), Row(20, 17, 0, 20),
                                              Row(21, 16, 0, 20)}));
    // The last strip follows the final report.
    EXPECT_EQ(run.Step(10), (std::vector<Xfer>{Same(36, 0, 4, 15)}));
}

}  // namespace
}  // namespace duvtest
