// Colour rules measured on the reference GDI, one table per rule: which
// colour-table entry a colour takes, how brushes reach 1-bpp targets, what a
// transparent hatch leaves in its gaps, 4-bpp DIB data, ScrollDC under a clip
// region and GetNearestColor's flag bytes.  Every expected value was printed
// by a probe program under Wine.
#include "raster_util.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace raster_test;

// The 8-bpp table of the probes: sixteen base colours, a 6 x 6 x 6 cube,
// then 24 greys.
const COLORREF kBase[16] = {
    RGB(0, 0, 0),       RGB(255, 255, 255), RGB(255, 0, 0),     RGB(0, 255, 0),
    RGB(0, 0, 255),     RGB(255, 255, 0),   RGB(0, 255, 255),   RGB(255, 0, 255),
    RGB(128, 128, 128), RGB(192, 192, 192), RGB(128, 0, 0),     RGB(0, 128, 128),
    RGB(18, 52, 86),    RGB(200, 150, 100), RGB(8, 16, 248),    RGB(127, 129, 131),
};

void MakeProbeTable8(Canvas& c, int w, int h) {
    struct {
        BITMAPINFOHEADER h;
        RGBQUAD colors[256];
    } bi{};
    bi.h = {sizeof(BITMAPINFOHEADER), w, -h, 1, 8, BI_RGB, 0, 0, 0, 256, 0};
    for (int i = 0; i < 256; ++i) {
        COLORREF c8;
        if (i < 16) c8 = kBase[i];
        else if (i < 232) c8 = RGB((i - 16) / 36 * 51, (i - 16) / 6 % 6 * 51, (i - 16) % 6 * 51);
        else c8 = RGB((i - 232) * 10 + 8, (i - 232) * 10 + 8, (i - 232) * 10 + 8);
        bi.colors[i] = RGBQUAD{GetBValue(c8), GetGValue(c8), GetRValue(c8), 0};
    }
    void* bits = nullptr;
    Attach(c, CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS, &bits, nullptr, 0));
}

// Direct colours reach an 8-bpp table through the centre of their 5-5-5
// cell; SetPixel and solid brushes take the exact nearest entry.
TEST(ReferenceRules, EightBitTableEntries) {
    struct Case {
        COLORREF color;
        int blit, exact;
    } cases[] = {
        {RGB(128, 128, 128), 15, 8},  {RGB(192, 192, 192), 251, 9}, {RGB(0x6C, 0xCC, 0xB6), 116, 116},
        {RGB(0x85, 0xDE, 0x4F), 149, 150}, {RGB(200, 150, 100), 13, 13}, {RGB(0x76, 0x02, 0x01), 10, 10},
    };
    Canvas d8, d32;
    MakeProbeTable8(d8, 8, 3);
    MakeDib(d32, 8, 1, 32);
    for (int i = 0; i < 6; ++i) d32.Put(i, 0, (GetRValue(cases[i].color) << 16) | (GetGValue(cases[i].color) << 8) |
                                                 GetBValue(cases[i].color));
    ASSERT_TRUE(BitBlt(d8.dc, 0, 0, 6, 1, d32.dc, 0, 0, SRCCOPY));
    for (int i = 0; i < 6; ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(int(d8.Get(i, 0)), c.blit) << std::hex << c.color;
        SetPixel(d8.dc, i, 1, c.color);
        EXPECT_EQ(int(d8.Get(i, 1)), c.exact) << std::hex << c.color;
        HBRUSH b = CreateSolidBrush(c.color);
        HGDIOBJ old = SelectObject(d8.dc, b);
        PatBlt(d8.dc, i, 2, 1, 1, PATCOPY);
        SelectObject(d8.dc, old);
        DeleteObject(b);
        EXPECT_EQ(int(d8.Get(i, 2)), c.exact) << std::hex << c.color;
        EXPECT_EQ(GetNearestColor(d8.dc, c.color), d8.Color(i, 1)) << std::hex << c.color;
    }
}

// The first eight rows of a 16 x 16 1-bpp surface, one byte (pixels 0-7) per row.
std::uint64_t Rows8(const Canvas& c) {
    std::uint64_t v = 0;
    for (int y = 0; y < 8; ++y) {
        BYTE b = 0;
        for (int x = 0; x < 8; ++x) b = BYTE(b | (c.Get(x, y) & 1) << (7 - x));
        v = (v << 8) | b;
    }
    return v;
}

void Fill(const Canvas& c, HBRUSH brush) {
    HGDIOBJ old = SelectObject(c.dc, brush);
    PatBlt(c.dc, 0, 0, 16, 16, PATCOPY);
    SelectObject(c.dc, old);
    DeleteObject(brush);
}

// A solid brush on a monochrome DDB is an ordered dither of its brightness,
// anchored at the brush origin.
TEST(ReferenceRules, SolidBrushOnMonochromeIsDithered) {
    struct Case {
        COLORREF color;
        POINT org;
        std::uint64_t rows;
    } cases[] = {
        {RGB(128, 128, 128), {0, 0}, 0x55AA55AA55AA55AAull}, {RGB(16, 16, 16), {0, 0}, 0x0000008800000088ull},
        {RGB(200, 30, 60), {0, 0}, 0x00AA44AA10AA44AAull},   {RGB(200, 150, 100), {0, 0}, 0x55BB55EE55BB55EEull},
        {RGB(255, 0, 0), {0, 0}, 0x00AA04AA00AA44AAull},     {RGB(0, 255, 0), {0, 0}, 0x55AB55EE55BA55EEull},
        {RGB(255, 255, 255), {0, 0}, ~0ull},                 {RGB(1, 1, 1), {0, 0}, 0},
        {RGB(128, 128, 128), {3, 2}, 0xAA55AA55AA55AA55ull}, {RGB(64, 64, 64), {0, 0}, 0x00AA00AA00AA00AAull},
    };
    for (const Case& c : cases) {
        Canvas m;
        MakeMono(m, 16, 16);
        SetBrushOrgEx(m.dc, c.org.x, c.org.y, nullptr);
        Fill(m, CreateSolidBrush(c.color));
        EXPECT_EQ(Rows8(m), c.rows) << std::hex << c.color;
    }
}

