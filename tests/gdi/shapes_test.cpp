// Elliptic and polygon regions, lines, region fills and polygons, against
// coverage read from the reference GDI under Wine (GetRegionData and the
// pixels a 32-bpp DIB section received).
#include "raster_util.h"

#include <gtest/gtest.h>

#include <climits>

#include <set>
#include <utility>
#include <vector>

using namespace gdi;
using raster_test::Canvas;

namespace {

using Pixels = std::set<std::pair<int, int>>;

Pixels Coverage(HRGN rgn, const RECT& grid) {
    Pixels p;
    for (int y = grid.top; y < grid.bottom; ++y)
        for (int x = grid.left; x < grid.right; ++x)
            if (PtInRegion(rgn, x, y)) p.insert({x, y});
    return p;
}

// One span per row, from the first row down.
Pixels FromSpans(int top, std::initializer_list<std::pair<int, int>> spans) {
    Pixels p;
    int y = top;
    for (auto [l, r] : spans) {
        for (int x = l; x < r; ++x) p.insert({x, y});
        ++y;
    }
    return p;
}

Pixels Drawn(const Canvas& c) {
    Pixels p;
    for (int y = 0; y < c.H(); ++y)
        for (int x = 0; x < c.W(); ++x)
            if (c.Get(x, y) != 0) p.insert({x, y});
    return p;
}

TEST(EllipticRegion, CoverageAsTheReference) {
    struct Case {
        RECT box;
        Pixels want;
    };
    const Case cases[] = {
        // The box is one pixel too large on the right and at the bottom.
        {{0, 0, 10, 10}, FromSpans(0, {{3, 6}, {1, 8}, {1, 8}, {0, 9}, {0, 9}, {0, 9}, {1, 8}, {1, 8}, {3, 6}})},
        {{0, 0, 11, 7}, FromSpans(0, {{2, 8}, {1, 9}, {0, 10}, {0, 10}, {1, 9}, {2, 8}})},
        {{0, 0, 20, 9}, FromSpans(0, {{5, 14}, {2, 17}, {1, 18}, {0, 19}, {0, 19}, {1, 18}, {2, 17}, {5, 14}})},
        {{0, 0, 4, 4}, FromSpans(0, {{1, 2}, {0, 3}, {1, 2}})},
        {{0, 0, 6, 6}, FromSpans(0, {{1, 4}, {0, 5}, {0, 5}, {0, 5}, {1, 4}})},
        {{0, 0, 16, 12}, FromSpans(0, {{5, 10}, {3, 12}, {1, 14}, {1, 14}, {0, 15}, {0, 15}, {0, 15}, {1, 14}, {1, 14},
                                      {3, 12}, {5, 10}})},
        {{0, 0, 8, 16}, FromSpans(0, {{3, 4}, {2, 5}, {1, 6}, {1, 6}, {0, 7}, {0, 7}, {0, 7}, {0, 7}, {0, 7}, {0, 7},
                                     {0, 7}, {1, 6}, {1, 6}, {2, 5}, {3, 4}})},
        {{0, 0, 31, 7}, FromSpans(0, {{7, 23}, {2, 28}, {0, 30}, {0, 30}, {2, 28}, {7, 23}})},
        // Narrow ones: an even width can leave the tips' rows empty.
        {{0, 0, 9, 41}, FromSpans(0, {{0, 0}, {3, 5}, {2, 6}, {2, 6}, {1, 7}, {1, 7}, {1, 7}, {1, 7}, {1, 7}, {1, 7},
                                     {0, 8}, {0, 8}, {0, 8}, {0, 8}, {0, 8}, {0, 8}, {0, 8}, {0, 8}, {0, 8}, {0, 8},
                                     {0, 8}, {0, 8}, {0, 8}, {0, 8}, {0, 8}, {0, 8}, {0, 8}, {0, 8}, {0, 8}, {0, 8},
                                     {1, 7}, {1, 7}, {1, 7}, {1, 7}, {1, 7}, {1, 7}, {2, 6}, {2, 6}, {3, 5}, {0, 0}})},
        {{0, 0, 3, 8}, FromSpans(0, {{0, 0}, {0, 0}, {0, 0}, {0, 2}, {0, 0}, {0, 0}, {0, 0}})},
        // Tall ones whose top row is only two pixels across.
        {{0, 0, 9, 12},
         FromSpans(0, {{3, 5}, {1, 7}, {1, 7}, {0, 8}, {0, 8}, {0, 8}, {0, 8}, {0, 8}, {1, 7}, {1, 7}, {3, 5}})},
        {{0, 0, 11, 19}, FromSpans(0, {{4, 6}, {2, 8}, {2, 8}, {1, 9}, {1, 9}, {0, 10}, {0, 10}, {0, 10}, {0, 10},
                                      {0, 10}, {0, 10}, {0, 10}, {0, 10}, {1, 9}, {1, 9}, {2, 8}, {2, 8}, {4, 6}})},
        // Inverted boxes are taken upright; offsets move the shape.
        {{10, 10, 5, 5}, FromSpans(5, {{6, 8}, {5, 9}, {5, 9}, {6, 8}})},
        // Two pixels or less across: the shrunk rectangle whole.
        {{0, 0, 2, 5}, FromSpans(0, {{0, 1}, {0, 1}, {0, 1}, {0, 1}})},
        {{0, 0, 10, 2}, FromSpans(0, {{0, 9}})},
        {{0, 0, 10, 3}, FromSpans(0, {{0, 9}, {0, 9}})},
        {{0, 0, 0, 3}, FromSpans(0, {{-1, 0}, {-1, 0}})},
        {{50, 60, 51, 61}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.box.left << "," << c.box.top << "," << c.box.right << "," << c.box.bottom);
        HRGN r = CreateEllipticRgn(c.box.left, c.box.top, c.box.right, c.box.bottom);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(Coverage(r, RECT{-4, -4, 40, 40}), c.want);
        DeleteObject(r);
    }
}

TEST(EllipticRegion, RowWhereTheArcTurnsAsTheReference) {
    // The left inset of the top rows of tall boxes, down past the row where
    // the arc turns from steep to shallow (row 2, 9, 1 and 2 here): there the
    // row is as narrow as the shallow part's walk makes it, one pixel
    // narrower on each side than a walk from the side would leave it.
    struct Case {
        int w, h;
        std::vector<int> insets;
    };
    const Case cases[] = {
        {30, 54, {12, 10, 9, 7, 7, 6}},
        {69, 42, {27, 21, 18, 15, 13, 11, 9, 8, 7, 6, 4, 4}},
        {33, 118, {14, 13, 11, 11, 10}},
        {44, 123, {19, 17, 16, 14, 14}},
    };
    for (const Case& c : cases) {
        HRGN r = CreateEllipticRgn(0, 0, c.w, c.h);
        ASSERT_NE(r, nullptr);
        for (std::size_t j = 0; j < c.insets.size(); ++j) {
            SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << ", row " << j);
            const int y = int(j), x = c.insets[j], mirror = c.h - 2 - y;
            EXPECT_TRUE(PtInRegion(r, x, y));
            EXPECT_FALSE(PtInRegion(r, x - 1, y));
            EXPECT_TRUE(PtInRegion(r, c.w - 2 - x, mirror));
            EXPECT_FALSE(PtInRegion(r, c.w - 1 - x, mirror));
        }
        DeleteObject(r);
    }
}

