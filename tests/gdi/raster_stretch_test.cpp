// StretchBlt against the reference, scenario by scenario: each test is a
// port of a probe program run on the reference GDI, and the expected text is
// that program's output, pasted unchanged.
#include "raster_util.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using namespace raster_test;

// Drives StretchBlt over strips one pixel high or wide and writes down, as text, which source
// pixels reached each destination pixel. Source pixels carry distinct bits or numbers, so a result
// can be traced back to where it came from, and a marker value shows destination pixels that were
// never written. The table tests append their lines through Format, some with Groups, and compare
// the whole text with one literal, so loop order, labels and spacing are part of the expectation.
// The remaining tests compute their expected pixels or compare with BitBlt.
std::string Format(const char* fmt, auto... args) {
    // Output beyond 511 characters is cut off silently, so this suits short pieces of a line and
    // not whole tables.
    char buf[512];
    std::snprintf(buf, sizeof buf, fmt, args...);
    return buf;
}

// A 32-bpp strip, horizontal by default or vertical when w is 1, so that tests can index both
// kinds with a single number. The index isn't checked against the strip's length.
struct Row {
    Canvas c;
    Row(int w, int h = 1) { MakeDib(c, w, h, 32); }
    // A strip one pixel wide is walked down its rows, any other along row 0.
    DWORD* At(int i) const { return reinterpret_cast<DWORD*>(c.S().Row(c.W() == 1 ? i : 0)) + (c.W() == 1 ? 0 : i); }
    void Fill(DWORD v) const {
        for (int i = 0; i < (c.W() == 1 ? c.H() : c.W()); ++i) *At(i) = v;
    }
};

// Writes the first n pixels as lists of their set bits: 0x1C becomes " {2,3,4,}" with sep ",". The
// separator follows every number, the last included, and the expected text has it that way.
std::string Groups(const Row& d, int n, const char* sep) {
    std::string s;
    for (int i = 0; i < n; ++i) {
        // The marker for an unwritten pixel has bits only above bit 15. Sources that use bits 0 to
        // 15 can't produce it by OR, so " ." never hides a real result.
        if (*d.At(i) == 0xEEEE0000) {
            s += " .";
            continue;
        }
        s += " {";
        for (int b = 0; b < 24; ++b)
            if (*d.At(i) >> b & 1) s += Format("%d%s", b, sep);
        s += "}";
    }
    return s;
}

