// Rows of pixels in and out of surfaces, and the conversion of source
// pixels into the destination's format.
//
// The conversion rules were measured against the reference GDI:
//   colour -> monochrome DDB: 1 where the source pixel equals the source
//     DC's background colour as the source surface represents it (the
//     whole pixel value: a 32-bpp pixel with a non-zero top byte does not
//     match), 0 elsewhere.  A 1-bpp DIB source follows the same rule.
//   monochrome DDB -> anything else: 0 bits take the destination DC's text
//     colour, 1 bits its background colour.
//   everything else, 1-bpp DIBs on either side included: by colour, through
//     the source's colour table and the destination's nearest pixel; 8-bpp
//     indices are remapped even between different colour tables.  A direct
//     colour (16, 24, 32 bpp) going to an 8-bpp table is first moved to the
//     centre of its 5-5-5 cell (CellCentre555); a palette colour is not.
#include "raster.h"

#include <cstring>

namespace gdi::detail {
DWORD NearestIndex(const std::vector<RGBQUAD>& colors, COLORREF rgb);
}

namespace gdi::detail::raster {

void LoadRow(const Surface& s, int x, int y, int n, DWORD* out) {
    const BYTE* row = s.Row(y);
    switch (s.bpp) {
    case 1: {
        const BYTE* p = row + (x >> 3);
        int bit = 7 - (x & 7);
        BYTE cur = *p;
        for (int i = 0; i < n; ++i) {
            out[i] = (cur >> bit) & 1;
            if (--bit < 0 && i + 1 < n) {
                bit = 7;
                cur = *++p;
            }
        }
        break;
    }
    case 4: {  // DIB data of SetDIBits / GetDIBits only: high nibble first
        for (int i = 0; i < n; ++i) {
            const int px = x + i;
            out[i] = (row[px >> 1] >> ((px & 1) ? 0 : 4)) & 0x0F;
        }
        break;
    }
    case 8: {
        const BYTE* p = row + x;
        for (int i = 0; i < n; ++i) out[i] = p[i];
        break;
    }
    case 16: {
        const BYTE* p = row + 2 * std::size_t(x);
        for (int i = 0; i < n; ++i) out[i] = DWORD(p[2 * i]) | (DWORD(p[2 * i + 1]) << 8);
        break;
    }
    case 24: {
        const BYTE* p = row + 3 * std::size_t(x);
        for (int i = 0; i < n; ++i) out[i] = DWORD(p[3 * i]) | (DWORD(p[3 * i + 1]) << 8) | (DWORD(p[3 * i + 2]) << 16);
        break;
    }
    default:
        std::memcpy(out, row + 4 * std::size_t(x), 4 * std::size_t(n));
        break;
    }
}

void StoreRow(const Surface& s, int x, int y, int n, const DWORD* in) {
    BYTE* row = s.Row(y);
    switch (s.bpp) {
    case 1: {
        BYTE* p = row + (x >> 3);
        int bit = 7 - (x & 7);
        for (int i = 0; i < n; ++i) {
            *p = BYTE((*p & ~(1u << bit)) | ((in[i] & 1) << bit));
            if (--bit < 0) {
                bit = 7;
                ++p;
            }
        }
        break;
    }
    case 4: {
        for (int i = 0; i < n; ++i) {
            const int px = x + i;
            const int shift = (px & 1) ? 0 : 4;
            BYTE& b = row[px >> 1];
            b = BYTE((b & ~(0x0F << shift)) | ((in[i] & 0x0F) << shift));
        }
        break;
    }
    case 8: {
        BYTE* p = row + x;
        for (int i = 0; i < n; ++i) p[i] = BYTE(in[i]);
        break;
    }
    case 16: {
        BYTE* p = row + 2 * std::size_t(x);
        for (int i = 0; i < n; ++i) {
            p[2 * i] = BYTE(in[i]);
            p[2 * i + 1] = BYTE(in[i] >> 8);
        }
        break;
    }
    case 24: {
        BYTE* p = row + 3 * std::size_t(x);
        for (int i = 0; i < n; ++i) {
            p[3 * i] = BYTE(in[i]);
            p[3 * i + 1] = BYTE(in[i] >> 8);
            p[3 * i + 2] = BYTE(in[i] >> 16);
        }
        break;
    }
    default:
        std::memcpy(row + 4 * std::size_t(x), in, 4 * std::size_t(n));
        break;
    }
}

namespace {

bool SameFormat(const Surface& a, const Surface& b) {
    if (a.bpp != b.bpp) return false;
    if (a.bpp == 16 || a.bpp == 32) return a.rMask == b.rMask && a.gMask == b.gMask && a.bMask == b.bMask;
    return true;
}

// A small direct-mapped cache in front of the nearest-colour search, which
// walks the whole colour table.  Every conversion that uses it starts a new
// generation, so that a colour table changed between calls is never served
// from stale entries.
struct NearestCache {
    static constexpr int kSize = 1024;
    unsigned generation = 1;
    unsigned gen[kSize] = {};
    DWORD rgb[kSize] = {};
    DWORD pixel[kSize] = {};
};
thread_local NearestCache tlsNearest;

}  // namespace

DWORD NearestCached(const Surface& s, COLORREF rgb) {
    rgb &= 0xFFFFFF;
    const unsigned h = ((rgb * 2654435761u) >> 22) & (NearestCache::kSize - 1);
    NearestCache& c = tlsNearest;
    if (c.gen[h] == c.generation && c.rgb[h] == rgb) return c.pixel[h];
    const DWORD p = ColorToPixel(s, rgb);
    c.gen[h] = c.generation;
    c.rgb[h] = rgb;
    c.pixel[h] = p;
    return p;
}

void NewNearestGeneration() {
    if (++tlsNearest.generation == 0) tlsNearest = NearestCache{};
}

void BuildConverter(Converter& c, const Dc& srcDc, const Surface& src, const Dc& dstDc, const Surface& dst) {
    c.src = &src;
    c.dst = &dst;
    const bool srcMono = IsMonoDdb(src), dstMono = IsMonoDdb(dst);
    if (srcMono && dstMono) {
        c.kind = Converter::Kind::Identity;
        return;
    }
    if (dstMono) {
        c.key = ColorToPixel(src, ResolveColor(srcDc, srcDc.state.bkColor));
        if (src.bpp <= 8) {
            c.kind = Converter::Kind::Lut;
            for (int i = 0; i < (1 << src.bpp); ++i) c.lut[i] = DWORD(i) == c.key ? 1 : 0;
        } else {
            c.kind = Converter::Kind::Key;
        }
        return;
    }
    if (srcMono) {
        c.kind = Converter::Kind::Lut;
        c.lut[0] = ColorToPixel(dst, ResolveColor(dstDc, dstDc.state.textColor));
        c.lut[1] = ColorToPixel(dst, ResolveColor(dstDc, dstDc.state.bkColor));
        return;
    }
    if (src.bpp <= 8) {
        bool identity = dst.bpp == src.bpp;
        for (int i = 0; i < (1 << src.bpp); ++i) {
            c.lut[i] = ColorToPixel(dst, PixelToColor(src, DWORD(i)));
            identity = identity && c.lut[i] == DWORD(i);
        }
        c.kind = identity ? Converter::Kind::Identity : Converter::Kind::Lut;
        return;
    }
    c.kind = SameFormat(src, dst) ? Converter::Kind::Identity : Converter::Kind::Direct;
    // Red, green and blue bytes at bits 16, 8 and 0 on both sides: a pixel
    // is its colour's value, as ColorToPixel of PixelToColor gives it.
    const auto eightBit = [](const Surface& s) {
        return s.bpp == 24 || (s.bpp == 32 && (s.rMask == 0 || s.rMask == 0xFF0000) &&
                               (s.gMask == 0 || s.gMask == 0x00FF00) && (s.bMask == 0 || s.bMask == 0x0000FF));
    };
    c.eightBitRgb = c.kind == Converter::Kind::Direct && eightBit(src) && eightBit(dst);
    if (c.kind == Converter::Kind::Direct && dst.bpp <= 8) NewNearestGeneration();
}

void LoadConverted(const Converter& c, int x, int y, int n, DWORD* out) {
    LoadRow(*c.src, x, y, n, out);
    switch (c.kind) {
    case Converter::Kind::Identity:
        break;
    case Converter::Kind::Lut:
        for (int i = 0; i < n; ++i) out[i] = c.lut[out[i] & 0xFF];
        break;
    case Converter::Kind::Key:
        for (int i = 0; i < n; ++i) out[i] = out[i] == c.key ? 1 : 0;
        break;
    case Converter::Kind::Direct: {
        const Surface& s = *c.src;
        const Surface& d = *c.dst;
        if (d.bpp <= 8) {
            DWORD lastIn = ~out[0], lastOut = 0;
            for (int i = 0; i < n; ++i) {
                if (out[i] != lastIn) {
                    lastIn = out[i];
                    lastOut = NearestCached(d, d.bpp == 8 ? CellCentre555(PixelToColor(s, lastIn))
                                                          : PixelToColor(s, lastIn));
                }
                out[i] = lastOut;
            }
        } else if (c.eightBitRgb && !ForceGeneric()) {  // the generic path stays to compare with
            for (int i = 0; i < n; ++i) out[i] &= 0xFFFFFFu;
        } else {
            for (int i = 0; i < n; ++i) out[i] = ColorToPixel(d, PixelToColor(s, out[i]));
        }
        break;
    }
    }
}

}  // namespace gdi::detail::raster
