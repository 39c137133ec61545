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
#include "vector_isa.h"

#include <array>
#include <cstring>
#include <immintrin.h>

namespace gdi {

using namespace detail;
using namespace detail::raster;

namespace {

// The blend of one call.  The generic path reads a * v and (255 - a) * v
// for every byte value from two tables and divides; the vector kernels
// compute x = s * a + d * (255 - a) + 127 in 16-bit lanes (x <= 65152) and
// divide by 255 as floor(x * 0x8081 / 2^23), exact for every x below 2^16.
// The generic-path setting takes the tables, and tests compare all three.
struct ByteBlend {
    unsigned alpha = 0;
    std::array<std::uint32_t, 256> src{}, dst{};
    explicit ByteBlend(unsigned a) : alpha(a) {
        for (unsigned v = 0; v < 256; ++v) src[v] = v * a, dst[v] = v * (255 - a);
    }
};
using BlendRowFn = void (*)(const ByteBlend&, DWORD* d, const DWORD* s, int n);

void BlendRowTables(const ByteBlend& k, DWORD* d, const DWORD* s, int n) {
    for (int i = 0; i < n; ++i) {
        const DWORD sp = s[i], dp = d[i];
        DWORD out = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const std::uint32_t v = (k.src[(sp >> shift) & 0xFF] + k.dst[(dp >> shift) & 0xFF] + 127) / 255;
            out |= v << shift;
        }
        d[i] = out;
    }
}

struct Blend128 {
    __m128i a, b, half, div, zero;
    explicit Blend128(unsigned alpha)
        : a(_mm_set1_epi16(short(alpha))), b(_mm_set1_epi16(short(255 - alpha))), half(_mm_set1_epi16(127)),
          div(_mm_set1_epi16(short(0x8081))), zero(_mm_setzero_si128()) {}
    __m128i Half(__m128i s, __m128i d) const {
        const __m128i x = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(d, b)), half);
        return _mm_srli_epi16(_mm_mulhi_epu16(x, div), 7);
    }
    // Four pixels.
    __m128i Four(__m128i s, __m128i d) const {
        const __m128i lo = Half(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
        const __m128i hi = Half(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
        return _mm_packus_epi16(lo, hi);
    }
};

// The last n < 4 pixels through a four-pixel buffer.
inline void BlendTail128(const Blend128& k, DWORD* d, const DWORD* s, int n) {
    if (n <= 0) return;
    DWORD sb[4] = {}, db[4] = {};
    std::memcpy(sb, s, std::size_t(n) * 4);
    std::memcpy(db, d, std::size_t(n) * 4);
    const __m128i out = k.Four(_mm_loadu_si128(reinterpret_cast<const __m128i*>(sb)),
                               _mm_loadu_si128(reinterpret_cast<const __m128i*>(db)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(db), out);
    std::memcpy(d, db, std::size_t(n) * 4);
}

void BlendRowSse2(const ByteBlend& bb, DWORD* d, const DWORD* s, int n) {
    const Blend128 k(bb.alpha);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), k.Four(sv, dv));
    }
    BlendTail128(k, d + i, s + i, n - i);
}

__attribute__((target("avx2"))) void BlendRowAvx2(const ByteBlend& bb, DWORD* d, const DWORD* s, int n) {
    const __m256i a = _mm256_set1_epi16(short(bb.alpha)), b = _mm256_set1_epi16(short(255 - bb.alpha));
    const __m256i half = _mm256_set1_epi16(127), div = _mm256_set1_epi16(short(0x8081)), zero = _mm256_setzero_si256();
    const auto blend = [&](__m256i sv, __m256i dv) __attribute__((target("avx2"))) {
        const auto part = [&](__m256i s16, __m256i d16) __attribute__((target("avx2"))) {
            const __m256i x =
                _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(s16, a), _mm256_mullo_epi16(d16, b)), half);
            return _mm256_srli_epi16(_mm256_mulhi_epu16(x, div), 7);
        };
        // Unpacking and packing both work within 128-bit halves, so the
        // pixels come back in their places.
        return _mm256_packus_epi16(part(_mm256_unpacklo_epi8(sv, zero), _mm256_unpacklo_epi8(dv, zero)),
                                   part(_mm256_unpackhi_epi8(sv, zero), _mm256_unpackhi_epi8(dv, zero)));
    };
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), blend(sv, dv));
    }
    const Blend128 k(bb.alpha);
    if (i + 4 <= n) {
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), k.Four(sv, dv));
        i += 4;
    }
    BlendTail128(k, d + i, s + i, n - i);
}

BlendRowFn SelectBlendRow() {
    if (ForceGeneric() || !UseSse2()) return &BlendRowTables;
    return UseAvx2() ? &BlendRowAvx2 : &BlendRowSse2;
}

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

// Edge by edge, so that an empty source rectangle inside the destination
// rectangle counts as overlapping it (measured).
bool Overlap(const RECT& dst, const RECT& src) {
    return src.left < dst.right && src.right > dst.left && src.top < dst.bottom && src.bottom > dst.top;
}

// Blends (srcX, srcY) of src, of the destination's size, onto bounds of the
// destination rectangle at (x, y).  Sources of other depths than 32 bits
// count as opaque in the fourth byte.
void BlendRect(Dc& dst, int x, int y, const RECT& bounds, const Surface& srcPixels, bool opaqueSource, int srcX,
               int srcY, BYTE alpha) {
    const Surface src = ColourView(srcPixels);
    const Surface d = ColourView(*dst.Target());
    const Dc plain;  // default colours only: conversions go by colour
    const ByteBlend k(alpha);
    const BlendRowFn blendRow = SelectBlendRow();
    const DWORD fourth = opaqueSource ? 0xFF000000u : 0;
    const int maxN = bounds.right - bounds.left;
    DWORD* srcRow = Scratch(5, std::size_t(maxN));
    DWORD* work = Scratch(6, std::size_t(maxN));
    const Surface workSurface = RowSurface(work, maxN);
    Converter fromSrc, fromDst, toDst;
    BuildConverter(fromSrc, plain, src, plain, workSurface);
    BuildConverter(fromDst, plain, d, plain, workSurface);
    BuildConverter(toDst, plain, workSurface, plain, d);
    // Both sides already 0xAARRGGBB (32-bit surfaces of the default
    // layout): the rows are blended where they lie.
    const bool inPlace = !fourth && fromSrc.kind == Converter::Kind::Identity &&
                         fromDst.kind == Converter::Kind::Identity && toDst.kind == Converter::Kind::Identity;

    ForEachClipRect(EffectiveClip(dst), bounds, false, [&](const RECT& r) {
        const int n = r.right - r.left;
        for (int row = r.top; row < r.bottom; ++row) {
            if (inPlace) {
                blendRow(k, reinterpret_cast<DWORD*>(d.Row(row)) + r.left,
                         reinterpret_cast<const DWORD*>(src.Row(srcY + (row - y))) + srcX + (r.left - x), n);
                continue;
            }
            LoadConverted(fromSrc, srcX + (r.left - x), srcY + (row - y), n, srcRow);
            if (fourth)
                for (int i = 0; i < n; ++i) srcRow[i] |= fourth;
            LoadConverted(fromDst, r.left, row, n, work);
            blendRow(k, work, srcRow, n);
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
    if (EmptyRect(bounds) || Discarding()) return TRUE;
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
