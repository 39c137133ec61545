// ExtTextOutW: glyph coverage and blending, alignment, background modes,
// options, clipping, surface formats and the recorder.  Pictures marked
// "Wine" were drawn by Wine 8 from the same font file and read back.
#include "raster_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace gdi;
using namespace raster_test;

namespace {

const WCHAR* W(const char16_t* s) { return reinterpret_cast<const WCHAR*>(s); }
UINT Len(const char16_t* s) { return UINT(std::char_traits<char16_t>::length(s)); }

// A 32-bpp canvas filled with one colour, with a DejaVu Sans font selected.
struct TextCanvas {
    Canvas c;
    HFONT font = nullptr;
    HGDIOBJ oldFont = nullptr;
    TextCanvas(int w, int h, COLORREF fill, LONG height = -20, BYTE quality = DEFAULT_QUALITY, int bpp = 32,
               LONG escapement = 0) {
        if (bpp == 1) {
            MakeMono(c, w, h);
        } else {
            MakeDib(c, w, h, bpp);
        }
        HBRUSH b = CreateSolidBrush(fill);
        HGDIOBJ oldBrush = SelectObject(c.dc, b);
        PatBlt(c.dc, 0, 0, w, h, PATCOPY);
        SelectObject(c.dc, oldBrush);
        DeleteObject(b);
        LOGFONTW lf{};
        lf.lfHeight = height;
        lf.lfQuality = quality;
        lf.lfEscapement = lf.lfOrientation = escapement;
        const char16_t face[] = u"DejaVu Sans";
        for (int i = 0; face[i]; ++i) lf.lfFaceName[i] = WCHAR(face[i]);
        font = CreateFontIndirectW(&lf);
        oldFont = SelectObject(c.dc, font);
        SetBkMode(c.dc, TRANSPARENT);
    }
    ~TextCanvas() {
        SelectObject(c.dc, oldFont);
        DeleteObject(font);
    }
    // Ink bounding box: pixels that differ from `fill`.
    RECT Ink(COLORREF fill) const {
        RECT r{c.W(), c.H(), 0, 0};
        for (int y = 0; y < c.H(); ++y)
            for (int x = 0; x < c.W(); ++x)
                if (c.Color(x, y) != fill) {
                    r.left = std::min<LONG>(r.left, x), r.top = std::min<LONG>(r.top, y);
                    r.right = std::max<LONG>(r.right, x + 1), r.bottom = std::max<LONG>(r.bottom, y + 1);
                }
        return r;
    }
};

// What black "Hg" (DejaVu Sans, -20, at (2, 2)) leaves on white, rows 5 to
// 25, as coverage classes: '.' untouched, '1' .. 'e' partial, 'f' full (Wine).
constexpr const char* kGreyHg[] = {
    "..............................", "....fe.......ef...............", "....fe.......ef...............",
    "....fe.......ef...............", "....fe.......ef...............", "....fe.......ef.....6dfd7.ed..",
    "....fe.......ef....9fffffaed..", "....fffffffffff...3ff5..5ffd..", "....fffffffffff...9f6....6fd..",
    "....fe.......ef...cf......fd..", "....fe.......ef...df......fd..", "....fe.......ef...cf......fd..",
    "....fe.......ef...9f6....5fd..", "....fe.......ef...3ff5..5ffd..", "....fe.......ef....9fffffaed..",
    "....fe.......ef.....6dfe8.fc..", ".........................5f9..", "...................761.16ff3..",
    "...................8ffffff9...", "....................8dffc5....", "..............................",
};
// The same with NONANTIALIASED_QUALITY (Wine).
constexpr const char* kBinaryHg[] = {
    "..............................", "....##.......##...............", "....##.......##...............",
    "....##.......##...............", "....##.......##...............", "....##.......##.....#####.##..",
    "....##.......##....#########..", "....###########....##....###..", "....###########...##......##..",
    "....##.......##...##......##..", "....##.......##...##......##..", "....##.......##...##......##..",
    "....##.......##...##......##..", "....##.......##....##....###..", "....##.......##....#########..",
    "....##.......##.....#####.##..", "..........................##..", "...................#.....##...",
    "...................########...", "....................#####.....", "..............................",
};
// Black text over white: what each coverage class leaves (Wine).
constexpr BYTE kBlackOnWhite[16] = {255, 240, 233, 225, 217, 208, 199, 189, 178, 167, 154, 140, 124, 104, 77, 0};

int HexDigit(char ch) { return ch >= 'a' ? ch - 'a' + 10 : ch - '0'; }

}  // namespace

