// ExtTextOutW: glyphs blended span by span into any surface.
//
// Grey text blends each colour channel of a destination pixel d toward the
// text colour t by the pixel's coverage class L (0 .. 15), through two
// limits that depend on t and L only:
//     lo = t * kLow[L] / 255             (what a black destination becomes)
//     hi = t + (255 - t) * kHigh[L] / 255  (what a white one becomes)
//     d > t:  t + (d - t) * (hi - t) / (255 - t)
//     d < t:  t - (t - d) * (t - lo) / t
// all divisions truncating.  The two tables carry the gamma of the blend:
// a dark text pulls a light background less than a light text pulls a dark
// one.  They were measured class by class against the reference GDI.
//
// On 16 bpp the channels are first widened to 8 bits by repeating their
// top bits (the text colour as the surface holds it, widened the same
// way), and the blend is cut back to the channel's bits.
//
// Binary text (NONANTIALIASED_QUALITY, a size whose gasp entry asks for no
// grey, and every 1- or 8-bpp target) sets the text colour's pixel where a
// glyph covers.  Glyphs are drawn one after the other, so where two
// overlap the second blends over the first.
//
// Placement: the pen of unturned text steps by whole-pixel advances (the
// monochrome hinter's for binary glyphs); the text cell's alignment moves
// the start by the measured width (grey advances) and the ascent or
// descent.  Turned text is placed by the rules written at the offsets
// below, measured against the reference at several angles and positions.
//
// Speed: a warm glyph is one array look-up; the blend reads per-thread
// tables for the last few text colours, or on 32 bpp with AVX2 computes
// sixteen pixels at a time, eight from each of two rows or places of a row
// (identical results; the generic-path setting turns it off, and tests
// compare the two).
#include "glyph_cache.h"
#include "raster.h"
#include "text.h"
#include "vector_isa.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <immintrin.h>

namespace gdi::detail {

using namespace raster;

namespace {

// A text position held within +-2^30, as Clamp30 holds integers: no surface
// reaches that far, so a glyph placed there is off every surface either way.
int Held(double v) {
    constexpr double kLimit = double(1 << 30);
    return v < -kLimit ? -(1 << 30) : v > kLimit ? (1 << 30) : int(v);
}

constexpr std::uint8_t kLow[16] = {0, 104, 124, 140, 154, 167, 178, 189, 199, 208, 217, 225, 233, 240, 248, 255};
constexpr std::uint8_t kHigh[16] = {255, 240, 233, 225, 217, 208, 199, 189, 178, 167, 154, 140, 124, 104, 77, 0};

inline unsigned BlendChannel(unsigned d, unsigned t, unsigned level) {
    if (d == t) return d;
    if (d > t) {
        const unsigned hi = t + (255 - t) * kHigh[level] / 255;
        return t + (d - t) * (hi - t) / (255 - t);
    }
    const unsigned lo = t * kLow[level] / 255;
    return t - (t - d) * (t - lo) / t;
}

inline COLORREF BlendColor(COLORREF d, COLORREF t, unsigned level) {
    return RGB(BlendChannel(GetRValue(d), GetRValue(t), level), BlendChannel(GetGValue(d), GetGValue(t), level),
               BlendChannel(GetBValue(d), GetBValue(t), level));
}

char32_t NextChar(const WCHAR* s, int count, int& i) {
    char32_t c = char16_t(s[i++]);
    if (c >= 0xD800 && c < 0xDC00 && i < count) {
        char32_t lo = char16_t(s[i]);
        if (lo >= 0xDC00 && lo < 0xE000) {
            ++i;
            c = 0x10000 + ((c - 0xD800) << 10) + (lo - 0xDC00);
        }
    }
    return c;
}

// The blend of every class and destination channel value toward one text
// colour, kept per thread for the last colour drawn: a line of text costs
// three table reads a grey pixel instead of six divisions.
struct BlendTable {
    bool valid = false;
    unsigned text[3] = {};
    std::uint8_t out[3][16][256];

