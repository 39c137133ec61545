// Rectangles, rounded rectangles, ellipses and pies.
//
// Each call turns its box into what the brush paints, what the pen paints
// and, for a styled pen, its gaps, as banded regions, and fills them
// through the clipped blit path: the brush first, then the gaps in the
// background colour (OPAQUE mode only), then the pen.
//
// Coverage, as the reference draws it (every rule below was measured):
//   * Rectangle(l, t, r, b) with a pen covers the box's pixels [l, r) x
//     [t, b), the pen on the one-pixel ring around it and the brush inside
//     the ring; with the null pen the brush alone covers one pixel less on
//     the right and at the bottom.  The outline runs counter-clockwise from
//     the top-right corner, which is where a styled pen's pattern starts.
//   * Ellipse(l, t, r, b) covers the pixels of the elliptic region of the
//     box grown by one pixel on the right and at the bottom (so that it
//     also reaches the box's last column and row), with or without a pen.
//     Its rim, the covered pixels with a neighbour outside, is the outline:
//     a one-pixel pen takes it, a styled pen walks it counter-clockwise from
//     the right, a wider pen strokes it as a polyline through every rim
//     pixel (pen.cpp).  The brush covers the whole shape under the pen.
//     A box two pixels or less across is drawn as Rectangle draws it.
//   * RoundRect is an ellipse of the corner size cut at its middle and
//     pulled apart to the box; corners two pixels or less across make it a
//     rectangle.  Its styled pen starts where the upper right arc begins.
//   * Pie is a polygon: the rim's pixels between the radials, then the
//     centre (see PieOutline).
//   * PS_INSIDEFRAME pens wider than a pixel draw on the box shrunk by the
//     pen's halves; other wide pens centre on the one-pixel outline.
#include "raster.h"
#include "shape_fill.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

namespace gdi::detail {

namespace {

// The box of a shape call, upright.
struct Box {
    int left, top, right, bottom;
};

bool TooLarge(int l, int t, int r, int b) {
    return std::llabs((long long)r - l) > kLargestCurve || std::llabs((long long)b - t) > kLargestCurve;
}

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
        info.width = std::max(1, std::min(pen->width, kWidestPen));
    }
    return info;
}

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

// The rim's pixels counter-clockwise on the screen from the right end of
// startRow, as a styled pen walks a curve: the covered pixels' boundary
// traced from neighbour to neighbour with the outside kept on the right.
// Where the shape narrows to a single row or column (the tips of a flat
// ellipse) the walk goes out to the end and comes back, visiting the
// pixels on the way twice (measured: the pattern of a dotted 32 x 5
// ellipse runs on by one pixel at each tip).  covered has one span per
// row, as ellipses and rounded rectangles do.
std::vector<POINT> RimInOrder(const Region& covered, int startRow) {
    const RECT ext = covered.Extents();
    std::vector<std::pair<LONG, LONG>> spans(std::size_t(ext.bottom - ext.top), {0, 0});
    for (const RECT& r : covered.Rects())
        for (LONG y = r.top; y < r.bottom; ++y) {
            auto& s = spans[std::size_t(y - ext.top)];
            if (s.first == s.second) s = {r.left, r.right};
            else s = {std::min(s.first, r.left), std::max(s.second, r.right)};
        }
    auto inside = [&](long long x, long long y) {
        if (y < ext.top || y >= ext.bottom) return false;
        const auto& s = spans[std::size_t(y - ext.top)];
        return x >= s.first && x < s.second;
    };
    // The start: the right end of startRow, or of the nearest covered row.
    auto covers = [&](long long y) {
        if (y < ext.top || y >= ext.bottom) return false;
        const auto& s = spans[std::size_t(y - ext.top)];
        return s.first < s.second;
    };
    long long row = startRow;
    for (long long d = 0; !covers(row); ++d) {
        if (d > (long long)ext.bottom - ext.top + std::llabs((long long)startRow - ext.top)) return {};
        row = covers((long long)startRow + d) ? (long long)startRow + d : (long long)startRow - d;
    }
    const POINT start{spans[std::size_t(row - ext.top)].second - 1, LONG(row)};
    // Neighbours counter-clockwise on the screen from the east.
    static constexpr POINT kStep[8] = {{1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}};
    std::vector<POINT> out;
    POINT p = start;
    int dir = 2;  // as if arrived moving up, the outside to the right
    int firstMove = -1;
    const long long guard = 8 * ((long long)(ext.right - ext.left) + (ext.bottom - ext.top)) + 16;
    for (long long n = 0; n < guard; ++n) {
        int move = -1;
        for (int k = 0; k < 8 && move < 0; ++k) {
            const int d = (dir + 5 + k) % 8;
            if (inside((long long)p.x + kStep[d].x, (long long)p.y + kStep[d].y)) move = d;
        }
        if (move < 0 || (firstMove >= 0 && p.x == start.x && p.y == start.y && move == firstMove)) break;
        if (firstMove < 0) firstMove = move;
        out.push_back(p);
        p = POINT{p.x + kStep[move].x, p.y + kStep[move].y};
        dir = move;
    }
    if (out.empty()) out.push_back(start);
    return out;
}

