// Rectangles, rounded rectangles, ellipses, pies, arcs and chords.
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
//     centre (see ArcVertices).  Chord is the polygon of those rim pixels
//     alone, and Arc the open polyline through them in the pen.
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

// The rim's pixels from the first radial counter-clockwise to the second,
// as the vertices of the arc's polyline (all measured, for boxes of every
// size and parity and radials anywhere).
//   * The rim is walked counter-clockwise from its outermost pixel on the
//     right, in the order of the pixels' directions from the exact centre of
//     the box's pixels; along a run on an axis the inner pixels come first.
//   * Radials and pixels are compared by direction from the rounded-down
//     centre, the pixels standing where the walk puts them: a box with an
//     even number of columns puts the left half's pixels one column to the
//     right, so that both halves sit symmetrically about the rounded
//     centre, and an even number of rows does the same for the upper half.
//     Two pixels can then share a place, where the halves meet.
//   * The arc starts at the first pixel whose place turns at least as far as
//     the first radial (of two sharing a place, the first in the walk).  A
//     pixel exactly on a radial into the lower half lies short of it; a
//     radial exactly to the right starts at the walk's own start.
//   * It ends, likewise, at the first pixel past the second radial, less
//     one; at the walk's own start when the second radial points exactly to
//     the right and the box has an odd number of rows.
//   * An arc that comes back to its start is empty when the second radial
//     turns less than half a turn from the first, and the whole rim
//     otherwise (equal radials included).  An empty arc is its start alone.
struct ArcPath {
    std::vector<POINT> vertices;
    // An empty arc that starts on a pixel on one of the box's axes, where
    // the walk passes from one quarter to the next: a wide pen draws it as
    // a dot.
    bool emptyOnAxis = false;
};
ArcPath ArcVertices(const Box& b, POINT first, POINT second) {
    struct Vec {
        long long x, y;  // y pointing up: a positive cross product turns counter-clockwise
    };
    // Radials may lie anywhere in 32 bits: products in 128.
    auto cross = [](Vec u, Vec v) { return __int128(u.x) * v.y - __int128(u.y) * v.x; };
    auto dot = [](Vec u, Vec v) { return __int128(u.x) * v.x + __int128(u.y) * v.y; };
    // Rounded down, also where the sum is negative.
    auto floorHalf = [](long long sum) { return sum >= 0 ? sum / 2 : -((-sum + 1) / 2); };
    const long long cx = floorHalf((long long)b.left + b.right), cy = floorHalf((long long)b.top + b.bottom);
    const bool evenCols = (b.right - b.left) % 2 == 0, evenRows = (b.bottom - b.top) % 2 == 0;
    // The exact centre of the box's pixels, doubled.
    const long long cx2 = (long long)b.left + b.right - 1, cy2 = (long long)b.top + b.bottom - 1;

    struct RimPixel {
        Vec walk;   // direction from the exact centre, doubled
        Vec place;  // direction of its place from the rounded centre
        POINT p;
    };
    std::vector<RimPixel> rim;
    LONG rightmost = b.left;
    const Region rimPixels = EllipseRim(b);
    for (const RECT& r : rimPixels.Rects()) {
        rightmost = std::max(rightmost, LONG(r.right - 1));
        for (LONG y = r.top; y < r.bottom; ++y)
            for (LONG x = r.left; x < r.right; ++x) {
                const long long px = x + (evenCols && x < cx ? 1 : 0), py = y + (evenRows && y < cy ? 1 : 0);
                rim.push_back({Vec{2ll * x - cx2, cy2 - 2ll * y}, Vec{px - cx, cy - py}, POINT{x, y}});
            }
    }
    if (rim.empty()) return ArcPath{};
    // The walk: by direction from the positive x axis, the pixels on it but
    // the outermost last; ties inner first.
    auto quarterTurns = [&](const RimPixel& q) {
        const Vec v = q.walk;
        if (v.y == 0 && v.x > 0) return q.p.x == rightmost ? 0 : 4;
        return v.y > 0 || (v.y == 0 && v.x < 0) ? 1 : 2;  // upper half (or left), lower half
    };
    std::sort(rim.begin(), rim.end(), [&](const RimPixel& u, const RimPixel& v) {
        const int hu = quarterTurns(u), hv = quarterTurns(v);
        if (hu != hv) return hu < hv;
        const __int128 k = cross(u.walk, v.walk);
        if (k != 0) return k > 0;
        return std::llabs(u.walk.x) + std::llabs(u.walk.y) < std::llabs(v.walk.x) + std::llabs(v.walk.y);
    });
    const std::size_t n = rim.size();

    // The first pixel at or past a radial r.
    auto firstAt = [&](Vec r) {
        if (r.x == 0 && r.y == 0) r = Vec{1, 0};
        const bool exactlyRight = r.y == 0 && r.x > 0;
        const bool onRayIsShort = r.y < 0;  // into the lower half
        // 0 on the ray, 1 turning less than half a turn, 2 the rest, 3 on the ray but short of it
        auto part = [&](Vec v) {
            const __int128 k = cross(r, v);
            if (k == 0 && dot(r, v) > 0) return onRayIsShort ? 3 : 0;
            return k > 0 ? 1 : 2;
        };
        std::size_t best = 0;
        for (std::size_t i = 1; i < n; ++i) {
            const RimPixel &u = rim[i], &v = rim[best];
            const int pu = part(u.place), pv = part(v.place);
            if (pu != pv) {
                if (pu < pv) best = i;
                continue;
            }
            const __int128 k = (pu == 1 || pu == 2) ? cross(u.place, v.place) : 0;
            if (k > 0) best = i;
            if (k != 0) continue;
            // One place (or both on the ray): the first in the walk.
            if (!exactlyRight && cross(u.walk, v.walk) > 0) best = i;
        }
        return best;
    };
    const Vec r1{first.x - cx, cy - first.y}, r2{second.x - cx, cy - second.y};
    const std::size_t start = firstAt(r1), past = firstAt(r2);
    const bool endAtWalkStart = !evenRows && r2.y == 0 && r2.x >= 0;
    // Vertices start .. end: their count less one.
    std::size_t steps = (past + 2 * n - (endAtWalkStart ? 0 : 1) - start) % n;
    if (steps == 0 && cross(r1, r2) <= 0) steps = n;
    ArcPath out;
    out.vertices.reserve(steps + 2);
    for (std::size_t i = 0; i <= steps; ++i) out.vertices.push_back(rim[(start + i) % n].p);
    const Vec at = rim[start].walk;
    out.emptyOnAxis = steps == 0 && (at.x == 0 || at.y == 0);
    return out;
}

