// Exact transfer sequences of the box wipes; every transfer is cut to the
// rectangle and nothing is drawn outside it.
#include "transfer_trace.h"

namespace duvtest {
namespace {

TEST(BoxWipes, TransferSequences) {
    const TraceCase cases[] = {
        {"3000 on 100 x 60: three frames, the centre box 40 x 0 stops", 3000, 100, 60, 10,
         {Same(0, 0, 100, 10), Same(0, 50, 100, 10), Same(0, 10, 10, 40), Same(90, 10, 10, 40),
          Same(10, 10, 80, 10), Same(10, 40, 80, 10), Same(10, 20, 10, 20), Same(80, 20, 10, 20),
          Same(20, 20, 60, 10), Same(20, 30, 60, 10)},
         {0, 33, 66, 100}, "RTTTTRPTTTTRPTTRP"},
        {"3001 on 50 x 50: insets 25, 15, 5 and -5, the last cut to the rectangle", 3001, 50, 50, 10,
         {Same(15, 15, 20, 10), Same(15, 25, 20, 10), Same(5, 5, 40, 10), Same(5, 35, 40, 10), Same(5, 15, 10, 20),
          Same(35, 15, 10, 20), Same(0, 0, 50, 5), Same(0, 45, 50, 5), Same(0, 5, 5, 40), Same(45, 5, 5, 40)},
         {0, 25, 50, 75, 100}, "RRPTTRPTTTTRPTTTTRP"},
        {"3001 on 100 x 60: the first frame, around 40 x 0, draws nothing", 3001, 100, 60, 10,
         {Same(20, 20, 60, 10), Same(20, 30, 60, 10), Same(10, 10, 80, 10), Same(10, 40, 80, 10),
          Same(10, 20, 10, 20), Same(80, 20, 10, 20), Same(0, 0, 100, 10), Same(0, 50, 100, 10),
          Same(0, 10, 10, 40), Same(90, 10, 10, 40)},
         {0, 25, 50, 75, 100}, "RRPTTRPTTTTRPTTTTRP"},
        {"3002 even frames, then the odd ones", 3002, 100, 60, 10,
         {Same(0, 0, 100, 10), Same(0, 50, 100, 10), Same(0, 10, 10, 40), Same(90, 10, 10, 40),
          Same(20, 20, 60, 10), Same(20, 30, 60, 10), Same(10, 10, 80, 10), Same(10, 40, 80, 10),
          Same(10, 20, 10, 20), Same(80, 20, 10, 20)},
         {0, 33, 66, 100}, ""},
        {"3004 the odd frames from the centre back out", 3004, 50, 50, 10,
         {Same(0, 0, 50, 10), Same(0, 40, 50, 10), Same(0, 10, 10, 30), Same(40, 10, 10, 30), Same(20, 20, 10, 10),
          Same(10, 10, 30, 10), Same(10, 30, 30, 10), Same(10, 20, 10, 10), Same(30, 20, 10, 10)},
         {0, 33, 66, 100}, ""},
        // Pass 2 starts outside the rectangle (a step that draws nothing,
        // reporting 100); the frame after it is drawn without report or pause.
        {"3005 with more steps than N", 3005, 40, 40, 10,
         {Same(0, 0, 40, 10), Same(0, 30, 40, 10), Same(0, 10, 10, 20), Same(30, 10, 10, 20), Same(10, 10, 20, 10),
          Same(10, 20, 20, 10)},
         {0, 33, 66, 100}, "RRPTTTTRPRPTT"},
    };
    for (const TraceCase& c : cases) CheckTrace(c);
}

// Every code, on sizes around the grain, stays inside the rectangle, never
// issues an empty transfer, and ends on the source.
TEST(BoxWipes, StayInsideOnEverySize) {
    for (int effect = 3000; effect <= 3005; ++effect)
        for (int w : {1, 2, 9, 10, 11, 23})
            for (int h : {1, 5, 10, 20, 31})
                for (int g : {1, 3, 10}) {
                    const Trace t = RunTraced(effect, w, h, g);
                    EXPECT_TRUE(t.finalIsSource) << effect << " " << w << "x" << h << " g " << g;
                    EXPECT_EQ(t.reports.back(), 100u) << effect << " " << w << "x" << h << " g " << g;
                    for (const Xfer& x : t.blts)
                        ASSERT_TRUE(x.x >= 0 && x.y >= 0 && x.w > 0 && x.h > 0 && x.x + x.w <= w && x.y + x.h <= h)
                            << effect << " " << w << "x" << h << " g " << g << " " << x;
                }
}

}  // namespace
}  // namespace duvtest
