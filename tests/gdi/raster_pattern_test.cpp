// Brushes realised on the destination: hatch styles and their alignment to
// the brush origin in both background modes, and pattern brushes from
// monochrome and colour bitmaps.  Pictures measured on the reference.
#include "raster_util.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace raster_test;

// Draws hatch and pattern brushes with PatBlt onto small canvases and checks the pixels that come
// back. Each test selects a brush, sets the DC state that should affect it (colours, background
// mode, origin), blits, and usually turns the surface into text with Picture to compare it with a
// literal picture. The old brush goes back into the DC before a created one is deleted. The
// constants here are 32-bpp pixel values with red in the high byte, the reverse of the COLORREF
// order that RGB() builds, so RGB(255, 0, 0) lands as 0xFF0000.
constexpr DWORD kRed = 0xFF0000, kBlue = 0x0000FF, kGreen = 0x00FF00;

// '#' red, '.' blue, 'g' green (untouched), '?' anything else.
std::string Picture(const Canvas& c) {
    std::string s;
    for (int y = 0; y < c.H(); ++y) {
        for (int x = 0; x < c.W(); ++x) {
            const DWORD v = c.Get(x, y);
            s += v == kRed ? '#' : v == kBlue ? '.' : v == kGreen ? 'g' : '?';
        }
        // The newline makes a row W() + 1 characters long; the hatch test relies on this to work
        // out its canvas height from a picture.
        s += '\n';
    }
    return s;
}

void Clear(const Canvas& c, DWORD v) {
    for (int y = 0; y < c.H(); ++y)
        for (int x = 0; x < c.W(); ++x) c.Put(x, y, v);
}

struct HatchCase {
    int style;
    POINT org;
    RECT box;  // PatBlt rectangle
    const char* picture;
};

// The 8 x 8 cell repeats from the brush origin, never from the corner of the blitted box.
// HS_HORIZONTAL has its line in cell row 3: origin y 2 moves it to row 5, and origin y -10 gives 3
// - 10 = -7, which wraps to row 1. HS_VERTICAL uses column 4. HS_FDIAGONAL sets x == y within the
// cell, so origin (3, 2) starts row 0 at column 1.
const HatchCase kHatchCases[] = {
    {HS_HORIZONTAL, {0, 0}, {0, 0, 16, 6}, "................\n................\n................\n"
                                           "################\n................\n................\n"},
    {HS_HORIZONTAL, {3, 2}, {0, 0, 16, 6}, "................\n................\n................\n"
                                           "................\n................\n################\n"},
    {HS_HORIZONTAL, {-3, -10}, {0, 0, 16, 3}, "................\n################\n................\n"},
    {HS_HORIZONTAL, {0, 0}, {5, 1, 13, 5}, "gggggggggggggggg\nggggg........ggg\nggggg........ggg\n"
                                           "ggggg########ggg\nggggg........ggg\ngggggggggggggggg\n"},
    {HS_VERTICAL, {0, 0}, {0, 0, 16, 2}, "....#.......#...\n....#.......#...\n"},
    {HS_FDIAGONAL, {0, 0}, {0, 0, 16, 9}, "#.......#.......\n.#.......#......\n..#.......#.....\n"
                                          "...#.......#....\n....#.......#...\n.....#.......#..\n"
                                          "......#.......#.\n.......#.......#\n#.......#.......\n"},
    {HS_FDIAGONAL, {3, 2}, {0, 0, 16, 2}, ".#.......#......\n..#.......#.....\n"},
    {HS_FDIAGONAL, {0, 0}, {5, 1, 13, 4}, "gggggggggggggggg\nggggg....#...ggg\nggggg.....#..ggg\n"
                                          "ggggg......#.ggg\n"},
    {HS_BDIAGONAL, {0, 0}, {0, 0, 16, 8}, ".......#.......#\n......#.......#.\n.....#.......#..\n"
                                          "....#.......#...\n...#.......#....\n..#.......#.....\n"
                                          ".#.......#......\n#.......#.......\n"},
    {HS_CROSS, {0, 0}, {0, 0, 16, 5}, "....#.......#...\n....#.......#...\n....#.......#...\n"
                                      "################\n....#.......#...\n"},
    {HS_DIAGCROSS, {0, 0}, {0, 0, 16, 8}, "#......##......#\n.#....#..#....#.\n..#..#....#..#..\n"
                                          "...##......##...\n...##......##...\n..#..#....#..#..\n"
                                          ".#....#..#....#.\n#......##......#\n"},
};

