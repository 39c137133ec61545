// HALFTONE StretchBlt onto 24- and 32-bpp RGB surfaces.
//
// The generic path samples four source pixels per destination pixel,
// converting each to a COLORREF and back.  Here every source row a
// rectangle needs is read (and converted) once, blended along the row into
// a line of destination columns (kept: enlarging, consecutive destination
// rows share their two source rows), and the two lines are blended into the
// destination row.  The arithmetic is the generic path's, lane for lane: a
// + (b - a) f + 0.5 in single precision, truncated, along the rows first and
// then between them; a weight of 0 between rows is the top line itself.
// Pixels of these formats are 0x00RRGGBB, a COLORREF's channels in the
// other order: blending treats the channels alike, so they are blended as
// they lie.  A source of another format (not a monochrome DDB, whose
// colours are the DC's) is converted to them first, pixel by pixel as the
// generic path converts its samples.
#include "stretch_halftone.h"

#include "vector_isa.h"

#include <algorithm>
#include <climits>
#include <vector>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace gdi::detail::raster {

namespace {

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

// The kernels take the channels apart (structure of arrays): one register
// holds one channel of 4 or 8 pixels, each lane computing BlendChannel of
// its pixel.  The byte above the colour is ignored and comes out 0.
enum class Isa { Scalar, Sse2, Avx2 };

#if defined(__SSE2__)
template <int kShift>
inline __m128i BlendChannel4(__m128i a, __m128i b, __m128 f) {
    const __m128i m = _mm_set1_epi32(0xFF);
    const __m128 fa = _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(a, kShift), m));
    const __m128 fb = _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(b, kShift), m));
    const __m128i c = _mm_cvttps_epi32(_mm_add_ps(_mm_add_ps(fa, _mm_mul_ps(_mm_sub_ps(fb, fa), f)), _mm_set1_ps(0.5f)));
    return _mm_slli_epi32(c, kShift);
}
// Four pixels of a blended with four of b, pixel q by f's lane q.
inline __m128i Blend4(__m128i a, __m128i b, __m128 f) {
    return _mm_or_si128(_mm_or_si128(BlendChannel4<0>(a, b, f), BlendChannel4<8>(a, b, f)), BlendChannel4<16>(a, b, f));
}

template <int kShift>
__attribute__((target("avx2"))) inline __m256i BlendChannel8(__m256i a, __m256i b, __m256 f) {
    // Byte kShift / 8 of each pixel into the low byte of its lane, the rest 0.
    constexpr char k = char(kShift / 8), z = char(0x80);
    const __m256i m = _mm256_setr_epi8(k, z, z, z, char(k + 4), z, z, z, char(k + 8), z, z, z, char(k + 12), z, z, z, k, z,
                                       z, z, char(k + 4), z, z, z, char(k + 8), z, z, z, char(k + 12), z, z, z);
    const __m256 fa = _mm256_cvtepi32_ps(_mm256_shuffle_epi8(a, m));
    const __m256 fb = _mm256_cvtepi32_ps(_mm256_shuffle_epi8(b, m));
    const __m256i c = _mm256_cvttps_epi32(
        _mm256_add_ps(_mm256_add_ps(fa, _mm256_mul_ps(_mm256_sub_ps(fb, fa), f)), _mm256_set1_ps(0.5f)));
    return _mm256_slli_epi32(c, kShift);
}
__attribute__((target("avx2"))) inline __m256i Blend8(__m256i a, __m256i b, __m256 f) {
    return _mm256_or_si256(_mm256_or_si256(BlendChannel8<0>(a, b, f), BlendChannel8<8>(a, b, f)),
                           BlendChannel8<16>(a, b, f));
}

__attribute__((target("avx2"))) int AlongRowAvx2(const DWORD* line, const int* a, const int* b, const float* w, int n,
                                                 DWORD* out) {
    const int* base = reinterpret_cast<const int*>(line);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i pa = _mm256_setr_epi32(base[a[i]], base[a[i + 1]], base[a[i + 2]], base[a[i + 3]], base[a[i + 4]],
                                             base[a[i + 5]], base[a[i + 6]], base[a[i + 7]]);
        const __m256i pb = _mm256_setr_epi32(base[b[i]], base[b[i + 1]], base[b[i + 2]], base[b[i + 3]], base[b[i + 4]],
                                             base[b[i + 5]], base[b[i + 6]], base[b[i + 7]]);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), Blend8(pa, pb, _mm256_loadu_ps(w + i)));
    }
    return i;
}
__attribute__((target("avx2"))) int BetweenRowsAvx2(const DWORD* top, const DWORD* bottom, float f, int n,
                                                    DWORD* out) {
    const __m256 fv = _mm256_set1_ps(f);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i t = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(top + i));
        const __m256i u = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bottom + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), Blend8(t, u, fv));
    }
    return i;
}
#endif

