// Checkerboards, snakes and spirals: exact squares and reports, with the
// short row or column where the grain does not divide the size.
#include "steps.h"

namespace duvtest {
namespace {

struct BoardCase {
    const char* name;
    int effect, W, H, g;
    std::vector<Xfer> expected;
    std::vector<std::uint32_t> reports;
};

void CheckBoard(const BoardCase& c) {
    const StepRun run = RunSteps(c.effect, c.W, c.H, c.g);
    EXPECT_EQ(run.result, 1) << c.name;
    EXPECT_EQ(run.Blts(), c.expected) << c.name;
    if (!c.reports.empty()) EXPECT_EQ(run.reports, c.reports) << c.name;
}

TEST(Checkerboards, TransferSequences) {
    const BoardCase cases[] = {
        {"13000, H = 2g: half the board after phase 1", 13000, 30, 20, 10,
         {Same(0, 0, 10, 10), Same(20, 0, 10, 10), Same(10, 10, 10, 10),  // phase 1
          Same(10, 0, 10, 10), Same(0, 10, 10, 10), Same(20, 10, 10, 10)},
         {0, 25, 50, 75, 100}},
        {"13001 lays the rows from the bottom", 13001, 20, 25, 10,
         {Same(0, 15, 10, 10), Same(10, 5, 10, 10), Same(0, 0, 10, 5),  // phase 1
          Same(10, 15, 10, 10), Same(0, 5, 10, 10), Same(10, 0, 10, 5)},
         {}},
        {"13004, H = 25: phase 2 back from the short row", 13004, 20, 25, 10,
         {Same(0, 0, 10, 10), Same(10, 10, 10, 10), Same(0, 20, 10, 5),  // phase 1
          Same(10, 20, 10, 5), Same(0, 10, 10, 10), Same(10, 0, 10, 10)},
         {0, 16, 33, 50, 66, 83, 100}},
        {"13007 columns from the right, back from the left", 13007, 25, 10, 10,
         {Same(15, 0, 10, 10), Same(0, 0, 5, 10), Same(5, 0, 10, 10)},  // one square per column
         {0, 16, 33, 50, 66, 83, 100}},
        {"14000, W = 25: the second row from the right", 14000, 25, 20, 10,
         {Same(0, 0, 10, 10), Same(10, 0, 10, 10), Same(20, 0, 5, 10), Same(15, 10, 10, 10), Same(5, 10, 10, 10),
          Same(0, 10, 5, 10)},
         {0, 16, 33, 50, 66, 83, 100}},
        {"14003 columns from the right, the second one upwards", 14003, 15, 15, 10,
         {Same(5, 0, 10, 10), Same(5, 10, 10, 5), Same(0, 5, 5, 10), Same(0, 0, 5, 5)},
         {}},
    };
    for (const BoardCase& c : cases) CheckBoard(c);
}

TEST(Checkerboards, InwardSpiralReportsRingsThatDrawNothing) {
    std::vector<Xfer> ring1;
    for (int x = 0; x < 100; x += 10) ring1.push_back(Same(x, 0, 10, 10));
    ring1.push_back(Same(90, 10, 10, 10));
    for (int x = 80; x >= 0; x -= 10) ring1.push_back(Same(x, 10, 10, 10));
    const StepRun run = RunSteps(14004, 100, 20, 10);
    EXPECT_EQ(run.Blts(), ring1);
    EXPECT_EQ(run.reports, (std::vector<std::uint32_t>{0, 20, 40, 60, 80, 100}));
    for (std::size_t k = 1; k < run.Steps(); ++k) EXPECT_TRUE(run.Step(k).empty()) << "ring " << k + 1;

    // The mirror image starts at the top-right corner and runs leftwards.
    const StepRun mirrored = RunSteps(14006, 25, 25, 10);
    const std::vector<Xfer> squares = mirrored.Blts();
    ASSERT_GE(squares.size(), 4u);
    EXPECT_EQ(std::vector<Xfer>(squares.begin(), squares.begin() + 4),
              (std::vector<Xfer>{Same(15, 0, 10, 10), Same(5, 0, 10, 10), Same(0, 0, 5, 10), Same(0, 10, 10, 10)}));
    EXPECT_EQ(mirrored.reports, (std::vector<std::uint32_t>{0, 50, 100}));
}

TEST(Checkerboards, OutwardSpiralCountsItsRings) {
    const StepRun run = RunSteps(14005, 100, 100, 10);
    EXPECT_EQ(run.reports, (std::vector<std::uint32_t>{0, 16, 33, 50, 66, 83, 100}));
    // The first ring: the middle strip, then round it clockwise.
    EXPECT_EQ(run.Step(0), (std::vector<Xfer>{Same(45, 45, 10, 10), Same(55, 45, 10, 10), Same(55, 55, 10, 10),
                                              Same(45, 55, 10, 10), Same(35, 55, 10, 10), Same(35, 45, 10, 10)}));
    // The last ring only has the top row left (it was cut short by the edge).
    std::vector<Xfer> top;
    for (int x = 0; x < 100; x += 10) top.push_back(Same(x, 0, 10, 10));
    EXPECT_EQ(run.Step(5), top);

    // 14007 is the image top to bottom: the first strip sits at 45 from the bottom.
    const StepRun mirrored = RunSteps(14007, 100, 100, 10);
    EXPECT_EQ(mirrored.reports, run.reports);
    ASSERT_FALSE(mirrored.Blts().empty());
    EXPECT_EQ(mirrored.Blts()[0], Same(45, 45, 10, 10));
    EXPECT_EQ(mirrored.Blts()[2], Same(55, 35, 10, 10));
}

}  // namespace
}  // namespace duvtest
