// The region engine: canonical y-x banded rectangle lists (see region.h).
//
// Every operation that makes a new region emits it band by band, top to
// bottom, through RegionBuilder, which is where the canonical form is kept:
// spans added to a band left to right are merged when they touch or
// overlap, a band that ends up with no span is dropped, and a band that
// touches the band above it and has the same spans is folded into it.
// Since every producer walks y in increasing order and emits, for each run
// of rows, the exact spans of those rows, folding equal neighbours is all it
// takes to make the list unique for the pixel set: bands are the maximal
// runs of rows with identical spans.
//
// The binary operations follow the classic band sweep: the y axis is cut at
// every band edge of either operand; within one such slice both operands
// have constant spans, and the result's spans come from one merge of the two
// span lists, keeping x where op(inA, inB) holds.

#include "region.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace gdi::detail {

namespace {

constexpr std::int64_t kNone = std::numeric_limits<std::int64_t>::max();

// op(inA, inB) as a 4-bit truth table indexed by (inA << 1 | inB).
constexpr unsigned kAndTable = 0b1000;
constexpr unsigned kOrTable = 0b1110;
constexpr unsigned kXorTable = 0b0110;
constexpr unsigned kDiffTable = 0b0100;

const RECT* BandEnd(const RECT* p, const RECT* end) {
    const RECT* q = p;
    while (q != end && q->top == p->top) ++q;
    return q;
}

bool OpenOverlap(const RECT& r, const RECT& rc) {
    return rc.left < r.right && rc.right > r.left && rc.top < r.bottom && rc.bottom > r.top;
}

}  // namespace

class RegionBuilder {
public:
    explicit RegionBuilder(std::size_t expected = 0) { rects_.reserve(expected); }

    void BeginBand(LONG top, LONG bottom) {
        bandTop_ = top;
        bandBottom_ = bottom;
        bandStart_ = rects_.size();
    }

    // Spans arrive sorted by left; one that touches or overlaps the last
    // span of the band extends it.
    void AddSpan(LONG left, LONG right) {
        if (left >= right) return;
        if (rects_.size() > bandStart_ && left <= rects_.back().right) {
            rects_.back().right = std::max(rects_.back().right, right);
            return;
        }
        rects_.push_back({left, bandTop_, right, bandBottom_});
    }

    void EndBand() {
        const std::size_t count = rects_.size() - bandStart_;
        if (count == 0) return;
        if (prevStart_ != kNoBand && bandStart_ - prevStart_ == count && rects_[prevStart_].bottom == bandTop_ &&
            std::equal(rects_.begin() + std::ptrdiff_t(prevStart_), rects_.begin() + std::ptrdiff_t(bandStart_),
                       rects_.begin() + std::ptrdiff_t(bandStart_),
                       [](const RECT& p, const RECT& c) { return p.left == c.left && p.right == c.right; })) {
            for (std::size_t i = prevStart_; i < bandStart_; ++i) rects_[i].bottom = bandBottom_;
            rects_.resize(bandStart_);
            return;
        }
        prevStart_ = bandStart_;
    }

    Region Finish() {
        Region r;
        r.rects_ = std::move(rects_);
        r.ComputeExtents();
        return r;
    }

private:
    static constexpr std::size_t kNoBand = ~std::size_t(0);
    std::vector<RECT> rects_;
    std::size_t bandStart_ = 0;
    std::size_t prevStart_ = kNoBand;
    LONG bandTop_ = 0, bandBottom_ = 0;
};

