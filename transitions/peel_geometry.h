// Geometry shared by the page peels and the peels with a mirrored flap: a
// corner's box, fold and flap at a sweep position.
#pragma once

#include "common/effect/context.h"
#include "common/effect/memory_surface.h"
#include "offscreen.h"

#include <kernel/dizazi15d.h>

#include <algorithm>
#include <cstdint>

namespace duv {

// Peel corners as the codes number them.
enum PeelCornerId { kTopLeft = 1, kBottomLeft = 2, kTopRight = 3, kBottomRight = 4 };

// A corner of an aw x ah area at sweep position d (the sum of the
// horizontal and the vertical distance from the corner).  The box is the
// W x H rectangle in the corner, W = min(d, aw), H = min(d, ah): behind the
// fold it shows the source.  The flap is the triangle of the box beyond the
// fold: F1 and F2 where the fold meets the box's sides, C the box's corner
// opposite the peel corner.  Shadow line i runs from first + i * firstStep
// to second + i * secondStep, parallel to the fold, i pixels further out.
struct PeelCorner {
    int boxX, boxY, boxW, boxH;
    POINT f1, f2, c;
    POINT firstStep, secondStep;

    POINT ShadowFrom(int i) const { return {f1.x + i * firstStep.x, f1.y + i * firstStep.y}; }
    POINT ShadowTo(int i) const { return {f2.x + i * secondStep.x, f2.y + i * secondStep.y}; }
};

// d < aw + ah + 1, so every coordinate fits in 32 bits.
inline PeelCorner PeelCornerAt(int corner, int aw, int ah, std::int64_t d) {
    const int W = int(std::min<std::int64_t>(d, aw)), H = int(std::min<std::int64_t>(d, ah));
    const int dW = int(d - W), dH = int(d - H);  // d - W <= ah, d - H <= aw
    switch (corner) {
    case kTopLeft:
        return {0, 0, W, H, {W, dW}, {dH, H}, {W, H}, {0, 1}, {1, 0}};
    case kBottomLeft:
        return {0, ah - H, W, H, {dH, ah - H}, {W, ah - dW}, {W, ah - H}, {1, 0}, {0, -1}};
    case kTopRight:
        return {aw - W, 0, W, H, {aw - W, dW}, {aw - dH, H}, {aw - W, H}, {0, 1}, {-1, 0}};
    default:
        return {aw - W, ah - H, W, H, {aw - W, ah - dW}, {aw - dH, ah - H}, {aw - W, ah - H}, {0, -1}, {-1, 0}};
    }
}

// The flap's corners moved into rectangle coordinates.
inline void FlapPoints(const PeelCorner& k, const EffectArea& a, POINT (&out)[3]) {
    out[0] = {a.x + k.f1.x, a.y + k.f1.y};
    out[1] = {a.x + k.f2.x, a.y + k.f2.y};
    out[2] = {a.x + k.c.x, a.y + k.c.y};
}

// Copies the corner's box from the source (read at the context's source
// origin plus the area's source point) into the composition at the area's
// place, with the context's raster operation.
inline void CopyBox(const EffectBltContext& c, const EffectArea& a, HDC composition, const PeelCorner& k) {
    std::int32_t sx, sy;
    if (Corner(std::int64_t(c.srcX) + a.srcX + k.boxX, sx) && Corner(std::int64_t(c.srcY) + a.srcY + k.boxY, sy))
        BitBlt(composition, a.x + k.boxX, a.y + k.boxY, k.boxW, k.boxH, c.srcDC, sx, sy, c.rop);
}

// The start of every peel step: the clip cleared, the corner's box copied
// from the source, then the composition clipped to the flap's triangle for
// as long as the flap lives; then the clip is cleared and the region
// deleted.  False when the region cannot be made (the box copy stays).
class Flap {
public:
    Flap(const EffectBltContext& c, const EffectArea& a, HDC composition, const PeelCorner& k)
        : composition_(composition) {
        SelectClipRgn(composition, nullptr);
        CopyBox(c, a, composition, k);
        POINT flap[3];
        FlapPoints(k, a, flap);
        region_.Reset(dz::TrackCreatePolygonRgn(flap, 3, WINDING, DUV_HERE));
        if (region_) SelectClipRgn(composition, region_);
    }
    ~Flap() {
        if (region_) SelectClipRgn(composition_, nullptr);
    }
    Flap(const Flap&) = delete;
    Flap& operator=(const Flap&) = delete;

    explicit operator bool() const { return bool(region_); }
    HRGN Region() const { return region_; }

private:
    HDC composition_;
    TrackedRegion region_;
};

}  // namespace duv