// On a 1-bpp DIB a solid brush, and on any 1-bpp target both colours of a
// hatch, take an exactly matching table entry, or else the index placed by
// the background colour: the background's own nearest index when the colour
// is the background colour, the other index when it is not; a background
// colour that is not the brush colour never takes the brush colour's index.
TEST(ReferenceRules, BrushColoursOnOneBitTables) {
    const RGBQUAD blue{128, 0, 0, 0}, yellow{0, 255, 255, 0};
    struct Case {
        COLORREF color, bk;
        std::uint64_t solidDib, hatchMono, hatchDib;  // solid on the dark blue / yellow DIB, HS_CROSS on both
    } cases[] = {
        {RGB(200, 30, 60), RGB(10, 200, 90), ~0ull, 0x080808FF08080808ull, 0x080808FF08080808ull},
        {RGB(200, 30, 60), RGB(255, 255, 255), 0, 0xF7F7F700F7F7F7F7ull, 0xF7F7F700F7F7F7F7ull},
        {RGB(200, 30, 60), RGB(200, 30, 60), 0, 0, 0},
        {RGB(0, 0, 0), RGB(10, 200, 90), ~0ull, 0xF7F7F700F7F7F7F7ull, 0x080808FF08080808ull},
        {RGB(128, 128, 128), RGB(128, 128, 128), 0, ~0ull, 0},
        {RGB(0, 0, 128), RGB(0, 0, 0), 0, 0x080808FF08080808ull, 0xF7F7F700F7F7F7F7ull},
        {RGB(200, 150, 100), RGB(255, 255, 0), 0, 0xF7F7F700F7F7F7F7ull, 0xF7F7F700F7F7F7F7ull},
        // Colours are the same only as given: a palette index or a palette
        // RGB is another colour than the one it resolves to, and two such
        // colours never share an entry.
        {RGB(255, 255, 255), PALETTEINDEX(19), 0, 0x080808FF08080808ull, 0xF7F7F700F7F7F7F7ull},
        {PALETTEINDEX(19), RGB(255, 255, 255), 0, 0x080808FF08080808ull, 0xF7F7F700F7F7F7F7ull},
        {PALETTEINDEX(0), RGB(0, 0, 0), ~0ull, 0xF7F7F700F7F7F7F7ull, 0x080808FF08080808ull},
        {PALETTERGB(255, 255, 255), RGB(255, 255, 255), 0, 0x080808FF08080808ull, 0xF7F7F700F7F7F7F7ull},
    };
    for (const Case& c : cases) {
        Canvas dib, mono, dibHatch;
        MakeDib(dib, 16, 16, 1, {blue, yellow});
        MakeDib(dibHatch, 16, 16, 1, {blue, yellow});
        MakeMono(mono, 16, 16);
        for (HDC dc : {dib.dc, mono.dc, dibHatch.dc}) SetBkColor(dc, c.bk);
        Fill(dib, CreateSolidBrush(c.color));
        Fill(mono, CreateHatchBrush(HS_CROSS, c.color));
        Fill(dibHatch, CreateHatchBrush(HS_CROSS, c.color));
        EXPECT_EQ(Rows8(dib), c.solidDib) << std::hex << c.color << " on " << c.bk;
        EXPECT_EQ(Rows8(mono), c.hatchMono) << std::hex << c.color << " on " << c.bk;
        EXPECT_EQ(Rows8(dibHatch), c.hatchDib) << std::hex << c.color << " on " << c.bk;
    }
}

// A colour pattern on a 1-bpp target is dithered pixel by pixel, two levels
// darker than a solid brush, whatever the DC's colours, to black and white,
// which take the table entries nearest to them: a table with its lighter
// entry first shows the dither's complement in indices.
TEST(ReferenceRules, ColourPatternOnOneBitIsDithered) {
    const COLORREF colors[] = {0x000000, 0xFFFFFF, 0x808080, 0x7F7F7F, 0xC0C0C0, 0x3C1EC8, 0x5AC80A,
                               0x800000, 0x00FFFF, 0x6496C8, 0x404040, 0x0000FF, 0x00FF00, 0xFF0000};
    Canvas pat;
    MakeDib(pat, 8, 8, 32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const COLORREF c = colors[(x + y * 8) % 14];
            pat.Put(x, y, (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c));
        }
    Canvas mono, dib, lightFirst;
    MakeMono(mono, 16, 16);
    MakeDib(dib, 16, 16, 1, {RGBQUAD{128, 0, 0, 0}, RGBQUAD{0, 255, 255, 0}});
    MakeDib(lightFirst, 16, 16, 1, {RGBQUAD{0, 255, 255, 0}, RGBQUAD{128, 0, 0, 0}});
    SetBkColor(dib.dc, RGB(60, 30, 200));
    Fill(mono, CreatePatternBrush(pat.bmp));
    Fill(dib, CreatePatternBrush(pat.bmp));
    Fill(lightFirst, CreatePatternBrush(pat.bmp));
    EXPECT_EQ(Rows8(mono), 0x50A941A6049A146Aull);
    EXPECT_EQ(Rows8(dib), 0x50A941A6049A146Aull);
    EXPECT_EQ(Rows8(lightFirst), ~0x50A941A6049A146Aull);
}

