// Colour <-> monochrome and colour <-> colour conversions of BitBlt, and the
// single-pixel colour rules.  Every expected value here was measured on the
// reference GDI with the same fixture.
#include "raster_util.h"

#include <gtest/gtest.h>

namespace {

using namespace raster_test;

constexpr RGBQUAD kBlackWhite[] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
constexpr RGBQUAD kWhiteBlack[] = {{255, 255, 255, 0}, {0, 0, 0, 0}};
constexpr RGBQUAD kRedBlue[] = {{0, 0, 255, 0}, {255, 0, 0, 0}};  // index 0 red, 1 blue

void MakeMonoDib(Canvas& c, int w, int h, const RGBQUAD* t) { MakeDib(c, w, h, 1, {t[0], t[1]}); }

std::string Bits(const Canvas& c, int n) {
    std::string s;
    for (int x = 0; x < n; ++x) s += char('0' + c.Get(x, 0));
    return s;
}

// Eight 32-bpp source pixels; the source DC's background is RGB(0x0A, 0x14, 0x1E),
// whose pixel is 0x000A141E.
const DWORD kColourRow[8] = {0x000A141E, 0x00000000, 0x00FFFFFF, 0x000A141F,
                             0xFF0A141E, 0x001E140A, 0x00808080, 0x00123456};

TEST(RasterConvert, ColourToMonochrome) {
    Canvas src;
    MakeDib(src, 8, 1, 32);
    for (int x = 0; x < 8; ++x) src.Put(x, 0, kColourRow[x]);
    SetBkColor(src.dc, RGB(0x0A, 0x14, 0x1E));
    SetTextColor(src.dc, RGB(1, 1, 1));
    struct Case {
        const char* name;
        const RGBQUAD* table;  // null: monochrome DDB
        const char* expect;
    } cases[] = {
        // Into a DDB: the whole pixel must equal the background (the top byte counts).
        {"mono DDB", nullptr, "10000000"},
        // Into 1-bpp DIBs: by nearest colour of the table, lowest index on ties.
        {"DIB black/white", kBlackWhite, "00100010"},
        {"DIB white/black", kWhiteBlack, "11011101"},
        {"DIB red/blue", kRedBlue, "10011001"},
    };
    for (const Case& c : cases) {
        Canvas dst;
        if (c.table)
            MakeMonoDib(dst, 8, 1, c.table);
        else
            MakeMono(dst, 8, 1);
        SetBkColor(dst.dc, RGB(255, 0, 0));  // the destination's colours play no part
        SetTextColor(dst.dc, RGB(0, 255, 0));
        ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 8, 1, src.dc, 0, 0, SRCCOPY));
        EXPECT_EQ(Bits(dst, 8), c.expect) << c.name;
    }
}

TEST(RasterConvert, MonochromeToColourAndBetweenMonochromes) {
    // Source bits 1010 0101 (0xA5) on every kind of 1-bpp surface.
    struct Case {
        const char* name;
        const RGBQUAD* table;
        // 32-bpp result with text red, background blue on the destination DC.
        DWORD colour[2];  // pixel for bit 0, bit 1
        const char* toDdb;
    } cases[] = {
        // A DDB takes the destination's text (0) and background (1) colours.
        {"mono DDB", nullptr, {0xFF0000, 0x0000FF}, "10100101"},
        // DIBs keep their colour table.
        {"DIB black/white", kBlackWhite, {0x000000, 0xFFFFFF}, "10100101"},
        {"DIB white/black", kWhiteBlack, {0xFFFFFF, 0x000000}, "01011010"},
        // Into a DDB: equal to the source background (white -> nearest, index 0 red).
        {"DIB red/blue", kRedBlue, {0xFF0000, 0x0000FF}, "01011010"},
    };
    const int pattern[8] = {1, 0, 1, 0, 0, 1, 0, 1};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas src;
        if (c.table)
            MakeMonoDib(src, 8, 1, c.table);
        else
            MakeMono(src, 8, 1);
        for (int x = 0; x < 8; ++x) src.Put(x, 0, DWORD(pattern[x]));
        Canvas dst;
        MakeDib(dst, 8, 1, 32);
        SetTextColor(dst.dc, RGB(255, 0, 0));
        SetBkColor(dst.dc, RGB(0, 0, 255));
        ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 8, 1, src.dc, 0, 0, SRCCOPY));
        for (int x = 0; x < 8; ++x) EXPECT_EQ(dst.Get(x, 0), c.colour[pattern[x]]) << x;
        Canvas ddb;
        MakeMono(ddb, 8, 1);
        ASSERT_TRUE(BitBlt(ddb.dc, 0, 0, 8, 1, src.dc, 0, 0, SRCCOPY));
        EXPECT_EQ(Bits(ddb, 8), c.toDdb);
    }
    // A DDB into DIBs: text (black) and background (white) as each table's nearest entry.
    const struct {
        const RGBQUAD* table;
        const char* expect;
    } intoDib[] = {{kBlackWhite, "10100101"}, {kWhiteBlack, "01011010"}, {kRedBlue, "00000000"}};
    for (const auto& c : intoDib) {
        Canvas src, dst;
        MakeMono(src, 8, 1);
        for (int x = 0; x < 8; ++x) src.Put(x, 0, DWORD(pattern[x]));
        MakeMonoDib(dst, 8, 1, c.table);
        ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 8, 1, src.dc, 0, 0, SRCCOPY));
        EXPECT_EQ(Bits(dst, 8), c.expect);
    }
    // The converted source takes part in the operation: SRCAND of the DDB onto grey.
    Canvas src, dst;
    MakeMono(src, 8, 1);
    for (int x = 0; x < 8; ++x) src.Put(x, 0, DWORD(pattern[x]));
    MakeDib(dst, 8, 1, 32);
    SetTextColor(dst.dc, RGB(255, 0, 0));
    SetBkColor(dst.dc, RGB(0, 0, 255));
    for (int x = 0; x < 8; ++x) dst.Put(x, 0, 0xF0F0F0);
    BitBlt(dst.dc, 0, 0, 8, 1, src.dc, 0, 0, SRCAND);
    for (int x = 0; x < 8; ++x) EXPECT_EQ(dst.Get(x, 0), pattern[x] ? 0x0000F0u : 0xF00000u);
}

