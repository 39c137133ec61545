// HALFTONE StretchBlt's row fast path against the generic per-pixel path:
// every call runs twice from the same pixels, once as chosen and once with
// soft::ForceGenericPath(true), and every pixel must agree.  A failing
// random iteration can be replayed alone with HALFTONE_ITERATION=<n>.
#include "raster_util.h"
#include "stretch_halftone.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using namespace raster_test;

// A DIB section of 16, 24 or 32 bpp; with `bitfields`, 16 bpp is 5-6-5 and
// 32 bpp takes its masks in the other order (a destination the fast path
// leaves alone).
void MakeRgb(Canvas& c, int w, int h, int bpp, bool bottomUp, bool bitfields = false) {
    static constexpr DWORD kBgr[3] = {0x0000FF, 0x00FF00, 0xFF0000}, k565[3] = {0xF800, 0x07E0, 0x001F};
    MakeDib(c, w, h, bpp, {}, bottomUp, bitfields ? (bpp == 16 ? k565 : kBgr) : nullptr);
}

// A random 32-bpp source (bottom-up) and destination (top-down), and the
// destination's first pixels.
struct Pictures {
    Canvas src, dst;
    std::vector<DWORD> start;
    Pictures(int w, int h, unsigned seed) {
        std::mt19937 rng(seed);
        MakeRgb(src, w, h, 32, true);
        MakeRgb(dst, w, h, 32, false);
        Randomise(src, rng);
        Randomise(dst, rng);
        start = Pixels(dst);
    }
};

struct Call {
    int x, y, w, h, sx, sy, sw, sh;
    DWORD rop = SRCCOPY;
};

// Runs `call` on a copy of `start` (and of the source, when it is the
// destination itself) and returns the destination's pixels.  `prepare`
// sets up the destination DC (brush, clip) before the stretch.
template <class Prepare>
std::vector<DWORD> Stretch(const Canvas& dst, const std::vector<DWORD>& start, const Canvas* src, const Call& c,
                           bool generic, int vectorBits, Prepare&& prepare) {
    for (int y = 0, i = 0; y < dst.H(); ++y)
        for (int x = 0; x < dst.W(); ++x) dst.Put(x, y, start[std::size_t(i++)]);
    SetStretchBltMode(dst.dc, HALFTONE);
    prepare();
    soft::ForceGenericPath(generic);
    soft::LimitVectorWidth(vectorBits);
    StretchBlt(dst.dc, c.x, c.y, c.w, c.h, src ? src->dc : dst.dc, c.sx, c.sy, c.sw, c.sh, c.rop);
    soft::ForceGenericPath(false);
    soft::LimitVectorWidth(256);
    SelectClipRgn(dst.dc, nullptr);
    return Pixels(dst);
}

std::string Describe(const Call& c) {
    return "(" + std::to_string(c.x) + "," + std::to_string(c.y) + " " + std::to_string(c.w) + "x" +
           std::to_string(c.h) + ") from (" + std::to_string(c.sx) + "," + std::to_string(c.sy) + " " +
           std::to_string(c.sw) + "x" + std::to_string(c.sh) + ") rop " + std::to_string(c.rop >> 16);
}

TEST(RasterStretchHalftone, FastPathIsChosenOntoRgbDestinationsOnly) {
    Canvas a, b, c, d, e, m;
    MakeRgb(a, 4, 4, 32, false);
    MakeRgb(b, 4, 4, 24, true);
    MakeRgb(c, 4, 4, 16, false);
    MakeRgb(d, 4, 4, 32, false, true);
    MakeDib(e, 4, 4, 8);
    MakeMono(m, 4, 4);
    const auto chosen = [](const Canvas& s, const Canvas& d, bool quantise = false, int w = 3) {
        return detail::HalftoneFastPathFor(s.S(), d.S(), quantise, w, 3);
    };
    EXPECT_TRUE(chosen(a, a));
    EXPECT_TRUE(chosen(b, a));
    EXPECT_TRUE(chosen(a, b));
    EXPECT_TRUE(chosen(c, a));  // other sources are converted row by row
    EXPECT_TRUE(chosen(d, b));
    EXPECT_TRUE(chosen(e, a));
    EXPECT_FALSE(chosen(m, a));  // a monochrome DDB takes the DC's colours
    EXPECT_FALSE(chosen(a, c, true));
    EXPECT_FALSE(chosen(a, d));
    EXPECT_FALSE(chosen(a, e));
    EXPECT_FALSE(chosen(a, a, false, -3));
    soft::ForceGenericPath(true);
    EXPECT_FALSE(chosen(a, a));
    soft::ForceGenericPath(false);
}