// A colour pattern wider or taller than 8 pixels meets the 16 x 16 dither:
// each 8 x 8 quarter's thresholds lie 0, 2, 3 or 1 below the first's
// (measured under the reference with uniform grey patterns of 16 x 16).
TEST(ReferenceRules, LargeColourPatternMeetsTheSixteenDither) {
    struct Case {
        int grey, x, y;
        bool lit;
    } cases[] = {
        {255, 0, 0, false}, {255, 8, 0, true},  {254, 8, 0, true},   {253, 8, 0, false}, {253, 0, 8, true},
        {252, 0, 8, false}, {255, 8, 8, true},  {254, 8, 8, false},  {1, 0, 15, true},   {0, 0, 15, false},
        {2, 0, 7, false},   {4, 0, 7, true},    {158, 11, 1, true},  {157, 11, 1, false}, {159, 3, 1, false},
        {160, 3, 1, true},  {191, 9, 9, true},  {190, 9, 9, false},
    };
    for (const Case& c : cases) {
        Canvas pat, mono, dib;
        MakeDib(pat, 16, 16, 32);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) pat.Put(x, y, DWORD(c.grey) * 0x010101u);
        MakeMono(mono, 16, 16);
        MakeDib(dib, 16, 16, 1, {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}});
        Fill(mono, CreatePatternBrush(pat.bmp));
        Fill(dib, CreatePatternBrush(pat.bmp));
        EXPECT_EQ(GetPixel(mono.dc, c.x, c.y) == RGB(255, 255, 255), c.lit) << c.grey << " at " << c.x << "," << c.y;
        EXPECT_EQ(dib.Get(c.x, c.y) == 1, c.lit) << c.grey << " at " << c.x << "," << c.y;
    }
}

// A transparent hatch in an operation with a source leaves its gaps to an
// operation of the source and the destination alone.
TEST(ReferenceRules, TransparentHatchGapsWithASource) {
    struct Case {
        DWORD rop;
        DWORD gap, line;
    } cases[] = {
        {0x00F00021, 0x00FFFF, 0xC81E3C}, {0x00B8074A, 0x008080, 0x489EBC}, {0x00C000CA, 0x808080, 0x800000},
        {0x00E20746, 0x007F7F, 0x807F7F}, {0x00FC008A, 0x808080, 0xC89EBC}, {0x003C004A, 0x808080, 0x489EBC},
        {0x00CC0020, 0x808080, 0x808080}, {0x005A0049, 0x00FFFF, 0xC8E1C3},
    };
    for (bool forceGeneric : {false, true}) {
        gdi::soft::ForceGenericPath(forceGeneric);
        for (const Case& c : cases) {
            Canvas d, s;
            MakeDib(d, 16, 16, 32);
            MakeDib(s, 16, 16, 32);
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x) d.Put(x, y, 0x00FFFF), s.Put(x, y, 0x808080);
            SetBkMode(d.dc, TRANSPARENT);
            SetBkColor(d.dc, RGB(10, 200, 90));
            HBRUSH b = CreateHatchBrush(HS_HORIZONTAL, RGB(200, 30, 60));
            HGDIOBJ old = SelectObject(d.dc, b);
            BitBlt(d.dc, 0, 0, 16, 16, s.dc, 0, 0, c.rop);
            SelectObject(d.dc, old);
            DeleteObject(b);
            EXPECT_EQ(d.Get(0, 0) & 0xFFFFFF, c.gap) << std::hex << c.rop;
            EXPECT_EQ(d.Get(0, 3) & 0xFFFFFF, c.line) << std::hex << c.rop;
        }
    }
    gdi::soft::ForceGenericPath(false);
}

