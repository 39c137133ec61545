// Covering slides: the part that has entered, where it is placed and where
// it is read, for the whole rectangle, the halves, the bands and the
// quadrants taking turns.
#include "steps.h"

namespace duvtest {
namespace {

// One slide and the transfers it must make: W and H size the rectangle, g is the grain, and each
// expected entry gives destination x, y, width, height, then source x, y. The table is drawn case
// by case and the whole list compared, so a missing, extra or reordered transfer fails.
struct SlideCase {
    const char* name;
    int effect, W, H, g;
    std::vector<Xfer> expected;
    // Left empty, the percentages of the case are not checked.
    std::vector<std::uint32_t> reports;
};

TEST(CoveringSlides, TransferSequences) {
    // In 6004 the first step lets in 10 of 45 columns and 10 * 31 / 45 = 6 rows, rounded down.
    // They land at (0, 0) but are read from (45 - 10, 31 - 6) = (35, 25), so the far corner of the
    // picture enters first.
    const SlideCase cases[] = {
        {"6000 enters from the right", 6000, 40, 30, 8,
         {{32, 0, 8, 30, 0, 0}, {24, 0, 16, 30, 0, 0}, {16, 0, 24, 30, 0, 0}, {8, 0, 32, 30, 0, 0},
          {0, 0, 40, 30, 0, 0}},
         {0, 20, 40, 60, 80, 100}},
        {"6004 from the top-left corner, the short side in proportion", 6004, 45, 31, 10,
         {{0, 0, 10, 6, 35, 25}, {0, 0, 20, 13, 25, 18}, {0, 0, 30, 20, 15, 11}, {0, 0, 40, 27, 5, 4},
          {0, 0, 45, 31, 0, 0}},
         {0, 20, 40, 60, 80, 100}},
        {"6007 from the bottom-right corner, taller than wide", 6007, 10, 25, 10,
         {{6, 15, 4, 10, 0, 0}, {2, 5, 8, 20, 0, 0}, {0, 0, 10, 25, 0, 0}},
         {}},
        {"6010, H = 31: halves of 15 and 16 rows", 6010, 16, 31, 8,
         {{8, 0, 8, 15, 0, 0}, {0, 15, 8, 16, 8, 15}, {0, 0, 16, 15, 0, 0}, {0, 15, 16, 16, 0, 15}},
         {0, 50, 100}},
        {"6008 bands alternate from the left and the right", 6008, 15, 25, 10,
         {{0, 0, 10, 10, 5, 0}, {5, 10, 10, 10, 0, 10}, {0, 20, 10, 5, 5, 20},
          {0, 0, 15, 10, 0, 0}, {0, 10, 15, 10, 0, 10}, {0, 20, 15, 5, 0, 20}},
         {0, 50, 100}},
        {"6041 quadrants from their right, left, bottom and top edges", 6041, 40, 30, 8,
         {{12, 0, 8, 15, 0, 0}, {20, 0, 8, 15, 32, 0}, {0, 22, 20, 8, 0, 15}, {20, 15, 20, 8, 20, 22},
          {4, 0, 16, 15, 0, 0}, {20, 0, 16, 15, 24, 0}, {0, 15, 20, 15, 0, 15}, {20, 15, 20, 15, 20, 15},
          {0, 0, 20, 15, 0, 0}, {20, 0, 20, 15, 20, 0}},
         {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}},
        {"6270 every quadrant from its bottom-right corner", 6270, 42, 30, 8,
         {{13, 10, 8, 5, 0, 0}, {34, 10, 8, 5, 21, 0}, {13, 25, 8, 5, 0, 15}, {34, 25, 8, 5, 21, 15},
          {5, 4, 16, 11, 0, 0}, {26, 4, 16, 11, 21, 0}, {5, 19, 16, 11, 0, 15}, {26, 19, 16, 11, 21, 15},
          {0, 0, 21, 15, 0, 0}, {21, 0, 21, 15, 21, 0}, {0, 15, 21, 15, 0, 15}, {21, 15, 21, 15, 21, 15}},
         {}},
        {"6270 on 40 x 1: the empty top quadrants take no step", 6270, 40, 1, 8,
         {{12, 1, 8, 0, 0, 0}, {32, 1, 8, 0, 20, 0}, {4, 1, 16, 0, 0, 0}, {24, 1, 16, 0, 20, 0},
          {0, 0, 20, 1, 0, 0}, {20, 0, 20, 1, 20, 0}},
         {0, 16, 33, 50, 66, 83, 100}},
    };
    for (const SlideCase& c : cases) {
        // RunSteps draws at (5, 3) from source origin (2, 1), and Blts() subtracts both, which is
        // why the table can count from zero.
        const StepRun run = RunSteps(c.effect, c.W, c.H, c.g);
        EXPECT_EQ(run.result, 1) << c.name;
        EXPECT_EQ(run.Blts(), c.expected) << c.name;
        if (!c.reports.empty()) EXPECT_EQ(run.reports, c.reports) << c.name;
    }
}

}  // namespace
}  // namespace duvtest
