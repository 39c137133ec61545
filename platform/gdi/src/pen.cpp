// Wide and styled pen outlines.
//
// A pen wider than one pixel draws geometrically, as the reference draws a
// cosmetic pen created wider than a pixel (the same pixels as a geometric
// pen with round ends and joins): every vertex of the outline gets a round
// blot the pen's width across (the pixels of an elliptic region that size,
// centred on the vertex with the extra pixel of an even width to the upper
// left), and every edge between two vertices a band the pen's width across
// (AddBand has the measured rounding of its corners).  The outline is their
// union, a banded region filled through the blit path like any other
// shape.  Curves are strokes through every pixel of their one-pixel rim.
//
// A styled pen one pixel wide walks the outline pixel by pixel through its
// pattern of dashes and gaps; wider styled pens draw solid (measured).
#include "raster.h"
#include "shape_fill.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace gdi::detail {

namespace {

// The rows of a round blot w pixels across with its upper-left corner at
// the origin.
const std::vector<RECT>& BlotRows(int w) {
    thread_local int cachedWidth = -1;
    thread_local std::vector<RECT> rows;
    if (w != cachedWidth) {
        rows = EllipseCoverage(0, 0, w + 1, w + 1).Rects();
        cachedWidth = w;
    }
    return rows;
}

// A rectangle from 64-bit edges, held within the range every shape keeps
// its coordinates in, so that vertices near the ends of int cannot wrap.
RECT Held(long long left, long long top, long long right, long long bottom) {
    return RECT{raster::Clamp30(left), raster::Clamp30(top), raster::Clamp30(right), raster::Clamp30(bottom)};
}

void AddBlot(std::vector<RECT>& out, POINT c, int w) {
    const long long x0 = (long long)c.x - w / 2, y0 = (long long)c.y - w / 2;
    for (const RECT& r : BlotRows(w)) out.push_back(Held(r.left + x0, r.top + y0, r.right + x0, r.bottom + y0));
}

// The band of an edge: w pixels across, from one vertex to the other.
void AddBand(std::vector<RECT>& out, POINT a, POINT b, int w, const RECT* bounds) {
    const int lo = w / 2;
    if (a.y == b.y) {
        out.push_back(Held(std::min(a.x, b.x), (long long)a.y - lo, (long long)std::max(a.x, b.x) + 1,
                           (long long)a.y - lo + w));
        return;
    }
    if (a.x == b.x) {
        out.push_back(Held((long long)a.x - lo, std::min(a.y, b.y), (long long)a.x - lo + w,
                           (long long)std::max(a.y, b.y) + 1));
        return;
    }
    // A slanted edge: the quadrilateral w across, its sides the edge moved
    // by plus and minus half the pen's width at right angles.  Each side's
    // offset s is rounded to whole pixels (x halves to the left, y halves
    // away from the edge), except that a side lying to the right (s.x > 0)
    // goes one more half pixel right and one more half pixel away from the
    // edge vertically (fitted to the reference's flat-ended bands in all
    // directions and widths 2 to 7; the exact halves and whole pixels of
    // edges along 3-4-5 triangles at widths 5, 10 and 15 settle the ties).
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y, len = std::hypot(dx, dy);
    // Divided last, so that the exact halves come out exact.
    const double nx = -dy * w / (2.0 * len), ny = dx * w / (2.0 * len);
    auto offset = [](double sx, double sy) {
        if (sx > 0) return POINT{LONG(std::floor(sx + 1.0)), LONG(sy > 0 ? std::floor(sy + 1.0) : std::ceil(sy - 1.0))};
        // An exact half on the left goes further left (measured).
        return POINT{LONG(std::ceil(sx - 0.5)), LONG(sy > 0 ? std::floor(sy + 0.5) : std::ceil(sy - 0.5))};
    };
    const POINT p = offset(nx, ny), m = offset(-nx, -ny);
    auto at = [](POINT v, POINT d) {
        return POINT{raster::Clamp30((long long)v.x + d.x), raster::Clamp30((long long)v.y + d.y)};
    };
    const POINT quad[4] = {at(a, p), at(b, p), at(b, m), at(a, m)};
    const int four = 4;
    const Region q = PolyPolygonRows(quad, &four, 1, WINDING, bounds);
    out.insert(out.end(), q.Rects().begin(), q.Rects().end());
}

}  // namespace