// Grey and binary glyphs land on the reference's pixels with its levels.
TEST(TextOutTest, GlyphsMatchTheReferencePixels) {
    for (BYTE quality : {DEFAULT_QUALITY, NONANTIALIASED_QUALITY}) {
        TextCanvas t(30, 28, RGB(255, 255, 255), -20, quality);
        ASSERT_TRUE(ExtTextOutW(t.c.dc, 2, 2, 0, nullptr, W(u"Hg"), 2, nullptr));
        const auto& rows = quality == DEFAULT_QUALITY ? kGreyHg : kBinaryHg;
        for (int y = 0; y < t.c.H(); ++y) {
            for (int x = 0; x < t.c.W(); ++x) {
                COLORREF want = RGB(255, 255, 255);
                if (y >= 5 && y < 26) {
                    const char ch = rows[y - 5][x];
                    if (ch == '#') want = 0;
                    else if (ch != '.') want = RGB(kBlackOnWhite[HexDigit(ch)], kBlackOnWhite[HexDigit(ch)], kBlackOnWhite[HexDigit(ch)]);
                }
                ASSERT_EQ(t.c.Color(x, y), want) << "quality " << int(quality) << " at " << x << "," << y;
            }
        }
    }
}

// Fonts of the caller's width: the glyphs are scaled across by lfWidth over
// the natural average, a 16.16 scale cut, not rounded.  "Wo" in grey on
// white, hashed over a 64 x 48 surface (FNV-1a of the blue channel, the
// reference's hashes; a rounded scale gives other grey levels).
TEST(TextOutTest, GlyphsOfTheCallersWidthMatchTheReference) {
    const struct {
        const char16_t* face;
        LONG height, width;
        std::uint32_t hash;
    } cases[] = {{u"Arial", -48, 38, 0x7880E641u}, {u"Courier New", -34, 27, 0xA487D7CBu}, {u"Arial", -48, 0, 0xA789E7D6u}};
    for (const auto& c : cases) {
        Canvas d;
        MakeDib(d, 64, 48, 32);
        PatBlt(d.dc, 0, 0, 64, 48, WHITENESS);
        LOGFONTW lf{};
        lf.lfHeight = c.height;
        lf.lfWidth = c.width;
        lf.lfQuality = ANTIALIASED_QUALITY;
        for (int i = 0; c.face[i]; ++i) lf.lfFaceName[i] = WCHAR(c.face[i]);
        HFONT font = CreateFontIndirectW(&lf);
        HGDIOBJ old = SelectObject(d.dc, font);
        ASSERT_TRUE(ExtTextOutW(d.dc, 1, 0, 0, nullptr, W(u"Wo"), 2, nullptr));
        std::uint32_t h = 2166136261u;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) h = (h ^ (GetPixel(d.dc, x, y) & 0xFF)) * 16777619u;
        EXPECT_EQ(h, c.hash) << "width " << c.width;
        SelectObject(d.dc, old);
        DeleteObject(font);
    }
}

// The blend pulls each channel toward the text colour by limits that depend
// on the text colour and the class (Wine: class 14 of white text over black
// gives 248; class 14 of black text over 0x808080 gives 128 * 77 / 255).
TEST(TextOutTest, GreyBlendFollowsTheReferenceLimits) {
    struct Case {
        COLORREF text, back, stem;  // stem: the class-14 column right of the H's full column
    };
    for (const Case& c : {Case{RGB(255, 255, 255), RGB(0, 0, 0), RGB(248, 248, 248)},
                          Case{RGB(0, 0, 0), RGB(128, 128, 128), RGB(38, 38, 38)},
                          Case{RGB(0, 0, 0), RGB(255, 255, 255), RGB(77, 77, 77)},
                          Case{RGB(255, 0, 0), RGB(0, 0, 255), RGB(248, 0, 77)}}) {
        TextCanvas t(30, 28, c.back);
        SetTextColor(t.c.dc, c.text);
        ExtTextOutW(t.c.dc, 2, 2, 0, nullptr, W(u"H"), 1, nullptr);
        EXPECT_EQ(t.c.Color(4, 8), c.text);
        EXPECT_EQ(t.c.Color(5, 8), c.stem) << std::hex << c.text << " over " << c.back;
        EXPECT_EQ(t.c.Color(3, 8), c.back);
    }
}

