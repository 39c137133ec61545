// Blits within one surface: overlap in every direction (one clip rectangle
// and a complex clip), and ScrollDC as the reference scrolls and reports the
// uncovered area.
#include "raster_util.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using namespace raster_test;

// One character for each value from 0 to 61, so any pixel taken modulo 62 is a valid index and
// prints as a single column.
const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

// Draws the surface as text, one line per row with a newline after each, the last included.
// Because of the modulo, values of 62 and above share characters with smaller ones: 62 prints as 0
// again.
std::string Show(const Canvas& c) {
    std::string s;
    for (int y = 0; y < c.H(); ++y) {
        for (int x = 0; x < c.W(); ++x) s += kDigits[c.Get(x, y) % 62];
        s += '\n';
    }
    return s;
}

// Numbers the pixels row by row, so a moved pixel shows where it came from. The count wraps at 62:
// on the 10 by 8 surface, pixel (2,6) is 62 and gets 0, which is why the reference has YZ01234567
// in its seventh row.
void Number(const Canvas& c) {
    for (int y = 0; y < c.H(); ++y)
        for (int x = 0; x < c.W(); ++x) c.Put(x, y, DWORD((y * c.W() + x) % 62));
}

// Output of the reference for the same scenarios.
const char* const kScrollReference = R"(scroll dx 2 dy 1 sc 0(0,0,0,0) cl 0(0,0,0,0): ok 1 update (0,0,0,0) rgn type 1 box (0,0,0,0)
0123456789
ab01234567
klabcdefgh
uvklmnopqr
EFuvwxyzAB
OPEFGHIJKL
YZOPQRSTUV
89YZ012345
rgn rects:
scroll dx -3 dy 2 sc 1(1,1,8,7) cl 0(0,0,0,0): ok 1 update (1,1,8,7) rgn type 3 box (1,1,8,7)
0123456789
abcdefghij
klmnopqrst
defghzABCD
nopqrJKLMN
xyzABTUVWX
HIJKL34567
RSTUVdefgh
rgn rects: (1,1,8,3) (5,3,8,7)
scroll dx 2 dy -1 sc 1(1,1,8,7) cl 1(0,0,6,5): ok 1 update (1,1,6,5) rgn type 3 box (1,1,6,5)
012bcd6789
abclmnghij
klmvwxqrst
uvwFGHABCD
EFGHIJKLMN
OPQRSTUVWX
YZ01234567
89abcdefgh
rgn rects: (1,1,3,4) (1,4,6,5)
scroll dx 0 dy 0 sc 1(1,1,8,7) cl 0(0,0,0,0): ok 1 update (0,0,0,0) rgn type 1 box (0,0,0,0)
0123456789
abcdefghij
klmnopqrst
uvwxyzABCD
EFGHIJKLMN
OPQRSTUVWX
YZ01234567
89abcdefgh
rgn rects:
scroll dx 20 dy 0 sc 1(1,1,8,7) cl 0(0,0,0,0): ok 1 update (1,1,8,7) rgn type 2 box (1,1,8,7)
0123456789
abcdefghij
klmnopqrst
uvwxyzABCD
EFGHIJKLMN
OPQRSTUVWX
YZ01234567
89abcdefgh
rgn rects: (1,1,8,7)
scroll dx 1 dy 1 sc 0(0,0,0,0) cl 1(2,2,5,5): ok 1 update (2,2,5,5) rgn type 3 box (2,2,5,5)
0123456789
abcdefghij
klmnopqrst
uvwmnzABCD
EFGwxJKLMN
OPQRSTUVWX
YZ01234567
89abcdefgh
rgn rects: (2,2,5,3) (2,3,3,5)
scroll dx -1 dy -1 sc 1(2,2,6,6) cl 1(3,3,9,9): ok 1 update (3,3,6,6) rgn type 3 box (3,3,6,6)
0123456789
abcdefghij
klmnopqrst
uvwIJzABCD
EFGSTJKLMN
OPQRSTUVWX
YZ01234567
89abcdefgh
rgn rects: (5,3,6,5) (3,5,6,6)
scroll dx 3 dy 0 sc 1(0,0,10,8) cl 1(5,0,10,8): ok 1 update (5,0,8,8) rgn type 2 box (5,0,8,8)
0123456756
abcdefghfg
klmnopqrpq
uvwxyzABzA
EFGHIJKLJK
OPQRSTUVTU
YZ01234534
89abcdefde
rgn rects: (5,0,8,8)
with DC clip (0,0,6,8) dx2: ok 1 update (0,0,0,0)

