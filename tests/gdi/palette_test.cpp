// Palettes: logical palette entries, PALETTEINDEX colours, the 8-bpp
// screen's system palette and its realisation, and colour tables of 8-bpp
// DIB sections.  Values marked "Wine" were measured on Wine 8.
#include "leak_check.h"
#include "state.h"

#include <gdi/gdi.h>
#include <gdi/soft.h>
#include <gtest/gtest.h>

#include <vector>

using namespace gdi;

namespace {

// Checks the GDI palette calls in three settings: on palette handles and memory DCs, on an 8-bpp
// DIB section with its own colour table, and on a screen switched to 8 bpp. Handles come from
// MakePalette, which fills this struct, laid out like LOGPALETTE with room for 16 entries, and
// hands it to CreatePalette. The screen tests take their DC from ScreenPaletteTest, and realising
// a palette there changes system entries that System reads back and Same compares. A palette is
// selected before it is realised, and replaced in the DC or released with it before the handle is
// deleted.
struct Palette {
    WORD version = 0x300;
    WORD count = 0;
    PALETTEENTRY e[16]{};
};

// The list may hold at most 16 entries, the size of e; count grows as they are stored, so an empty
// list gives a valid palette of zero entries. The caller owns the handle and deletes it.
HPALETTE MakePalette(std::initializer_list<PALETTEENTRY> entries) {
    Palette p;
    for (const PALETTEENTRY& e : entries) p.e[p.count++] = e;
    return CreatePalette(reinterpret_cast<LOGPALETTE*>(&p));
}

class PaletteTest : public LeakCheckedTest {};

// A small 8-bpp screen for the test, 32 bpp again afterwards.
class ScreenPaletteTest : public PaletteTest {
protected:
    // The format changes before the base SetUp and goes back after the base TearDown, while the
    // screen DC lives strictly between the two. If the format is refused, ASSERT leaves at once
    // with screen_ still null; gtest then skips the test body but still runs TearDown.
    void SetUp() override {
        ASSERT_TRUE(soft::SetScreenFormat(8, 16, 16));
        PaletteTest::SetUp();
        screen_ = GetDC(nullptr);
    }
    void TearDown() override {
        ReleaseDC(nullptr, screen_);
        PaletteTest::TearDown();
        soft::SetScreenFormat(32);
    }
    // The entry starts as zeros, so a call that writes nothing reads as black instead of stack
    // contents.
    PALETTEENTRY System(UINT i) {
        PALETTEENTRY e{};
        GetSystemPaletteEntries(screen_, i, 1, &e);
        return e;
    }
    HDC screen_ = nullptr;
};

// Compares the three channels and ignores peFlags.
bool Same(PALETTEENTRY e, COLORREF c) {
    return e.peRed == GetRValue(c) && e.peGreen == GetGValue(c) && e.peBlue == GetBValue(c);
}

}  // namespace

