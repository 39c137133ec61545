// AlphaBlend with a constant source opacity.
//
// Each colour byte (and the fourth byte of 32-bit pixels) becomes
//
//     d' = (s * a + d * (255 - a) + 127) / 255
//
// with a = SourceConstantAlpha: the weighted mean rounded to nearest, so
// that a = 0 keeps the destination and a = 255 gives the source exactly
// (measured against the reference on every (s, d) pair for fifteen values
// of a).  A source of another depth than 32 bits has 255 in its fourth
// byte.  Both sides are blended as 0xAARRGGBB rows: the source row is
// converted to that form, the destination row too, and the blended row is
// converted back to the destination's format, each conversion chosen once
// per call and made by colour (a monochrome bitmap is black and white
// here, not the DC's text and background colours).  The call clips once
// (the destination's clip and bounds) and then visits the clip rectangles.
//
// A source of another size than the destination is first stretched to it
// as StretchBlt does in COLORONCOLOR mode; a destination one pixel wide
// takes the source's last column.
#include "raster.h"

#include <array>

namespace gdi {

using namespace detail;
using namespace detail::raster;

namespace {

// The blend of one call: a * v and (255 - a) * v for every byte value.
struct ByteBlend {
    std::array<std::uint32_t, 256> src{}, dst{};
    explicit ByteBlend(unsigned a) {
        for (unsigned v = 0; v < 256; ++v) src[v] = v * a, dst[v] = v * (255 - a);
    }
    void Row(DWORD* d, const DWORD* s, int n) const {
        for (int i = 0; i < n; ++i) {
            const DWORD sp = s[i], dp = d[i];
            DWORD out = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                const std::uint32_t v = (src[(sp >> shift) & 0xFF] + dst[(dp >> shift) & 0xFF] + 127) / 255;
                out |= v << shift;
            }
            d[i] = out;
        }
    }
};

// A one-row 32-bpp surface over a scratch row, the form both sides are
// blended in.
Surface RowSurface(DWORD* row, int n) {
    Surface s;
    s.width = n;
    s.height = 1;
    s.bpp = 32;
    SetDefaultMasks(s);
    s.top = reinterpret_cast<BYTE*>(row);
    s.pitch = std::ptrdiff_t(n) * 4;
    s.strideBytes = std::size_t(s.pitch);
    s.isDib = true;
    return s;
}

// The pixels of a surface without its ownership.  A monochrome DDB is
// blended by colour, as a black-and-white DIB: the text and background
// colours that BitBlt applies to it play no part here.
Surface ColourView(const Surface& s) {
    Surface v;
    v.width = s.width;
    v.height = s.height;
    v.bpp = s.bpp;
    v.rMask = s.rMask, v.gMask = s.gMask, v.bMask = s.bMask;
    v.colors = s.colors;
    v.top = s.top;
    v.pitch = s.pitch;
    v.strideBytes = s.strideBytes;
    v.isDib = true;
    return v;
}

bool Overlap(const RECT& a, const RECT& b) { return !EmptyRect(Intersect(a, b)); }

// Blends (srcX, srcY) of src, of the destination's size, onto bounds of the
// destination rectangle at (x, y).  Sources of other depths than 32 bits
// count as opaque in the fourth byte.
void BlendRect(Dc& dst, int x, int y, const RECT& bounds, const Surface& srcPixels, bool opaqueSource, int srcX,
               int srcY, BYTE alpha) {
    const Surface src = ColourView(srcPixels);
    const Surface d = ColourView(*dst.Target());
    const Dc plain;  // default colours only: conversions go by colour
    const ByteBlend fn(alpha);
    const DWORD fourth = opaqueSource ? 0xFF000000u : 0;
    const int maxN = bounds.right - bounds.left;
    DWORD* srcRow = Scratch(5, std::size_t(maxN));
    DWORD* work = Scratch(6, std::size_t(maxN));
    const Surface workSurface = RowSurface(work, maxN);
    Converter fromSrc, fromDst, toDst;
    BuildConverter(fromSrc, plain, src, plain, workSurface);
    BuildConverter(fromDst, plain, d, plain, workSurface);
    BuildConverter(toDst, plain, workSurface, plain, d);

    ForEachClipRect(EffectiveClip(dst), bounds, false, [&](const RECT& r) {
        const int n = r.right - r.left;
        for (int row = r.top; row < r.bottom; ++row) {
            LoadConverted(fromSrc, srcX + (r.left - x), srcY + (row - y), n, srcRow);
            if (fourth)
                for (int i = 0; i < n; ++i) srcRow[i] |= fourth;
            LoadConverted(fromDst, r.left, row, n, work);
            fn.Row(work, srcRow, n);
            DWORD* out = work;
            if (toDst.kind != Converter::Kind::Identity) {
                LoadConverted(toDst, 0, 0, n, srcRow);
                out = srcRow;
            }
            StoreRow(d, r.left, row, n, out);
        }
    });
}

}  // namespace

