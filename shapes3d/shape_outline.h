// The vocabulary of the three-dimensional shapes: one numbered shape drawn
// into a box with whatever brush, pen, fill mode and background the DC holds.
#pragma once

#include "common/effect/context.h"

#include <kernel/dizazi15d.h>

#include <cstdint>
#include <span>

namespace duv {

// Draws shape `shape` into *box on dc: one Rectangle, RoundRect, Ellipse,
// Pie or Polygon, or for 6005 the outline of `bitmap` painted as a region
// (stretched over the box grown by penWidth, with `reference` the rectangle
// the caller draws into, framed in frameColor when penStyle and penWidth are
// not 0).  Unknown codes draw nothing.  Always returns ResultSuccess.
int DrawShapeOutline(HDC dc, std::uint32_t shape, const RECT* box, dz::BitmapHandle* bitmap, const RECT* reference,
                     COLORREF frameColor, std::uint32_t penStyle, std::int32_t penWidth);

// The eighty codes DrawShapeOutline draws, in the order of its table
// (rectangles and ellipses, their sectors, the polygons, stars, the bitmap
// outline last).
std::span<const std::uint32_t> ShapeCodes();

}  // namespace duv