Region WideStroke(std::span<const POINT> points, bool closed, int width, const RECT* bounds) {
    std::vector<RECT> rows;
    const std::size_t n = points.size();
    // Blots and bands wholly outside bounds are not made: a curve of
    // millions of vertices costs only those near what it can show.  Each
    // lies within a pen's width of its vertices.
    const auto shows = [&](POINT a, POINT b) {
        if (!bounds) return true;
        const long long reach = width + 1;
        return std::min<long long>(a.x, b.x) - reach < bounds->right &&
               std::max<long long>(a.x, b.x) + reach > bounds->left &&
               std::min<long long>(a.y, b.y) - reach < bounds->bottom &&
               std::max<long long>(a.y, b.y) + reach > bounds->top;
    };
    for (std::size_t i = 0; i < n; ++i) {
        if (shows(points[i], points[i])) AddBlot(rows, points[i], width);
        if (i + 1 < n || (closed && n > 1)) {
            const POINT a = points[i], b = points[(i + 1) % n];
            if ((a.x != b.x || a.y != b.y) && shows(a, b)) AddBand(rows, a, b, width, bounds);
        }
    }
    if (bounds) {  // only what lies within bounds is ever drawn
        std::erase_if(rows, [&](RECT& r) {
            r = RECT{std::max(r.left, bounds->left), std::max(r.top, bounds->top), std::min(r.right, bounds->right),
                     std::min(r.bottom, bounds->bottom)};
            return r.left >= r.right || r.top >= r.bottom;
        });
    }
    return Region::FromRects(rows);
}

// Dash and gap lengths in pixels, as the reference draws one-pixel pens.
DashWalk::DashWalk(int style, int phase, const RECT* bounds) {
    if (bounds) bounded_ = true, bounds_ = *bounds;
    static constexpr int kDash[] = {18, 6}, kDot[] = {3, 3}, kDashDot[] = {9, 6, 3, 6}, kDashDotDot[] = {9, 3, 3, 3, 3, 3};
    std::span<const int> p;
    switch (style) {
    case PS_DASH: p = kDash; break;
    case PS_DOT: p = kDot; break;
    case PS_DASHDOT: p = kDashDot; break;
    default: p = kDashDotDot; break;
    }
    count_ = int(p.size());
    std::copy(p.begin(), p.end(), lengths_);
    for (int i = 0; i < count_; ++i) cycle_ += lengths_[i];
    Skip(phase);
}

void DashWalk::Skip(long long steps) {
    phase_ = int(((phase_ + steps) % cycle_ + cycle_) % cycle_);
    int at = phase_;
    segment_ = 0;
    while (at >= lengths_[segment_]) at -= lengths_[segment_++];
    left_ = lengths_[segment_] - at;
}

void DashWalk::Step(POINT p) {
    if (!bounded_ || (p.x >= bounds_.left && p.x < bounds_.right && p.y >= bounds_.top && p.y < bounds_.bottom))
        steps_.push_back(Visit{p, segment_ % 2 == 0});
    if (++phase_ == cycle_) phase_ = 0;
    if (--left_ == 0) {
        segment_ = (segment_ + 1) % count_;
        left_ = lengths_[segment_];
    }
}

void DashWalk::Line(POINT a, POINT b) {
    if (!bounded_) {
        ForEachLinePixel(a.x, a.y, b.x, b.y, [this](POINT p) { Step(p); });
        return;
    }
    // Steps before the bounds only move the pattern on; so do those after.
    const long long n = LinePixelCount(a.x, a.y, b.x, b.y);
    long long first = -1;
    const int startPhase = phase_;
    ForEachLinePixel(
        a.x, a.y, b.x, b.y,
        [&](POINT p) {
            if (first < 0) {
                // The step number is the distance from a along the major axis.
                first = std::max(std::llabs((long long)p.x - a.x), std::llabs((long long)p.y - a.y));
                phase_ = startPhase;
                Skip(first);
            }
            Step(p);
        },
        &bounds_);
    phase_ = startPhase;
    Skip(n);
}

// A pixel the outline passes twice (where a polygon's edges cross) shows
// what the later pass drew, except that in TRANSPARENT mode a later gap
// leaves an earlier dash alone.
DashedPixels DashWalk::Finish(bool opaque) {
    std::stable_sort(steps_.begin(), steps_.end(), [](const Visit& a, const Visit& b) {
        return a.p.y != b.p.y ? a.p.y < b.p.y : a.p.x < b.p.x;
    });
    std::vector<RECT> on, off;
    for (std::size_t i = 0; i < steps_.size();) {
        std::size_t j = i;
        bool anyOn = false;
        for (; j < steps_.size() && steps_[j].p.x == steps_[i].p.x && steps_[j].p.y == steps_[i].p.y; ++j)
            anyOn = anyOn || steps_[j].on;
        const POINT p = steps_[i].p;
        const bool isOn = opaque ? steps_[j - 1].on : anyOn;
        (isOn ? on : off).push_back(RECT{p.x, p.y, p.x + 1, p.y + 1});
        i = j;
    }
    steps_.clear();
    return DashedPixels{Region::FromRects(on), Region::FromRects(off)};
}

void PaintDashes(Dc& dc, const DashedPixels& d) {
    const PenObj* pen = LookupPen(dc.state.pen);
    if (dc.state.bkMode == OPAQUE && pen)
        WithBrush(dc, ScratchSolidBrush(PenGapColor(dc, pen->color)), [&] { FillRegion(dc, d.off); });
    WithPenPattern(dc, [&] { FillRegion(dc, d.on); });
}

}  // namespace gdi::detail