// 4-bpp DIB data: GetDIBits gives the sixteen-colour table and nearest
// indices, SetDIBits reads it through the caller's table.
TEST(ReferenceRules, FourBitDibData) {
    Canvas d32;
    MakeDib(d32, 4, 1, 32);
    const DWORD px[4] = {0x808080, 0xC0C0C0, 0xFF0000, 0x000080};  // grey, silver, red, dark blue
    for (int i = 0; i < 4; ++i) d32.Put(i, 0, px[i]);
    struct {
        BITMAPINFOHEADER h;
        DWORD colors[16];
    } bi{};
    bi.h = {sizeof(BITMAPINFOHEADER), 4, 1, 1, 4, BI_RGB, 0, 0, 0, 0, 0};
    BYTE bits[4] = {};
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(GetDIBits(screen, d32.bmp, 0, 1, bits, reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS), 1);
    const DWORD table[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0x808080,
                             0xC0C0C0, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(bi.colors[i], table[i]) << i;
    EXPECT_EQ(bits[0], 0x78);
    EXPECT_EQ(bits[1], 0x94);
    // And back, through a table of the caller's: nibble 1 is green, 2 blue.
    bi.colors[1] = 0x00FF00;
    bi.colors[2] = 0x0000FF;
    const BYTE in[4] = {0x12, 0x21, 0, 0};
    EXPECT_EQ(SetDIBits(screen, d32.bmp, 0, 1, in, reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS), 1);
    EXPECT_EQ(d32.Get(0, 0), 0x00FF00u);
    EXPECT_EQ(d32.Get(1, 0), 0x0000FFu);
    EXPECT_EQ(d32.Get(2, 0), 0x0000FFu);
    EXPECT_EQ(d32.Get(3, 0), 0x00FF00u);
}

// GetDIBits asked for 16-bpp bit fields: a 16-bpp bitmap comes out in its
// own layout, named by the masks it writes over the ones asked for (Wine,
// both layouts); any other bitmap comes out as 5-6-5.
TEST(ReferenceRules, SixteenBitFieldsDibData) {
    struct Case {
        DWORD rMask, gMask;
    } cases[] = {{0xF800, 0x07E0}, {0x7C00, 0x03E0}};
    HDC screen = GetDC(nullptr);
    for (const Case& c : cases) {
        struct {
            BITMAPINFOHEADER h;
            DWORD masks[3];
        } bi{};
        bi.h = {sizeof(BITMAPINFOHEADER), 3, -1, 1, 16, BI_BITFIELDS, 0, 0, 0, 0, 0};
        bi.masks[0] = c.rMask, bi.masks[1] = c.gMask, bi.masks[2] = 0x1F;
        void* bits = nullptr;
        Canvas src;
        Attach(src, CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS, &bits, nullptr, 0));
        const WORD px[3] = {0x1234, 0xF800, 0x801F};
        std::memcpy(bits, px, sizeof px);
        auto query = bi;
        query.h.biHeight = 1;
        query.masks[0] = 0x11, query.masks[1] = 0x22, query.masks[2] = 0x33;
        WORD out[4] = {0xCDCD, 0xCDCD, 0xCDCD, 0xCDCD};
        EXPECT_EQ(GetDIBits(screen, src.bmp, 0, 1, out, reinterpret_cast<BITMAPINFO*>(&query), DIB_RGB_COLORS), 1);
        EXPECT_EQ(query.masks[0], c.rMask);
        EXPECT_EQ(query.masks[1], c.gMask);
        EXPECT_EQ(query.masks[2], 0x1Fu);
        EXPECT_EQ(query.h.biSizeImage, 8u);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(out[i], px[i]) << std::hex << c.rMask << " pixel " << i;
        EXPECT_EQ(out[3], 0);  // the row's padding
    }
    Canvas d32;
    MakeDib(d32, 2, 1, 32);
    d32.Put(0, 0, 0xFF0000);
    d32.Put(1, 0, 0x00FF00);
    struct {
        BITMAPINFOHEADER h;
        DWORD masks[3];
    } query{};
    query.h = {sizeof(BITMAPINFOHEADER), 2, 1, 1, 16, BI_BITFIELDS, 0, 0, 0, 0, 0};
    WORD out[2] = {};
    EXPECT_EQ(GetDIBits(screen, d32.bmp, 0, 1, out, reinterpret_cast<BITMAPINFO*>(&query), DIB_RGB_COLORS), 1);
    EXPECT_EQ(query.masks[0], 0xF800u);
    EXPECT_EQ(query.masks[1], 0x07E0u);
    EXPECT_EQ(query.masks[2], 0x001Fu);
    EXPECT_EQ(out[0], 0xF800);
    EXPECT_EQ(out[1], 0x07E0);
    ReleaseDC(nullptr, screen);
}

// ScrollDC under a clip region moves only pixels whose source lies inside it.
TEST(ReferenceRules, ScrollDcClipRegionLimitsTheSource) {
    Canvas c;
    MakeDib(c, 10, 1, 32);
    for (int x = 0; x < 10; ++x) c.Put(x, 0, DWORD(x + 1));
    HRGN clip = CreateRectRgn(3, 0, 8, 1);
    SelectClipRgn(c.dc, clip);
    DeleteObject(clip);
    EXPECT_TRUE(ScrollDC(c.dc, 2, 0, nullptr, nullptr, nullptr, nullptr));
    const DWORD want[10] = {1, 2, 3, 4, 5, 4, 5, 6, 9, 10};
    for (int x = 0; x < 10; ++x) EXPECT_EQ(c.Get(x, 0), want[x]) << x;
}

// GetNearestColor: a palette-less display hands flagged colours back as
// given; a memory DC reads bit 0 of the flag byte as a palette index.
TEST(ReferenceRules, NearestColorFlagBytes) {
    HDC screen = GetDC(nullptr);
    gdi::soft::SetScreenFormat(32);
    EXPECT_EQ(GetNearestColor(screen, PALETTEINDEX(3)), 0x01000003u);
    EXPECT_EQ(GetNearestColor(screen, PALETTERGB(130, 130, 130)), 0x02828282u);
    EXPECT_EQ(GetNearestColor(screen, RGB(1, 2, 3)), RGB(1, 2, 3));
    Canvas d32;
    MakeDib(d32, 2, 2, 32);
    EXPECT_EQ(GetNearestColor(d32.dc, 0x03000010), RGB(0, 0, 255));
    EXPECT_EQ(GetNearestColor(d32.dc, 0x10FFFFFF), RGB(0, 0, 0));
    ReleaseDC(nullptr, screen);
}

