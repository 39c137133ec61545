// The quadrant table shared by every family that treats the four quadrants
// of the transfer rectangle separately (quadrant wipes, pushes, slides,
// folds, stretches), and the turn-taking loop they all run.
//
// The rectangle is cut at W / 2 and H / 2 (truncating), so the right and
// bottom quadrants are the larger ones when a size is odd:
//
//     0 top-left     (0,     0,     W / 2,     H / 2)
//     1 top-right    (W / 2, 0,     W - W / 2, H / 2)
//     2 bottom-left  (0,     H / 2, W / 2,     H - H / 2)
//     3 bottom-right (W / 2, H / 2, W - W / 2, H - H / 2)
//
// Quadrant i takes digit i of the code (Digits::q[i], the most significant
// digit first).  A quadrant may have a zero side (W or H of 1); the families
// then finish it without a step.
#pragma once

#include "common/effect/context.h"

#include <array>

namespace duv {

// One quadrant in rectangle coordinates: left, top, width, height.
struct Quadrant {
    int qx, qy, qw, qh;
};

// The areas of the whole-rectangle codes: the rectangle itself (halves 0),
// its top and bottom halves (1) or its left and right halves (2).  Returns
// how many areas there are.
inline int HalvesOf(int halves, int W, int H, Quadrant (&areas)[2]) {
    if (halves == 1) {
        areas[0] = {0, 0, W, H / 2};
        areas[1] = {0, H / 2, W, H - H / 2};
        return 2;
    }
    if (halves == 2) {
        areas[0] = {0, 0, W / 2, H};
        areas[1] = {W / 2, 0, W - W / 2, H};
        return 2;
    }
    areas[0] = areas[1] = {0, 0, W, H};
    return 1;
}

// The four quadrants of a W x H rectangle, in digit order.
inline std::array<Quadrant, 4> QuadrantsOf(int W, int H) {
    const int hw = W / 2, hh = H / 2;
    return {{{0, 0, hw, hh}, {hw, 0, W - hw, hh}, {0, hh, hw, H - hh}, {hw, hh, W - hw, H - hh}}};
}

// A transfer of (x, y, w, h) in the coordinates of quadrant q.
inline void TransferIn(const EffectBltContext& c, const Quadrant& q, int x, int y, int w, int h) {
    Transfer(c, q.qx + x, q.qy + y, w, h);
}

// The quadrants take turns: every cycle visits 0, 1, 2, 3; a quadrant for
// which finished(i) holds drops out for good, with no step (so no report
// and no pause); any other makes one step, step(i), which draws, reports and
// pauses as its family orders them and returns kGoOn or the status
// callback's stopping value.  The loop ends with kGoOn after the cycle in which
// the last quadrant dropped out, or at once with a stopping value.
template <class Finished, class Step>
int TakeTurns(Finished&& finished, Step&& step) {
    std::array<bool, 4> active{true, true, true, true};
    for (bool any = true; any;) {
        any = false;
        for (int i = 0; i < 4; ++i) {
            if (!active[i]) continue;
            if (finished(i)) {
                active[i] = false;
                continue;
            }
            any = true;
            if (int r = step(i); r != kGoOn) return r;
        }
    }
    return kGoOn;
}

}  // namespace duv
