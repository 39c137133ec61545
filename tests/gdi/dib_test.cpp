// DIB transfers and bitmap bits: GetDIBits / SetDIBits across formats, the
// query form, scan-line bands, DIB sections, and DDB row padding.  Byte
// fixtures marked "Wine" were measured on Wine 8 with the same calls.
#include "leak_check.h"
#include "state.h"

#include <gdi/gdi.h>
#include <gdi/soft.h>
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace gdi;

namespace {

struct Info {
    BITMAPINFOHEADER h{};
    DWORD extra[256]{};  // masks or colour table
    BITMAPINFO* get() { return reinterpret_cast<BITMAPINFO*>(this); }
};

// A DIB format: bits per pixel, 5-6-5 masks for 16 bpp, orientation.
struct Format {
    const char* name;
    int bpp;
    bool bitfields565 = false;
    bool topDown = false;
};

Info MakeInfo(const Format& f, int width, int height) {
    Info i;
    i.h = {sizeof(BITMAPINFOHEADER), width, f.topDown ? -height : height, 1, WORD(f.bpp), BI_RGB, 0, 0, 0, 0, 0};
    if (f.bitfields565) {
        i.h.biCompression = BI_BITFIELDS;
        i.extra[0] = 0xF800, i.extra[1] = 0x07E0, i.extra[2] = 0x001F;
    }
    if (f.bpp == 1) i.extra[1] = 0xFFFFFF;
    if (f.bpp == 8)
        for (int k = 0; k < 256; ++k) {
            RGBQUAD q = detail::DefaultColorTable8(k);
            std::memcpy(&i.extra[k], &q, 4);
        }
    return i;
}

std::size_t Stride(int width, int bpp) { return ((std::size_t(width) * bpp + 31) / 32) * 4; }

// Bottom-up 32-bpp scan lines of colours given top row first.
std::vector<DWORD> Lines32(const std::vector<std::vector<COLORREF>>& rowsTopFirst) {
    std::vector<DWORD> out;
    for (auto r = rowsTopFirst.rbegin(); r != rowsTopFirst.rend(); ++r)
        for (COLORREF c : *r) out.push_back(DWORD(GetRValue(c)) << 16 | DWORD(GetGValue(c)) << 8 | GetBValue(c));
    return out;
}

const Format kBgr32{"32", 32};

class DibTest : public MemoryDcTest {
protected:
    HBITMAP MakeBitmap(const Format& f, bool dib, int width, int height) {
        if (!dib) {
            if (f.bpp == 1) return CreateBitmap(width, height, 1, 1, nullptr);
            HDC screen = GetDC(nullptr);
            HBITMAP b = CreateCompatibleBitmap(screen, width, height);
            ReleaseDC(nullptr, screen);
            return b;
        }
        Info i = MakeInfo(f, width, height);
        void* bits = nullptr;
        return CreateDIBSection(dc_, i.get(), DIB_RGB_COLORS, &bits, nullptr, 0);
    }
    void Put(HBITMAP b, const std::vector<std::vector<COLORREF>>& rows) {
        std::vector<DWORD> px = Lines32(rows);
        Info i = MakeInfo(kBgr32, int(rows[0].size()), int(rows.size()));
        ASSERT_EQ(SetDIBits(dc_, b, 0, UINT(rows.size()), px.data(), i.get(), DIB_RGB_COLORS), int(rows.size()));
    }
    std::vector<BYTE> Get(HBITMAP b, const Format& f, int width, int height) {
        Info i = MakeInfo(f, width, height);
        std::vector<BYTE> out(Stride(width, f.bpp) * std::size_t(height), 0xEE);
        EXPECT_EQ(GetDIBits(dc_, b, 0, UINT(height), out.data(), i.get(), DIB_RGB_COLORS), height) << f.name;
        return out;
    }
};

const std::vector<std::vector<COLORREF>> kProbe = {
    {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)},
    {RGB(128, 128, 128), RGB(255, 255, 255), RGB(10, 200, 30)},
};

}  // namespace

