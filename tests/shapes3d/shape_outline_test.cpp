// The shape vocabulary: the primitive call and its coordinates for every code,
// the box kinds, and the bitmap outline.
#include "effect/fixture.h"

#include "shapes3d/shape_outline.h"

#include <display/didada15d.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace {

using namespace gdi;
using duvtest::Canvas;
using soft::OpKind;

// The outline's own list; the expectations below are keyed by code and
// cover every one of them.
const std::span<const std::uint32_t> kAllCodes = duv::ShapeCodes();

// One recorded shape call, copied out of the recorder so that it outlives it.
struct Call {
    OpKind kind;
    // The meaning follows the kind. Rectangle and Ellipse hold two opposite corners, and RoundRect
    // adds the corner ellipse's width and height. Pie holds two corners and then its two radial
    // points, and Polygon holds its vertices in drawing order.
    std::vector<POINT> points;
};

// The shape calls DrawShapeOutline makes for code in box.
std::vector<Call> Draw(std::uint32_t code, RECT box) {
    // The recorder sees coordinates, not pixels, so a box may lie partly off this canvas, as the
    // one with left = -7 does further down.
    Canvas canvas(200, 160);
    soft::Recording ops;
    soft::SetRecorder(canvas.dc(), &ops);
    // The result is expected to be 1 whatever the code, so this check also runs for codes that
    // draw nothing. The bitmap is null, which is why code 6005 cannot be examined through this
    // helper.
    EXPECT_EQ(duv::DrawShapeOutline(canvas.dc(), code, &box, nullptr, &box, 0, 1, 1), 1);
    // Detach before returning: ops is declared after canvas and so is destroyed first, and the
    // device context must not be left pointing at it.
    soft::SetRecorder(canvas.dc(), nullptr);
    std::vector<Call> calls;
    for (const auto& op : ops) calls.push_back({op.kind, op.points});
    return calls;
}

// Pairs give the expectations equality and readable failure messages.
std::vector<std::pair<int, int>> Pairs(const std::vector<POINT>& p) {
    std::vector<std::pair<int, int>> out;
    for (const POINT& q : p) out.emplace_back(q.x, q.y);
    return out;
}

// One row of the table below: the code, the box it is drawn in, and the single call expected for
// it.
struct Example {
    std::uint32_t code;
    RECT box;
    OpKind kind;
    std::vector<std::pair<int, int>> points;
};

