// What the line and fill files share: drawing a DC's pen through the brush
// span path, and line pixels.
#pragma once

#include "objects.h"

#include <span>

namespace gdi::detail {

// A solid brush of the given colour that the shape calls put in a DC's brush
// slot for the length of one call (one per thread, never deleted).
HBRUSH ScratchSolidBrush(COLORREF color);

// Runs draw with brush as the DC's brush, then puts the DC's own back.  The
// slot is swapped without references: nothing can delete either brush in
// between.
template <class F>
void WithBrush(Dc& dc, HBRUSH brush, F&& draw) {
    const HBRUSH own = dc.state.brush;
    dc.state.brush = brush;
    draw();
    dc.state.brush = own;
}

// Runs draw with the DC's pen colour as a solid brush; does nothing for the
// null pen or a pen that is gone.
template <class F>
void WithPenPattern(Dc& dc, F&& draw) {
    const PenObj* pen = LookupPen(dc.state.pen);
    if (!pen || pen->style == PS_NULL) return;
    WithBrush(dc, ScratchSolidBrush(pen->color), draw);
}

// The pixels of a line from (x0, y0) towards (x1, y1), the end excluded, in
// the DC's current brush.
void DrawLinePixels(Dc& dc, int x0, int y0, int x1, int y1);

// Every rectangle of the region through the clipped blit path with the DC's
// current brush (PATCOPY).
void FillRegion(Dc& dc, const Region& region);

// The pixels of the region that lie within w pixels horizontally or h
// vertically of its outside.
Region FrameOf(const Region& region, int w, int h);

// A closed polygon: its inside in the DC's fill mode with the brush, then
// its edges with the pen.
void DrawPolygon(Dc& dc, const POINT* points, int count);

// A pen wider than one pixel (pen.cpp): round blots the pen's width across
// at the vertices, bands between them; for a rim, along its pixels.
Region WideStroke(std::span<const POINT> points, bool closed, int width);
Region WideStroke(const Region& rim, int width);

// The pixels of an elliptic region made from the box (region_shapes.cpp).
Region EllipseCoverage(int left, int top, int right, int bottom);

}  // namespace gdi::detail