    void Build(const unsigned (&t)[3]) {
        if (valid && t[0] == text[0] && t[1] == text[1] && t[2] == text[2]) return;
        for (int c = 0; c < 3; ++c) {
            text[c] = t[c];
            for (unsigned level = 0; level < 16; ++level)
                for (unsigned d = 0; d < 256; ++d)
                    out[c][level][d] = std::uint8_t(level ? BlendChannel(d, t[c], level) : d);
        }
        valid = true;
    }
};

// A few tables per thread, for the few colours a drawing alternates
// between (a shadow, a highlight, the face), replaced in turn.
const BlendTable& ThreadBlendTable(const unsigned (&t)[3]) {
    constexpr int kTables = 4;
    thread_local BlendTable tables[kTables];
    thread_local int next = 0;
    for (BlendTable& table : tables)
        if (table.valid && table.text[0] == t[0] && table.text[1] == t[1] && table.text[2] == t[2]) return table;
    BlendTable& table = tables[next];
    next = (next + 1) % kTables;
    table.Build(t);
    return table;
}

// The same blend as arithmetic, sixteen pixels at a time with AVX2.  Per
// channel with text value t and destination d, every class L is
//     d > t:  t + floor((d - t) * aHigh[L] / (255 - t)),  aHigh[L] = hi - t
//     d < t:  t - floor((t - d) * aLow[L] / t),          aLow[L]  = t - lo
// (class 0 gives d back, class 15 gives t).  With D the divisor and e the
// distance (e <= D), each quotient is one 16-bit multiply:
//     floor(e * a / D) = floor(e * F / 65536),  F = ceil(a * 65536 / D)
// since F overshoots a * 65536 / D by less than 1, which adds less than
// e / 65536 <= D / 65536 < 1 / D to a quotient whose fraction is a whole
// number of D-ths below 1.  F <= 65279 while a < D; a = D (the channel keeps
// its value: dark text channels at light classes) would need 65536 and is
// written 65535, which no other a gives: that lane adds one to
// floor(e * 65535 / 65536) = e - 1 (e = 0 has no sign and adds nothing).
// Class 0 keeps the destination and has F = 0.  The factors are kept as low
// and high bytes apart, for byte shuffles.  A test compares the blend with
// the tables on every class, text and destination value.
struct VectorBlend {
    int text[3];
    alignas(16) std::uint8_t fHighLo[3][16], fHighHi[3][16], fLowLo[3][16], fLowHi[3][16];

    void Set(const unsigned (&t)[3]) {
        for (int c = 0; c < 3; ++c) {
            text[c] = int(t[c]);
            for (unsigned level = 0; level < 16; ++level) {
                const unsigned hi = t[c] + (255 - t[c]) * kHigh[level] / 255, lo = t[c] * kLow[level] / 255;
                const unsigned aHigh = hi - t[c], aLow = t[c] - lo, dHigh = 255 - t[c], dLow = t[c];
                const unsigned fHigh = level && dHigh ? (aHigh * 65536u + dHigh - 1) / dHigh : 0;
                const unsigned fLow = level && dLow ? (aLow * 65536u + dLow - 1) / dLow : 0;
                const unsigned h = std::min(fHigh, 65535u), l = std::min(fLow, 65535u);
                fHighLo[c][level] = std::uint8_t(h), fHighHi[c][level] = std::uint8_t(h >> 8);
                fLowLo[c][level] = std::uint8_t(l), fLowHi[c][level] = std::uint8_t(l >> 8);
            }
        }
    }
};

// The blend's constants in vector registers.
struct VectorConsts {
    __m256i text16[3], fHighLo[3], fHighHi[3], fLowLo[3], fLowHi[3];
};

// A 16-byte table in both halves of a register, for byte shuffles.
__attribute__((target("avx2,fma"))) inline __m256i Broadcast16(const std::uint8_t* table) {
    return _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(table)));
}

// One channel (byte 0 blue, 1 green, 2 red) of sixteen pixels as 16-bit
// lanes: p0's four pixels of each 128-bit half in its low four lanes, p1's
// in its high four (see Blend16).
template <int Byte>
__attribute__((target("avx2,fma"))) inline __m256i Channel16(__m256i p0, __m256i p1) {
    constexpr char z = char(0x80);
    const __m256i low = _mm256_setr_epi8(Byte, z, Byte + 4, z, Byte + 8, z, Byte + 12, z, z, z, z, z, z, z, z, z,
                                         Byte, z, Byte + 4, z, Byte + 8, z, Byte + 12, z, z, z, z, z, z, z, z, z);
    const __m256i high = _mm256_setr_epi8(z, z, z, z, z, z, z, z, Byte, z, Byte + 4, z, Byte + 8, z, Byte + 12, z,
                                          z, z, z, z, z, z, z, z, Byte, z, Byte + 4, z, Byte + 8, z, Byte + 12, z);
    return _mm256_or_si256(_mm256_shuffle_epi8(p0, low), _mm256_shuffle_epi8(p1, high));
}

