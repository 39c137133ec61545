// What the line and fill files share: drawing a DC's pen through the brush
// span path, and line pixels.
#pragma once

#include "objects.h"

#include <functional>
#include <span>
#include <vector>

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

// The colour a pen of colour c draws in on the DC's target, as a solid
// colour the brush path keeps undithered: on 1-bpp targets a colour that is
// a table entry takes it, any other colour takes the entry of the
// background colour when it is the background colour and the other entry
// when it is not (measured: pens are never dithered).
COLORREF PenColor(const Dc& dc, COLORREF c);
// The colour the gaps of a styled pen of colour c draw in (OPAQUE): the
// background colour, which on 1-bpp targets takes its own entry when it is
// one and otherwise the entry the pen does not take, unless the two colours
// are equal (measured: a white background between yellow dashes on a table
// of navy and yellow is navy).
COLORREF PenGapColor(const Dc& dc, COLORREF c);

// Runs draw with the DC's pen colour as a solid brush; does nothing for the
// null pen or a pen that is gone.
template <class F>
void WithPenPattern(Dc& dc, F&& draw) {
    const PenObj* pen = LookupPen(dc.state.pen);
    if (!pen || pen->style == PS_NULL) return;
    WithBrush(dc, ScratchSolidBrush(PenColor(dc, pen->color)), draw);
}

// The pixels of a line from (x0, y0) towards (x1, y1), the end excluded, in
// the DC's current brush.
void DrawLinePixels(Dc& dc, int x0, int y0, int x1, int y1);

// The same pixels one by one, from the start; with bounds, only those whose
// major-axis coordinate lies inside them.
void ForEachLinePixel(int x0, int y0, int x1, int y1, const std::function<void(POINT)>& visit,
                      const RECT* bounds = nullptr);
// How many pixels that line has.
long long LinePixelCount(int x0, int y0, int x1, int y1);

// A one-pixel styled pen (PS_DASH ... PS_DASHDOTDOT) walked along a run of
// pixels: each pixel takes the next step of the style's pattern, dashes to
// `on`, gaps to `off` (pen.cpp).
struct DashedPixels {
    Region on, off;
};
class DashWalk {
public:
    // phase: steps already taken, as Phase() reports them.  Pixels outside
    // bounds (when given) advance the pattern without being kept, so that a
    // line far larger than the surface costs only its visible part.
    explicit DashWalk(int style, int phase = 0, const RECT* bounds = nullptr);
    void Step(POINT p);
    void Line(POINT a, POINT b);  // a's pixel up to b's, b excluded
    // opaque: the DC's background mode is OPAQUE.
    DashedPixels Finish(bool opaque);
    int Phase() const { return phase_; }

private:
    void Skip(long long steps);
    int lengths_[6] = {};
    int count_ = 0, segment_ = 0, left_ = 0, phase_ = 0, cycle_ = 0;
    bool bounded_ = false;
    RECT bounds_{};
    struct Visit {
        POINT p;
        bool on;
    };
    std::vector<Visit> steps_;
};
// True for the styles a one-pixel pen draws with a pattern.
inline bool IsDashed(int style) { return style >= PS_DASH && style <= PS_DASHDOTDOT; }

// Draws a styled one-pixel outline: dashes in the pen's colour, gaps in the
// background colour when the background mode is OPAQUE.
void PaintDashes(Dc& dc, const DashedPixels& d);

// Every rectangle of the region through the clipped blit path with the DC's
// current brush (PATCOPY).
void FillRegion(Dc& dc, const Region& region);

// The pixels of the region that lie within w pixels horizontally or h
// vertically of its outside.
Region FrameOf(const Region& region, int w, int h);

// A closed polygon: its inside in the DC's fill mode with the brush, then
// its edges with the pen.
void DrawPolygon(Dc& dc, const POINT* points, int count);

// Pens are drawn at most this wide: a wider one costs time and memory out
// of all proportion to any surface (Win32 sets no limit).
inline constexpr int kWidestPen = 1024;

// A pen wider than one pixel along a polyline (pen.cpp): round blots the
// pen's width across at the vertices, bands between them.
// Only the rows within bounds are made when bounds is given.
Region WideStroke(std::span<const POINT> points, bool closed, int width, const RECT* bounds = nullptr);

// Curved shapes, and regions made from curves, polygons and paths, are
// traced row by row over their whole box: boxes larger than this on a side
// are refused (FALSE, or no region) rather than traced for minutes into
// gigabytes of rows.
inline constexpr long long kLargestCurve = 1 << 22;

// PolyPolygonCoverage limited to the rows rows->top .. rows->bottom (all
// rows when null).
Region PolyPolygonRows(const POINT* points, const int* counts, int figures, int mode, const RECT* rows);

// Whether the points span more rows than kLargestCurve.
bool TallerThanCurves(const POINT* points, std::size_t count);

// The pixels of an elliptic region made from the box (region_shapes.cpp).
Region EllipseCoverage(int left, int top, int right, int bottom);

}  // namespace gdi::detail