// Alignment moves the text cell: its ink keeps its shape and moves by the
// width and the ascent / descent; OPAQUE fills exactly the cell.
TEST(TextOutTest, AlignmentAndOpaqueCell) {
    const COLORREF white = RGB(255, 255, 255);
    TextCanvas ref(160, 80, white);
    ExtTextOutW(ref.c.dc, 40, 20, 0, nullptr, W(u"Wag"), 3, nullptr);
    const RECT base = ref.Ink(white);
    SIZE size{};
    GetTextExtentPoint32W(ref.c.dc, W(u"Wag"), 3, &size);
    TEXTMETRICW tm{};
    GetTextMetricsW(ref.c.dc, &tm);
    struct Case {
        UINT align;
        int dx, dy;  // where the cell's top-left lands relative to the reference point
    };
    for (const Case& c : {Case{TA_RIGHT | TA_TOP, -size.cx, 0}, Case{TA_CENTER | TA_TOP, -(size.cx / 2), 0},
                          Case{TA_LEFT | TA_BASELINE, 0, -tm.tmAscent}, Case{TA_RIGHT | TA_BOTTOM, -size.cx, -tm.tmHeight},
                          Case{TA_CENTER | TA_BOTTOM, -(size.cx / 2), -tm.tmHeight}}) {
        TextCanvas t(160, 80, white);
        SetTextAlign(t.c.dc, c.align);
        ExtTextOutW(t.c.dc, 40 - c.dx, 20 - c.dy, 0, nullptr, W(u"Wag"), 3, nullptr);
        const RECT ink = t.Ink(white);
        EXPECT_EQ(ink.left, base.left) << c.align;
        EXPECT_EQ(ink.top, base.top) << c.align;
        EXPECT_EQ(ink.right, base.right) << c.align;
        EXPECT_EQ(ink.bottom, base.bottom) << c.align;

        SetBkMode(t.c.dc, OPAQUE);
        SetBkColor(t.c.dc, RGB(1, 2, 3));
        SetTextColor(t.c.dc, RGB(1, 2, 3));
        ExtTextOutW(t.c.dc, 40 - c.dx, 20 - c.dy, 0, nullptr, W(u"Wag"), 3, nullptr);
        const RECT cell = t.Ink(white);
        EXPECT_EQ(cell.left, 40) << c.align;
        EXPECT_EQ(cell.top, 20) << c.align;
        EXPECT_EQ(cell.right, 40 + size.cx) << c.align;
        EXPECT_EQ(cell.bottom, 20 + tm.tmHeight) << c.align;
    }
}