TEST_F(PaletteTest, EntriesAndNearestIndex) {
    auto def = HPALETTE(GetStockObject(DEFAULT_PALETTE));
    PALETTEENTRY e[32];
    // With no buffer and a count of 0 the call answers how many entries there are.
    EXPECT_EQ(GetPaletteEntries(def, 0, 0, nullptr), 20u);
    struct Case {
        UINT start, count, result;
    };
    // The count is cut to what lies past start: from 18, five asked for leave 20 - 18 = 2, and a
    // start of 25 is past the end and gives 0.
    for (const Case& c : {Case{0, 32, 20}, Case{18, 5, 2}, Case{25, 1, 0}})
        EXPECT_EQ(GetPaletteEntries(def, c.start, c.count, e), c.result) << c.start;
    GetPaletteEntries(def, 0, 20, e);
    const std::pair<int, COLORREF> statics[] = {{0, RGB(0, 0, 0)},       {7, RGB(0xC0, 0xC0, 0xC0)},
                                                {8, RGB(0xC0, 0xDC, 0xC0)}, {9, RGB(0xA6, 0xCA, 0xF0)},
                                                {10, RGB(0xFF, 0xFB, 0xF0)}, {11, RGB(0xA0, 0xA0, 0xA4)},
                                                {13, RGB(255, 0, 0)},       {19, RGB(255, 255, 255)}};
    for (auto [i, c] : statics) EXPECT_TRUE(Same(e[i], c)) << i;

    HPALETTE pal = MakePalette({{200, 0, 0, 0}, {0, 200, 0, PC_EXPLICIT}, {0, 0, 200, PC_RESERVED}});
    // RGB(190, 10, 10) is 10 away from entry 0 in each channel, but 190 away from the other two
    // entries in two channels.
    EXPECT_EQ(GetNearestPaletteIndex(pal, RGB(190, 10, 10)), 0u);
    // PC_RESERVED does not keep entry 2 from being chosen.
    EXPECT_EQ(GetNearestPaletteIndex(pal, RGB(0, 0, 255)), 2u);
    GetPaletteEntries(pal, 0, 3, e);
    EXPECT_EQ(e[1].peFlags, PC_EXPLICIT);  // flags are kept
    PALETTEENTRY red{255, 0, 0, 0};
    // Five entries are asked for but red is a single one, so the count has to be cut to 3 - 2 = 1
    // before the source is read.
    EXPECT_EQ(SetPaletteEntries(pal, 2, 5, &red), 1u);
    EXPECT_EQ(SetPaletteEntries(pal, 3, 1, &red), 0u);
    EXPECT_EQ(SetPaletteEntries(def, 0, 1, &red), 0u) << "the default palette is not changed";
    HPALETTE empty = MakePalette({});
    EXPECT_NE(empty, nullptr);
    // With no entry to choose from, the answer is CLR_INVALID and not index 0.
    EXPECT_EQ(GetNearestPaletteIndex(empty, 0), CLR_INVALID);
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(SelectPalette(dc, pal, FALSE), def);
    // A null palette is refused and pal stays selected, which the deferred deletion below relies
    // on.
    EXPECT_EQ(SelectPalette(dc, nullptr, FALSE), nullptr);
    EXPECT_EQ(SelectObject(dc, pal), nullptr) << "palettes go through SelectPalette";
    EXPECT_EQ(RealizePalette(dc), 0u) << "memory DCs map nothing (Wine)";
    EXPECT_TRUE(DeleteObject(pal));  // selected: goes when the DC lets go
    EXPECT_EQ(GetObjectType(pal), OBJ_PAL);
    DeleteDC(dc);
    EXPECT_EQ(GetObjectType(pal), 0u);
    DeleteObject(empty);
}

