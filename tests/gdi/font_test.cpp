// Font objects, face resolution, metrics and extents.  Expected values
// marked "Wine" were measured on Wine 8 with probe programs on the same
// font files (DejaVu Sans from fonts-dejavu-core).
#include "leak_check.h"
#include "state.h"

#include <gdi/gdi.h>
#include <gdi/soft.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace gdi;

namespace {

class FontTest : public MemoryDcTest {};

LOGFONTW Logfont(const char16_t* face, LONG height, LONG weight = FW_NORMAL, BYTE italic = 0) {
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    for (int i = 0; face[i]; ++i) lf.lfFaceName[i] = WCHAR(face[i]);
    return lf;
}

std::u16string Face(HDC dc) {
    WCHAR buf[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, buf);
    return std::u16string(reinterpret_cast<const char16_t*>(buf));
}

SIZE Extent(HDC dc, const char16_t* s) {
    SIZE size{-1, -1};
    EXPECT_TRUE(GetTextExtentPoint32W(dc, reinterpret_cast<const WCHAR*>(s), int(std::char_traits<char16_t>::length(s)),
                                      &size));
    return size;
}

// Selects a font for the scope of a test case and deletes it after.
struct Selected {
    HDC dc;
    HFONT font;
    HGDIOBJ old;
    Selected(HDC d, const LOGFONTW& lf) : dc(d), font(CreateFontIndirectW(&lf)), old(SelectObject(d, font)) {}
    ~Selected() {
        SelectObject(dc, old);
        DeleteObject(font);
    }
};

}  // namespace

// The metrics and extents of DejaVu Sans at em heights, cell heights and
// the default height, regular and bold (Wine).
TEST_F(FontTest, DejaVuMetricsAndExtentsMatchTheReference) {
    struct Case {
        LONG height, weight;
        LONG tmHeight, ascent, descent, internal, aveWidth, maxWidth, tmWeight;
        LONG helloWidth;
    };
    static constexpr Case cases[] = {
        {-20, FW_NORMAL, 24, 19, 5, 3, 10, 56, 400, 122},   {-20, FW_BOLD, 24, 19, 5, 3, 11, 61, 700, 141},
        {-20, FW_HEAVY, 24, 19, 5, 3, 11, 61, 700, 141},    {-20, FW_THIN, 24, 19, 5, 3, 10, 56, 400, 122},
        {20, FW_NORMAL, 20, 16, 4, 3, 9, 48, 400, 103},     {0, FW_NORMAL, 16, 13, 3, 2, 7, 39, 400, 87},
        {-8, FW_NORMAL, 9, 7, 2, 1, 4, 23, 400, 49},        {-12, FW_NORMAL, 14, 11, 3, 2, 6, 34, 400, 72},
        {-16, FW_NORMAL, 19, 15, 4, 3, 8, 45, 400, 97},     {12, FW_NORMAL, 11, 9, 2, 2, 5, 28, 400, 61},
        {30, FW_NORMAL, 30, 24, 6, 4, 13, 73, 400, 159},    {-100, FW_NORMAL, 117, 93, 24, 16, 51, 281, 400, 610},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("height " + std::to_string(c.height) + " weight " + std::to_string(c.weight));
        Selected s(dc_, Logfont(u"DejaVu Sans", c.height, c.weight));
        TEXTMETRICW tm{};
        ASSERT_TRUE(GetTextMetricsW(dc_, &tm));
        EXPECT_EQ(tm.tmHeight, c.tmHeight);
        EXPECT_EQ(tm.tmAscent, c.ascent);
        EXPECT_EQ(tm.tmDescent, c.descent);
        EXPECT_EQ(tm.tmInternalLeading, c.internal);
        EXPECT_EQ(tm.tmExternalLeading, 0);
        EXPECT_EQ(tm.tmAveCharWidth, c.aveWidth);
        EXPECT_EQ(tm.tmMaxCharWidth, c.maxWidth);
        EXPECT_EQ(tm.tmWeight, c.tmWeight);
        EXPECT_EQ(tm.tmFirstChar, 32);
        EXPECT_EQ(tm.tmLastChar, 0xFFFF);
        EXPECT_EQ(tm.tmDefaultChar, 31);
        EXPECT_EQ(tm.tmBreakChar, 32);
        EXPECT_EQ(tm.tmPitchAndFamily, 0x27);  // FF_SWISS, TrueType, vector, variable pitch
        EXPECT_EQ(tm.tmDigitizedAspectX, 96);
        SIZE e = Extent(dc_, u"Hello, World");
        EXPECT_EQ(e.cx, c.helloWidth);
        EXPECT_EQ(e.cy, c.tmHeight);
        EXPECT_EQ(Face(dc_), u"DejaVu Sans");
    }
}

