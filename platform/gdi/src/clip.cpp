// Clipping.  A DC's clip is a region in device coordinates, or none (the
// whole surface).  Combining with "none" combines with the surface's
// rectangle; IntersectClipRect on "none" takes the rectangle as it is.
// What drawing uses is EffectiveClip: the clip intersected with the
// surface's bounds, cached in the DC until clipDirty says otherwise.
#include "state.h"

#include <algorithm>

namespace gdi::detail {

namespace {
RECT Bounds(const Dc& dc) {
    const Surface* t = dc.Target();
    return RECT{0, 0, t->width, t->height};
}
}  // namespace

const Region& EffectiveClip(Dc& dc) {
    if (dc.clipDirty) {
        RECT bounds = Bounds(dc);
        dc.clipCache = dc.state.clip ? dc.state.clip->Intersected(bounds) : Region(bounds);
        dc.clipDirty = false;
    }
    return dc.clipCache;
}

}  // namespace gdi::detail

namespace gdi {
using namespace detail;

int SelectClipRgn(HDC dc, HRGN rgn) { return ExtSelectClipRgn(dc, rgn, RGN_COPY); }

int ExtSelectClipRgn(HDC dc, HRGN rgn, int mode) {
    Dc* d = LookupDc(dc);
    if (!d || mode < RGN_AND || mode > RGN_COPY) return ERROR;
    if (!rgn) {
        if (mode != RGN_COPY) return ERROR;
        d->state.clip.reset();
        d->clipDirty = true;
        return SIMPLEREGION;
    }
    RegionObj* r = LookupRegion(rgn);
    if (!r) return ERROR;
    if (mode == RGN_COPY) {
        d->state.clip = r->region;
    } else {
        Region base = d->state.clip ? *d->state.clip : Region(Bounds(*d));
        d->state.clip = Region::Combine(base, r->region, mode);
    }
    d->clipDirty = true;
    return d->state.clip->Complexity();
}

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
    Dc* d = LookupDc(dc);
    if (!d) return ERROR;
    Region rect(RECT{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)});
    d->state.clip = d->state.clip ? Region::Combine(*d->state.clip, rect, RGN_AND) : rect;
    d->clipDirty = true;
    return d->state.clip->Complexity();
}

int GetClipBox(HDC dc, RECT* box) {
    Dc* d = LookupDc(dc);
    if (!d || !box) return ERROR;
    const Region& clip = EffectiveClip(*d);
    if (clip.Empty()) {
        // The region's extents met with the surface edge by edge, as they
        // come: a clip beside the surface gives the gap between them.
        const RECT e = d->state.clip ? d->state.clip->Extents() : RECT{0, 0, 0, 0};
        const RECT b = Bounds(*d);
        *box = d->state.clip && !d->state.clip->Empty()
                   ? RECT{std::max(e.left, b.left), std::max(e.top, b.top), std::min(e.right, b.right),
                          std::min(e.bottom, b.bottom)}
                   : RECT{0, 0, 0, 0};
        return NULLREGION;
    }
    *box = clip.Extents();
    return clip.Complexity();
}

int GetClipRgn(HDC dc, HRGN rgn) {
    Dc* d = LookupDc(dc);
    RegionObj* r = LookupRegion(rgn);
    if (!d || !r) return -1;
    if (!d->state.clip) return 0;
    r->region = *d->state.clip;
    return 1;
}

}  // namespace gdi