TEST(ShapeOutline, DrawsTheExampleCallsExactly) {
    // A box wider than high tells the fitted shapes from the stretched ones. Code 1000 takes the
    // centred 60 x 60 square, so its left edge is (100 - 60) / 2 = 20, while 2000 takes all 100
    // columns.
    const RECT b100x60{0, 0, 100, 60};
    // Rectangles and ellipses are given the exclusive right and bottom edges, here 80 and 60.
    // Pies, and polygons such as 6001, are given the last pixel, 79 and 59. The round corners are
    // a quarter of the drawn width and height: 25 x 15 for 2001, 15 x 15 for 1001. For 5002, a top
    // of 2 and a height of 95 put the last row at 2 + 95 - 1 = 96.
    const std::vector<Example> examples = {
        {1000, b100x60, OpKind::Rectangle, {{20, 0}, {80, 60}}},
        {2000, b100x60, OpKind::Rectangle, {{0, 0}, {100, 60}}},
        {1001, b100x60, OpKind::RoundRect, {{20, 0}, {80, 60}, {15, 15}}},
        {2001, b100x60, OpKind::RoundRect, {{0, 0}, {100, 60}, {25, 15}}},
        {7000, b100x60, OpKind::Ellipse, {{20, 0}, {80, 60}}},
        {8000, b100x60, OpKind::Ellipse, {{0, 0}, {100, 60}}},
        {6001, b100x60, OpKind::Polygon, {{50, 0}, {79, 30}, {50, 59}, {20, 30}}},
        {7001, b100x60, OpKind::Pie, {{20, 0}, {79, 59}, {49, 0}, {20, 29}}},
        // The ellipse sectors on the full box: N (49, 0), W (0, 29), E (99, 29), S (49, 59).
        {8006, b100x60, OpKind::Pie, {{0, 0}, {99, 59}, {49, 59}, {49, 0}}},
        {8011, b100x60, OpKind::Pie, {{0, 0}, {99, 59}, {49, 0}, {99, 29}}},
        {8012, b100x60, OpKind::Pie, {{0, 0}, {99, 59}, {99, 29}, {49, 59}}},
        {10000, b100x60, OpKind::Polygon,
         {{37, 0}, {37, 22}, {0, 22}, {0, 37}, {37, 37}, {37, 59}, {62, 59}, {62, 37}, {99, 37}, {99, 22}, {62, 22},
          {62, 0}}},
        {9000, b100x60, OpKind::Polygon, {{80, 30}, {55, 35}, {50, 60}, {45, 35}, {20, 30}, {45, 25}, {50, 0}, {55, 25}}},
        // The fitted boxes: 110 x 95 at top 2; 95 x 110 at left 2; 104 x 98 at top 1.
        {5002, {0, 0, 110, 100}, OpKind::Polygon, {{55, 2}, {109, 96}, {0, 96}}},
        {5000, {0, 0, 100, 110}, OpKind::Polygon, {{2, 55}, {96, 109}, {96, 0}}},
        {6002, {0, 0, 104, 100}, OpKind::Polygon, {{52, 1}, {103, 38}, {83, 98}, {20, 98}, {0, 38}}},
        // The diagonal line runs to the box's corner itself, not its last pixel.
        {6004, {3, 4, 20, 30}, OpKind::Polygon, {{3, 4}, {20, 30}}},
        // 2(w/4) against w/2 when w mod 4 is 2: w = 30, w/4 = 7, w/8 = 3.
        {11006, {0, 0, 30, 30}, OpKind::Polygon,
         {{0, 22}, {3, 29}, {3, 26}, {26, 26}, {26, 3}, {29, 3}, {22, 0}, {15, 3}, {18, 3}, {18, 18}, {3, 18},
          {3, 15}}},
    };
    for (const Example& e : examples) {
        SCOPED_TRACE(e.code);
        const std::vector<Call> calls = Draw(e.code, e.box);
        // This has to stop the test when it fails, since calls[0] is read right after it.
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].kind, e.kind);
        EXPECT_EQ(Pairs(calls[0].points), e.points);
    }
}

TEST(ShapeOutline, TheTableHoldsEachOfTheEightyCodesOnce) {
    // Squares, rectangles, parallelograms, trapezoids, triangles, the other
    // polygons and the bitmap, circles, ellipses, stars, crosses, arrows.
    constexpr std::pair<std::uint32_t, std::uint32_t> kRanges[] = {
        {1000, 1001}, {2000, 2001}, {3000, 3003}, {4000, 4003}, {5000, 5011},   {6000, 6005},
        {7000, 7012}, {8000, 8012}, {9000, 9005}, {10000, 10002}, {11000, 11014},
    };
    std::vector<std::uint32_t> want;
    for (auto [first, last] : kRanges)
        for (std::uint32_t c = first; c <= last; ++c) want.push_back(c);
    std::vector<std::uint32_t> have(kAllCodes.begin(), kAllCodes.end());
    std::sort(have.begin(), have.end());
    EXPECT_EQ(have, want);
}

