// Strip, staircase and comb wipes: the source replaces the destination
// strip by strip or cell by cell in an order that sweeps the rectangle.
#include "common/effect/routines.h"
#include "common/effect/step_frame.h"
#include "sweep.h"

#include <algorithm>

namespace duv {

// 2000-2003: one strip per step, the edge bar just ahead of the moving edge
// on the side not yet uncovered, touching it.  After the last strip the
// bar's transfer has no extent and the bar vanishes.
int StripWipe(EffectBltContext& c, const EffectCode& effect) {
    const int code = effect.offset;
    const Sweep sweep{c, code >= 2};
    const bool backward = code % 2 == 1;
    const int E = sweep.Major(), g = c.grain, b = c.edgeBarWidth;

    EdgeBar bar(c);
    if (b != 0) {
        if (int r = sweep.rows ? bar.SetUp(c.width, b) : bar.SetUp(b, c.height); r != ResultSuccess) return r;
    }
    // A bar transfer of the major extent len at pos, read from barOff of the bar.
    auto drawBar = [&](int pos, int len, int barOff) {
        if (sweep.rows)
            bar.Draw(0, pos, c.width, len, 0, barOff);
        else
            bar.Draw(pos, 0, len, c.height, barOff, 0);
    };

    StepFrame frame;
    if (int r = frame.Begin(CeilDiv(E, g)); r != kGoOn) return r;
    if (!backward) {
        for (int f = 0; f < E;) {
            const int w = std::min(g, E - f);
            sweep.Strip(f, w);
            f += w;
            if (bar.Active()) drawBar(f, std::min(E - f, b), 0);
            if (int r = frame.StepDone(c.delay); r != kGoOn) return r;
        }
    } else {
        for (int e = E; e > 0;) {
            const int w = std::min(e, g);
            e -= w;
            sweep.Strip(e, w);
            if (bar.Active()) {
                const int m = std::min(e, b);
                drawBar(e - m, m, b - m);
            }
            if (int r = frame.StepDone(c.delay); r != kGoOn) return r;
        }
    }
    return ResultSuccess;
}

// 2004-2007: one anti-diagonal of cells per step; the four codes are the
// four corner images of the staircase from the top-left corner.
int StaircaseWipe(EffectBltContext& c, const EffectCode& effect) {
    const int code = effect.offset;
    const bool fromBottom = code == 1 || code == 3;
    const bool fromRight = code >= 2;
    const int W = c.width, H = c.height, g = c.grain;

    // W + H is taken wide: both may be near 2^31.
    const std::int64_t diagonalEnd = std::int64_t(W) + H;
    StepFrame frame;
    if (int r = frame.Begin(std::uint32_t((diagonalEnd + g - 1) / g)); r != kGoOn) return r;
    for (std::int64_t d = 0; d < diagonalEnd; d += g) {
        StaircaseDiagonal(W, H, g, d, [&](int x, int y, int w, int h) {
            Transfer(c, fromRight ? W - w - x : x, fromBottom ? H - h - y : y, w, h);
        });
        if (int r = frame.StepDone(c.delay); r != kGoOn) return r;
    }
    return ResultSuccess;
}

// 2008-2011: two sweeps over the strips, the first drawing the even cells of
// each strip, the second the odd ones; 2010 and 2011 sweep back from the far
// edge the second time.
int TwoPassCellWipe(EffectBltContext& c, const EffectCode& effect) {
    const int code = effect.offset;
    const Sweep sweep{c, code % 2 == 1};
    const bool secondFromFar = code >= 2;
    const int g = c.grain, E = sweep.Major();
    const int strips = CeilDiv(E, g);

    StepFrame frame;
    if (int r = frame.Begin(2 * strips); r != kGoOn) return r;
    for (int pass = 0; pass < 2; ++pass) {
        const bool farAnchor = pass == 1 && secondFromFar;
        for (int k = 0; k < strips; ++k) {
            AlternateCells(sweep, StripOf(k, g, E, farAnchor), g, pass == 1);
            if (int r = frame.StepDone(c.delay); r != kGoOn) return r;
        }
    }
    return ResultSuccess;
}

// 2012-2019: the even strips of the grid in one pass, the odd strips in the
// second, away from the anchor edge; 2016-2019 take the odd strips back.
int InterleavedWipe(EffectBltContext& c, const EffectCode& effect) {
    const int code = effect.offset;
    const Sweep sweep{c, code % 4 >= 2};
    const bool farAnchor = code % 2 == 1;
    const bool back = code >= 4;
    const int g = c.grain, E = sweep.Major();
    const int strips = CeilDiv(E, g);

    StepFrame frame;
    if (int r = frame.Begin(strips); r != kGoOn) return r;
    auto step = [&](int k) {
        const GridStrip s = StripOf(k, g, E, farAnchor);
        sweep.Strip(s.pos, s.len);
        return frame.StepDone(c.delay);
    };
    for (int k = 0; k < strips; k += 2)
        if (int r = step(k); r != kGoOn) return r;
    if (!back) {
        for (int k = 1; k < strips; k += 2)
            if (int r = step(k); r != kGoOn) return r;
    } else {
        const int lastOdd = strips % 2 == 0 ? strips - 1 : strips - 2;
        for (int k = lastOdd; k >= 1; k -= 2)
            if (int r = step(k); r != kGoOn) return r;
    }
    return ResultSuccess;
}

// 2020-2021: one strip position per step, wiping the even cell rows from the
// near edge and the odd ones from the far edge at the same time.
int CrossCombWipe(EffectBltContext& c, const EffectCode& effect) {
    const Sweep sweep{c, effect.offset == 1};
    const int g = c.grain, E = sweep.Major(), F = sweep.Minor();
    if (E < 1) return ResultSuccess;

    StepFrame frame;
    if (int r = frame.Begin(CeilDiv(E, g)); r != kGoOn) return r;
    for (int k = 0, m = 0; m < E; ++k, m = k * g) {
        const int len = std::min(g, E - m);
        for (int j = 0, n = 0; n < F; ++j, n += std::min(g, F - n)) {
            const int lenN = std::min(g, F - n);
            sweep.Cell(j % 2 == 0 ? m : E - m - len, len, n, lenN);
        }
        if (int r = frame.StepDone(c.delay); r != kGoOn) return r;
        if (m > E - g) break;  // the next position would pass E (and may overflow)
    }
    return ResultSuccess;
}

}  // namespace duv