// TA_UPDATECP: the text starts at the current position, not at (x, y), and
// the position moves past it: right for left-aligned text, left for
// right-aligned text, not at all for centred text (Wine); DrawTextW's lines
// follow the same rule.
TEST(TextOutTest, UpdateCpDrawsAtAndMovesTheCurrentPosition) {
    const COLORREF white = RGB(255, 255, 255);
    TextCanvas ref(200, 60, white);
    ExtTextOutW(ref.c.dc, 100, 20, 0, nullptr, W(u"Hello"), 5, nullptr);
    const RECT base = ref.Ink(white);
    SIZE size{};
    GetTextExtentPoint32W(ref.c.dc, W(u"Hello"), 5, &size);
    struct Case {
        UINT align;
        int inkShift;  // of the ink from the reference's
        int cpMove;
    };
    const Case cases[] = {
        {TA_UPDATECP, 0, int(size.cx)},
        {TA_UPDATECP | TA_RIGHT, -int(size.cx), -int(size.cx)},
        {TA_UPDATECP | TA_CENTER, -int(size.cx / 2), 0},
    };
    for (bool drawText : {false, true}) {
        for (const Case& c : cases) {
            TextCanvas t(200, 60, white);
            SetTextAlign(t.c.dc, c.align);
            MoveToEx(t.c.dc, 100, 20, nullptr);
            if (drawText) {
                RECT r{5, 5, 150, 50};
                DrawTextW(t.c.dc, W(u"Hello"), -1, &r, DT_NOCLIP);
            } else {
                ExtTextOutW(t.c.dc, 5, 5, 0, nullptr, W(u"Hello"), 5, nullptr);
            }
            const RECT ink = t.Ink(white);
            EXPECT_EQ(ink.left, base.left + c.inkShift) << c.align << " " << drawText;
            EXPECT_EQ(ink.top, base.top) << c.align << " " << drawText;
            POINT cp{};
            MoveToEx(t.c.dc, 0, 0, &cp);
            EXPECT_EQ(cp.x, 100 + c.cpMove) << c.align << " " << drawText;
            EXPECT_EQ(cp.y, 20) << c.align << " " << drawText;
        }
    }
}

// On a monochrome DDB an underline in grey is the checkerboard a solid grey
// brush makes there, anchored at the brush origin (Wine).
TEST(TextOutTest, GreyLinesOnMonochromeAreDitheredFromTheBrushOrigin) {
    for (int org : {0, 1}) {
        TextCanvas t(40, 24, RGB(0, 0, 0), -20, DEFAULT_QUALITY, 1);
        LOGFONTW lf{};
        lf.lfHeight = -20;
        lf.lfUnderline = 1;
        HFONT f = CreateFontIndirectW(&lf);
        HGDIOBJ old = SelectObject(t.c.dc, f);
        SetTextColor(t.c.dc, RGB(128, 128, 128));
        SetBrushOrgEx(t.c.dc, org, 0, nullptr);
        ExtTextOutW(t.c.dc, 1, 1, 0, nullptr, W(u"    "), 4, nullptr);
        const RECT ink = t.Ink(RGB(0, 0, 0));
        ASSERT_LT(ink.left, ink.right);
        for (LONG x = ink.left; x + 1 < ink.right; ++x)
            EXPECT_NE(t.c.Color(x, ink.top), t.c.Color(x + 1, ink.top)) << org << ": " << x;
        EXPECT_EQ(ink.left, org == 0 ? 1 : 2);
        SelectObject(t.c.dc, old);
        DeleteObject(f);
    }
}

// On a monochrome bitmap the text and background colours are placed as a
// hatch's are: a text colour that is black or white exactly pushes a
// background colour that is not to the other one, and otherwise the text
// takes the index the background colour did not (Wine).
TEST(TextOutTest, MonochromeTextTakesTheOtherIndexFromTheBackground) {
    struct Case {
        COLORREF text, bk;
        bool bkWhite, textWhite;
    };
    const Case cases[] = {
        {RGB(0, 0, 0), RGB(0x12, 0x34, 0x56), true, false},       // dark background turned white
        {RGB(255, 255, 255), RGB(128, 128, 128), false, true},    // light background turned black
        {RGB(0x12, 0x34, 0x56), RGB(128, 128, 128), true, false}, // neither exact: the background's nearest
        {RGB(1, 1, 1), RGB(0, 0, 0), false, true},                // dark text on black shows white
        {RGB(0xFE, 0xFE, 0xFE), RGB(0xFE, 0xFE, 0xFE), true, true},
    };
    for (const Case& c : cases) {
        TextCanvas t(60, 40, RGB(0, 0, 0), -36, DEFAULT_QUALITY, 1);
        SetBkMode(t.c.dc, OPAQUE);
        SetTextColor(t.c.dc, c.text);
        SetBkColor(t.c.dc, c.bk);
        ExtTextOutW(t.c.dc, 0, 0, 0, nullptr, W(u"I"), 1, nullptr);
        const COLORREF white = RGB(255, 255, 255);
        EXPECT_EQ(t.c.Color(0, 1) == white, c.bkWhite) << std::hex << c.text << " on " << c.bk;
        // The stem of the I.
        const RECT ink = t.Ink(t.c.Color(0, 1));
        ASSERT_LT(ink.left, ink.right) << std::hex << c.text << " on " << c.bk;
        if (c.text != c.bk) EXPECT_EQ(t.c.Color(ink.left, 20) == white, c.textWhite) << std::hex << c.text;
        RECT r{0, 0, 10, 10};
        ExtTextOutW(t.c.dc, 0, 0, ETO_OPAQUE, &r, W(u""), 0, nullptr);
        EXPECT_EQ(t.c.Color(5, 5) == white, c.bkWhite) << "ETO_OPAQUE " << std::hex << c.text << " on " << c.bk;
    }
}