TEST(RasterPattern, HatchStylesAlignToTheBrushOriginInBothBackgroundModes) {
    for (const HatchCase& c : kHatchCases) {
        SCOPED_TRACE(c.picture);
        // A row is 16 pixels plus a newline, so 102 characters mean 6 rows and the canvas is
        // exactly as tall as its picture.
        const int rows = int(std::string(c.picture).size() / 17);
        Canvas d;
        MakeDib(d, 16, rows, 32);
        SetBkColor(d.dc, RGB(0, 0, 255));
        HBRUSH b = CreateHatchBrush(c.style, RGB(255, 0, 0));
        HGDIOBJ old = SelectObject(d.dc, b);
        SetBrushOrgEx(d.dc, c.org.x, c.org.y, nullptr);
        // Green is neither brush colour, so pixels outside the box, or gaps left unpainted, stay
        // recognisable.
        Clear(d, kGreen);
        ASSERT_TRUE(PatBlt(d.dc, c.box.left, c.box.top, c.box.right - c.box.left, c.box.bottom - c.box.top, PATCOPY));
        EXPECT_EQ(Picture(d), c.picture);
        // TRANSPARENT: the gaps keep what was there.
        std::string transparent = c.picture;
        // The same picture serves both modes: only the background pixels change, from blue to the
        // green already there.
        for (char& ch : transparent)
            if (ch == '.') ch = 'g';
        SetBkMode(d.dc, TRANSPARENT);
        Clear(d, kGreen);
        PatBlt(d.dc, c.box.left, c.box.top, c.box.right - c.box.left, c.box.bottom - c.box.top, PATCOPY);
        EXPECT_EQ(Picture(d), transparent);
        // A brush still selected into a DC can't be deleted, so the old one is put back first.
        SelectObject(d.dc, old);
        DeleteObject(b);
    }
}

TEST(RasterPattern, TransparentHatchLeavesGapsAloneForEveryOperation) {
    Canvas d;
    MakeDib(d, 8, 2, 32);
    HBRUSH b = CreateHatchBrush(HS_CROSS, RGB(255, 0, 0));
    HGDIOBJ old = SelectObject(d.dc, b);
    // Blue must not show up anywhere: a gap drawn with it would turn green into 0x00FFFF under
    // PATINVERT.
    SetBkColor(d.dc, RGB(0, 0, 255));
    SetBkMode(d.dc, TRANSPARENT);
    Clear(d, kGreen);
    PatBlt(d.dc, 0, 0, 8, 2, PATINVERT);
    // Rows 0 and 1 miss the cross's horizontal line in row 3, so only column 4 is drawn: 0x00FF00
    // ^ 0xFF0000 = 0xFFFF00.
    for (int x = 0; x < 8; ++x) EXPECT_EQ(d.Get(x, 0), x == 4 ? 0xFFFF00u : kGreen) << x;
    Clear(d, kGreen);
    PatBlt(d.dc, 0, 0, 8, 2, 0x00A000C9);  // DPa
    // On the line, green AND red is 0. A gap combined with the blue background would be 0 as well,
    // so green there proves that it was skipped.
    for (int x = 0; x < 8; ++x) EXPECT_EQ(d.Get(x, 1), x == 4 ? 0u : kGreen) << x;
    SelectObject(d.dc, old);
    DeleteObject(b);
}