// A cell height takes the em nearest its share of the cell, one smaller
// where the cell at that em would round above the height (DejaVu Sans 39
// and 46 and Liberation Sans 14 and 33 fall back, 45 and 23 do not); a
// caller's width scales the widest glyph in double precision (DejaVu Serif
// at -19 is 55 wide naturally, 10 on average: 55 x 23 / 10 gives 126).
// Every value as the reference gives it.
TEST_F(FontTest, CellHeightsAndCallersWidthsMatchTheReference) {
    struct Case {
        const char16_t* face;
        LONG height, width;
        LONG tmHeight, ascent, descent, internal, aveWidth, maxWidth, helloWidth;
    };
    static constexpr Case cases[] = {
        {u"DejaVu Sans", 39, 0, 39, 31, 8, 5, 17, 93, 200},
        {u"DejaVu Sans", 46, 0, 45, 36, 9, 6, 20, 110, 238},
        {u"DejaVu Sans", 45, 0, 45, 36, 9, 6, 20, 110, 238},
        {u"Liberation Sans", 14, 0, 14, 11, 3, 1, 7, 15, 67},
        {u"Liberation Sans", 33, 0, 32, 26, 6, 3, 17, 36, 156},
        {u"Liberation Sans", 23, 0, 23, 19, 4, 2, 12, 26, 117},
        {u"DejaVu Serif", -19, 23, 22, 18, 4, 3, 23, 126, 283},
        {u"Liberation Sans", 33, 30, 32, 26, 6, 3, 30, 64, 283},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("height " + std::to_string(c.height) + " width " + std::to_string(c.width));
        LOGFONTW lf = Logfont(c.face, c.height);
        lf.lfWidth = c.width;
        Selected s(dc_, lf);
        TEXTMETRICW tm{};
        ASSERT_TRUE(GetTextMetricsW(dc_, &tm));
        EXPECT_EQ(tm.tmHeight, c.tmHeight);
        EXPECT_EQ(tm.tmAscent, c.ascent);
        EXPECT_EQ(tm.tmDescent, c.descent);
        EXPECT_EQ(tm.tmInternalLeading, c.internal);
        EXPECT_EQ(tm.tmAveCharWidth, c.aveWidth);
        EXPECT_EQ(tm.tmMaxCharWidth, c.maxWidth);
        EXPECT_EQ(Extent(dc_, u"Hello, World").cx, c.helloWidth);
    }
}

// Extents are sums of whole-pixel advances: no kerning (AV, To, WA), and
// the empty string measures 0 by 0, whatever the font.
// Realised fonts are kept a few hundred at a time: a program that makes ever
// new sizes keeps measuring and drawing every one of them the same, the
// first ones included once they have been retired and made again.
TEST_F(FontTest, EverNewFontsMeasureTheSameAfterTheCacheTurnsOver) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(64, 32, 1, 32, nullptr);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    auto measure = [&](int height) {
        LOGFONTW lf{};
        lf.lfHeight = -height;
        std::memcpy(lf.lfFaceName, u"DejaVu Sans", sizeof(u"DejaVu Sans"));
        HFONT font = CreateFontIndirectW(&lf);
        HGDIOBJ old = SelectObject(dc, font);
        SIZE size{};
        GetTextExtentPoint32W(dc, u"Ag", 2, &size);
        ExtTextOutW(dc, 0, 0, 0, nullptr, u"Ag", 2, nullptr);
        SelectObject(dc, old);
        DeleteObject(font);
        return size;
    };
    const SIZE first = measure(6);
    for (int h = 7; h < 7 + 600; ++h) measure(h);
    const SIZE again = measure(6);
    EXPECT_EQ(again.cx, first.cx);
    EXPECT_EQ(again.cy, first.cy);
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

TEST_F(FontTest, ExtentsAreUnkernedSums) {
    Selected s(dc_, Logfont(u"DejaVu Sans", -20));
    const SIZE av = Extent(dc_, u"AV"), a = Extent(dc_, u"A"), v = Extent(dc_, u"V");
    EXPECT_EQ(av.cx, a.cx + v.cx);
    SIZE empty{-1, -1};
    EXPECT_TRUE(GetTextExtentPoint32W(dc_, reinterpret_cast<const WCHAR*>(u""), 0, &empty));
    EXPECT_EQ(empty.cx, 0);
    EXPECT_EQ(empty.cy, 0);
    EXPECT_FALSE(GetTextExtentPoint32W(dc_, nullptr, 3, &empty));
    EXPECT_FALSE(GetTextExtentPoint32W(dc_, reinterpret_cast<const WCHAR*>(u"x"), -1, &empty));
    EXPECT_FALSE(GetTextExtentPoint32W(dc_, reinterpret_cast<const WCHAR*>(u"x"), 1, nullptr));
}

