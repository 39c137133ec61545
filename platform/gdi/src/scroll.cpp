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
// Uncovered pixels keep what they showed; the caller repaints the update.
#include "raster.h"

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

    if (!raster::EmptyRect(dest)) raster::RunBlit(*dc, dest, dc, -dx, -dy, 0xCC);

    Region exposed;
    if ((scroll || clipRect) && !raster::EmptyRect(srcArea))
        exposed = Region::Combine(Region(srcArea), Region(dest), RGN_DIFF);
    if (rgn) rgn->region = exposed;
    if (update) *update = exposed.Extents();
    return TRUE;
}

}  // namespace gdi
