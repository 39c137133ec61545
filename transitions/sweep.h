// Geometry shared by the wipes: a sweep along one axis of the transfer
// rectangle, grid strips anchored at either edge, and the staircase walk.
#pragma once

#include "common/effect/context.h"

#include <algorithm>
#include <cstdint>

namespace duv {

// A wipe that moves along x (columns) or along y (rows).  "Major" is the
// axis the wipe travels, "minor" the other one; cells are given as
// (major position, major length, minor position, minor length).
struct Sweep {
    const EffectBltContext& c;
    bool rows;  // travels along y

    int Major() const { return rows ? c.height : c.width; }
    int Minor() const { return rows ? c.width : c.height; }
    void Cell(int m, int lenM, int n, int lenN) const {
        if (rows)
            Transfer(c, n, m, lenN, lenM);
        else
            Transfer(c, m, n, lenM, lenN);
    }
    void Strip(int m, int lenM) const { Cell(m, lenM, 0, Minor()); }
};

// Strip k of the grid of cells g wide over extent e, anchored at the near
// edge (the last strip is the narrow one) or at the far edge (the first
// strip from the near edge is the narrow one).
struct GridStrip {
    int pos, len;
};
inline GridStrip StripOf(int k, int g, int e, bool farAnchor) {
    if (!farAnchor) {
        const int pos = k * g;
        return {pos, int(std::min<std::int64_t>(std::int64_t(pos) + g, e)) - pos};
    }
    const int end = e - k * g;
    const int pos = std::max(end - g, 0);
    return {pos, end - pos};
}

// Every other cell of one strip, from the minor axis' near edge: a cell of
// min(g, remaining), then as much skipped.  oddCells skips first.
inline void AlternateCells(const Sweep& sweep, GridStrip strip, int g, bool oddCells) {
    const int E = sweep.Minor();
    int n = 0;
    if (oddCells) n += std::min(g, E - n);
    while (n < E) {
        const int len = std::min(g, E - n);
        sweep.Cell(strip.pos, strip.len, n, len);
        n += len;
        if (n < E) n += std::min(g, E - n);
    }
}

// The staircase: the cells of the grid anchored at the top-left corner
// that lie on the anti-diagonal at step position d (0, g, 2g, ... while
// d < W + H), from the top row down.  B = g * ceil(W / g) is the grid's
// width; past it the diagonal starts in the last column.
//
// StaircaseWalk is the walk itself from any start cell (x, y), down and to
// the left while x > -g and y < H.  A start off the grid (the diagonal pairs
// walk from the centre diagonal) gives cells that stick out of the left
// edge, which are cut to x0 = max(x, 0), and cells right of the rectangle
// (x >= W), which are passed over; the walk goes on below them.  From a grid
// start neither happens.
template <class Place>
void StaircaseWalk(int W, int H, int g, std::int64_t x, std::int64_t y, Place&& place) {
    while (x > -g && y < H) {
        const int h = int(std::min<std::int64_t>(g, H - y));
        if (x < W) {
            const std::int64_t x0 = std::max<std::int64_t>(x, 0);
            place(int(x0), int(y), int(std::min<std::int64_t>(x + g, W) - x0), h);
        }
        x -= g;
        y += h;
    }
}

template <class Place>
void StaircaseDiagonal(int W, int H, int g, std::int64_t d, Place&& place) {
    const std::int64_t B = std::int64_t(g) * CeilDiv(W, g);
    if (d < B)
        StaircaseWalk(W, H, g, d, 0, place);
    else
        StaircaseWalk(W, H, g, B - g, d - B + g, place);
}

}  // namespace duv