// Faces that are not installed families fall back by pitch and family to
// the system's substitutes; names of installed families match regardless
// of case, and bold or italic choose the family's bold or italic file.
TEST_F(FontTest, FacesResolveThroughInstalledFamilies) {
    {
        Selected s(dc_, Logfont(u"dejavu sans", -20));
        EXPECT_EQ(Face(dc_), u"DejaVu Sans");
    }
    {
        Selected s(dc_, Logfont(u"DejaVu Sans", -20, FW_NORMAL, 1));
        TEXTMETRICW tm{};
        GetTextMetricsW(dc_, &tm);
        EXPECT_EQ(tm.tmItalic, 255);
    }
    // Every non-installed name lands on one and the same sans-serif face.
    std::u16string fallback;
    for (const char16_t* face : {u"Arial", u"Tahoma", u"System", u"MS Shell Dlg", u"", u"No Such Face"}) {
        Selected s(dc_, Logfont(face, -20));
        std::u16string f = Face(dc_);
        EXPECT_FALSE(f.empty());
        if (fallback.empty()) fallback = f;
        EXPECT_EQ(f, fallback) << "face " << std::string(face, face + std::char_traits<char16_t>::length(face));
        TEXTMETRICW tm{};
        GetTextMetricsW(dc_, &tm);
        EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
        EXPECT_EQ(tm.tmPitchAndFamily & 0xF0, FF_SWISS);
    }
    LOGFONTW fixed = Logfont(u"", -20);
    fixed.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    Selected s(dc_, fixed);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc_, &tm);
    EXPECT_EQ(tm.tmPitchAndFamily & 0xF1, FF_MODERN);  // fixed pitch: the low bit clear
}

// Font objects: a copy of the LOGFONTW, 92 bytes back (fewer when asked),
// OBJ_FONT, the stock fonts' LOGFONTs (Wine), SYSTEM_FONT in a fresh DC,
// and deletion while selected deferred to the deselection.
TEST_F(FontTest, FontObjectsBehaveLikeGdiObjects) {
    LOGFONTW lf = Logfont(u"DejaVu Sans", -30, FW_BOLD);
    lf.lfEscapement = lf.lfOrientation = 450;
    HFONT f = CreateFontIndirectW(&lf);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(GetObjectType(f), OBJ_FONT);
    LOGFONTW back{};
    EXPECT_EQ(GetObjectW(f, 0, nullptr), 92);
    EXPECT_EQ(GetObjectW(f, sizeof back, &back), 92);
    EXPECT_EQ(std::memcmp(&back, &lf, sizeof lf), 0);
    LOGFONTW partial{};
    EXPECT_EQ(GetObjectW(f, 10, &partial), 10);
    EXPECT_EQ(partial.lfHeight, -30);
    EXPECT_EQ(partial.lfOrientation, 0);
    EXPECT_EQ(CreateFontIndirectW(nullptr), nullptr);

    EXPECT_EQ(GetCurrentObject(dc_, OBJ_FONT), GetStockObject(SYSTEM_FONT));
    HGDIOBJ old = SelectObject(dc_, f);
    EXPECT_EQ(old, GetStockObject(SYSTEM_FONT));
    EXPECT_EQ(GetCurrentObject(dc_, OBJ_FONT), f);
    EXPECT_TRUE(DeleteObject(f));
    EXPECT_EQ(GetObjectType(f), OBJ_FONT);  // still selected: alive
    TEXTMETRICW tm{};
    EXPECT_TRUE(GetTextMetricsW(dc_, &tm));
    EXPECT_EQ(tm.tmHeight, 35);
    SelectObject(dc_, old);
    EXPECT_EQ(GetObjectType(f), 0u);  // gone with its last selection

    struct Stock {
        int id;
        LONG height, width, weight;
        BYTE pitchAndFamily;
        const char16_t* face;
    };
    for (const Stock& s : {Stock{SYSTEM_FONT, 16, 7, FW_BOLD, 34, u"System"},
                           Stock{DEFAULT_GUI_FONT, -11, 0, FW_NORMAL, 34, u"MS Shell Dlg"},
                           Stock{ANSI_FIXED_FONT, 12, 0, FW_NORMAL, 49, u"Courier"}}) {
        LOGFONTW st{};
        ASSERT_EQ(GetObjectW(GetStockObject(s.id), sizeof st, &st), 92);
        EXPECT_EQ(st.lfHeight, s.height);
        EXPECT_EQ(st.lfWidth, s.width);
        EXPECT_EQ(st.lfWeight, s.weight);
        EXPECT_EQ(st.lfPitchAndFamily, s.pitchAndFamily);
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(st.lfFaceName)), s.face);
        EXPECT_TRUE(DeleteObject(GetStockObject(s.id)));
        EXPECT_EQ(GetObjectType(GetStockObject(s.id)), OBJ_FONT);
    }
}

