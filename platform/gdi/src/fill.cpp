// Filling regions and polygons: FillRgn, PaintRgn, FrameRgn and Polygon.
//
// A region fill is a PATCOPY of each of the region's rectangles through the
// blit driver, which clips each to the DC's clip and picks the span
// function once per rectangle; the brush is realised by the same code as
// PatBlt's.  A polygon is its region (in the DC's fill mode) filled with the
// brush, then its closed outline drawn with the pen, each vertex once.
#include "raster.h"
#include "shape_fill.h"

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

void FillRegion(Dc& dc, const Region& region) {
    for (const RECT& r : region.Rects()) raster::RunBlit(dc, r, nullptr, 0, 0, 0xF0);
}

Region FrameOf(const Region& region, int w, int h) {
    Region inner = region;
    for (const POINT shift : {POINT{w, 0}, POINT{-w, 0}, POINT{0, h}, POINT{0, -h}}) {
        Region moved = region;
        if (!moved.Offset(shift.x, shift.y)) return region;
        inner = Region::Combine(inner, moved, RGN_AND);
    }
    return Region::Combine(region, inner, RGN_DIFF);
}

void DrawPolygon(Dc& dc, const POINT* points, int count) {
    FillRegion(dc, PolyPolygonCoverage(points, &count, 1, dc.state.polyFillMode));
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
    if (!d || !r || !LookupBrush(brush) || width <= 0 || height <= 0) return FALSE;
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