// PALETTEINDEX reads the DC's logical palette (entry 0 when out of range),
// PALETTERGB is plain RGB, other flag bytes give black (Wine).
TEST_F(PaletteTest, PaletteIndexColours) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    // Made from the screen DC for its colour depth; a fresh memory DC holds a monochrome bitmap,
    // and a bitmap compatible with that would be monochrome too.
    HBITMAP bmp = CreateCompatibleBitmap(screen, 4, 4);
    SelectObject(dc, bmp);
    HPALETTE pal = MakePalette({{200, 0, 0, 0}, {0, 200, 0, 0}, {0, 0, 200, 0}});
    struct Case {
        bool custom;
        COLORREF in, out;
    };
    // PALETTEINDEX(7) on the three-entry palette gives RGB(200, 0, 0), which tells a fall back to
    // entry 0 from plain black; the default palette cannot, since its entry 0 is black.
    const Case cases[] = {
        {false, PALETTEINDEX(13), RGB(255, 0, 0)}, {false, PALETTEINDEX(25), RGB(0, 0, 0)},
        {false, PALETTERGB(1, 2, 3), RGB(1, 2, 3)}, {false, 0x10000005, 0},
        {false, 0x03102030, 0},                     {false, 0xFF102030, RGB(0, 0, 0)},
        // Bit 0 of the flag byte alone makes a palette index: entry 16 is blue.
        {false, 0x03000010, RGB(0, 0, 255)},
        {true, PALETTEINDEX(1), RGB(0, 200, 0)},    {true, PALETTEINDEX(7), RGB(200, 0, 0)},
    };
    for (const Case& c : cases) {
        SelectPalette(dc, c.custom ? pal : HPALETTE(GetStockObject(DEFAULT_PALETTE)), FALSE);
        // The resolver is asked directly and then through a drawn pixel, so a failure shows which
        // of the two went wrong.
        EXPECT_EQ(detail::ResolveColor(*detail::LookupDc(dc), c.in), c.out) << std::hex << c.in;
        SetPixel(dc, 0, 0, c.in);
        EXPECT_EQ(GetPixel(dc, 0, 0), c.out) << std::hex << c.in;
    }
    SelectPalette(dc, pal, FALSE);
    EXPECT_EQ(GetNearestColor(dc, PALETTEINDEX(1)), RGB(0, 200, 0));
    SetTextColor(dc, PALETTEINDEX(2));
    EXPECT_EQ(GetTextColor(dc), PALETTEINDEX(2)) << "kept as given";
    // The DC goes first, so the bitmap and palette are no longer selected when they are deleted.
    DeleteDC(dc);
    DeleteObject(bmp);
    DeleteObject(pal);
    ReleaseDC(nullptr, screen);
}

// A memory DC holding an 8-bpp DIB section draws with the DIB's colours.
TEST_F(PaletteTest, DibSectionColourTable) {
    // RGBQUAD is stored blue first, so the table reads RGB(1, 2, 3), RGB(0, 0, 200), RGB(7, 8, 9).
    // The single row is 4 bytes wide, which needs no padding, and pixel (0, 0) is bits[0].
    struct {
        BITMAPINFOHEADER h;
        RGBQUAD c[3];
    } bi{{sizeof(BITMAPINFOHEADER), 4, 1, 1, 8, BI_RGB, 0, 0, 0, 3, 0}, {{3, 2, 1, 0}, {200, 0, 0, 0}, {9, 8, 7, 0}}};
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, dib);
    // The colour is not in the table; entry 2 is off by one in blue, so index 2 is stored and
    // RGB(7, 8, 9) is read back.
    SetPixel(dc, 0, 0, RGB(7, 8, 10));
    EXPECT_EQ(static_cast<BYTE*>(bits)[0], 2);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(7, 8, 9));
    EXPECT_EQ(GetNearestColor(dc, RGB(0, 0, 190)), RGB(0, 0, 200));
    DeleteDC(dc);
    DeleteObject(dib);
}

