// Single pixels: COLORREF <-> physical pixel values, and GetPixel / SetPixel
// / GetNearestColor.
//
// Colour to pixel, as Windows' display drivers do it:
//   * 1 and 8 bpp: the nearest colour-table entry by squared RGB distance,
//     the lowest index winning ties (so on a black/white table a grey turns
//     white exactly when r + g + b > 382);
//   * 16 bpp: each channel truncated to its field (no rounding);
//   * 24 / 32 bpp: exact; the byte above the colour is 0.
// Pixel to colour expands 5- and 6-bit fields by repeating their top bits,
// so that 0x1F reads back as 0xFF.
#include "raster.h"

#include <bit>

namespace gdi::detail {

namespace {

struct Field {
    int shift;
    int bits;
};
// The usual masks answered without counting bits: every pixel of the
// generic paths comes through here, and a processor without a population
// count instruction counts them in a library call.
Field FieldOf(DWORD mask) {
    switch (mask) {
    case 0: return {0, 0};
    case 0x0000FF: return {0, 8};
    case 0x00FF00: return {8, 8};
    case 0xFF0000: return {16, 8};
    case 0x001F: return {0, 5};
    case 0x03E0: return {5, 5};
    case 0x7C00: return {10, 5};
    case 0x07E0: return {5, 6};
    case 0xF800: return {11, 5};
    default: return {std::countr_zero(mask), std::popcount(mask)};
    }
}

DWORD Pack(DWORD channel, Field f) {
    if (f.bits == 0) return 0;
    DWORD v = f.bits <= 8 ? channel >> (8 - f.bits) : channel << (f.bits - 8);
    return v << f.shift;
}

DWORD Unpack(DWORD pixel, Field f) {
    if (f.bits == 0) return 0;
    DWORD v = (pixel >> f.shift) & ((DWORD(1) << f.bits) - 1);
    if (f.bits >= 8) return v >> (f.bits - 8);
    // Repeat the field's bits down to fill eight.
    DWORD out = 0;
    int have = 0;
    while (have < 8) {
        out = (out << f.bits) | v;
        have += f.bits;
    }
    return out >> (have - 8);
}

DWORD MaskOr(DWORD mask, DWORD fallback) { return mask ? mask : fallback; }

}  // namespace

DWORD NearestIndex(const std::vector<RGBQUAD>& colors, COLORREF rgb) {
    const int r = GetRValue(rgb), g = GetGValue(rgb), b = GetBValue(rgb);
    DWORD best = 0;
    int bestDist = 0x7FFFFFFF;
    for (std::size_t i = 0; i < colors.size(); ++i) {
        const int dr = colors[i].rgbRed - r, dg = colors[i].rgbGreen - g, db = colors[i].rgbBlue - b;
        const int dist = dr * dr + dg * dg + db * db;
        if (dist < bestDist) {
            bestDist = dist;
            best = DWORD(i);
            if (dist == 0) break;
        }
    }
    return best;
}

DWORD ColorToPixel(const Surface& s, COLORREF rgb) {
    rgb &= 0xFFFFFF;
    switch (s.bpp) {
    case 1:
    case 4:
    case 8:
        return s.colors.empty() ? 0 : NearestIndex(s.colors, rgb) & raster::PixelMask(s.bpp);
    case 16:
        return Pack(GetRValue(rgb), FieldOf(MaskOr(s.rMask, 0x7C00))) |
               Pack(GetGValue(rgb), FieldOf(MaskOr(s.gMask, 0x03E0))) |
               Pack(GetBValue(rgb), FieldOf(MaskOr(s.bMask, 0x001F)));
    case 24:
        return (DWORD(GetRValue(rgb)) << 16) | (DWORD(GetGValue(rgb)) << 8) | GetBValue(rgb);
    default:
        return Pack(GetRValue(rgb), FieldOf(MaskOr(s.rMask, 0xFF0000))) |
               Pack(GetGValue(rgb), FieldOf(MaskOr(s.gMask, 0x00FF00))) |
               Pack(GetBValue(rgb), FieldOf(MaskOr(s.bMask, 0x0000FF)));
    }
}

COLORREF PixelToColor(const Surface& s, DWORD pixel) {
    switch (s.bpp) {
    case 1:
    case 4:
    case 8: {
        const DWORD i = pixel & raster::PixelMask(s.bpp);
        if (i >= s.colors.size()) return 0;
        const RGBQUAD& q = s.colors[i];
        return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
    }
    case 16:
        return RGB(BYTE(Unpack(pixel, FieldOf(MaskOr(s.rMask, 0x7C00)))),
                   BYTE(Unpack(pixel, FieldOf(MaskOr(s.gMask, 0x03E0)))),
                   BYTE(Unpack(pixel, FieldOf(MaskOr(s.bMask, 0x001F)))));
    case 24:
        return RGB(BYTE(pixel >> 16), BYTE(pixel >> 8), BYTE(pixel));
    default:
        return RGB(BYTE(Unpack(pixel, FieldOf(MaskOr(s.rMask, 0xFF0000)))),
                   BYTE(Unpack(pixel, FieldOf(MaskOr(s.gMask, 0x00FF00)))),
                   BYTE(Unpack(pixel, FieldOf(MaskOr(s.bMask, 0x0000FF)))));
    }
}

DWORD ReadPixel(const Surface& s, int x, int y) {
    if (x < 0 || y < 0 || x >= s.width || y >= s.height || !s.top) return 0;
    DWORD v;
    raster::LoadRow(s, x, y, 1, &v);
    return v;
}

void WritePixel(const Surface& s, int x, int y, DWORD pixel) {
    if (x < 0 || y < 0 || x >= s.width || y >= s.height || !s.top) return;
    raster::StoreRow(s, x, y, 1, &pixel);
}

}  // namespace gdi::detail

namespace gdi {

using namespace detail;

COLORREF GetPixel(HDC hdc, int x, int y) {
    Dc* dc = LookupDc(hdc);
    if (!dc) return CLR_INVALID;
    const Surface* s = dc->Target();
    if (!s || !EffectiveClip(*dc).Contains(x, y)) return CLR_INVALID;
    return PixelToColor(*s, ReadPixel(*s, x, y));
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
    Dc* dc = LookupDc(hdc);
    if (!dc) return CLR_INVALID;
    soft::RecordedOp op{};
    op.kind = soft::OpKind::SetPixel;
    op.x = x;
    op.y = y;
    op.width = op.height = 1;
    op.color = color;
    Record(*dc, op);
    const Surface* s = dc->Target();
    if (!s) return CLR_INVALID;
    // A pixel outside the clip is not written, but the call still answers
    // with the colour it would have set.
    const DWORD pixel = ColorToPixel(*s, ResolveColor(*dc, color));
    if (EffectiveClip(*dc).Contains(x, y) && !raster::Discarding()) WritePixel(*s, x, y, pixel);
    return PixelToColor(*s, pixel);
}

COLORREF GetNearestColor(HDC hdc, COLORREF color) {
    Dc* dc = LookupDc(hdc);
    if (!dc) return CLR_INVALID;
    const Surface* s = dc->Target();
    if (!s) return CLR_INVALID;
    // A display without a palette hands palette-index and palette-relative
    // colours back as given.
    if (dc->isScreen && s->bpp > 8 && (color >> 24) != 0) return color;
    return PixelToColor(*s, ColorToPixel(*s, ResolveColor(*dc, color)));
}

}  // namespace gdi