TEST(ShapeOutline, UnknownCodesDrawNothing) {
    // Most of these sit one past the end of a run of valid codes, such as 1002 after 1001 or 5012
    // after 5011; 0 and the largest 32-bit value cover the extremes. Draw still expects a result
    // of 1, so an unknown code is not reported as an error.
    for (std::uint32_t code : {0u, 999u, 1002u, 2002u, 3004u, 5012u, 6006u, 7013u, 8013u, 9006u, 11015u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(code);
        EXPECT_TRUE(Draw(code, RECT{0, 0, 100, 60}).empty());
    }
}

// The vertex counts as the shapes were designed: a formula left out or
// doubled in the table shows here.
TEST(ShapeOutline, EveryCodeMakesOneCallOfItsKindAndCount) {
    // A new polygon code needs an entry here, because a code that is absent from this map and is
    // no pie has just its number of calls checked. That is the case for 1000, 1001, 2000, 2001,
    // 7000 and 8000, whose kinds the example table pins instead.
    const std::map<std::uint32_t, int> polygonCounts = {
        {3000, 4},   {3001, 4},   {3002, 4},   {3003, 4},   {4000, 4},   {4001, 4},   {4002, 4},   {4003, 4},
        {5000, 3},   {5001, 3},   {5002, 3},   {5003, 3},   {5004, 3},   {5005, 3},   {5006, 3},   {5007, 3},
        {5008, 3},   {5009, 3},   {5010, 3},   {5011, 3},   {6001, 4},   {6003, 6},   {10000, 12}, {10001, 12},
        {10002, 12}, {11000, 7},  {11001, 7},  {11002, 7},  {11003, 7},  {11004, 10}, {11005, 10}, {11006, 12},
        {11007, 12}, {11008, 12}, {11009, 12}, {11010, 17}, {11011, 17}, {11012, 17}, {11013, 17}, {11014, 24},
        {6000, 8},   {6002, 5},   {9001, 5},   {6004, 2},   {9000, 8},   {9002, 16},  {9003, 32},  {9004, 48},
        {9005, 64},
    };
    for (std::uint32_t code : kAllCodes) {
        if (code == 6005) continue;  // a region, no shape call
        SCOPED_TRACE(code);
        const std::vector<Call> calls = Draw(code, RECT{10, 20, 107, 85});
        ASSERT_EQ(calls.size(), 1u);
        const Call& c = calls[0];
        // The division picks the family: 7012 / 1000 is 7. The first code of the two families,
        // 7000 and 8000, is the whole ellipse and so is left out.
        if ((code / 1000 == 7 && code != 7000) || (code / 1000 == 8 && code != 8000)) {
            EXPECT_EQ(c.kind, OpKind::Pie);
        } else if (polygonCounts.count(code)) {
            EXPECT_EQ(c.kind, OpKind::Polygon);
            EXPECT_EQ(int(c.points.size()), polygonCounts.at(code));
        }
    }
}

// Polygons stay on the box's pixels: within [l, r - 1] x [t, b - 1] of the
// box they are drawn in, and they touch all four of its sides.
TEST(ShapeOutline, PolygonsStayOnTheirBoxAndTouchEverySide) {
    // The sizes are 97 x 65, 64 x 64, 33 x 86 and 57 x 26: odd and even sides, wide, square and
    // tall, and one box with a negative left edge. Formulas that forget the origin or round the
    // wrong way show up in one of them.
    const RECT boxes[] = {{10, 20, 107, 85}, {0, 0, 64, 64}, {5, 5, 38, 91}, {-7, 3, 50, 29}};
    for (const RECT& box : boxes) {
        for (std::uint32_t code : kAllCodes) {
            // Rectangles, ellipses and pies are not polygons, 6005 makes no shape call, and 6004
            // is the line that ends on the box's corner itself, one pixel beyond the limit tested
            // here.
            if (code < 3000 || code == 6004 || code == 6005 || (code >= 7000 && code < 9000)) continue;
            SCOPED_TRACE(testing::Message() << code << " in " << box.left << "," << box.top << "," << box.right
                                            << "," << box.bottom);
            const std::vector<Call> calls = Draw(code, box);
            ASSERT_EQ(calls.size(), 1u);
            // Starting from the opposite extremes lets the first vertex set all four values.
            int minX = INT32_MAX, minY = INT32_MAX, maxX = INT32_MIN, maxY = INT32_MIN;
            for (const POINT& p : calls[0].points) {
                minX = std::min(minX, int(p.x)), maxX = std::max(maxX, int(p.x));
                minY = std::min(minY, int(p.y)), maxY = std::max(maxY, int(p.y));
            }
            // The stars reach their box's far side (vertex 2 at cy + h/2).
            const int far = code >= 9000 && code != 9001 ? 0 : 1;
            EXPECT_GE(minX, box.left);
            EXPECT_GE(minY, box.top);
            EXPECT_LE(maxX, box.right - far);
            EXPECT_LE(maxY, box.bottom - far);
            // These codes stretch to the whole box and so must reach its sides. The rest are just
            // held inside, because a shape that keeps its proportions can leave a margin: 9000 in
            // a 100 x 60 box uses columns 20 to 80.
            const bool full = (code >= 3000 && code < 5000) || (code >= 5004 && code < 5012) || code >= 10000;
            if (full) {
                EXPECT_EQ(minX, box.left);
                EXPECT_EQ(minY, box.top);
                EXPECT_EQ(maxX, box.right - 1);
                EXPECT_EQ(maxY, box.bottom - 1);
            }
        }
    }
}

// The mirrored shapes are each other's mirror images on a box of odd size
// (where w/2 from the left is w/2 from the last column too).
TEST(ShapeOutline, MirroredShapesAreMirrorImages) {
    // The exclusive edges are right = 101 and bottom = 71. A column x mirrors to 4 + 101 - 1 - x,
    // so 4 and 100 change places and the middle column 52 stays where it is.
    const RECT box{4, 6, 4 + 97, 6 + 65};
    // Sets are compared because a mirrored outline may start at another vertex and run the other
    // way round. A set also merges equal points, so the number of vertices is left to the count
    // test above.
    const auto pointSet = [&](std::uint32_t code, bool flipX, bool flipY) {
        std::set<std::pair<int, int>> out;
        const std::vector<Call> calls = Draw(code, box);
        // at(0) throws if nothing was drawn, which fails the test. An ASSERT cannot stand here,
        // since it returns void and this lambda returns a value.
        for (const POINT& p : calls.at(0).points)
            out.emplace(flipX ? box.left + box.right - 1 - p.x : p.x, flipY ? box.top + box.bottom - 1 - p.y : p.y);
        return out;
    };
    // A pair that names the same code twice states that the shape is its own mirror image.
    const std::pair<std::uint32_t, std::uint32_t> leftRight[] = {
        {3000, 3001},   {4000, 4001},   {4002, 4002},   {5004, 5005},   {5006, 5006},   {5008, 5010},
        {5009, 5011},   {10000, 10000}, {10001, 10001}, {10002, 10002}, {11000, 11001}, {11002, 11002},
        {11004, 11004}, {11005, 11005}, {11006, 11008}, {11007, 11009}, {11010, 11010}, {11011, 11013},
        {11012, 11012}, {11014, 11014},
    };
    const std::pair<std::uint32_t, std::uint32_t> upDown[] = {
        {3002, 3003},   {4000, 4000},   {4002, 4003},   {5004, 5004},   {5006, 5007},   {5008, 5009},
        {5010, 5011},   {11000, 11000}, {11002, 11003}, {11004, 11004}, {11005, 11005}, {11006, 11007},
        {11008, 11009}, {11010, 11012}, {11011, 11011}, {11013, 11013}, {11014, 11014},
    };
    // Flipping just the first shape is enough, because a flip undoes itself: if a flipped gives b,
    // then b flipped gives a.
    for (auto [a, b] : leftRight) {
        SCOPED_TRACE(testing::Message() << a << " | " << b);
        EXPECT_EQ(pointSet(a, true, false), pointSet(b, false, false));
    }
    for (auto [a, b] : upDown) {
        SCOPED_TRACE(testing::Message() << a << " / " << b);
        EXPECT_EQ(pointSet(a, false, true), pointSet(b, false, false));
    }
}

TEST(ShapeOutline, StarsStartAtTheRightAndTurnClockwise) {
    for (auto [code, n] : {std::pair{9002u, 16}, {9003u, 32}, {9004u, 48}, {9005u, 64}}) {
        SCOPED_TRACE(code);
        const std::vector<Call> calls = Draw(code, RECT{0, 0, 100, 60});
        ASSERT_EQ(calls.size(), 1u);
        const auto& p = calls[0].points;
        // The vertices p[1] and p[n / 4] are read below, so a wrong count must end the test here.
        // Even indices are outer points and odd ones inner, and n / 4 is even for all four stars:
        // 4, 8, 12 and 16.
        ASSERT_EQ(int(p.size()), n);
        // The star is centred on (50, 30) with an outer radius of 30, half the box's shorter side.
        // As y grows downwards, a clockwise turn goes from here to (50, 60).
        EXPECT_EQ(Pairs({p[0]}), (std::vector<std::pair<int, int>>{{80, 30}}));
        // A quarter turn later: straight down, on the outer circle.
        EXPECT_EQ(Pairs({p[std::size_t(n / 4)]}), (std::vector<std::pair<int, int>>{{50, 60}}));
        // The inner vertices lie at 12515/32767 of the radius: 60 * 12515 / 32767 = 22.
        EXPECT_EQ(p[1].y > 30, true);
        // The 60 in the sum above is the star's full height, so 22 compares with an outer radius
        // of 30. The tolerance covers whole-pixel coordinates, which can shift a vertex by up to
        // about 1.4.
        const double r = std::hypot(p[1].x - 50.0, p[1].y - 30.0);
        EXPECT_NEAR(r, 22.0, 1.5);
    }
}

// ---- the bitmap outline -----------------------------------------------------

// A 24-bpp kernel bitmap, white, with black where ink(x, y) holds.
struct InkBitmap {
    dz::BitmapHandle bm{};
    // The ink callback is given picture coordinates, with row 0 at the top, whatever the
    // orientation of the stored rows.
    InkBitmap(int w, int h, const std::function<bool(int, int)>& ink, int orientation = 1) {
        EXPECT_EQ(dz::AllocateBitmap(&bm, sizeof bm, 0, w, h, 24, 2, nullptr, orientation, nullptr, 0), dz::kOk);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // With orientation 4 the stored rows run from the bottom up, so in a picture 2
                // high, row 0 is stored as row 1.
                const int row = orientation == 4 ? h - 1 - y : y;  // picture row y
                dz::SetBitmapPixel(&bm, x, row, ink(x, y) ? RGB(0, 0, 0) : RGB(255, 255, 255));
            }
    }
    ~InkBitmap() { dz::FreeBitmap(&bm); }
};

