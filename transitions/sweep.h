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

// The staircase: the cells of the grid anchored at the top-left corner
// that lie on the anti-diagonal at step position d (0, g, 2g, ... while
// d < W + H), from the top row down.  B = g * ceil(W / g) is the grid's
// width; past it the diagonal starts in the last column.
template <class Place>
void StaircaseDiagonal(int W, int H, int g, std::int64_t d, Place&& place) {
    const std::int64_t B = std::int64_t(g) * CeilDiv(W, g);
    std::int64_t x = d, y = 0;
    if (d >= B) {
        x = B - g;
        y = d - B + g;
    }
    while (x > -g && y < H) {
        const int w = int(std::min<std::int64_t>(x + g, W) - x);
        const int h = int(std::min<std::int64_t>(g, H - y));
        place(int(x), int(y), w, h);
        x -= g;
        y += h;
    }
}

}  // namespace duv
