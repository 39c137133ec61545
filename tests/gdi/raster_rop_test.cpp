// All 256 ternary operations on every format against a bit-by-bit
// evaluation of the truth table, with source, pattern and destination of one
// format so that no colour conversion is involved.
#include "raster_util.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using namespace raster_test;

struct FormatCase {
    const char* name;
    int bpp;
    bool ddb;
};
constexpr FormatCase kFormats[] = {{"mono DDB", 1, true}, {"1-bpp DIB", 1, false}, {"8 bpp", 8, false},
                                   {"16 bpp", 16, false}, {"24 bpp", 24, false}, {"32 bpp", 32, false}};

void Make(Canvas& c, const FormatCase& f, int w, int h) {
    if (f.ddb)
        MakeMono(c, w, h);
    else if (f.bpp == 1)
        // A colour pattern on a 1-bpp target is dithered by brightness (as the
        // reference does), so only a black and white table leaves its bits alone.
        MakeDib(c, w, h, 1, {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}});
    else
        MakeDib(c, w, h, f.bpp);
}

TEST(RasterRop, All256OperationsMatchBitwiseReferenceOnEveryFormat) {
    std::uint32_t checksum = 2166136261u;
    for (const FormatCase& f : kFormats) {
        SCOPED_TRACE(f.name);
        std::mt19937 rng(1234 + f.bpp);
        Canvas dst, src, pat;
        Make(dst, f, 21, 13);
        Make(src, f, 17, 12);
        Make(pat, f, 8, 8);
        Randomise(src, rng);
        Randomise(pat, rng);
        Canvas base;
        Make(base, f, 21, 13);
        Randomise(base, rng);
        const std::vector<DWORD> start = Pixels(base);
        HBRUSH brush = CreatePatternBrush(pat.bmp);
        ASSERT_NE(brush, nullptr);
        HGDIOBJ oldBrush = SelectObject(dst.dc, brush);
        SetBrushOrgEx(dst.dc, 5, -3, nullptr);
        const int bits = f.bpp;
        const int x0 = 3, y0 = 2, w = 15, h = 9, sx = 1, sy = 2;
        for (unsigned op = 0; op < 256; ++op) {
            for (int y = 0; y < dst.H(); ++y)
                for (int x = 0; x < dst.W(); ++x) dst.Put(x, y, start[std::size_t(y) * dst.W() + x]);
            // The low word of the code is ignored: pass garbage in it.
            ASSERT_TRUE(BitBlt(dst.dc, x0, y0, w, h, src.dc, sx, sy, (op << 16) | 0x1234));
            int bad = 0;
            for (int y = 0; y < dst.H() && bad < 3; ++y) {
                for (int x = 0; x < dst.W(); ++x) {
                    const DWORD d0 = start[std::size_t(y) * dst.W() + x];
                    DWORD expect = d0;
                    if (x >= x0 && x < x0 + w && y >= y0 && y < y0 + h) {
                        const DWORD s = src.Get(x - x0 + sx, y - y0 + sy);
                        const DWORD p = pat.Get(((x - 5) % 8 + 8) % 8, ((y + 3) % 8 + 8) % 8);
                        expect = BitwiseRop(op, p, s, d0, bits);
                    }
                    if (dst.Get(x, y) != expect && bad++ < 3)
                        ADD_FAILURE() << "op 0x" << std::hex << op << " at (" << std::dec << x << "," << y << "): got 0x"
                                      << std::hex << dst.Get(x, y) << " want 0x" << expect;
                }
            }
            checksum = CanonicalHash(dst, checksum);
        }
        SelectObject(dst.dc, oldBrush);
        DeleteObject(brush);
    }
    std::printf("rop checksum %08x\n", checksum);
}

// The constant and destination-only operations write physical values: all
// ones / zero whatever the colour table says, inversion of every bit
// (the top byte of a 32-bpp pixel included).  Measured on the reference.
TEST(RasterRop, ConstantOperationsWritePhysicalValues) {
    struct Case {
        int bpp;
        DWORD before;
        DWORD rop;
        DWORD after;
    } cases[] = {
        {32, 0x12345678, WHITENESS, 0xFFFFFFFF}, {32, 0x12345678, BLACKNESS, 0},
        {32, 0xAB123456, DSTINVERT, 0x54EDCBA9}, {16, 0x1234, WHITENESS, 0xFFFF},
        {8, 0x33, DSTINVERT, 0xCC},              {8, 0x33, WHITENESS, 0xFF},
        {8, 0x33, BLACKNESS, 0x00},              {24, 0x123456, DSTINVERT, 0xEDCBA9},
    };
    for (const Case& c : cases) {
        Canvas d;
        // The 8-bpp table's index 0 is red and 255 is not white: physical values still win.
        MakeDib(d, 2, 1, c.bpp);
        d.Put(0, 0, c.before);
        ASSERT_TRUE(PatBlt(d.dc, 0, 0, 1, 1, c.rop));
        EXPECT_EQ(d.Get(0, 0), c.after) << c.bpp << " bpp rop " << std::hex << c.rop;
    }
    // A solid brush writes the colour with a zero top byte; PATINVERT keeps it.
    Canvas d;
    MakeDib(d, 2, 1, 32);
    HBRUSH b = CreateSolidBrush(RGB(1, 2, 3));
    HGDIOBJ old = SelectObject(d.dc, b);
    d.Put(0, 0, 0xAB123456);
    d.Put(1, 0, 0xAB123456);
    PatBlt(d.dc, 0, 0, 1, 1, PATCOPY);
    PatBlt(d.dc, 1, 0, 1, 1, PATINVERT);
    EXPECT_EQ(d.Get(0, 0), 0x00010203u);
    EXPECT_EQ(d.Get(1, 0), 0xAB133655u);
    SelectObject(d.dc, old);
    DeleteObject(b);
}

TEST(RasterRop, BadArgumentsFailCleanly) {
    Canvas d;
    MakeDib(d, 4, 4, 32);
    EXPECT_FALSE(BitBlt(nullptr, 0, 0, 1, 1, d.dc, 0, 0, SRCCOPY));
    EXPECT_FALSE(BitBlt(d.dc, 0, 0, 1, 1, nullptr, 0, 0, SRCCOPY));
    EXPECT_FALSE(BitBlt(d.dc, 0, 0, 1, 1, reinterpret_cast<HDC>(d.bmp), 0, 0, SRCCOPY));
    EXPECT_TRUE(BitBlt(d.dc, 0, 0, 1, 1, nullptr, 0, 0, PATCOPY));  // no source needed
    EXPECT_FALSE(PatBlt(d.dc, 0, 0, 1, 1, SRCCOPY));                // PatBlt has no source
    EXPECT_FALSE(PatBlt(nullptr, 0, 0, 1, 1, PATCOPY));
    EXPECT_FALSE(StretchBlt(d.dc, 0, 0, 2, 2, nullptr, 0, 0, 1, 1, SRCCOPY));
    EXPECT_TRUE(BitBlt(d.dc, 0, 0, 0, 5, d.dc, 0, 0, SRCCOPY));
    // Far outside every surface: nothing to do, and nothing read.
    EXPECT_TRUE(BitBlt(d.dc, 0, 0, 4, 4, d.dc, 1 << 30, -(1 << 30), SRCCOPY));
    EXPECT_TRUE(PatBlt(d.dc, -(1 << 30), 0, 1 << 30, 4, WHITENESS));
}

}  // namespace
