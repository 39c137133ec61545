// Checkerboards, snakes and spirals: grain-sized squares uncovered a row of
// alternate squares at a time, or one by one along a path that runs back
// and forth or winds round the rectangle.
#include "common/effect/routines.h"
#include "common/effect/step_frame.h"
#include "sweep.h"

#include <algorithm>
#include <cstdint>

namespace duv {

// 13000-13007: the first phase draws every other square of each row (or
// column), the rows alternating which square they start with; the second
// phase draws the squares in between, in the same order (13000-13003) or
// back from the last row (13004-13007).  Both phases lay the rows from the
// same edge, so they fill one grid.
int Checkerboard(EffectBltContext& c, const EffectCode& effect) {
    const int code = effect.offset;
    const Sweep sweep{c, code % 4 < 2};
    const bool farAnchor = code % 2 == 1;
    const bool back = code >= 4;
    const int g = c.grain, E = sweep.Major();
    const int strips = CeilDiv(E, g);

    StepFrame frame;
    if (int r = frame.Begin(2 * std::uint32_t(strips)); r != kGoOn) return r;
    for (int k = 0; k < strips; ++k) {
        AlternateCells(sweep, StripOf(k, g, E, farAnchor), g, k % 2 == 1);
        if (int r = frame.StepDone(c.delay); r != kGoOn) return r;
    }
    // Strip k's second phase draws the squares its first phase skipped.
    for (int j = 0; j < strips; ++j) {
        const int k = back ? strips - 1 - j : j;
        AlternateCells(sweep, StripOf(k, g, E, farAnchor), g, k % 2 == 0);
        if (int r = frame.StepDone(c.delay); r != kGoOn) return r;
    }
    return ResultSuccess;
}

// 14000-14003: one square per step along rows (14000, 14001) or columns
// (14002, 14003), every other row running back from the far end with its
// squares laid from there, so its narrow square sits at the near edge.
int Snake(EffectBltContext& c, const EffectCode& effect) {
    const int code = effect.offset;
    const Sweep sweep{c, code < 2};
    const bool farAnchor = code % 2 == 1;
    const int g = c.grain, E = sweep.Major(), F = sweep.Minor();
    const int strips = CeilDiv(E, g), cells = CeilDiv(F, g);

    StepFrame frame;
    if (int r = frame.Begin(std::uint32_t(strips) * std::uint32_t(cells)); r != kGoOn) return r;
    for (int k = 0; k < strips; ++k) {
        const GridStrip strip = StripOf(k, g, E, farAnchor);
        for (int j = 0; j < cells; ++j) {
            const GridStrip cell = StripOf(j, g, F, k % 2 == 1);
            sweep.Cell(strip.pos, strip.len, cell.pos, cell.len);
            if (int r = frame.StepDone(c.delay); r != kGoOn) return r;
        }
    }
    return ResultSuccess;
}

namespace {

// Squares of a spiral: each one is drawn and followed by the pause; the
// mirrored codes draw every square at its image.  The ring's report comes
// from the spiral itself.
struct SpiralSquares {
    const EffectBltContext& c;
    bool mirrorX, mirrorY;