// Which way a channel's destinations can lie from its text value: either,
// or only above (black text: every text value 0, no destination below it),
// or only below (white text); black and white text skip the other way's
// factors.  Black text's factors are below 65535 (a = kHigh[L] < 255 = D).
enum class Side { Either, Above, Below };

// The blend of one channel d of sixteen pixels toward text channel c:
//     diff = d - t,  q = floor(|diff| * F[class][diff > 0] / 65536) (+1 where F = 65535),
//     d' = t + sign(diff) q
template <Side S>
__attribute__((target("avx2,fma"))) inline __m256i BlendChannel16(const VectorConsts& k, int c, __m256i d,
                                                                  __m256i indexLo, __m256i indexHi) {
    const __m256i diff = _mm256_sub_epi16(d, k.text16[c]);
    __m256i f;
    if constexpr (S == Side::Below) {
        f = _mm256_or_si256(_mm256_shuffle_epi8(k.fLowLo[c], indexLo), _mm256_shuffle_epi8(k.fLowHi[c], indexHi));
    } else {
        const __m256i above = _mm256_cmpgt_epi16(diff, _mm256_setzero_si256());
        const __m256i fHigh =
            _mm256_or_si256(_mm256_shuffle_epi8(k.fHighLo[c], indexLo), _mm256_shuffle_epi8(k.fHighHi[c], indexHi));
        const __m256i fLow =
            _mm256_or_si256(_mm256_shuffle_epi8(k.fLowLo[c], indexLo), _mm256_shuffle_epi8(k.fLowHi[c], indexHi));
        f = _mm256_blendv_epi8(fLow, fHigh, above);
    }
    const __m256i q = _mm256_sub_epi16(_mm256_mulhi_epu16(_mm256_abs_epi16(diff), f),
                                       _mm256_cmpeq_epi16(f, _mm256_set1_epi16(-1)));
    return _mm256_add_epi16(k.text16[c], _mm256_sign_epi16(q, diff));
}

// Sixteen pixels p0 and p1 (eight each, from anywhere) blended by the classes
// in the low (p0) and high (p1) eight bytes of `classes`, each channel of all
// sixteen in one register of 16-bit lanes.  The channels are gathered into
// the lanes by halves of 128-bit lanes (p0's 0-3, p1's 0-3 | p0's 4-7, p1's
// 4-7); the classes are put in the same order, and unpacking undoes it.
template <Side S>
__attribute__((target("avx2,fma"))) inline void Blend16(const VectorConsts& k, __m128i classes, __m256i& p0,
                                                       __m256i& p1) {
    const __m256i levels = _mm256_permute4x64_epi64(_mm256_cvtepu8_epi16(classes), 0xD8);
    const __m256i indexLo = _mm256_or_si256(levels, _mm256_set1_epi16(short(0x8000)));
    const __m256i indexHi = _mm256_or_si256(_mm256_slli_epi16(levels, 8), _mm256_set1_epi16(0x0080));
    __m256i r, g, b;
    if constexpr (S == Side::Above) {
        // Black text: every channel has the same factors, d' = floor(d * F / 65536).
        const __m256i f =
            _mm256_or_si256(_mm256_shuffle_epi8(k.fHighLo[0], indexLo), _mm256_shuffle_epi8(k.fHighHi[0], indexHi));
        r = _mm256_mulhi_epu16(Channel16<2>(p0, p1), f);
        g = _mm256_mulhi_epu16(Channel16<1>(p0, p1), f);
        b = _mm256_mulhi_epu16(Channel16<0>(p0, p1), f);
    } else {
        r = BlendChannel16<S>(k, 0, Channel16<2>(p0, p1), indexLo, indexHi);
        g = BlendChannel16<S>(k, 1, Channel16<1>(p0, p1), indexLo, indexHi);
        b = BlendChannel16<S>(k, 2, Channel16<0>(p0, p1), indexLo, indexHi);
    }
    const __m256i bg = _mm256_or_si256(b, _mm256_slli_epi16(g, 8));
    const __m256i untouched = _mm256_cmpeq_epi16(levels, _mm256_setzero_si256());
    // Pixels of class 0 keep every bit, the unused top byte included.
    p0 = _mm256_blendv_epi8(_mm256_unpacklo_epi16(bg, r), p0, _mm256_unpacklo_epi16(untouched, untouched));
    p1 = _mm256_blendv_epi8(_mm256_unpackhi_epi16(bg, r), p1, _mm256_unpackhi_epi16(untouched, untouched));
}

