// Filling regions and polygons: FillRgn, PaintRgn, FrameRgn and Polygon.
//
// A region fill is a PATCOPY of each of the region's rectangles through the
// blit driver, which clips each to the DC's clip and picks the span
// function once per rectangle; the brush is realised by the same code as
// PatBlt's.  A polygon is its region (in the DC's fill mode) filled with the
// brush, then its closed outline drawn with the pen, each vertex once: a
// styled pen's pattern runs on from edge to edge from the first vertex, a
// wide pen is a stroke (pen.cpp) that the brush stops short of.  Pens keep
// their colour undithered on every surface (PenColor).
#include "raster.h"
#include "shape_fill.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

namespace gdi::detail {

HBRUSH ScratchSolidBrush(COLORREF color) {
    thread_local HBRUSH handle = [] {
        auto b = std::make_unique<BrushObj>();
        b->stock = true;
        return static_cast<HBRUSH>(Register(std::move(b)));
    }();
    if (BrushObj* b = LookupBrush(handle)) {
        b->style = BS_SOLID;
        b->color = color;
    }
    return handle;
}

namespace {

COLORREF Entry(const Surface& s, DWORD i) {
    return RGB(s.colors[i].rgbRed, s.colors[i].rgbGreen, s.colors[i].rgbBlue);
}

bool OneBitWithTable(const Surface* s) { return s && s->bpp == 1 && s->colors.size() >= 2; }

}  // namespace

COLORREF PenColor(const Dc& dc, COLORREF c) {
    const Surface* s = dc.Target();
    if (!OneBitWithTable(s)) return ResolveColor(dc, c) & 0xFFFFFF;
    return Entry(*s, raster::OneBitColors(dc, *s, c).fg & 1);
}

COLORREF PenGapColor(const Dc& dc, COLORREF c) {
    const Surface* s = dc.Target();
    if (!OneBitWithTable(s)) return ResolveColor(dc, dc.state.bkColor) & 0xFFFFFF;
    return Entry(*s, raster::OneBitColors(dc, *s, c).bk & 1);
}

void FillRegion(Dc& dc, const Region& region) {
    raster::RunBlitRects(dc, region.Rects(), nullptr, 0, 0, 0xF0);
}

Region FrameOf(const Region& region, int w, int h) {
    Region inner = region;
    // -INT_MIN is held at INT_MAX: a frame 2^31 pixels wide leaves nothing
    // inside a region narrower than that either way.
    const auto negated = [](int v) { return v == INT_MIN ? INT_MAX : -v; };
    for (const POINT shift : {POINT{w, 0}, POINT{negated(w), 0}, POINT{0, h}, POINT{0, negated(h)}}) {
        Region moved = region;
        if (!moved.Offset(shift.x, shift.y)) return region;
        inner = Region::Combine(inner, moved, RGN_AND);
    }
    return Region::Combine(region, inner, RGN_DIFF);
}

// The pen: one pixel along each edge from its first vertex up to the next,
// a styled one with its pattern running on from edge to edge from the first
// vertex, a wider one as blots and bands; the brush inside, where the pen is
// not.
void DrawPolygon(Dc& dc, const POINT* points, int count) {
    const RECT& bounds = EffectiveClip(dc).Extents();
    Region inside = PolyPolygonRows(points, &count, 1, dc.state.polyFillMode, &bounds);
    const PenObj* pen = LookupPen(dc.state.pen);
    if (!pen || pen->style == PS_NULL) {
        FillRegion(dc, inside);
        return;
    }
    const int width = std::max(1, std::min(pen->width, kWidestPen));
    if (width > 1) {
        const Region stroke = WideStroke(std::span<const POINT>(points, std::size_t(count)), true, width, &bounds);
        FillRegion(dc, Region::Combine(inside, stroke, RGN_DIFF));
        WithPenPattern(dc, [&] { FillRegion(dc, stroke); });
        return;
    }
    FillRegion(dc, inside);
    if (IsDashed(pen->style)) {
        DashWalk walk(pen->style, 0, &EffectiveClip(dc).Extents());
        for (int i = 0; i < count; ++i) walk.Line(points[i], points[(i + 1) % count]);
        PaintDashes(dc, walk.Finish(dc.state.bkMode == OPAQUE));
        return;
    }
    WithPenPattern(dc, [&] {
        for (int i = 0; i < count; ++i) {
            const POINT a = points[i], b = points[(i + 1) % count];
            DrawLinePixels(dc, a.x, a.y, b.x, b.y);
        }
    });
}

}  // namespace gdi::detail

namespace gdi {
using namespace detail;

BOOL FillRgn(HDC dc, HRGN rgn, HBRUSH brush) {
    Dc* d = LookupDc(dc);
    const RegionObj* r = LookupRegion(rgn);
    if (!d || !r || !LookupBrush(brush)) return FALSE;
    WithBrush(*d, brush, [&] { FillRegion(*d, r->region); });
    return TRUE;
}

BOOL PaintRgn(HDC dc, HRGN rgn) {
    Dc* d = LookupDc(dc);
    const RegionObj* r = LookupRegion(rgn);
    if (!d || !r) return FALSE;
    FillRegion(*d, r->region);
    return TRUE;
}

BOOL FrameRgn(HDC dc, HRGN rgn, HBRUSH brush, int width, int height) {
    Dc* d = LookupDc(dc);
    const RegionObj* r = LookupRegion(rgn);
    // An empty region has no frame: the call fails.  A width or height of
    // zero frames the other two sides only.
    if (!d || !r || !LookupBrush(brush) || r->region.Empty()) return FALSE;
    const Region frame = FrameOf(r->region, width, height);
    WithBrush(*d, brush, [&] { FillRegion(*d, frame); });
    return TRUE;
}

BOOL Polygon(HDC dc, const POINT* points, int count) {
    Dc* d = LookupDc(dc);
    if (!d || !points || count < 2) return FALSE;
    if (d->recorder) {
        soft::RecordedOp rec = TransferRecord(soft::OpKind::Polygon, points[0].x, points[0].y, 0, 0, 0);
        rec.points.assign(points, points + count);
        Record(*d, rec);
    }
    DrawPolygon(*d, points, count);
    return TRUE;
}

}  // namespace gdi