// Every shrink from 2..13 pixels: which source pixels WHITEONBLACK ORs into
// each destination pixel, and which one COLORONCOLOR keeps.
const char* const kShrinkTable = R"(2->1 OR: {0}  DEL: 0
3->1 OR: {01}  DEL: 1
3->2 OR: {01} {2}  DEL: 1 2
4->1 OR: {012}  DEL: 2
4->2 OR: {01} {23}  DEL: 1 3
4->3 OR: {0} {12} {3}  DEL: 0 2 3
5->1 OR: {0123}  DEL: 3
5->2 OR: {012} {34}  DEL: 2 4
5->3 OR: {01} {2} {34}  DEL: 1 2 4
5->4 OR: {0} {12} {3} {4}  DEL: 0 2 3 4
6->1 OR: {01234}  DEL: 4
6->2 OR: {012} {345}  DEL: 2 5
6->3 OR: {01} {23} {45}  DEL: 1 3 5
6->4 OR: {01} {2} {34} {5}  DEL: 1 2 4 5
6->5 OR: {0} {1} {23} {4} {5}  DEL: 0 1 3 4 5
7->1 OR: {012345}  DEL: 5
7->2 OR: {0123} {456}  DEL: 3 6
7->3 OR: {01} {234} {56}  DEL: 1 4 6
7->4 OR: {01} {23} {4} {56}  DEL: 1 3 4 6
7->5 OR: {0} {12} {3} {45} {6}  DEL: 0 2 3 5 6
7->6 OR: {0} {1} {23} {4} {5} {6}  DEL: 0 1 3 4 5 6
8->1 OR: {0123456}  DEL: 6
8->2 OR: {0123} {4567}  DEL: 3 7
8->3 OR: {012} {34} {567}  DEL: 2 4 7
8->4 OR: {01} {23} {45} {67}  DEL: 1 3 5 7
8->5 OR: {01} {2} {34} {5} {67}  DEL: 1 2 4 5 7
8->6 OR: {0} {12} {3} {4} {56} {7}  DEL: 0 2 3 4 6 7
8->7 OR: {0} {1} {2} {34} {5} {6} {7}  DEL: 0 1 2 4 5 6 7
9->1 OR: {01234567}  DEL: 7
9->2 OR: {01234} {5678}  DEL: 4 8
9->3 OR: {012} {345} {678}  DEL: 2 5 8
9->4 OR: {01} {234} {56} {78}  DEL: 1 4 6 8
9->5 OR: {01} {23} {4} {56} {78}  DEL: 1 3 4 6 8
9->6 OR: {01} {2} {34} {5} {67} {8}  DEL: 1 2 4 5 7 8
9->7 OR: {0} {12} {3} {4} {5} {67} {8}  DEL: 0 2 3 4 5 7 8
9->8 OR: {0} {1} {2} {34} {5} {6} {7} {8}  DEL: 0 1 2 4 5 6 7 8
10->1 OR: {012345678}  DEL: 8
10->2 OR: {01234} {56789}  DEL: 4 9
10->3 OR: {012} {3456} {789}  DEL: 2 6 9
10->4 OR: {012} {34} {567} {89}  DEL: 2 4 7 9
10->5 OR: {01} {23} {45} {67} {89}  DEL: 1 3 5 7 9
10->6 OR: {01} {2} {34} {56} {7} {89}  DEL: 1 2 4 6 7 9
10->7 OR: {0} {12} {3} {45} {6} {78} {9}  DEL: 0 2 3 5 6 8 9
10->8 OR: {0} {12} {3} {4} {5} {67} {8} {9}  DEL: 0 2 3 4 5 7 8 9
10->9 OR: {0} {1} {2} {3} {45} {6} {7} {8} {9}  DEL: 0 1 2 3 5 6 7 8 9
11->1 OR: {0123456789}  DEL: 9
11->2 OR: {012345} {678910}  DEL: 5 10
11->3 OR: {0123} {456} {78910}  DEL: 3 6 10
11->4 OR: {012} {345} {67} {8910}  DEL: 2 5 7 10
11->5 OR: {01} {23} {456} {78} {910}  DEL: 1 3 6 8 10
11->6 OR: {01} {23} {45} {6} {78} {910}  DEL: 1 3 5 6 8 10
11->7 OR: {01} {2} {34} {5} {67} {8} {910}  DEL: 1 2 4 5 7 8 10
11->8 OR: {0} {12} {3} {45} {6} {7} {89} {10}  DEL: 0 2 3 5 6 7 9 10
11->9 OR: {0} {1} {23} {4} {5} {6} {78} {9} {10}  DEL: 0 1 3 4 5 6 8 9 10
11->10 OR: {0} {1} {2} {3} {45} {6} {7} {8} {9} {10}  DEL: 0 1 2 3 5 6 7 8 9 10
12->1 OR: {012345678910}  DEL: 10
12->2 OR: {012345} {67891011}  DEL: 5 11
12->3 OR: {0123} {4567} {891011}  DEL: 3 7 11
12->4 OR: {012} {345} {678} {91011}  DEL: 2 5 8 11
12->5 OR: {01} {234} {56} {789} {1011}  DEL: 1 4 6 9 11
12->6 OR: {01} {23} {45} {67} {89} {1011}  DEL: 1 3 5 7 9 11
12->7 OR: {01} {2} {34} {56} {78} {9} {1011}  DEL: 1 2 4 6 8 9 11
12->8 OR: {01} {2} {34} {5} {67} {8} {910} {11}  DEL: 1 2 4 5 7 8 10 11
12->9 OR: {0} {12} {3} {4} {56} {7} {8} {910} {11}  DEL: 0 2 3 4 6 7 8 10 11
12->10 OR: {0} {1} {23} {4} {5} {6} {7} {89} {10} {11}  DEL: 0 1 3 4 5 6 7 9 10 11
12->11 OR: {0} {1} {2} {3} {4} {56} {7} {8} {9} {10} {11}  DEL: 0 1 2 3 4 6 7 8 9 10 11
13->1 OR: {01234567891011}  DEL: 11
13->2 OR: {0123456} {789101112}  DEL: 6 12
13->3 OR: {0123} {45678} {9101112}  DEL: 3 8 12
13->4 OR: {012} {3456} {789} {101112}  DEL: 2 6 9 12
13->5 OR: {012} {34} {567} {89} {101112}  DEL: 2 4 7 9 12
13->6 OR: {01} {23} {456} {78} {910} {1112}  DEL: 1 3 6 8 10 12
13->7 OR: {01} {23} {45} {6} {78} {910} {1112}  DEL: 1 3 5 6 8 10 12
13->8 OR: {01} {2} {34} {56} {7} {89} {10} {1112}  DEL: 1 2 4 6 7 9 10 12
13->9 OR: {0} {12} {3} {45} {6} {78} {9} {1011} {12}  DEL: 0 2 3 5 6 8 9 11 12
13->10 OR: {0} {12} {3} {4} {56} {7} {8} {9} {1011} {12}  DEL: 0 2 3 4 6 7 8 9 11 12
13->11 OR: {0} {1} {23} {4} {5} {6} {7} {8} {910} {11} {12}  DEL: 0 1 3 4 5 6 7 8 10 11 12
13->12 OR: {0} {1} {2} {3} {4} {56} {7} {8} {9} {10} {11} {12}  DEL: 0 1 2 3 4 6 7 8 9 10 11 12
)";