TEST(EllipticRegion, LargeShapesAsTheReference) {
    // Row 0 and the widest row of large ellipses, offset boxes included.
    HRGN r = CreateEllipticRgn(0, 0, 100, 60);
    RECT box{};
    EXPECT_EQ(GetRgnBox(r, &box), COMPLEXREGION);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.right, 99);
    EXPECT_EQ(box.bottom, 59);
    DeleteObject(r);
    // A circle 142 across centred on a 100 x 100 square covers all of it but
    // the bottom-right pixel: the region is one pixel short on that side.
    r = CreateEllipticRgn(-21, -21, 121, 121);
    HRGN square = CreateRectRgn(0, 0, 100, 100);
    HRGN rest = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(rest, square, r, RGN_DIFF), SIMPLEREGION);
    EXPECT_EQ(GetRgnBox(rest, &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 99);
    EXPECT_EQ(box.top, 99);
    EXPECT_EQ(box.right, 100);
    EXPECT_EQ(box.bottom, 100);
    DeleteObject(rest);
    DeleteObject(square);
    DeleteObject(r);
}

// Curved and polygon regions are traced row by row: boxes more than 2^22
// pixels on a side give no region (as a region too large for memory would),
// at the limit they are made, and a rectangle of any size still is.
TEST(ShapeRegions, BoxesBeyondTheCurveLimitGiveNoRegion) {
    constexpr int kLimit = 1 << 22;
    const POINT tall[] = {{0, INT_MIN}, {10, INT_MAX}, {-10, 0}};
    const POINT atLimit[] = {{0, 0}, {3, kLimit}, {-3, kLimit / 2}};
    const POINT wide[] = {{INT_MIN, 0}, {INT_MAX, 2}, {0, 4}};
    struct Case {
        const char* what;
        HRGN region;
        bool made;
    } cases[] = {
        {"ellipse 2^32 across", CreateEllipticRgn(INT_MIN, 0, INT_MAX, 10), false},
        {"ellipse 2^32 high", CreateEllipticRgn(0, INT_MAX, 10, INT_MIN), false},
        {"ellipse one past the limit", CreateEllipticRgn(0, 0, 10, kLimit + 1), false},
        {"ellipse at the limit", CreateEllipticRgn(0, 0, 4, kLimit), true},
        {"polygon 2^32 high", CreatePolygonRgn(tall, 3, WINDING), false},
        {"polygon at the limit", CreatePolygonRgn(atLimit, 3, ALTERNATE), true},
        {"polygon 2^32 across, 4 rows", CreatePolygonRgn(wide, 3, ALTERNATE), true},
        {"rectangle 2^32 across", CreateRectRgn(INT_MIN, INT_MIN, INT_MAX, INT_MAX), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.region != nullptr, c.made) << c.what;
        if (c.region) DeleteObject(c.region);
    }
}