// The pen around what a curved shape covers and the brush inside it.  The
// pen runs along the rim (the covered pixels with a neighbour outside)
// counter-clockwise from the right: a one-pixel pen takes the rim, a styled
// one walks it with its pattern, a wider one strokes it as a closed
// polyline through every rim pixel.  The brush covers the rim too, so that
// a styled pen's gaps show it in TRANSPARENT mode (measured).
ShapePixels Outline(const PenInfo& pen, const Region& covered, int startRow, bool opaque) {
    ShapePixels s;
    if (covered.Empty()) return s;
    const Region rim = FrameOf(covered, 1, 1);
    if (pen.width > 1) {
        s.pen = WideStroke(RimInOrder(covered, startRow), true, pen.width);
    } else if (IsDashed(pen.style)) {
        DashWalk walk(pen.style);
        for (POINT p : RimInOrder(covered, startRow)) walk.Step(p);
        DashedPixels d = walk.Finish(opaque);
        s.pen = std::move(d.on);
        s.gaps = std::move(d.off);
    } else {
        s.pen = rim;
    }
    s.inside = Region::Combine(covered, s.pen, RGN_DIFF);
    return s;
}

// cornerHeight(box): the height of the ellipse that makes the upper right
// arc, whose first row the pen's walk starts on.
void DrawCurve(Dc& dc, const Box& box, const std::function<Region(const Box&)>& coverage,
               const std::function<int(const Box&)>& cornerHeight) {
    const PenInfo pen = PenOf(dc);
    if (pen.none) {
        FillRegion(dc, coverage(box));
        return;
    }
    const Box b = InsideFrame(pen, box);
    const Region covered = coverage(b);
    Paint(dc, Outline(pen, covered, b.top + (cornerHeight(b) + 1) / 2 - 1, dc.state.bkMode == OPAQUE));
}

// A curve whose box is two pixels or less across, after a PS_INSIDEFRAME
// pen's shrink (inverted counts as less), is drawn as that rectangle: pen,
// pattern, brush and the null pen's missing last row and column (measured
// for every pen style on boxes 1 and 2 across).
bool Thin(const Dc& dc, const Box& box) {
    const Box b = InsideFrame(PenOf(dc), box);
    return (long long)b.right - b.left <= 2 || (long long)b.bottom - b.top <= 2;
}

// The pixels of a rounded rectangle: the rows of an ellipse of the corner
// size, its top half at the box's top and its bottom half at the bottom,
// each row pulled apart to the box's width, the rows between them whole.
Region RoundRectCoverage(const Box& b, int ew, int eh) {
    const int w = b.right - b.left, h = b.bottom - b.top;
    ew = int(std::min<long long>(std::llabs(ew), w));
    eh = int(std::min<long long>(std::llabs(eh), h));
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
    // An empty box draws nothing at all with a pen, and a box of a single
    // pixel nothing with a one-pixel pen (measured).
    const long long w = (long long)box.right - box.left, h = (long long)box.bottom - box.top;
    if (w == 0 || h == 0 || (w == 1 && h == 1 && pen.width <= 1)) return;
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
    // One pixel: the ring, the brush inside it (a styled pen's gaps and all).
    ShapePixels s;
    const Region ring = FrameOf(covered, 1, 1);
    if (IsDashed(pen.style)) {
        DashWalk walk(pen.style, 0, &EffectiveClip(dc).Extents());
        for (int i = 0; i < 4; ++i) walk.Line(corners[i], corners[(i + 1) % 4]);
        DashedPixels d = walk.Finish(dc.state.bkMode == OPAQUE);
        s.pen = std::move(d.on);
        s.gaps = std::move(d.off);
    } else {
        s.pen = ring;
    }
    s.inside = Region::Combine(covered, ring, RGN_DIFF);
    Paint(dc, s);
}

// The rim of an ellipse's pixels: the pixels of Ellipse's coverage with a
// neighbour outside it, as a one-pixel pen draws it.
Region EllipseRim(const Box& b) { return FrameOf(EllipseCoverage(b.left, b.top, b.right + 1, b.bottom + 1), 1, 1); }