    void Square(int x, int y, int w, int h) const {
        Transfer(c, mirrorX ? c.width - x - w : x, mirrorY ? c.height - y - h : y, w, h);
        Delay(c.delay);
    }
    // Squares over [from, to) of the row at y (h high), laid from either end.
    void Row(int y, int h, int from, int to, bool fromEnd) const {
        Run(from, to, fromEnd, [&](int x, int w) { Square(x, y, w, h); });
    }
    void Column(int x, int w, int from, int to, bool fromEnd) const {
        Run(from, to, fromEnd, [&](int y, int h) { Square(x, y, w, h); });
    }
    template <class Place>
    void Run(int from, int to, bool fromEnd, Place&& place) const {
        const int g = c.grain;
        if (!fromEnd) {
            for (int p = from; p < to;) {
                const int len = std::min(g, to - p);
                place(p, len);
                p += len;
            }
        } else {
            for (int p = to; p > from;) {
                const int len = std::min(g, p - from);
                p -= len;
                place(p, len);
            }
        }
    }
};

// Counts the rings of the outward spiral: its loop with nothing drawn.
struct NoSquares {
    void Row(int, int, int, int, bool) const {}
    void Column(int, int, int, int, bool) const {}
};

// The outward spiral from a strip at the middle: every ring adds a row
// above, a column to the right, a row below and a column to the left, each
// as far as the rectangle still has room; ring() ends each ring and
// returns kGoOn to go on.
template <class Squares, class RingDone>
int OutwardSpiral(int W, int H, int g, const Squares& squares, RingDone&& ring) {
    const int e = std::max(0, std::min(W, H) - g) / 2;
    int left = e, top = e, right = W - e, bottom = int(std::min<std::int64_t>(std::int64_t(e) + g, H));
    for (;;) {
        if (int h = std::min(g, bottom - top); h > 0 && left < right) squares.Row(top, h, left, right, false);
        if (int w = int(std::min<std::int64_t>(g, std::int64_t(W) - right)); w > 0) {
            squares.Column(right, w, top, bottom, false);
            right += w;
        }
        int newBottom = bottom;
        if (int h = int(std::min<std::int64_t>(g, std::int64_t(H) - bottom)); h > 0) {
            squares.Row(bottom, h, left, right, true);
            newBottom = bottom + h;
        }
        int newLeft = left;
        if (int w = std::min(g, left); w > 0) {
            newLeft = left - w;
            squares.Column(newLeft, w, top, newBottom, true);
        }
        if (int r = ring(); r != kGoOn) return r;
        if (top < 1 && newBottom >= H && newLeft < 1 && right >= W) return kGoOn;
        left = newLeft;
        top -= std::min(top, g);
        bottom = newBottom;
    }
}

}  // namespace

// 14004, 14006: inwards from the top-left corner (14006 its mirror image),
// one ring per report: the top row, the right column, the bottom row back
// and the left column up, each narrowing the box.  Once the rows run out
// the remaining rings draw nothing but still report.
int InwardSpiral(EffectBltContext& c, const EffectCode& effect) {
    const SpiralSquares squares{c, effect.offset == 2, false};  // 14006 is mirrored
    const int W = c.width, H = c.height, g = c.grain;

    StepFrame frame;
    if (int r = frame.Begin((std::uint32_t(CeilDiv(W, g)) + 1) / 2); r != kGoOn) return r;
    int left = 0, top = 0, right = W, bottom = H;
    while (left < right) {
        if (int h = std::min(g, bottom - top); h > 0) {
            squares.Row(top, h, left, right, false);
            top += h;
        }
        if (int w = std::min(g, right - left); w > 0) {
            right -= w;
            if (top < bottom) squares.Column(right, w, top, bottom, false);
        }
        if (int h = std::min(g, bottom - top); h > 0) {
            squares.Row(bottom - h, h, left, right, true);
            bottom -= h;
        }
        if (int w = std::min(g, right - left); w > 0) {
            squares.Column(left, w, top, bottom, true);
            left += w;
        }
        if (int r = frame.Report(); r != kGoOn) return r;
    }
    return ResultSuccess;
}

// 14005, 14007: outwards from the middle (14007 mirrored top to bottom).
// The ring count, which spreads the progress, comes from running the same
// loop without drawing.
int OutwardSpiralWipe(EffectBltContext& c, const EffectCode& effect) {
    const int W = c.width, H = c.height, g = c.grain;
    std::uint32_t rings = 0;
    OutwardSpiral(W, H, g, NoSquares{}, [&] {
        ++rings;
        return kGoOn;
    });

    StepFrame frame;
    if (int r = frame.Begin(rings); r != kGoOn) return r;
    return OutwardSpiral(W, H, g, SpiralSquares{c, false, effect.offset == 2}, [&] { return frame.Report(); });
}

}  // namespace duv
