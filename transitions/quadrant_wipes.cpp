// Quadrant wipes: each quadrant wiped by itself, all four taking turns, in
// the way its digit selects: 0-3 a straight strip wipe, 4-7 a staircase
// from one of its corners.
#include "common/effect/routines.h"
#include "common/effect/step_frame.h"
#include "quadrant.h"
#include "sweep.h"

#include <algorithm>

namespace duv {
namespace {

// Number of steps quadrant q takes in mode m.
int QuadrantSteps(const Quadrant& q, int mode, int g) {
    if (mode <= 1) return CeilDiv(q.qw, g);
    if (mode <= 3) return CeilDiv(q.qh, g);
    return std::int32_t((std::int64_t(q.qw) + q.qh + g - 1) / g);
}

}  // namespace

// 2043-2554.  Modes: 0 columns from the right edge leftwards, 1 columns
// from the left edge rightwards, 2 rows from the bottom edge upwards, 3 rows
// from the top edge downwards; 4-7 the staircase from the bottom-right,
// top-right, bottom-left and top-left corner.
int QuadrantWipe(EffectBltContext& c, const EffectCode& effect) {
    const Digits& d = effect.digits;
    const int g = c.grain;
    const std::array<Quadrant, 4> quads = QuadrantsOf(c.width, c.height);
    struct State {
        int px, py;          // strip pointers of modes 0-3
        std::int64_t dpos;   // diagonal position of modes 4-7
    };
    std::array<State, 4> st{};
    std::uint32_t n = 0;
    for (int i = 0; i < 4; ++i) {
        st[i] = {d.q[i] == 0 ? quads[i].qw : 0, d.q[i] == 2 ? quads[i].qh : 0, 0};
        n += QuadrantSteps(quads[i], d.q[i], g);
    }

    StepFrame frame;
    if (int r = frame.Begin(n); r != kGoOn) return r;
    auto finished = [&](int i) {
        const Quadrant& q = quads[i];
        const State& s = st[i];
        switch (d.q[i]) {
            case 0: return s.px < 1;
            case 1: return s.px >= q.qw;
            case 2: return s.py < 1;
            case 3: return s.py >= q.qh;
            default: return s.dpos >= std::int64_t(q.qw) + q.qh;
        }
    };
    auto step = [&](int i) {
        const Quadrant& q = quads[i];
        State& s = st[i];
        const int mode = d.q[i];
        if (mode == 0) {
            const int w = std::min(s.px, g);
            s.px -= w;
            TransferIn(c, q, s.px, 0, w, q.qh);
        } else if (mode == 1) {
            const int w = std::min(g, q.qw - s.px);
            TransferIn(c, q, s.px, 0, w, q.qh);
            s.px += w;
        } else if (mode == 2) {
            const int h = std::min(s.py, g);
            s.py -= h;
            TransferIn(c, q, 0, s.py, q.qw, h);
        } else if (mode == 3) {
            const int h = std::min(g, q.qh - s.py);
            TransferIn(c, q, 0, s.py, q.qw, h);
            s.py += h;
        } else {
            // The staircase from the top-left corner, mirrored into the
            // mode's corner: 7 top-left, 6 bottom-left, 5 top-right, 4
            // bottom-right.
            const bool fromRight = mode == 4 || mode == 5;
            const bool fromBottom = mode == 4 || mode == 6;
            StaircaseDiagonal(q.qw, q.qh, g, s.dpos, [&](int x, int y, int w, int h) {
                TransferIn(c, q, fromRight ? q.qw - x - w : x, fromBottom ? q.qh - y - h : y, w, h);
            });
            s.dpos += g;
        }
        return frame.StepDone(c.delay);
    };
    return TakeTurns(finished, step);
}

}  // namespace duv