TEST(RasterStretch, ShrinkGroupsAndSurvivorsMatchTheReference) {
    // There are 24 pixels because a 32-bpp pixel has 24 colour bits, one for each source column.
    Row s(24), d(24);
    // Column i holds bit i alone, so an OR of several columns lists its members and a single
    // surviving column is one bit.
    for (int i = 0; i < 24; ++i) *s.At(i) = 1u << i;
    std::string out;
    for (int sw = 2; sw <= 13; sw++)
        for (int dw = 1; dw < sw; dw++) {
            // For 7->3 the expected groups are {01} {234} {56}. They follow the source pixel
            // centres: (2i + 1) * 3 / 14, rounded down, is 0 for columns 0 and 1, 1 for 2 to 4 and
            // 2 for 5 and 6.
            SetStretchBltMode(d.c.dc, WHITEONBLACK);
            d.Fill(0);
            StretchBlt(d.c.dc, 0, 0, dw, 1, s.c.dc, 0, 0, sw, 1, SRCCOPY);
            out += Format("%d->%d OR:", sw, dw);
            for (int i = 0; i < dw; i++) {
                out += " {";
                // Column numbers are printed without a separator, so {78910} in the table means
                // columns 7, 8, 9 and 10.
                for (int b = 0; b < 24; b++)
                    if (*d.At(i) >> b & 1) out += Format("%d", b);
                out += "}";
            }
            // COLORONCOLOR keeps the last column of each group: 7->3 gives 1 4 6. With one
            // destination pixel the final source column is in no group, so 3->1 ORs {01} and keeps
            // 1.
            SetStretchBltMode(d.c.dc, COLORONCOLOR);
            d.Fill(0);
            StretchBlt(d.c.dc, 0, 0, dw, 1, s.c.dc, 0, 0, sw, 1, SRCCOPY);
            out += "  DEL:";
            for (int i = 0; i < dw; i++) {
                // A result that isn't exactly one source column prints as -1 and so fails the
                // comparison.
                int k = -1;
                for (int b = 0; b < 24; b++)
                    if (*d.At(i) == (1u << b)) k = b;
                out += Format(" %d", k);
            }
            out += "\n";
        }
    EXPECT_EQ(out, kShrinkTable);
}

// Shrinking to one pixel drops the last source pixel of a plain stretch
// but keeps it when either extent is negative (COLORONCOLOR keeps the last
// of the rest; Wine).
TEST(RasterStretch, ShrinkToOnePixelKeepsTheLastWhenMirrored) {
    Row s(24), d(24);
    for (int i = 0; i < 24; ++i) *s.At(i) = 1u << i;
    struct Case {
        int w, sx, sw, column;
    };
    // Column 11 for {1, 12, -2} is the last pixel reached when reading leftwards from 12; {1, 5,
    // 3} reads 5, 6, 7, drops 7 and keeps 6.
    const Case cases[] = {{1, 5, 2, 5},   {1, 5, 3, 6},   {1, 5, 8, 11},  {1, 12, -2, 11}, {1, 12, -3, 10},
                          {1, 12, -8, 5}, {-1, 5, 2, 6},  {-1, 5, 5, 9},  {-1, 5, 8, 12},  {-1, 12, -5, 8}};
    for (int mode : {BLACKONWHITE, WHITEONBLACK, COLORONCOLOR}) {
        for (const Case& c : cases) {
            // The COLORONCOLOR result is taken first and saved in kept, because the next stretch
            // overwrites the same destination pixel.
            SetStretchBltMode(d.c.dc, COLORONCOLOR);
            d.Fill(0);
            StretchBlt(d.c.dc, 10, 0, c.w, 1, s.c.dc, c.sx, 0, c.sw, 1, SRCCOPY);
            const std::uint32_t kept = *d.At(10);
            SetStretchBltMode(d.c.dc, mode);
            d.Fill(0);
            // A destination width of 1 or -1 at x 10 covers pixel 10 either way, so the checks can
            // read the same place for every case.
            StretchBlt(d.c.dc, 10, 0, c.w, 1, s.c.dc, c.sx, 0, c.sw, 1, SRCCOPY);
            // AND and OR of the kept pixels: the dropped one is in neither.
            const int lo = c.sw > 0 ? c.sx : c.sx + c.sw + 1, hi = c.sw > 0 ? c.sx + c.sw - 1 : c.sx;
            // Only when both widths are positive is a pixel lost. If either is negative, dropped
            // is -1, which matches no column because every case starts at column 5 or above.
            const bool dropsLast = c.w > 0 && c.sw > 0;
            const int dropped = dropsLast ? hi : -1;
            // These start as the neutral values for OR and AND. Since columns share no bits, the
            // AND is 0 as soon as two remain; for {1, 5, 2} only column 5 remains, so it is 0x20,
            // and a wrongly included column 6 would make it 0.
            std::uint32_t all = 0, both = 0xFFFFFFu;
            for (int v = lo; v <= hi; ++v)
                if (v != dropped) all |= 1u << v, both &= 1u << v;
            if (mode == COLORONCOLOR) EXPECT_EQ(kept, 1u << c.column) << c.w << " <- " << c.sx << "," << c.sw;
            if (mode == WHITEONBLACK) EXPECT_EQ(*d.At(10), all) << c.w << " <- " << c.sx << "," << c.sw;
            if (mode == BLACKONWHITE) EXPECT_EQ(*d.At(10), both) << c.w << " <- " << c.sx << "," << c.sw;
        }
    }
}