TEST(ShapeOutline, BitmapOutlineFillsTheSilhouetteFramesItAndKeepsItAsTheClip) {
    // A 10 x 10 picture with an ink block at columns 2..6, rows 3..7, shown
    // at twice its size in a 20 x 20 box at (10, 10); no pen.
    InkBitmap pic(10, 10, [](int x, int y) { return x >= 2 && x < 7 && y >= 3 && y < 8; });
    // Taken while pic is alive, because pic is still alive at the final comparison.
    const std::size_t live = dz::LiveCount();
    {
        Canvas canvas(40, 40);
        // A colour that neither the brush nor the pen uses, so an untouched pixel can be
        // recognised.
        canvas.Fill([](int, int) { return 0x123456u; });
        HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
        HGDIOBJ old = SelectObject(canvas.dc(), brush);
        const RECT box{10, 10, 30, 30};
        // The last two arguments switch the pen off. Red is passed all the same, so a frame drawn
        // by mistake would fail the pixel check.
        EXPECT_EQ(duv::DrawShapeOutline(canvas.dc(), 6005, &box, &pic.bm, &box, RGB(255, 0, 0), 0, 0), 1);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                // At twice the size, columns 2 to 6 become 10 + 2 * 2 = 14 up to, not including,
                // 10 + 7 * 2 = 24, and rows 3 to 7 become 16 up to 26.
                const bool inside = x >= 14 && x < 24 && y >= 16 && y < 26;
                // The canvas reads back as 0xRRGGBB, while RGB() packs red into the low byte. The
                // brush RGB(0, 0, 255) is therefore 0x0000FF here.
                ASSERT_EQ(canvas.at(x, y), inside ? 0x0000FFu : 0x123456u) << x << "," << y;
            }
        // The clip is still in place after the call, so later drawing on this device context stays
        // within the silhouette until the clip is changed.
        RECT clip{};
        EXPECT_EQ(GetClipBox(canvas.dc(), &clip), SIMPLEREGION);
        EXPECT_EQ(Pairs({POINT{clip.left, clip.top}, POINT{clip.right, clip.bottom}}),
                  (std::vector<std::pair<int, int>>{{14, 16}, {24, 26}}));
        // A brush must not be deleted while it is selected, so the old one goes back first.
        SelectObject(canvas.dc(), old);
        DeleteObject(brush);
    }
    {
        // Pen width 2: the region box grows to (8, 8, 32, 32), 24 x 24 for a
        // 20-wide reference, so the 10-pixel picture shows 2.4 times as
        // large; the frame is 2 pixels wide inside the region's edge.
        Canvas canvas(40, 40);
        canvas.Fill([](int, int) { return 0x123456u; });
        HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
        HGDIOBJ old = SelectObject(canvas.dc(), brush);
        const RECT box{10, 10, 30, 30};
        EXPECT_EQ(duv::DrawShapeOutline(canvas.dc(), 6005, &box, &pic.bm, &box, RGB(255, 0, 0), 1, 2), 1);
        // Columns 2..6 of 10 over 24: destination columns whose centre
        // samples them, x = 5 .. 16 (x * 10 / 24 + ...); rows 3..7: 7 .. 18.
        RECT clip{};
        // Column x samples picture column (x + 0.5) * 10 / 24. For x = 4 that is 1.9, still
        // outside the ink; x = 5 gives 2.3, x = 16 gives 6.9, and x = 17 gives 7.3, outside again.
        // The exclusive edge is therefore 8 + 17 = 25.
        EXPECT_EQ(GetClipBox(canvas.dc(), &clip), SIMPLEREGION);
        EXPECT_EQ(Pairs({POINT{clip.left, clip.top}, POINT{clip.right, clip.bottom}}),
                  (std::vector<std::pair<int, int>>{{8 + 5, 8 + 7}, {8 + 17, 8 + 19}}));
        for (int y = clip.top; y < clip.bottom; ++y)
            for (int x = clip.left; x < clip.right; ++x) {
                // The clip is 12 x 12, from (13, 15) to (25, 27), so a frame 2 wide leaves 8 x 8
                // pixels of brush in the middle.
                const bool frame = x < clip.left + 2 || x >= clip.right - 2 || y < clip.top + 2 || y >= clip.bottom - 2;
                ASSERT_EQ(canvas.at(x, y), frame ? 0xFF0000u : 0x0000FFu) << x << "," << y;
            }
        // The pixel just left of the region stays untouched, which shows that the frame grows
        // inwards from the edge.
        EXPECT_EQ(canvas.at(clip.left - 1, clip.top), 0x123456u);
        SelectObject(canvas.dc(), old);
        DeleteObject(brush);
    }
    EXPECT_EQ(dz::LiveCount(), live);
}