// Stores the first `count` (1 .. 8) pixels of v at px, and nothing after them.
__attribute__((target("avx2,fma"))) inline void StoreFirst(DWORD* px, __m256i v, int count) {
    if (count == 8) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(px), v);
        return;
    }
    __m128i part = _mm256_castsi256_si128(v);
    if (count & 4) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(px), part);
        part = _mm256_extracti128_si256(v, 1);
        px += 4;
    }
    if (count & 2) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(px), part);
        part = _mm_srli_si128(part, 8);
        px += 2;
    }
    if (count & 1) *px = DWORD(_mm_cvtsi128_si32(part));
}

// Blends the rows of glyph g, whose top-left pixel is at (gx, gy), that
// meet r into a 32-bpp surface.  Each row's inked columns are cut into
// groups of eight; empty groups are skipped, full ones take the text
// colour, and the others are blended two at a time, whatever rows they come
// from (most rows of a glyph are narrower than sixteen pixels).  A group's
// load may read past the span (those pixels have class 0) where the row has
// room; stores never write past it: the next glyph reads its first pixels
// right after this one's last were written, and a load that overlaps a
// store still in flight only in part waits for that store to land.  Groups
// at a surface's right edge are blended pixel by pixel.
template <Side S>
__attribute__((target("avx2,fma"))) void BlendGlyph32Avx2(const VectorBlend& vb, const text::Glyph& g, int gx, int gy,
                                                          const RECT& r, const Surface& dst) {
    VectorConsts k;
    for (int c = 0; c < 3; ++c) {
        k.text16[c] = _mm256_set1_epi16(short(vb.text[c]));
        k.fHighLo[c] = Broadcast16(vb.fHighLo[c]), k.fHighHi[c] = Broadcast16(vb.fHighHi[c]);
        k.fLowLo[c] = Broadcast16(vb.fLowLo[c]), k.fLowHi[c] = Broadcast16(vb.fLowHi[c]);
    }
    const DWORD textPixel = (DWORD(vb.text[0]) << 16) | (DWORD(vb.text[1]) << 8) | DWORD(vb.text[2]);
    const __m256i full = _mm256_set1_epi32(int(textPixel));
    // The group waiting for a partner.
    DWORD* heldAt = nullptr;
    std::uint64_t heldClasses = 0;
    int heldCount = 0;
    auto pixelByPixel = [&](DWORD* px, const std::uint8_t* lv, int n) {
        for (int j = 0; j < n; ++j) {
            if (!lv[j]) continue;
            DWORD o = 0;
            for (int c = 0; c < 3; ++c) {
                const int shift = 16 - 8 * c;
                o |= DWORD(BlendChannel((px[j] >> shift) & 0xFF, unsigned(vb.text[c]), lv[j])) << shift;
            }
            px[j] = o;
        }
    };
    if (r.left <= gx && r.top <= gy && r.right >= gx + g.width && r.bottom >= gy + g.height) {
        // Nothing clips the glyph: its groups as the cache cut them, the same
        // groups the rows below would make.
        const bool roomy = gx + g.width + 8 <= dst.width;  // no group's load reaches past the row
        int rowAt = -1;
        DWORD* rowPx = nullptr;
        for (const text::Glyph::Group& group : g.groups) {
            if (group.row != rowAt) rowAt = group.row, rowPx = reinterpret_cast<DWORD*>(dst.Row(gy + rowAt)) + gx;
            DWORD* px = rowPx + group.column;
            if (group.classes == 0x0F0F0F0F0F0F0F0Full) {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(px), full);
                continue;
            }
            if (!roomy && gx + group.column + 8 > dst.width) {
                pixelByPixel(px, g.levels.data() + std::size_t(group.row) * std::size_t(g.width) + group.column,
                             group.count);
                continue;
            }
            if (!heldAt) {
                heldAt = px, heldClasses = group.classes, heldCount = group.count;
                continue;
            }
            __m256i p0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(heldAt));
            __m256i p1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(px));
            Blend16<S>(k, _mm_set_epi64x(static_cast<long long>(group.classes), static_cast<long long>(heldClasses)),
                       p0, p1);
            StoreFirst(heldAt, p0, heldCount);
            StoreFirst(px, p1, group.count);
            heldAt = nullptr;
        }
    } else {
        for (int y = r.top; y < r.bottom; ++y) {
            const std::size_t row = std::size_t(y - gy);
            const int first = std::max(int(g.spanFirst[row]), int(r.left - gx));
            const int last = std::min(int(g.spanLast[row]), int(r.right - gx));
            if (first >= last) continue;
            const std::uint8_t* lv = g.levels.data() + row * std::size_t(g.width) + first;
            DWORD* px = reinterpret_cast<DWORD*>(dst.Row(y)) + gx + first;
            const int n = last - first;
            for (int i = 0; i < n; i += 8) {
                const int count = std::min(n - i, 8);
                std::uint64_t classes;
                std::memcpy(&classes, lv + i, 8);  // the levels carry 16 bytes of padding
                if (count < 8) classes &= ~std::uint64_t(0) >> (8 * (8 - count));
                if (classes == 0) continue;
                if (classes == 0x0F0F0F0F0F0F0F0Full) {  // all full: the text colour
                    _mm256_storeu_si256(reinterpret_cast<__m256i*>(px + i), full);
                    continue;
                }
                if (gx + first + i + 8 > dst.width) {
                    pixelByPixel(px + i, lv + i, n - i);
                    break;
                }
                if (!heldAt) {
                    heldAt = px + i, heldClasses = classes, heldCount = count;
                    continue;
                }
                __m256i p0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(heldAt));
                __m256i p1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(px + i));
                const __m128i both =
                    _mm_set_epi64x(static_cast<long long>(classes), static_cast<long long>(heldClasses));
                Blend16<S>(k, both, p0, p1);
                StoreFirst(heldAt, p0, heldCount);
                StoreFirst(px + i, p1, count);
                heldAt = nullptr;
            }
        }
    }
    if (heldAt) {
        __m256i p0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(heldAt));
        __m256i p1 = _mm256_setzero_si256();
        Blend16<S>(k, _mm_set_epi64x(0, static_cast<long long>(heldClasses)), p0, p1);
        StoreFirst(heldAt, p0, heldCount);
    }
}