// HALFTONE blends along the rows first, rounding each, then between the two
// rows; a mirrored destination is walked from its left edge over a mirrored
// source.  A 3 x 3 source grown to 11 x 7, plain and mirrored.
TEST(ReferenceRules, HalftoneRounding) {
    const DWORD source[9] = {0x10C020, 0xF03080, 0x2090E0, 0x804010, 0x00FFFF, 0xFF00FF, 0x123456, 0xA0A0A0, 0x55AA11};
    const DWORD plain[77] = {
        0x10C020, 0x4D993A, 0x8A7154, 0xC74A6F, 0xDD3989, 0xA453A3, 0x6C6DBD, 0x3387D7, 0x2090E0, 0x2090E0, 0x2090E0,
        0x408919, 0x548944, 0x68896F, 0x7C899A, 0x8884BC, 0x8675CA, 0x8366D9, 0x8157E8, 0x8052ED, 0x8052ED, 0x8052ED,
        0x705212, 0x5B794E, 0x45A089, 0x30C7C6, 0x33CFEE, 0x6797F2, 0x9A5FF6, 0xCE27F9, 0xDF15FB, 0xDF15FB, 0xDF15FB,
        0x613D24, 0x536A58, 0x45988C, 0x37C5C1, 0x3CD4E0, 0x68A3D5, 0x9472CA, 0xC041BF, 0xCE31BB, 0xCE31BB, 0xCE31BB,
        0x313742, 0x435B63, 0x547F84, 0x66A3A6, 0x74B5B2, 0x7AA396, 0x7E917A, 0x847F5E, 0x867955, 0x867955, 0x867955,
        0x123456, 0x39516A, 0x5F6F7E, 0x868C93, 0x99A193, 0x85A46C, 0x70A645, 0x5CA91E, 0x55AA11, 0x55AA11, 0x55AA11,
        0x123456, 0x39516A, 0x5F6F7E, 0x868C93, 0x99A193, 0x85A46C, 0x70A645, 0x5CA91E, 0x55AA11, 0x55AA11, 0x55AA11,
    };
    const DWORD mirrored[77] = {
        0x2090E0, 0x5976C6, 0x915CAC, 0xCA4191, 0xDC3D77, 0x9F645D, 0x618C43, 0x24B329, 0x10C020, 0x10C020, 0x10C020,
        0x8052ED, 0x8261DE, 0x8570D0, 0x877FC0, 0x8389A8, 0x6F897D, 0x5A8952, 0x468928, 0x408919, 0x408919, 0x408919,
        0xDF15FB, 0xAB4DF7, 0x7884F3, 0x44BCEF, 0x2AD5D9, 0x3FAE9D, 0x538662, 0x695F26, 0x705212, 0x705212, 0x705212,
        0xCE31BB, 0xA262C6, 0x7792D1, 0x4BC4DC, 0x33D5D2, 0x40A79E, 0x4E796A, 0x5C4C36, 0x613D24, 0x613D24, 0x613D24,
        0x867955, 0x808B71, 0x7B9E8D, 0x75AFA9, 0x6CAFB0, 0x5B8C8F, 0x49676E, 0x37434D, 0x313742, 0x313742, 0x313742,
        0x55AA11, 0x69A738, 0x7EA55F, 0x92A286, 0x939699, 0x6C7985, 0x465B71, 0x1F3E5D, 0x123456, 0x123456, 0x123456,
        0x55AA11, 0x69A738, 0x7EA55F, 0x92A286, 0x939699, 0x6C7985, 0x465B71, 0x1F3E5D, 0x123456, 0x123456, 0x123456,
    };
    Canvas s;
    MakeDib(s, 3, 3, 32);
    for (int i = 0; i < 9; ++i) s.Put(i % 3, i / 3, source[i]);
    for (int mirror = 0; mirror < 2; ++mirror) {
        Canvas d;
        MakeDib(d, 16, 8, 32);
        SetStretchBltMode(d.dc, HALFTONE);
        if (mirror)
            StretchBlt(d.dc, 10, 0, -11, 7, s.dc, 0, 0, 3, 3, SRCCOPY);
        else
            StretchBlt(d.dc, 0, 0, 11, 7, s.dc, 0, 0, 3, 3, SRCCOPY);
        const DWORD* want = mirror ? mirrored : plain;
        int bad = 0;
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 11; ++x)
                if (d.Get(x, y) != want[y * 11 + x] && bad++ < 4)
                    ADD_FAILURE() << (mirror ? "mirrored" : "plain") << " (" << x << "," << y << "): got " << std::hex
                                  << d.Get(x, y) << " want " << want[y * 11 + x];
    }
}

// HALFTONE's sample positions are single-precision floats walked from the
// source origin by adding |sw| / |w| per pixel, and a channel blends as
// a + (b - a) f rounded half up: a blend that falls on a half goes the way
// the float rounding takes it.  Two columns grown to 12, the pixel at 5/6
// (the walk gives 0.8333334): 93 -> 24 is 35.5 and Wine gives 35, 26 -> 5
// is 8.5 and Wine gives 9.
TEST(ReferenceRules, HalftoneHalvesFollowTheFloatWalk) {
    const struct {
        int a, b, want;
    } pairs[] = {{93, 24, 35}, {153, 0, 25}, {255, 54, 87}, {116, 11, 28},
                 {26, 5, 9},   {110, 77, 83}, {190, 1, 33}, {57, 18, 25}};
    constexpr int n = int(sizeof pairs / sizeof pairs[0]);
    Canvas s;
    MakeDib(s, 2, n, 32);
    for (int k = 0; k < n; ++k) {
        s.Put(0, k, DWORD(pairs[k].a) * 0x010101);
        s.Put(1, k, DWORD(pairs[k].b) * 0x010101);
    }
    for (int vertical = 0; vertical < 2; ++vertical) {
        Canvas d;
        MakeDib(d, 12, 12, 32);
        SetStretchBltMode(d.dc, HALFTONE);
        if (vertical) {
            Canvas t;  // the same pairs down two rows
            MakeDib(t, n, 2, 32);
            for (int k = 0; k < n; ++k) {
                t.Put(k, 0, s.Get(0, k));
                t.Put(k, 1, s.Get(1, k));
            }
            StretchBlt(d.dc, 0, 0, n, 12, t.dc, 0, 0, n, 2, SRCCOPY);
            for (int k = 0; k < n; ++k)
                EXPECT_EQ(d.Get(k, 5), DWORD(pairs[k].want) * 0x010101) << "vertical " << pairs[k].a << "->" << pairs[k].b;
        } else {
            StretchBlt(d.dc, 0, 0, 12, n, s.dc, 0, 0, 2, n, SRCCOPY);
            for (int k = 0; k < n; ++k)
                EXPECT_EQ(d.Get(5, k), DWORD(pairs[k].want) * 0x010101) << pairs[k].a << "->" << pairs[k].b;
        }
    }
}

