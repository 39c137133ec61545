// Rectangles, rounded rectangles, ellipses and pies.
//
// Each call turns its box into two sets of pixels, what the brush paints
// and what the pen paints, as banded regions, and fills them through the
// clipped blit path: the interior first with the DC's brush, then the
// outline with the pen.  The sets never overlap, so the order only matters
// for the recorder.
//
// Coverage, as the reference draws it:
//   * Rectangle(l, t, r, b) with a pen covers the box's pixels [l, r) x
//     [t, b), the pen on the one-pixel ring around it; with the null pen the
//     brush alone covers one pixel less on the right and at the bottom.
//   * Ellipse(l, t, r, b) covers the pixels of the elliptic region of the
//     box grown by one pixel on the right and at the bottom (so that it
//     also reaches the box's last column and row), with or without a pen;
//     a one-pixel pen takes the pixels that have a neighbour outside.
#include "raster.h"
#include "shape_fill.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

namespace gdi::detail {

namespace {

// The box of a shape call, upright.
struct Box {
    int left, top, right, bottom;
};

Box Upright(int l, int t, int r, int b) {
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    return Box{raster::Clamp30(l), raster::Clamp30(t), raster::Clamp30(r), raster::Clamp30(b)};
}

// What one shape call paints.
struct ShapePixels {
    Region inside;  // the brush's
    Region pen;     // the pen's
    Region gaps;    // a styled pen's gaps: the background colour when OPAQUE
};

// The DC's pen as the shapes draw it: a width of 0 is one pixel.
struct PenInfo {
    bool none = true;
    int style = PS_SOLID;
    int width = 1;
};

PenInfo PenOf(const Dc& dc) {
    PenInfo info;
    if (const PenObj* pen = LookupPen(dc.state.pen); pen && pen->style != PS_NULL) {
        info.none = false;
        info.style = pen->style;
        info.width = std::max(1, std::min(pen->width, 1 << 16));
    }
    return info;
}

bool HasPen(const Dc& dc) { return !PenOf(dc).none; }

void Paint(Dc& dc, const ShapePixels& s) {
    FillRegion(dc, s.inside);
    PaintDashes(dc, DashedPixels{s.pen, s.gaps});
}

// The box a PS_INSIDEFRAME pen wider than a pixel draws on: shrunk so that
// the pen's outer edge runs along the box's own pixels.  A box narrower
// than the pen comes out inverted, and the pen then runs back across its
// middle (measured).
Box InsideFrame(const PenInfo& pen, const Box& b) {
    if (pen.style != PS_INSIDEFRAME || pen.width <= 1) return b;
    const int in = pen.width / 2, out = (pen.width - 1) / 2;
    return Box{b.left + in, b.top + in, b.right - out, b.bottom - out};
}

// The pen around what a shape covers and the brush inside it.  A one-pixel
// pen takes the rim (the covered pixels with a neighbour outside), a styled
// one walks the outline in drawing order (walk), a wider pen lays round
// blots along the rim.
//
// The brush of a curved shape covers its rim too, so that a styled pen's
// gaps show the brush in TRANSPARENT mode; a rectangle's brush stops inside
// the rim, gaps and all (measured).
ShapePixels Outline(const PenInfo& pen, const Region& covered, bool brushUnderRim,
                    const std::function<void(DashWalk&)>& walk) {
    ShapePixels s;
    if (covered.Empty()) return s;
    const Region rim = FrameOf(covered, 1, 1);
    if (pen.width <= 1 && IsDashed(pen.style) && walk) {
        DashWalk dashes(pen.style);
        walk(dashes);
        DashedPixels d = dashes.Finish();
        s.pen = std::move(d.on);
        s.gaps = std::move(d.off);
    } else {
        s.pen = pen.width <= 1 ? rim : WideStroke(rim, pen.width);
    }
    s.inside = Region::Combine(covered, s.pen, RGN_DIFF);
    if (!brushUnderRim) s.inside = Region::Combine(s.inside, s.gaps, RGN_DIFF);
    return s;
}

// The rim's pixels counter-clockwise on the screen from the right, as a
// styled pen walks an ellipse.
std::vector<POINT> RimInOrder(const Region& rim, const Box& b) {
    struct AtAngle {
        double angle;
        POINT p;
    };
    std::vector<AtAngle> at;
    const long long cx2 = (long long)b.left + b.right - 1, cy2 = (long long)b.top + b.bottom - 1;
    for (const RECT& r : rim.Rects())
        for (LONG y = r.top; y < r.bottom; ++y)
            for (LONG x = r.left; x < r.right; ++x) {
                double a = std::atan2(double(cy2 - 2ll * y), double(2ll * x - cx2));
                if (a < 0) a += 2 * M_PI;
                at.push_back({a, POINT{x, y}});
            }
    std::sort(at.begin(), at.end(), [](const AtAngle& u, const AtAngle& v) { return u.angle < v.angle; });
    std::vector<POINT> out;
    out.reserve(at.size());
    for (const AtAngle& a : at) out.push_back(a.p);
    return out;
}

// coverage(box, grow): the shape's pixels for the box grown by grow pixels
// on every side (shrunk when negative).
void DrawCurve(Dc& dc, const Box& box, const std::function<Region(const Box&, int)>& coverage) {
    const PenInfo pen = PenOf(dc);
    if (pen.none) {
        FillRegion(dc, coverage(box, 0));
        return;
    }
    const Box b = InsideFrame(pen, box);
    const Region covered = coverage(b, 0);
    Paint(dc, Outline(pen, covered, true, [&](DashWalk& walk) {
        for (POINT p : RimInOrder(FrameOf(covered, 1, 1), b)) walk.Step(p);
    }));
}

// The pixels of a rounded rectangle: the rows of an ellipse of the corner
// size, its top half at the box's top and its bottom half at the bottom,
// each row pulled apart to the box's width, the rows between them whole.
Region RoundRectCoverage(const Box& b, int ew, int eh) {
    const int w = b.right - b.left, h = b.bottom - b.top;
    ew = std::min(std::abs(ew), w);
    eh = std::min(std::abs(eh), h);
    const Region corner = EllipseCoverage(0, 0, ew + 1, eh + 1);
    std::vector<RECT> rows;
    const int stretch = w - ew, top = (eh + 1) / 2, bottom = eh / 2;
    for (const RECT& r : corner.Rects()) {
        for (int y = r.top; y < r.bottom; ++y) {
            const int at = y < top ? b.top + y : (y >= eh - bottom ? b.bottom - eh + y : INT32_MIN);
            if (at == INT32_MIN) continue;
            rows.push_back(RECT{b.left + r.left, at, b.left + r.right + stretch, at + 1});
        }
    }
    if (b.top + top < b.bottom - bottom) rows.push_back(RECT{b.left, b.top + top, b.right, b.bottom - bottom});
    return Region::FromRects(rows);
}

void DrawRectangle(Dc& dc, const Box& box) {
    const PenInfo pen = PenOf(dc);
    if (pen.none) {
        FillRegion(dc, Region::FromRect(box.left, box.top, box.right - 1, box.bottom - 1));
        return;
    }
    // An empty box, or one of a single pixel, draws nothing at all with a
    // pen, whatever its width (measured).
    const int w = box.right - box.left, h = box.bottom - box.top;
    if (w == 0 || h == 0 || (w == 1 && h == 1)) return;
    const Box b = InsideFrame(pen, box);
    // The outline runs counter-clockwise from the top-right corner, which is
    // where a styled pen starts.
    const POINT corners[] = {{b.right - 1, b.top}, {b.left, b.top}, {b.left, b.bottom - 1}, {b.right - 1, b.bottom - 1}};
    const Region covered = Region::FromRect(b.left, b.top, b.right, b.bottom);
    if (pen.width > 1) {
        ShapePixels s;
        s.pen = WideStroke(corners, true, pen.width);
        s.inside = Region::Combine(covered, s.pen, RGN_DIFF);
        Paint(dc, s);
        return;
    }
    Paint(dc, Outline(pen, covered, false, [&](DashWalk& walk) {
        for (int i = 0; i < 4; ++i) walk.Line(corners[i], corners[(i + 1) % 4]);
    }));
}

// The rim of an ellipse's pixels: the pixels of Ellipse's coverage with a
// neighbour outside it, as a one-pixel pen draws it.
Region EllipseRim(const Box& b) { return FrameOf(EllipseCoverage(b.left, b.top, b.right + 1, b.bottom + 1), 1, 1); }

// A pie as a polygon: the rim's pixels counter-clockwise from the first
// radial up to the second, then the box's centre (rounded down), so that a
// styled pen starts on the arc.  The radials leave the rounded centre; the
// pixels' directions are taken from the exact centre of the box's pixels,
// which decides the pixels near a radial when the centre lies between
// pixels.  A pixel exactly on a radial counts as lying just past it
// (counter-clockwise) when the radial points into the upper half or to the
// left, just short of it when it points into the lower half, and on the arc
// either way when it points to the right, where the rim starts (all
// measured).  Equal radials give the whole rim.
std::vector<POINT> PieOutline(const Box& b, POINT first, POINT second) {
    const POINT c{LONG(((long long)b.left + b.right) / 2), LONG(((long long)b.top + b.bottom) / 2)};
    const long long cx2 = (long long)b.left + b.right - 1, cy2 = (long long)b.top + b.bottom - 1;
    struct Vec {
        long long x, y;  // y pointing up: a positive cross product turns counter-clockwise
    };
    auto cross = [](Vec u, Vec v) { return u.x * v.y - u.y * v.x; };
    auto dot = [](Vec u, Vec v) { return u.x * v.x + u.y * v.y; };
    const Vec r1{(long long)first.x - c.x, (long long)c.y - first.y};
    const Vec r2{(long long)second.x - c.x, (long long)c.y - second.y};
    auto east = [](Vec r) { return r.y == 0 && r.x > 0; };
    auto past = [](Vec r) { return r.y > 0 || (r.y == 0 && r.x < 0); };
    const bool startTie = past(r1) || east(r1), endTie = !past(r2) || east(r2);

    // Turn from r1 as (half turn, then order within it), exactly: a pixel
    // on r1 that does not belong to the arc goes to the very end.
    auto half = [&](Vec v) {
        const long long k = cross(r1, v);
        return (k > 0 || (k == 0 && dot(r1, v) > 0)) ? 0 : 1;
    };
    auto onFirst = [&](Vec v) { return cross(r1, v) == 0 && dot(r1, v) > 0; };
    auto before = [&](Vec u, Vec v) {  // u turns less from r1 than v
        const bool lastU = onFirst(u) && !startTie, lastV = onFirst(v) && !startTie;
        if (lastU != lastV) return lastV;
        const int hu = half(u), hv = half(v);
        if (hu != hv) return hu < hv;
        return cross(u, v) > 0;
    };
    struct RimPixel {
        Vec v;
        POINT p;
    };
    std::vector<RimPixel> rim;
    const Region rimPixels = EllipseRim(b);
    for (const RECT& r : rimPixels.Rects())
        for (LONG y = r.top; y < r.bottom; ++y)
            for (LONG x = r.left; x < r.right; ++x) rim.push_back({Vec{2ll * x - cx2, cy2 - 2ll * y}, POINT{x, y}});
    std::sort(rim.begin(), rim.end(), [&](const RimPixel& u, const RimPixel& v) { return before(u.v, v.v); });

    // Inside the arc: turned less than r2, or as much when the tie allows.
    const bool whole = onFirst(r2);
    auto inside = [&](Vec v) {
        if (whole) return !(onFirst(v) && !startTie);
        if (onFirst(v)) return startTie;
        if (before(v, r2)) return true;
        return !before(r2, v) && endTie;  // on r2
    };
    std::vector<POINT> out;
    for (const RimPixel& q : rim) {
        if (!inside(q.v)) break;
        out.push_back(q.p);
    }
    out.push_back(c);
    return out;
}

soft::RecordedOp ShapeRecord(soft::OpKind kind, std::initializer_list<POINT> points) {
    soft::RecordedOp rec = TransferRecord(kind, 0, 0, 0, 0, 0);
    rec.points.assign(points.begin(), points.end());
    if (rec.points.size() >= 2) {
        rec.x = rec.points[0].x;
        rec.y = rec.points[0].y;
        rec.width = rec.points[1].x - rec.points[0].x;
        rec.height = rec.points[1].y - rec.points[0].y;
    }
    return rec;
}

}  // namespace

}  // namespace gdi::detail

