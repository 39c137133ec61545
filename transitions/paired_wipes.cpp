// Paired, mirrored and cross wipes: two or more fronts move at once, closing
// in from both edges, opening out from the centre, running from two corners
// or through the two halves in opposite directions.
#include "common/effect/routines.h"
#include "common/effect/step_frame.h"
#include "sweep.h"

#include <algorithm>

namespace duv {

// 2022 (columns), 2024 (rows): two pointers close in from the edges, each
// step drawing one strip at either pointer and stepping over the next one
// on each side; the second pass fills the strips stepped over.
int BothEdgeComb(EffectBltContext& c, const EffectCode& effect) {
    const Sweep sweep{c, effect.offset == 2};  // 2024 combs rows
    const int E = sweep.Major(), g = c.grain;

    StepFrame frame;
    if (int r = frame.Begin((CeilDiv(E, g) + 1) / 2); r != kGoOn) return r;
    auto pass = [&](int b, int a) {
        while (b < a) {
            const int w = std::min(g, a - b);
            sweep.Strip(b, w);
            b += w;
            if (const int w2 = std::min(g, a - b); w2 != 0) {
                a -= w2;
                sweep.Strip(a, w2);
            }
            if (b < a) {
                b += std::min(g, a - b);
                a -= std::min(g, a - b);
            }
            if (int r = frame.StepDone(c.delay); r != kGoOn) return r;
        }
        return kGoOn;
    };
    if (int r = pass(0, E); r != kGoOn) return r;
    return pass(g, E - g);
}

// 2023 (columns), 2025 (rows): from the centre strip outwards, one strip on
// each side per step and the next one stepped over; the second pass starts
// next to the centre strip and fills the strips stepped over.  The report
// comes before the step-over, the pause after it.
int CentreOutComb(EffectBltContext& c, const EffectCode& effect) {
    const Sweep sweep{c, effect.offset == 2};  // 2025 combs rows
    const int E = sweep.Major(), g = c.grain;
    const int c0 = std::max(E - g, 0) / 2;  // the centre strip's near edge
    const int outer = int(std::min<std::int64_t>(std::int64_t(g) + c0, E));

    StepFrame frame;
    if (int r = frame.Begin(CeilDiv(E - c0, g)); r != kGoOn) return r;
    auto pass = [&](int L, int R) {
        while (L > 0 || R < E) {
            if (const int w = std::min(g, L); w != 0) {
                L -= w;
                sweep.Strip(L, w);
            }
            if (const int w2 = std::min(g, E - R); w2 != 0) {
                if (L < R) sweep.Strip(R, w2);
                R += w2;
            }
            if (int r = frame.Report(); r != kGoOn) return r;
            L -= std::min(g, L);
            R += std::min(g, E - R);
            Delay(c.delay);
        }
        return kGoOn;
    };
    // The first step of pass 1 draws only the centre strip: its right
    // pointer starts where its left strip begins.
    if (int r = pass(outer, c0); r != kGoOn) return r;
    return pass(outer - std::min(g, outer), c0 + std::min(g, E - c0));
}

// 2026-2029: strips of the near half drawn together with their mirror
// images about the centre line, strip (x, w) with strip (E - x - w, w).
// With an odd extent the middle strip belongs to both halves and is drawn
// twice.
int MirroredComb(EffectBltContext& c, const EffectCode& effect) {
    const int code = effect.offset;
    const Sweep sweep{c, code >= 2};
    const bool outwards = code % 2 == 1;
    const int E = sweep.Major(), g = c.grain;
    const int half = int((std::int64_t(E) + 1) / 2);

    StepFrame frame;
    if (int r = frame.Begin((CeilDiv(E, g) + 1) / 2); r != kGoOn) return r;
    auto pair = [&](int x, int w) {
        sweep.Strip(x, w);
        sweep.Strip(E - x - w, w);
        return frame.StepDone(c.delay);
    };

    if (!outwards) {
        // 2026, 2028: in from the edges, stepping over every other strip;
        // then back out from the middle over the strips stepped over.  d is
        // the far end of pass 2's first strip, measured from the near edge.
        int d = 0;
        for (int x = 0;;) {  // half >= 1: the rectangle is never empty here
            const int w = std::min(g, half - x);
            if (int r = pair(x, w); r != kGoOn) return r;
            x += w;
            if (x >= half) {
                d = half - w;
                break;
            }
            const int s = std::min(g, half - x);
            x += s;
            if (x >= half) {
                d = half + g - s;  // pass 2's first strip reaches g - s into the far half
                break;
            }
        }
        while (d > 0) {
            const int w = std::min(g, d);
            const int e = d - w;
            sweep.Strip(e, w);
            sweep.Strip(E - d, w);
            if (int r = frame.StepDone(c.delay); r != kGoOn) return r;
            if (e <= 0) break;
            d = e - std::min(g, e);
        }
        return ResultSuccess;
    }

    // 2027, 2029: the strips of the half form a grid anchored at the middle.
    // Element 0 is the innermost strip, half a grain wide so that it and
    // its mirror image make about one grain around the centre line; element
    // j >= 1 ends at half - c0 - (j - 1) g and is g wide, the one at the edge
    // cut to the rectangle.  Pass 1 draws the even elements from the middle
    // outwards, pass 2 the odd ones from the edge back in.
    const int c0 = std::min(half, (g + 1) / 2);
    const int inner = half - c0;
    auto element = [&](int j) {
        const std::int64_t end = j == 0 ? half : inner - std::int64_t(j - 1) * g;
        const std::int64_t begin = j == 0 ? inner : std::max<std::int64_t>(end - g, 0);
        return GridStrip{int(begin), int(end - begin)};
    };
    const int last = CeilDiv(inner, g);  // the element at the edge
    for (int j = 0; j <= last; j += 2) {
        const GridStrip s = element(j);
        if (int r = pair(s.pos, s.len); r != kGoOn) return r;
    }
    for (int j = last % 2 == 1 ? last : last - 1; j >= 1; j -= 2) {
        const GridStrip s = element(j);
        if (int r = pair(s.pos, s.len); r != kGoOn) return r;
    }
    return ResultSuccess;
}

// 2030-2037: the staircase run from two corners at once, each cell drawn in
// two placements mirrored about the whole rectangle.  2030 and 2031 run to
// the centre diagonal, 2032 and 2033 from it out to the corners (walking
// from off-grid starts, so cells at the left edge are partial and cells
// right of the rectangle are passed over); 2034-2037 run the staircase of
// one half from both corners of one side (the middle column or row of an
// odd size is drawn twice).
int DiagonalPairWipe(EffectBltContext& c, const EffectCode& effect) {
    const int code = effect.offset;
    const int W = c.width, H = c.height, g = c.grain;
    // Region of the staircase and the end of the step positions.
    int rw = W, rh = H;
    if (code == 4 || code == 5) rw = int((std::int64_t(W) + 1) / 2);
    if (code == 6 || code == 7) rh = int((std::int64_t(H) + 1) / 2);
    const std::int64_t D = code <= 3 ? (std::int64_t(W) + H + 1) / 2 : std::int64_t(rw) + rh;

    auto place = [&](int x, int y, int w, int h) {
        const int mx = W - w - x, my = H - h - y;
        switch (code) {
            case 0: case 2: Transfer(c, x, y, w, h); Transfer(c, mx, my, w, h); break;
            case 1: case 3: Transfer(c, x, my, w, h); Transfer(c, mx, y, w, h); break;
            case 4: Transfer(c, x, my, w, h); Transfer(c, mx, my, w, h); break;
            case 5: Transfer(c, x, y, w, h); Transfer(c, mx, y, w, h); break;
            case 6: Transfer(c, mx, y, w, h); Transfer(c, mx, my, w, h); break;
            case 7: Transfer(c, x, y, w, h); Transfer(c, x, my, w, h); break;
        }
    };

    StepFrame frame;
    if (int r = frame.Begin(std::uint32_t((D + g - 1) / g)); r != kGoOn) return r;
    if (code == 2 || code == 3) {
        for (std::int64_t d = D - g; d > -g; d -= g) {
            StaircaseWalk(rw, rh, g, d, 0, place);
            if (int r = frame.StepDone(c.delay); r != kGoOn) return r;
        }
    } else {
        for (std::int64_t d = 0; d < D; d += g) {
            StaircaseDiagonal(rw, rh, g, d, place);
            if (int r = frame.StepDone(c.delay); r != kGoOn) return r;
        }
    }
    return ResultSuccess;
}

// 2038: the left half wiped downwards and the right half upwards, one row
// strip position per step; 2039: the top half to the right, the bottom half
// to the left.  The second half is the larger one for an odd size.
int SplitWipe(EffectBltContext& c, const EffectCode& effect) {
    const Sweep sweep{c, effect.offset == 0};  // 2038 splits rows
    const int E = sweep.Major(), F = sweep.Minor(), g = c.grain;
    const int half = F / 2;
    if (E < 1) return ResultSuccess;

    StepFrame frame;
    if (int r = frame.Begin(CeilDiv(E, g)); r != kGoOn) return r;
    for (int m = 0; m < E;) {
        const int len = std::min(g, E - m);
        sweep.Cell(m, len, 0, half);
        sweep.Cell(E - m - len, len, half, F - half);
        m += len;
        if (int r = frame.StepDone(c.delay); r != kGoOn) return r;
    }
    return ResultSuccess;
}

// 2040: a vertical and a horizontal band through the centre widen by one
// grain on each side per step.  The first step draws the centre column over
// the full height and the centre row over the full width, some of it twice.
int PlusOpening(EffectBltContext& c, const EffectCode& effect) {
    const int W = c.width, H = c.height, g = c.grain;
    const int cx = std::max(W - g, 0) / 2, cy = std::max(H - g, 0) / 2;
    int L = int(std::min<std::int64_t>(std::int64_t(g) + cx, W)), R = cx;
    int T = int(std::min<std::int64_t>(std::int64_t(g) + cy, H)), Bt = cy;

    StepFrame frame;
    if (int r = frame.Begin((CeilDiv(std::max(W, H), g) + 1) / 2); r != kGoOn) return r;
    while (L > 0 || R < W || T > 0 || Bt < H) {
        const int w1 = std::min(g, L);
        L -= w1;
        Transfer(c, L, 0, w1, T);
        Transfer(c, L, Bt, w1, H - Bt);
        const int w2 = std::min(W - R, g);
        Transfer(c, R, 0, w2, T);
        Transfer(c, R, Bt, w2, H - Bt);
        const int h1 = std::min(T, g);
        T -= h1;
        Transfer(c, 0, T, L, h1);
        R += w2;
        Transfer(c, R, T, W - R, h1);
        const int h2 = std::min(H - Bt, g);
        Transfer(c, 0, Bt, L, h2);
        Transfer(c, R, Bt, W - R, h2);
        if (int r = frame.Report(); r != kGoOn) return r;
        Bt += h2;
        Delay(c.delay);
    }
    return ResultSuccess;
}

namespace {

// The middle band of 2041 and 2042: rows [H / 4, 3H / 4).
struct MiddleBand {
    int q1, q3;
    explicit MiddleBand(int H) : q1(H / 4), q3(int(std::int64_t(H) * 3 / 4)) {}
};

}  // namespace

// 2041: the middle band opens from its centre to the left and right edges
// (the first step draws the centre cell twice), then the top and bottom
// quarters open from the band outwards.
int BandOpening(EffectBltContext& c, const EffectCode& effect) {
    const int W = c.width, H = c.height, g = c.grain;
    const MiddleBand m(H);
    const int band = m.q3 - m.q1;
    const int cx = std::max(W - g, 0) / 2;
    int L = int(std::min<std::int64_t>(std::int64_t(g) + cx, W)), R = cx;

    StepFrame frame;
    if (int r = frame.Begin(CeilDiv(std::max(W - cx, L), g) + CeilDiv(std::max(H - m.q3, m.q1), g)); r != kGoOn)
        return r;
    while (L > 0 || R < W) {
        const int w = std::min(g, L);
        L -= w;
        Transfer(c, L, m.q1, w, band);
        const int w2 = std::min(W - R, g);
        Transfer(c, R, m.q1, w2, band);
        R += w2;
        if (int r = frame.StepDone(c.delay); r != kGoOn) return r;
    }
    for (int T = m.q1, Bt = m.q3; T > 0 || Bt < H;) {
        const int h = std::min(T, g);
        T -= h;
        Transfer(c, 0, T, W, h);
        const int h2 = std::min(H - Bt, g);
        Transfer(c, 0, Bt, W, h2);
        Bt += h2;
        if (int r = frame.StepDone(c.delay); r != kGoOn) return r;
    }
    return ResultSuccess;
}

// 2042, 2041 backwards: the top and bottom quarters close in towards the
// middle band, then the band closes from both ends towards its centre.
int BandClosing(EffectBltContext& c, const EffectCode& effect) {
    const int W = c.width, H = c.height, g = c.grain;
    const MiddleBand m(H);
    const int bandSteps = m.q3 != m.q1 ? (CeilDiv(W, g) + 1) / 2 : 0;

    StepFrame frame;
    if (int r = frame.Begin(CeilDiv(std::max(H - m.q3, m.q1), g) + bandSteps); r != kGoOn) return r;
    for (int y = 0, Bt = H; y < m.q1 || Bt > m.q3;) {
        if (const int h = std::min(g, m.q1 - y); h != 0) {
            Transfer(c, 0, y, W, h);
            y += h;
        }
        if (const int h2 = std::min(g, Bt - m.q3); h2 != 0) {
            Bt -= h2;
            Transfer(c, 0, Bt, W, h2);
        }
        if (int r = frame.StepDone(c.delay); r != kGoOn) return r;
    }
    if (m.q3 == m.q1 || W <= 0) return ResultSuccess;
    const int band = m.q3 - m.q1;
    for (int l = 0, r = W;;) {
        const int w = std::min(g, r - l);
        Transfer(c, l, m.q1, w, band);
        l += w;
        if (const int w2 = std::min(g, r - l); w2 != 0) {
            r -= w2;
            Transfer(c, r, m.q1, w2, band);
        }
        if (int res = frame.StepDone(c.delay); res != kGoOn) return res;
        if (l >= r) return ResultSuccess;
    }
}

}  // namespace duv