0101236789
ababcdghij
klklmnqrst
uvuvwxABCD
EFEFGHKLMN
OPOPQRUVWX
YZYZ014567
8989abefgh
)";

// Gathers all scenarios into one transcript and compares it once at the end, so wording, spacing
// and case order must agree with the reference text as strictly as the pixels do.
TEST(RasterScroll, ScrollDcMatchesTheReference) {
    Canvas d;
    MakeDib(d, 10, 8, 32);
    // A false flag makes the call pass null for that rectangle; its zeros are still printed in the
    // transcript.
    struct C {
        int dx, dy;
        bool hasScroll;
        RECT sc;
        bool hasClip;
        RECT cl;
    } cs[] = {{2, 1, false, {}, false, {}},
              {-3, 2, true, {1, 1, 8, 7}, false, {}},
              {2, -1, true, {1, 1, 8, 7}, true, {0, 0, 6, 5}},
              {0, 0, true, {1, 1, 8, 7}, false, {}},
              {20, 0, true, {1, 1, 8, 7}, false, {}},
              {1, 1, false, {}, true, {2, 2, 5, 5}},
              {-1, -1, true, {2, 2, 6, 6}, true, {3, 3, 9, 9}},
              {3, 0, true, {0, 0, 10, 8}, true, {5, 0, 10, 8}}};
    std::string out;
    char buf[400];
    for (auto& c : cs) {
        // The surface is shared by the cases, so each one has to start from fresh numbering or it
        // would scroll the previous result.
        Number(d);
        // ScrollDC fills an existing region, so an empty one is created first.
        HRGN rg = CreateRectRgn(0, 0, 0, 0);
        // A value no case expects, so an update rectangle left unwritten would show up. Even the
        // zero shift is expected to write (0,0,0,0).
        RECT up = {-99, -99, -99, -99};
        // Third case: scroll (1,1,8,7) and clip (0,0,6,5) meet in (1,1,6,5). Moved by (2,-1) and
        // cut to that area, the pixels land in (3,1,6,4), which leaves (1,1,3,4) and (1,4,6,5)
        // uncovered.
        BOOL ok = ScrollDC(d.dc, c.dx, c.dy, c.hasScroll ? &c.sc : nullptr, c.hasClip ? &c.cl : nullptr, rg, &up);
        RECT rb;
        int t = GetRgnBox(rg, &rb);
        std::snprintf(buf, sizeof buf,
                      "scroll dx %d dy %d sc %d(%d,%d,%d,%d) cl %d(%d,%d,%d,%d): ok %d update (%d,%d,%d,%d) rgn type %d "
                      "box (%d,%d,%d,%d)\n",
                      c.dx, c.dy, c.hasScroll, c.sc.left, c.sc.top, c.sc.right, c.sc.bottom, c.hasClip, c.cl.left,
                      c.cl.top, c.cl.right, c.cl.bottom, ok, up.left, up.top, up.right, up.bottom, t, rb.left, rb.top,
                      rb.right, rb.bottom);
        // The uncovered pixels are part of the picture too: they are expected to keep their old
        // values, since the scroll reports them but does not erase them.
        out += buf + Show(d) + "rgn rects:";
        // GetRgnBox gives only the bounds, so the rectangles are read from the region object
        // itself. Their split and order are compared as well, and they must be read before the
        // handle is deleted.
        for (const RECT& r : detail::LookupRegion(rg)->region.Rects()) {
            std::snprintf(buf, sizeof buf, " (%d,%d,%d,%d)", r.left, r.top, r.right, r.bottom);
            out += buf;
        }
        out += "\n";
        DeleteObject(rg);
    }
    Number(d);
    HRGN cr = CreateRectRgn(0, 0, 6, 8);
    // The DC keeps its own copy of the clip region, so the handle can be deleted at once.
    SelectClipRgn(d.dc, cr);
    DeleteObject(cr);
    RECT up;
    HRGN rg = CreateRectRgn(0, 0, 0, 0);
    // Columns 0 to 3 move to 2 to 5, while 6 to 9 lie outside the clip and stay: 0123456789
    // becomes 0101236789. With neither rectangle passed, the expected update is empty, as in the
    // first case of the table.
    BOOL ok = ScrollDC(d.dc, 2, 0, nullptr, nullptr, rg, &up);
    std::snprintf(buf, sizeof buf, "with DC clip (0,0,6,8) dx2: ok %d update (%d,%d,%d,%d)\n\n", ok, up.left, up.top,
                  up.right, up.bottom);
    out += buf + Show(d);
    SelectClipRgn(d.dc, nullptr);
    DeleteObject(rg);
    EXPECT_EQ(out, kScrollReference);
    // Both rectangles and both outputs are optional, but a null DC makes the call fail.
    EXPECT_TRUE(ScrollDC(d.dc, 1, 1, nullptr, nullptr, nullptr, nullptr));
    EXPECT_FALSE(ScrollDC(nullptr, 1, 1, nullptr, nullptr, nullptr, nullptr));
}

