// Fast paths against the generic path, and clipping to complex regions.
//
// Seeded random cases summed into one checksum; every case runs twice from
// the same start, once with the fast paths and once with
// soft::ForceGenericPath(true), and the pixels must agree.  A failing
// iteration can be replayed alone with RASTER_ITERATION=<n>.
#include "raster_util.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

using namespace raster_test;

// Both tests draw on this list; Draw picks from it with pick(5), so adding or removing a depth
// means changing that 5 as well.
constexpr int kFormats[] = {1, 8, 16, 24, 32};
constexpr DWORD kFastOps[] = {SRCCOPY, PATCOPY,   BLACKNESS, WHITENESS, DSTINVERT,  PATINVERT,
                              SRCAND,  SRCPAINT,  SRCINVERT, 0x00CA0749, 0x00B8074A, 0x000F0001};

// Holds parameters only, no handles, so one drawn case can be run twice on separately built
// surfaces.
struct Case {
    int dstBpp, srcBpp;
    bool sameSurface;
    DWORD rop;
    int brushKind;  // 0 solid, 1 mono 8x8 pattern, 2 hatch, 3 colour 8x8 pattern
    int x, y, w, h, sx, sy;
    bool clip;
    POINT org;
};

// The order of the draws is part of each case: an added or moved pick changes every later field,
// and with it what a given iteration number replays.
Case Draw(std::mt19937& rng) {
    Case c{};
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    c.dstBpp = kFormats[pick(5)];
    // Mostly equal formats, so that the source fast paths are reached.
    c.srcBpp = pick(3) ? c.dstBpp : kFormats[pick(5)];
    c.sameSurface = pick(4) == 0;
    // Runs after the source depth is drawn, so the number of draws does not depend on sameSurface.
    if (c.sameSurface) c.srcBpp = c.dstBpp;
    // Four cases in five take a listed operation. The rest take any of the 256 operation bytes
    // with a zero low word, for example 0xCC gives 0x00CC0000.
    c.rop = pick(5) ? kFastOps[pick(int(std::size(kFastOps)))] : (DWORD(pick(256)) << 16);
    c.brushKind = pick(4);
    // Rectangles may overhang the surfaces, and extents may be zero or negative: x runs from -8 to
    // 31 on a 37-wide destination, w from -4 to 40.
    c.x = pick(40) - 8;
    c.y = pick(30) - 6;
    c.w = pick(45) - 4;
    c.h = pick(30) - 3;
    c.sx = pick(40) - 8;
    c.sy = pick(30) - 6;
    c.clip = pick(3) == 0;
    c.org = POINT{pick(16) - 8, pick(16) - 8};
    return c;
}

// Runs one case on fresh surfaces; returns the canonical hash of the result.
std::uint32_t RunCase(const Case& c, std::uint32_t seed, bool generic, std::vector<DWORD>& pixels) {
    // Equal seeds give both runs of a case the same pixels, brush and colours, so the path taken
    // is the only difference.
    std::mt19937 rng(seed);
    Canvas dst, src, pat;
    MakeDib(dst, 37, 25, c.dstBpp);
    Randomise(dst, rng);
    if (!c.sameSurface) {
        MakeDib(src, 31, 23, c.srcBpp);
        Randomise(src, rng);
    }
    HBRUSH brush = nullptr;
    switch (c.brushKind) {
    case 0: brush = CreateSolidBrush(RGB(rng() & 255, rng() & 255, rng() & 255)); break;
    case 1: {
        // Rows of a bitmap passed to CreateBitmap are padded to 16 bits, so eight 8-pixel rows
        // take 16 bytes.
        BYTE bits[16];
        for (BYTE& b : bits) b = BYTE(rng());
        HBITMAP bm = CreateBitmap(8, 8, 1, 1, bits);
        brush = CreatePatternBrush(bm);
        DeleteObject(bm);
        break;
    }
    case 2: brush = CreateHatchBrush(int(rng() % 6), RGB(rng() & 255, 0, rng() & 255)); break;
    default:
        MakeDib(pat, 8, 8, c.dstBpp);
        Randomise(pat, rng);
        brush = CreatePatternBrush(pat.bmp);
        break;
    }
    HGDIOBJ old = SelectObject(dst.dc, brush);
    SetBrushOrgEx(dst.dc, c.org.x, c.org.y, nullptr);
    SetTextColor(dst.dc, RGB(rng() & 255, rng() & 255, rng() & 255));
    SetBkColor(dst.dc, RGB(rng() & 255, rng() & 255, rng() & 255));
    if (!c.sameSurface) SetBkColor(src.dc, detail::PixelToColor(src.S(), src.Get(3, 3)));
    SetBkMode(dst.dc, (rng() & 1) ? OPAQUE : TRANSPARENT);
    if (c.clip) {
        // The XOR drops the overlap, x 10 to 19 and y 8 to 14, and the DIFF punches a 3x2 hole at
        // (5,4). Pixel (12,10) is therefore outside the clip although both rectangles contain it.
        HRGN a = CreateRectRgn(3, 2, 20, 15), b = CreateRectRgn(10, 8, 33, 22), h = CreateRectRgn(5, 4, 8, 6);
        CombineRgn(a, a, b, RGN_XOR);
        CombineRgn(a, a, h, RGN_DIFF);
        // SelectClipRgn works on a copy, so the handles can be deleted before the blit.
        SelectClipRgn(dst.dc, a);
        DeleteObject(a);
        DeleteObject(b);
        DeleteObject(h);
    }
    // The switch takes no DC, so it is turned off again straight after the one call under test.
    soft::ForceGenericPath(generic);
    BitBlt(dst.dc, c.x, c.y, c.w, c.h, c.sameSurface ? dst.dc : src.dc, c.sx, c.sy, c.rop);
    soft::ForceGenericPath(false);
    // A brush must be out of the DC before it is deleted.
    SelectObject(dst.dc, old);
    DeleteObject(brush);
    pixels = Pixels(dst);
    return CanonicalHash(dst);
}

