// Sliding swaps: a boundary sweeps the rectangle; on one side the old
// picture slides away from the boundary's starting edge, on the other the
// new picture the opposite way.  The shift grows to half the rectangle and
// shrinks back to nothing, so the new picture ends exactly in place.  Every
// step is composed off screen from a copy of the old picture and copied
// whole; no progress is reported.
#include "common/effect/routines.h"
#include "common/effect/step_frame.h"
#include "offscreen.h"

#include <duvivu15r.h>

namespace duv {
namespace {

// A copy of `span` columns (or rows, for the vertical codes) from `from`
// of a picture to `to` of the composition; the other axis is whole.
struct SwapAxis {
    const EffectBltContext& c;
    const EffectArea& a;
    HDC composition;
    HDC old;
    bool rows;

    void Copy(HDC dc, int srcX, int srcY, int to, int from, int span) const {
        std::int32_t sx, sy;
        if (!Corner(std::int64_t(srcX) + a.srcX + (rows ? 0 : from), sx) ||
            !Corner(std::int64_t(srcY) + a.srcY + (rows ? from : 0), sy))
            return;
        if (rows)
            BitBlt(composition, a.x, a.y + to, a.width, span, dc, sx, sy, c.rop);
        else
            BitBlt(composition, a.x + to, a.y, span, a.height, dc, sx, sy, c.rop);
    }
    void Old(int to, int from, int span) const { Copy(old, 0, 0, to, from, span); }
    void New(int to, int from, int span) const { Copy(c.srcDC, c.srcX, c.srcY, to, from, span); }
};

// 21000 and 21002: the boundary moves from the far edge (E - d) to the
// near one; before it the old picture at +D, after it the new one at -D.
void SwapFromFarEdge(const SwapAxis& s, int E, int d, int e) {
    if (d <= E / 2) {
        s.Old(0, d, E - d);
        s.New(E - d, e, d);  // e = E - 2d
    } else {
        // The old part is d long; the new part then covers what lies past E - d.
        s.Old(0, E - d, d);
        s.New(E - d, 0, d);
    }
}

// 21001 and 21003, the mirror image: the boundary moves from the near edge
// (d) to the far one; before it the new picture at +D, after it the old one
// at -D.
void SwapFromNearEdge(const SwapAxis& s, int E, int d, int e) {
    if (d <= E / 2) {
        s.Old(d, 0, E - d);
        s.New(0, E - e, d);  // e = E - d
    } else {
        s.Old(d, d - e, E - d);  // e = E - d
        s.New(0, E - d, d);
    }
}

}  // namespace

// 21000-21003.
int SlidingSwap(EffectBltContext& c, const EffectCode& effect) {
    if (c.grain < 1) return ResultInvalidParameter;  // the sweep would not advance
    const int code = effect.offset;
    const bool rows = code >= 2, fromFar = code % 2 == 0;
    const EffectArea area{0, 0, c.width, c.height, 0, 0};
    const int E = rows ? c.height : c.width;
    const std::int64_t eStep = fromFar ? 2 * std::int64_t(c.grain) : c.grain;

    MemorySurface old, composition;
    if (CreateComposition(c, old) != ResultSuccess) return ResultFailure;
    if (composition.Create(c.destDC, c.width, c.height) != ResultSuccess) return ResultFailure;
    const SwapAxis axis{c, area, composition.DC(), old.DC(), rows};
    SweepOffscreen(c, composition.DC(), E, [&](std::int64_t d) {
        // e falls by eStep a step; it is used only while d <= E / 2, where
        // it stays within 32 bits.
        const std::int64_t e = E - d / c.grain * eStep;
        if (fromFar)
            SwapFromFarEdge(axis, E, int(d), int(e));
        else
            SwapFromNearEdge(axis, E, int(d), int(e));
        return ResultSuccess;
    });
    Transfer(c, 0, 0, c.width, c.height);
    return ResultSuccess;
}

}  // namespace duv