TEST(PolygonRegion, CoverageAsTheReferenceInBothModes) {
    struct Case {
        std::vector<POINT> points;
        int mode;
        Pixels want;
    };
    // Rows sample the pixels' top edges; crossings round up.
    const Case cases[] = {
        {{{90, 0}, {30, 60}, {90, 60}}, WINDING, [] {
             Pixels p;
             for (int y = 1; y < 60; ++y)
                 for (int x = 90 - y; x < 90; ++x) p.insert({x, y});
             return p;
         }()},
        {{{0, 0}, {10, 0}, {0, 10}}, ALTERNATE, [] {
             Pixels p;
             for (int y = 0; y < 10; ++y)
                 for (int x = 0; x < 10 - y; ++x) p.insert({x, y});
             return p;
         }()},
        {{{2, 1}, {17, 3}, {9, 14}}, ALTERNATE,
         FromSpans(2, {{3, 10}, {4, 17}, {4, 17}, {5, 16}, {5, 15}, {6, 15}, {6, 14}, {7, 13}, {7, 12}, {8, 12},
                       {8, 11}, {9, 10}})},
        // A self-crossing five-pointed star: the centre is a hole only in ALTERNATE.
        {{{10, 0}, {16, 19}, {0, 7}, {20, 7}, {4, 19}}, ALTERNATE, {}},
        {{{10, 0}, {16, 19}, {0, 7}, {20, 7}, {4, 19}}, WINDING, {}},
        {{{0, 0}, {5, 0}}, ALTERNATE, {}},
    };
    Pixels starAlternate, starWinding;
    for (const Case& c : cases) {
        HRGN r = CreatePolygonRgn(c.points.data(), int(c.points.size()), c.mode);
        ASSERT_NE(r, nullptr);
        const Pixels got = Coverage(r, RECT{-4, -4, 100, 64});
        if (c.points.size() == 5 && c.mode == ALTERNATE)
            starAlternate = got;
        else if (c.points.size() == 5)
            starWinding = got;
        else
            EXPECT_EQ(got, c.want) << c.points.size() << " points, mode " << c.mode;
        DeleteObject(r);
    }
    // The star's pentagon: inside the winding fill, outside the alternate one.
    EXPECT_TRUE(starWinding.count({10, 10}));
    EXPECT_FALSE(starAlternate.count({10, 10}));
    EXPECT_TRUE(starAlternate.count({10, 3}));
    for (const auto& p : starAlternate) EXPECT_TRUE(starWinding.count(p));
    EXPECT_EQ(CreatePolygonRgn(nullptr, 3, ALTERNATE), nullptr);
    const POINT one[] = {{0, 0}, {1, 1}};
    EXPECT_EQ(CreatePolygonRgn(one, 2, 3), nullptr);
}

