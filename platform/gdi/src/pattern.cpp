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
// 0 bits and its background colour for 1 bits at draw time (onto a
// monochrome DDB its bits go as they are, black and white); any other
// pattern bitmap (1-bpp DIBs included) keeps its own colours.  Device pixel
// (x, y) shows pattern pixel ((x - org.x) mod w, (y - org.y) mod h).
//
// 1-bpp targets, as measured on the reference:
//   * a solid brush on a monochrome DDB is an ordered dither of the colour's
//     brightness L = (30 R + 59 G + 11 B) / 100: pattern pixel (x, y) is
//     white when L >= kDitherThreshold[y][x] (4 k + 2 for the k-th of 64
//     steps), so grey 128 is a checkerboard;
//   * a colour pattern on any 1-bpp target is dithered pixel by pixel at
//     its own pattern coordinates, to black and white, which take the table
//     entries nearest to them (a table of yellow and navy shows yellow where
//     white would be).  Its dither is the 16 x 16 one that the 8 x 8 one is
//     the first quarter of: pattern pixel (x, y) is white when
//     L >= kDitherThreshold[y & 7][x & 7] + 2 - kQuarterStep[y / 8 & 1][x / 8 & 1],
//     so a pattern of 8 x 8 or less meets thresholds two above a solid
//     brush's, and pixel (8, 0) of a wider one lights at 254;
//   * a solid brush on a 1-bpp DIB and both colours of a hatch (and of
//     text, text_out.cpp, and of pens and their gaps, fill.cpp) on any
//     1-bpp target go through OneBitColors: a colour that is exactly a
//     table entry takes it; otherwise the DC's background colour is placed
//     by nearest colour, and the brush colour takes that index when it
//     equals the background colour and the other index when it does not;
//     the background colour takes its own entry when it is one and the
//     brush colour's is another, and otherwise the index other than the
//     brush colour's, unless the two colours are equal.  Equal means equal
//     as the caller gave them: PALETTEINDEX(19) and the white it resolves
//     to are two colours here, and take the two entries.
// Colour patterns on an 8-bpp target map as blits map them: direct colours
// through the 5-5-5 cube (CellCentre555), palette colours exactly.
#include "raster.h"

#include <cstring>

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

// Thresholds of the 8 x 8 ordered dither: 4 k + 2 for the Bayer rank k,
// rows as the reference lays them out from the brush origin down.
constexpr BYTE kDitherThreshold[8][8] = {
    {254, 126, 222, 94, 246, 118, 214, 86}, {62, 190, 30, 158, 54, 182, 22, 150},
    {206, 78, 238, 110, 198, 70, 230, 102}, {14, 142, 46, 174, 6, 134, 38, 166},
    {242, 114, 210, 82, 250, 122, 218, 90}, {50, 178, 18, 146, 58, 186, 26, 154},
    {194, 66, 226, 98, 202, 74, 234, 106},  {2, 130, 34, 162, 10, 138, 42, 170},
};

// How far the thresholds of each 8 x 8 quarter of the 16 x 16 dither lie
// below the first quarter's: the quarters take ranks 4 k, 4 k + 2, 4 k + 3
// and 4 k + 1 of 256 in the order a 2 x 2 ordered dither visits them.
constexpr int kQuarterStep[2][2] = {{0, 2}, {3, 1}};

int Brightness(COLORREF c) { return (GetRValue(c) * 30 + GetGValue(c) * 59 + GetBValue(c) * 11) / 100; }
DWORD Dithered(COLORREF c, int x, int y) { return Brightness(c) >= kDitherThreshold[y & 7][x & 7] ? 1 : 0; }
// A pattern brush's colours are dithered on the 16 x 16 dither, two levels
// darker than a solid brush's in its first quarter: 7F7F7F in an 8 x 8
// pattern lights 31 pixels of 64, as a solid 32.
DWORD PatternDithered(COLORREF c, int x, int y) {
    return Brightness(c) >= kDitherThreshold[y & 7][x & 7] + 2 - kQuarterStep[(y >> 3) & 1][(x >> 3) & 1] ? 1 : 0;
}

int ExactIndex(const Surface& s, COLORREF c) {
    for (std::size_t i = 0; i < s.colors.size() && i < 2; ++i) {
        const RGBQUAD& q = s.colors[i];
        if (RGB(q.rgbRed, q.rgbGreen, q.rgbBlue) == (c & 0xFFFFFF)) return int(i);
    }
    return -1;
}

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

