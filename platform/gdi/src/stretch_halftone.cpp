// HALFTONE StretchBlt from and onto 24- and 32-bpp RGB surfaces.
//
// The generic path samples four source pixels per destination pixel,
// converting each to a COLORREF and back.  Here every source row a
// rectangle needs is read once, blended along the row into a line of
// destination columns (kept: enlarging, consecutive destination rows share
// their two source rows), and the two lines are blended into the
// destination row.  The arithmetic is the generic path's, lane for lane: a
// + (b - a) f + 0.5 in single precision, truncated, along the rows first and
// then between them; a weight of 0 between rows is the top line itself.
// Pixels of these formats are 0x00RRGGBB, a COLORREF's channels in the
// other order: blending treats the channels alike, so they are blended as
// they lie.
#include "stretch_halftone.h"

#include "vector_isa.h"

#include <algorithm>
#include <climits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gdi::detail::raster {

namespace {

constexpr DWORD kRgb = 0x00FFFFFF;

// 24 bpp, or 32 bpp with the usual masks (given or left at 0).
bool PlainRgb(const Surface& s) {
    if (s.bpp == 24) return true;
    if (s.bpp != 32) return false;
    return (s.rMask == 0 || s.rMask == 0xFF0000) && (s.gMask == 0 || s.gMask == 0x00FF00) &&
           (s.bMask == 0 || s.bMask == 0x0000FF);
}

inline DWORD BlendPixel(DWORD a, DWORD b, float f) {
    DWORD out = 0;
    for (int sh = 0; sh < 24; sh += 8)
        out |= DWORD(BlendChannel(int((a >> sh) & 0xFF), int((b >> sh) & 0xFF), f)) << sh;
    return out;
}

#if defined(__SSE2__)
// Four pixels of a blended with four of b, pixel q by weight f[q]; the byte
// above the colour must be 0 in both.  One pixel's channels fill one float
// register, so each lane is BlendChannel of its channel.
inline __m128i Blend4(__m128i a, __m128i b, const __m128 (&f)[4]) {
    const __m128i z = _mm_setzero_si128();
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128i alo = _mm_unpacklo_epi8(a, z), ahi = _mm_unpackhi_epi8(a, z);
    const __m128i blo = _mm_unpacklo_epi8(b, z), bhi = _mm_unpackhi_epi8(b, z);
    const __m128i aw[4] = {_mm_unpacklo_epi16(alo, z), _mm_unpackhi_epi16(alo, z), _mm_unpacklo_epi16(ahi, z),
                           _mm_unpackhi_epi16(ahi, z)};
    const __m128i bw[4] = {_mm_unpacklo_epi16(blo, z), _mm_unpackhi_epi16(blo, z), _mm_unpacklo_epi16(bhi, z),
                           _mm_unpackhi_epi16(bhi, z)};
    __m128i r[4];
    for (int q = 0; q < 4; ++q) {
        const __m128 fa = _mm_cvtepi32_ps(aw[q]), fb = _mm_cvtepi32_ps(bw[q]);
        r[q] = _mm_cvttps_epi32(_mm_add_ps(_mm_add_ps(fa, _mm_mul_ps(_mm_sub_ps(fb, fa), f[q])), half));
    }
    return _mm_packus_epi16(_mm_packs_epi32(r[0], r[1]), _mm_packs_epi32(r[2], r[3]));
}
#endif

// out[i] = line[a[i]] blended with line[b[i]] by w[i].
template <bool kSse2>
void BlendAlongRow(const DWORD* line, const int* a, const int* b, const float* w, int n, DWORD* out) {
    int i = 0;
#if defined(__SSE2__)
    if constexpr (kSse2) {
        for (; i + 4 <= n; i += 4) {
            const __m128i pa = _mm_set_epi32(int(line[a[i + 3]]), int(line[a[i + 2]]), int(line[a[i + 1]]), int(line[a[i]]));
            const __m128i pb = _mm_set_epi32(int(line[b[i + 3]]), int(line[b[i + 2]]), int(line[b[i + 1]]), int(line[b[i]]));
            const __m128 f[4] = {_mm_set1_ps(w[i]), _mm_set1_ps(w[i + 1]), _mm_set1_ps(w[i + 2]), _mm_set1_ps(w[i + 3])};
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), Blend4(pa, pb, f));
        }
    }
#endif
    for (; i < n; ++i) out[i] = BlendPixel(line[a[i]], line[b[i]], w[i]);
}

// out[i] = top[i] blended with bottom[i] by f.
template <bool kSse2>
void BlendBetweenRows(const DWORD* top, const DWORD* bottom, float f, int n, DWORD* out) {
    int i = 0;
#if defined(__SSE2__)
    if constexpr (kSse2) {
        const __m128 fv = _mm_set1_ps(f);
        const __m128 fs[4] = {fv, fv, fv, fv};
        for (; i + 4 <= n; i += 4) {
            const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + i));
            const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), Blend4(t, u, fs));
        }
    }