TEST(ShapeOutline, BitmapOutlineWithoutAPictureDrawsNothing) {
    const std::size_t live = dz::LiveCount();
    Canvas canvas(20, 20);
    canvas.Fill([](int, int) { return 0x123456u; });
    const RECT box{0, 0, 20, 20};
    dz::BitmapHandle empty{};
    // This sets size and depth but gives the handle no pixels, so it is a bitmap without an image
    // and needs no FreeBitmap.
    dz::InitBitmap(&empty, sizeof empty, 5, 5, 24);
    // Three ways of having no picture: a null bitmap, a bitmap without an image, and that same
    // bitmap with a null second box. The result is 1 for all of them, so a caller cannot tell from
    // it that nothing was drawn.
    EXPECT_EQ(duv::DrawShapeOutline(canvas.dc(), 6005, &box, nullptr, &box, 0, 1, 1), 1);
    EXPECT_EQ(duv::DrawShapeOutline(canvas.dc(), 6005, &box, &empty, &box, 0, 1, 1), 1);
    EXPECT_EQ(duv::DrawShapeOutline(canvas.dc(), 6005, &box, &empty, nullptr, 0, 1, 1), 1);
    for (std::uint32_t p : canvas.Pixels()) ASSERT_EQ(p, 0x123456u);
    EXPECT_EQ(dz::LiveCount(), live);
}

