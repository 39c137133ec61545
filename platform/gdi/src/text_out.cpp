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
// eight pixels at a time (identical results; the generic-path setting
// turns it off, and a test compares the two).
#include "glyph_cache.h"
#include "raster.h"
#include "text.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <immintrin.h>

namespace gdi::detail {

using namespace raster;

namespace {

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

// The same blend as arithmetic, eight pixels at a time with AVX2.  Per
// channel with text value t and destination d, every class L is
//     d > t:  t + floor((d - t) * aHigh[L] / (255 - t)),  aHigh[L] = hi - t
//     d < t:  t - floor((t - d) * aLow[L] / t),          aLow[L]  = t - lo
// (class 0 gives d back, class 15 gives t).  The products are below 2^16,
// (one 16-bit multiply each), so a float multiply by the reciprocal plus
// 2^-9 floors exactly: the
// float error stays under 2^-15 and a quotient's fraction is 0 or at
// least 1/255.  A test compares it with the tables on every class, text
// and destination value.
struct VectorBlend {
    int text[3];
    alignas(16) std::uint8_t aHigh[3][16], aLow[3][16];
    float rcpHigh[3], rcpLow[3];

    void Set(const unsigned (&t)[3]) {
        for (int c = 0; c < 3; ++c) {
            text[c] = int(t[c]);
            for (unsigned level = 0; level < 16; ++level) {
                const unsigned hi = t[c] + (255 - t[c]) * kHigh[level] / 255, lo = t[c] * kLow[level] / 255;
                aHigh[c][level] = std::uint8_t(hi - t[c]);
                aLow[c][level] = std::uint8_t(t[c] - lo);
            }
            rcpHigh[c] = t[c] < 255 ? 1.0f / float(255 - t[c]) : 0.0f;
            rcpLow[c] = t[c] > 0 ? 1.0f / float(t[c]) : 0.0f;
        }
    }
};

// The blend's constants in vector registers.
struct VectorConsts {
    __m256i highTab[3], lowTab[3], text[3];
    __m256 rcpHigh[3], rcpLow[3];
};

// Eight pixels d blended by the eight classes in the bytes of `classes`.
__attribute__((target("avx2,fma"))) inline __m256i Blend8(const VectorConsts& k, std::uint64_t classes, __m256i d) {
    const __m256i levels = _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(static_cast<long long>(classes)));
    const __m256i index = _mm256_or_si256(levels, _mm256_set1_epi32(int(0x80808000u)));
    const __m256i byteMask = _mm256_set1_epi32(0xFF);
    const __m256 delta = _mm256_set1_ps(1.0f / 512.0f);
    __m256i out = _mm256_setzero_si256();
    for (int c = 0; c < 3; ++c) {
        const int shift = 16 - 8 * c;
        const __m256i dc = _mm256_and_si256(_mm256_srli_epi32(d, shift), byteMask);
        const __m256i above = _mm256_cmpgt_epi32(dc, k.text[c]);
        const __m256i e = _mm256_abs_epi32(_mm256_sub_epi32(dc, k.text[c]));
        const __m256i a = _mm256_blendv_epi8(_mm256_shuffle_epi8(k.lowTab[c], index),
                                             _mm256_shuffle_epi8(k.highTab[c], index), above);
        const __m256 rcp = _mm256_blendv_ps(k.rcpLow[c], k.rcpHigh[c], _mm256_castsi256_ps(above));
        const __m256 qf = _mm256_fmadd_ps(_mm256_cvtepi32_ps(_mm256_mullo_epi16(e, a)), rcp, delta);
        const __m256i q = _mm256_cvttps_epi32(qf);
        const __m256i signedQ = _mm256_blendv_epi8(_mm256_sub_epi32(_mm256_setzero_si256(), q), q, above);
        out = _mm256_or_si256(out, _mm256_slli_epi32(_mm256_add_epi32(k.text[c], signedQ), shift));
    }
    // Pixels of class 0 keep every bit, the unused top byte included.
    return _mm256_blendv_epi8(out, d, _mm256_cmpeq_epi32(levels, _mm256_setzero_si256()));
}

// Blends the rows of glyph g, whose top-left pixel is at (gx, gy), that
// meet r into a 32-bpp surface.  The tail of each row goes through masked
// loads and stores, so nothing outside the row is touched (the glyph's
// levels carry 8 bytes of padding).
__attribute__((target("avx2,fma"))) void BlendGlyph32Avx2(const VectorBlend& vb, const text::Glyph& g, int gx, int gy,
                                                          const RECT& r, const Surface& dst) {
    VectorConsts k;
    for (int c = 0; c < 3; ++c) {
        k.highTab[c] = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(vb.aHigh[c])));
        k.lowTab[c] = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(vb.aLow[c])));
        k.text[c] = _mm256_set1_epi32(vb.text[c]);
        k.rcpHigh[c] = _mm256_set1_ps(vb.rcpHigh[c]);
        k.rcpLow[c] = _mm256_set1_ps(vb.rcpLow[c]);
    }
    const __m256i full = _mm256_set1_epi32(int((DWORD(vb.text[0]) << 16) | (DWORD(vb.text[1]) << 8) | DWORD(vb.text[2])));
    for (int y = r.top; y < r.bottom; ++y) {
        const std::size_t row = std::size_t(y - gy);
        const int first = std::max(int(g.spanFirst[row]), int(r.left - gx));
        const int last = std::min(int(g.spanLast[row]), int(r.right - gx));
        if (first >= last) continue;
        const std::uint8_t* lv = g.levels.data() + row * std::size_t(g.width) + first;
        DWORD* px = reinterpret_cast<DWORD*>(dst.Row(y)) + gx + first;
        const int n = last - first;
        int i = 0;
        for (; i + 8 <= n; i += 8) {
            std::uint64_t classes;
            std::memcpy(&classes, lv + i, 8);
            if (classes == 0) continue;
            if (classes == 0x0F0F0F0F0F0F0F0Full) {  // all full: the text colour
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(px + i), full);
                continue;
            }
            const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(px + i));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(px + i), Blend8(k, classes, d));
        }
        if (i == n) continue;
        // The tail without masked stores, which are slow on some processors:
        // the eight pixels from the tail on where the row has room, else the
        // eight that end the span (the ones before the tail given class 0),
        // else pixel by pixel.  A group's pixels are never reloaded right
        // after being stored, which would stall the next load.
        const int rest = n - i;
        if (gx + first + i + 8 <= dst.width) {
            // Eight pixels from the tail on, the ones past the span given
            // class 0: they are written back as they were read.
            std::uint64_t classes;
            std::memcpy(&classes, lv + i, 8);  // the levels carry 8 bytes of padding
            classes &= ~std::uint64_t(0) >> (8 * (8 - rest));
            const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(px + i));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(px + i), Blend8(k, classes, d));
        } else if (gx + first + n - 8 >= r.left) {
            std::uint64_t classes;
            std::memcpy(&classes, lv + i, 8);  // the levels carry 8 bytes of padding
            classes = rest == 8 ? classes : (classes << (8 * (8 - rest)));
            DWORD* at = px + n - 8;
            const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), Blend8(k, classes, d));
        } else {
            for (; i < n; ++i) {
                if (!lv[i]) continue;
                DWORD o = 0;
                for (int c = 0; c < 3; ++c) {
                    const int shift = 16 - 8 * c;
                    o |= DWORD(BlendChannel((px[i] >> shift) & 0xFF, unsigned(vb.text[c]), lv[i])) << shift;
                }
                px[i] = o;
            }
        }
    }
}

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return has;
}

