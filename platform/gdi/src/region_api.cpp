// The Win32 region calls over the region engine.
//
// Rectangles handed to the creating calls are normalised first (an inverted
// rectangle describes the same pixels as its upright form), and a zero-width
// or zero-height one makes an empty region, whose box reads as all zeros.
// CombineRgn builds the result aside before storing it, so the destination
// may be either operand; RGN_COPY reads only the first operand, and an
// unknown mode fails without touching the destination.  OffsetRgn fails,
// leaving the region as it was, rather than let a coordinate wrap.

#include "objects.h"

#include <algorithm>
#include <memory>

namespace gdi {

namespace {

detail::Region NormalisedRect(int left, int top, int right, int bottom) {
    return detail::Region::FromRect(std::min(left, right), std::min(top, bottom), std::max(left, right),
                                    std::max(top, bottom));
}

}  // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    auto obj = std::make_unique<detail::RegionObj>();
    obj->region = NormalisedRect(left, top, right, bottom);
    return static_cast<HRGN>(detail::Register(std::move(obj)));
}

HRGN CreateRectRgnIndirect(const RECT* rc) {
    if (!rc) return nullptr;
    return CreateRectRgn(rc->left, rc->top, rc->right, rc->bottom);
}

BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom) {
    detail::RegionObj* obj = detail::LookupRegion(rgn);
    if (!obj) return FALSE;
    obj->region = NormalisedRect(left, top, right, bottom);
    return TRUE;
}

int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode) {
    if (mode < RGN_AND || mode > RGN_COPY) return ERROR;
    detail::RegionObj* out = detail::LookupRegion(dst);
    const detail::RegionObj* ra = detail::LookupRegion(a);
    if (!out || !ra) return ERROR;
    if (mode == RGN_COPY) {
        if (out != ra) out->region = ra->region;
        return out->region.Complexity();
    }
    const detail::RegionObj* rb = detail::LookupRegion(b);
    if (!rb) return ERROR;
    out->region = detail::Region::Combine(ra->region, rb->region, mode);
    return out->region.Complexity();
}

int OffsetRgn(HRGN rgn, int dx, int dy) {
    detail::RegionObj* obj = detail::LookupRegion(rgn);
    if (!obj || !obj->region.Offset(dx, dy)) return ERROR;
    return obj->region.Complexity();
}

int GetRgnBox(HRGN rgn, RECT* box) {
    const detail::RegionObj* obj = detail::LookupRegion(rgn);
    if (!obj || !box) return ERROR;
    *box = obj->region.Extents();
    return obj->region.Complexity();
}

BOOL EqualRgn(HRGN a, HRGN b) {
    const detail::RegionObj* ra = detail::LookupRegion(a);
    const detail::RegionObj* rb = detail::LookupRegion(b);
    if (!ra || !rb) return ERROR;
    return ra->region == rb->region ? TRUE : FALSE;
}

BOOL PtInRegion(HRGN rgn, int x, int y) {
    const detail::RegionObj* obj = detail::LookupRegion(rgn);
    return obj && obj->region.Contains(x, y) ? TRUE : FALSE;
}

// The rectangle is taken upright; it counts as inside when it overlaps a
// rectangle of the region as open intervals, so a zero-width rectangle
// strictly inside the region is reported inside, one on its edge is not.
BOOL RectInRegion(HRGN rgn, const RECT* rc) {
    const detail::RegionObj* obj = detail::LookupRegion(rgn);
    if (!obj || !rc) return FALSE;
    const RECT upright{std::min(rc->left, rc->right), std::min(rc->top, rc->bottom), std::max(rc->left, rc->right),
                       std::max(rc->top, rc->bottom)};
    return obj->region.Overlaps(upright) ? TRUE : FALSE;
}

}  // namespace gdi