TEST(ShapeOutline, BitmapOutlineReleasesEverythingWhenACreationFails) {
    InkBitmap pic(8, 8, [](int x, int y) { return (x + y) % 3 == 0; });
    const std::size_t live = dz::LiveCount();
    const RECT box{2, 2, 30, 30};
    // Each pass makes a later creation fail, so that the cleanup is tried from different points of
    // the call.
    for (int n = 1; n <= 6; ++n) {
        SCOPED_TRACE(n);
        Canvas canvas(32, 32);
        // Armed after the Canvas is built, so that nothing the Canvas sets up can use up the
        // count.
        dz::FailNthCreation(n);
        // A failed creation still gives the result 1. The pen width of 3 means there is a frame to
        // draw as well as a fill.
        EXPECT_EQ(duv::DrawShapeOutline(canvas.dc(), 6005, &box, &pic.bm, &box, RGB(255, 0, 0), 1, 3), 1);
        // Zero disarms the failure, which may still be pending if the call made fewer than n
        // creations.
        dz::FailNthCreation(0);
        EXPECT_EQ(dz::LiveCount(), live);
    }
}

// ---- the display library's outline services ---------------------------------

int Bit(const dz::BitmapHandle& bm, int x, int y) {
    // Takes y as the picture shows it and finds the stored row, which is counted from the bottom
    // when the orientation is 4.
    const int row = bm.orientation == 4 ? bm.height - 1 - y : y;
    // The leftmost pixel is the highest bit of its byte: x = 10 is in byte 1, at bit 7 - 2 = 5.
    return (bm.data[std::size_t(row) * bm.stride + std::size_t(x >> 3)] >> (7 - (x & 7))) & 1;
}