// Underline and strikeout: rows across the whole run in the text colour,
// centred on the font's positions (DejaVu Sans; rows relative to the first
// row below the baseline, as Wine draws them).
TEST(TextOutTest, UnderlineAndStrikeoutRows) {
    struct Case {
        LONG height;
        bool strike;
        int first, last;
    };
    const Case cases[] = {{-20, false, 0, 0},   {-20, true, -5, -5},   {-27, false, 1, 1},   {-27, true, -7, -7},
                          {-41, false, 0, 1},   {-41, true, -12, -11}, {-55, false, 0, 1},   {-55, true, -15, -13}};
    const COLORREF white = RGB(255, 255, 255);
    for (const Case& c : cases) {
        TextCanvas t(120, 100, white);
        LOGFONTW lf{};
        lf.lfHeight = c.height;
        lf.lfUnderline = !c.strike;
        lf.lfStrikeOut = c.strike;
        const char16_t face[] = u"DejaVu Sans";
        for (int i = 0; face[i]; ++i) lf.lfFaceName[i] = WCHAR(face[i]);
        HFONT f = CreateFontIndirectW(&lf);
        HGDIOBJ old = SelectObject(t.c.dc, f);
        ExtTextOutW(t.c.dc, 10, 10, 0, nullptr, W(u"    "), 4, nullptr);
        TEXTMETRICW tm{};
        GetTextMetricsW(t.c.dc, &tm);
        SIZE size{};
        GetTextExtentPoint32W(t.c.dc, W(u"    "), 4, &size);
        const RECT ink = t.Ink(white);
        const int baseline = 10 + tm.tmAscent;
        EXPECT_EQ(ink.top - baseline, c.first) << c.height << " " << c.strike;
        EXPECT_EQ(ink.bottom - 1 - baseline, c.last) << c.height << " " << c.strike;
        EXPECT_EQ(ink.left, 10);
        EXPECT_EQ(ink.right, 10 + size.cx);
        EXPECT_EQ(t.c.Color(12, ink.top), RGB(0, 0, 0));
        SelectObject(t.c.dc, old);
        DeleteObject(f);
    }
}

// ETO_OPAQUE fills the rectangle with the background colour, ETO_CLIPPED
// and the DC's clip region keep every pixel inside them.
TEST(TextOutTest, OptionsAndClipKeepInside) {
    const COLORREF white = RGB(255, 255, 255);
    const RECT r{10, 8, 30, 20};
    {
        TextCanvas t(80, 40, white);
        SetBkColor(t.c.dc, RGB(9, 9, 9));
        ExtTextOutW(t.c.dc, 50, 10, ETO_OPAQUE, &r, W(u"x"), 1, nullptr);
        EXPECT_EQ(t.c.Color(10, 8), RGB(9, 9, 9));
        EXPECT_EQ(t.c.Color(29, 19), RGB(9, 9, 9));
        EXPECT_EQ(t.c.Color(30, 19), white);
    }
    for (bool dcClip : {false, true}) {
        TextCanvas t(80, 40, white);
        HRGN rgn = CreateRectRgn(r.left, r.top, r.right, r.bottom);
        if (dcClip) SelectClipRgn(t.c.dc, rgn);
        ExtTextOutW(t.c.dc, 0, 0, dcClip ? 0 : ETO_CLIPPED, dcClip ? nullptr : &r, W(u"WWWWW"), 5, nullptr);
        const RECT ink = t.Ink(white);
        EXPECT_GE(ink.left, r.left);
        EXPECT_GE(ink.top, r.top);
        EXPECT_LE(ink.right, r.right);
        EXPECT_LE(ink.bottom, r.bottom);
        EXPECT_LT(ink.left, ink.right) << "something is drawn inside";
        DeleteObject(rgn);
    }
}