TEST(RasterPattern, MonochromePatternTakesTheColoursAtDrawTime) {
    // CreateBitmap rows are padded to 16 bits, hence a zero byte after each pattern byte. The top
    // bit is the leftmost pixel, so row y sets column y.
    const BYTE diag[16] = {0x80, 0, 0x40, 0, 0x20, 0, 0x10, 0, 0x08, 0, 0x04, 0, 0x02, 0, 0x01, 0};
    HBITMAP bm = CreateBitmap(8, 8, 1, 1, diag);
    HBRUSH b = CreatePatternBrush(bm);
    DeleteObject(bm);  // the brush keeps its own copy
    Canvas d;
    MakeDib(d, 10, 2, 32);
    HGDIOBJ old = SelectObject(d.dc, b);
    SetTextColor(d.dc, RGB(255, 0, 0));
    SetBkColor(d.dc, RGB(0, 0, 255));
    PatBlt(d.dc, 0, 0, 10, 2, PATCOPY);
    EXPECT_EQ(Picture(d), ".#######.#\n#.#######.\n");  // 1 bits background, 0 bits text
    // The brush stays selected while the colours change, so a realisation made with the earlier
    // colours must not be reused.
    SetTextColor(d.dc, RGB(0, 255, 0));
    SetBkColor(d.dc, RGB(255, 0, 0));
    PatBlt(d.dc, 0, 0, 10, 2, PATCOPY);
    EXPECT_EQ(Picture(d), "#ggggggg#g\ng#ggggggg#\n");
    SelectObject(d.dc, old);

    // Onto a monochrome DDB the bits go as they are, whatever the colours
    // (Wine): 1 bits white, 0 bits black.
    Canvas m;
    raster_test::MakeMono(m, 10, 2);
    old = SelectObject(m.dc, b);
    for (COLORREF text : {RGB(0, 0, 0), RGB(255, 255, 255), RGB(0, 0, 255)}) {
        SetTextColor(m.dc, text);
        SetBkColor(m.dc, RGB(255, 0, 0));
        PatBlt(m.dc, 0, 0, 10, 2, PATCOPY);
        EXPECT_EQ(m.Color(0, 0), RGB(255, 255, 255)) << std::hex << text;
        EXPECT_EQ(m.Color(1, 0), RGB(0, 0, 0)) << std::hex << text;
        EXPECT_EQ(m.Color(1, 1), RGB(255, 255, 255)) << std::hex << text;
    }
    SelectObject(m.dc, old);
    DeleteObject(b);

    // Any size tiles from the origin: 5 x 3, origin (1, 1).
    const BYTE small[6] = {0x80, 0, 0x40, 0, 0x20, 0};
    bm = CreateBitmap(5, 3, 1, 1, small);
    b = CreatePatternBrush(bm);
    DeleteObject(bm);
    Canvas e;
    MakeDib(e, 16, 4, 32);
    old = SelectObject(e.dc, b);
    SetTextColor(e.dc, RGB(255, 0, 0));
    SetBkColor(e.dc, RGB(0, 0, 255));
    SetBrushOrgEx(e.dc, 1, 1, nullptr);
    PatBlt(e.dc, 0, 0, 16, 4, PATCOPY);
    // Row 0 is pattern row (0 - 1) mod 3 = 2, whose set bit is column 2; shifted by the origin it
    // lands on x = 3, 8 and 13.
    EXPECT_EQ(Picture(e), "###.####.####.##\n#.####.####.####\n##.####.####.###\n###.####.####.##\n");
    SelectObject(e.dc, old);
    DeleteObject(b);
}

TEST(RasterPattern, ColourAndDibPatternsKeepTheirColours) {
    // A 1-bpp DIB pattern uses its table (red 0, green 1), not the DC colours.
    Canvas p;
    // RGBQUAD lists blue, green, red, so the first entry is red and the second green.
    MakeDib(p, 8, 8, 1, {RGBQUAD{0, 0, 255, 0}, RGBQUAD{0, 255, 0, 0}});
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) p.Put(x, y, x == y ? 1 : 0);
    HBRUSH b = CreatePatternBrush(p.bmp);
    Canvas d;
    MakeDib(d, 9, 2, 32);
    HGDIOBJ old = SelectObject(d.dc, b);
    // Both DC colours are blue, so a pixel that wrongly took either would show as '.' in the
    // picture.
    SetTextColor(d.dc, RGB(0, 0, 255));
    SetBkColor(d.dc, RGB(0, 0, 255));
    PatBlt(d.dc, 0, 0, 9, 2, PATCOPY);
    EXPECT_EQ(Picture(d), "g#######g\n#g#######\n");
    SelectObject(d.dc, old);
    DeleteObject(b);
    // A 32-bpp pattern onto 16 bpp: converted once, truncating.
    Canvas c, w16;
    MakeDib(c, 2, 1, 32);
    c.Put(0, 0, 0x00FF8040);
    c.Put(1, 0, 0x00123456);
    b = CreatePatternBrush(c.bmp);
    MakeDib(w16, 4, 1, 16);
    old = SelectObject(w16.dc, b);
    PatBlt(w16.dc, 0, 0, 4, 1, PATCOPY);
    // Each channel keeps its top five bits, in 5-5-5 layout: 0xFF8040 becomes 0x7E08 and 0x123456
    // becomes 0x08CA. The two-pixel pattern then repeats across the four destination pixels.
    const DWORD a = (0xFF >> 3) << 10 | (0x80 >> 3) << 5 | (0x40 >> 3), z = (0x12 >> 3) << 10 | (0x34 >> 3) << 5 | (0x56 >> 3);
    EXPECT_EQ(Pixels(w16), (std::vector<DWORD>{a, z, a, z}));
    SelectObject(w16.dc, old);
    DeleteObject(b);
}

TEST(RasterPattern, NullBrushDrawsNothing) {
    Canvas d;
    MakeDib(d, 4, 1, 32);
    Clear(d, kGreen);
    HGDIOBJ old = SelectObject(d.dc, GetStockObject(NULL_BRUSH));
    // With a null brush PATCOPY still reports success but leaves the green pixel as it was.
    EXPECT_TRUE(PatBlt(d.dc, 0, 0, 4, 1, PATCOPY));
    EXPECT_EQ(d.Get(0, 0), kGreen);
    EXPECT_TRUE(PatBlt(d.dc, 0, 0, 4, 1, BLACKNESS));  // needs no brush
    EXPECT_EQ(d.Get(0, 0), 0u);
    SelectObject(d.dc, old);
}

}  // namespace