// The update of scroll and clip rectangles that are partly outside the
// surface, unordered, moved beyond their size, equal to each other or apart
// from each other, as the reference answers (measured under Wine): the two
// rectangles meet edge by edge, the result is put in order and cut to the
// surface, and the update is what of it the move leaves behind.
TEST(RasterScroll, UpdateOfRectanglesOutsideUnorderedAndApart) {
    // The update is the expected bounding rectangle; the type is what GetRgnBox must return for
    // the region.
    struct C {
        int width, height, dx, dy;
        bool hasScroll;
        RECT scroll;
        bool hasClip;
        RECT clip;
        RECT update;
        int type;
    } cases[] = {
        {3, 12, -25, 0, true, {1, -120, 4, 9}, false, {}, {1, 0, 3, 9}, SIMPLEREGION},
        {10, 18, -3, 0, true, {11, 54, 8, 12}, false, {}, {8, 12, 10, 18}, SIMPLEREGION},
        {41, 9, 1, 2, true, {-3, -67, 79, 12}, false, {}, {0, 0, 41, 9}, COMPLEXREGION},
        {38, 14, 0, 0, true, {10, 36, 17, 128}, false, {}, {0, 0, 0, 0}, NULLREGION},
        {13, 6, -7, 0, false, {}, true, {-5, 2, 44, 6}, {6, 2, 13, 6}, SIMPLEREGION},
        {43, 19, 0, 53, true, {25, 10, 38, 21}, true, {6, -1, 18, 5}, {18, 5, 25, 10}, SIMPLEREGION},
        {16, 24, 6, 8, true, {23, -99, 103, 41}, true, {1, 3, 1, 26}, {1, 3, 16, 24}, COMPLEXREGION},
        {8, 3, 1, 0, true, {-1, 1, 9, 5}, true, {-1, 1, 9, 5}, {0, 1, 1, 3}, SIMPLEREGION},
        {10, 35, 1, 5, true, {-2, 19, 0, 30}, true, {-2, 19, 0, 30}, {0, 0, 0, 0}, NULLREGION},
    };
    // Sixth case: the larger left and top and the smaller right and bottom of (25,10,38,21) and
    // (6,-1,18,5) give (25,10,18,5), put in order as (18,5,25,10). A move down by 53 clears its
    // height of 5, so all of it is uncovered.
    for (const C& c : cases) {
        Canvas d;
        MakeDib(d, c.width, c.height, 32);
        HRGN rgn = CreateRectRgn(0, 0, 0, 0);
        RECT update{-9, -9, -9, -9}, box{};
        EXPECT_TRUE(ScrollDC(d.dc, c.dx, c.dy, c.hasScroll ? &c.scroll : nullptr, c.hasClip ? &c.clip : nullptr, rgn,
                             &update));
        const RECT& want = c.update;
        EXPECT_TRUE(update.left == want.left && update.top == want.top && update.right == want.right &&
                    update.bottom == want.bottom)
            << c.width << "x" << c.height << " by (" << c.dx << "," << c.dy << "): (" << update.left << ","
            << update.top << "," << update.right << "," << update.bottom << ")";
        // A move along one axis leaves a single strip, while a shorter move along both leaves an L
        // shape, hence COMPLEXREGION.
        EXPECT_EQ(GetRgnBox(rgn, &box), c.type) << c.width << "x" << c.height << " by (" << c.dx << "," << c.dy << ")";
        DeleteObject(rgn);
    }
}