// A pie as a polygon: the arc's vertices, then the box's centre (rounded
// down), so that a styled pen starts on the arc.
std::vector<POINT> PieOutline(const Box& b, POINT first, POINT second) {
    std::vector<POINT> out = ArcVertices(b, first, second).vertices;
    auto floorHalf = [](long long sum) { return LONG(sum >= 0 ? sum / 2 : -((-sum + 1) / 2)); };
    out.push_back(POINT{floorHalf((long long)b.left + b.right), floorHalf((long long)b.top + b.bottom)});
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

BOOL Arc(HDC dc, int left, int top, int right, int bottom, int xr1, int yr1, int xr2, int yr2) {
    Dc* d = LookupDc(dc);
    if (!d) return FALSE;
    Record(*d, ShapeRecord(soft::OpKind::Arc, {POINT{left, top}, POINT{right, bottom}, POINT{xr1, yr1},
                                                POINT{xr2, yr2}}));
    if (TooLarge(left, top, right, bottom)) return FALSE;
    const PenInfo pen = PenOf(*d);
    if (pen.none) return TRUE;
    ArcPath path =
        ArcVertices(InsideFrame(pen, Upright(left, top, right, bottom)), POINT{xr1, yr1}, POINT{xr2, yr2});
    std::vector<POINT>& arc = path.vertices;
    if (arc.size() == 1 && path.emptyOnAxis && pen.width > 1) arc.push_back(arc[0]);  // the dot
    if (arc.size() < 2) return TRUE;
    // An open polyline through the vertices, as LineTo draws each piece.
    ShapePixels s;
    if (pen.width > 1) {
        s.pen = WideStroke(arc, false, pen.width, &EffectiveClip(*d).Extents());
    } else if (IsDashed(pen.style)) {
        DashWalk walk(pen.style, 0, &EffectiveClip(*d).Extents());
        for (std::size_t i = 0; i + 1 < arc.size(); ++i) walk.Line(arc[i], arc[i + 1]);
        DashedPixels dashes = walk.Finish(d->state.bkMode == OPAQUE);
        s.pen = std::move(dashes.on);
        s.gaps = std::move(dashes.off);
    } else {
        std::vector<RECT> pixels;
        for (std::size_t i = 0; i + 1 < arc.size(); ++i)
            ForEachLinePixel(arc[i].x, arc[i].y, arc[i + 1].x, arc[i + 1].y,
                             [&](POINT p) { pixels.push_back(RECT{p.x, p.y, p.x + 1, p.y + 1}); });
        s.pen = Region::FromRects(pixels);
    }
    Paint(*d, s);
    return TRUE;
}

BOOL Chord(HDC dc, int left, int top, int right, int bottom, int xr1, int yr1, int xr2, int yr2) {
    Dc* d = LookupDc(dc);
    if (!d) return FALSE;
    Record(*d, ShapeRecord(soft::OpKind::Chord, {POINT{left, top}, POINT{right, bottom}, POINT{xr1, yr1},
                                                  POINT{xr2, yr2}}));
    if (TooLarge(left, top, right, bottom)) return FALSE;
    const PenInfo pen = PenOf(*d);
    const Box b = InsideFrame(pen, Upright(left, top, right, bottom));
    ArcPath path = ArcVertices(b, POINT{xr1, yr1}, POINT{xr2, yr2});
    std::vector<POINT>& chord = path.vertices;
    if (chord.size() == 1 && path.emptyOnAxis && !pen.none && pen.width > 1) chord.push_back(chord[0]);  // as Arc's
    if (chord.size() >= 2) DrawPolygon(*d, chord.data(), int(chord.size()));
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
