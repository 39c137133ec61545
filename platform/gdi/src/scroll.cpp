// ScrollDC.
//
// As measured on the reference (memory DCs):
//   area         = the scroll rectangle and the clip rectangle (whichever are
//                  given; neither: the whole surface) met edge by edge, each
//                  edge the inner of the two, then put in order (so that two
//                  rectangles that miss each other give the gap between
//                  them), and cut to the surface and the DC's clip region;
//   source       = area: only its pixels move;
//   destination  = (area + (dx, dy)) ∩ the clip rectangle in order (when
//                  given; the scroll rectangle does not limit it) ∩ the
//                  surface and, as for every drawing call, the clip region;
//   update       = area − (area + (dx, dy)): the pixels of the area whose
//                  source was not in it.  With neither rectangle given the
//                  update is empty.
// Uncovered pixels keep what they showed; the caller repaints the update.
#include "raster.h"

#include <algorithm>
#include <vector>

namespace gdi {

using namespace detail;

BOOL ScrollDC(HDC hdc, int dx, int dy, const RECT* scroll, const RECT* clipRect, HRGN updateRgn, RECT* update) {
    Dc* dc = LookupDc(hdc);
    if (!dc) return FALSE;
    soft::RecordedOp rec{};
    rec.kind = soft::OpKind::ScrollDC;
    if (scroll) {
        rec.x = scroll->left;
        rec.y = scroll->top;
        // Held, as every recorded extent is: a rectangle 2^31 across has none in int.
        rec.width = raster::Clamp30((long long)scroll->right - scroll->left);
        rec.height = raster::Clamp30((long long)scroll->bottom - scroll->top);
    }
    rec.dx = dx;
    rec.dy = dy;
    Record(*dc, rec);

    RegionObj* rgn = nullptr;
    if (updateRgn) {
        rgn = LookupRegion(updateRgn);
        if (!rgn) return FALSE;
    }
    const Surface* target = dc->Target();
    const RECT whole{0, 0, target ? target->width : 0, target ? target->height : 0};
    auto ordered = [](RECT r) {
        if (r.right < r.left) std::swap(r.left, r.right);
        if (r.bottom < r.top) std::swap(r.top, r.bottom);
        return r;
    };
    RECT met = scroll ? *scroll : (clipRect ? *clipRect : whole);
    if (scroll && clipRect)
        met = RECT{std::max(scroll->left, clipRect->left), std::max(scroll->top, clipRect->top),
                   std::min(scroll->right, clipRect->right), std::min(scroll->bottom, clipRect->bottom)};
    const RECT areaRect = raster::Intersect(ordered(met), whole);
    const Region area = dc->state.clip ? dc->state.clip->Intersected(areaRect) : Region(areaRect);
    const RECT limit = clipRect ? raster::Intersect(ordered(*clipRect), whole) : whole;

    Region arrived = area;
    arrived.Offset(dx, dy);
    Region moved = arrived.Intersected(limit);
    if (dc->state.clip) moved = Region::Combine(moved, *dc->state.clip, RGN_AND);
    if (!moved.Empty()) {
        // Rectangles are visited against the motion (bands, and rectangles
        // within a band) so that no source is overwritten before it is read.
        std::vector<RECT> order(moved.Rects().begin(), moved.Rects().end());
        std::stable_sort(order.begin(), order.end(), [&](const RECT& a, const RECT& b) {
            if (a.top != b.top) return dy > 0 ? a.top > b.top : a.top < b.top;
            return dx > 0 ? a.left > b.left : a.left < b.left;
        });
        for (const RECT& r : order) raster::RunBlit(*dc, r, dc, -dx, -dy, 0xCC);
    }

    Region exposed;
    if (scroll || clipRect) exposed = Region::Combine(area, arrived, RGN_DIFF);
    if (rgn) rgn->region = exposed;
    if (update) *update = exposed.Extents();
    return TRUE;
}

}  // namespace gdi