// HALFTONE walks a source of the destination's depth in its own coordinates,
// and any other from the first column and row of the source rectangle (the
// reference converts that rectangle first): the same 0/255 data at an offset
// rounds its halves apart.  Into 32 bpp from a 32-bpp DIB, a 24-bpp DIB and a
// monochrome DDB; `own` and `converted` hold the destination rows in turn.
TEST(ReferenceRules, HalftoneWalksConvertedSourcesFromTheRectangle) {
    struct Case {
        int x, w, h, sx, sw, sy, sh;
        BYTE data[6];
        BYTE own[30], converted[30];
    } cases[] = {
        // Three rows grown down to ten.
        {0, 3, 10, 2, 2, 1, 3, {0, 0, 255, 255, 0, 0},
         {0, 0, 0, 76, 76, 76, 153, 153, 153, 229, 229, 229, 204, 204, 204, 128, 128, 128, 51, 51, 51, 0, 0, 0, 0, 0,
          0, 0, 0, 0},
         {0, 0, 0, 77, 77, 77, 153, 153, 153, 230, 230, 230, 204, 204, 204, 128, 128, 128, 51, 51, 51, 0, 0, 0, 0, 0,
          0, 0, 0, 0}},
        // Three columns grown across to ten.
        {0, 10, 3, 2, 3, 0, 2, {0, 255, 0, 0, 0, 255},
         {0, 76, 153, 229, 204, 128, 51, 0, 0, 0, 0, 25, 51, 76, 102, 127, 153, 170, 170, 170, 0, 0, 0, 0, 51, 127,
          204, 255, 255, 255},
         {0, 77, 153, 230, 204, 128, 51, 0, 0, 0, 0, 26, 51, 77, 102, 128, 153, 170, 170, 170, 0, 0, 0, 0, 51, 128,
          204, 255, 255, 255}},
        // Mirrored across, grown both ways.
        {2, -3, 10, 1, 2, 2, 3, {255, 255, 0, 255, 255, 0},
         {255, 255, 255, 255, 204, 179, 255, 153, 102, 255, 102, 26, 204, 102, 51, 128, 127, 127, 51, 153, 204, 0,
          170, 255, 0, 170, 255, 0, 170, 255},
         {255, 255, 255, 255, 204, 179, 255, 153, 102, 255, 102, 25, 204, 102, 51, 128, 128, 128, 51, 153, 204, 0,
          170, 255, 0, 170, 255, 0, 170, 255}},
    };
    for (const Case& c : cases) {
        for (int source = 0; source < 3; ++source) {
            Canvas s, d;
            if (source == 2) MakeMono(s, 6, 6);
            else MakeDib(s, 6, 6, source == 0 ? 32 : 24);
            PatBlt(s.dc, 0, 0, 6, 6, BLACKNESS);
            for (int r = 0; r < c.sh; ++r)
                for (int k = 0; k < c.sw; ++k) {
                    const BYTE v = c.data[r * c.sw + k];
                    SetPixel(s.dc, c.sx + k, c.sy + r, RGB(v, v, v));
                }
            MakeDib(d, 10, 10, 32);
            SetStretchBltMode(d.dc, HALFTONE);
            ASSERT_TRUE(StretchBlt(d.dc, c.x, 0, c.w, c.h, s.dc, c.sx, c.sy, c.sw, c.sh, SRCCOPY));
            const BYTE* want = source == 0 ? c.own : c.converted;
            const int w = std::abs(c.w), left = c.w < 0 ? c.x + c.w + 1 : c.x;
            for (int y = 0; y < c.h; ++y)
                for (int x = 0; x < w; ++x)
                    EXPECT_EQ(d.Get(left + x, y), DWORD(want[y * w + x]) * 0x010101)
                        << "source " << source << " case " << c.x << "," << c.w << " at (" << x << "," << y << ")";
        }
    }
}

// HALFTONE into 16 bpp converts a source of any other format (the other
// 16-bpp layout and a monochrome DDB in the DC's colours included) to the
// destination's format before it blends: the blends of two colours grown
// from 2 to 8 pixels, from 24 bpp, 5-5-5, 5-6-5 and monochrome sources
// into 5-5-5 and 5-6-5 (GetPixel of the first five pixels).
TEST(ReferenceRules, HalftoneIntoSixteenBitsBlendsConvertedSources) {
    const struct {
        int src, dst;  // 0: 24 bpp, 1: 5-5-5, 2: 5-6-5, 3: monochrome
        COLORREF want[5];
    } cases[] = {
        {0, 1, {0xBD2139, 0xBD5263, 0xBD8494, 0xB5ADC6, 0xB5DEEF}},
        {0, 2, {0xBD2039, 0xBD4D63, 0xBD7D94, 0xB5AEC6, 0xB5DBEF}},
        {1, 1, {0xBD2139, 0xBD5263, 0xBD8494, 0xB5ADC6, 0xB5DEEF}},
        {1, 2, {0xBD2039, 0xBD5163, 0xBD8294, 0xB5AEC6, 0xB5DFEF}},
        {2, 1, {0xBD2139, 0xBD5263, 0xBD8494, 0xB5ADC6, 0xB5DEEF}},
        {2, 2, {0xBD2039, 0xBD4D63, 0xBD7D94, 0xB5AEC6, 0xB5DBEF}},
        {3, 1, {0xBD2139, 0xBD5263, 0xBD8494, 0xB5ADC6, 0xB5DEEF}},
        {3, 2, {0xBD2039, 0xBD4D63, 0xBD7D94, 0xB5AEC6, 0xB5DBEF}},
    };
    const COLORREF a = RGB(61, 32, 189), b = RGB(233, 218, 177);
    auto make16 = [](Canvas& c, int w, bool r565) {
        struct {
            BITMAPINFOHEADER h;
            DWORD masks[3];
        } bi{{sizeof(BITMAPINFOHEADER), w, -1, 1, 16, DWORD(r565 ? BI_BITFIELDS : BI_RGB), 0, 0, 0, 0, 0},
             {0xF800, 0x07E0, 0x001F}};
        void* bits = nullptr;
        Attach(c, CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS, &bits, nullptr, 0));
    };
    for (const auto& c : cases) {
        Canvas s, d;
        if (c.src == 3) {
            MakeMono(s, 2, 1);
            SetPixel(s.dc, 0, 0, RGB(0, 0, 0));
            SetPixel(s.dc, 1, 0, RGB(255, 255, 255));
        } else {
            if (c.src == 0) MakeDib(s, 2, 1, 24);
            else make16(s, 2, c.src == 2);
            SetPixel(s.dc, 0, 0, a);
            SetPixel(s.dc, 1, 0, b);
        }
        make16(d, 8, c.dst == 2);
        SetTextColor(d.dc, a);
        SetBkColor(d.dc, b);
        SetStretchBltMode(d.dc, HALFTONE);
        ASSERT_TRUE(StretchBlt(d.dc, 0, 0, 8, 1, s.dc, 0, 0, 2, 1, SRCCOPY));
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(GetPixel(d.dc, x, 0), c.want[x]) << "source " << c.src << " into " << c.dst << " at " << x;
    }
}

