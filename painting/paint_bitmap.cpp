// Painting a kernel bitmap with a transition.
//
// The display library paints the bitmap into an off-screen memory DC that
// covers exactly the part of the destination a plain paint would change;
// the transfer entry point then brings that picture on screen with the
// effect asked for.  The painted area is computed here from the same
// rectangles the display library receives, with the same outward rounding,
// so that the memory picture and the area the transfer fills agree pixel
// for pixel.
#include "paint_bitmap.h"

#include <duvivu15r.h>

#include "common/effect/composition.h"
#include "common/effect/context.h"
#include "common/effect/memory_surface.h"

#include <display/didada15d.h>
#include <kernel/dizazi15d.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

using namespace duv;

namespace {

constexpr std::int32_t kMaxInt = 0x7FFFFFFF;

// One axis of the mapping from source to destination units:
// q(x) = (x * d + s - 1) / s, the destination offset of source offset x
// rounded outward.  The sums are taken wide, which changes nothing where
// 32 bits hold them; when x * d cannot be trusted to fit, the whole mapping
// goes through doubles, truncated toward zero.
struct AxisMap {
    std::int32_t d, s;
    bool wide;
    std::int32_t operator()(std::int32_t x) const {
        if (wide) {
            // Truncated toward zero, then wrapped to 32 bits like the rest.
            const double q = (double(x) * double(d) + double(s) - 1.0) / double(s);
            return std::int32_t(std::uint32_t(std::int64_t(std::clamp(q, -0x1p62, 0x1p62))));
        }
        return std::int32_t((std::int64_t(x) * d + s - 1) / s);
    }
};

bool Overflows(std::int32_t d, std::int32_t s) { return std::uint32_t(kMaxInt) / std::uint32_t(s) < std::uint32_t(d); }

// Geometry is 32-bit; sums and differences wrap as 32-bit arithmetic does
// rather than being undefined for rectangles near the limits.
std::int32_t Add(std::int64_t a, std::int64_t b) { return std::int32_t(std::uint32_t(a + b)); }
std::int32_t Sub(std::int64_t a, std::int64_t b) { return std::int32_t(std::uint32_t(a - b)); }
std::int32_t Abs(std::int32_t v) { return std::int32_t(std::uint32_t(v < 0 ? -std::int64_t(v) : v)); }

}  // namespace

namespace duv {

RECT PaintedArea(const dz::BitmapHandle& bm, const RECT* srcRect, const RECT* srcClip, const RECT& destRect,
                 const RECT* destClip) {
    RECT s = srcRect ? *srcRect : RECT{0, 0, bm.width, bm.height};
    // The display library paints only inside the source clip, all four
    // edges of it, so the area is measured from the same rectangle.
    RECT c = s;
    if (srcClip && !IntersectRect(&c, srcClip, &s)) return RECT{0, 0, 0, 0};
    const RECT& d = destRect;
    const RECT k = destClip ? *destClip : d;
    if (bm.orientation != 1) {
        dz::RectToOrientation1(&bm, &c);
        dz::RectToOrientation1(&bm, &s);
    }

    RECT area{0, 0, 0, 0};
    const std::int32_t dw = Sub(d.right, d.left), dh = Abs(Sub(d.bottom, d.top));
    const std::int32_t sw = Sub(s.right, s.left), sh = Abs(Sub(s.bottom, s.top));
    if (dw == 0 || dh == 0 || sw == 0 || sh == 0) return area;
    const bool wide = Overflows(dw, sw) || Overflows(dh, sh);
    const AxisMap h{dw, sw, wide}, v{dh, sh, wide};
    // Vertically the offsets are measured from the bottom edges.
    const RECT mapped{Add(d.left, h(Sub(c.left, s.left))), Sub(d.bottom, v(Sub(s.bottom, c.top))),
                      Add(d.left, h(Sub(c.right, s.left))), Sub(d.bottom, v(Sub(s.bottom, c.bottom)))};
    IntersectRect(&area, &k, &mapped);
    return area;
}

// Through a lookup table the picture shows the table's colour; on a
// palettised image an RGB colour becomes the index of the nearest entry of
// the palette the picture was painted with, so the composition compares
// indices, not approximations.
COLORREF PaintedTransparentColor(const dz::BitmapHandle& bm, COLORREF color, HPALETTE palette) {
    if ((bm.flags & dz::kBitmapLookupTable) && bm.lookupTable) {
        const std::uint8_t* t = bm.lookupTable;
        if (color & 0x01000000u) {
            RGBQUAD entry;
            if (dz::GetBitmapPaletteEntries(&bm, int(color & 0xFF), 1, &entry) != 1) return color;
            return RGB(t[entry.rgbRed], t[entry.rgbGreen], t[entry.rgbBlue]);
        }
        return (color & 0xFF000000u) | RGB(t[GetRValue(color)], t[GetGValue(color)], t[GetBValue(color)]);
    }
    if (bm.bitsPerPixel <= 8 && (color >> 24) == 0) {
        RGBQUAD entries[256];
        const int count = dz::GetPaletteHandleEntries(palette, 0, 256, entries);
        if (palette && count > 0) {
            const int index = dz::NearestPaletteEntry(entries, count, color);
            if (index >= 0) return 0x01000000u | COLORREF(index);
        }
    }
    return color;
}

}  // namespace duv