TEST(RasterFastPath, FastPathsEqualTheGenericPath) {
    const char* replay = std::getenv("RASTER_ITERATION");
    // -1 means run everything; text that is not a number becomes 0 and replays iteration 0.
    const int only = replay ? std::atoi(replay) : -1;
    constexpr int kIterations = 4000;
    std::uint32_t checksum = 2166136261u;
    for (int i = 0; i < kIterations; ++i) {
        if (only >= 0 && i != only) continue;
        // Seeding from the index alone, not from one running generator, lets an iteration be
        // replayed without those before it.
        std::mt19937 rng(0x5eed0000u + unsigned(i));
        const Case c = Draw(rng);
        std::vector<DWORD> fast, slow;
        const std::uint32_t h = RunCase(c, unsigned(i), false, fast);
        RunCase(c, unsigned(i), true, slow);
        if (fast != slow) {
            ADD_FAILURE() << "iteration " << i << ": dst " << c.dstBpp << " bpp, src " << c.srcBpp << " bpp, same "
                          << c.sameSurface << ", rop 0x" << std::hex << c.rop << std::dec << ", brush " << c.brushKind
                          << ", rect (" << c.x << "," << c.y << " " << c.w << "x" << c.h << ") from (" << c.sx << ","
                          << c.sy << "), clip " << c.clip;
            if (only < 0) break;
        }
        // Only the fast run's hash goes in, since the full pixel comparison has already covered
        // the generic one.
        checksum = Mix(checksum, h);
    }
    std::printf("fast-path checksum %08x over %d iterations\n", checksum, kIterations);
}

// Nothing outside a complex clip changes, and inside it the result is the
// unclipped result, for blits, pattern fills and stretches.
TEST(RasterClip, ComplexRegionBoundsEveryOperation) {
    // The lambdas capture nothing, so they convert to plain function pointers and run identically
    // on both destinations.
    struct Op {
        const char* name;
        void (*run)(HDC dst, HDC src);
    } ops[] = {
        {"BitBlt SRCCOPY", [](HDC d, HDC s) { BitBlt(d, -3, 2, 40, 30, s, 0, 0, SRCCOPY); }},
        {"BitBlt 0xCA", [](HDC d, HDC s) { BitBlt(d, 1, 1, 30, 20, s, 2, 3, 0x00CA0749); }},
        {"PatBlt PATINVERT", [](HDC d, HDC) { PatBlt(d, 0, 0, 37, 25, PATINVERT); }},
        {"PatBlt WHITENESS", [](HDC d, HDC) { PatBlt(d, 36, 24, -40, -30, WHITENESS); }},
        {"StretchBlt", [](HDC d, HDC s) { StretchBlt(d, 0, 0, 37, 25, s, 0, 0, 13, 9, SRCINVERT); }},
        {"StretchBlt mirrored", [](HDC d, HDC s) { StretchBlt(d, 36, 0, -37, 25, s, 0, 0, 31, 23, SRCCOPY); }},
    };
    for (int bpp : kFormats) {
        for (const Op& op : ops) {
            SCOPED_TRACE(op.name);
            // Seeded by depth alone, so every operation at one depth starts from the same pixels.
            std::mt19937 rng(bpp);
            Canvas clipped, full, src;
            MakeDib(clipped, 37, 25, bpp);
            MakeDib(full, 37, 25, bpp);
            MakeDib(src, 31, 23, 32);
            Randomise(clipped, rng);
            Randomise(src, rng);
            // Must be taken before the blit, as it is the expected value wherever the clip
            // excludes a pixel.
            const std::vector<DWORD> start = Pixels(clipped);
            for (int y = 0; y < 25; ++y)
                for (int x = 0; x < 37; ++x) full.Put(x, y, clipped.Get(x, y));
            HBRUSH b = CreateHatchBrush(HS_CROSS, RGB(0, 200, 90));
            HGDIOBJ o1 = SelectObject(clipped.dc, b), o2 = SelectObject(full.dc, b);
            HRGN a = CreateRectRgn(3, 2, 20, 15), c = CreateRectRgn(10, 8, 33, 22), hole = CreateRectRgn(5, 4, 8, 6);
            CombineRgn(a, a, c, RGN_XOR);
            CombineRgn(a, a, hole, RGN_DIFF);
            // Only this DC is clipped; the region itself stays alive because PtInRegion needs it
            // below.
            SelectClipRgn(clipped.dc, a);
            op.run(clipped.dc, src.dc);
            op.run(full.dc, src.dc);
            for (int y = 0; y < 25; ++y)
                for (int x = 0; x < 37; ++x) {
                    // Pixels are stored row by row, 37 to a row: (5,4) lies in the hole, so it
                    // must still equal start[153].
                    const DWORD want = PtInRegion(a, x, y) ? full.Get(x, y) : start[std::size_t(y) * 37 + x];
                    ASSERT_EQ(clipped.Get(x, y), want) << bpp << " bpp at " << x << "," << y;
                }
            SelectObject(clipped.dc, o1);
            SelectObject(full.dc, o2);
            DeleteObject(b);
            DeleteObject(a);
            DeleteObject(c);
            DeleteObject(hole);
        }
    }
}

}  // namespace