// A 3 x 2 32-bpp bitmap read back in each DIB format: nearest colours for
// palettes, truncated bits for 16 bpp, zero padding (Wine, except 5-6-5,
// where Wine 8 writes the low word of the 32-bpp pixel).
TEST_F(DibTest, GetDIBitsConvertsToEachFormat) {
    HBITMAP b = MakeBitmap(kBgr32, false, 3, 2);
    Put(b, kProbe);
    struct Case {
        Format f;
        std::vector<BYTE> bytes;  // bottom-up: the second probe row first
    };
    const Case cases[] = {
        {{"1", 1}, {0xC0, 0, 0, 0, 0, 0, 0, 0}},
        {{"8", 8}, {0xA4, 0xFF, 0x30, 0x00, 0xF9, 0xFA, 0xFC, 0x00}},
        {{"16 (5-5-5)", 16}, {0x10, 0x42, 0xFF, 0x7F, 0x23, 0x07, 0, 0, 0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, 0, 0}},
        {{"16 (5-6-5)", 16, true}, {0x10, 0x84, 0xFF, 0xFF, 0x43, 0x0E, 0, 0, 0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0, 0}},
        {{"24", 24}, {0x80, 0x80, 0x80, 0xFF, 0xFF, 0xFF, 0x1E, 0xC8, 0x0A, 0, 0, 0,
                      0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0, 0, 0}},
        {{"32 top-down", 32, false, true}, {0x00, 0x00, 0xFF, 0, 0x00, 0xFF, 0x00, 0, 0xFF, 0x00, 0x00, 0,
                                            0x80, 0x80, 0x80, 0, 0xFF, 0xFF, 0xFF, 0, 0x1E, 0xC8, 0x0A, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(Get(b, c.f, 3, 2), c.bytes) << c.f.name;
    DeleteObject(b);

    // 16-bpp fields widen by repeating their top bits (Wine).
    for (bool is565 : {false, true}) {
        Format f{"16", 16, is565};
        HBITMAP d = MakeBitmap(f, true, 2, 1);
        Info i = MakeInfo(f, 2, 1);
        const WORD px[2] = {WORD(is565 ? 0x8410 : 0x4210), WORD(is565 ? 0x0841 : 0x0421)};
        SetDIBits(dc_, d, 0, 1, px, i.get(), DIB_RGB_COLORS);
        std::vector<BYTE> out = Get(d, kBgr32, 2, 1);
        const std::vector<BYTE> expected = {0x84, BYTE(is565 ? 0x82 : 0x84), 0x84, 0, 0x08, 0x08, 0x08, 0};
        EXPECT_EQ(out, expected) << (is565 ? "5-6-5" : "5-5-5");
        DeleteObject(d);
    }
}

// Every bitmap kind to every DIB format and back again keeps every colour
// both formats can hold.
TEST_F(DibTest, RoundTripsAcrossFormats) {
    const Format bitmaps[] = {{"1", 1}, {"8", 8}, {"16", 16}, {"565", 16, true}, {"24", 24}, {"32", 32},
                              {"32 top-down", 32, false, true}};
    const Format dibs[] = {{"1", 1},  {"8", 8},   {"16", 16}, {"565", 16, true},
                           {"24", 24}, {"32", 32}, {"24 top-down", 24, false, true}};
    const std::vector<std::vector<COLORREF>> colour = {
        {RGB(0, 0, 0), RGB(255, 255, 255), RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)},
        {RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 0), RGB(255, 255, 255), RGB(0, 0, 0)}};
    const std::vector<std::vector<COLORREF>> mono = {{0, 0xFFFFFF, 0, 0, 0xFFFFFF}, {0xFFFFFF, 0, 0xFFFFFF, 0, 0}};
    for (bool dibSection : {false, true}) {
        for (const Format& bf : bitmaps) {
            if (!dibSection && bf.bpp != 1 && bf.bpp != 32) continue;  // DDBs: monochrome and the screen's
            if (!dibSection && bf.topDown) continue;
            for (const Format& df : dibs) {
                const auto& rows = (bf.bpp == 1 || df.bpp == 1) ? mono : colour;
                std::string what = std::string(dibSection ? "DIB " : "DDB ") + bf.name + " via " + df.name;
                HBITMAP a = MakeBitmap(bf, dibSection, 5, 2), b = MakeBitmap(bf, dibSection, 5, 2);
                ASSERT_TRUE(a && b) << what;
                Put(a, rows);
                // The header GetDIBits filled in describes the data (a
                // 16-bpp bitmap read as bit fields names its own layout).
                Info i = MakeInfo(df, 5, 2);
                std::vector<BYTE> middle(Stride(5, df.bpp) * 2, 0xEE);
                EXPECT_EQ(GetDIBits(dc_, a, 0, 2, middle.data(), i.get(), DIB_RGB_COLORS), 2) << what;
                EXPECT_EQ(SetDIBits(dc_, b, 0, 2, middle.data(), i.get(), DIB_RGB_COLORS), 2) << what;
                std::vector<BYTE> back = Get(b, kBgr32, 5, 2);
                std::vector<DWORD> expected = Lines32(rows);
                EXPECT_EQ(std::memcmp(back.data(), expected.data(), back.size()), 0) << what;
                DeleteObject(a);
                DeleteObject(b);
            }
        }
    }
}

// The query form fills the header from the bitmap (Wine: BI_BITFIELDS for
// 16 and 32 bpp DDBs, the height as the result); with a depth given it
// fills the colour table instead.
TEST_F(DibTest, QueryForm) {
    struct Case {
        int bpp;
        DWORD compression;
        DWORD sizeImage;
    };
    const Case cases[] = {{1, BI_RGB, 8}, {8, BI_RGB, 8}, {16, BI_BITFIELDS, 16}, {24, BI_RGB, 24}, {32, BI_BITFIELDS, 24}};
    for (const Case& c : cases) {
        HBITMAP b = c.bpp == 8 || c.bpp == 24 || c.bpp == 16 ? MakeBitmap(Format{"", c.bpp}, true, 3, 2)
                                                              : MakeBitmap(Format{"", c.bpp}, false, 3, 2);
        Info i;
        i.h.biSize = sizeof i.h;
        EXPECT_EQ(GetDIBits(dc_, b, 0, 0, nullptr, i.get(), DIB_RGB_COLORS), 2) << c.bpp;
        EXPECT_EQ(i.h.biWidth, 3);
        EXPECT_EQ(i.h.biHeight, 2);
        EXPECT_EQ(i.h.biBitCount, c.bpp);
        EXPECT_EQ(i.h.biCompression, c.compression) << c.bpp;
        EXPECT_EQ(i.h.biSizeImage, c.sizeImage) << c.bpp;
        DeleteObject(b);
    }
    // An 8-bpp request of a 32-bpp bitmap gets the default 256 colours:
    // statics at 0-9 and 246-255 around an 8 x 8 x 4 cube (Wine).
    HBITMAP b = MakeBitmap(kBgr32, false, 3, 2);
    Info i = MakeInfo(Format{"8", 8}, 3, 2);
    std::memset(i.extra, 0xCC, sizeof i.extra);
    EXPECT_EQ(GetDIBits(dc_, b, 0, 2, nullptr, i.get(), DIB_RGB_COLORS), 1);
    const std::pair<int, DWORD> entries[] = {{1, 0x800000}, {9, 0xA6CAF0}, {10, 0x402000}, {245, 0xA0C0C0},
                                             {246, 0xFFFBF0}, {255, 0xFFFFFF}};
    for (auto [index, rgb] : entries) EXPECT_EQ(i.extra[index], rgb) << index;
    i = MakeInfo(Format{"1", 1}, 3, 2);
    i.extra[1] = 0;
    GetDIBits(dc_, b, 0, 2, nullptr, i.get(), DIB_RGB_COLORS);
    EXPECT_EQ(i.extra[1], 0xFFFFFFu);
    // DIB_PAL_COLORS: the table is the identity list of indices.
    i = MakeInfo(Format{"8", 8}, 3, 2);
    EXPECT_EQ(GetDIBits(dc_, b, 0, 2, nullptr, i.get(), DIB_PAL_COLORS), 1);
    auto* words = reinterpret_cast<const WORD*>(i.extra);
    EXPECT_EQ(words[0], 0);
    EXPECT_EQ(words[20], 20);
    EXPECT_EQ(words[255], 255);
    DeleteObject(b);
}

// Scan lines count from the bottom of the DIB in both orientations; a DIB
// taller than the bitmap hangs from its top row (Wine).
TEST_F(DibTest, StartAndLines) {
    HBITMAP b = MakeBitmap(kBgr32, false, 1, 4);
    Put(b, {{RGB(0, 0, 1)}, {RGB(0, 0, 2)}, {RGB(0, 0, 3)}, {RGB(0, 0, 4)}});  // rows 0..3 top to bottom
    struct Case {
        const char* name;
        int height;  // of the DIB, negative top-down
        UINT start, lines;
        int result;
        std::vector<DWORD> out;  // the buffer, 0xEEEEEEEE untouched
    };
    const DWORD u = 0xEEEEEEEE;
    const Case cases[] = {
        {"bottom-up all", 4, 0, 4, 4, {4, 3, 2, 1, u}},
        {"bottom-up band", 4, 1, 2, 2, {3, 2, u, u, u}},
        {"top-down band", -4, 1, 2, 2, {2, 3, u, u, u}},
        {"clamped", 4, 3, 9, 1, {1, u, u, u, u}},
        {"past the end", 4, 4, 1, 1, {u, u, u, u, u}},  // copies nothing, and succeeds (Wine)
        {"taller DIB", 6, 0, 6, 4, {0, 0, 4, 3, 2, 1}},
    };
    for (const Case& c : cases) {
        std::vector<DWORD> out(6, u);
        Info i;
        i.h = {sizeof i.h, 1, c.height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        EXPECT_EQ(GetDIBits(dc_, b, c.start, c.lines, out.data(), i.get(), DIB_RGB_COLORS), c.result) << c.name;
        out.resize(c.out.size());
        EXPECT_EQ(out, c.out) << c.name;
        // SetDIBits reads the same band layout.
        HBITMAP t = MakeBitmap(kBgr32, false, 1, 4);
        std::vector<DWORD> src = {0x11, 0x22};
        i.h.biHeight = c.height > 0 ? 4 : -4;
        if (c.result == 2) {
            EXPECT_EQ(SetDIBits(dc_, t, c.start, c.lines, src.data(), i.get(), DIB_RGB_COLORS), 2);
            DWORD rows[4];
            GetBitmapBits(t, sizeof rows, rows);
            if (c.height > 0) {
                EXPECT_EQ(rows[1], 0x22u);
                EXPECT_EQ(rows[2], 0x11u);
            } else {
                EXPECT_EQ(rows[1], 0x11u);
                EXPECT_EQ(rows[2], 0x22u);
            }
        }
        DeleteObject(t);
    }
    DeleteObject(b);
}

// DDB rows are padded to 16 bits; the padding reads back as zero, and a
// short count copies just that many bytes (Wine).
TEST_F(DibTest, BitmapBitsPadding) {
    BYTE src[64];
    for (int k = 0; k < 64; ++k) src[k] = BYTE(k + 1);
    struct Case {
        int width, height, bpp;
        std::vector<BYTE> bytes;
    };
    const Case cases[] = {
        {9, 3, 1, {0x01, 0x00, 0x03, 0x00, 0x05, 0x00}},
        {3, 2, 24, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 11, 12, 13, 14, 15, 16, 17, 18, 19, 0}},
        {3, 1, 8, {1, 2, 3, 0}},
        {1, 2, 16, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        HBITMAP b = CreateBitmap(c.width, c.height, 1, UINT(c.bpp), src);
        ASSERT_NE(b, nullptr);
        BITMAP bm{};
        GetObjectW(b, sizeof bm, &bm);
        EXPECT_EQ(std::size_t(bm.bmWidthBytes) * std::size_t(c.height), c.bytes.size()) << c.bpp;
        EXPECT_EQ(GetBitmapBits(b, 0, nullptr), LONG(c.bytes.size()));
        std::vector<BYTE> out(c.bytes.size() + 4, 0xEE);
        EXPECT_EQ(GetBitmapBits(b, LONG(out.size()), out.data()), LONG(c.bytes.size()));
        out.resize(c.bytes.size());
        EXPECT_EQ(out, c.bytes) << c.bpp;
        std::vector<BYTE> part(8, 0xEE);
        EXPECT_EQ(GetBitmapBits(b, 3, part.data()), 3);
        EXPECT_EQ(part[3], 0xEE);
        EXPECT_EQ(SetBitmapBits(b, 2, src + 40), 2);
        DeleteObject(b);
    }
    // A bottom-up DIB section reads as top-down rows padded to 16 bits.
    Info i = MakeInfo(Format{"24", 24}, 3, 2);
    void* bits = nullptr;
    HBITMAP d = CreateDIBSection(nullptr, i.get(), DIB_RGB_COLORS, &bits, nullptr, 0);
    std::memcpy(bits, src, 24);
    BYTE out[20];
    EXPECT_EQ(GetBitmapBits(d, sizeof out, out), 20);
    EXPECT_EQ(out[0], 13);  // memory row 1 is the top row
    EXPECT_EQ(out[10], 1);
    DeleteObject(d);
}

// What GetObjectW says about DIB sections (Wine): 16-bpp BI_RGB is 5-5-5
// reported as bit fields, the colour table always has 2^bpp entries, and
// the height is positive whatever the orientation.
TEST_F(DibTest, DibSectionDescription) {
    struct Case {
        Format f;
        DWORD compression;
        DWORD masks[3];
        DWORD clrUsed;
        LONG widthBytes;
    };
    const Case cases[] = {
        {{"16", 16, false, true}, BI_BITFIELDS, {0x7C00, 0x03E0, 0x001F}, 0, 8},
        {{"565", 16, true}, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}, 0, 8},
        {{"32", 32}, BI_RGB, {0, 0, 0}, 0, 12},
        {{"8", 8}, BI_RGB, {0, 0, 0}, 256, 4},
        {{"1", 1}, BI_RGB, {0, 0, 0}, 2, 4},
    };
    for (const Case& c : cases) {
        Info i = MakeInfo(c.f, 3, 2);
        i.h.biClrUsed = c.f.bpp == 8 ? 3 : 0;
        void* bits = nullptr;
        HBITMAP d = CreateDIBSection(dc_, i.get(), DIB_RGB_COLORS, &bits, nullptr, 0);
        ASSERT_NE(d, nullptr) << c.f.name;
        DIBSECTION ds{};
        EXPECT_EQ(GetObjectW(d, sizeof ds, &ds), int(sizeof ds));
        EXPECT_EQ(GetObjectW(d, 0, nullptr), int(sizeof(BITMAP)));
        EXPECT_EQ(ds.dsBm.bmBits, bits);
        EXPECT_EQ(ds.dsBm.bmWidthBytes, c.widthBytes) << c.f.name;
        EXPECT_EQ(ds.dsBmih.biHeight, 2) << c.f.name;
        EXPECT_EQ(ds.dsBmih.biCompression, c.compression) << c.f.name;
        EXPECT_EQ(ds.dsBmih.biClrUsed, c.clrUsed) << c.f.name;
        for (int k = 0; k < 3; ++k) EXPECT_EQ(ds.dsBitfields[k], c.masks[k]) << c.f.name;
        DeleteObject(d);
    }
    // Writes through the bits pointer are the bitmap's pixels.
    Info i = MakeInfo(kBgr32, 2, 2);
    DWORD* px = nullptr;
    HBITMAP d = CreateDIBSection(dc_, i.get(), DIB_RGB_COLORS, reinterpret_cast<void**>(&px), nullptr, 0);
    px[0] = 0x123456;  // bottom-left
    std::vector<BYTE> out = Get(d, kBgr32, 2, 2);
    EXPECT_EQ(out[0], 0x56);
    EXPECT_EQ(out[2], 0x12);
    // Formats this GDI does not draw are refused.
    Info bad = MakeInfo(Format{"4", 4}, 2, 2);
    EXPECT_EQ(CreateDIBSection(dc_, bad.get(), DIB_RGB_COLORS, nullptr, nullptr, 0), nullptr);
    bad = MakeInfo(kBgr32, 0, 2);
    EXPECT_EQ(CreateDIBSection(dc_, bad.get(), DIB_RGB_COLORS, nullptr, nullptr, 0), nullptr);
    bad = MakeInfo(Format{"8", 8}, 2, 2);
    bad.h.biCompression = BI_BITFIELDS;
    EXPECT_EQ(CreateDIBSection(dc_, bad.get(), DIB_RGB_COLORS, nullptr, nullptr, 0), nullptr);
    DeleteObject(d);
}

// DIB_PAL_COLORS tables index the DC's logical palette.
TEST_F(DibTest, PaletteIndexColorTables) {
    struct {
        WORD palVersion, palNumEntries;
        PALETTEENTRY e[2];
    } lp{0x300, 2, {{10, 20, 30, 0}, {200, 100, 50, 0}}};
    HPALETTE pal = CreatePalette(reinterpret_cast<LOGPALETTE*>(&lp));
    SelectPalette(dc_, pal, FALSE);
    Info i;
    i.h = {sizeof i.h, 2, 1, 1, 8, BI_RGB, 0, 0, 0, 2, 0};
    auto* words = reinterpret_cast<WORD*>(i.extra);
    words[0] = 1, words[1] = 0;
    BYTE row[4] = {0, 1, 0, 0};
    HBITMAP b = MakeBitmap(kBgr32, false, 2, 1);
    EXPECT_EQ(SetDIBits(dc_, b, 0, 1, row, i.get(), DIB_PAL_COLORS), 1);
    std::vector<BYTE> out = Get(b, kBgr32, 2, 1);
    EXPECT_EQ(out[2], 200);  // pixel 0 = index 0 -> palette entry 1
    EXPECT_EQ(out[6], 10);
    SelectPalette(dc_, HPALETTE(GetStockObject(DEFAULT_PALETTE)), FALSE);
    DeleteObject(b);
    DeleteObject(pal);
}

// 24- and 32-bit rows convert by moving bytes; the generic colour
// conversion must agree, both ways, for every width up to 40 (the last
// pixel of a row is moved apart) on random pixels with random fourth bytes.
TEST_F(DibTest, ByteMovesBetween24And32BitsEqualTheColourConversion) {
    std::mt19937 rng(24);
    const Format bgr24{"24", 24}, bgr32{"32", 32, false, true};
    for (int width = 1; width <= 40; ++width) {
        SCOPED_TRACE(width);
        for (const Format* from : {&bgr24, &bgr32}) {
            const Format& to = from == &bgr24 ? bgr32 : bgr24;
            HBITMAP src = MakeBitmap(*from, true, width, 3);
            DIBSECTION ds{};
            ASSERT_EQ(GetObjectW(src, sizeof ds, &ds), int(sizeof ds));
            auto* bits = static_cast<BYTE*>(ds.dsBm.bmBits);
            for (std::size_t i = 0; i < Stride(width, from->bpp) * 3; ++i) bits[i] = BYTE(rng());
            soft::ForceGenericPath(true);
            const std::vector<BYTE> want = Get(src, to, width, 3);
            soft::ForceGenericPath(false);
            EXPECT_EQ(Get(src, to, width, 3), want) << from->name << " -> " << to.name;
            // And back through SetDIBits into a bitmap of the other depth.
            HBITMAP dst = MakeBitmap(to, true, width, 3);
            Info info = MakeInfo(*from, width, 3);
            soft::ForceGenericPath(true);
            SetDIBits(dc_, dst, 0, 3, bits, info.get(), DIB_RGB_COLORS);
            const std::vector<BYTE> wantBack = Get(dst, to, width, 3);
            soft::ForceGenericPath(false);
            SetDIBits(dc_, dst, 0, 3, bits, info.get(), DIB_RGB_COLORS);
            EXPECT_EQ(Get(dst, to, width, 3), wantBack) << from->name << " into " << to.name;
            DeleteObject(dst);
            DeleteObject(src);
        }
    }
}