// Every format takes the same glyphs: 24 bpp equals 32 bpp, 16 bpp holds
// the text colour where the glyph is full; 1- and 8-bpp targets take binary
// glyphs (the monochrome hinter's shapes): two colours only.
TEST(TextOutTest, EveryFormatTakesTheGlyphs) {
    const COLORREF white = RGB(255, 255, 255);
    TextCanvas ref(60, 30, white);
    ExtTextOutW(ref.c.dc, 2, 2, 0, nullptr, W(u"Hg8"), 3, nullptr);
    for (int bpp : {1, 8, 16, 24}) {
        TextCanvas t(60, 30, white, -20, DEFAULT_QUALITY, bpp);
        const COLORREF fill = t.c.Color(0, 0);  // white as the format holds it
        ExtTextOutW(t.c.dc, 2, 2, 0, nullptr, W(u"Hg8"), 3, nullptr);
        std::vector<COLORREF> seen;
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 60; ++x) {
                const COLORREF want = ref.c.Color(x, y), got = t.c.Color(x, y);
                if (std::find(seen.begin(), seen.end(), got) == seen.end()) seen.push_back(got);
                if (bpp == 24) ASSERT_EQ(got, want) << x << "," << y;
                if (bpp == 16 && (want == 0 || want == white)) ASSERT_EQ(got, want) << x << "," << y;
                if (bpp == 16 && want != white) ASSERT_NE(got, fill) << x << "," << y;
            }
        }
        if (bpp <= 8) EXPECT_EQ(seen.size(), 2u) << bpp << " bpp";
    }
}

// Turned text: the glyphs turn, the pen runs along the turned baseline and
// the alignment moves the start along and across it.  The ink boxes of
// "Turn 7" (DejaVu Sans, -16) drawn at (48, 60) on 100 x 100 (Wine).
TEST(TextOutTest, TurnedTextLandsWhereTheReferenceDrawsIt) {
    struct Case {
        LONG escapement;
        UINT align;
        RECT ink;
    };
    static constexpr Case cases[] = {
        {900, TA_LEFT | TA_TOP, {51, 9, 63, 60}},      {900, TA_CENTER | TA_TOP, {51, 35, 63, 86}},
        {900, TA_BASELINE, {36, 9, 48, 60}},           {300, TA_LEFT | TA_TOP, {49, 37, 95, 70}},
        {300, TA_CENTER | TA_TOP, {27, 49, 73, 82}},   {300, TA_BASELINE, {42, 25, 88, 58}},
        {-300, TA_LEFT | TA_TOP, {43, 61, 90, 94}},    {-300, TA_CENTER | TA_TOP, {21, 49, 68, 82}},
        {-300, TA_BASELINE, {51, 49, 98, 82}},         {2700, TA_LEFT | TA_TOP, {33, 60, 45, 96}},
        {2700, TA_CENTER | TA_TOP, {33, 34, 45, 85}},  {2700, TA_BASELINE, {48, 60, 60, 96}},
        {1350, TA_LEFT | TA_TOP, {14, 17, 55, 58}},    {1350, TA_CENTER | TA_TOP, {32, 35, 73, 76}},
        {1350, TA_BASELINE, {4, 28, 45, 69}},
    };
    const COLORREF white = RGB(255, 255, 255);
    for (const Case& c : cases) {
        TextCanvas t(100, 100, white, -16, DEFAULT_QUALITY, 32, c.escapement);
        SetTextAlign(t.c.dc, c.align);
        ExtTextOutW(t.c.dc, 48, 60, 0, nullptr, W(u"Turn 7"), 6, nullptr);
        const RECT ink = t.Ink(white);
        EXPECT_EQ(ink.left, c.ink.left) << c.escapement << " align " << c.align;
        EXPECT_EQ(ink.top, c.ink.top) << c.escapement << " align " << c.align;
        EXPECT_EQ(ink.right, c.ink.right) << c.escapement << " align " << c.align;
        EXPECT_EQ(ink.bottom, c.ink.bottom) << c.escapement << " align " << c.align;
    }
}