TEST(BitmapOutline, ResampleStretchesThePictureByCentres) {
    // 3 x 2 picture: ink at (0, 0), (2, 0), (1, 1); orientation 4 to check
    // that rows are taken as the picture shows them.
    InkBitmap pic(3, 2, [](int x, int y) { return (x + y) % 2 == 0; }, 4);
    dz::BitmapHandle work{};
    // Only the size and depth are set here; the pixels come with the resampling, and FreeBitmap
    // releases them at the end.
    ASSERT_EQ(dz::InitBitmap(&work, sizeof work, 7, 4, 1), dz::kOk);
    // 6 x 4 of the frame shown in a 7-wide bitmap: column 6 is beyond it.
    ASSERT_EQ(dd::ResampleBitmap(&work, &pic.bm, dd::BitmapTransform{1, 6, 3, 4, 2, -5, -9}, 1), dz::kOk);
    // Column x samples (x + 0.5) * 3 / 6, so columns 0 and 1 show picture column 0, 2 and 3 show
    // column 1, and 4 and 5 show column 2. The offsets -5 and -9 leave no trace in the result.
    const char* expected[] = {"11..11.", "11..11.", "..11...", "..11..."};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 7; ++x) EXPECT_EQ(Bit(work, x, y), expected[y][x] == '1') << x << "," << y;
    // With black as the background every white pixel is the picture.
    ASSERT_EQ(dd::ResampleBitmap(&work, &pic.bm, dd::BitmapTransform{1, 6, 3, 4, 2, 0, 0}, 0), dz::kOk);
    // Column 6 is left out this time, as it lies beyond the 6-wide frame.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(Bit(work, x, y), expected[y][x] != '1') << x << "," << y;
    dz::FreeBitmap(&work);
}

TEST(BitmapOutline, RegionCoversTheSetPixelsMapped) {
    dz::BitmapHandle mono{};
    ASSERT_EQ(dz::InitBitmap(&mono, sizeof mono, 9, 5, 1), dz::kOk);
    // Nine columns need a second byte per row, and the lone pixel at (8, 4) is in it. It is also
    // the last pixel of the last row, so a run that ends at the bitmap's edge is covered too.
    InkBitmap pic(9, 5, [](int x, int y) { return (y == 1 || y == 2) ? x >= 2 && x < 5 : (y == 4 && x == 8); });
    ASSERT_EQ(dd::ResampleBitmap(&mono, &pic.bm, dd::BitmapTransform{1, 9, 9, 5, 5, 0, 0}, 1), dz::kOk);

    HRGN rgn = nullptr;
    ASSERT_EQ(dd::RegionFromBitmap(&mono, dd::BitmapTransform{1, 1, 1, 1, 1, 0, 0}, &rgn), dz::kOk);
    ASSERT_NE(rgn, nullptr);
    // Region rectangles exclude their right and bottom edges, so this one covers columns 2 to 4
    // and rows 1 to 2.
    HRGN expected = CreateRectRgn(2, 1, 5, 3);
    HRGN corner = CreateRectRgn(8, 4, 9, 5);
    CombineRgn(expected, expected, corner, RGN_OR);
    EXPECT_TRUE(EqualRgn(rgn, expected));
    // The caller owns the region, and the next call overwrites rgn, so it has to be deleted first.
    DeleteObject(rgn);

    // Twice as wide, three times as high, moved by (10, -1).
    ASSERT_EQ(dd::RegionFromBitmap(&mono, dd::BitmapTransform{1, 2, 1, 3, 1, 10, -1}, &rgn), dz::kOk);
    // Edges map as x * 2 + 10 and y * 3 - 1. The block's 2 and 5 become 14 and 20, its 1 and 3
    // become 2 and 8, and the single pixel becomes (26, 11) to (28, 14).
    SetRectRgn(expected, 14, 2, 20, 8);
    SetRectRgn(corner, 26, 11, 28, 14);
    CombineRgn(expected, expected, corner, RGN_OR);
    EXPECT_TRUE(EqualRgn(rgn, expected));
    DeleteObject(rgn);
    DeleteObject(corner);
    DeleteObject(expected);
    dz::FreeBitmap(&mono);
}