// Source partly outside the bitmap, columns versus rows, mirrored extents,
// and a destination partly outside its bitmap.
const char* const kEdgeCases = R"(8->4 at -3 mode 2: . {0,} {1,2,} {3,4,}
8->4 at -3 mode 3: . {0,} {2,} {4,}
8->4 at -1 mode 2: {0,} {1,2,} {3,4,} {5,6,}
8->4 at -1 mode 3: {0,} {2,} {4,} {6,}
8->4 at 9 mode 2: {9,10,} {11,12,} {13,14,} {15,}
8->4 at 9 mode 3: {10,} {12,} {14,} {15,}
8->4 at 11 mode 2: {11,12,} {13,14,} {15,} .
8->4 at 11 mode 3: {12,} {14,} {15,} .
7->3 at -1 mode 2: {0,} {1,2,3,} {4,5,}
7->3 at -1 mode 3: {0,} {3,} {5,}
7->3 at -2 mode 2: . {0,1,2,} {3,4,}
7->3 at -2 mode 3: . {2,} {4,}
7->3 at 10 mode 2: {10,11,} {12,13,14,} {15,}
7->3 at 10 mode 3: {11,} {14,} {15,}
7->3 at 11 mode 2: {11,12,} {13,14,15,} .
7->3 at 11 mode 3: {12,} {15,} .
8->3 at -1 mode 2: {0,1,} {2,3,} {4,5,6,}
8->3 at -1 mode 3: {1,} {3,} {6,}
8->3 at -2 mode 2: {0,} {1,2,} {3,4,5,}
8->3 at -2 mode 3: {0,} {2,} {5,}
8->3 at -3 mode 2: . {0,1,} {2,3,4,}
8->3 at -3 mode 3: . {1,} {4,}
8->3 at 9 mode 2: {9,10,11,} {12,13,} {14,15,}
8->3 at 9 mode 3: {11,} {13,} {15,}
8->3 at 10 mode 2: {10,11,12,} {13,14,} {15,}
8->3 at 10 mode 3: {12,} {14,} {15,}
5->1 at -1 mode 2: {0,1,2,}
5->1 at -1 mode 3: {2,}
5->1 at 12 mode 2: {12,13,14,15,}
5->1 at 12 mode 3: {15,}
5->1 at -3 mode 2: {0,}
5->1 at -3 mode 3: {0,}
vert 7->3 mode 2: {0,1,} {2,3,4,} {5,6,}
vert 7->3 mode 3: {0,} {2,} {5,}
vert 6->4 mode 2: {0,1,} {2,} {3,4,} {5,}
vert 6->4 mode 3: {0,} {2,} {3,} {5,}
vert 4->1 mode 2: {0,1,2,}
vert 4->1 mode 3: {0,}
vert 5->2 mode 2: {0,1,2,} {3,4,}
vert 5->2 mode 3: {0,} {3,}
vert 8->3 mode 2: {0,1,2,} {3,4,} {5,6,7,}
vert 8->3 mode 3: {0,} {3,} {5,}
vert 3->7 mode 2: {0,} {0,} {1,} {1,} {1,} {2,} {2,}
vert 3->7 mode 3: {0,} {0,} {1,} {1,} {1,} {2,} {2,}
vert 2->5 mode 2: {0,} {0,} {0,} {1,} {1,}
vert 2->5 mode 3: {0,} {0,} {0,} {1,} {1,}
vert 4->9 mode 2: {0,} {0,} {1,} {1,} {1,} {2,} {2,} {3,} {3,}
vert 4->9 mode 3: {0,} {0,} {1,} {1,} {1,} {2,} {2,} {3,} {3,}
vert 7->-3 at 2 mode 2: {5,6,} {2,3,4,} {0,1,} .
vert 7->-3 at 2 mode 3: {5,} {2,} {0,} .
horz 7->-3 at 2 mode 2: {5,6,} {2,3,4,} {0,1,} .
horz 7->-3 at 2 mode 3: {6,} {4,} {1,} .
horz -7 at 6 ->3 mode 2: {5,6,} {2,3,4,} {0,1,} .
horz -7 at 6 ->3 mode 3: {5,} {2,} {0,} .
3->7 at dest -2: 1 1 1 2 2 -1
)";

