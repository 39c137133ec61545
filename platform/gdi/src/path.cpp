// Paths: figures recorded between BeginPath and EndPath, made into the clip
// region by SelectClipPath.
//
// A figure is a run of points, each joined to the next by a line and the
// last joined back to the first: a figure left open is filled as if closed.
// A MoveToEx starts a figure at its point; a LineTo continues the last
// figure, or after a CloseFigure (and at the start) begins a new one at the
// current position, which CloseFigure leaves where the last line ended.
// The region is the figures' polygons filled together with the DC's fill
// mode, pixel for pixel what CreatePolygonRgn covers, so a rectangle path
// (l, t) (r, t) (r, b) (l, b) clips to exactly [l, r) x [t, b).
//
// The path is part of the DC's state: SaveDC keeps it and RestoreDC brings
// it back.  SelectClipPath consumes an ended path whether it succeeds or
// not, and refuses a path that has no line in it.
#include "path.h"
#include "raster.h"
#include "shape_fill.h"

#include <algorithm>

namespace gdi::detail {

namespace {

void ClearPath(PathState& p) {
    p.points.clear();
    p.counts.clear();
    p.figureOpen = false;
}

// A single figure of four points whose sides are horizontal and vertical in
// turn (a fifth point back on the first adds a side of no length) covers
// every row between its two y's from the first pixel at or right of one
// vertical side up to the other, in either fill mode and either direction
// of travel: the box itself.  The rotated text clips every copy it draws
// this way, so the box skips the row-by-row polygon sweep.
bool RectangleFigure(const PathState& p, RECT& box) {
    if (p.counts.size() != 1 || p.points.size() != std::size_t(p.counts[0])) return false;
    const std::vector<POINT>& q = p.points;
    if (q.size() == 5 ? (q[4].x != q[0].x || q[4].y != q[0].y) : q.size() != 4) return false;
    const bool acrossFirst = q[0].y == q[1].y && q[1].x == q[2].x && q[2].y == q[3].y && q[3].x == q[0].x;
    const bool downFirst = q[0].x == q[1].x && q[1].y == q[2].y && q[2].x == q[3].x && q[3].y == q[0].y;
    if (!acrossFirst && !downFirst) return false;
    box = RECT{std::min(q[0].x, q[2].x), std::min(q[0].y, q[2].y), std::max(q[0].x, q[2].x),
               std::max(q[0].y, q[2].y)};
    return true;
}

}  // namespace

void AddPathMove(Dc& dc, POINT pt) {
    PathState& p = dc.state.path;
    // A point that nothing was drawn from adds nothing: the new one replaces it.
    if (!p.counts.empty() && p.counts.back() == 1 && p.figureOpen) {
        p.points.back() = pt;
    } else {
        p.points.push_back(pt);
        p.counts.push_back(1);
    }
    p.figureOpen = true;
}

BOOL AddPathLine(Dc& dc, POINT pt) {
    PathState& p = dc.state.path;
    if (!p.figureOpen) {
        p.points.push_back(dc.state.position);
        p.counts.push_back(1);
        p.figureOpen = true;
    }
    p.points.push_back(pt);
    ++p.counts.back();
    return TRUE;
}

}  // namespace gdi::detail

namespace gdi {
using namespace detail;

BOOL BeginPath(HDC dc) {
    Dc* d = LookupDc(dc);
    if (!d) return FALSE;
    ClearPath(d->state.path);
    d->state.path.phase = PathState::Phase::Open;
    return TRUE;
}

BOOL EndPath(HDC dc) {
    Dc* d = LookupDc(dc);
    if (!d || !PathRecording(*d)) return FALSE;
    d->state.path.phase = PathState::Phase::Ended;
    d->state.path.figureOpen = false;
    return TRUE;
}

BOOL CloseFigure(HDC dc) {
    Dc* d = LookupDc(dc);
    if (!d || !PathRecording(*d)) return FALSE;
    d->state.path.figureOpen = false;
    return TRUE;
}

BOOL AbortPath(HDC dc) {
    Dc* d = LookupDc(dc);
    if (!d) return FALSE;
    ClearPath(d->state.path);
    d->state.path.phase = PathState::Phase::None;
    return TRUE;
}

BOOL SelectClipPath(HDC dc, int mode) {
    Dc* d = LookupDc(dc);
    if (!d || d->state.path.phase != PathState::Phase::Ended) return FALSE;
    PathState path = std::move(d->state.path);
    d->state.path = PathState{};
    if (mode < RGN_AND || mode > RGN_COPY) return FALSE;
    if (std::none_of(path.counts.begin(), path.counts.end(), [](int n) { return n >= 2; })) return FALSE;
    auto obj = std::make_unique<RegionObj>();
    RECT box;
    if (RectangleFigure(path, box) && !raster::ForceGeneric()) {
        obj->region = Region(box);
    } else {
        if (TallerThanCurves(path.points.data(), path.points.size())) return FALSE;
        obj->region = PolyPolygonCoverage(path.points.data(), path.counts.data(), int(path.counts.size()),
                                          d->state.polyFillMode);
    }
    HRGN rgn = static_cast<HRGN>(Register(std::move(obj)));
    if (!rgn) return FALSE;
    const int result = ExtSelectClipRgn(dc, rgn, mode);
    DeleteObject(rgn);
    return result != ERROR;
}

}  // namespace gdi