TEST(BitmapOutline, ManyRunsMakeOneRegion) {
    // A checkerboard of 64 x 64: 2048 single-pixel rectangles.
    dz::BitmapHandle mono{};
    ASSERT_EQ(dz::InitBitmap(&mono, sizeof mono, 64, 64, 1), dz::kOk);
    // Ink pixels touch at their corners alone, so no two of them can be joined into a larger
    // rectangle.
    InkBitmap pic(64, 64, [](int x, int y) { return (x + y) % 2 == 0; });
    ASSERT_EQ(dd::ResampleBitmap(&mono, &pic.bm, dd::BitmapTransform{1, 64, 64, 64, 64, 0, 0}, 1), dz::kOk);
    HRGN rgn = nullptr;
    ASSERT_EQ(dd::RegionFromBitmap(&mono, dd::BitmapTransform{1, 1, 1, 1, 1, 0, 0}, &rgn), dz::kOk);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) ASSERT_EQ(bool(PtInRegion(rgn, x, y)), (x + y) % 2 == 0) << x << "," << y;
    DeleteObject(rgn);
    dz::FreeBitmap(&mono);
}

TEST(BitmapOutline, RefusesWhatItCannotUse) {
    InkBitmap pic(4, 4, [](int, int) { return true; });
    // mono is a proper 1-bpp target, deep is a target of the wrong depth, and none is a source
    // without pixels.
    dz::BitmapHandle mono{}, deep{}, none{};
    ASSERT_EQ(dz::InitBitmap(&mono, sizeof mono, 4, 4, 1), dz::kOk);
    ASSERT_EQ(dz::InitBitmap(&deep, sizeof deep, 4, 4, 24), dz::kOk);
    ASSERT_EQ(dz::InitBitmap(&none, sizeof none, 4, 4, 24), dz::kOk);
    const dd::BitmapTransform id{1, 4, 4, 4, 4, 0, 0};
    // The calls down to the null source differ from a valid one in a single argument: the
    // transform's first field, a zero divisor, a negative size, a background other than 0 or 1, a
    // 24-bpp target, and a null target or source.
    EXPECT_EQ(dd::ResampleBitmap(&mono, &pic.bm, dd::BitmapTransform{2, 4, 4, 4, 4, 0, 0}, 1), dz::kBadArgument);
    EXPECT_EQ(dd::ResampleBitmap(&mono, &pic.bm, dd::BitmapTransform{1, 4, 0, 4, 4, 0, 0}, 1), dz::kBadArgument);
    EXPECT_EQ(dd::ResampleBitmap(&mono, &pic.bm, dd::BitmapTransform{1, -4, 4, 4, 4, 0, 0}, 1), dz::kBadArgument);
    EXPECT_EQ(dd::ResampleBitmap(&mono, &pic.bm, id, 2), dz::kBadArgument);
    EXPECT_EQ(dd::ResampleBitmap(&deep, &pic.bm, id, 1), dz::kBadArgument);
    EXPECT_EQ(dd::ResampleBitmap(nullptr, &pic.bm, id, 1), dz::kBadArgument);
    EXPECT_EQ(dd::ResampleBitmap(&mono, nullptr, id, 1), dz::kBadArgument);
    EXPECT_EQ(dd::ResampleBitmap(&mono, &none, id, 1), dz::kNoImage);
    // A value that is not null, so that the check after the next call proves the output is cleared
    // on failure.
    HRGN rgn = reinterpret_cast<HRGN>(1);
    // mono still has no image here, because the resampling calls on it so far were all refused.
    EXPECT_EQ(dd::RegionFromBitmap(&mono, id, &rgn), dz::kNoImage);
    EXPECT_EQ(rgn, nullptr);
    EXPECT_EQ(dd::RegionFromBitmap(&pic.bm, id, &rgn), dz::kBadArgument);  // not 1 bpp
    EXPECT_EQ(dd::RegionFromBitmap(&mono, id, nullptr), dz::kBadArgument);
    // An all-background picture gives an empty region, not a failure.
    InkBitmap blank(4, 4, [](int, int) { return false; });
    // The first successful call on mono, which gives it the pixels that RegionFromBitmap needs.
    ASSERT_EQ(dd::ResampleBitmap(&mono, &blank.bm, id, 1), dz::kOk);
    ASSERT_EQ(dd::RegionFromBitmap(&mono, dd::BitmapTransform{1, 1, 1, 1, 1, 0, 0}, &rgn), dz::kOk);
    RECT box{};
    // An empty region is still a real object, so it has to be deleted like any other.
    EXPECT_EQ(GetRgnBox(rgn, &box), NULLREGION);
    DeleteObject(rgn);
    dz::FreeBitmap(&mono);
}

}  // namespace
