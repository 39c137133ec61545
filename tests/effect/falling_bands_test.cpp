// The falling bands: a pause after every copy, a report after every band.
#include "transfer_trace.h"

namespace duvtest {
namespace {

// Copies as {x, y, w, h, source x, source y} in rectangle coordinates.
TEST(FallingBands, CopySequences) {
    const TraceCase cases[] = {
        {"10000 H = 25, g = 10: six copies, three reports", 10000, 4, 25, 10,
         {{0, 0, 4, 5, 0, 20}, {0, 5, 4, 10, 0, 15}, {0, 15, 4, 10, 0, 15}, {0, 0, 4, 5, 0, 10},
          {0, 5, 4, 10, 0, 5}, {0, 0, 4, 5, 0, 0}},
         {0, 33, 66, 100}, "RTPTPTPRTPTPRTPR"},
        {"10001 settles from the top, travelling up", 10001, 4, 25, 10,
         {{0, 20, 4, 5, 0, 0}, {0, 10, 4, 10, 0, 0}, {0, 0, 4, 10, 0, 0}, {0, 20, 4, 5, 0, 10},
          {0, 10, 4, 10, 0, 10}, {0, 20, 4, 5, 0, 20}},
         {0, 33, 66, 100}, ""},
        {"10002 columns settling from the right", 10002, 25, 3, 10,
         {{0, 0, 5, 3, 20, 0}, {5, 0, 10, 3, 15, 0}, {15, 0, 10, 3, 15, 0}, {0, 0, 5, 3, 10, 0},
          {5, 0, 10, 3, 5, 0}, {0, 0, 5, 3, 0, 0}},
         {}, ""},
        {"10003 columns settling from the left", 10003, 25, 3, 10,
         {{20, 0, 5, 3, 0, 0}, {10, 0, 10, 3, 0, 0}, {0, 0, 10, 3, 0, 0}, {20, 0, 5, 3, 10, 0},
          {10, 0, 10, 3, 10, 0}, {20, 0, 5, 3, 20, 0}},
         {}, ""},
        {"10000 with g >= H is one copy", 10000, 4, 7, 10, {{0, 0, 4, 7, 0, 0}}, {0, 100}, "RTPR"},
    };
    for (const TraceCase& c : cases) CheckTrace(c);
}

}  // namespace
}  // namespace duvtest
