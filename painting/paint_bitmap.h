// The geometry and colour rules of painting a kernel bitmap with a
// transition, apart from the exported functions so that they can be
// checked on their own.
#pragma once

#include <gdi/gdi.h>
#include <kernel/dizazi15d.h>

namespace duv {

using namespace gdi;

// The part of the destination that painting srcRect of bm (null: the whole
// bitmap) onto destRect changes, within srcClip (bitmap coordinates) and
// destClip (destination coordinates), either null for none: the source clip
// mapped outward, (x * d + s - 1) / s per edge, vertically from the bottom
// edges, in doubles when 32 bits cannot hold x * d.  (0, 0, 0, 0) when
// nothing shows.
RECT PaintedArea(const dz::BitmapHandle& bm, const RECT* srcRect, const RECT* srcClip, const RECT& destRect,
                 const RECT* destClip);

// The transparent colour as the painted picture holds it, palette being the
// one the picture was painted with (or null).
COLORREF PaintedTransparentColor(const dz::BitmapHandle& bm, COLORREF color, HPALETTE palette);

}  // namespace duv
