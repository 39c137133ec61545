// Elliptic and polygon regions, rasterised to the reference's coverage.
//
// Ellipse.  The box (l, t, r, b) is taken upright; the region covers the
// pixels [l, r - 1) x [t, b - 1), one pixel narrower and shorter than the
// box, as Windows' elliptic regions are.  A box of 2 pixels or less in
// either direction gives that rectangle whole.  Otherwise the quarter arc is
// traced incrementally in doubled coordinates, so that odd and even sizes
// are one case: with A = W - 1 and B = H - 1 (W x H the covered pixels) the
// arc is f(X, Y) = B^2 X^2 + A^2 Y^2 - A^2 B^2 = 0, X and Y counting half
// pixels from the centre.  The trace starts at the side, (A, 0) or (A, 1),
// and climbs: Y advances by one pixel and X steps in when f summed over the
// two candidate columns is not negative, for as long as the row above would
// step in by one pixel at most, and up to the row below the top; then X
// steps in by one pixel and Y climbs when f summed over the two candidate
// rows is not positive.  Each row spans to the largest X met on it,
// mirrored into the four quadrants; rows the arc never reaches stay empty.
// (Measured against the reference: every box from 4 x 4 to 100 x 400 and
// 4,000 boxes up to 600 x 600, all rows alike.)
//
// Polygon.  Row y is sampled on the line through the pixels' top edges: an
// edge from (x0, y0) to (x1, y1) crosses it when y lies in [min, max) of
// the two y's, at x = x0 + (y - y0)(x1 - x0)/(y1 - y0); a span between two
// crossings starts at the first pixel whose left edge is at or right of
// the left crossing and ends before the first one at or right of the right
// crossing (both rounded up).  ALTERNATE fills between crossing pairs,
// WINDING wherever the signed crossing count is not zero.
#include "objects.h"
#include "shape_fill.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>
#include <vector>