TEST(Lines, BresenhamWithoutTheLastPixel) {
    Canvas c;
    raster_test::MakeDib(c, 48, 48, 32);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HGDIOBJ old = SelectObject(c.dc, pen);
    struct Case {
        POINT from, to;
        Pixels want;
    };
    // Halves on the minor axis go towards minus infinity in every octant.
    const Case cases[] = {
        {{20, 20}, {24, 22}, {{20, 20}, {21, 20}, {22, 21}, {23, 21}}},
        {{20, 20}, {16, 22}, {{20, 20}, {19, 20}, {18, 21}, {17, 21}}},
        {{20, 20}, {16, 18}, {{20, 20}, {19, 19}, {18, 19}, {17, 18}}},
        {{20, 20}, {22, 16}, {{20, 20}, {20, 19}, {21, 18}, {21, 17}}},
        {{20, 20}, {18, 24}, {{20, 20}, {19, 21}, {19, 22}, {18, 23}}},
        {{20, 20}, {20, 20}, {}},
        {{20, 20}, {23, 20}, {{20, 20}, {21, 20}, {22, 20}}},
        {{20, 20}, {17, 17}, {{20, 20}, {19, 19}, {18, 18}}},
    };
    for (const Case& k : cases) {
        std::memset(c.S().top, 0, std::size_t(c.S().strideBytes) * 48);
        POINT prev{};
        EXPECT_TRUE(MoveToEx(c.dc, k.from.x, k.from.y, &prev));
        EXPECT_TRUE(LineTo(c.dc, k.to.x, k.to.y));
        EXPECT_EQ(Drawn(c), k.want) << k.to.x << "," << k.to.y;
        for (const auto& p : Drawn(c)) EXPECT_EQ(c.Color(p.first, p.second), RGB(255, 0, 0));
        POINT now{};
        MoveToEx(c.dc, 0, 0, &now);
        EXPECT_EQ(now.x, k.to.x);
        EXPECT_EQ(now.y, k.to.y);
    }
    // Through a clip region, and with the null pen nothing at all.
    std::memset(c.S().top, 0, std::size_t(c.S().strideBytes) * 48);
    HRGN clip = CreateRectRgn(22, 0, 48, 48);
    SelectClipRgn(c.dc, clip);
    MoveToEx(c.dc, 20, 20, nullptr);
    LineTo(c.dc, 26, 20);
    EXPECT_EQ(Drawn(c), (Pixels{{22, 20}, {23, 20}, {24, 20}, {25, 20}}));
    SelectClipRgn(c.dc, nullptr);
    DeleteObject(clip);
    SelectObject(c.dc, GetStockObject(NULL_PEN));
    LineTo(c.dc, 40, 40);
    EXPECT_EQ(Drawn(c).size(), 4u);
    SelectObject(c.dc, old);
    DeleteObject(pen);
    EXPECT_FALSE(LineTo(nullptr, 1, 1));
    EXPECT_FALSE(MoveToEx(reinterpret_cast<HDC>(pen), 1, 1, nullptr));
}