TEST(RasterStretch, EdgesColumnsRowsAndMirrorsMatchTheReference) {
    std::string out;
    Row s(16), d(16);
    for (int i = 0; i < 16; i++) *s.At(i) = 1u << i;
    // Each entry is source width, destination width and source x. The source has 16 columns, so
    // negative starts and spans past 15 hang over an edge.
    const int cs[][3] = {{8, 4, -3}, {8, 4, -1}, {8, 4, 9}, {8, 4, 11}, {7, 3, -1}, {7, 3, -2}, {7, 3, 10}, {7, 3, 11},
                         {8, 3, -1}, {8, 3, -2}, {8, 3, -3}, {8, 3, 9},  {8, 3, 10}, {5, 1, -1}, {5, 1, 12}, {5, 1, -3}};
    for (auto& c : cs)
        for (int m = 2; m <= 3; m++) {
            SetStretchBltMode(d.c.dc, m);
            d.Fill(0xEEEE0000);
            // Groups are laid out for the whole requested span and only then cut to the bitmap.
            // 8->4 at -3 pairs (-3,-2) (-1,0) (1,2) (3,4): the first has no real pixel and stays
            // unwritten, the second keeps only 0. At 9 the last pair is (15,16), and COLORONCOLOR
            // falls back to 15, the last column that exists.
            StretchBlt(d.c.dc, 0, 0, c[1], 1, s.c.dc, c[2], 0, c[0], 1, SRCCOPY);
            out += Format("%d->%d at %d mode %d:", c[0], c[1], c[2], m) + Groups(d, c[1], ",") + "\n";
        }
    Row s2(1, 16), e(1, 16);
    for (int i = 0; i < 16; i++) *s2.At(i) = 1u << i;
    const int vs[][2] = {{7, 3}, {6, 4}, {4, 1}, {5, 2}, {8, 3}, {3, 7}, {2, 5}, {4, 9}};
    for (auto& c : vs)
        for (int m = 2; m <= 3; m++) {
            SetStretchBltMode(e.c.dc, m);
            e.Fill(0xEEEE0000);
            // Rows group as columns do, but COLORONCOLOR keeps the first row of a group where it
            // keeps the last column: 7->3 gives 0 2 5 vertically and 1 4 6 horizontally. When
            // enlarging, both modes simply repeat rows.
            StretchBlt(e.c.dc, 0, 0, 1, c[1], s2.c.dc, 0, 0, 1, c[0], SRCCOPY);
            out += Format("vert %d->%d mode %d:", c[0], c[1], m) + Groups(e, c[1], ",") + "\n";
        }
    for (int m = 2; m <= 3; m++) {
        SetStretchBltMode(e.c.dc, m);
        e.Fill(0xEEEE0000);
        // Height -3 from y 2 covers rows 2, 1 and 0, so row 0 receives the end of the source. Row
        // 3 is printed too, to show that it stays untouched.
        StretchBlt(e.c.dc, 0, 2, 1, -3, s2.c.dc, 0, 0, 1, 7, SRCCOPY);
        out += Format("vert 7->-3 at 2 mode %d:", m) + Groups(e, 4, ",") + "\n";
    }
    for (int m = 2; m <= 3; m++) {
        SetStretchBltMode(d.c.dc, m);
        d.Fill(0xEEEE0000);
        // Mirroring the destination keeps the highest column of each group, 6 4 1, because the
        // source is still read from left to right.
        StretchBlt(d.c.dc, 2, 0, -3, 1, s.c.dc, 0, 0, 7, 1, SRCCOPY);
        out += Format("horz 7->-3 at 2 mode %d:", m) + Groups(d, 4, ",") + "\n";
    }
    for (int m = 2; m <= 3; m++) {
        SetStretchBltMode(d.c.dc, m);
        d.Fill(0xEEEE0000);
        // Mirroring the source reads columns 6 down to 0, so the last one read in each group is
        // the lowest and the survivors are 5 2 0. The groups themselves are the same as with a
        // mirrored destination.
        StretchBlt(d.c.dc, 0, 0, 3, 1, s.c.dc, 6, 0, -7, 1, SRCCOPY);
        out += Format("horz -7 at 6 ->3 mode %d:", m) + Groups(d, 4, ",") + "\n";
    }
    SetStretchBltMode(d.c.dc, 3);
    d.Fill(0xEEEE0000);
    // The full 3->7 mapping is 0 0 1 1 1 2 2. Two pixels fall off the left edge, leaving 1 1 1 2 2
    // in pixels 0 to 4. Clipping must not restart the mapping, and pixel 5 keeps the marker,
    // printed as -1.
    StretchBlt(d.c.dc, -2, 0, 7, 1, s.c.dc, 0, 0, 3, 1, SRCCOPY);
    out += "3->7 at dest -2:";
    for (int i = 0; i < 6; i++) {
        int k = -1;
        for (int b = 0; b < 16; b++)
            if (*d.At(i) == (1u << b)) k = b;
        out += Format(" %d", k);
    }
    out += "\n";
    EXPECT_EQ(out, kEdgeCases);
}

