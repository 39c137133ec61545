// Regions as y-x banded rectangle lists.
//
// A region is a set of pixels kept as a list of non-overlapping rectangles
// sorted by top, then left.  The rectangles are grouped in bands: every
// rectangle of a band has the same top and bottom, rectangles in a band do
// not touch (adjacent ones are merged), and two bands that touch vertically
// and have identical x-spans are merged into one.  This canonical form makes
// two equal pixel sets compare equal rectangle by rectangle, lets a clipper
// walk a region band by band, and lets the combine operations run as one
// sweep over both inputs' bands.  `extents` is the bounding box (all zero
// for the empty region).
//
// Coordinates are the full int32 range: a rectangle may reach from INT_MIN
// to INT_MAX, so widths and heights are never formed in 32 bits here.
#pragma once

#include <gdi/gdi.h>

#include <cstddef>
#include <span>
#include <vector>

namespace gdi::detail {

// One band of a region: the rows [top, bottom) and their x-spans, left to
// right, as rectangles that all share that top and bottom.
struct RegionBand {
    LONG top, bottom;
    std::span<const RECT> rects;
};

class Region {
public:
    Region() = default;
    explicit Region(const RECT& rc);  // normalised: an empty or inverted rect gives the empty region

    static Region FromRect(int left, int top, int right, int bottom);

    bool Empty() const { return rects_.empty(); }
    // NULLREGION, SIMPLEREGION or COMPLEXREGION.
    int Complexity() const;
    const RECT& Extents() const { return extents_; }
    const std::vector<RECT>& Rects() const { return rects_; }

    // Moves the region.  Returns false and leaves it unchanged when a
    // coordinate would leave the int32 range.
    bool Offset(int dx, int dy);
    bool Contains(int x, int y) const;
    // True when rc and the region share a pixel (an empty rc shares none).
    bool Intersects(const RECT& rc) const;
    // The test RectInRegion makes: rc overlaps a rectangle of the region as
    // open intervals, so a zero-width rc strictly inside a rectangle counts.
    bool Overlaps(const RECT& rc) const;

    // The combine modes of CombineRgn (RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF,
    // RGN_COPY returns a).  An unknown mode gives the empty region.
    static Region Combine(const Region& a, const Region& b, int mode);
    Region Intersected(const RECT& rc) const;

    // Builds a region from arbitrary (possibly overlapping, unsorted)
    // rectangles; used by the elliptic and polygon rasterisers.  Empty and
    // inverted rectangles add nothing.
    static Region FromRects(const std::vector<RECT>& rects);
    static Region FromRects(std::span<const RECT> rects);

    bool operator==(const Region& other) const;

    // Band-by-band walk for clippers:  for (RegionBand b : region.Bands()) ...
    class BandIterator {
    public:
        BandIterator(const RECT* at, const RECT* end) : at_(at), end_(end), next_(BandEnd(at, end)) {}
        RegionBand operator*() const {
            return {at_->top, at_->bottom, std::span<const RECT>(at_, std::size_t(next_ - at_))};
        }
        BandIterator& operator++() {
            at_ = next_;
            next_ = BandEnd(at_, end_);
            return *this;
        }
        bool operator==(const BandIterator& o) const { return at_ == o.at_; }

    private:
        static const RECT* BandEnd(const RECT* p, const RECT* end) {
            const RECT* q = p;
            while (q != end && q->top == p->top) ++q;
            return q;
        }
        const RECT* at_;
        const RECT* end_;
        const RECT* next_;
    };
    struct BandRange {
        const RECT* first;
        const RECT* last;
        BandIterator begin() const { return {first, last}; }
        BandIterator end() const { return {last, last}; }
    };
    BandRange Bands() const { return {rects_.data(), rects_.data() + rects_.size()}; }
    // The bands from the first one whose bottom lies below y (a clipper
    // starting at row y skips the bands above it without walking them).
    BandRange BandsFrom(int y) const;

private:
    void ComputeExtents();

    std::vector<RECT> rects_;
    RECT extents_{0, 0, 0, 0};
    friend class RegionBuilder;
};

// The pixels of polygons filled together by ALTERNATE or WINDING, to the
// coverage of CreatePolygonRgn (region_shapes.cpp): figure f is the next
// counts[f] points, closed back to its first.
Region PolyPolygonCoverage(const POINT* points, const int* counts, int figures, int mode);

}  // namespace gdi::detail