TEST(RegionFills, FillPaintFrameAndPolygon) {
    Canvas c;
    raster_test::MakeDib(c, 24, 24, 32);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    HRGN disc = CreateEllipticRgn(2, 2, 12, 12);
    HGDIOBJ oldBrush = SelectObject(c.dc, blue);

    EXPECT_TRUE(FillRgn(c.dc, disc, red));
    const Pixels discPixels = Coverage(disc, RECT{0, 0, 24, 24});
    EXPECT_EQ(Drawn(c), discPixels);
    EXPECT_EQ(c.Color(6, 6), RGB(255, 0, 0));
    // The DC's own brush is untouched by FillRgn and used by PaintRgn.
    EXPECT_EQ(GetCurrentObject(c.dc, OBJ_BRUSH), blue);
    EXPECT_TRUE(PaintRgn(c.dc, disc));
    EXPECT_EQ(c.Color(6, 6), RGB(0, 0, 255));

    // A frame one pixel wide: the pixels with a neighbour outside.
    std::memset(c.S().top, 0, std::size_t(c.S().strideBytes) * 24);
    HRGN box = CreateRectRgn(14, 14, 20, 19);
    EXPECT_TRUE(FrameRgn(c.dc, box, red, 1, 1));
    Pixels ring;
    for (int y = 14; y < 19; ++y)
        for (int x = 14; x < 20; ++x)
            if (x == 14 || x == 19 || y == 14 || y == 18) ring.insert({x, y});
    EXPECT_EQ(Drawn(c), ring);

    // Polygon: the brush inside the polygon region, then the pen around it.
    std::memset(c.S().top, 0, std::size_t(c.S().strideBytes) * 24);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 255, 0));
    HGDIOBJ oldPen = SelectObject(c.dc, pen);
    const POINT tri[] = {{2, 2}, {12, 2}, {2, 12}};
    EXPECT_EQ(SetPolyFillMode(c.dc, WINDING), ALTERNATE);
    EXPECT_TRUE(Polygon(c.dc, tri, 3));
    EXPECT_EQ(c.Color(4, 4), RGB(0, 0, 255));
    EXPECT_EQ(c.Color(2, 2), RGB(0, 255, 0));
    EXPECT_EQ(c.Color(2, 12), RGB(0, 255, 0));  // the closing edge's first pixel
    EXPECT_EQ(c.Color(12, 2), RGB(0, 255, 0));
    EXPECT_EQ(c.Get(13, 2), 0u);

    // SaveDC / RestoreDC bring back the fill mode and the clip.
    const int level = SaveDC(c.dc);
    SetPolyFillMode(c.dc, ALTERNATE);
    SelectClipRgn(c.dc, disc);
    RestoreDC(c.dc, level);
    EXPECT_EQ(GetPolyFillMode(c.dc), WINDING);
    RECT clipBox{};
    EXPECT_EQ(GetClipBox(c.dc, &clipBox), SIMPLEREGION);
    EXPECT_EQ(clipBox.right, 24);

    SelectObject(c.dc, oldPen);
    SelectObject(c.dc, oldBrush);
    EXPECT_FALSE(FillRgn(c.dc, disc, reinterpret_cast<HBRUSH>(disc)));
    EXPECT_FALSE(FillRgn(c.dc, reinterpret_cast<HRGN>(red), red));
    EXPECT_FALSE(Polygon(c.dc, tri, 1));
    EXPECT_EQ(SetPolyFillMode(c.dc, 7), 0);
    for (HGDIOBJ o : {HGDIOBJ(pen), HGDIOBJ(red), HGDIOBJ(blue), HGDIOBJ(disc), HGDIOBJ(box)}) DeleteObject(o);
}

}  // namespace