// The vector blend of 32-bpp text gives the table blend's pixels for every
// text colour channel value over destinations of every value (the generic
// path turns the vector blend off).
TEST(TextOutTest, VectorBlendEqualsTheTables) {
    for (int t = 0; t < 256; ++t) {
        const COLORREF text = RGB(t, 255 - t, (t * 7) & 255);
        std::vector<DWORD> pictures[2];
        for (int generic = 0; generic < 2; ++generic) {
            soft::ForceGenericPath(generic != 0);
            TextCanvas c(120, 30, RGB(0, 0, 0), -13);
            std::mt19937 fill{std::uint32_t(t)};
            Randomise(c.c, fill);
            SetTextColor(c.c.dc, text);
            ExtTextOutW(c.c.dc, 1, 1, 0, nullptr, W(u"@&%$#Oagsw8BQWjmk"), 17, nullptr);
            pictures[generic] = Pixels(c.c);
        }
        soft::ForceGenericPath(false);
        ASSERT_EQ(pictures[0], pictures[1]) << "text " << std::hex << text;
    }
}

// The blend's ways through a glyph (the cached groups of an unclipped glyph,
// the rows of a clipped one, groups read past the span where the row has
// room, pixel by pixel at a surface's right edge; black, white and other
// text; on 24 bpp the tables) give the generic path's pixels: text of four
// sizes slid across the right edge of a random surface and across the
// edges of a clip box.
TEST(TextOutTest, VectorBlendEqualsTheTablesAtEveryEdge) {
    const struct {
        LONG height;
        COLORREF text;
    } fonts[] = {{-11, RGB(0, 0, 0)}, {-24, RGB(3, 250, 128)}, {-40, RGB(255, 1, 90)}, {-17, RGB(255, 255, 255)}};
    for (int bpp : {32, 24}) {
        for (const auto& f : fonts) {
            for (int x = -20; x < 40; x += 3) {
                std::vector<DWORD> pictures[2];
                for (int generic = 0; generic < 2; ++generic) {
                    soft::ForceGenericPath(generic != 0);
                    TextCanvas c(61, 50, RGB(0, 0, 0), f.height, DEFAULT_QUALITY, bpp);
                    std::mt19937 fill{std::uint32_t(x + 100)};
                    Randomise(c.c, fill);
                    SetTextColor(c.c.dc, f.text);
                    ExtTextOutW(c.c.dc, x + 20, 1, 0, nullptr, W(u"Wm@j"), 4, nullptr);
                    const RECT box{x + 3, 20, x + 29, 46};
                    ExtTextOutW(c.c.dc, 0, 10, ETO_CLIPPED, &box, W(u"MW&%"), 4, nullptr);
                    pictures[generic] = Pixels(c.c);
                }
                soft::ForceGenericPath(false);
                ASSERT_EQ(pictures[0], pictures[1]) << bpp << " bpp, height " << f.height << " at " << x;
            }
        }
    }
}

// The recorder sees the call as given.
TEST(TextOutTest, RecorderListsTheCall) {
    TextCanvas t(20, 20, RGB(255, 255, 255));
    soft::Recording rec;
    soft::SetRecorder(t.c.dc, &rec);
    ExtTextOutW(t.c.dc, 3, 4, ETO_CLIPPED, nullptr, W(u"ab"), 2, nullptr);
    soft::SetRecorder(t.c.dc, nullptr);
    ASSERT_EQ(rec.size(), 1u);
    EXPECT_EQ(rec[0].kind, soft::OpKind::ExtTextOut);
    EXPECT_EQ(rec[0].x, 3);
    EXPECT_EQ(rec[0].y, 4);
    EXPECT_EQ(rec[0].text, u"ab");
    EXPECT_EQ(rec[0].options, UINT(ETO_CLIPPED));
}
