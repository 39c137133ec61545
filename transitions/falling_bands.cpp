// Falling bands: the new picture settles band by band from one edge, and
// each band travels across the rectangle from the opposite edge to its
// place, leaving copies of itself that the following bands paint over.
// Every copy is followed by the pause, every band by the report.
#include "common/effect/routines.h"
#include "common/effect/step_frame.h"

#include <algorithm>

namespace duv {

// 10000 rows settling from the bottom, 10001 from the top, 10002 columns
// from the right, 10003 from the left.  Positions u are measured from the
// edge the bands travel from; e is the extent not yet settled.
int FallingBands(EffectBltContext& c, const EffectCode& effect) {
    const int code = effect.offset;
    const bool columns = code >= 2, flipped = code % 2 == 1;
    const int W = c.width, H = c.height, E = columns ? W : H, g = c.grain;
    // A copy of len lines of the source from su to u.
    auto copy = [&](int u, int len, int su) {
        const int at = flipped ? E - u - len : u, from = flipped ? E - su - len : su;
        if (columns)
            Transfer(c, at, 0, len, H, from, 0);
        else
            Transfer(c, 0, at, W, len, 0, from);
        Delay(c.delay);
    };

    StepFrame frame;
    if (int r = frame.Begin(CeilDiv(E, g)); r != kGoOn) return r;
    for (int e = E; e > 0;) {
        const int f = std::min(e, g);
        // The first, partial copy shows the band's last head lines at the
        // edge, so that the whole copies that follow end exactly at e.
        const int rest = e % f, head = rest != 0 ? rest : f;
        copy(0, head, e - head);
        for (int p = head; p < e; p += f) copy(p, f, e - f);
        if (int r = frame.Report(); r != kGoOn) return r;
        e -= f;
    }
    return ResultSuccess;
}

}  // namespace duv
