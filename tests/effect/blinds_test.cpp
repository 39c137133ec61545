// The interlaced blinds: line by line, in step or in a staggered wave.
#include "transfer_trace.h"

namespace duvtest {
namespace {

// Runs small blinds effects through CheckTrace, each row pairing an effect code, width, height and
// grain g with the expected one-pixel-thick strips, percentages and event string. In that string R
// is a report, T a transfer and P a pause, so it fixes how the three interleave.
TEST(Blinds, LineSequences) {
    // In the 11002 wave, step s draws column 3k + (s - k) of blind k, highest k first, while s - k
    // is 0 to 2. With W = 7, step 2 gives 6, 4, 2; step 3 gives only 5, as 7 is outside; step 4
    // would need 8, so it reports 100 without a transfer. 11003 expects the same order with x
    // replaced by 6 - x, and 11005 does so with y.
    const TraceCase cases[] = {
        {"11000 g = 4, H = 10: a pause after each line, a report after each phase", 11000, 3, 10, 4,
         {Same(0, 0, 3, 1), Same(0, 4, 3, 1), Same(0, 8, 3, 1), Same(0, 1, 3, 1), Same(0, 5, 3, 1), Same(0, 9, 3, 1),
          Same(0, 2, 3, 1), Same(0, 6, 3, 1), Same(0, 3, 3, 1), Same(0, 7, 3, 1)},
         {0, 25, 50, 75, 100}, "RTPTPTPRTPTPTPRTPTPRTPTPR"},
        {"11001 g = 1: one phase of every column", 11001, 3, 2, 1,
         {Same(0, 0, 1, 2), Same(1, 0, 1, 2), Same(2, 0, 1, 2)}, {0, 100}, "RTPTPTPR"},
        {"11006 rows, then columns, per phase", 11006, 3, 3, 2,
         {Same(0, 0, 3, 1), Same(0, 2, 3, 1), Same(0, 0, 1, 3), Same(2, 0, 1, 3), Same(0, 1, 3, 1), Same(1, 0, 1, 3)},
         {0, 50, 100}, "RTPTPTPTPRTPTPR"},
        {"11000 a phase beyond the rectangle is still reported", 11000, 3, 2, 4,
         {Same(0, 0, 3, 1), Same(0, 1, 3, 1)}, {0, 25, 50, 75, 100}, "RTPRTPRRR"},
        {"11002 g = 3, W = 7: the wave, a last step drawing nothing", 11002, 7, 2, 3,
         {Same(0, 0, 1, 2), Same(3, 0, 1, 2), Same(1, 0, 1, 2), Same(6, 0, 1, 2), Same(4, 0, 1, 2), Same(2, 0, 1, 2),
          Same(5, 0, 1, 2)},
         {0, 20, 40, 60, 80, 100}, "RTRPTTRPTTTRPTRPRP"},
        {"11003 from the right edge", 11003, 7, 2, 3,
         {Same(6, 0, 1, 2), Same(3, 0, 1, 2), Same(5, 0, 1, 2), Same(0, 0, 1, 2), Same(2, 0, 1, 2), Same(4, 0, 1, 2),
          Same(1, 0, 1, 2)},
         {}, ""},
        {"11005 rows from the bottom edge", 11005, 2, 7, 3,
         {Same(0, 6, 2, 1), Same(0, 3, 2, 1), Same(0, 5, 2, 1), Same(0, 0, 2, 1), Same(0, 2, 2, 1), Same(0, 4, 2, 1),
          Same(0, 1, 2, 1)},
         {}, ""},
    };
    for (const TraceCase& c : cases) CheckTrace(c);
}

}  // namespace
}  // namespace duvtest