bool DitheredOnMonoDdb(const Surface& dst, COLORREF c) {
    const int level = Brightness(c);
    return IsMonoDdb(dst) && level >= 2 && level < 254;
}

DWORD DitherPixel(COLORREF c, int x, int y) { return Dithered(c, x, y); }

OneBitPair OneBitColors(const Dc& dc, const Surface& dst, COLORREF fg) {
    const COLORREF f = ResolveColor(dc, fg), bk = ResolveColor(dc, dc.state.bkColor);
    // Equal as given, flag byte included: PALETTEINDEX(19) is not the white
    // it resolves to (measured).
    const bool same = fg == dc.state.bkColor;
    const DWORD nearest = ColorToPixel(dst, bk) & 1;
    const int fgExact = ExactIndex(dst, f), bkExact = ExactIndex(dst, bk);
    const DWORD fgPixel = fgExact >= 0 ? DWORD(fgExact) : same ? nearest : nearest ^ 1;
    // Two colours that are not the same never share an entry, even when
    // both resolve to it.
    const DWORD bkPixel = same ? fgPixel : bkExact >= 0 && DWORD(bkExact) != fgPixel ? DWORD(bkExact) : fgPixel ^ 1;
    return {fgPixel, bkPixel};
}

// What a transparent hatch leaves in its gaps when the operation also reads
// a source: not the destination, but an operation of the source and the
// destination alone (both halves of each code are equal: the pattern does
// not enter it).  Measured on the reference for every code, with several
// brush and background colours; it does not depend on them.  Operations
// without a source leave the destination (0xAA), as PatBlt does.
unsigned TransparentGapOp(unsigned op) {
    static constexpr BYTE kGap[256] = {
        0x00, 0x11, 0x88, 0xCC, 0x88, 0xAA, 0x99, 0x88, 0x88, 0x66, 0xAA, 0x44, 0xCC, 0x22, 0x11, 0xAA,
        0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x44, 0x77, 0x88, 0xBB, 0xEE, 0xBB, 0xEE, 0xDD, 0xEE, 0xEE,
        0x88, 0x11, 0x22, 0x11, 0x44, 0x88, 0x22, 0x22, 0x88, 0x22, 0x88, 0xBB, 0x22, 0xDD, 0xEE, 0xDD,
        0xCC, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x66, 0xAA, 0x77, 0xCC, 0xDD, 0xEE, 0xCC,
        0x44, 0x11, 0x22, 0x44, 0x44, 0x11, 0x44, 0x88, 0x88, 0x44, 0x44, 0xBB, 0x88, 0xDD, 0xEE, 0xBB,
        0xAA, 0x11, 0x22, 0x55, 0x11, 0x55, 0x66, 0x77, 0x88, 0x66, 0xAA, 0xBB, 0xCC, 0x77, 0xEE, 0xAA,
        0x66, 0x11, 0x22, 0x66, 0x44, 0x66, 0x66, 0x22, 0x88, 0x66, 0x66, 0x44, 0x66, 0x22, 0x44, 0x99,
        0x77, 0x11, 0x22, 0x77, 0x44, 0x77, 0x22, 0x77, 0x88, 0x77, 0x77, 0x77, 0x77, 0x77, 0xEE, 0x77,
        0x88, 0x11, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0xDD, 0x88, 0xBB, 0x88, 0xDD, 0xEE, 0x77,
        0x99, 0xBB, 0x22, 0x99, 0x44, 0x99, 0x66, 0x22, 0xDD, 0x99, 0x66, 0xBB, 0x66, 0xDD, 0xEE, 0x66,
        0xAA, 0xEE, 0x88, 0x33, 0xEE, 0xAA, 0x66, 0x88, 0x88, 0x99, 0xAA, 0xEE, 0xAA, 0xDD, 0xEE, 0xAA,
        0xBB, 0xEE, 0x22, 0x77, 0x44, 0xBB, 0x44, 0x77, 0x88, 0xBB, 0xEE, 0xBB, 0xBB, 0xDD, 0xEE, 0xEE,
        0xCC, 0x11, 0x22, 0xCC, 0x88, 0x55, 0x66, 0x88, 0x88, 0x99, 0xCC, 0xBB, 0xCC, 0xEE, 0xEE, 0xCC,
        0xDD, 0xEE, 0x22, 0xDD, 0x44, 0x77, 0x22, 0x77, 0x88, 0xDD, 0xDD, 0xBB, 0xEE, 0xDD, 0xEE, 0xEE,
        0xEE, 0xEE, 0x22, 0xEE, 0x44, 0xEE, 0x44, 0x77, 0x88, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE,
        0xAA, 0x11, 0x22, 0xCC, 0x44, 0xAA, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xEE, 0xCC, 0xDD, 0xEE, 0xFF,
    };
    op &= 0xFF;
    if (RopUsesSource(op)) return kGap[op];
    return RopUsesPattern(op) ? 0xAA : op;
}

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
        const COLORREF color = ResolveColor(dc, brush->color);
        const int level = Brightness(color);
        if (IsMonoDdb(dst) && level >= 2 && level < 254) {
            Resize(out, 8, 8, false);
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x) out.pixels[std::size_t(y) * 16 + x] = Dithered(color, x, y);
            DuplicateRows(out);
            return;
        }
        out.solid = true;
        out.solidPixel = IsMonoDdb(dst) ? (level >= 2 ? 1 : 0)
                         : dst.bpp == 1 ? OneBitColors(dc, dst, brush->color).fg
                                        : ColorToPixel(dst, color);
        Resize(out, 1, 1, false);
        out.pixels[0] = out.pixels[1] = out.solidPixel;
        return;
    }
    case BS_HATCHED: {
        out.none = false;
        const COLORREF fgColor = ResolveColor(dc, brush->color), bkColor = ResolveColor(dc, dc.state.bkColor);
        DWORD fg = ColorToPixel(dst, fgColor);
        DWORD bg = ColorToPixel(dst, bkColor);
        if (dst.bpp == 1) {
            const OneBitPair pair = OneBitColors(dc, dst, brush->color);
            fg = pair.fg;
            bg = pair.bk;
        }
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
            const COLORREF text = ResolveColor(dc, dc.state.textColor), bk = ResolveColor(dc, dc.state.bkColor);
            lut[0] = ColorToPixel(dst, text);
            lut[1] = ColorToPixel(dst, bk);
            // Onto a monochrome DDB the pattern's bits go as they are.
            if (IsMonoDdb(dst)) lut[0] = 0, lut[1] = 1;
        } else if (dst.bpp == 1) {
            // Colour patterns on 1-bpp targets are dithered where they lie in
            // the pattern, to black and white, which then take the target's
            // entries nearest to them.
            const DWORD dark = ColorToPixel(dst, RGB(0, 0, 0)) & 1, light = ColorToPixel(dst, RGB(255, 255, 255)) & 1;
            for (int y = 0; y < pat.height; ++y) {
                DWORD* row = out.pixels.data() + std::size_t(y) * 2 * pat.width;
                LoadRow(pat, 0, y, pat.width, row);
                for (int x = 0; x < pat.width; ++x) row[x] = PatternDithered(PixelToColor(pat, row[x]), x, y) ? light : dark;
            }
            DuplicateRows(out);
            return;
        } else if (lutFormat) {
            // A pattern with the target's own colour table keeps its indices,
            // duplicated colours included.
            const bool sameTable = pat.bpp == dst.bpp && pat.colors.size() == dst.colors.size() &&
                                   std::memcmp(pat.colors.data(), dst.colors.data(),
                                               pat.colors.size() * sizeof(RGBQUAD)) == 0;
            for (int i = 0; i < (1 << pat.bpp); ++i)
                lut[i] = sameTable ? DWORD(i) : ColorToPixel(dst, PixelToColor(pat, DWORD(i)));
        }
        const bool cube = dst.bpp == 8 && !lutFormat;
        const bool same = pat.bpp == dst.bpp && pat.bpp > 8 && pat.rMask == dst.rMask && pat.gMask == dst.gMask &&
                          pat.bMask == dst.bMask;
        for (int y = 0; y < pat.height; ++y) {
            DWORD* row = out.pixels.data() + std::size_t(y) * 2 * pat.width;
            LoadRow(pat, 0, y, pat.width, row);
            if (lutFormat) {
                for (int x = 0; x < pat.width; ++x) row[x] = lut[row[x] & 0xFF];
            } else if (!same) {
                for (int x = 0; x < pat.width; ++x) {
                    const COLORREF c = PixelToColor(pat, row[x]);
                    row[x] = ColorToPixel(dst, cube ? CellCentre555(c) : c);
                }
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
