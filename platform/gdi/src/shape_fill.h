// What the line and fill files share: drawing a DC's pen through the brush
// span path, and line pixels.
#pragma once

#include "objects.h"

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

}  // namespace gdi::detail
