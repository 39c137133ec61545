// ScrollDC.
//
// As measured on the reference (memory DCs):
//   source area  = scroll rectangle ∩ clip rectangle (whichever are given;
//                  neither: the whole surface);
//   destination  = (source area + (dx, dy)) ∩ clip rectangle (when given;
//                  the scroll rectangle does not limit it), and as every
//                  drawing call, ∩ the DC's clip region;
//   update       = source area − destination, when a scroll or clip
//                  rectangle is given; with neither, the update is empty.
// With a clip region selected, only pixels whose source lies inside it move
// (the region limits the source as well as the destination), so nothing
// from outside the region is dragged in.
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
        rec.width = scroll->right - scroll->left;
        rec.height = scroll->bottom - scroll->top;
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
    RECT srcArea = scroll ? *scroll : (clipRect ? *clipRect : whole);
    if (scroll && clipRect) srcArea = raster::Intersect(*scroll, *clipRect);
    const RECT limit = clipRect ? *clipRect : whole;
    RECT dest{srcArea.left + dx, srcArea.top + dy, srcArea.right + dx, srcArea.bottom + dy};
    dest = raster::Intersect(dest, limit);
    if (raster::EmptyRect(srcArea)) dest = RECT{0, 0, 0, 0};

    if (!raster::EmptyRect(dest)) {
        if (!dc->state.clip) {
            raster::RunBlit(*dc, dest, dc, -dx, -dy, 0xCC);
        } else {
            // The moved pixels: the region's part of the source, shifted,
            // within the destination.  Bands are visited against the motion
            // (and rectangles of a band against it too) so that no source is
            // overwritten before it is read.
            Region moved = dc->state.clip->Intersected(srcArea);
            moved.Offset(dx, dy);
            moved = moved.Intersected(dest);
            const auto& rects = moved.Rects();
            std::vector<RECT> order(rects.begin(), rects.end());
            std::stable_sort(order.begin(), order.end(), [&](const RECT& a, const RECT& b) {
                if (a.top != b.top) return dy > 0 ? a.top > b.top : a.top < b.top;
                return dx > 0 ? a.left > b.left : a.left < b.left;
            });
            for (const RECT& r : order) raster::RunBlit(*dc, r, dc, -dx, -dy, 0xCC);
        }
    }

    Region exposed;
    if ((scroll || clipRect) && !raster::EmptyRect(srcArea))
        exposed = Region::Combine(Region(srcArea), Region(dest), RGN_DIFF);
    if (rgn) rgn->region = exposed;
    if (update) *update = exposed.Extents();
    return TRUE;
}

}  // namespace gdi