// HALFTONE cuts both rectangles to their bitmaps (the destination's to the
// clip box) and stretches what is left of the one onto what is left of the
// other: one row of greys 16 x apart stretched from 16 columns into 12 with
// rectangles cut at either end, in either direction, through a clip
// rectangle, through a clip region with a part left of the bitmap (the clip
// box then starts at 0), and as a copy (equal extents), every pixel as the
// reference gives it.
TEST(ReferenceRules, HalftoneCutsRectanglesBeforeItStretches) {
    const struct {
        int x, w, sx, sw, clipLeft, clipRight;
        int want[12];
        bool farPart = false;  // the clip region also holds (-10, -5)
    } cases[] = {
        {-1, 16, 0, 8, 0, 12, {0, 9, 19, 28, 37, 47, 56, 65, 75, 84, 93, 96}},
        {9, 4, 0, 8, 0, 12, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 37, 75}},
        {-2, 4, 0, 6, 0, 12, {32, 64, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {-7, 12, 4, 2, 0, 12, {64, 70, 77, 80, 80, 0, 0, 0, 0, 0, 0, 0}},
        {1, 4, -1, 3, 0, 12, {0, 0, 8, 16, 16, 0, 0, 0, 0, 0, 0, 0}},
        {1, 4, 14, 3, 0, 12, {0, 224, 235, 240, 0, 0, 0, 0, 0, 0, 0, 0}},
        {1, 10, 0, 5, 3, 8, {0, 0, 0, 0, 13, 26, 38, 48, 0, 0, 0, 0}},
        {-1, 11, 0, 11, 0, 12, {16, 32, 48, 64, 80, 96, 112, 128, 144, 160, 0, 0}},
        {-4, 12, 9, -6, 0, 12, {112, 104, 96, 88, 80, 72, 64, 64, 0, 0, 0, 0}},
        {3, 11, 12, -9, 0, 12, {0, 0, 0, 192, 176, 160, 144, 128, 112, 96, 80, 64}},
        {7, -10, 0, 5, 0, 12, {64, 54, 44, 34, 24, 14, 4, 0, 0, 0, 0, 0}},
        {14, -16, 0, 8, 0, 12, {112, 101, 91, 80, 69, 59, 48, 37, 27, 16, 5, 0}},
        {1, 10, 0, 5, 3, 8, {0, 0, 0, 18, 27, 37, 46, 48, 0, 0, 0, 0}, true},
        {-1, 16, 0, 8, 6, 9, {0, 0, 0, 0, 0, 0, 64, 75, 80, 0, 0, 0}, true},
    };
    Canvas s;
    MakeDib(s, 16, 1, 32);
    for (int x = 0; x < 16; ++x) s.Put(x, 0, DWORD(x * 16) * 0x010101u);
    for (const auto& c : cases) {
        Canvas d;
        MakeDib(d, 12, 1, 32);
        PatBlt(d.dc, 0, 0, 12, 1, BLACKNESS);
        HRGN clip = CreateRectRgn(c.clipLeft, 0, c.clipRight, 1);
        if (c.farPart) {
            HRGN far = CreateRectRgn(-10, 0, -5, 1);
            CombineRgn(clip, clip, far, RGN_OR);
            DeleteObject(far);
        }
        SelectClipRgn(d.dc, clip);
        DeleteObject(clip);
        SetStretchBltMode(d.dc, HALFTONE);
        StretchBlt(d.dc, c.x, 0, c.w, 1, s.dc, c.sx, 0, c.sw, 1, SRCCOPY);
        for (int x = 0; x < 12; ++x)
            EXPECT_EQ(d.Get(x, 0), DWORD(c.want[x]) * 0x010101u)
                << "StretchBlt(" << c.x << "," << c.w << " from " << c.sx << "," << c.sw << ") at " << x;
    }
}

// Between 8-bpp surfaces with the same table the stretch modes work on the
// indices as they are: a colour held twice keeps its own index (16 is the
// cube's black, 0 the base black), and BLACKONWHITE ANDs raw indices.
TEST(ReferenceRules, StretchKeepsDuplicateTableIndices) {
    const struct {
        int mode;
        BYTE left, right, want;
    } cases[] = {{COLORONCOLOR, 16, 16, 16}, {COLORONCOLOR, 231, 231, 231}, {BLACKONWHITE, 16, 231, 16 & 231},
                 {WHITEONBLACK, 16, 40, 16 | 40}, {BLACKONWHITE, 231, 231, 231}};
    for (const auto& c : cases) {
        Canvas s, d;
        MakeProbeTable8(s, 4, 1);
        MakeProbeTable8(d, 4, 1);
        s.Put(0, 0, c.left);
        s.Put(1, 0, c.right);
        SetStretchBltMode(d.dc, c.mode);
        StretchBlt(d.dc, 0, 0, 1, 1, s.dc, 0, 0, 3, 1, SRCCOPY);
        EXPECT_EQ(d.Get(0, 0), DWORD(c.want)) << "mode " << c.mode << " " << int(c.left) << "," << int(c.right);
    }
}

// HALFTONE into a monochrome DDB blends nothing: the source is 0 whatever
// the colours and the source's background, so SRCCOPY blackens, SRCINVERT
// keeps and NOTSRCCOPY whitens.
TEST(ReferenceRules, HalftoneIntoMonochromeIsBlack) {
    Canvas s;
    MakeDib(s, 4, 1, 32);
    const DWORD colours[4] = {0x000000, 0xFFFFFF, 0x123456, 0x0000FF};
    for (int i = 0; i < 4; ++i) s.Put(i, 0, colours[i]);
    const struct {
        DWORD rop, onWhite, onBlack;
    } cases[] = {{SRCCOPY, 0, 0}, {SRCINVERT, 1, 0}, {NOTSRCCOPY, 1, 1}};
    for (COLORREF bk : {RGB(0, 0, 0), RGB(255, 255, 255), RGB(0x12, 0x34, 0x56)}) {
        SetBkColor(s.dc, bk);
        for (const auto& c : cases) {
            for (int white = 0; white < 2; ++white) {
                Canvas d;
                MakeMono(d, 16, 2);
                SetStretchBltMode(d.dc, HALFTONE);
                PatBlt(d.dc, 0, 0, 16, 2, white ? WHITENESS : BLACKNESS);
                StretchBlt(d.dc, 0, 0, 8, 2, s.dc, 0, 0, 4, 1, c.rop);
                const DWORD want = white ? c.onWhite : c.onBlack;
                for (int x = 0; x < 8; ++x)
                    EXPECT_EQ(GetPixel(d.dc, x, 0) ? 1u : 0u, want) << std::hex << c.rop << " bk " << bk << " x " << x;
            }
        }
    }
}

// HALFTONE into an 8-bpp table: a true-colour source pixel takes the entry a
// BitBlt gives it, the one nearest the centre of its 5-5-5 cell.  (195,195,195)
// is as far from base entry 9 (192) as from grey 251 (198), (155,155,155)
// nearest cube entry 145 (153), but their cell centres are nearest the greys.
TEST(ReferenceRules, HalftoneTrueColourIntoEightBitTable) {
    const struct {
        BYTE grey, want;
    } cases[] = {{195, 251}, {155, 247}};
    for (const auto& c : cases) {
        Canvas t;
        MakeDib(t, 1, 1, 32);
        t.Put(0, 0, DWORD(c.grey) * 0x010101);
        Canvas d;
        MakeProbeTable8(d, 4, 2);
        SetStretchBltMode(d.dc, HALFTONE);
        StretchBlt(d.dc, 0, 0, 2, 2, t.dc, 0, 0, 1, 1, SRCCOPY);
        EXPECT_EQ(d.Get(0, 0), DWORD(c.want)) << int(c.grey);
    }
}

// HALFTONE into an 8-bpp table blends a true-colour source in the entries a
// BitBlt gives its pixels, and the blend takes the entry nearest itself:
// two colours grown from 2 to 8 pixels into the probe table (indices).
TEST(ReferenceRules, HalftoneIntoEightBitTableBlendsTheTablesColours) {
    const struct {
        COLORREF a, b;
        int want[8];
    } cases[] = {
        {0xBD203D, 0xB1DAE9, {62, 104, 146, 182, 224, 224, 224, 224}},
        {0x5AC80A, 0xFA148C, {42, 73, 104, 98, 129, 129, 129, 129}},
        {0x204080, 0xA0F010, {131, 241, 108, 79, 49, 49, 49, 49}},
    };
    for (const auto& c : cases) {
        Canvas s, d;
        MakeDib(s, 2, 1, 32);
        SetPixel(s.dc, 0, 0, c.a);
        SetPixel(s.dc, 1, 0, c.b);
        MakeProbeTable8(d, 8, 1);
        SetStretchBltMode(d.dc, HALFTONE);
        ASSERT_TRUE(StretchBlt(d.dc, 0, 0, 8, 1, s.dc, 0, 0, 2, 1, SRCCOPY));
        for (int x = 0; x < 8; ++x) EXPECT_EQ(int(d.Get(x, 0)), c.want[x]) << std::hex << c.a << "->" << c.b << " at " << x;
    }
}

// HALFTONE into a 1-bpp DIB blends a true-colour source in the table entries
// nearest its pixels, and the blend takes the entry nearest itself: two
// colours grown from 2 to 8 pixels into a (navy, yellow) table, the row's
// byte as the reference leaves it.
TEST(ReferenceRules, HalftoneIntoOneBitTableBlendsTheTablesColours) {
    const struct {
        COLORREF a, b;
        BYTE want;
    } cases[] = {
        {0x3C6464, 0xC82828, 0x00},
        {0x647878, 0x5A3C3C, 0x00},
        {0x1EC8C8, 0x8C0000, 0xE0},
    };
    for (const auto& c : cases) {
        Canvas s, d;
        MakeDib(s, 2, 1, 32);
        SetPixel(s.dc, 0, 0, c.a);
        SetPixel(s.dc, 1, 0, c.b);
        MakeDib(d, 8, 1, 1, {RGBQUAD{128, 0, 0, 0}, RGBQUAD{0, 255, 255, 0}});
        SetStretchBltMode(d.dc, HALFTONE);
        ASSERT_TRUE(StretchBlt(d.dc, 0, 0, 8, 1, s.dc, 0, 0, 2, 1, SRCCOPY));
        BYTE row = 0;
        for (int x = 0; x < 8; ++x) row = BYTE(row | (d.Get(x, 0) & 1) << (7 - x));
        EXPECT_EQ(int(row), int(c.want)) << std::hex << c.a << "->" << c.b;
    }
}

}  // namespace