namespace gdi {

namespace {

using Wide = __int128;

HRGN RegisterRegion(detail::Region region) {
    auto obj = std::make_unique<detail::RegionObj>();
    obj->region = std::move(region);
    return static_cast<HRGN>(detail::Register(std::move(obj)));
}

// The largest doubled X on each doubled row Y = B, B - 2, ... of the
// quarter arc, indexed by (B - Y) / 2; -1 for a row the arc does not reach.
std::vector<long long> QuarterArc(long long A, long long B) {
    const Wide a2 = Wide(A) * A, b2 = Wide(B) * B, ab = a2 * b2;
    auto f = [&](Wide X, Wide Y) { return b2 * X * X + a2 * Y * Y - ab; };
    std::vector<long long> widest(std::size_t(B / 2 + 1), -1);
    long long X = A, Y = B % 2;
    auto plot = [&] {
        if (Y > B) return;
        long long& w = widest[std::size_t((B - Y) / 2)];
        w = std::max(w, X);
    };
    plot();
    // From the side upwards while the arc is steep: X steps in when the
    // inner column is at least as near the arc as the outer one.  The walk
    // hands over before a row that would step in twice, so that row is the
    // second walk's, however steep the arc still is at its start.  The top
    // row is always reached by the second walk, which may step in further
    // along it (measured: 9 x 12, 11 x 19, 13 x 28 and their kin have a top
    // row two pixels across).
    auto stepsIn = [&](long long x, long long y) { return f(x, y) + f(x - 2, y) >= 0; };
    while (Y + 2 < B && !(stepsIn(X, Y + 2) && stepsIn(X - 2, Y + 2))) {
        Y += 2;
        if (stepsIn(X, Y)) X -= 2;
        plot();
    }
    // Then inwards to the top: Y steps up when the upper row is at least as
    // near the arc as the lower one.
    const long long last = A % 2;
    while (X > last) {
        X -= 2;
        if (f(X, Y) + f(X, Y + 2) <= 0) Y += 2;
        plot();
    }
    return widest;
}

}  // namespace

detail::Region detail::EllipseCoverage(int left, int top, int right, int bottom) {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    const long long w = (long long)right - left, h = (long long)bottom - top;
    if (w <= 2 || h <= 2) {
        // Held at INT_MIN: a box at the very end of int covers nothing there.
        const int r = int(std::max<long long>((long long)right - 1, INT_MIN));
        const int b = int(std::max<long long>((long long)bottom - 1, INT_MIN));
        return detail::Region::FromRect(std::min(left, r), std::min(top, b), std::max(left, r), std::max(top, b));
    }
    const long long W = w - 1, H = h - 1, A = W - 1, B = H - 1;
    const std::vector<long long> arc = QuarterArc(A, B);
    std::vector<RECT> rects;
    rects.reserve(std::size_t(H));
    for (long long j = 0; j < H; ++j) {
        // Doubled distance of row j from the centre row, and its arc row.
        const long long Y = std::abs(B - 2 * j);
        const long long X = std::min(arc[std::size_t((B - Y) / 2)], A);
        if (X < 0) continue;
        const long long inset = (A - X) / 2;
        if (inset >= W - inset) continue;
        rects.push_back(RECT{LONG(left + inset), LONG(top + j), LONG(left + W - inset), LONG(top + j + 1)});
    }
    return detail::Region::FromRects(rects);
}

bool detail::TallerThanCurves(const POINT* p, std::size_t count) {
    if (count == 0) return false;
    const auto [lo, hi] = std::minmax_element(p, p + count, [](const POINT& a, const POINT& b) { return a.y < b.y; });
    return (long long)hi->y - lo->y > kLargestCurve;
}

namespace {

// Products below this take 64-bit arithmetic, rounding included.
constexpr long long kNarrow = 1ll << 62;

struct Crossing {
    long long x;  // the first pixel at or right of the crossing
    int dir;      // +1 downwards, -1 upwards
};

long long CeilDiv(__int128 n, long long d) {  // d > 0; the quotient fits
    return (long long)(n >= 0 ? (n + d - 1) / d : -((-n) / d));
}

}  // namespace

// The figures are each closed on themselves and their crossings on a row are
// counted together, so that overlapping figures combine by the fill mode.
detail::Region detail::PolyPolygonCoverage(const POINT* p, const int* counts, int figures, int mode) {
    return PolyPolygonRows(p, counts, figures, mode, nullptr);
}

// The rows of the coverage that lie within rows->top .. rows->bottom when
// rows is given: a drawing call needs no more than its clip, and a polygon
// far taller than any surface then costs only the rows it can show.
detail::Region detail::PolyPolygonRows(const POINT* p, const int* counts, int figures, int mode, const RECT* rows) {
    long long ymin = 0, ymax = 0;
    bool any = false;
    for (int f = 0, at = 0; f < figures; at += counts[f++]) {
        for (int i = at; i < at + counts[f]; ++i) {
            ymin = any ? std::min<long long>(ymin, p[i].y) : p[i].y;
            ymax = any ? std::max<long long>(ymax, p[i].y) : p[i].y;
            any = true;
        }
    }
    if (rows) {
        ymin = std::max<long long>(ymin, rows->top);
        ymax = std::min<long long>(ymax, rows->bottom);
    }
    // The edges that cross some row, each with its crossing of the first
    // row it meets carried from row to row as quotient and remainder of
    // N / D, D = |b.y - a.y| > 0, N = (y - a.y)(b.x - a.x) signed to match:
    // the crossing is a.x + ceil(N / D).  Edges whose products do not fit
    // 64 bits are computed row by row in 128 bits.
    struct Edge {
        POINT a, b;
        long long lo, hi;  // rows [lo, hi)
        int dir;
        bool narrow;
        long long D, f, r, stepQ, stepR;  // N = f * D + r, 0 <= r < D; N steps by stepQ * D + stepR
    };
    std::vector<Edge> edges;
    for (int f = 0, at = 0; f < figures; at += counts[f++]) {
        const int count = counts[f];
        for (int i = 0; i < count; ++i) {
            const POINT a = p[at + i], b = p[at + (i + 1) % count];
            if (a.y == b.y) continue;
            Edge e{a, b, std::min<long long>(a.y, b.y), std::max<long long>(a.y, b.y), b.y > a.y ? 1 : -1, false,
                   0, 0, 0, 0, 0};
            e.lo = std::max(e.lo, ymin);
            if (e.lo >= std::min(e.hi, ymax)) continue;
            const long long den = (long long)b.y - a.y, dx = (long long)b.x - a.x;
            const long long step = den < 0 ? -dx : dx;
            long long n0;
            if (!__builtin_mul_overflow(e.lo - a.y, step, &n0) && n0 < kNarrow && n0 > -kNarrow && step < kNarrow &&
                step > -kNarrow) {
                e.narrow = true;
                e.D = den < 0 ? -den : den;
                e.f = n0 / e.D, e.r = n0 % e.D;
                if (e.r < 0) e.r += e.D, --e.f;
                e.stepQ = step / e.D, e.stepR = step % e.D;
                if (e.stepR < 0) e.stepR += e.D, --e.stepQ;
            }
            edges.push_back(e);
        }
    }
    std::vector<RECT> rects;
    std::vector<Crossing> xs;
    for (long long y = ymin; y < ymax; ++y) {
        xs.clear();
        for (Edge& e : edges) {
            if (y < e.lo || y >= e.hi) continue;
            if (e.narrow) {
                xs.push_back({e.a.x + e.f + (e.r > 0 ? 1 : 0), e.dir});
                e.f += e.stepQ;
                e.r += e.stepR;
                if (e.r >= e.D) e.r -= e.D, ++e.f;
                continue;
            }
            const POINT a = e.a, b = e.b;
            // x = a.x + (y - a.y)(b.x - a.x) / (b.y - a.y), rounded up; the
            // product of two 33-bit differences needs 128 bits.
            __int128 num = __int128(y - a.y) * ((long long)b.x - a.x);
            long long den = (long long)b.y - a.y;
            if (den < 0) num = -num, den = -den;
            xs.push_back({a.x + CeilDiv(num, den), e.dir});
        }
        // Crossings in order of x (which of two equal ones comes first makes
        // no span); a handful per row, so by insertion.
        for (std::size_t i = 1; i < xs.size(); ++i)
            for (std::size_t j = i; j > 0 && xs[j].x < xs[j - 1].x; --j) std::swap(xs[j], xs[j - 1]);
        auto span = [&](long long x0, long long x1) {
            if (x0 < x1) rects.push_back(RECT{LONG(x0), LONG(y), LONG(x1), LONG(y + 1)});
        };
        if (mode == ALTERNATE) {
            for (std::size_t i = 0; i + 1 < xs.size(); i += 2) span(xs[i].x, xs[i + 1].x);
        } else {
            int winding = 0;
            for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
                winding += xs[i].dir;
                if (winding != 0) span(xs[i].x, xs[i + 1].x);
            }
        }
    }
    return detail::Region::FromRects(rects);
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
    if (std::llabs((long long)right - left) > detail::kLargestCurve ||
        std::llabs((long long)bottom - top) > detail::kLargestCurve)
        return nullptr;
    return RegisterRegion(detail::EllipseCoverage(left, top, right, bottom));
}

HRGN CreateEllipticRgnIndirect(const RECT* rc) {
    if (!rc) return nullptr;
    return CreateEllipticRgn(rc->left, rc->top, rc->right, rc->bottom);
}

HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode) {
    if (!points || count < 2 || (fillMode != ALTERNATE && fillMode != WINDING)) return nullptr;
    if (detail::TallerThanCurves(points, count)) return nullptr;
    return RegisterRegion(detail::PolyPolygonCoverage(points, &count, 1, fillMode));
}

int SetPolyFillMode(HDC dc, int mode) {
    return detail::ExchangeAttribute(dc, &detail::DcState::polyFillMode, mode, 0, mode == ALTERNATE || mode == WINDING);
}
int GetPolyFillMode(HDC dc) { return detail::ReadAttribute(dc, &detail::DcState::polyFillMode, 0); }

}  // namespace gdi