namespace gdi {
using namespace detail;

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
    Dc* d = LookupDc(dc);
    if (!d) return FALSE;
    Record(*d, ShapeRecord(soft::OpKind::Rectangle, {POINT{left, top}, POINT{right, bottom}}));
    DrawRectangle(*d, Upright(left, top, right, bottom));
    return TRUE;
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
    Dc* d = LookupDc(dc);
    if (!d) return FALSE;
    Record(*d, ShapeRecord(soft::OpKind::Ellipse, {POINT{left, top}, POINT{right, bottom}}));
    DrawCurve(*d, Upright(left, top, right, bottom),
              [](const Box& b, int) { return EllipseCoverage(b.left, b.top, b.right + 1, b.bottom + 1); });
    return TRUE;
}

BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight) {
    Dc* d = LookupDc(dc);
    if (!d) return FALSE;
    Record(*d, ShapeRecord(soft::OpKind::RoundRect, {POINT{left, top}, POINT{right, bottom},
                                                      POINT{ellipseWidth, ellipseHeight}}));
    const Box b = Upright(left, top, right, bottom);
    // Corners two pixels or less across leave a plain rectangle (measured).
    if (std::min(std::abs(ellipseWidth), b.right - b.left) <= 2 ||
        std::min(std::abs(ellipseHeight), b.bottom - b.top) <= 2) {
        DrawRectangle(*d, b);
        return TRUE;
    }
    DrawCurve(*d, b, [&](const Box& in, int grow) {
        return RoundRectCoverage(in, std::max(0, std::abs(ellipseWidth) + grow), std::max(0, std::abs(ellipseHeight) + grow));
    });
    return TRUE;
}

BOOL Pie(HDC dc, int left, int top, int right, int bottom, int xr1, int yr1, int xr2, int yr2) {
    Dc* d = LookupDc(dc);
    if (!d) return FALSE;
    Record(*d, ShapeRecord(soft::OpKind::Pie, {POINT{left, top}, POINT{right, bottom}, POINT{xr1, yr1},
                                                POINT{xr2, yr2}}));
    const Box b = InsideFrame(PenOf(*d), Upright(left, top, right, bottom));
    const std::vector<POINT> wedge = PieOutline(b, POINT{xr1, yr1}, POINT{xr2, yr2});
    if (wedge.size() >= 2) DrawPolygon(*d, wedge.data(), int(wedge.size()));
    return TRUE;
}

}  // namespace gdi