// Everything a glyph blend needs, fixed once per call.
struct Painter {
    const Surface* dst = nullptr;
    const Region* clip = nullptr;
    COLORREF text = 0;   // RGB
    DWORD textPixel = 0;
    bool binary = false;
    bool direct32 = false;  // 0x00RRGGBB pixels
    bool direct24 = false;  // 24 bpp, loaded as 0x00RRGGBB: the tables instead of the colour arithmetic
    // 16 bpp: channels widened to 8 bits by repeating their top bits, the text
    // colour as the surface holds it, the blend cut back to the channel.
    bool direct16 = false;
    struct Channel {
        int shift = 0, bits = 0;
        unsigned text = 0;  // the text colour's channel, widened
        unsigned Widen(DWORD px) const {
            const unsigned v = (px >> shift) & ((1u << bits) - 1);
            return (v << (8 - bits)) | (v >> (2 * bits - 8));
        }
    } ch[3];

    const BlendTable* table = nullptr;  // direct16 / direct32
    const VectorBlend* vector = nullptr;  // direct32 with AVX2

    DWORD Blend16(DWORD d, unsigned level) const {
        DWORD out = 0;
        for (int i = 0; i < 3; ++i)
            out |= DWORD(table->out[i][level][ch[i].Widen(d)] >> (8 - ch[i].bits)) << ch[i].shift;
        return out;
    }
    DWORD Blend32(DWORD d, unsigned level) const {
        return (DWORD(table->out[0][level][(d >> 16) & 0xFF]) << 16) |
               (DWORD(table->out[1][level][(d >> 8) & 0xFF]) << 8) | table->out[2][level][d & 0xFF];
    }
    void SetUp16(DWORD rMask, DWORD gMask, DWORD bMask) {
        const DWORD masks[3] = {rMask, gMask, bMask};
        for (int i = 0; i < 3; ++i) {
            DWORD m = masks[i];
            int shift = 0, bits = 0;
            while (m && !(m & 1)) m >>= 1, ++shift;
            while (m & 1) m >>= 1, ++bits;
            ch[i].shift = shift;
            ch[i].bits = bits;
            ch[i].text = ch[i].Widen(textPixel);
        }
        direct16 = ch[0].bits >= 4 && ch[0].bits <= 8 && ch[1].bits >= 4 && ch[1].bits <= 8 && ch[2].bits >= 4 &&
                   ch[2].bits <= 8;
    }