extern "C" DUVIVU15R_API int32_t Qor_EfxPaintBitmap(HDC hdc, dz::BitmapHandle* bitmap, const RECT* srcRect,
                                                    const RECT* srcClipRect, const RECT* destRect,
                                                    const RECT* destClipRect, int32_t effect, int32_t grain,
                                                    uint32_t delay, int32_t speed, int32_t cycles, int32_t pass,
                                                    int32_t passCount, int32_t transparent,
                                                    COLORREF transparentColor, int32_t edgeBarWidth,
                                                    COLORREF edgeBarColor, uint32_t rop) {
    if (!bitmap || !hdc || !destRect || !(bitmap->flags & dz::kBitmapAllocated) || grain == 0)
        return ResultInvalidParameter;

    // The destination clip: what the DC lets through, cut by the caller's.
    RECT clipBox{};
    RECT clip{};
    const RECT* destClip = destClipRect;
    const int complexity = GetClipBox(hdc, &clipBox);
    if (complexity == SIMPLEREGION || complexity == COMPLEXREGION) {
        const RECT box{std::min(clipBox.left, clipBox.right), std::min(clipBox.top, clipBox.bottom),
                       std::max(clipBox.left, clipBox.right), std::max(clipBox.top, clipBox.bottom)};
        if (destClipRect) IntersectRect(&clip, &box, destClipRect);
        else clip = box;
        destClip = &clip;
    }

    const RECT area = PaintedArea(*bitmap, srcRect, srcClipRect, *destRect, destClip);
    if (IsRectEmpty(&area)) return ResultSuccess;
    const std::int32_t areaWidth = Sub(area.right, area.left), areaHeight = Abs(Sub(area.bottom, area.top));

    MemorySurface memory;
    if (memory.Create(hdc, areaWidth, areaHeight) != ResultSuccess) return ResultFailure;
    SetStretchBltMode(hdc, COLORONCOLOR);

    // The palette the display shows the bitmap with, in the background so
    // the memory DC does not take the foreground from the caller's window.
    const std::uint32_t flags = dd::GetDisplayFlags();
    HPALETTE palette = (flags & dd::kUseDcPalette) ? CurrentPalette(hdc) : dd::CreatePaintPalette(hdc, bitmap);
    HPALETTE oldPalette = nullptr;
    if (palette) {
        oldPalette = SelectPalette(memory.DC(), palette, TRUE);
        RealizePalette(memory.DC());
    }

    // The bitmap lands where it would on the destination, relative to the
    // area's corner.
    const std::int32_t left = Sub(destRect->left, area.left), top = Sub(destRect->top, area.top);
    const RECT memoryDest{left, top, Add(left, Sub(destRect->right, destRect->left)),
                          Add(top, Abs(Sub(destRect->bottom, destRect->top)))};
    const RECT memoryClip{0, 0, areaWidth, areaHeight};
    int result = dd::PaintBitmap(memory.DC(), bitmap, srcRect, srcClipRect, &memoryDest, &memoryClip, SRCCOPY);
    dd::SetDisplayFlags(0xFFFFFFFFu, flags);

    if (result == ResultSuccess) {
        if (transparent) transparentColor = PaintedTransparentColor(*bitmap, transparentColor, palette);
        result = Qor_EfxEffectBlt(hdc, area.left, area.top, areaWidth, Sub(area.bottom, area.top),
                                  memory.DC(), 0, 0, effect, grain, delay, speed, cycles, pass,
                                  passCount == 0 ? 1 : passCount, transparent, transparentColor, edgeBarWidth,
                                  edgeBarColor, rop);
    }

    if (palette) SelectPalette(memory.DC(), oldPalette, FALSE);
    return result;
}

extern "C" DUVIVU15R_API int32_t Qor_PaintDCEffect(HDC hdc, dz::BitmapHandle* bitmap, const RECT* srcRect,
                                                   const RECT* srcClipRect, const RECT* destRect,
                                                   const RECT* destClipRect, uint32_t rop, int32_t effect) {
    return Qor_EfxPaintBitmap(hdc, bitmap, srcRect, srcClipRect, destRect, destClipRect, effect, 1, 0, 20, 1, 1, 1, 0,
                              0, 0, 0, rop);
}

extern "C" DUVIVU15R_API int32_t Qor_PaintRgnDCEffect(HDC hdc, dz::BitmapHandle* bitmap, const RECT* srcRect,
                                                      const RECT* srcClipRect, const RECT* destRect,
                                                      const RECT* destClipRect, uint32_t rop, int32_t effect) {
    if (!bitmap) return ResultNoBitmap;
    if (!destRect || !hdc) return ResultInvalidParameter;
    HRGN region = nullptr;
    BOOL mustDelete = FALSE;
    if (int r = dd::BitmapRegion(bitmap, srcRect, destRect, &region, &mustDelete); r != ResultSuccess) return r;
    TrackedRegion owned(mustDelete ? region : nullptr);

    // The caller's clip comes back with RestoreDC; a DC whose state cannot
    // be saved is left alone.
    if (!SaveDC(hdc)) return ResultFailure;
    SelectObject(hdc, region);  // the DC takes a copy as its clip region
    owned.Reset();
    const int result = Qor_PaintDCEffect(hdc, bitmap, srcRect, srcClipRect, destRect, destClipRect, rop, effect);
    RestoreDC(hdc, -1);
    return result;
}