// Everything a glyph blend needs, fixed once per call.
struct Painter {
    const Surface* dst = nullptr;
    const Region* clip = nullptr;
    COLORREF text = 0;   // RGB
    DWORD textPixel = 0;
    bool binary = false;
    bool direct32 = false;  // 0x00RRGGBB pixels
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
        const int gx = originX + g.left, gy = originY - g.top;
        const RECT box = MakeRect(gx, gy, g.width, g.height);
        ForEachClipRect(*clip, box, false, [&](const RECT& r) {
            const int n = r.right - r.left;
            if (vector) {
                BlendGlyph32Avx2(*vector, g, gx, gy, r, *dst);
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
                            px[k] = (DWORD(r0[o | ((d >> 16) & 0xFF)]) << 16) | (DWORD(g0[o | ((d >> 8) & 0xFF)]) << 8) |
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
            } else if (direct32) {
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
    if (rect && (options & ETO_OPAQUE)) {
        FillRect(*dst, dcClip, box, ColorToPixel(*dst, ResolveColor(dc, dc.state.bkColor)));
    }
    if (count == 0) return TRUE;

    const int n = int(count);
    const LONG width = RunWidth(*font, str, n);
    const TEXTMETRICW& tm = font->tm;
    const UINT align = dc.state.textAlign;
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
    const int ux = x + int(std::trunc(u * cs)), uy = y - int(std::trunc(u * sn));
    const int bx = int(double(ux) + double(v) * sn);
    const int by = int(double(uy) + double(v) * cs);

    const bool opaque = dc.state.bkMode == OPAQUE;
    if (opaque && !turned) {
        const int left = bx, top = by - tm.tmAscent;
        FillRect(*dst, *clip, MakeRect(left, top, width, tm.tmHeight),
                 ColorToPixel(*dst, ResolveColor(dc, dc.state.bkColor)));
    }

    Painter p;
    p.dst = dst;
    p.clip = clip;
    p.text = ResolveColor(dc, dc.state.textColor);
    p.binary = !font->antialiased || dst->bpp <= 8;  // palette surfaces take binary glyphs
    p.direct32 = dst->bpp == 32 && dst->rMask == 0xFF0000 && dst->gMask == 0xFF00 && dst->bMask == 0xFF;
    p.textPixel = ColorToPixel(*dst, p.text);
    if (dst->bpp == 16) p.SetUp16(dst->rMask, dst->gMask, dst->bMask);
    if (p.direct32 && !p.binary && HasAvx2() && !ForceGeneric()) {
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
    if (!p.binary && (p.direct16 || (p.direct32 && !p.vector))) {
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
            ox += int(std::trunc(double(pen) * cs));
            oy -= int(std::trunc(double(pen) * sn));
        } else {
            ox += int(pen);
        }
        pen += text::Advance(*font, ch, p.binary && !turned);
        p.Glyph(g, ox, oy);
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