    void Glyph(const text::Glyph& g, int originX, int originY) const {
        if (g.width <= 0 || g.height <= 0) return;
        const int gx = Clamp30((long long)originX + g.left), gy = Clamp30((long long)originY - g.top);
        const RECT box = MakeRect(gx, gy, g.width, g.height);
        ForEachClipRect(*clip, box, false, [&](const RECT& r) {
            const int n = r.right - r.left;
            if (vector) {
                const int* t = vector->text;
                if (t[0] == 0 && t[1] == 0 && t[2] == 0) BlendGlyph32Avx2<Side::Above>(*vector, g, gx, gy, r, *dst);
                else if (t[0] == 255 && t[1] == 255 && t[2] == 255)
                    BlendGlyph32Avx2<Side::Below>(*vector, g, gx, gy, r, *dst);
                else BlendGlyph32Avx2<Side::Either>(*vector, g, gx, gy, r, *dst);
                return;
            }
            if (direct32 && !binary) {
                // Straight on the pixels, over each row's inked columns, eight
                // classes at a time where they are all empty or all full; the
                // tables make class 0 the identity and class 15 the text.
                const std::uint8_t* r0 = table->out[0][0];
                const std::uint8_t* g0 = table->out[1][0];
                const std::uint8_t* b0 = table->out[2][0];
                for (int y = r.top; y < r.bottom; ++y) {
                    const std::size_t gyRow = std::size_t(y - gy);
                    const int first = std::max(int(g.spanFirst[gyRow]), int(r.left - gx));
                    const int last = std::min(int(g.spanLast[gyRow]), int(r.right - gx));
                    if (first >= last) continue;
                    const std::uint8_t* lv = g.levels.data() + gyRow * std::size_t(g.width);
                    auto* px = reinterpret_cast<DWORD*>(dst->Row(y)) + gx;

                    int i = first;
                    for (; i + 8 <= last; i += 8) {
                        std::uint64_t chunk;
                        std::memcpy(&chunk, lv + i, 8);
                        if (chunk == 0) continue;
                        if (chunk == 0x0F0F0F0F0F0F0F0Full) {
                            for (int k = 0; k < 8; ++k) px[i + k] = textPixel;
                            continue;
                        }
                        for (int k = i; k < i + 8; ++k) {
                            if (!lv[k]) continue;  // untouched, the unused top byte included
                            const unsigned o = unsigned(lv[k]) << 8;
                            const DWORD d = px[k];
                            px[k] = (DWORD(r0[o | ((d >> 16) & 0xFF)]) << 16) |
                                    (DWORD(g0[o | ((d >> 8) & 0xFF)]) << 8) |
                                    b0[o | (d & 0xFF)];
                        }
                    }
                    for (; i < last; ++i) {
                        if (!lv[i]) continue;
                        const unsigned o = unsigned(lv[i]) << 8;
                        const DWORD d = px[i];
                        px[i] = (DWORD(r0[o | ((d >> 16) & 0xFF)]) << 16) | (DWORD(g0[o | ((d >> 8) & 0xFF)]) << 8) |
                                b0[o | (d & 0xFF)];
                    }
                }
                return;
            }
            DWORD* row = Scratch(0, std::size_t(n));
            for (int y = r.top; y < r.bottom; ++y) {
                const std::uint8_t* lv = g.levels.data() + std::size_t(y - gy) * std::size_t(g.width) + (r.left - gx);
                int first = 0, last = n;
                while (first < n && !lv[first]) ++first;
                while (last > first && !lv[last - 1]) --last;
                if (first == last) continue;
                const int x0 = r.left + first, m = last - first;
                LoadRow(*dst, x0, y, m, row);
                Span(lv + first, row, m);
                StoreRow(*dst, x0, y, m, row);
            }
        });
    }

    void Span(const std::uint8_t* lv, DWORD* px, int n) const {
        if (binary) {
            for (int i = 0; i < n; ++i)
                if (lv[i]) px[i] = textPixel;
            return;
        }
        for (int i = 0; i < n; ++i) {
            const unsigned level = lv[i];
            if (!level) continue;
            if (level == text::kFullLevel) {
                px[i] = textPixel;
            } else if (direct16) {
                px[i] = Blend16(px[i], level);
            } else if (direct32 || direct24) {
                px[i] = Blend32(px[i], level);
            } else {
                const COLORREF c = BlendColor(PixelToColor(*dst, px[i]), text, level);
                px[i] = dst->bpp == 8 ? NearestCached(*dst, c) : ColorToPixel(*dst, c);
            }
        }
    }
};

void FillRect(const Surface& dst, const Region& clip, const RECT& rc, DWORD pixel) {
    ForEachClipRect(clip, rc, false, [&](const RECT& r) {
        const int n = r.right - r.left;
        DWORD* row = Scratch(1, std::size_t(n));
        std::fill(row, row + n, pixel);
        for (int y = r.top; y < r.bottom; ++y) StoreRow(dst, r.left, y, n, row);
    });
}

}  // namespace