// Enlarging and shrinking picks, the four modes on colour pixels, HALFTONE's
// bilinear samples, monochrome modes, and sources partly outside.
const char* const kModes = R"(mode 3 src x0 w3 -> dst x0 w7 ok1: 0 0 1 1 1 2 2 . . . . . . . . .
mode 3 src x0 w7 -> dst x0 w3 ok1: 1 4 6 . . . . . . . . . . . . .
mode 3 src x0 w5 -> dst x5 w-5 ok1: . 4 3 2 1 0 . . . . . . . . . .
mode 3 src x0 w5 -> dst x0 w5 ok1: 0 1 2 3 4 . . . . . . . . . . .
mode 3 src x5 w-5 -> dst x0 w5 ok1: 5 4 3 2 1 . . . . . . . . . . .
mode 3 src x5 w-5 -> dst x5 w-5 ok1: . 1 2 3 4 5 . . . . . . . . . .
mode 3 src x0 w2 -> dst x0 w5 ok1: 0 0 0 1 1 . . . . . . . . . . .
mode 3 src x0 w5 -> dst x0 w2 ok1: 2 4 . . . . . . . . . . . . . .
mode 3 src x0 w4 -> dst x0 w9 ok1: 0 0 1 1 1 2 2 3 3 . . . . . . .
mode 3 src x0 w9 -> dst x0 w4 ok1: 1 4 6 8 . . . . . . . . . . . .
mode 3 src x0 w7 -> dst x0 w16 ok1: 0 0 1 1 1 2 2 3 3 4 4 5 5 5 6 6
mode 3 src x0 w16 -> dst x0 w7 ok1: 1 4 6 8 10 13 15 . . . . . . . . .
mode 3 src x0 w3 -> dst x7 w-7 ok1: . 2 2 1 1 1 0 0 . . . . . . . .
mode 3 src x0 w7 -> dst x3 w-3 ok1: . 6 4 1 . . . . . . . . . . . .
mode 3 src x2 w1 -> dst x0 w4 ok1: 2 2 2 2 . . . . . . . . . . . .
mode 3 src x0 w4 -> dst x0 w1 ok1: 2 . . . . . . . . . . . . . . .
mode 3 src x0 w6 -> dst x0 w4 ok1: 1 2 4 5 . . . . . . . . . . . .
mode 3 src x0 w10 -> dst x0 w3 ok1: 2 6 9 . . . . . . . . . . . . .
mode 3 src x0 w3 -> dst x0 w10 ok1: 0 0 0 1 1 1 1 2 2 2 . . . . . .
mode 1 7->3 bits: f00 f00 f00 0ee
mode 2 7->3 bits: f03 f1c f60 0ee
mode 3 7->3 bits: f02 f10 f40 0ee
mode 4 7->3 bits: f01 f05 f1b 0ee
mode 1 7->2 bits: f00 f00 0ee
mode 2 7->2 bits: f0f f70 0ee
mode 3 7->2 bits: f08 f40 0ee
mode 4 7->2 bits: f01 f0c 0ee
mode 1 3->7 : f01 f01 f02 f02 f02 f04 f04 0ee
mode 2 3->7 : f01 f01 f02 f02 f02 f04 f04 0ee
mode 3 3->7 : f01 f01 f02 f02 f02 f04 f04 0ee
mode 4 3->7 : f01 f01 f02 f03 f03 f04 f04 0ee
mode 1 vert 7->3: f00 f00 f00 0ee
mode 2 vert 7->3: f03 f1c f60 0ee
mode 3 vert 7->3: f01 f04 f20 0ee
halftone 4->2: 000000 808080
halftone 4->8: 000000 202020 404040 606060 808080 c0c0c0 ffffff ffffff
mono mode 1 8->3 of b7: 20
mono mode 2 8->3 of b7: e0
mono mode 3 8->3 of b7: a0
stretch src 12..20 of 16 ok 1: d e f 10 ee ee ee ee ee ee ee ee ee ee ee ee
stretch src 12..20 x2 ok 1: d d e e f f 10 10 ee ee ee ee ee ee ee ee
stretch src -4..4 x2 ok 1: ee ee ee ee ee ee ee ee 1 1 2 2 3 3 4 4
stretch(same) src -4..4 ok 1: ee ee ee ee 1 2 3 4 ee ee ee ee ee ee ee ee
bitblt src -4..4 ok 1: ee ee ee ee 1 2 3 4 ee ee ee ee ee ee ee ee
bitblt src 12..20 ok 1: d e f 10 ee ee ee ee ee ee ee ee ee ee ee ee
bitblt src 12..20 SRCINVERT ok 1: e3 e0 e1 fe ee ee ee ee ee ee ee ee ee ee ee ee
bitblt src -4 NOTSRCCOPY ok 1: ee ee ee ee fffffffe fffffffd fffffffc fffffffb ee ee ee ee ee ee ee ee
stretch shrink src -4..4 ok 1: ee ee 2 4 ee ee ee ee ee ee ee ee ee ee ee ee
stretch 3->7 src -3..0 ok 1: ee ee ee ee ee ee ee ee ee ee ee ee ee ee ee ee
stretch 3->7 src -1..2 ok 1: ee ee 1 1 1 2 2 ee ee ee ee ee ee ee ee ee
stretch 3->7 src 14..17 ok 1: f f 10 10 10 ee ee ee ee ee ee ee ee ee ee ee
)";