// Overlapping copies in the eight directions, on every format, through one
// clip rectangle and through a region of several: the result equals a copy
// made from a snapshot of the source.
TEST(RasterOverlap, EveryDirectionEqualsCopyFromSnapshot) {
    const int formats[] = {1, 8, 16, 24, 32};
    const DWORD rops[] = {SRCCOPY, SRCINVERT, SRCAND, 0x00CA0749, NOTSRCCOPY};
    // The fixed seed makes failures repeatable. The generator runs on through all combinations, so
    // adding or reordering one changes the pixels of those after it.
    std::mt19937 rng(99);
    for (int bpp : formats) {
        for (int dy = -2; dy <= 2; dy += 2)
            for (int dx = -3; dx <= 3; dx += 3) {
                // Without the zero shift, the steps of -2, 0, 2 and -3, 0, 3 leave eight
                // directions.
                if (!dx && !dy) continue;
                for (int complex = 0; complex < 2; ++complex)
                    for (DWORD rop : rops) {
                        // The blit under test reads and writes d; ref receives the same blit from
                        // snap, which is never written afterwards, so no overlap can affect it.
                        Canvas d, ref, snap;
                        MakeDib(d, 23, 15, bpp);
                        MakeDib(ref, 23, 15, bpp);
                        MakeDib(snap, 23, 15, bpp);
                        Randomise(d, rng);
                        // Both copies must be taken before the blit. ref needs the original pixels
                        // as well, because some operations read the destination and the whole
                        // surfaces are compared.
                        for (int y = 0; y < 15; ++y)
                            for (int x = 0; x < 23; ++x) ref.Put(x, y, d.Get(x, y)), snap.Put(x, y, d.Get(x, y));
                        HBRUSH br = CreateHatchBrush(HS_DIAGCROSS, RGB(200, 10, 10));
                        // Both DCs get the same brush, so an operation that uses the pattern sees
                        // equal input.
                        HGDIOBJ o1 = SelectObject(d.dc, br), o2 = SelectObject(ref.dc, br);
                        if (complex) {
                            HRGN a = CreateRectRgn(2, 1, 12, 9), b = CreateRectRgn(8, 5, 20, 14);
                            // The rectangles share (8,5,12,9), and XOR cuts that part out, leaving
                            // a clip that takes several rectangles.
                            CombineRgn(a, a, b, RGN_XOR);
                            SelectClipRgn(d.dc, a);
                            SelectClipRgn(ref.dc, a);
                            DeleteObject(a);
                            DeleteObject(b);
                        }
                        // The shifted block stays within (2,2,21,14), inside the 23 by 15 surface,
                        // and still shares at least 10 by 6 pixels with its source.
                        const int x = 5, y = 4, w = 13, h = 8;
                        // Copy order matters here: with dx 3, column 8 is written from column 5
                        // but is also the source for column 11, so it has to be read first.
                        ASSERT_TRUE(BitBlt(d.dc, x + dx, y + dy, w, h, d.dc, x, y, rop));
                        ASSERT_TRUE(BitBlt(ref.dc, x + dx, y + dy, w, h, snap.dc, x, y, rop));
                        // Comparing every pixel also catches writes outside the target block or
                        // the clip.
                        EXPECT_EQ(Pixels(d), Pixels(ref)) << bpp << " bpp dx " << dx << " dy " << dy << " complex "
                                                          << complex << " rop " << std::hex << rop;
                        // The old brushes go back first, since a brush should not be deleted while
                        // selected into a DC.
                        SelectObject(d.dc, o1);
                        SelectObject(ref.dc, o2);
                        DeleteObject(br);
                    }
            }
    }
}

}  // namespace