// A pie as a polygon: the rim's pixels counter-clockwise from the first
// radial up to the second, then the box's centre (rounded down), so that a
// styled pen starts on the arc.  The radials leave the rounded centre (half
// a pixel lower when the box has an even number of rows); the pixels'
// directions are taken from the exact centre of the box's pixels.  A pixel
// exactly on a radial counts as lying just past it (counter-clockwise) when
// the radial points into the upper half or to the left, just short of it
// when it points into the lower half, and on the arc either way when it
// points to the right, where the rim starts.  Equal radials give the whole
// rim.  (All measured, for radials through the rim's top, bottom, left and
// right pixels on boxes of every parity.)
std::vector<POINT> PieOutline(const Box& b, POINT first, POINT second) {
    // Rounded down, also where the sum is negative.
    auto floorHalf = [](long long sum) { return LONG(sum >= 0 ? sum / 2 : -((-sum + 1) / 2)); };
    const POINT c{floorHalf((long long)b.left + b.right), floorHalf((long long)b.top + b.bottom)};
    const long long cx2 = (long long)b.left + b.right - 1, cy2 = (long long)b.top + b.bottom - 1;
    struct Vec {
        long long x, y;  // y pointing up: a positive cross product turns counter-clockwise
    };
    // Radials may lie anywhere in 32 bits: products in 128.
    auto cross = [](Vec u, Vec v) { return __int128(u.x) * v.y - __int128(u.y) * v.x; };
    auto dot = [](Vec u, Vec v) { return __int128(u.x) * v.x + __int128(u.y) * v.y; };
    // Doubled, like the pixels' directions; with an even number of rows the
    // radials leave from half a pixel below the rounded centre (measured).
    const long long oy2 = 2ll * c.y + ((b.bottom - b.top) % 2 == 0 ? 1 : 0);
    Vec r1{2ll * first.x - 2ll * c.x, oy2 - 2ll * first.y};
    Vec r2{2ll * second.x - 2ll * c.x, oy2 - 2ll * second.y};
    // A radial through the centre itself has no direction: take it as the
    // start of the rim (pointing right), and the second as the first.
    if (r1.x == 0 && r1.y == 0) r1 = Vec{1, 0};
    if (r2.x == 0 && r2.y == 0) r2 = r1;
    auto east = [](Vec r) { return r.y == 0 && r.x > 0; };
    auto past = [](Vec r) { return r.y > 0 || (r.y == 0 && r.x < 0); };
    const bool startTie = past(r1) || east(r1), endTie = !past(r2) || east(r2);

    // Turn from r1 as (half turn, then order within it), exactly: a pixel
    // on r1 that does not belong to the arc goes to the very end.
    auto half = [&](Vec v) {
        const __int128 k = cross(r1, v);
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
        rec.width = raster::Clamp30((long long)rec.points[1].x - rec.points[0].x);
        rec.height = raster::Clamp30((long long)rec.points[1].y - rec.points[0].y);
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
    if (TooLarge(left, top, right, bottom)) return FALSE;
    if (const Box b = Upright(left, top, right, bottom); Thin(*d, b)) {
        DrawRectangle(*d, b);
        return TRUE;
    }
    DrawCurve(*d, Upright(left, top, right, bottom),
              [](const Box& b) { return EllipseCoverage(b.left, b.top, b.right + 1, b.bottom + 1); },
              [](const Box& b) { return b.bottom - b.top; });
    return TRUE;
}

BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight) {
    Dc* d = LookupDc(dc);
    if (!d) return FALSE;
    Record(*d, ShapeRecord(soft::OpKind::RoundRect, {POINT{left, top}, POINT{right, bottom},
                                                      POINT{ellipseWidth, ellipseHeight}}));
    if (TooLarge(left, top, right, bottom)) return FALSE;
    const Box b = Upright(left, top, right, bottom);
    // Corners two pixels or less across leave a plain rectangle (measured).
    if (Thin(*d, b) || (std::min<long long>(std::llabs(ellipseWidth), b.right - b.left) <= 2 ||
        std::min<long long>(std::llabs(ellipseHeight), b.bottom - b.top) <= 2)) {
        DrawRectangle(*d, b);
        return TRUE;
    }
    DrawCurve(
        *d, b, [&](const Box& in) { return RoundRectCoverage(in, ellipseWidth, ellipseHeight); },
        [&](const Box& in) { return int(std::min<long long>(std::llabs(ellipseHeight), in.bottom - in.top)); });
    return TRUE;
}

BOOL Pie(HDC dc, int left, int top, int right, int bottom, int xr1, int yr1, int xr2, int yr2) {
    Dc* d = LookupDc(dc);
    if (!d) return FALSE;
    Record(*d, ShapeRecord(soft::OpKind::Pie, {POINT{left, top}, POINT{right, bottom}, POINT{xr1, yr1},
                                                POINT{xr2, yr2}}));
    if (TooLarge(left, top, right, bottom)) return FALSE;
    const Box b = InsideFrame(PenOf(*d), Upright(left, top, right, bottom));
    const std::vector<POINT> wedge = PieOutline(b, POINT{xr1, yr1}, POINT{xr2, yr2});
    if (wedge.size() >= 2) DrawPolygon(*d, wedge.data(), int(wedge.size()));
    return TRUE;
}

}  // namespace gdi