TEST(RasterStretch, ModesAndMappingsMatchTheReference) {
    std::string out;
    // Stretches numbered pixels and prints the source column found at each destination pixel,
    // together with the return value.
    auto map1 = [&](int sw, int dw, int sx, int dx0, int mode) {
        Row s(16), d(16);
        // Values run from 1 to 16, so none equals 0 or the 0xEE marker; printing v - 1 turns them
        // back into column numbers.
        for (int i = 0; i < 16; i++) *s.At(i) = DWORD(i + 1);
        d.Fill(0xEE);
        SetStretchBltMode(d.c.dc, mode);
        BOOL ok = StretchBlt(d.c.dc, dx0, 0, dw, 1, s.c.dc, sx, 0, sw, 1, SRCCOPY);
        out += Format("mode %d src x%d w%d -> dst x%d w%d ok%d:", mode, sx, sw, dx0, dw, ok);
        for (int i = 0; i < 16; i++) {
            DWORD v = *d.At(i);
            out += v == 0xEE ? std::string(" .") : Format(" %lu", (unsigned long)(v - 1));
        }
        out += "\n";
    };
    // Each entry is source width, destination width, source x and destination x. A negative width
    // starts at its x and goes left: {-5, 5, 5, 0} reads columns 5 to 1, and {5, -5, 0, 5} writes
    // pixels 5 to 1, leaving pixel 0 alone.
    const int cases[][4] = {{3, 7, 0, 0},  {7, 3, 0, 0},  {5, -5, 0, 5}, {5, 5, 0, 0}, {-5, 5, 5, 0}, {-5, -5, 5, 5},
                            {2, 5, 0, 0},  {5, 2, 0, 0},  {4, 9, 0, 0},  {9, 4, 0, 0}, {7, 16, 0, 0}, {16, 7, 0, 0},
                            {3, -7, 0, 7}, {7, -3, 0, 3}, {1, 4, 2, 0},  {4, 1, 0, 0}, {6, 4, 0, 0},  {10, 3, 0, 0},
                            {3, 10, 0, 0}};
    for (auto& c : cases) map1(c[0], c[1], c[2], c[3], COLORONCOLOR);
    Row s(16), d(16);
    const DWORD v[7] = {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40};
    // The shared 0xF00 bits survive an AND, so BLACKONWHITE yields f00 for a group of several
    // pixels, while OR gives for example f03 for the first two.
    for (int i = 0; i < 7; i++) *s.At(i) = 0xF00 | v[i];
    // show is one more than the destination width in each call, so the printed line ends with an
    // untouched 0ee pixel.
    auto run = [&](int m, int dw, int sw, int show, const char* label) {
        SetStretchBltMode(d.c.dc, m);
        d.Fill(0xEE);
        StretchBlt(d.c.dc, 0, 0, dw, 1, s.c.dc, 0, 0, sw, 1, SRCCOPY);
        out += Format("mode %d %s", m, label);
        for (int i = 0; i < show; i++) out += Format(" %03lx", (unsigned long)*d.At(i));
        out += "\n";
    };
    for (int m = 1; m <= 4; m++) run(m, 3, 7, 4, "7->3 bits:");
    for (int m = 1; m <= 4; m++) run(m, 2, 7, 3, "7->2 bits:");
    // Modes 1 to 3 repeat source pixels alike. HALFTONE samples between them: destination 3 lies
    // at 3 * 3 / 7 = 1.29, between 2 and 4, and gives f03. The last samples stay at f04 although
    // the next source pixel holds f08, since nothing beyond the source rectangle is mixed in.
    for (int m = 1; m <= 4; m++) run(m, 7, 3, 8, "3->7 :");
    Row s2(1, 7), d2(1, 8);
    for (int i = 0; i < 7; i++) *s2.At(i) = 0xF00 | v[i];
    for (int m = 1; m <= 3; m++) {
        SetStretchBltMode(d2.c.dc, m);
        d2.Fill(0xEE);
        StretchBlt(d2.c.dc, 0, 0, 1, 3, s2.c.dc, 0, 0, 1, 7, SRCCOPY);
        out += Format("mode %d vert 7->3:", m);
        for (int i = 0; i < 4; i++) out += Format(" %03lx", (unsigned long)*d2.At(i));
        out += "\n";
    }
    *s.At(0) = 0x000000;
    *s.At(1) = 0x404040;
    *s.At(2) = 0x808080;
    *s.At(3) = 0xffffff;
    SetStretchBltMode(d.c.dc, HALFTONE);
    d.Fill(0xEE);
    // Destination pixel x samples source position x * 4 / 2, so the results are pixels 0 and 2
    // exactly, with no averaging over the pixels between.
    StretchBlt(d.c.dc, 0, 0, 2, 1, s.c.dc, 0, 0, 4, 1, SRCCOPY);
    out += Format("halftone 4->2: %06lx %06lx\n", (unsigned long)*d.At(0), (unsigned long)*d.At(1));
    d.Fill(0xEE);
    // Positions advance by half a pixel: 0.5 gives 202020, and 2.5 gives c0c0c0, halfway from
    // 808080 to ffffff rounded up. The final position, 3.5, has no right neighbour in the
    // rectangle and repeats ffffff.
    StretchBlt(d.c.dc, 0, 0, 8, 1, s.c.dc, 0, 0, 4, 1, SRCCOPY);
    out += "halftone 4->8:";
    for (int i = 0; i < 8; i++) out += Format(" %06lx", (unsigned long)*d.At(i));
    out += "\n";
    Canvas ms, md;
    MakeMono(ms, 8, 1);
    MakeMono(md, 8, 1);
    // Grouped 8->3 as {0,1,2} {3,4} {5,6,7}, these bits AND to 0 0 1, OR to 1 1 1, and leave 1 0 1
    // when the last of each group is kept.
    const int b7[8] = {1, 0, 1, 1, 0, 1, 1, 1};
    for (int i = 0; i < 8; i++) ms.Put(i, 0, DWORD(b7[i]));
    for (int m = 1; m <= 3; m++) {
        SetStretchBltMode(md.dc, m);
        // Clearing the row first leaves the five pixels beyond the destination as zero bits in the
        // printed byte.
        for (int i = 0; i < 8; i++) md.Put(i, 0, 0);
        StretchBlt(md.dc, 0, 0, 3, 1, ms.dc, 0, 0, 8, 1, SRCCOPY);
        // The leftmost pixel is the top bit of the byte, so 0 0 1 prints as 20, 1 1 1 as e0 and 1
        // 0 1 as a0.
        out += Format("mono mode %d 8->3 of b7: %02x\n", m, md.S().Row(0)[0]);
    }
    // The strip still holds the halftone greys, so it is numbered 1 to 16 again before the edge
    // cases.
    for (int i = 0; i < 16; i++) *s.At(i) = DWORD(i + 1);
    SetStretchBltMode(d.c.dc, COLORONCOLOR);
    // Prints raw pixel values in hex, so source column 12 appears as d and an unwritten pixel as
    // ee. With stretch false the call is a BitBlt and sw is ignored.
    auto edge = [&](const char* label, int dw, int sx, int sw, bool stretch, DWORD rop = SRCCOPY) {
        d.Fill(0xEE);
        BOOL ok = stretch ? StretchBlt(d.c.dc, 0, 0, dw, 1, s.c.dc, sx, 0, sw, 1, rop)
                          : BitBlt(d.c.dc, 0, 0, dw, 1, s.c.dc, sx, 0, rop);
        out += Format("%s ok %d:", label, ok);
        for (int i = 0; i < 16; i++) out += Format(" %lx", (unsigned long)*d.At(i));
        out += "\n";
    };
    edge("stretch src 12..20 of 16", 8, 12, 8, true);
    edge("stretch src 12..20 x2", 16, 12, 8, true);
    // Four of the eight source columns lie left of the bitmap, so the first eight destination
    // pixels are not written and column 0 starts at pixel 8.
    edge("stretch src -4..4 x2", 16, -4, 8, true);
    edge("stretch(same) src -4..4", 8, -4, 8, true);
    edge("bitblt src -4..4", 8, -4, 0, false);
    edge("bitblt src 12..20", 8, 12, 0, false);
    // The first pixel is 0x0D ^ 0xEE = 0xE3. Pixels without a source keep ee instead of being
    // combined with an assumed colour.
    edge("bitblt src 12..20 SRCINVERT", 8, 12, 0, false, SRCINVERT);
    // Inversion covers all 32 bits, top byte included, so 1 becomes fffffffe.
    edge("bitblt src -4 NOTSRCCOPY", 8, -4, 0, false, NOTSRCCOPY);
    edge("stretch shrink src -4..4", 4, -4, 8, true);
    // The source rectangle is wholly outside the bitmap, yet the call reports success and writes
    // nothing.
    edge("stretch 3->7 src -3..0", 7, -3, 3, true);
    edge("stretch 3->7 src -1..2", 7, -1, 3, true);
    // Columns 14 and 15 exist and 16 does not, so the mapping 0 0 1 1 1 2 2 writes five pixels and
    // leaves the last two.
    edge("stretch 3->7 src 14..17", 7, 14, 3, true);
    EXPECT_EQ(out, kModes);
}

