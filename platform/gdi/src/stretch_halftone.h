// HALFTONE StretchBlt's fast path onto 24- and 32-bpp RGB destinations, row
// by row.  stretch.cpp builds the sample tables
// and cuts the rectangles; this only blends, and must give every pixel the
// generic path (HalftoneRect in stretch.cpp) gives.
#pragma once

#include "raster.h"

namespace gdi::detail {
namespace raster __attribute__((visibility("hidden"))) {

// One channel blended in single precision and rounded half up, as the
// reference does (a + (b - a) f, not a (1 - f) + b f: the two round apart).
inline int BlendChannel(int a, int b, float f) {
    const float fa = float(a);
    return int(fa + (float(b) - fa) * f + 0.5f);
}

// Everything one HALFTONE call's rectangles need, chosen once per call.
// Destination column X samples the source at index X - x of the column
// tables, row Y at index Y - y of the row tables (the destination is never
// mirrored here: RunStretch mirrors the source instead).
struct HalftoneSpan {
    const Surface* dst = nullptr;
    const Surface* src = nullptr;
    unsigned op = 0;
    RopRowFn rop = nullptr;
    const Pattern* pat = nullptr;
    int x = 0, y = 0;
    const int *c0 = nullptr, *c1 = nullptr;  // near and far source column
    const float* wc = nullptr;               // weight of the far column
    const int *r0 = nullptr, *r1 = nullptr;
    const float* wr = nullptr;
};
// Draws one clip rectangle; false (nothing drawn) where it cannot, and the
// generic path must.
using HalftoneRectFn = bool (*)(const HalftoneSpan& k, const RECT& r);

// The fast path for a call, or null: none for a destination of another
// format or a monochrome DDB source, a mirrored destination (w or h < 0), a
// source converted to the destination's format first (`quantise`), or the
// generic path forced.
HalftoneRectFn SelectHalftoneRect(const Surface& src, const Surface& dst, bool quantise, int w, int h);

}  // namespace raster

// Whether SelectHalftoneRect finds a fast path (for the tests, which cannot
// reach the raster engine's hidden names).
bool HalftoneFastPathFor(const Surface& src, const Surface& dst, bool quantise, int w, int h);

}  // namespace gdi::detail