LONG RunWidth(text::Font& font, const WCHAR* str, int count) {
    long long w = 0;
    for (int i = 0; i < count;) w += text::Advance(font, NextChar(str, count, i));
    return LONG(std::clamp<long long>(w, -0x7FFFFFFF, 0x7FFFFFFF));
}

BOOL DrawTextRun(Dc& dc, int x, int y, UINT options, const RECT* rect, const WCHAR* str, UINT count) {
    if (count > 0 && !str) return FALSE;
    if (count > 0x7FFFFFFF) return FALSE;
    Surface* dst = dc.Target();
    if (!dst) return FALSE;
    std::lock_guard lock(text::TextLock());
    text::Font* font = SelectedFont(dc);
    if (!font) return FALSE;

    const Region& dcClip = EffectiveClip(dc);
    Region clipped;
    const Region* clip = &dcClip;
    RECT box{};
    if (rect) {
        box = *rect;
        if (box.left > box.right) std::swap(box.left, box.right);
        if (box.top > box.bottom) std::swap(box.top, box.bottom);
    }
    if (rect && (options & ETO_CLIPPED)) {
        clipped = dcClip.Intersected(box);
        clip = &clipped;
    }
    NewNearestGeneration();
    // On a 1-bpp target the text and background colours are placed as a
    // hatch's are: a text colour that is a table entry pushes a background
    // colour that is not to the other entry.
    const COLORREF textColor = ResolveColor(dc, dc.state.textColor), bkColor = ResolveColor(dc, dc.state.bkColor);
    DWORD textPixel = ColorToPixel(*dst, textColor), bkPixel = ColorToPixel(*dst, bkColor);
    if (dst->bpp == 1) {
        const raster::OneBitPair pair = raster::OneBitColors(dc, *dst, dc.state.textColor);
        textPixel = pair.fg;
        bkPixel = pair.bk;
    }
    if (rect && (options & ETO_OPAQUE)) FillRect(*dst, dcClip, box, bkPixel);
    if (count == 0) return TRUE;

    const int n = int(count);
    const LONG width = RunWidth(*font, str, n);
    const TEXTMETRICW& tm = font->tm;
    const UINT align = dc.state.textAlign;
    // TA_UPDATECP: the text starts at the current position, which then
    // moves past it (to its left for right-aligned text; centred text
    // leaves it where it was).  DrawTextW's lines go through here too.
    if (align & TA_UPDATECP) {
        x = dc.state.position.x;
        y = dc.state.position.y;
        if ((align & TA_CENTER) == TA_RIGHT) dc.state.position.x = Clamp30((long long)x - width);
        else if ((align & TA_CENTER) == TA_LEFT) dc.state.position.x = Clamp30((long long)x + width);
    }
    // Offsets of the reference point from the start of the baseline, along
    // the baseline (u, rightwards) and across it (v, downwards).
    // u is a double: a centred turned line moves by half its width exactly
    // (truncated once turned, like the pen).
    double u = 0;
    long long v = 0;
    switch (align & TA_CENTER) {
    case TA_RIGHT: u = -double(width); break;
    case TA_CENTER: u = -width / 2.0; break;
    default: break;
    }
    switch (align & TA_BASELINE) {
    case TA_BASELINE: v = 0; break;
    case TA_BOTTOM: v = -tm.tmDescent; break;
    default: v = tm.tmAscent; break;
    }
    const bool turned = font->escapement % 3600 != 0;
    const double angle = font->escapement * 3.14159265358979323846 / 1800.0;
    const double cs = turned ? std::cos(angle) : 1.0, sn = turned ? std::sin(angle) : 0.0;
    // The unit along the baseline is (cs, -sn) in device space, the unit down
    // across it (sn, cs).
    // The start of the baseline: along it the reference point moves by the
    // width (or half of it) turned and truncated toward zero, as the pen
    // moves; across it by the ascent or descent turned, added to the device
    // position in double precision and truncated (so a turn whose cosine is a
    // hair below zero moves a line that starts on y = 32 to row 31).
    const int ux = Held(double(x) + std::trunc(u * cs)), uy = Held(double(y) - std::trunc(u * sn));
    const int bx = Held(double(ux) + double(v) * sn);
    const int by = Held(double(uy) + double(v) * cs);

    const bool opaque = dc.state.bkMode == OPAQUE;
    if (opaque && !turned) {
        const int left = bx, top = by - tm.tmAscent;
        FillRect(*dst, *clip, MakeRect(left, top, width, tm.tmHeight), bkPixel);
    }

    Painter p;
    p.dst = dst;
    p.clip = clip;
    p.text = textColor;
    p.binary = !font->antialiased || dst->bpp <= 8;  // palette surfaces take binary glyphs
    p.direct32 = dst->bpp == 32 && dst->rMask == 0xFF0000 && dst->gMask == 0xFF00 && dst->bMask == 0xFF;
    p.textPixel = textPixel;
    if (dst->bpp == 16) p.SetUp16(dst->rMask, dst->gMask, dst->bMask);
    if (p.direct32 && !p.binary && UseAvx2() && !ForceGeneric()) {
        // The last few colours' constants, as for the tables.
        constexpr int kKept = 4;
        thread_local VectorBlend kept[kKept];
        thread_local bool valid[kKept] = {};
        thread_local int next = 0;
        const int t[3] = {GetRValue(p.text), GetGValue(p.text), GetBValue(p.text)};
        for (int k = 0; k < kKept && !p.vector; ++k)
            if (valid[k] && kept[k].text[0] == t[0] && kept[k].text[1] == t[1] && kept[k].text[2] == t[2])
                p.vector = &kept[k];
        if (!p.vector) {
            const unsigned u[3] = {unsigned(t[0]), unsigned(t[1]), unsigned(t[2])};
            kept[next].Set(u);
            valid[next] = true;
            p.vector = &kept[next];
            next = (next + 1) % kKept;
        }
    }
    p.direct24 = dst->bpp == 24 && !ForceGeneric();
    if (!p.binary && (p.direct16 || p.direct24 || (p.direct32 && !p.vector))) {
        unsigned t[3] = {GetRValue(p.text), GetGValue(p.text), GetBValue(p.text)};
        if (p.direct16) t[0] = p.ch[0].text, t[1] = p.ch[1].text, t[2] = p.ch[2].text;
        p.table = &ThreadBlendTable(t);
    }

    // The pen steps by whole-pixel advances; along a turned baseline its
    // offset is the advance sum turned in double precision and truncated
    // toward zero (so 42 px at 30 degrees moves 20 px up, not 21).
    long long pen = 0;
    for (int i = 0; i < n;) {
        const char32_t ch = NextChar(str, n, i);
        const text::Glyph& g = text::RenderGlyph(*font, ch, p.binary);
        int ox = bx, oy = by;
        if (turned) {
            ox = Held(double(ox) + std::trunc(double(pen) * cs));
            oy = Held(double(oy) - std::trunc(double(pen) * sn));
        } else {
            ox = Clamp30(ox + pen);
        }
        pen += text::Advance(*font, ch, p.binary && !turned);
        p.Glyph(g, ox, oy);
    }
    // Underline and strikeout: rows under the whole run in the text colour
    // (level text only).
    // On a monochrome DDB a text colour between black and white is
    // dithered there as a solid brush of it is, from the brush origin.
    if (!turned && (font->underline || font->strikeOut)) {
        const bool dither = DitheredOnMonoDdb(*dst, textColor);
        auto line = [&](int top, int rows) {
            const RECT rc = MakeRect(bx, Clamp30((long long)by + top), width, rows);
            if (!dither) {
                FillRect(*dst, *clip, rc, textPixel);
                return;
            }
            const RECT in = Intersect(rc, RECT{0, 0, dst->width, dst->height});
            const POINT org = dc.state.brushOrg;
            for (LONG yy = in.top; yy < in.bottom; ++yy)
                for (LONG xx = in.left; xx < in.right; ++xx)
                    FillRect(*dst, *clip, RECT{xx, yy, xx + 1, yy + 1},
                             DitherPixel(textColor, int(xx - org.x), int(yy - org.y)));
        };
        if (font->underline) line(font->underlineTop, font->underlineRows);
        if (font->strikeOut) line(font->strikeTop, font->strikeRows);
    }
    return TRUE;
}

}  // namespace gdi::detail

namespace gdi {
using namespace detail;

BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, const WCHAR* str, UINT count,
                 const INT* /*dx*/) {
    Dc* d = LookupDc(dc);
    if (!d) return FALSE;
    if (d->recorder) {
        soft::RecordedOp rec{};
        rec.kind = soft::OpKind::ExtTextOut;
        rec.x = x;
        rec.y = y;
        if (rect) rec.width = rect->right - rect->left, rec.height = rect->bottom - rect->top;
        if (str) rec.text.assign(reinterpret_cast<const char16_t*>(str), count);
        rec.options = options;
        RecordOp(*d, rec);
    }
    return DrawTextRun(*d, x, y, options, rect, str, count);
}

}  // namespace gdi