TEST(RasterStretch, SameSizeIsBitBltAndZeroExtentsDoNothing) {
    Canvas s, a, b;
    MakeDib(s, 6, 5, 32);
    MakeDib(a, 9, 7, 32);
    MakeDib(b, 9, 7, 32);
    std::mt19937 rng(7);
    Randomise(s, rng);
    Randomise(a, rng);
    // Both destinations must start out identical, since SRCINVERT depends on what is already
    // there.
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x) b.Put(x, y, a.Get(x, y));
    // HALFTONE would interpolate a real stretch; equal extents must bypass it and give the same
    // pixels as BitBlt.
    SetStretchBltMode(a.dc, HALFTONE);
    // Both source and destination extents are negative and equal, so the two mirrorings cancel out
    // and a plain copy of the same rectangle is expected.
    EXPECT_TRUE(StretchBlt(a.dc, 4, 3, -4, -3, s.dc, 5, 4, -4, -3, SRCINVERT));
    EXPECT_TRUE(BitBlt(b.dc, 4, 3, -4, -3, s.dc, 5, 4, SRCINVERT));
    EXPECT_EQ(Pixels(a), Pixels(b));
    // A zero width on either side succeeds without drawing; the final comparison with b, which
    // these calls never touch, confirms it.
    EXPECT_TRUE(StretchBlt(a.dc, 0, 0, 0, 3, s.dc, 0, 0, 3, 3, SRCCOPY));
    EXPECT_TRUE(StretchBlt(a.dc, 0, 0, 3, 3, s.dc, 0, 0, 0, 3, SRCCOPY));
    EXPECT_EQ(Pixels(a), Pixels(b));
}

}  // namespace
