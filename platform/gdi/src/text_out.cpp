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
#include "glyph_cache.h"
#include "raster.h"
#include "text.h"

#include <algorithm>
#include <cmath>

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

    DWORD Blend16(DWORD d, unsigned level) const {
        DWORD out = 0;
        for (const Channel& c : ch) out |= DWORD(BlendChannel(c.Widen(d), c.text, level) >> (8 - c.bits)) << c.shift;
        return out;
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
                const DWORD d = px[i];
                px[i] = (BlendChannel((d >> 16) & 0xFF, GetRValue(text), level) << 16) |
                        (BlendChannel((d >> 8) & 0xFF, GetGValue(text), level) << 8) |
                        BlendChannel(d & 0xFF, GetBValue(text), level);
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