namespace {

// Emits the spans of one slice: the x where table(inA, inB) holds, given
// the spans of a and b in that slice (either list may be empty).
void MergeSpans(const RECT* a, const RECT* aEnd, const RECT* b, const RECT* bEnd, unsigned table,
                RegionBuilder& out) {
    bool inA = false, inB = false, on = false;
    std::int64_t start = 0;
    while (a != aEnd || b != bEnd) {
        const std::int64_t xa = a != aEnd ? (inA ? a->right : a->left) : kNone;
        const std::int64_t xb = b != bEnd ? (inB ? b->right : b->left) : kNone;
        const std::int64_t x = std::min(xa, xb);
        if (xa == x) {
            if (inA) ++a;
            inA = !inA;
        }
        if (xb == x) {
            if (inB) ++b;
            inB = !inB;
        }
        const bool now = (table >> (unsigned(inA) << 1 | unsigned(inB))) & 1u;
        if (now != on) {
            if (now)
                start = x;
            else
                out.AddSpan(LONG(start), LONG(x));
            on = now;
        }
    }
}

Region Sweep(const Region& ra, const Region& rb, unsigned table) {
    const bool stopWithA = table == kAndTable || table == kDiffTable;  // nothing left once a is done
    const bool stopWithB = table == kAndTable;
    const RECT* pa = ra.Rects().data();
    const RECT* ea = pa + ra.Rects().size();
    const RECT* pb = rb.Rects().data();
    const RECT* eb = pb + rb.Rects().size();
    const RECT* na = BandEnd(pa, ea);
    const RECT* nb = BandEnd(pb, eb);

    RegionBuilder out(ra.Rects().size() + rb.Rects().size());
    std::int64_t y = std::min(pa != ea ? std::int64_t(pa->top) : kNone, pb != eb ? std::int64_t(pb->top) : kNone);
    while (pa != ea || pb != eb) {
        if ((stopWithA && pa == ea) || (stopWithB && pb == eb)) break;
        // A band is live when the sweep has reached its top; the sweep never
        // passes a live band's bottom without moving to the next band.
        const bool aLive = pa != ea && pa->top <= y;
        const bool bLive = pb != eb && pb->top <= y;
        const std::int64_t aNext = pa == ea ? kNone : aLive ? pa->bottom : pa->top;
        const std::int64_t bNext = pb == eb ? kNone : bLive ? pb->bottom : pb->top;
        const std::int64_t yEnd = std::min(aNext, bNext);
        if (aLive || bLive) {
            out.BeginBand(LONG(y), LONG(yEnd));
            MergeSpans(pa, aLive ? na : pa, pb, bLive ? nb : pb, table, out);
            out.EndBand();
        }
        y = yEnd;
        if (aLive && pa->bottom == y) {
            pa = na;
            na = BandEnd(pa, ea);
        }
        if (bLive && pb->bottom == y) {
            pb = nb;
            nb = BandEnd(pb, eb);
        }
    }
    return out.Finish();
}

bool ExtentsOverlap(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

Region::Region(const RECT& rc) {
    if (rc.left < rc.right && rc.top < rc.bottom) {
        rects_.push_back(rc);
        extents_ = rc;
    }
}

Region Region::FromRect(int left, int top, int right, int bottom) { return Region(RECT{left, top, right, bottom}); }

int Region::Complexity() const {
    return rects_.empty() ? NULLREGION : rects_.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

void Region::ComputeExtents() {
    if (rects_.empty()) {
        extents_ = {0, 0, 0, 0};
        return;
    }
    extents_ = {rects_.front().left, rects_.front().top, rects_.front().right, rects_.back().bottom};
    for (const RECT& r : rects_) {
        extents_.left = std::min(extents_.left, r.left);
        extents_.right = std::max(extents_.right, r.right);
    }
}

bool Region::Offset(int dx, int dy) {
    if (rects_.empty() || (dx == 0 && dy == 0)) return true;
    constexpr std::int64_t lo = std::numeric_limits<LONG>::min(), hi = std::numeric_limits<LONG>::max();
    const auto fits = [&](std::int64_t v) { return v >= lo && v <= hi; };
    if (!fits(std::int64_t(extents_.left) + dx) || !fits(std::int64_t(extents_.right) + dx) ||
        !fits(std::int64_t(extents_.top) + dy) || !fits(std::int64_t(extents_.bottom) + dy))
        return false;
    for (RECT& r : rects_) {
        r.left += dx;
        r.right += dx;
        r.top += dy;
        r.bottom += dy;
    }
    extents_.left += dx;
    extents_.right += dx;
    extents_.top += dy;
    extents_.bottom += dy;
    return true;
}

Region::BandRange Region::BandsFrom(int y) const {
    const RECT* first = rects_.data();
    const RECT* last = first + rects_.size();
    // Bottoms never decrease along the list, and all rectangles of a band
    // share theirs, so this lands on the first rectangle of a band.
    return {std::partition_point(first, last, [y](const RECT& r) { return r.bottom <= y; }), last};
}

bool Region::Contains(int x, int y) const {
    if (rects_.empty() || x < extents_.left || x >= extents_.right || y < extents_.top || y >= extents_.bottom)
        return false;
    const BandRange from = BandsFrom(y);
    if (from.first == from.last || from.first->top > y) return false;
    const RECT* bandEnd = BandEnd(from.first, from.last);
    const RECT* r = std::partition_point(from.first, bandEnd, [x](const RECT& s) { return s.right <= x; });
    return r != bandEnd && r->left <= x;
}

bool Region::Overlaps(const RECT& rc) const {
    if (rects_.empty() || !OpenOverlap(extents_, rc)) return false;
    for (const RECT* p = BandsFrom(rc.top).first, *end = rects_.data() + rects_.size(); p != end && p->top < rc.bottom;) {
        const RECT* bandEnd = BandEnd(p, end);
        if (p->bottom > rc.top) {
            const RECT* r = std::partition_point(p, bandEnd, [&](const RECT& s) { return s.right <= rc.left; });
            if (r != bandEnd && OpenOverlap(*r, rc)) return true;
        }
        p = bandEnd;
    }
    return false;
}

bool Region::Intersects(const RECT& rc) const {
    return rc.left < rc.right && rc.top < rc.bottom && Overlaps(rc);
}

Region Region::Intersected(const RECT& rc) const {
    if (rects_.empty() || rc.left >= rc.right || rc.top >= rc.bottom || !ExtentsOverlap(extents_, rc)) return {};
    if (rc.left <= extents_.left && rc.right >= extents_.right && rc.top <= extents_.top &&
        rc.bottom >= extents_.bottom)
        return *this;
    RegionBuilder out(rects_.size());
    for (RegionBand band : BandsFrom(rc.top)) {
        if (band.top >= rc.bottom) break;
        out.BeginBand(std::max(band.top, rc.top), std::min(band.bottom, rc.bottom));
        for (const RECT& r : band.rects) {
            if (r.right <= rc.left) continue;
            if (r.left >= rc.right) break;
            out.AddSpan(std::max(r.left, rc.left), std::min(r.right, rc.right));
        }
        out.EndBand();
    }
    return out.Finish();
}

Region Region::Combine(const Region& a, const Region& b, int mode) {
    switch (mode) {
        case RGN_COPY:
            return a;
        case RGN_AND:
            if (a.Empty() || b.Empty() || !ExtentsOverlap(a.extents_, b.extents_)) return {};
            if (a.rects_.size() == 1) return b.Intersected(a.extents_);
            if (b.rects_.size() == 1) return a.Intersected(b.extents_);
            return Sweep(a, b, kAndTable);
        case RGN_OR:
            if (a.Empty()) return b;
            if (b.Empty()) return a;
            return Sweep(a, b, kOrTable);
        case RGN_XOR:
            if (a.Empty()) return b;
            if (b.Empty()) return a;
            return Sweep(a, b, kXorTable);
        case RGN_DIFF:
            if (a.Empty() || b.Empty() || !ExtentsOverlap(a.extents_, b.extents_)) return a;
            return Sweep(a, b, kDiffTable);
        default:
            return {};
    }
}

Region Region::FromRects(const std::vector<RECT>& rects) { return FromRects(std::span<const RECT>(rects)); }

Region Region::FromRects(std::span<const RECT> rects) {
    std::vector<RECT> sorted;
    sorted.reserve(rects.size());
    for (const RECT& r : rects)
        if (r.left < r.right && r.top < r.bottom) sorted.push_back(r);
    if (sorted.empty()) return {};
    if (sorted.size() == 1) return Region(sorted.front());
    // Rows one pixel high already in y-x order (a polygon's or an
    // ellipse's spans): each row is a band of its own as it comes, which is
    // what the sweep below would make of them.
    const bool rowsInOrder = std::adjacent_find(sorted.begin(), sorted.end(), [](const RECT& p, const RECT& q) {
                                 return p.bottom != p.top + 1 || q.top < p.top || (q.top == p.top && q.left < p.left);
                             }) == sorted.end() &&
                             sorted.back().bottom == sorted.back().top + 1;
    if (rowsInOrder) {
        RegionBuilder out(sorted.size());
        for (std::size_t i = 0; i < sorted.size();) {
            const LONG y = sorted[i].top;
            out.BeginBand(y, y + 1);
            for (; i < sorted.size() && sorted[i].top == y; ++i) out.AddSpan(sorted[i].left, sorted[i].right);
            out.EndBand();
        }
        return out.Finish();
    }
    std::sort(sorted.begin(), sorted.end(),
              [](const RECT& p, const RECT& q) { return p.top != q.top ? p.top < q.top : p.left < q.left; });

    std::vector<LONG> edges;
    edges.reserve(sorted.size() * 2);
    for (const RECT& r : sorted) {
        edges.push_back(r.top);
        edges.push_back(r.bottom);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());

    // Sweep down the rows: `active` holds the rectangles covering the
    // current slice, kept sorted by left so each slice's spans come out in
    // order and merge as they are added.
    RegionBuilder out(sorted.size());
    std::vector<RECT> active;
    std::size_t next = 0;
    const auto byLeft = [](const RECT& p, const RECT& q) { return p.left < q.left; };
    for (std::size_t k = 0; k + 1 < edges.size(); ++k) {
        const LONG y0 = edges[k], y1 = edges[k + 1];
        std::erase_if(active, [y0](const RECT& r) { return r.bottom <= y0; });
        // The rectangles that start here come in order of left already:
        // merged in at once, so that a slice thick with overlapping
        // rectangles costs its size, not its size squared.
        const std::size_t held = active.size();
        for (; next < sorted.size() && sorted[next].top == y0; ++next) active.push_back(sorted[next]);
        std::inplace_merge(active.begin(), active.begin() + std::ptrdiff_t(held), active.end(), byLeft);
        if (active.empty()) continue;
        out.BeginBand(y0, y1);
        for (const RECT& r : active) out.AddSpan(r.left, r.right);
        out.EndBand();
    }
    return out.Finish();
}

bool Region::operator==(const Region& other) const {
    return std::equal(rects_.begin(), rects_.end(), other.rects_.begin(), other.rects_.end(),
                      [](const RECT& p, const RECT& q) {
                          return p.left == q.left && p.top == q.top && p.right == q.right && p.bottom == q.bottom;
                      });
}

}  // namespace gdi::detail