#endif
    for (; i < n; ++i) out[i] = BlendPixel(top[i], bottom[i], f);
}

struct Work {
    std::vector<int> a, b;          // per column: near and far source pixel, from the line's start
    std::vector<DWORD> line;        // one source row's needed pixels
    std::vector<DWORD> blended[2];  // two source rows blended along the row
    std::vector<DWORD> s, d, p;     // the rows the raster operation takes
};
thread_local Work tlsWork;

template <class T>
T* Room(std::vector<T>& v, int n) {
    if (v.size() < std::size_t(n)) v.resize(std::size_t(n));
    return v.data();
}

template <bool kSse2>
bool HalftoneRectRgb(const HalftoneSpan& k, const RECT& r) {
    const int n = r.right - r.left, ix0 = r.left - k.x, iy0 = r.top - k.y;
    // The source columns and rows this rectangle reads, all inside the
    // source (the tables hold nothing else; checked, not assumed).
    int lo = INT_MAX, hi = INT_MIN;
    for (int i = ix0; i < ix0 + n; ++i) {
        lo = std::min({lo, k.c0[i], k.c1[i]});
        hi = std::max({hi, k.c0[i], k.c1[i]});
    }
    if (lo < 0 || hi >= k.src->width) return false;
    for (int i = iy0; i < iy0 + (r.bottom - r.top); ++i)
        if (std::min(k.r0[i], k.r1[i]) < 0 || std::max(k.r0[i], k.r1[i]) >= k.src->height) return false;

    Work& w = tlsWork;
    const int sn = hi - lo + 1;
    int* a = Room(w.a, n);
    int* b = Room(w.b, n);
    for (int i = 0; i < n; ++i) {
        a[i] = k.c0[ix0 + i] - lo;
        b[i] = k.c1[ix0 + i] - lo;
    }
    DWORD* line = Room(w.line, sn);
    DWORD* blended[2] = {Room(w.blended[0], n), Room(w.blended[1], n)};
    int held[2] = {-1, -1};  // the source row each blended line holds
    const float* wc = k.wc + ix0;
    // Source row `row` blended along the row, evicting the line that does not hold `keep`.
    const auto along = [&](int row, int keep) -> const DWORD* {
        for (int j = 0; j < 2; ++j)
            if (held[j] == row) return blended[j];
        const int j = held[0] == keep ? 1 : 0;
        held[j] = row;
        LoadRow(*k.src, lo, row, sn, line);
        for (int q = 0; q < sn; ++q) line[q] &= kRgb;
        BlendAlongRow<kSse2>(line, a, b, wc, n, blended[j]);
        return blended[j];
    };

    DWORD* s = Room(w.s, n);
    DWORD* d = Room(w.d, n);
    DWORD* p = Room(w.p, n);
    const bool copy = k.op == 0xCC;
    const bool usesP = RopUsesPattern(k.op);
    for (int Y = r.top; Y < r.bottom; ++Y) {
        const int iy = Y - k.y;
        const int rt = k.r0[iy], rb = k.r1[iy];
        const float fy = k.wr[iy];
        const DWORD* top = along(rt, rb);
        const DWORD* row = top;
        if (rb != rt && fy != 0.0f) {
            BlendBetweenRows<kSse2>(top, along(rb, rt), fy, n, s);
            row = s;
        }
        if (copy) {
            StoreRow(*k.dst, r.left, Y, n, row);
            continue;
        }
        LoadRow(*k.dst, r.left, Y, n, d);
        if (usesP) {
            const DWORD* pr = k.pat->Row(Y);
            int q = k.pat->Phase(r.left);
            for (int i = 0; i < n; ++i) {
                p[i] = pr[q];
                if (++q == k.pat->width) q = 0;
            }
        }
        k.rop(d, row, p, n);
        StoreRow(*k.dst, r.left, Y, n, d);
    }
    return true;
}

}  // namespace

HalftoneRectFn SelectHalftoneRect(const Surface& src, const Surface& dst, bool quantise, int w, int h) {
    if (ForceGeneric() || quantise || w <= 0 || h <= 0 || !PlainRgb(src) || !PlainRgb(dst)) return nullptr;
#if defined(__SSE2__)
    if (UseSse2()) return &HalftoneRectRgb<true>;
#endif
    return &HalftoneRectRgb<false>;
}

}  // namespace gdi::detail::raster

namespace gdi::detail {

bool HalftoneFastPathFor(const Surface& src, const Surface& dst, bool quantise, int w, int h) {
    return raster::SelectHalftoneRect(src, dst, quantise, w, h) != nullptr;
}

}  // namespace gdi::detail
