// Exact transfer sequences of the quadrant wipes: the quadrants take turns,
// a finished one drops out without a report or a pause.
#include "transfer_trace.h"

namespace duvtest {
namespace {

TEST(QuadrantWipes, TransferSequences) {
    const TraceCase cases[] = {
        // Quadrants 20 x 15: left, right, up, down.
        {"2070 digits 0, 1, 2, 3", 2070, 40, 30, 10,
         {Same(10, 0, 10, 15), Same(20, 0, 10, 15), Same(0, 20, 20, 10), Same(20, 15, 20, 10), Same(0, 0, 10, 15),
          Same(30, 0, 10, 15), Same(0, 15, 20, 5), Same(20, 25, 20, 5)},
         {0, 12, 25, 37, 50, 62, 75, 87, 100}, ""},
        {"2043 with W = 1: the left quadrants have no width and no step", 2043, 1, 20, 10,
         {Same(0, 0, 1, 10), Same(0, 10, 1, 10)}, {0, 50, 100}, "RTRPTRP"},
        // A diagonal mode steps over a width-0 quadrant without drawing.
        {"2299 with W = 1: diagonal steps that draw nothing still count", 2299, 1, 20, 10,
         {Same(0, 0, 1, 10), Same(0, 10, 1, 10)}, {0, 16, 33, 50, 66, 83, 100}, "RRPTRPRPTRPRPRP"},
        // Quadrants 20 x 15, staircases from the bottom-right, top-right,
        // bottom-left and top-left corners.
        {"2326 digits 4, 5, 6, 7", 2326, 40, 30, 10,
         {Same(10, 5, 10, 10), Same(30, 0, 10, 10), Same(0, 20, 10, 10), Same(20, 15, 10, 10),
          Same(0, 5, 10, 10), Same(10, 0, 10, 5), Same(20, 0, 10, 10), Same(30, 10, 10, 5),
          Same(10, 20, 10, 10), Same(0, 15, 10, 5), Same(30, 15, 10, 10), Same(20, 25, 10, 5),
          Same(0, 0, 10, 5), Same(20, 10, 10, 5), Same(10, 15, 10, 5), Same(30, 25, 10, 5)},
         {0, 6, 12, 18, 25, 31, 37, 43, 50, 56, 62, 68, 75, 81, 87, 93, 100}, ""},
    };
    for (const TraceCase& c : cases) CheckTrace(c);
}

// Code 2043 on 100 x 100 with g = 10: five cycles of four steps, each
// quadrant wiping from its right edge.
TEST(QuadrantWipes, AllFourFromTheRightReportTwentyTimes) {
    const Trace t = RunTraced(2043, 100, 100, 10);
    std::vector<std::uint32_t> reports{0};
    std::vector<Xfer> blts;
    for (int k = 1; k <= 5; ++k) {
        for (int q = 0; q < 4; ++q) {
            blts.push_back(Same((q % 2) * 50 + 50 - 10 * k, (q / 2) * 50, 10, 50));
            reports.push_back(std::uint32_t(reports.size()) * 5);
        }
    }
    EXPECT_EQ(t.blts, blts);
    EXPECT_EQ(t.reports, reports);
    EXPECT_TRUE(t.finalIsSource);
}

// Odd sizes give quadrants of different sizes that finish in different
// cycles; every code still ends on the source.
TEST(QuadrantWipes, UnequalQuadrantsFinishApart) {
    const Trace t = RunTraced(2298, 3, 9, 2);  // digits 3, 3, 3, 3: quadrant heights 4 and 5
    std::vector<Xfer> blts;
    for (int k = 0; k < 3; ++k) {
        blts.push_back(Same(0, 2 * k, 1, std::min(2, 4 - 2 * k)));
        blts.push_back(Same(1, 2 * k, 2, std::min(2, 4 - 2 * k)));
        blts.push_back(Same(0, 4 + 2 * k, 1, std::min(2, 5 - 2 * k)));
        blts.push_back(Same(1, 4 + 2 * k, 2, std::min(2, 5 - 2 * k)));
    }
    blts.erase(blts.begin() + 8, blts.begin() + 10);  // the top quadrants are done after two cycles
    EXPECT_EQ(t.blts, blts);
    EXPECT_EQ(t.reports.size(), 11u);  // N = 2 + 2 + 3 + 3
    EXPECT_EQ(t.reports.back(), 100u);
    EXPECT_TRUE(t.finalIsSource);
}

}  // namespace
}  // namespace duvtest
