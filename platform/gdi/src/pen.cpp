// Wide and styled pen outlines.
//
// A pen wider than one pixel draws geometrically: every vertex of the
// outline gets a round blot the pen's width across (the pixels of an
// elliptic region that size, centred on the vertex with the extra pixel of
// an even width to the upper left), and every edge between two vertices the
// band the pen's width across around it.  The outline is their union, as a
// banded region, filled through the blit path like any other shape.  The
// curves (ellipses, rounded corners, pies) are their rims' pixels joined
// vertex to vertex, so that their pen is the union of the blots along the
// rim.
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

void AddBlot(std::vector<RECT>& out, POINT c, int w) {
    const int x0 = c.x - w / 2, y0 = c.y - w / 2;
    for (const RECT& r : BlotRows(w)) out.push_back(RECT{r.left + x0, r.top + y0, r.right + x0, r.bottom + y0});
}

// The band of an edge: w pixels across, from one vertex to the other.
void AddBand(std::vector<RECT>& out, POINT a, POINT b, int w) {
    const int lo = w / 2;
    if (a.y == b.y) {
        out.push_back(RECT{std::min(a.x, b.x), a.y - lo, std::max(a.x, b.x) + 1, a.y - lo + w});
        return;
    }
    if (a.x == b.x) {
        out.push_back(RECT{a.x - lo, std::min(a.y, b.y), a.x - lo + w, std::max(a.y, b.y) + 1});
        return;
    }
    // A slanted edge: the quadrilateral w across, its sides the edge moved
    // by plus and minus half the pen's width at right angles.  Each side's
    // offset s is rounded to whole pixels half up, except that a side lying
    // to the right (s.x > 0) goes one more half pixel right and one more
    // half pixel away from the edge vertically (fitted to the reference's
    // flat-ended bands in all directions and widths 2 to 7).
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y, len = std::hypot(dx, dy);
    const double nx = -dy / len * w / 2.0, ny = dx / len * w / 2.0;
    auto offset = [](double sx, double sy) {
        if (sx > 0) return POINT{LONG(std::floor(sx + 1.0)), LONG(std::floor(sy + (sy > 0 ? 1.0 : 0.0)))};
        return POINT{LONG(std::floor(sx + 0.5)), LONG(std::floor(sy + 0.5))};
    };
    const POINT p = offset(nx, ny), m = offset(-nx, -ny);
    const POINT quad[4] = {POINT{a.x + p.x, a.y + p.y}, POINT{b.x + p.x, b.y + p.y}, POINT{b.x + m.x, b.y + m.y},
                           POINT{a.x + m.x, a.y + m.y}};
    const int four = 4;
    const Region q = PolyPolygonCoverage(quad, &four, 1, WINDING);
    out.insert(out.end(), q.Rects().begin(), q.Rects().end());
}

}  // namespace

Region WideStroke(std::span<const POINT> points, bool closed, int width) {
    std::vector<RECT> rows;
    const std::size_t n = points.size();
    for (std::size_t i = 0; i < n; ++i) {
        AddBlot(rows, points[i], width);
        if (i + 1 < n || (closed && n > 1)) {
            const POINT a = points[i], b = points[(i + 1) % n];
            if (std::abs(a.x - b.x) > 1 || std::abs(a.y - b.y) > 1) AddBand(rows, a, b, width);
        }
    }
    return Region::FromRects(rows);
}

Region WideStroke(const Region& rim, int width) {
    std::vector<RECT> rows;
    for (const RECT& r : rim.Rects())
        for (LONG y = r.top; y < r.bottom; ++y) {
            // A run of rim pixels on one row: the blots at its ends and the
            // band between them.
            AddBlot(rows, POINT{r.left, y}, width);
            if (r.right - 1 > r.left) {
                AddBlot(rows, POINT{r.right - 1, y}, width);
                AddBand(rows, POINT{r.left, y}, POINT{r.right - 1, y}, width);
            }
        }
    return Region::FromRects(rows);
}

// Dash and gap lengths in pixels, as the reference draws one-pixel pens.
DashWalk::DashWalk(int style, int phase) {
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
    phase_ = ((phase % cycle_) + cycle_) % cycle_;
    int at = phase_;
    while (at >= lengths_[segment_]) at -= lengths_[segment_++];
    left_ = lengths_[segment_] - at;
}

void DashWalk::Step(POINT p) {
    steps_.push_back(Visit{p, segment_ % 2 == 0});
    if (++phase_ == cycle_) phase_ = 0;
    if (--left_ == 0) {
        segment_ = (segment_ + 1) % count_;
        left_ = lengths_[segment_];
    }
}

void DashWalk::Line(POINT a, POINT b) {
    ForEachLinePixel(a.x, a.y, b.x, b.y, [this](POINT p) { Step(p); });
}

// A pixel the outline passes twice (where a polygon's edges cross) shows
// what the later pass drew.
DashedPixels DashWalk::Finish() {
    std::stable_sort(steps_.begin(), steps_.end(), [](const Visit& a, const Visit& b) {
        return a.p.y != b.p.y ? a.p.y < b.p.y : a.p.x < b.p.x;
    });
    std::vector<RECT> on, off;
    for (std::size_t i = 0; i < steps_.size(); ++i) {
        if (i + 1 < steps_.size() && steps_[i + 1].p.x == steps_[i].p.x && steps_[i + 1].p.y == steps_[i].p.y) continue;
        const POINT p = steps_[i].p;
        (steps_[i].on ? on : off).push_back(RECT{p.x, p.y, p.x + 1, p.y + 1});
    }
    steps_.clear();
    return DashedPixels{Region::FromRects(on), Region::FromRects(off)};
}

void PaintDashes(Dc& dc, const DashedPixels& d) {
    if (dc.state.bkMode == OPAQUE)
        WithBrush(dc, ScratchSolidBrush(PenColor(dc, dc.state.bkColor)), [&] { FillRegion(dc, d.off); });
    WithPenPattern(dc, [&] { FillRegion(dc, d.on); });
}

}  // namespace gdi::detail
