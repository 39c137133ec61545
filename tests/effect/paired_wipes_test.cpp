// Exact transfer sequences of the paired, mirrored and cross wipes.
#include "transfer_trace.h"

namespace duvtest {
namespace {

// The order inside each transfer list matters, because it fixes which strips share a step. In the
// 2022 case, 50 columns at grain 10 make five strips: step one draws x = 0 and 40, step two x =
// 20, step three x = 10 and 30.
TEST(PairedWipes, TransferSequences) {
    // Each entry gives name, effect, width, height, grain, transfers, percentages and event
    // letters. In "RTTRPTRPTTRP" the opening R is the 0 report; then every step is its T
    // transfers, one R report and one P pause, so three steps give 0, 33, 66, 100.
    const TraceCase cases[] = {
        {"2022 both edges, then the strips stepped over", 2022, 50, 4, 10,
         {Same(0, 0, 10, 4), Same(40, 0, 10, 4), Same(20, 0, 10, 4), Same(10, 0, 10, 4), Same(30, 0, 10, 4)},
         {0, 33, 66, 100}, "RTTRPTRPTTRP"},
        {"2023 the centre strip alone first", 2023, 50, 4, 10,
         {Same(20, 0, 10, 4), Same(0, 0, 10, 4), Same(40, 0, 10, 4), Same(10, 0, 10, 4), Same(30, 0, 10, 4)},
         {0, 33, 66, 100}, ""},
        {"2025 rows from the centre", 2025, 4, 25, 10,
         {Same(0, 7, 4, 10), Same(0, 0, 4, 7), Same(0, 17, 4, 8)}, {0, 50, 100}, ""},
        {"2026 in from the edges, then back out", 2026, 50, 4, 10,
         {Same(0, 0, 10, 4), Same(40, 0, 10, 4), Same(20, 0, 5, 4), Same(25, 0, 5, 4), Same(10, 0, 10, 4),
          Same(30, 0, 10, 4)},
         {0, 33, 66, 100}, ""},
        {"2027 half-grain strips at the centre line, then the gaps from the edge", 2027, 40, 4, 10,
         {Same(15, 0, 5, 4), Same(20, 0, 5, 4), Same(0, 0, 5, 4), Same(35, 0, 5, 4), Same(5, 0, 10, 4),
          Same(25, 0, 10, 4)},
         {}, ""},
        {"2038 odd width: the right half is the wider", 2038, 7, 20, 10,
         {Same(0, 0, 3, 10), Same(3, 10, 4, 10), Same(0, 10, 3, 10), Same(3, 0, 4, 10)}, {0, 50, 100}, ""},
        {"2039 top half to the right, bottom half to the left", 2039, 15, 5, 10,
         {Same(0, 0, 10, 2), Same(5, 2, 10, 3), Same(10, 0, 5, 2), Same(0, 2, 5, 3)}, {}, ""},
        {"2040 on a g x g square is one step", 2040, 10, 10, 10,
         {Same(0, 0, 10, 10), Same(0, 0, 10, 10), Same(0, 0, 10, 10), Same(0, 0, 10, 10), Same(0, 0, 0, 10),
          Same(10, 0, 0, 10), Same(0, 0, 0, 10), Same(10, 0, 0, 10)},
         {0, 100}, ""},
        {"2041 the band opens sideways, then the quarters", 2041, 20, 8, 10,
         {Same(5, 2, 10, 4), Same(5, 2, 10, 4), Same(0, 2, 5, 4), Same(15, 2, 5, 4), Same(0, 0, 20, 2),
          Same(0, 6, 20, 2)},
         {0, 33, 66, 100}, ""},
        {"2042 with H = 1 runs only the closing quarters", 2042, 30, 1, 10, {Same(0, 0, 30, 1)}, {0, 100}, "RTRP"},
        {"2042 quarters close, then the band from both ends", 2042, 30, 8, 10,
         {Same(0, 0, 30, 2), Same(0, 6, 30, 2), Same(0, 2, 10, 4), Same(20, 2, 10, 4), Same(10, 2, 10, 4)},
         {0, 33, 66, 100}, ""},
        {"2030 from two corners to the centre", 2030, 20, 20, 10,
         {Same(0, 0, 10, 10), Same(10, 10, 10, 10), Same(10, 0, 10, 10), Same(0, 10, 10, 10), Same(0, 10, 10, 10),
          Same(10, 0, 10, 10)},
         {0, 50, 100}, ""},
        {"2034 odd width: both bottom corners, the middle column twice", 2034, 5, 2, 2,
         {Same(0, 0, 2, 2), Same(3, 0, 2, 2), Same(2, 0, 1, 2), Same(2, 0, 1, 2)}, {0, 33, 66, 100}, ""},
    };
    for (const TraceCase& c : cases) CheckTrace(c);
}

// On a tall rectangle the walks from the centre diagonal start far right of
// it: those cells are passed over, the walk goes on below them, and the
// cells at the left edge of an off-grid walk are cut, never drawn outside.
TEST(PairedWipes, CentreDiagonalStaysInside) {
    for (int effect : {2032, 2033}) {
        // The sizes cover a tall rectangle on the grid, the same one with a grain that does not
        // divide it, and a wide one.
        for (auto [w, h, g] : {std::tuple{100, 400, 10}, std::tuple{100, 400, 7}, std::tuple{33, 9, 4}}) {
            const Trace t = RunTraced(effect, w, h, g);
            EXPECT_EQ(t.result, 1);
            EXPECT_TRUE(t.finalIsSource) << effect << " " << w << "x" << h << " g " << g;
            // Half of w + h, rounded up, is divided by the grain and rounded up again: 250 / 10
            // gives 25 steps, 250 / 7 gives 36, and 21 / 4 gives 6.
            const std::uint32_t n = std::uint32_t(((w + h + 1) / 2 + g - 1) / g);
            // One report precedes the first step, hence the + 1: 26, 37 and 7 here. None of these
            // sizes reaches the cap of 100.
            EXPECT_EQ(t.reports.size(), std::size_t(std::min<std::uint32_t>(n, 100) + 1));
            for (const Xfer& x : t.blts) {
                // Zero-sized cells fail here too, although the 2040 case above expects some.
                ASSERT_TRUE(x.x >= 0 && x.y >= 0 && x.w > 0 && x.h > 0 && x.x + x.w <= w && x.y + x.h <= h)
                    << effect << " " << x;
                // A cell cut at an edge must move its source origin along with its destination, or
                // the picture would shift.
                ASSERT_EQ(x.sx, x.x);
                ASSERT_EQ(x.sy, x.y);
            }
        }
    }
    // 2032 on 100 x 400: D = 250, the first walk starts at x = 240 and its
    // first cell inside is the eleventh, at (90, 150).
    const Trace t = RunTraced(2032, 100, 400, 10);
    // Stops the test before the two lookups below could index past the end.
    ASSERT_GE(t.blts.size(), 2u);
    // The cell before it on the diagonal, (100, 140), starts exactly at the right edge and so lies
    // outside.
    EXPECT_EQ(t.blts[0], Same(90, 150, 10, 10));
    // The other end of the same diagonal, x + y = 240: the next cell down would start at x = -10.
    EXPECT_EQ(t.blts[1], Same(0, 240, 10, 10));
}

}  // namespace
}  // namespace duvtest
