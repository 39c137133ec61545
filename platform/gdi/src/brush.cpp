// Brushes and pens.  A pattern brush keeps its own copy of the bitmap, so
// the bitmap may be changed or deleted afterwards without touching it.
#include "state.h"

#include <cstdlib>
#include <cstring>

namespace gdi {
using namespace detail;

namespace {

// Takes ownership of the finished brush; callers fill in every field first, since their pointer is
// empty after the move.
HBRUSH RegisterBrush(std::unique_ptr<BrushObj> b) { return static_cast<HBRUSH>(Register(std::move(b))); }

// Builds the duplicate in a local surface and moves it into dst only at the end, so a failed
// allocation leaves dst as it was.
bool CopySurface(const Surface& src, Surface& dst) {
    Surface copy;
    if (!AllocateSurface(copy, src.width, src.height, src.bpp, true, false)) return false;
    copy.colors = src.colors;
    copy.rMask = src.rMask, copy.gMask = src.gMask, copy.bMask = src.bMask;
    copy.isDib = src.isDib;
    ConvertRows(src, 0, copy, 0, src.height, src.width);
    dst = std::move(copy);
    return true;
}

// A packed DIB: the header, the masks or colour table, then the bits.
HBRUSH CreateDibPatternBrush(const void* packed, UINT usage) {
    if (!packed || (usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS)) return nullptr;
    auto* info = static_cast<const BITMAPINFO*>(packed);
    const BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biSize < sizeof(BITMAPINFOHEADER)) return nullptr;
    std::size_t table = 0;
    if (h.biBitCount <= 8) {
        std::size_t full = std::size_t(1) << (h.biBitCount ? h.biBitCount : 1);
        // A biClrUsed of zero, or one not below the full size, means a full table. At 4 bpp full
        // is 16, so biClrUsed 5 gives 5 entries and 0 gives 16.
        std::size_t n = (h.biClrUsed && h.biClrUsed < full) ? h.biClrUsed : full;
        // Palette entries are 16-bit indices, colour entries 4-byte RGBQUADs: 5 entries take 10 or
        // 20 bytes.
        table = n * (usage == DIB_PAL_COLORS ? 2 : 4);
    } else if (h.biCompression == BI_BITFIELDS) {
        // Three DWORD channel masks sit between the header and the bits.
        table = 12;
    }
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, info, usage, &bits, nullptr, 0);
    BitmapObj* b = LookupBitmap(dib);
    if (!b) return nullptr;
    // DIB rows are padded to 32 bits, so 8x8 at 1 bpp takes 4 * 8 = 32 bytes. A top-down DIB has a
    // negative height, hence the abs.
    std::size_t size = RowBytes(h.biWidth, h.biBitCount, 32) * std::size_t(std::abs(h.biHeight));
    std::memcpy(bits, static_cast<const BYTE*>(packed) + h.biSize + table, size);
    auto brush = std::make_unique<BrushObj>();
    brush->style = BS_PATTERN;
    bool ok = CopySurface(b->surface, brush->pattern);
    // Deleted whether or not the copy succeeded, and only after it, because b belongs to this
    // bitmap.
    DeleteObject(dib);
    return ok ? RegisterBrush(std::move(brush)) : nullptr;
}

}  // namespace

HBRUSH CreateSolidBrush(COLORREF color) {
    auto b = std::make_unique<BrushObj>();
    b->style = BS_SOLID;
    b->color = color;
    return RegisterBrush(std::move(b));
}

HBRUSH CreateHatchBrush(int style, COLORREF color) {
    if (style < HS_HORIZONTAL || style > HS_DIAGCROSS) return nullptr;
    auto b = std::make_unique<BrushObj>();
    b->style = BS_HATCHED;
    b->color = color;
    b->hatch = style;
    return RegisterBrush(std::move(b));
}

HBRUSH CreatePatternBrush(HBITMAP bmp) {
    BitmapObj* src = LookupBitmap(bmp);
    if (!src) return nullptr;
    auto b = std::make_unique<BrushObj>();
    b->style = BS_PATTERN;
    b->patternSource = bmp;
    // On failure the unique_ptr frees the brush, which has no handle yet.
    if (!CopySurface(src->surface, b->pattern)) return nullptr;
    return RegisterBrush(std::move(b));
}

// The style decides what lbHatch holds: a hatch index, a bitmap handle or a pointer to a packed
// DIB. In the last case lbColor carries the colour-table usage, not a colour.
HBRUSH CreateBrushIndirect(const LOGBRUSH* lb) {
    if (!lb) return nullptr;
    switch (lb->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(lb->lbColor);
    case BS_NULL: return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    case BS_HATCHED: return CreateHatchBrush(int(lb->lbHatch), lb->lbColor);
    case BS_PATTERN:
    case BS_PATTERN8X8: return CreatePatternBrush(reinterpret_cast<HBITMAP>(lb->lbHatch));
    case BS_DIBPATTERNPT: return CreateDibPatternBrush(reinterpret_cast<const void*>(lb->lbHatch), lb->lbColor);
    default: return nullptr;
    }
}

BOOL SetBrushOrgEx(HDC dc, int x, int y, POINT* old) {
    Dc* d = LookupDc(dc);
    if (!d) return FALSE;
    // Must precede the assignment, or the caller would get the new origin back.
    if (old) *old = d->state.brushOrg;
    d->state.brushOrg = POINT{x, y};
    return TRUE;
}

BOOL GetBrushOrgEx(HDC dc, POINT* org) {
    Dc* d = LookupDc(dc);
    // Unlike the optional old in SetBrushOrgEx, a null org is a failure here.
    if (!d || !org) return FALSE;
    *org = d->state.brushOrg;
    return TRUE;
}

HPEN CreatePen(int style, int width, COLORREF color) {
    if (style < PS_SOLID || style > 8) return nullptr;  // through PS_ALTERNATE
    // A null pen is the shared stock object, so width and color are ignored.
    if (style == PS_NULL) return static_cast<HPEN>(GetStockObject(NULL_PEN));
    auto p = std::make_unique<PenObj>();
    p->style = style;
    // Negative widths count by magnitude, -3 becoming 3. INT32_MIN has no positive counterpart and
    // abs would overflow, so it becomes INT32_MAX.
    p->width = width == INT32_MIN ? INT32_MAX : std::abs(width);
    p->color = color;
    return static_cast<HPEN>(Register(std::move(p)));
}

}  // namespace gdi
