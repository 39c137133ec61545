// Page peels: a fold at 45 degrees sweeps from a corner of each area to the
// opposite one; behind it the source shows, beyond it the folded-over flap
// lies on the old picture, white with a grey shadow along the fold.  Every
// step is composed off screen and copied whole, so the destination never
// shows a half-drawn step; no progress is reported.
#include "common/effect/routines.h"
#include "common/effect/step_frame.h"
#include "peel_geometry.h"

#include <duvivu15r.h>
#include <kernel/dizazi15d.h>

#include <vector>

namespace duv {

// The shadow's colours from the fold outwards: dark grey to white in 44
// one-pixel lines.
constexpr COLORREF GreyRampTable[44] = {
    0x333333, 0x484848, 0x575757, 0x646464, 0x707070, 0x7A7A7A, 0x838383, 0x8B8B8B, 0x929292, 0x999999, 0xA0A0A0,
    0xA6A6A6, 0xACACAC, 0xB1B1B1, 0xB7B7B7, 0xBBBBBB, 0xC0C0C0, 0xC4C4C4, 0xC9C9C9, 0xCCCCCC, 0xD0D0D0, 0xD4D4D4,
    0xD7D7D7, 0xDADADA, 0xDDDDDD, 0xE3E3E3, 0xE5E5E5, 0xE8E8E8, 0xEAEAEA, 0xECECEC, 0xEEEEEE, 0xF0F0F0, 0xF2F2F2,
    0xF4F4F4, 0xF5F5F5, 0xF7F7F7, 0xF8F8F8, 0xF9F9F9, 0xFAFAFA, 0xFBFBFB, 0xFCFCFC, 0xFDFDFD, 0xFEFEFE, 0xFFFFFF,
};

namespace {

struct PeeledArea {
    EffectArea area;
    int corner;
};

// One area at sweep position d: the box from the source, then the flap,
// white and shaded, clipped to its triangle.  ResultFailure when the flap's
// region cannot be made (the box copy stays).
int PeelCornerWhite(const EffectBltContext& c, const EffectArea& a, HDC composition, int corner, std::int64_t d) {
    const PeelCorner k = PeelCornerAt(corner, a.width, a.height, d);
    const Flap flap(c, a, composition, k);
    if (!flap) return ResultFailure;
    {
        // Without the white brush the flap takes whatever brush the DC holds.
        const TrackedBrush white(dz::TrackCreateSolidBrush(0xFFFFFF, DUV_HERE));
        const Selection selected(composition, white);
        PaintRgn(composition, flap.Region());
    }
    // The clip keeps every shadow line inside the flap.
    for (int i = 0; i < 44; ++i) {
        const TrackedPen pen(dz::TrackCreatePen(PS_SOLID, 1, GreyRampTable[i], DUV_HERE));
        const Selection selected(composition, pen);
        const POINT from = k.ShadowFrom(i), to = k.ShadowTo(i);
        MoveToEx(composition, a.x + from.x, a.y + from.y, nullptr);
        LineTo(composition, a.x + to.x, a.y + to.y);
    }
    return ResultSuccess;
}

// The areas of a code (its offset from 19000), in drawing order, and the sweep limit L.
std::vector<PeeledArea> AreasOf(int code, int w, int h, std::int64_t& limit) {
    const int hw = w / 2, hh = h / 2;
    if (code <= 3) {
        limit = std::int64_t(w) + h + 1;
        return {{{0, 0, w, h, 0, 0}, code + 1}};
    }
    if (code <= 19) {
        const int j = code - 4;
        limit = std::int64_t(hw) + h + 1;
        return {{{0, 0, hw, h, 0, 0}, j / 4 + 1}, {{hw, 0, hw, h, hw, 0}, j % 4 + 1}};
    }
    constexpr int M[4] = {kTopLeft, kTopRight, kBottomRight, kBottomLeft};
    const int j = code - 20;
    limit = std::int64_t(hw) + hh + 1;
    return {{{0, 0, hw, hh, 0, 0}, M[j / 64]},
            {{hw, 0, hw, hh, hw, 0}, M[(j / 16) % 4]},
            {{0, hh, hw, hh, 0, hh}, M[(j / 4) % 4]},
            {{hw, hh, hw, hh, hw, hh}, M[j % 4]}};
}

}  // namespace

// 19000-19275: one area, two halves or four quarters, each peeled from the
// corner its code names.
int PagePeel(EffectBltContext& c, const EffectCode& effect) {
    if (c.grain < 1) return ResultInvalidParameter;  // the sweep would not advance
    std::int64_t limit = 0;
    const std::vector<PeeledArea> areas = AreasOf(effect.offset, c.width, c.height, limit);
    MemorySurface composition;
    if (CreateComposition(c, composition) != ResultSuccess) return ResultFailure;

    const int result = SweepOffscreen(c, composition.DC(), limit, [&](std::int64_t d) {
        for (const PeeledArea& p : areas)
            if (int r = PeelCornerWhite(c, p.area, composition.DC(), p.corner, d); r != ResultSuccess) return r;
        return int(ResultSuccess);
    });
    // The sweep need not end on the last pixel (nor, after a failed step, go
    // on to it): the source completes it.
    Transfer(c, 0, 0, c.width, c.height);
    return result;
}

}  // namespace duv