BOOL AlphaBlend(HDC hdst, int x, int y, int width, int height, HDC hsrc, int srcX, int srcY, int srcWidth,
                int srcHeight, BLENDFUNCTION blend) {
    Dc* dst = LookupDc(hdst);
    if (!dst) return FALSE;
    if (dst->recorder) {
        soft::RecordedOp rec =
            TransferRecord(soft::OpKind::AlphaBlend, x, y, width, height, 0, hsrc, srcX, srcY, srcWidth, srcHeight);
        rec.blend = blend;
        Record(*dst, rec);
    }
    Dc* src = LookupDc(hsrc);
    if (!src) return FALSE;
    // Per-pixel source alpha is not modelled.
    if (blend.AlphaFormat & AC_SRC_ALPHA) return FALSE;
    if (width < 0 || height < 0 || srcWidth < 0 || srcHeight < 0) return FALSE;
    const Surface& s = *src->Target();
    const Surface& d = *dst->Target();
    // The source rectangle must lie inside the source surface.
    if (srcX < 0 || srcY < 0 || std::int64_t(srcX) + srcWidth > s.width || std::int64_t(srcY) + srcHeight > s.height)
        return FALSE;
    const RECT destRect = MakeRect(x, y, width, height);
    const RECT srcRect = MakeRect(srcX, srcY, srcWidth, srcHeight);
    // One surface on both sides: overlapping rectangles are refused.
    if (s.top == d.top && Overlap(destRect, srcRect)) return FALSE;
    if (width == 0 || height == 0 || srcWidth == 0 || srcHeight == 0) return TRUE;

    const RECT bounds = Intersect(destRect, EffectiveClip(*dst).Extents());
    if (EmptyRect(bounds)) return TRUE;
    const bool opaqueSource = s.bpp != 32;

    // A destination width of 1 takes the source's last column (rows keep
    // StretchBlt's choice).
    if (width == 1) srcX += srcWidth - 1, srcWidth = 1;
    if (srcWidth == width && srcHeight == height) {
        BlendRect(*dst, x, y, bounds, s, opaqueSource, srcX, srcY, blend.SourceConstantAlpha);
        return TRUE;
    }

    // Otherwise the source is first stretched to the destination's size as
    // StretchBlt does it in COLORONCOLOR mode, over the visible part only.
    const int bw = bounds.right - bounds.left, bh = bounds.bottom - bounds.top;
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), bw, -bh, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    HDC tmp = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    HBITMAP bmp = tmp ? CreateDIBSection(tmp, &info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
    BOOL ok = FALSE;
    if (bmp) {
        HGDIOBJ old = SelectObject(tmp, bmp);
        SetStretchBltMode(tmp, COLORONCOLOR);
        StretchBlt(tmp, x - bounds.left, y - bounds.top, width, height, hsrc, srcX, srcY, srcWidth, srcHeight, SRCCOPY);
        if (Dc* t = LookupDc(tmp)) {
            BlendRect(*dst, bounds.left, bounds.top, bounds, *t->Target(), opaqueSource, 0, 0,
                      blend.SourceConstantAlpha);
            ok = TRUE;
        }
        SelectObject(tmp, old);
        DeleteObject(bmp);
    }
    if (tmp) DeleteDC(tmp);
    return ok;
}

}  // namespace gdi