// Every destination width 1..64 from every source width 1..64 (shrinking,
// growing, at every alignment of the destination and the source), one way
// and mirrored, at each vector width.
TEST(RasterStretchHalftone, EveryWidthUpTo64EqualsTheGenericPath) {
    const Pictures pics(72, 5, 64);
    const Canvas &src = pics.src, &dst = pics.dst;
    const std::vector<DWORD>& start = pics.start;
    int failures = 0;
    for (int dw = 1; dw <= 64 && failures < 5; ++dw)
        for (int sw = 1; sw <= 64 && failures < 5; ++sw) {
            const int pick = dw * 64 + sw;
            Call c{pick % 4, 0, dw, 2 + pick % 3, (pick / 4) % 5, pick % 2, sw, 3};
            if (pick % 3 == 0) c.sx += sw - 1, c.sw = -sw;  // mirrored source
            if (pick % 5 == 0) c.x += dw - 1, c.w = -dw;    // mirrored destination
            if (dw == sw && c.w == c.sw) c.sh = 4;          // a stretch, not a BitBlt
            const int bits = pick % 7 == 0 ? 0 : 128 << (pick % 2);
            const auto none = [] {};
            if (Stretch(dst, start, &src, c, false, bits, none) != Stretch(dst, start, &src, c, true, 256, none)) {
                ADD_FAILURE() << Describe(c) << " vector width " << bits;
                ++failures;
            }
        }
}