TEST_F(ScreenPaletteTest, StaticColoursAndCapabilities) {
    EXPECT_EQ(GetDeviceCaps(screen_, BITSPIXEL), 8);
    EXPECT_NE(GetDeviceCaps(screen_, RASTERCAPS) & RC_PALETTE, 0);
    EXPECT_EQ(GetDeviceCaps(screen_, SIZEPALETTE), 256);
    EXPECT_EQ(GetDeviceCaps(screen_, NUMCOLORS), 20);
    EXPECT_EQ(GetSystemPaletteEntries(screen_, 0, 0, nullptr), 256u);
    // The default palette's 20 colours sit at the two ends of the system palette: logical 10 is
    // found at 246, 13 at 249 and 19 at 255, each 236 higher.
    const std::pair<UINT, COLORREF> statics[] = {{0, RGB(0, 0, 0)},           {9, RGB(0xA6, 0xCA, 0xF0)},
                                                 {246, RGB(0xFF, 0xFB, 0xF0)}, {249, RGB(255, 0, 0)},
                                                 {255, RGB(255, 255, 255)}};
    for (auto [i, c] : statics) EXPECT_TRUE(Same(System(i), c)) << i;
    // Without a realised palette only the static colours show.
    SetPixel(screen_, 0, 0, RGB(1, 2, 3));
    EXPECT_EQ(GetPixel(screen_, 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetNearestColor(screen_, RGB(250, 5, 5)), RGB(255, 0, 0));
}

// Realising a foreground palette gives each colour the system palette lacks
// a free slot, shares exact matches, and always gives PC_RESERVED entries a
// slot of their own; realising it again unchanged maps nothing.
TEST_F(ScreenPaletteTest, ForegroundRealisation) {
    HPALETTE pal = MakePalette({{255, 0, 0, 0},
                                {1, 2, 3, 0},
                                {4, 5, 6, 0},
                                {1, 2, 3, 0},
                                {255, 0, 0, PC_RESERVED},
                                {7, 0, 0, PC_EXPLICIT}});
    HPALETTE old = SelectPalette(screen_, pal, FALSE);
    // Entry 0 shares the static red, entries 1 and 2 take slots 10 and 11, entry 3 shares slot 10,
    // the reserved red takes slot 12 and the PC_EXPLICIT entry takes none: three mapped.
    EXPECT_EQ(RealizePalette(screen_), 3u);
    EXPECT_TRUE(Same(System(10), RGB(1, 2, 3)));
    EXPECT_TRUE(Same(System(11), RGB(4, 5, 6)));
    EXPECT_TRUE(Same(System(12), RGB(255, 0, 0)));
    EXPECT_EQ(RealizePalette(screen_), 0u);
    SetPixel(screen_, 1, 1, PALETTEINDEX(2));
    EXPECT_EQ(GetPixel(screen_, 1, 1), RGB(4, 5, 6));
    EXPECT_EQ(GetNearestColor(screen_, RGB(1, 2, 4)), RGB(1, 2, 3));
    EXPECT_TRUE(UnrealizeObject(pal));
    EXPECT_EQ(RealizePalette(screen_), 3u);

    // Another foreground palette takes the free slots over; a background one
    // only adds to what is there.
    HPALETTE next = MakePalette({{9, 9, 9, 0}});
    HDC other = GetDC(nullptr);
    SelectPalette(other, next, FALSE);
    EXPECT_EQ(RealizePalette(other), 1u);
    EXPECT_TRUE(Same(System(10), RGB(9, 9, 9)));
    // TRUE makes pal a background palette: slot 10 keeps RGB(9, 9, 9) and RGB(1, 2, 3) moves on to
    // slot 11.
    SelectPalette(screen_, pal, TRUE);
    EXPECT_EQ(RealizePalette(screen_), 3u);
    EXPECT_TRUE(Same(System(10), RGB(9, 9, 9)));
    EXPECT_TRUE(Same(System(11), RGB(1, 2, 3)));
    // Puts the first palette back, so pal is not selected here when it is deleted.
    SelectPalette(screen_, old, FALSE);
    ReleaseDC(nullptr, other);
    DeleteObject(pal);
    DeleteObject(next);
}

// Bitmaps made for an 8-bpp screen carry its colours.
TEST_F(ScreenPaletteTest, CompatibleBitmapsUseTheSystemPalette) {
    HPALETTE pal = MakePalette({{1, 2, 3, 0}});
    SelectPalette(screen_, pal, FALSE);
    // Realising puts RGB(1, 2, 3) into the system palette; without it the pixel would come back as
    // the nearest static colour, black.
    RealizePalette(screen_);
    HBITMAP b = CreateCompatibleBitmap(screen_, 2, 2);
    HDC dc = CreateCompatibleDC(screen_);
    EXPECT_NE(SelectObject(dc, b), nullptr) << "the screen's depth is selectable";
    SetPixel(dc, 0, 0, RGB(1, 2, 3));
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(1, 2, 3));
    DeleteDC(dc);
    DeleteObject(b);
    SelectPalette(screen_, HPALETTE(GetStockObject(DEFAULT_PALETTE)), FALSE);
    DeleteObject(pal);
}