TEST(RasterConvert, ColourToColour) {
    // 8 bpp between different tables remaps by colour; operations apply after.
    std::vector<RGBQUAD> grey(256), inverse(256);
    for (int i = 0; i < 256; ++i) {
        grey[std::size_t(i)] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
        inverse[std::size_t(i)] = RGBQUAD{BYTE(255 - i), BYTE(255 - i), BYTE(255 - i), 0};
    }
    auto makeTable = [](Canvas& c, int w, const std::vector<RGBQUAD>& t) {
        MakeDib(c, w, 1, 8, {});
        std::copy(t.begin(), t.end(), c.S().colors.begin());
    };
    Canvas a, b;
    makeTable(a, 4, grey);
    makeTable(b, 4, inverse);
    const DWORD in[4] = {0, 10, 200, 255};
    for (int x = 0; x < 4; ++x) a.Put(x, 0, in[x]);
    BitBlt(b.dc, 0, 0, 4, 1, a.dc, 0, 0, SRCCOPY);
    EXPECT_EQ((std::vector<DWORD>{Pixels(b)}), (std::vector<DWORD>{255, 245, 55, 0}));
    const DWORD before[4] = {0x0F, 0xF0, 0x3C, 0};
    for (int x = 0; x < 4; ++x) b.Put(x, 0, before[x]);
    BitBlt(b.dc, 0, 0, 4, 1, a.dc, 0, 0, SRCINVERT);
    EXPECT_EQ((std::vector<DWORD>{Pixels(b)}), (std::vector<DWORD>{240, 5, 11, 0}));

    // 16 bpp (5-5-5) <-> 32 bpp: fields expand by repeating their top bits, and truncate back.
    Canvas w16, w32;
    MakeDib(w16, 4, 1, 16);
    MakeDib(w32, 4, 1, 32);
    w16.Put(0, 0, 0x0421);
    w16.Put(1, 0, 0x7FFF);
    w16.Put(2, 0, 0x0001);
    BitBlt(w32.dc, 0, 0, 3, 1, w16.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(w32.Get(0, 0), 0x080808u);
    EXPECT_EQ(w32.Get(1, 0), 0xFFFFFFu);
    EXPECT_EQ(w32.Get(2, 0), 0x000008u);
    w32.Put(0, 0, 0xFF0F0F0F);
    w32.Put(1, 0, 0x00FFFFFF);
    BitBlt(w16.dc, 0, 0, 2, 1, w32.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(w16.Get(0, 0), 0x0421u);
    EXPECT_EQ(w16.Get(1, 0), 0x7FFFu);

    // 24 bpp into 32 bpp has a zero top byte; 32 -> 32 copies all four bytes.
    Canvas w24, c32;
    MakeDib(w24, 2, 1, 24);
    MakeDib(c32, 2, 1, 32);
    w32.Put(0, 0, 0xAB123456);
    BitBlt(c32.dc, 0, 0, 1, 1, w32.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(c32.Get(0, 0), 0xAB123456u);
    BitBlt(w24.dc, 0, 0, 1, 1, w32.dc, 0, 0, SRCCOPY);
    c32.Put(1, 0, 0xCD000000);
    BitBlt(c32.dc, 1, 0, 1, 1, w24.dc, 0, 0, SRCPAINT);
    EXPECT_EQ(c32.Get(1, 0), 0xCD123456u);
}

TEST(RasterConvert, ColourToMonochromeComparesPixelsAsTheSourceHoldsThem) {
    // 8 bpp: the background's nearest index; a duplicate colour at another index does not match.
    Canvas src, mono;
    MakeDib(src, 4, 1, 8);
    for (int i = 0; i < 256; ++i) src.S().colors[std::size_t(i)] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
    src.S().colors[1] = src.S().colors[0];
    MakeMono(mono, 4, 1);
    const DWORD idx[4] = {10, 11, 10, 0};
    for (int x = 0; x < 4; ++x) src.Put(x, 0, idx[x]);
    SetBkColor(src.dc, RGB(10, 10, 11));  // nearest is index 10
    BitBlt(mono.dc, 0, 0, 4, 1, src.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(Bits(mono, 4), "1010");
    src.Put(0, 0, 0);
    src.Put(1, 0, 1);
    src.Put(2, 0, 2);
    SetBkColor(src.dc, RGB(0, 0, 0));
    BitBlt(mono.dc, 0, 0, 3, 1, src.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(Bits(mono, 3), "100");
    // 16 bpp: the background truncated to 5 bits per field.
    Canvas s16;
    MakeDib(s16, 4, 1, 16);
    const DWORD px[4] = {0x0421, 0x0000, 0x0842, 0x0421};
    for (int x = 0; x < 4; ++x) s16.Put(x, 0, px[x]);
    SetBkColor(s16.dc, RGB(12, 12, 12));
    BitBlt(mono.dc, 0, 0, 4, 1, s16.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(Bits(mono, 4), "1001");
}

TEST(RasterConvert, PixelColourRules) {
    // Monochrome: nearest of black and white, i.e. white when r + g + b > 382.
    Canvas mono;
    MakeMono(mono, 16, 1);
    const struct {
        COLORREF in, out;
    } monoCases[] = {{RGB(128, 128, 128), 0xFFFFFF}, {RGB(127, 127, 127), 0}, {RGB(255, 0, 0), 0},
                     {RGB(0, 255, 0), 0},           {RGB(200, 200, 0), 0xFFFFFF}, {RGB(128, 128, 127), 0xFFFFFF},
                     {RGB(255, 0, 255), 0xFFFFFF}};
    for (const auto& c : monoCases) {
        EXPECT_EQ(SetPixel(mono.dc, 0, 0, c.in), c.out) << std::hex << c.in;
        EXPECT_EQ(GetPixel(mono.dc, 0, 0), c.out);
        EXPECT_EQ(GetNearestColor(mono.dc, c.in), c.out);
    }
    // 16 bpp truncates, and reads back by bit repetition.
    Canvas w16;
    MakeDib(w16, 4, 1, 16);
    SetPixel(w16.dc, 0, 0, RGB(12, 200, 130));
    EXPECT_EQ(w16.Get(0, 0), 0x0730u);
    SetPixel(w16.dc, 1, 0, RGB(7, 7, 7));
    EXPECT_EQ(w16.Get(1, 0), 0u);
    w16.Put(2, 0, 0x0841);
    EXPECT_EQ(GetPixel(w16.dc, 2, 0), 0x081010u);
    // 32 bpp: SetPixel clears the top byte, GetPixel ignores it.
    Canvas w32;
    MakeDib(w32, 4, 1, 32);
    w32.Put(0, 0, 0xAB133655);
    EXPECT_EQ(GetPixel(w32.dc, 0, 0), 0x553613u);
    w32.Put(1, 0, 0xAB000000);
    EXPECT_EQ(SetPixel(w32.dc, 1, 0, RGB(9, 8, 7)), RGB(9, 8, 7));
    EXPECT_EQ(w32.Get(1, 0), 0x090807u);
    // Outside the surface or the clip: GetPixel gives CLR_INVALID; SetPixel
    // writes nothing but answers with the colour it would have set (Wine).
    EXPECT_EQ(GetPixel(w32.dc, 10, 0), CLR_INVALID);
    EXPECT_EQ(GetPixel(w32.dc, -1, 0), CLR_INVALID);
    EXPECT_EQ(SetPixel(w32.dc, 4, 0, RGB(10, 20, 30)), RGB(10, 20, 30));
    HRGN r = CreateRectRgn(0, 0, 1, 1);
    SelectClipRgn(w32.dc, r);
    EXPECT_EQ(GetPixel(w32.dc, 1, 0), CLR_INVALID);
    EXPECT_EQ(SetPixel(w32.dc, 1, 0, RGB(10, 20, 30)), RGB(10, 20, 30));
    EXPECT_EQ(w32.Get(1, 0), 0x090807u);
    SelectClipRgn(w32.dc, nullptr);
    DeleteObject(r);
    EXPECT_EQ(GetPixel(nullptr, 0, 0), CLR_INVALID);
    EXPECT_EQ(SetPixel(nullptr, 0, 0, 0), CLR_INVALID);
}

}  // namespace
