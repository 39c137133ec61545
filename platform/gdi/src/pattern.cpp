// Brushes realised in a destination format, once per drawing call.
//
// Hatch styles, as the reference draws them on an 8 x 8 cell anchored at
// the brush origin (bit 7 = leftmost pixel, 1 = hatch line):
//
//   HS_HORIZONTAL  row 3              HS_VERTICAL   column 4
//   HS_FDIAGONAL   x == y  ("\")      HS_BDIAGONAL  x == 7 - y  ("/")
//   HS_CROSS       row 3 | column 4   HS_DIAGCROSS  x == y | x == 7 - y
//
// Lines take the brush colour; the gaps take the DC's background colour in
// OPAQUE mode and are left alone in TRANSPARENT mode (read at draw time).
// A pattern brush made from a monochrome DDB takes the DC's text colour for
// 0 bits and its background colour for 1 bits at draw time; any other
// pattern bitmap (1-bpp DIBs included) keeps its own colours.  Device pixel
// (x, y) shows pattern pixel ((x - org.x) mod w, (y - org.y) mod h).
#include "raster.h"

namespace gdi::detail::raster {

namespace {

constexpr BYTE kHatch[6][8] = {
    {0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00},  // HS_HORIZONTAL
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // HS_VERTICAL
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // HS_FDIAGONAL
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // HS_BDIAGONAL
    {0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08, 0x08},  // HS_CROSS
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // HS_DIAGCROSS
};

void Resize(Pattern& p, int w, int h, bool masked) {
    p.width = w;
    p.height = h;
    p.masked = masked;
    p.pixels.resize(std::size_t(w) * h * 2);
    if (masked) p.mask.resize(p.pixels.size());
}

// Writes the second copy of every row.
void DuplicateRows(Pattern& p) {
    for (int y = 0; y < p.height; ++y) {
        DWORD* row = p.pixels.data() + std::size_t(y) * 2 * p.width;
        for (int x = 0; x < p.width; ++x) row[p.width + x] = row[x];
        if (p.masked) {
            DWORD* m = p.mask.data() + std::size_t(y) * 2 * p.width;
            for (int x = 0; x < p.width; ++x) m[p.width + x] = m[x];
        }
    }
}

}  // namespace

const BYTE* HatchBits(int style) { return kHatch[style >= 0 && style < 6 ? style : 0]; }

void RealizeBrush(const Dc& dc, const Surface& dst, Pattern& out) {
    out.none = true;
    out.solid = false;
    out.masked = false;
    out.org = dc.state.brushOrg;
    const BrushObj* brush = LookupBrush(dc.state.brush);
    if (!brush) return;
    switch (brush->style) {
    case BS_SOLID: {
        out.none = false;
        out.solid = true;
        out.solidPixel = ColorToPixel(dst, ResolveColor(dc, brush->color));
        Resize(out, 1, 1, false);
        out.pixels[0] = out.pixels[1] = out.solidPixel;
        return;
    }
    case BS_HATCHED: {
        out.none = false;
        const DWORD fg = ColorToPixel(dst, ResolveColor(dc, brush->color));
        const DWORD bg = ColorToPixel(dst, ResolveColor(dc, dc.state.bkColor));
        const bool transparent = dc.state.bkMode == TRANSPARENT;
        Resize(out, 8, 8, transparent);
        const BYTE* bits = HatchBits(brush->hatch);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                const bool on = (bits[y] >> (7 - x)) & 1;
                out.pixels[std::size_t(y) * 16 + x] = on ? fg : bg;
                if (transparent) out.mask[std::size_t(y) * 16 + x] = on ? 0xFFFFFFFFu : 0;
            }
        }
        DuplicateRows(out);
        return;
    }
    case BS_PATTERN:
    case BS_DIBPATTERN:
    case BS_DIBPATTERNPT:
    case BS_PATTERN8X8: {
        const Surface& pat = brush->pattern;
        if (pat.width <= 0 || pat.height <= 0 || !pat.top) return;
        out.none = false;
        Resize(out, pat.width, pat.height, false);
        DWORD lut[256];
        const bool lutFormat = pat.bpp <= 8;
        if (IsMonoDdb(pat)) {
            lut[0] = ColorToPixel(dst, ResolveColor(dc, dc.state.textColor));
            lut[1] = ColorToPixel(dst, ResolveColor(dc, dc.state.bkColor));
        } else if (lutFormat) {
            for (int i = 0; i < (1 << pat.bpp); ++i) lut[i] = ColorToPixel(dst, PixelToColor(pat, DWORD(i)));
        }
        const bool same = pat.bpp == dst.bpp && pat.bpp > 8 && pat.rMask == dst.rMask && pat.gMask == dst.gMask &&
                          pat.bMask == dst.bMask;
        for (int y = 0; y < pat.height; ++y) {
            DWORD* row = out.pixels.data() + std::size_t(y) * 2 * pat.width;
            LoadRow(pat, 0, y, pat.width, row);
            if (lutFormat) {
                for (int x = 0; x < pat.width; ++x) row[x] = lut[row[x] & 0xFF];
            } else if (!same) {
                for (int x = 0; x < pat.width; ++x) row[x] = ColorToPixel(dst, PixelToColor(pat, row[x]));
            }
        }
        DuplicateRows(out);
        return;
    }
    default:  // BS_NULL
        return;
    }
}

}  // namespace gdi::detail::raster