// Random pictures, formats, rectangles (shrinking, growing, mirrored, partly
// or wholly outside either bitmap), raster operations, brushes and clip
// regions, the source sometimes the destination itself.
TEST(RasterStretchHalftone, RandomStretchesEqualTheGenericPath) {
    const char* replay = std::getenv("HALFTONE_ITERATION");
    const int only = replay ? std::atoi(replay) : -1;
    constexpr DWORD kRops[] = {SRCCOPY, SRCPAINT, SRCAND, SRCINVERT, NOTSRCCOPY, MERGECOPY, 0x00B8074A, 0x00E20746};
    // Destinations of the first six; 0 is a monochrome DDB.
    constexpr int kFormats[] = {32, 32, 32, 24, 24, 16, 8, 1, 0};
    int failures = 0;
    for (int i = 0; i < 1500 && failures < 5; ++i) {
        if (only >= 0 && i != only) continue;
        std::mt19937 rng(0x4a1f0000u + unsigned(i));
        const auto pick = [&](int n) { return int(rng() % unsigned(n)); };
        const auto between = [&](int a, int b) { return a + pick(b - a + 1); };
        const bool same = pick(6) == 0;
        const int dbpp = kFormats[pick(6)], sbpp = same ? dbpp : kFormats[pick(9)];
        const bool big = pick(20) == 0;
        Canvas dst, srcCanvas;
        MakeRgb(dst, big ? between(200, 400) : between(1, 70), big ? between(50, 120) : between(1, 40), dbpp,
                pick(2) != 0, dbpp == 32 && pick(12) == 0);
        if (!same) {
            const int sw = big ? between(100, 500) : between(1, 80), sh = big ? between(30, 150) : between(1, 40);
            if (sbpp == 0)
                MakeMono(srcCanvas, sw, sh);
            else if (sbpp <= 8)
                MakeDib(srcCanvas, sw, sh, sbpp, {}, pick(2) != 0);
            else
                MakeRgb(srcCanvas, sw, sh, sbpp, pick(2) != 0, sbpp == 16 && pick(2) == 0);
        }
        const Canvas& src = same ? dst : srcCanvas;
        Randomise(dst, rng);
        if (!same) Randomise(srcCanvas, rng);
        const auto extent = [&](int size) {
            const int e = pick(4) == 0 ? between(1, 3) : between(1, size + size / 2 + 2);
            return pick(4) == 0 ? -e : e;
        };
        Call c{};
        c.w = extent(dst.W());
        c.h = extent(dst.H());
        c.sw = extent(src.W());
        c.sh = extent(src.H());
        if (c.w == c.sw && c.h == c.sh) c.sh += c.sh > 0 ? 1 : -1;
        c.x = between(-dst.W() / 2 - 3, dst.W() + 2);
        c.y = between(-dst.H() / 2 - 3, dst.H() + 2);
        c.sx = between(-src.W() / 2 - 3, src.W() + 2);
        c.sy = between(-src.H() / 2 - 3, src.H() + 2);
        c.rop = kRops[pick(int(std::size(kRops)))];
        const int clip = pick(3);
        const RECT box{between(-2, dst.W()), between(-2, dst.H()), between(0, dst.W() + 2), between(0, dst.H() + 2)};
        const COLORREF colour = RGB(pick(256), pick(256), pick(256));
        const bool hatch = pick(2) != 0;
        const POINT org{pick(8), pick(8)};
        const int bits = pick(3) == 0 ? 128 : 256;
        const auto prepare = [&] {
            HBRUSH brush = hatch ? CreateHatchBrush(HS_DIAGCROSS, colour) : CreateSolidBrush(colour);
            DeleteObject(SelectObject(dst.dc, brush));
            SetBrushOrgEx(dst.dc, org.x, org.y, nullptr);
            SetBkColor(dst.dc, RGB(10, 200, 30));
            if (clip == 1) {
                HRGN r = CreateRectRgn(box.left, box.top, box.right, box.bottom);
                SelectClipRgn(dst.dc, r);
                DeleteObject(r);
            } else if (clip == 2) {
                // Two overlapping boxes less their overlap, less a hole: many bands of several rectangles.
                HRGN a = CreateRectRgn(box.left, box.top, box.right, box.bottom);
                HRGN b = CreateRectRgn(box.left + 3, box.top + 2, box.right + 5, box.bottom + 4);
                HRGN hole = CreateRectRgn(box.left + 1, box.top + 1, box.left + 3, box.top + 4);
                CombineRgn(a, a, b, RGN_XOR);
                CombineRgn(a, a, hole, RGN_DIFF);
                SelectClipRgn(dst.dc, a);
                DeleteObject(a);
                DeleteObject(b);
                DeleteObject(hole);
            }
        };
        const std::vector<DWORD> start = Pixels(dst);
        const Canvas* from = same ? nullptr : &srcCanvas;
        if (Stretch(dst, start, from, c, false, bits, prepare) != Stretch(dst, start, from, c, true, 256, prepare)) {
            ADD_FAILURE() << "iteration " << i << ": " << dbpp << " bpp from " << (same ? 0 : sbpp) << " bpp "
                          << Describe(c) << " clip " << clip << " vector width " << bits;
            ++failures;
        }
        DeleteObject(SelectObject(dst.dc, GetStockObject(WHITE_BRUSH)));
    }
}

// A renderer's frames: a whole picture halved, doubled and brought to 720p,
// also mirrored, through every operation class the fast path runs.
TEST(RasterStretchHalftone, FrameSizedStretchesEqualTheGenericPath) {
    const Pictures pics(1280, 720, 720);
    const Canvas &src = pics.src, &dst = pics.dst;
    const std::vector<DWORD>& start = pics.start;
    const Call calls[] = {
        {0, 0, 1280, 720, 0, 0, 640, 360, SRCCOPY},      {0, 0, 640, 360, 0, 0, 1280, 720, SRCCOPY},
        {7, 3, 1273, 717, 1279, 719, -1280, -720, SRCINVERT}, {1279, 0, -1280, 720, 5, 9, 1001, 555, SRCPAINT},
        {-100, -50, 1500, 800, 13, 17, 1000, 600, MERGECOPY},
    };
    HBRUSH brush = CreateSolidBrush(RGB(90, 60, 30));
    HGDIOBJ old = SelectObject(dst.dc, brush);
    const auto none = [] {};
    for (const Call& c : calls)
        EXPECT_TRUE(Stretch(dst, start, &src, c, false, 256, none) == Stretch(dst, start, &src, c, true, 256, none))
            << Describe(c);
    SelectObject(dst.dc, old);
    DeleteObject(brush);
}

}  // namespace
