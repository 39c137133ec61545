// GDI primitives: every ternary raster operation on every format pair,
// pattern and hatch brushes, colour <-> monochrome conversion, stretching and
// coordinates outside the surfaces.
#include "runner.h"

namespace conf {
namespace {

// Runs families of GDI block transfers on small seeded pictures and records both the pixels and
// the return values, so that two builds can be compared frame by frame. The scenarios share one
// pattern: build a destination, set its DC up, draw, then capture the result as "group|case".
// Return values collect in a ValueList in loop order and are written once per group, so reordering
// a table or a loop moves them within that record. Block transfer frames start from a destination
// freshly filled from a fixed seed, which keeps one operation's output out of the next. Brushes
// outlive many destinations and are therefore selected out again before they are deleted.
std::string RopName(DWORD rop) { return "rop=" + Hex(rop >> 16, 2); }

// An 8 x 8 colour pattern brush: a compatible bitmap of base colours.
HBRUSH MakeColorPattern(int w = 8, int h = 8, std::uint32_t seed = 77) {
    Surface pattern(Format::Ddb, w, h, seed);
    return CreatePatternBrush(pattern.bitmap);  // the brush keeps its own copy
}

// Extents are signed: a negative w or h is passed to GDI as it stands and asks for a mirrored or
// reversed rectangle.
struct Rect4 {
    int x, y, w, h;
};

}  // namespace

// ---- all 256 ternary operations on every format pair -----------------------

void RunRop3(Sink& sink) {
    // The 15 x 9 target at (2, 1) ends at (17, 10), inside 19 x 11, so a border of untouched
    // pixels remains on each side and shows any write outside the rectangle.
    constexpr int W = 19, H = 11;
    // A solid brush, and a pattern brush placed where the source and the
    // destination offsets agree modulo 4: Wine misaligns a pattern combined
    // with a source everywhere else (see known-differences.md), and the
    // misaligned placement is kept in a group of its own.
    struct Brush {
        const char* name;
        HBRUSH brush;
        int dstX, dstY, srcX, srcY;
    };
    // For "pattern" the offsets differ by 6 - 2 = 4 and 5 - 1 = 4, both multiples of 4. For
    // "pattern-misaligned" they differ by -1 and 1. The solid brush can use those same offsets
    // because it has no pattern to align.
    const Brush brushes[] = {
        {"solid", CreateSolidBrush(RGB(200, 150, 100)), 2, 1, 1, 2},
        {"pattern", MakeColorPattern(), 2, 1, 6, 5},
        {"pattern-misaligned", MakeColorPattern(), 2, 1, 1, 2},
    };
    for (const Brush& b : brushes) {
        for (Format dstFormat : kAllFormats) {
            for (Format srcFormat : kAllFormats) {
                // The misaligned brush runs only where both formats are the same, 8 of the 64
                // pairs. The name is wrapped in a std::string because comparing two char pointers
                // would compare addresses.
                if (std::string(b.name) == "pattern-misaligned" && dstFormat != srcFormat) continue;
                const std::string group = std::string("rop3/") + b.name + "/" + FormatName(dstFormat) + "<-" +
                                          FormatName(srcFormat);
                // The source is only read, so one serves all 256 operations. It is four pixels
                // larger each way so that the furthest read, from (6, 5) to (21, 14), stays within
                // 23 x 15.
                Surface src(srcFormat, W + 4, H + 4, 11);
                ValueList results;
                for (int index = 0; index < 256; ++index) {
                    // The operation is chosen by the code's third byte alone.
                    const DWORD rop = DWORD(index) << 16;
                    // Which of P, S and D the operation depends on.
                    const bool usesP = ((index >> 4) & 0x0F) != (index & 0x0F);
                    // The index is a truth table with one bit for each combination of P, S and D.
                    // Shifting by 4, 2 or 1 lines up the entries that differ in P, S or D alone;
                    // if the two halves differ, that operand matters. For 0xCC the P test compares
                    // 0x0C with 0x0C and the D test 0x44 with 0x44, but the S test compares 0x33
                    // with 0x00, so the frame name ends in "S".
                    const bool usesS = ((index >> 2) & 0x33) != (index & 0x33);
                    const bool usesD = ((index >> 1) & 0x55) != (index & 0x55);
                    // Rebuilt for each operation, because many of them read the destination and
                    // would otherwise depend on the operation before.
                    Surface dst(dstFormat, W, H, 22);
                    HGDIOBJ old = SelectObject(dst.dc, b.brush);
                    results << BitBlt(dst.dc, b.dstX, b.dstY, 15, 9, src.dc, b.srcX, b.srcY, rop);
                    SelectObject(dst.dc, old);
                    dst.Capture(sink, group + "|" + RopName(rop) + "/" + (usesP ? "P" : "") + (usesS ? "S" : "") +
                                          (usesD ? "D" : ""));
                }
                // Holds 256 values, and the position in the list is the operation's index.
                sink.Values(group + "|results", results.v);
            }
        }
    }
    for (const Brush& b : brushes) DeleteObject(b.brush);
}

// ---- pattern brushes at several origins --------------------------------------

void RunPatternBrushes(Sink& sink) {
    constexpr int W = 21, H = 13;
    struct Kind {
        const char* name;
        HBRUSH brush;
    };
    const WORD monoRows[8] = {0x8100, 0x4200, 0x2400, 0x1800, 0xF000, 0x0F00, 0xAA00, 0x5500};
    HBITMAP mono = CreateBitmap(8, 8, 1, 1, monoRows);
    Surface dib8(Format::Dib8, 8, 8, 5);
    Kind kinds[] = {
        {"mono8", CreatePatternBrush(mono)},
        {"color8", MakeColorPattern()},
        {"color5x3", MakeColorPattern(5, 3, 9)},
        {"dib8", CreatePatternBrush(dib8.bitmap)},
    };
    // A pattern repeats, so an origin counts modulo its size, including negative ones. For an 8 x
    // 8 pattern (13, -6) is the same shift as (5, 2), while for the 5 x 3 one it is (3, 0).
    const POINT origins[] = {{0, 0}, {3, 5}, {-2, 9}, {7, 7}, {13, -6}};
    // None of the three depends on a source, which PatBlt does not have: their third bytes 0xF0,
    // 0x5A and 0xA0 all fail the S test used in RunRop3.
    const DWORD rops[] = {PATCOPY, PATINVERT, 0x00A00000};
    for (Format f : kAllFormats) {
        for (const Kind& kind : kinds) {
            const std::string group = std::string("pattern/") + FormatName(f) + "/" + kind.name;
            ValueList results;
            // Two colour settings, five origins and three operations make 30 frames and 30 results
            // in each group.
            for (int colours = 0; colours < 2; ++colours) {
                for (const POINT& org : origins) {
                    for (DWORD rop : rops) {
                        Surface dst(f, W, H, 3);
                        if (colours) {
                            // A monochrome pattern takes these; a colour one ignores them.
                            SetTextColor(dst.dc, RGB(255, 0, 0));
                            SetBkColor(dst.dc, RGB(0, 0, 255));
                        }
                        // GDI gives the origin to the next brush selected, so this has to come
                        // before SelectObject.
                        SetBrushOrgEx(dst.dc, org.x, org.y, nullptr);
                        HGDIOBJ old = SelectObject(dst.dc, kind.brush);
                        // Covers x 1 to 18 and y 2 to 11 of the 21 x 13 surface. The target does
                        // not start at (0, 0), which separates a pattern anchored to the brush
                        // origin from one anchored to the rectangle.
                        results << PatBlt(dst.dc, 1, 2, W - 3, H - 3, rop);
                        SelectObject(dst.dc, old);
                        dst.Capture(sink, group + "|" + (colours ? "tc=red,bk=blue/" : "default/") + "org=" +
                                              std::to_string(org.x) + "," + std::to_string(org.y) + "/" +
                                              RopName(rop));
                    }
                }
            }
            sink.Values(group + "|results", results.v);
        }
    }
    for (Kind& kind : kinds) DeleteObject(kind.brush);
    DeleteObject(mono);
}

// ---- hatch brushes, opaque and transparent -----------------------------------

void RunHatchBrushes(Sink& sink) {
    constexpr int W = 21, H = 13;
    for (Format f : kAllFormats) {
        for (int mode : {OPAQUE, TRANSPARENT}) {
            const std::string group =
                std::string("hatch/") + FormatName(f) + "/" + (mode == OPAQUE ? "opaque" : "transparent");
            ValueList results;
            // Relies on the HS_ constants being consecutive, from HS_HORIZONTAL = 0 to
            // HS_DIAGCROSS = 5.
            for (int style = HS_HORIZONTAL; style <= HS_DIAGCROSS; ++style) {
                HBRUSH brush = CreateHatchBrush(style, RGB(200, 30, 60));
                // Variant 0 is a plain PATCOPY, 1 moves the brush origin and 2 draws with
                // PATINVERT. The frame name below spells out the same three cases, so a new
                // variant needs a change in both places.
                for (int variant = 0; variant < 3; ++variant) {
                    Surface dst(f, W, H, 4);
                    // The mode decides what happens between the hatch lines: OPAQUE fills the gaps
                    // with the background colour, TRANSPARENT leaves the destination there. The
                    // lines take the brush's own colour, so the yellow text colour should not be
                    // what draws them.
                    SetBkMode(dst.dc, mode);
                    SetBkColor(dst.dc, RGB(10, 200, 90));
                    SetTextColor(dst.dc, RGB(250, 250, 0));
                    if (variant == 1) SetBrushOrgEx(dst.dc, 3, 2, nullptr);
                    HGDIOBJ old = SelectObject(dst.dc, brush);
                    const DWORD rop = variant == 2 ? PATINVERT : PATCOPY;
                    results << PatBlt(dst.dc, 1, 1, W - 2, H - 3, rop);
                    // Through BitBlt too: the brush with a source in the operation.
                    Surface src(Format::Dib24, W, H, 8);
                    // In the truth table 0xB8, a source bit of 0 gives the pattern and a source
                    // bit of 1 keeps the destination. The target lies within the area PatBlt has
                    // just filled, so the captured frame shows both calls together and a
                    // difference may come from either.
                    results << BitBlt(dst.dc, 4, 3, 9, 7, src.dc, 0, 0, 0x00B80000);
                    SelectObject(dst.dc, old);
                    dst.Capture(sink, group + "|style=" + std::to_string(style) +
                                          (variant == 0 ? "" : variant == 1 ? "/org=3,2" : "/patinvert"));
                }
                DeleteObject(brush);
            }
            sink.Values(group + "|results", results.v);
        }
    }
}

// ---- colour <-> monochrome ---------------------------------------------------

void RunMonoConversions(Sink& sink) {
    constexpr int W = 21, H = 13;
    // The names spell colours as red, green, blue in hex: c89664 is RGB(200, 150, 100). A COLORREF
    // holds the bytes the other way round, with red lowest.
    const struct {
        const char* name;
        COLORREF text, bk;
    } colours[] = {{"default", RGB(0, 0, 0), RGB(255, 255, 255)},
                   {"tc=red,bk=blue", RGB(255, 0, 0), RGB(0, 0, 255)},
                   {"tc=123456,bk=c89664", RGB(0x12, 0x34, 0x56), RGB(200, 150, 100)}};
    HBRUSH brush = CreateSolidBrush(RGB(90, 160, 220));

    // Monochrome source onto colour: 0 takes the text colour, 1 the background.
    const DWORD toColorRops[] = {SRCCOPY, SRCAND, SRCPAINT, SRCINVERT, 0x00B8074A, MERGECOPY, NOTSRCCOPY};
    for (Format srcFormat : {Format::Mono, Format::Dib1}) {
        for (Format dstFormat : {Format::Dib8, Format::Dib16, Format::Dib565, Format::Dib24, Format::Dib32,
                                 Format::Ddb}) {
            const std::string group =
                std::string("mono-to-color/") + FormatName(dstFormat) + "<-" + FormatName(srcFormat);
            Surface src(srcFormat, W, H, 31);
            ValueList results;
            for (const auto& c : colours) {
                for (DWORD rop : toColorRops) {
                    Surface dst(dstFormat, W, H, 32);
                    SetTextColor(dst.dc, c.text);
                    SetBkColor(dst.dc, c.bk);
                    // The source DC's colours must not matter.
                    SetTextColor(src.dc, RGB(0, 255, 0));
                    SetBkColor(src.dc, RGB(255, 0, 255));
                    HGDIOBJ old = SelectObject(dst.dc, brush);
                    // Source column 2 lands in target column 1. On a 1-bpp source this means the
                    // bits are not byte-aligned with the target, so a transfer that ignored the
                    // starting bit would show.
                    results << BitBlt(dst.dc, 1, 1, W - 3, H - 2, src.dc, 2, 1, rop);
                    SelectObject(dst.dc, old);
                    dst.Capture(sink, group + "|" + c.name + "/" + RopName(rop));
                }
            }
            sink.Values(group + "|results", results.v);
        }
    }

    // Colour source onto monochrome: the source's background colour becomes
    // 1, everything else 0.
    const struct {
        const char* name;
        // Channel values such as 127, 129 and 131 have no exact equal in 5 bits, so these
        // backgrounds also exercise how a colour is matched against 16-bpp sources.
        COLORREF bk;
    } backgrounds[] = {{"bk=red", RGB(255, 0, 0)},
                       {"bk=010203", RGB(1, 2, 3)},
                       {"bk=123456", RGB(0x12, 0x34, 0x56)},
                       {"bk=13579b", RGB(0x13, 0x57, 0x9B)},
                       {"bk=7f8183", RGB(127, 129, 131)},
                       {"bk=white", RGB(255, 255, 255)}};
    const DWORD toMonoRops[] = {SRCCOPY, SRCINVERT, NOTSRCCOPY, 0x00B8074A};
    for (Format dstFormat : {Format::Mono, Format::Dib1}) {
        // Dib1 is a colour source here although it served as a monochrome source in the loops
        // above; Mono is left out because it has no colours to match.
        for (Format srcFormat : {Format::Dib1, Format::Dib8, Format::Dib16, Format::Dib565, Format::Dib24,
                                 Format::Dib32, Format::Ddb}) {
            const std::string group =
                std::string("color-to-mono/") + FormatName(dstFormat) + "<-" + FormatName(srcFormat);
            Surface src(srcFormat, W, H, 41);
            ValueList results;
            for (const auto& b : backgrounds) {
                // The second pass gives the destination DC colours of its own. Comparing its
                // frames with those of the first pass shows whether they influence the conversion.
                for (int dstColours = 0; dstColours < 2; ++dstColours) {
                    for (DWORD rop : toMonoRops) {
                        Surface dst(dstFormat, W, H, 42);
                        SetBkColor(src.dc, b.bk);
                        SetTextColor(src.dc, RGB(0, 255, 0));
                        if (dstColours) {
                            SetTextColor(dst.dc, RGB(255, 0, 0));
                            SetBkColor(dst.dc, RGB(0, 0, 255));
                        }
                        HGDIOBJ old = SelectObject(dst.dc, brush);
                        results << BitBlt(dst.dc, 1, 1, W - 3, H - 2, src.dc, 2, 1, rop);
                        SelectObject(dst.dc, old);
                        dst.Capture(sink, group + "|" + b.name + (dstColours ? "/dst=red,blue/" : "/") +
                                              RopName(rop));
                    }
                }
            }
            sink.Values(group + "|results", results.v);
        }
    }
    DeleteObject(brush);
}

// ---- StretchBlt in every mode ------------------------------------------------

void RunStretch(Sink& sink) {
    constexpr int W = 22, H = 16;
    const struct {
        Format src, dst;
    } pairs[] = {{Format::Dib32, Format::Dib32}, {Format::Ddb, Format::Ddb},    {Format::Mono, Format::Mono},
                 {Format::Dib8, Format::Dib24},  {Format::Dib24, Format::Mono}, {Format::Mono, Format::Dib32},
                 {Format::Dib16, Format::Dib16}, {Format::Dib1, Format::Dib8}};
    const struct {
        const char* name;
        // An axis is mirrored when the target and source extents have opposite signs.
        // "both-mirrored" starts at (18, 14) and runs 15 columns left and 11 rows up, while
        // "source-mirrored" turns the x axis by a negative source width. The full source is 21 x
        // 15, so "shrink-by-3" is exactly 21 / 7 and 15 / 5, but "shrink-21-to-4" has a ratio of
        // 5.25.
        Rect4 d, s;
    } shapes[] = {
        {"grow", {2, 1, 19, 13}, {1, 1, 6, 4}},
        {"shrink", {1, 1, 8, 5}, {0, 0, 21, 15}},
        {"mirror-x-grow", {20, 1, -17, 12}, {1, 1, 6, 5}},
        {"mirror-y-shrink", {1, 12, 9, -10}, {0, 0, 21, 15}},
        {"source-mirrored", {1, 1, 15, 11}, {18, 1, -13, 9}},
        {"both-mirrored", {18, 14, -15, -11}, {2, 2, 9, 7}},
        {"same-size", {3, 2, 10, 8}, {4, 3, 10, 8}},
        {"grow-x-shrink-y", {0, 0, 20, 4}, {0, 0, 7, 15}},
        // What the stretching reveals and zooms make: targets of one pixel
        // or none, shrinks by odd factors.
        {"one-column", {3, 1, 1, 14}, {0, 0, 21, 15}},
        {"one-row", {1, 5, 20, 1}, {0, 0, 21, 15}},
        {"one-pixel", {10, 7, 1, 1}, {0, 0, 21, 15}},
        {"zero-height", {5, 8, 10, 0}, {0, 0, 21, 15}},
        {"zero-size", {10, 8, 0, 0}, {0, 0, 21, 15}},
        {"shrink-by-3", {1, 1, 7, 5}, {0, 0, 21, 15}},
        {"shrink-21-to-4", {1, 1, 4, 15}, {0, 0, 21, 15}},
        {"shrink-15-to-2", {1, 1, 21, 2}, {0, 0, 21, 15}},
        {"shrink-odd-both", {2, 3, 5, 3}, {1, 0, 19, 15}},
    };
    const int modes[] = {BLACKONWHITE, WHITEONBLACK, COLORONCOLOR, HALFTONE};
    // Indexed by the mode itself; the modes run from 1 to 4, so entry 0 is only a filler.
    const char* modeNames[] = {"", "blackonwhite", "whiteonblack", "coloroncolor", "halftone"};
    for (const auto& p : pairs) {
        for (int mode : modes) {
            const std::string group = std::string("stretch/") + FormatName(p.dst) + "<-" + FormatName(p.src) + "/" +
                                      modeNames[mode];
            Surface src(p.src, W, H, 51);
            ValueList results;
            for (const auto& s : shapes) {
                for (DWORD rop : {SRCCOPY, SRCINVERT}) {
                    Surface dst(p.dst, W, H, 52);
                    // Returns the mode that was set before. Each frame thus adds three values: the
                    // previous mode, the mode read back and the result of StretchBlt.
                    results << SetStretchBltMode(dst.dc, mode);
                    results << GetStretchBltMode(dst.dc);
                    results << StretchBlt(dst.dc, s.d.x, s.d.y, s.d.w, s.d.h, src.dc, s.s.x, s.s.y, s.s.w, s.s.h,
                                          rop);
                    dst.Capture(sink, group + "|" + s.name + "/" + RopName(rop));
                }
            }
            sink.Values(group + "|results", results.v);
        }
    }

    // A shrink of a DC onto itself, the target inside the source (the zoom
    // that shrinks the old picture): every pixel must be read before it is
    // overwritten.
    const struct {
        const char* name;
        Rect4 d, s;
    } selfShapes[] = {
        {"self-shrink", {3, 3, 15, 9}, {0, 0, 21, 15}},
        {"self-shrink-by-3", {4, 2, 7, 5}, {0, 0, 21, 15}},
        {"self-shrink-margin-1", {1, 1, 19, 13}, {0, 0, 21, 15}},
        {"self-one-row", {2, 7, 17, 1}, {0, 0, 21, 15}},
        {"self-one-column", {10, 2, 1, 11}, {1, 0, 20, 15}},
        {"self-zero-height", {8, 8, 6, 0}, {2, 2, 18, 12}},
    };
    for (Format f : {Format::Dib32, Format::Ddb, Format::Dib24, Format::Dib8, Format::Mono}) {
        for (int mode : modes) {
            const std::string group = std::string("stretch-self/") + FormatName(f) + "/" + modeNames[mode];
            ValueList results;
            for (const auto& s : selfShapes) {
                Surface dst(f, W, H, 53);
                results << SetStretchBltMode(dst.dc, mode);
                // Source and target share a DC, so a direct left-to-right copy would read its own
                // output. In "self-shrink" the second target column is x = 4, while the fourth
                // reads near source column 3 * 21 / 15 = 4.2, which has been overwritten by then.
                results << StretchBlt(dst.dc, s.d.x, s.d.y, s.d.w, s.d.h, dst.dc, s.s.x, s.s.y, s.s.w, s.s.h, SRCCOPY);
                dst.Capture(sink, group + "|" + s.name);
            }
            sink.Values(group + "|results", results.v);
        }
    }
}

// ---- coordinates partly or wholly outside -------------------------------------

void RunOutside(Sink& sink) {
    constexpr int SW = 16, SH = 12, DW = 20, DH = 14;
    HBRUSH brush = CreateSolidBrush(RGB(30, 140, 250));
    // Selects the call and with it the fields that count: Blt ignores the source extent, Pat the
    // whole source rectangle, and Stretch uses all of both.
    enum Op { Blt, Pat, Stretch };
    const struct {
        const char* name;
        Op op;
        // The source is 16 x 12 and the target 20 x 14. "src-right-bottom" reads 10 x 8 from (10,
        // 8), so its last 4 columns and last 4 rows have no source pixels; "src-left-top" lacks
        // the first 3 columns and 2 rows.
        Rect4 d, s;
    } cases[] = {
        {"src-left-top", Blt, {2, 2, 10, 8}, {-3, -2, 0, 0}},
        {"src-right-bottom", Blt, {2, 2, 10, 8}, {10, 8, 0, 0}},
        {"src-wholly-outside", Blt, {2, 2, 10, 8}, {40, 3, 0, 0}},
        {"src-negative-far", Blt, {2, 2, 10, 8}, {-30, -30, 0, 0}},
        {"dst-left-top", Blt, {-4, -3, 10, 8}, {1, 1, 0, 0}},
        {"dst-right-bottom", Blt, {15, 10, 10, 8}, {1, 1, 0, 0}},
        {"dst-wholly-outside", Blt, {30, 2, 10, 8}, {1, 1, 0, 0}},
        {"both-outside", Blt, {-5, 9, 12, 9}, {12, -4, 0, 0}},
        {"negative-extent", Blt, {12, 9, -8, -6}, {1, 1, 0, 0}},
        {"zero-extent", Blt, {3, 3, 0, 6}, {1, 1, 0, 0}},
        {"pat-negative-extent", Pat, {12, 10, -8, -6}, {}},
        {"pat-left-top", Pat, {-3, -2, 10, 8}, {}},
        {"pat-huge", Pat, {-100000, -100000, 200000, 200000}, {}},
        {"stretch-src-left-top", Stretch, {1, 1, 18, 12}, {-4, -3, 12, 9}},
        {"stretch-src-right", Stretch, {1, 1, 9, 6}, {8, 6, 16, 12}},
        {"stretch-dst-outside", Stretch, {-6, -4, 18, 12}, {1, 1, 6, 4}},
    };
    for (Format srcFormat : {Format::Dib32, Format::Ddb, Format::Mono, Format::Dib8}) {
        for (Format dstFormat : {Format::Dib32, Format::Ddb, Format::Dib8}) {
            const std::string group =
                std::string("outside/") + FormatName(dstFormat) + "<-" + FormatName(srcFormat);
            Surface src(srcFormat, SW, SH, 61);
            ValueList results;
            for (const auto& c : cases) {
                // The cast gives the literal the type of the other entries, since a braced list in
                // a range-for must have one element type.
                for (DWORD rop : {SRCCOPY, SRCINVERT, DWORD(0x00B8074A)}) {
                    // Pat cases draw with a fixed PATINVERT whatever rop is, so they run once.
                    // Their frame name leaves the operation out for the same reason; running all
                    // three would write the same name three times.
                    if (c.op == Pat && rop != SRCCOPY) continue;
                    Surface dst(dstFormat, DW, DH, 62);
                    HGDIOBJ old = SelectObject(dst.dc, brush);
                    switch (c.op) {
                        case Blt: results << BitBlt(dst.dc, c.d.x, c.d.y, c.d.w, c.d.h, src.dc, c.s.x, c.s.y, rop); break;
                        case Pat: results << PatBlt(dst.dc, c.d.x, c.d.y, c.d.w, c.d.h, PATINVERT); break;
                        case Stretch:
                            results << StretchBlt(dst.dc, c.d.x, c.d.y, c.d.w, c.d.h, src.dc, c.s.x, c.s.y, c.s.w,
                                                  c.s.h, rop);
                            break;
                    }
                    SelectObject(dst.dc, old);
                    std::string frame = group + "|" + c.name;
                    if (c.op != Pat) frame += "/" + RopName(rop);
                    dst.Capture(sink, frame);
                }
            }
            sink.Values(group + "|results", results.v);
        }
    }
    // Single pixels outside the surface.
    for (Format f : {Format::Dib32, Format::Ddb, Format::Mono, Format::Dib8}) {
        Surface s(f, 8, 6, 63);
        ValueList v;
        // On the 8 x 6 surface the first four points lie one pixel beyond each edge; (7, 5) and
        // (0, 0) are the corners just inside.
        for (POINT p : {POINT{-1, 0}, POINT{0, -1}, POINT{8, 0}, POINT{0, 6}, POINT{7, 5}, POINT{0, 0}}) {
            // Reading before and after the write shows whether it took effect and which colour the
            // format really stored. A failed GetPixel returns CLR_INVALID, which is kept as
            // 0xFFFFFFFF.
            v << GetPixel(s.dc, p.x, p.y);
            v << SetPixel(s.dc, p.x, p.y, RGB(10, 20, 30));
            v << GetPixel(s.dc, p.x, p.y);
        }
        sink.Values(std::string("outside/pixels/") + FormatName(f) + "|values", v.v);
        // The surface is shared by all six points, so this one picture also shows an outside write
        // that landed on some other pixel.
        s.Capture(sink, std::string("outside/pixels/") + FormatName(f) + "|after");
    }
    DeleteObject(brush);
}

}  // namespace conf
