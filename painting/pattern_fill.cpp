// Three small drawing services on a caller's DC: a solid or hatched fill, a
// rectangle covered with copies of a tile, and a bevelled frame.
#include <duvivu15r.h>

#include <common/effect/context.h>
#include <common/effect/tracked.h>
#include <kernel/dizazi15d.h>

#include <algorithm>
#include <cstdlib>

using namespace duv;

namespace {

// Pattern styles 2 ... 7.  The rising diagonal comes before the falling
// one, which is not the order of the hatch numbers.
constexpr int kHatchOfStyle[] = {HS_HORIZONTAL, HS_VERTICAL, HS_BDIAGONAL, HS_FDIAGONAL, HS_CROSS, HS_DIAGCROSS};

// One 1-pixel bevel rectangle: top and left lines in the first colour, right
// and bottom lines in the second, which so owns the top-right and
// bottom-left corner pixels.  False when a brush cannot be made (nothing is
// drawn then).
bool DrawBevelRect(HDC dc, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, COLORREF topLeft,
                   COLORREF bottomRight) {
    const TrackedBrush first(dz::TrackCreateSolidBrush(topLeft, DUV_HERE));
    const TrackedBrush second(dz::TrackCreateSolidBrush(bottomRight, DUV_HERE));
    if (!first || !second) return false;
    const Selection selected(dc, first);
    PatBlt(dc, x, y, w - 1, 1, PATCOPY);
    PatBlt(dc, x, y, 1, h - 1, PATCOPY);
    SelectObject(dc, second);
    PatBlt(dc, x + w - 1, y, 1, h, PATCOPY);
    PatBlt(dc, x, y + h - 1, w, 1, PATCOPY);
    return true;
}

// A band of n rings stepping inward from r, until the rings become empty.
bool DrawBevelBand(HDC dc, const RECT& r, std::int32_t n, COLORREF topLeft, COLORREF bottomRight) {
    const std::int32_t W = r.right - r.left, H = std::abs(r.bottom - r.top);
    for (std::int32_t k = 0; k < n; ++k) {
        const std::int32_t w = W - 2 * k, h = H - 2 * k;
        if (w < 1 || h < 1) break;  // every later ring is smaller still
        if (!DrawBevelRect(dc, r.left + k, r.top + k, w, h, topLeft, bottomRight)) return false;
    }
    return true;
}

}  // namespace

extern "C" DUVIVU15R_API int32_t Qor_EfxPatternFillRect(HDC hdc, const RECT* rect, uint32_t style,
                                                        COLORREF backColor, COLORREF hatchColor) {
    if (!hdc || !rect) return ResultInvalidParameter;
    const std::int32_t width = rect->right - rect->left, height = std::abs(rect->bottom - rect->top);
    if (style == 1) return ResultSuccess;  // the "no fill" style
    if (style == 0) {
        const TrackedBrush brush(dz::TrackCreateSolidBrush(backColor, DUV_HERE));
        if (!brush) return ResultFailure;
        const Selection selected(hdc, brush);
        PatBlt(hdc, rect->left, rect->top, width, height, PATCOPY);
        return ResultSuccess;
    }
    if (style > 7) return ResultInvalidParameter;
    // The spaces between the hatch lines take the background colour.
    const TrackedBrush brush(dz::TrackCreateHatchBrush(kHatchOfStyle[style - 2], hatchColor, DUV_HERE));
    if (!brush) return ResultFailure;
    const int previousMode = SetBkMode(hdc, OPAQUE);
    const Selection selected(hdc, brush);
    const COLORREF previousColor = SetBkColor(hdc, backColor);
    PatBlt(hdc, rect->left, rect->top, width, height, PATCOPY);
    SetBkMode(hdc, previousMode);
    SetBkColor(hdc, previousColor);
    return ResultSuccess;
}

extern "C" DUVIVU15R_API int32_t Qor_EfxTileRect(HDC hdc, const RECT* rect, HDC srcDC, const RECT* srcRect) {
    if (!hdc || !rect || !srcDC || !srcRect) return ResultInvalidParameter;
    const std::int32_t tw = srcRect->right - srcRect->left, th = std::abs(srcRect->bottom - srcRect->top);
    // A tile without area would never advance the walk below.
    if (tw <= 0 || th == 0) return ResultInvalidParameter;
    // Tiles cut at the right and bottom edges keep their top-left part.
    for (std::int32_t y = rect->top; y < rect->bottom;) {
        const std::int32_t rowHeight = std::min<std::int32_t>(rect->bottom - y, th);
        for (std::int32_t x = rect->left; x < rect->right;) {
            const std::int32_t w = std::min<std::int32_t>(rect->right - x, tw);
            BitBlt(hdc, x, y, w, rowHeight, srcDC, srcRect->left, srcRect->top, SRCCOPY);
            x += w;
        }
        y += rowHeight;
    }
    return ResultSuccess;
}

extern "C" DUVIVU15R_API int32_t Qor_EfxDrawFrame(HDC hdc, RECT* rect, uint32_t flags, int32_t frameWidth,
                                                  COLORREF frameColor, int32_t innerWidth, COLORREF innerColor1,
                                                  COLORREF innerColor2, int32_t outerWidth, COLORREF outerColor1,
                                                  COLORREF outerColor2) {
    if (!rect) return ResultInvalidParameter;
    const std::uint32_t innerOrder = flags & 0x0F, outerOrder = flags & 0xF0;
    if (innerOrder > 1 || (outerOrder != 0x00 && outerOrder != 0x10)) return ResultInvalidParameter;

    struct Band {
        std::int32_t width;
        COLORREF topLeft, bottomRight;
    };
    const Band bands[] = {
        {outerWidth, outerOrder == 0 ? outerColor1 : outerColor2, outerOrder == 0 ? outerColor2 : outerColor1},
        {frameWidth, frameColor, frameColor},
        {innerWidth, innerOrder == 0 ? innerColor2 : innerColor1, innerOrder == 0 ? innerColor1 : innerColor2},
    };
    // Without a DC only the inner rectangle is worked out.  R keeps shrinking
    // past empty: the rectangle handed back may be inverted.
    RECT r = *rect;
    for (const Band& band : bands) {
        if (hdc && !IsRectEmpty(&r) && band.width != 0 &&
            !DrawBevelBand(hdc, r, band.width, band.topLeft, band.bottomRight))
            return ResultFailure;
        InflateRect(&r, -band.width, -band.width);
    }
    if (flags & 0x100) *rect = r;
    return ResultSuccess;
}
