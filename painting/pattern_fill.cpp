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
    // Wide: the rectangle may be up to 2^32 across once its bands have
    // inverted it.  A ring that fits (w, h >= 1) has corners in range.
    const std::int64_t W = std::int64_t(r.right) - r.left, H = std::llabs(std::int64_t(r.bottom) - r.top);
    // Ring k covers the edge of (left + k, top + k) .. (right - k, top + H - k).
    // Only the rings from the first that is not wholly inside the clip box to
    // the last that reaches it can show; the others are skipped, so that a
    // band a billion rings wide on a small surface costs what it shows.
    RECT box;
    const int complexity = GetClipBox(dc, &box);
    if (complexity == ERROR || complexity == NULLREGION) return true;
    const std::int64_t L = r.left, T = r.top, R = L + W, B = T + H;
    const std::int64_t inside = std::min({box.left - L - 1, box.top - T - 1, R - 1 - box.right, B - 1 - box.bottom});
    const std::int64_t reach =
        std::min({std::int64_t(box.right) - L, R - box.left, std::int64_t(box.bottom) - T, B - box.top});
    const std::int64_t first = std::max<std::int64_t>(0, inside + 1), last = std::min<std::int64_t>(n, reach);
    for (std::int64_t k = first; k < last; ++k) {
        const std::int64_t w = W - 2 * std::int64_t(k), h = H - 2 * std::int64_t(k);
        if (w < 1 || h < 1) break;  // every later ring is smaller still
        if (w > INT32_MAX || h > INT32_MAX) continue;  // a ring no DC can hold: it lies outside every surface
        if (!DrawBevelRect(dc, std::int32_t(L + k), std::int32_t(T + k), std::int32_t(w), std::int32_t(h), topLeft,
                           bottomRight))
            return false;
    }
    return true;
}

}  // namespace

extern "C" DUVIVU15R_API int32_t Qor_EfxPatternFillRect(HDC hdc, const RECT* rect, uint32_t style,
                                                        COLORREF backColor, COLORREF hatchColor) {
    if (!hdc || !rect) return ResultInvalidParameter;
    std::int32_t width, height;
    if (!Extents(*rect, width, height)) return ResultInvalidParameter;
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
    std::int32_t tw, th;
    if (!Extents(*srcRect, tw, th)) return ResultInvalidParameter;
    // A tile without area would never advance the walk below.
    if (tw <= 0 || th == 0) return ResultInvalidParameter;
    // Tiles cut at the right and bottom edges keep their top-left part.
    // The walk starts at the first tile that reaches the DC's clip box and
    // ends past it: the tiles outside draw nothing.  Wide, so that a
    // rectangle near the ends of int steps without overflow.
    RECT box;
    if (GetClipBox(hdc, &box) == ERROR) return ResultSuccess;
    const auto firstTile = [](std::int64_t from, std::int64_t visible, std::int64_t tile) {
        return visible <= from ? from : from + (visible - from) / tile * tile;
    };
    const std::int64_t yEnd = std::min<std::int64_t>(rect->bottom, box.bottom);
    const std::int64_t xEnd = std::min<std::int64_t>(rect->right, box.right);
    for (std::int64_t y = firstTile(rect->top, box.top, th); y < yEnd;) {
        const std::int64_t rowHeight = std::min<std::int64_t>(rect->bottom - y, th);
        for (std::int64_t x = firstTile(rect->left, box.left, tw); x < xEnd;) {
            const std::int64_t w = std::min<std::int64_t>(rect->right - x, tw);
            BitBlt(hdc, int(x), int(y), int(w), int(rowHeight), srcDC, srcRect->left, srcRect->top, SRCCOPY);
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
        // -width as 32-bit arithmetic gives it (wrapping at INT_MIN).
        const int inward = std::int32_t(0u - std::uint32_t(band.width));
        InflateRect(&r, inward, inward);
    }
    if (flags & 0x100) *rect = r;
    return ResultSuccess;
}