// SaveDC / RestoreDC carry the font and the text alignment.
TEST_F(FontTest, SaveAndRestoreCarryFontAndAlignment) {
    EXPECT_EQ(GetTextAlign(dc_), TA_LEFT | TA_TOP);
    const LOGFONTW lf = Logfont(u"DejaVu Sans", -20);
    HFONT f = CreateFontIndirectW(&lf);
    const int level = SaveDC(dc_);
    EXPECT_EQ(SetTextAlign(dc_, TA_CENTER | TA_BASELINE), TA_LEFT | TA_TOP);
    SelectObject(dc_, f);
    EXPECT_EQ(GetTextAlign(dc_), TA_CENTER | TA_BASELINE);
    EXPECT_TRUE(RestoreDC(dc_, level));
    EXPECT_EQ(GetTextAlign(dc_), TA_LEFT | TA_TOP);
    EXPECT_EQ(GetCurrentObject(dc_, OBJ_FONT), GetStockObject(SYSTEM_FONT));
    EXPECT_TRUE(DeleteObject(f));
}

// Calls on stale or foreign handles fail with their failure values.
TEST_F(FontTest, BadHandlesFail) {
    HDC dead = CreateCompatibleDC(nullptr);
    DeleteDC(dead);
    TEXTMETRICW tm{};
    SIZE size{};
    WCHAR face[8];
    for (HDC bad : {HDC(nullptr), dead, reinterpret_cast<HDC>(GetStockObject(SYSTEM_FONT))}) {
        EXPECT_FALSE(GetTextMetricsW(bad, &tm));
        EXPECT_FALSE(GetTextExtentPoint32W(bad, reinterpret_cast<const WCHAR*>(u"a"), 1, &size));
        EXPECT_EQ(GetTextFaceW(bad, 8, face), 0);
        EXPECT_EQ(SetTextAlign(bad, TA_RIGHT), GDI_ERROR);
        EXPECT_EQ(GetTextAlign(bad), GDI_ERROR);
        EXPECT_FALSE(ExtTextOutW(bad, 0, 0, 0, nullptr, reinterpret_cast<const WCHAR*>(u"a"), 1, nullptr));
    }
    EXPECT_FALSE(GetTextMetricsW(dc_, nullptr));
    // GetTextFaceW copies what fits, NUL included, and reports the length without a buffer.
    EXPECT_EQ(GetTextFaceW(dc_, 3, face), 3);
    EXPECT_EQ(face[2], 0);
    EXPECT_GT(GetTextFaceW(dc_, 0, nullptr), 3);
}

// A fresh DC's SYSTEM_FONT (16 high, lfWidth 7, bold) resolves to the
// system's Arial substitute scaled across; with Liberation Sans installed,
// as on the reference system, its metrics and extent are those of Wine.
TEST_F(FontTest, SystemFontIsScaledAcross) {
    if (Face(dc_) != u"Liberation Sans") GTEST_SKIP() << "Liberation Sans is not the Arial substitute here";
    TEXTMETRICW tm{};
    ASSERT_TRUE(GetTextMetricsW(dc_, &tm));
    EXPECT_EQ(tm.tmHeight, 16);
    EXPECT_EQ(tm.tmAscent, 13);
    EXPECT_EQ(tm.tmAveCharWidth, 7);
    EXPECT_EQ(tm.tmMaxCharWidth, 13);
    EXPECT_EQ(tm.tmWeight, 700);
    EXPECT_EQ(Extent(dc_, u"Hello, World").cx, 71);
    HGDIOBJ old = SelectObject(dc_, GetStockObject(DEVICE_DEFAULT_FONT));  // the same without lfWidth
    EXPECT_EQ(Extent(dc_, u"Hello, World").cx, 83);
    SelectObject(dc_, old);
}