// out[i] = line[a[i]] blended with line[b[i]] by w[i].
template <Isa kIsa>
void BlendAlongRow(const DWORD* line, const int* a, const int* b, const float* w, int n, DWORD* out) {
    int i = 0;
#if defined(__SSE2__)
    if constexpr (kIsa == Isa::Avx2) i = AlongRowAvx2(line, a, b, w, n, out);
    if constexpr (kIsa != Isa::Scalar) {
        for (; i + 4 <= n; i += 4) {
            const __m128i pa = _mm_set_epi32(int(line[a[i + 3]]), int(line[a[i + 2]]), int(line[a[i + 1]]), int(line[a[i]]));
            const __m128i pb = _mm_set_epi32(int(line[b[i + 3]]), int(line[b[i + 2]]), int(line[b[i + 1]]), int(line[b[i]]));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), Blend4(pa, pb, _mm_loadu_ps(w + i)));
        }
    }
#endif
    for (; i < n; ++i) out[i] = BlendPixel(line[a[i]], line[b[i]], w[i]);
}

// out[i] = top[i] blended with bottom[i] by f.
template <Isa kIsa>
void BlendBetweenRows(const DWORD* top, const DWORD* bottom, float f, int n, DWORD* out) {
    int i = 0;
#if defined(__SSE2__)
    if constexpr (kIsa == Isa::Avx2) i = BetweenRowsAvx2(top, bottom, f, n, out);
    if constexpr (kIsa != Isa::Scalar) {
        const __m128 fv = _mm_set1_ps(f);
        for (; i + 4 <= n; i += 4) {
            const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + i));
            const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), Blend4(t, u, fv));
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

template <Isa kIsa>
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
    const bool rgbSource = PlainRgb(*k.src);
    const auto along = [&](int row, int keep) -> const DWORD* {
        for (int j = 0; j < 2; ++j)
            if (held[j] == row) return blended[j];
        const int j = held[0] == keep ? 1 : 0;
        held[j] = row;
        // 32-bpp rows are read where they lie.
        const DWORD* from = line;
        if (!rgbSource) {
            LoadRow(*k.src, lo, row, sn, line);
            for (int q = 0; q < sn; ++q) {
                const COLORREF c = PixelToColor(*k.src, line[q]);
                line[q] = (DWORD(GetRValue(c)) << 16) | (DWORD(GetGValue(c)) << 8) | GetBValue(c);
            }
        } else if (k.src->bpp == 32) {
            from = reinterpret_cast<const DWORD*>(k.src->Row(row)) + lo;
        } else {
            LoadRow(*k.src, lo, row, sn, line);
        }
        BlendAlongRow<kIsa>(from, a, b, wc, n, blended[j]);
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
            BlendBetweenRows<kIsa>(top, along(rb, rt), fy, n, s);
            row = s;
        }
        if (copy) {
            StoreRow(*k.dst, r.left, Y, n, row);
            continue;
        }
        LoadRow(*k.dst, r.left, Y, n, d);
        if (usesP) k.pat->Tile(Y, r.left, n, p);
        k.rop(d, row, p, n);
        StoreRow(*k.dst, r.left, Y, n, d);
    }
    return true;
}

}  // namespace

HalftoneRectFn SelectHalftoneRect(const Surface& src, const Surface& dst, bool quantise, int w, int h) {
    if (ForceGeneric() || quantise || w <= 0 || h <= 0 || IsMonoDdb(src) || !PlainRgb(dst)) return nullptr;
#if defined(__SSE2__)
    if (UseAvx2()) return &HalftoneRectRgb<Isa::Avx2>;
    if (UseSse2()) return &HalftoneRectRgb<Isa::Sse2>;
#endif
    return &HalftoneRectRgb<Isa::Scalar>;
}

}  // namespace gdi::detail::raster

namespace gdi::detail {

bool HalftoneFastPathFor(const Surface& src, const Surface& dst, bool quantise, int w, int h) {
    return raster::SelectHalftoneRect(src, dst, quantise, w, h) != nullptr;
}

}  // namespace gdi::detail
