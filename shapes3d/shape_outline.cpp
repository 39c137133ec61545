// Shape outlines: eighty numbered shapes, each one GDI primitive call whose
// coordinates come from a single table of vertex formulas.
//
// Every coordinate is an anchor of the shape's box (its left, right or last
// column, its top, bottom or last row, or 0) plus whole multiples of the
// box's integer fractions w/2, w/4, w/8 and (3w)/8 (h/... for rows), of a
// per-shape constant and of 1.  The fractions are truncated before they are
// multiplied, so 2(w/4) is not w/2 when w mod 4 is 2 or 3: that is what
// keeps the arrows' shafts and heads on whole pixels the way they were
// drawn.  Polygons use the last column and row (r - 1, b - 1) so they stay
// inside the box; Rectangle, RoundRect and Ellipse take the box as GDI does.
#include "shape_outline.h"

#include <common/effect/tracked.h>
#include <display/didada15d.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <vector>

namespace duv {
namespace {

// ---- the vertex formulas ----------------------------------------------------

enum class Anchor : std::uint8_t { None, Zero, Low, High, Last };

// Slots of a coordinate's multiples, in the order Evaluate reads them.
enum Slot { kHalf, kQuarter, kEighth, kThreeEighths, kConstant, kOne, kSlots };

struct Coord {
    Anchor anchor = Anchor::None;
    std::int8_t times[kSlots] = {};
};

// Axis 0 for columns, 1 for rows: a column formula cannot pick up a row's
// fraction by mistake.
template <int Axis>
struct Axial {
    Coord c;
};
template <int Axis>
struct Quantity {
    Slot slot;
    int times;
};
template <int Axis>
constexpr Quantity<Axis> operator*(int n, Quantity<Axis> q) {
    return {q.slot, q.times * n};
}
template <int Axis>
constexpr Axial<Axis> operator+(Axial<Axis> e, Quantity<Axis> q) {
    e.c.times[q.slot] = std::int8_t(e.c.times[q.slot] + q.times);
    return e;
}
template <int Axis>
constexpr Axial<Axis> operator-(Axial<Axis> e, Quantity<Axis> q) {
    return e + (-1) * q;
}
template <int Axis>
constexpr Axial<Axis> operator+(Axial<Axis> e, int n) {
    return e + Quantity<Axis>{kOne, n};
}
template <int Axis>
constexpr Axial<Axis> operator-(Axial<Axis> e, int n) {
    return e + Quantity<Axis>{kOne, -n};
}

using X = Axial<0>;
using Y = Axial<1>;
constexpr X L{{Anchor::Low}}, R{{Anchor::High}}, R1{{Anchor::Last}}, X0{{Anchor::Zero}};
constexpr Y T{{Anchor::Low}}, B{{Anchor::High}}, B1{{Anchor::Last}}, Y0{{Anchor::Zero}};
constexpr Quantity<0> W2{kHalf, 1}, W4{kQuarter, 1}, W8{kEighth, 1}, W38{kThreeEighths, 1}, XK{kConstant, 1};
constexpr Quantity<1> H2{kHalf, 1}, H4{kQuarter, 1}, H8{kEighth, 1}, H38{kThreeEighths, 1}, YK{kConstant, 1};

struct Vertex {
    X x;
    Y y;
};

// The pie's radial points: the top and bottom of the vertical through the
// centre, the ends of the horizontal, the centre taken one pixel up-left.
constexpr Vertex PieN{L + W2 - 1, T}, PieW{L, T + H2 - 1}, PieE{R1, T + H2 - 1}, PieS{L + W2 - 1, B1};

// The call a shape makes; its points are the call's coordinates in order.
enum class Prim : std::uint8_t { Rectangle, RoundRect, Ellipse, Pie, Polygon, Star, Bitmap };

// The box the formulas refer to.
enum class Box : std::uint8_t { Full, Square, UpTriangle, SideTriangle, Pentagon };

// The per-shape constant (XK, YK): the octagon's corner cut, the pentagon's
// inset of its lower corners and height of its side corners.
enum class Konst : std::uint8_t { None, Octagon, Pentagon };

struct Star {
    int points = 0;
    int innerFactor = 0;  // inner radius = outer * innerFactor / 32767
};

inline constexpr int kMaxVertices = 24;

struct ShapeRow {
    std::uint32_t code;
    Prim prim;
    Box box;
    Konst konst;
    Vertex v[kMaxVertices];
    Star star = {};
};

constexpr ShapeRow kShapes[] = {
    // Rectangles and ellipses; RoundRect's third point is its corner ellipse.
    {1000, Prim::Rectangle, Box::Square, Konst::None, {{L, T}, {R, B}}},
    {1001, Prim::RoundRect, Box::Square, Konst::None, {{L, T}, {R, B}, {X0 + W4, Y0 + H4}}},
    {2000, Prim::Rectangle, Box::Full, Konst::None, {{L, T}, {R, B}}},
    {2001, Prim::RoundRect, Box::Full, Konst::None, {{L, T}, {R, B}, {X0 + W4, Y0 + H4}}},
    {7000, Prim::Ellipse, Box::Square, Konst::None, {{L, T}, {R, B}}},
    {8000, Prim::Ellipse, Box::Full, Konst::None, {{L, T}, {R, B}}},
    // Circle sectors, then ellipse sectors: the bounding box's last pixel
    // column and row, then the first and second radial point; GDI draws the
    // arc counter-clockwise from the first to the second.
    {7001, Prim::Pie, Box::Square, Konst::None, {{L, T}, {R1, B1}, PieN, PieW}},  // upper-left quarter
    {7002, Prim::Pie, Box::Square, Konst::None, {{L, T}, {R1, B1}, PieW, PieS}},  // lower-left quarter
    {7003, Prim::Pie, Box::Square, Konst::None, {{L, T}, {R1, B1}, PieE, PieN}},  // upper-right quarter
    {7004, Prim::Pie, Box::Square, Konst::None, {{L, T}, {R1, B1}, PieS, PieE}},  // lower-right quarter
    {7005, Prim::Pie, Box::Square, Konst::None, {{L, T}, {R1, B1}, PieN, PieS}},  // left half
    {7006, Prim::Pie, Box::Square, Konst::None, {{L, T}, {R1, B1}, PieS, PieN}},  // right half
    {7007, Prim::Pie, Box::Square, Konst::None, {{L, T}, {R1, B1}, PieE, PieW}},  // upper half
    {7008, Prim::Pie, Box::Square, Konst::None, {{L, T}, {R1, B1}, PieW, PieE}},  // lower half
    {7009, Prim::Pie, Box::Square, Konst::None, {{L, T}, {R1, B1}, PieW, PieN}},  // all but the upper-left quarter
    {7010, Prim::Pie, Box::Square, Konst::None, {{L, T}, {R1, B1}, PieS, PieW}},  // all but the lower-left quarter
    {7011, Prim::Pie, Box::Square, Konst::None, {{L, T}, {R1, B1}, PieN, PieE}},  // all but the upper-right quarter
    {7012, Prim::Pie, Box::Square, Konst::None, {{L, T}, {R1, B1}, PieE, PieS}},  // all but the lower-right quarter
    {8001, Prim::Pie, Box::Full, Konst::None, {{L, T}, {R1, B1}, PieN, PieW}},
    {8002, Prim::Pie, Box::Full, Konst::None, {{L, T}, {R1, B1}, PieW, PieS}},
    {8003, Prim::Pie, Box::Full, Konst::None, {{L, T}, {R1, B1}, PieE, PieN}},
    {8004, Prim::Pie, Box::Full, Konst::None, {{L, T}, {R1, B1}, PieS, PieE}},
    {8005, Prim::Pie, Box::Full, Konst::None, {{L, T}, {R1, B1}, PieN, PieS}},
    {8006, Prim::Pie, Box::Full, Konst::None, {{L, T}, {R1, B1}, PieS, PieN}},
    {8007, Prim::Pie, Box::Full, Konst::None, {{L, T}, {R1, B1}, PieE, PieW}},
    {8008, Prim::Pie, Box::Full, Konst::None, {{L, T}, {R1, B1}, PieW, PieE}},
    {8009, Prim::Pie, Box::Full, Konst::None, {{L, T}, {R1, B1}, PieW, PieN}},
    {8010, Prim::Pie, Box::Full, Konst::None, {{L, T}, {R1, B1}, PieS, PieW}},
    {8011, Prim::Pie, Box::Full, Konst::None, {{L, T}, {R1, B1}, PieN, PieE}},
    {8012, Prim::Pie, Box::Full, Konst::None, {{L, T}, {R1, B1}, PieE, PieS}},
    // Polygons, vertices in drawing order.
    // 3000: parallelogram leaning right
    {3000, Prim::Polygon, Box::Full, Konst::None, {{L, T}, {R1 - W4, T}, {R1, B1}, {L + W4, B1}}},
    // 3001: parallelogram leaning left
    {3001, Prim::Polygon, Box::Full, Konst::None, {{L + W4, T}, {R1, T}, {R1 - W4, B1}, {L, B1}}},
    // 3002: parallelogram, right edge raised
    {3002, Prim::Polygon, Box::Full, Konst::None, {{R1, T}, {R1, B1 - H4}, {L, B1}, {L, T + H4}}},
    // 3003: parallelogram, left edge raised
    {3003, Prim::Polygon, Box::Full, Konst::None, {{L, T}, {R1, T + H4}, {R1, B1}, {L, B1 - H4}}},
    // 4000: trapezoid, long edge right
    {4000, Prim::Polygon, Box::Full, Konst::None, {{R1, T}, {R1, B1}, {L, B1 - H4}, {L, T + H4}}},
    // 4001: trapezoid, long edge left
    {4001, Prim::Polygon, Box::Full, Konst::None, {{L, T}, {R1, T + H4}, {R1, B1 - H4}, {L, B1}}},
    // 4002: trapezoid, long edge bottom
    {4002, Prim::Polygon, Box::Full, Konst::None, {{L, B1}, {R1, B1}, {R1 - W4, T}, {L + W4, T}}},
    // 4003: trapezoid, long edge top
    {4003, Prim::Polygon, Box::Full, Konst::None, {{L, T}, {L + W4, B1}, {R1 - W4, B1}, {R1, T}}},
    // 5000: equilateral triangle pointing left
    {5000, Prim::Polygon, Box::SideTriangle, Konst::None, {{L, T + H2}, {R1, B1}, {R1, T}}},
    // 5001: equilateral triangle pointing right
    {5001, Prim::Polygon, Box::SideTriangle, Konst::None, {{R1, T + H2}, {L, T}, {L, B1}}},
    // 5002: equilateral triangle pointing up
    {5002, Prim::Polygon, Box::UpTriangle, Konst::None, {{L + W2, T}, {R1, B1}, {L, B1}}},
    // 5003: equilateral triangle pointing down
    {5003, Prim::Polygon, Box::UpTriangle, Konst::None, {{L, T}, {L + W2, B1}, {R1, T}}},
    // 5004: triangle pointing left
    {5004, Prim::Polygon, Box::Full, Konst::None, {{L, T + H2}, {R1, T}, {R1, B1}}},
    // 5005: triangle pointing right
    {5005, Prim::Polygon, Box::Full, Konst::None, {{L, T}, {R1, T + H2}, {L, B1}}},
    // 5006: triangle pointing up
    {5006, Prim::Polygon, Box::Full, Konst::None, {{L + W2, T}, {R1, B1}, {L, B1}}},
    // 5007: triangle pointing down
    {5007, Prim::Polygon, Box::Full, Konst::None, {{L, T}, {R1, T}, {L + W2, B1}}},
    // 5008: right triangle, right angle top-left
    {5008, Prim::Polygon, Box::Full, Konst::None, {{L, T}, {R1, T}, {L, B1}}},
    // 5009: right triangle, right angle bottom-left
    {5009, Prim::Polygon, Box::Full, Konst::None, {{L, T}, {L, B1}, {R1, B1}}},
    // 5010: right triangle, right angle top-right
    {5010, Prim::Polygon, Box::Full, Konst::None, {{L, T}, {R1, T}, {R1, B1}}},
    // 5011: right triangle, right angle bottom-right
    {5011, Prim::Polygon, Box::Full, Konst::None, {{R1, T}, {R1, B1}, {L, B1}}},
    // 6001: diamond
    {6001, Prim::Polygon, Box::Square, Konst::None, {{L + W2, T}, {R1, T + H2}, {L + W2, B1}, {L, T + H2}}},
    // 6003: hexagon
    {6003, Prim::Polygon, Box::UpTriangle, Konst::None, {{L, T + H2}, {L + W4, T}, {R1 - W4, T}, {R1, T + H2}, {R1 - W4, B1}, {L + W4, B1}}},
    // 10000: cross, arms 1/4 wide
    {10000, Prim::Polygon, Box::Full, Konst::None, {{L + W38, T}, {L + W38, T + H38}, {L, T + H38}, {L, B1 - H38}, {L + W38, B1 - H38}, {L + W38, B1}, {R1 - W38, B1}, {R1 - W38, B1 - H38}, {R1, B1 - H38}, {R1, T + H38}, {R1 - W38, T + H38}, {R1 - W38, T}}},
    // 10001: cross, arms 1/2 wide
    {10001, Prim::Polygon, Box::Full, Konst::None, {{L + W4, T}, {L + W4, T + H4}, {L, T + H4}, {L, B1 - H4}, {L + W4, B1 - H4}, {L + W4, B1}, {R1 - W4, B1}, {R1 - W4, B1 - H4}, {R1, B1 - H4}, {R1, T + H4}, {R1 - W4, T + H4}, {R1 - W4, T}}},
    // 10002: cross, arms 3/4 wide
    {10002, Prim::Polygon, Box::Full, Konst::None, {{L + W8, T}, {L + W8, T + H8}, {L, T + H8}, {L, B1 - H8}, {L + W8, B1 - H8}, {L + W8, B1}, {R1 - W8, B1}, {R1 - W8, B1 - H8}, {R1, B1 - H8}, {R1, T + H8}, {R1 - W8, T + H8}, {R1 - W8, T}}},
    // 11000: arrow left
    {11000, Prim::Polygon, Box::Full, Konst::None, {{L, T + H2}, {L + W4, B1}, {L + W4, B1 - H4}, {R1, B1 - H4}, {R1, T + H4}, {L + W4, T + H4}, {L + W4, T}}},
    // 11001: arrow right
    {11001, Prim::Polygon, Box::Full, Konst::None, {{R1, T + H2}, {R1 - W4, T}, {R1 - W4, T + H4}, {L, T + H4}, {L, B1 - H4}, {R1 - W4, B1 - H4}, {R1 - W4, B1}}},
    // 11002: arrow up
    {11002, Prim::Polygon, Box::Full, Konst::None, {{L + W2, T}, {L, T + H4}, {L + W4, T + H4}, {L + W4, B1}, {R1 - W4, B1}, {R1 - W4, T + H4}, {R1, T + H4}}},
    // 11003: arrow down
    {11003, Prim::Polygon, Box::Full, Konst::None, {{L + W2, B1}, {R1, B1 - H4}, {R1 - W4, B1 - H4}, {R1 - W4, T}, {L + W4, T}, {L + W4, B1 - H4}, {L, B1 - H4}}},
    // 11004: double arrow left-right
    {11004, Prim::Polygon, Box::Full, Konst::None, {{L, T + H2}, {L + W4, B1}, {L + W4, B1 - H4}, {R1 - W4, B1 - H4}, {R1 - W4, B1}, {R1, T + H2}, {R1 - W4, T}, {R1 - W4, T + H4}, {L + W4, T + H4}, {L + W4, T}}},
    // 11005: double arrow up-down
    {11005, Prim::Polygon, Box::Full, Konst::None, {{L + W2, T}, {L, T + H4}, {L + W4, T + H4}, {L + W4, B1 - H4}, {L, B1 - H4}, {L + W2, B1}, {R1, B1 - H4}, {R1 - W4, B1 - H4}, {R1 - W4, T + H4}, {R1, T + H4}}},
    // 11006: bent double arrow, heads left and up
    {11006, Prim::Polygon, Box::Full, Konst::None, {{L, B1 - H4}, {L + W8, B1}, {L + W8, B1 - H8}, {R1 - W8, B1 - H8}, {R1 - W8, T + H8}, {R1, T + H8}, {R1 - W4, T}, {R1 - 2 * W4, T + H8}, {R1 - 2 * W4 + W8, T + H8}, {R1 - 2 * W4 + W8, B1 - 2 * H4 + H8}, {L + W8, B1 - 2 * H4 + H8}, {L + W8, B1 - 2 * H4}}},
    // 11007: bent double arrow, heads left and down
    {11007, Prim::Polygon, Box::Full, Konst::None, {{L, T + H4}, {L + W8, T + 2 * H4}, {L + W8, T + 2 * H4 - H8}, {R1 - 2 * W4 + W8, T + 2 * H4 - H8}, {R1 - 2 * W4 + W8, B1 - H8}, {R1 - 2 * W4, B1 - H8}, {R1 - W4, B1}, {R1, B1 - H8}, {R1 - W8, B1 - H8}, {R1 - W8, T + H8}, {L + W8, T + H8}, {L + W8, T}}},
    // 11008: bent double arrow, heads up and right
    {11008, Prim::Polygon, Box::Full, Konst::None, {{L + W4, T}, {L, T + H8}, {L + W8, T + H8}, {L + W8, B1 - H8}, {R1 - W8, B1 - H8}, {R1 - W8, B1}, {R1, B1 - H4}, {R1 - W8, B1 - 2 * H4}, {R1 - W8, B1 - 2 * H4 + H8}, {L + 2 * W4 - W8, B1 - 2 * H4 + H8}, {L + 2 * W4 - W8, T + H8}, {L + 2 * W4, T + H8}}},
    // 11009: bent double arrow, heads down and right
    {11009, Prim::Polygon, Box::Full, Konst::None, {{L + W4, B1}, {L + 2 * W4, B1 - H8}, {L + 2 * W4 - W8, B1 - H8}, {L + 2 * W4 - W8, T + 2 * H4 - H8}, {R1 - W8, T + 2 * H4 - H8}, {R1 - W8, T + 2 * H4}, {R1, T + H4}, {R1 - W8, T}, {R1 - W8, T + H8}, {L + W8, T + H8}, {L + W8, B1 - H8}, {L, B1 - H8}}},
    // 11010: three heads: left, right, up
    {11010, Prim::Polygon, Box::Full, Konst::None, {{L, B1 - H4}, {L + W8, B1}, {L + W8, B1 - H8}, {R1 - W8, B1 - H8}, {R1 - W8, B1}, {R1, B1 - H4}, {R1 - W8, B1 - 2 * H4}, {R1 - W8, B1 - 2 * H4 + H8}, {L + W2 + W4 - W8, B1 - 2 * H4 + H8}, {L + W2 + W4 - W8, T + H8}, {L + W2 + W4, T + H8}, {L + W2, T}, {L + W2 - W4, T + H8}, {L + W2 - W4 + W8, T + H8}, {L + W2 - W4 + W8, B1 - 2 * H4 + H8}, {L + W8, B1 - 2 * H4 + H8}, {L + W8, B1 - 2 * H4}}},
    // 11011: three heads: down, right, up
    {11011, Prim::Polygon, Box::Full, Konst::None, {{L + W8, B1 - H8}, {L, B1 - H8}, {L + W4, B1}, {L + 2 * W4, B1 - H8}, {L + 2 * W4 - W8, B1 - H8}, {L + 2 * W4 - W8, T + H2 + H4 - H8}, {R1 - W8, T + H2 + H4 - H8}, {R1 - W8, T + H2 + H4}, {R1, T + H2}, {R1 - W8, T + H2 - H4}, {R1 - W8, T + H2 - H4 + H8}, {L + 2 * W4 - W8, T + H2 - H4 + H8}, {L + 2 * W4 - W8, T + H8}, {L + 2 * W4, T + H8}, {L + W4, T}, {L, T + H8}, {L + W8, T + H8}}},
    // 11012: three heads: left, down, right
    {11012, Prim::Polygon, Box::Full, Konst::None, {{L, T + H4}, {L + W8, T + 2 * H4}, {L + W8, T + 2 * H4 - H8}, {L + W2 - W4 + W8, T + 2 * H4 - H8}, {L + W2 - W4 + W8, B1 - H8}, {L + W2 - W4, B1 - H8}, {L + W2, B1}, {L + W2 + W4, B1 - H8}, {L + W2 + W4 - W8, B1 - H8}, {L + W2 + W4 - W8, T + 2 * H4 - H8}, {R1 - W8, T + 2 * H4 - H8}, {R1 - W8, T + 2 * H4}, {R1, T + H4}, {R1 - W8, T}, {R1 - W8, T + H8}, {L + W8, T + H8}, {L + W8, T}}},
    // 11013: three heads: left, down, up
    {11013, Prim::Polygon, Box::Full, Konst::None, {{L, T + H2}, {L + W8, T + H2 + H4}, {L + W8, T + H2 + H4 - H8}, {R1 - 2 * W4 + W8, T + H2 + H4 - H8}, {R1 - 2 * W4 + W8, B1 - H8}, {R1 - 2 * W4, B1 - H8}, {R1 - W4, B1}, {R1, B1 - H8}, {R1 - W8, B1 - H8}, {R1 - W8, T + H8}, {R1, T + H8}, {R1 - W4, T}, {R1 - 2 * W4, T + H8}, {R1 - 2 * W4 + W8, T + H8}, {R1 - 2 * W4 + W8, T + H2 - H4 + H8}, {L + W8, T + H2 - H4 + H8}, {L + W8, T + H2 - H4}}},
    // 11014: four heads
    {11014, Prim::Polygon, Box::Full, Konst::None, {{L, T + H2}, {L + W8, T + H2 + H4}, {L + W8, T + H2 + H4 - H8}, {L + W2 - W4 + W8, T + H2 + H4 - H8}, {L + W2 - W4 + W8, B1 - H8}, {L + W2 - W4, B1 - H8}, {L + W2, B1}, {L + W2 + W4, B1 - H8}, {L + W2 + W4 - W8, B1 - H8}, {L + W2 + W4 - W8, T + H2 + H4 - H8}, {R1 - W8, T + H2 + H4 - H8}, {R1 - W8, T + H2 + H4}, {R1, T + H2}, {R1 - W8, T + H2 - H4}, {R1 - W8, T + H2 - H4 + H8}, {L + W2 + W4 - W8, T + H2 - H4 + H8}, {L + W2 + W4 - W8, T + H8}, {L + W2 + W4, T + H8}, {L + W2, T}, {L + W2 - W4, T + H8}, {L + W2 - W4 + W8, T + H8}, {L + W2 - W4 + W8, T + H2 - H4 + H8}, {L + W8, T + H2 - H4 + H8}, {L + W8, T + H2 - H4}}},
    // 6000: octagon
    {6000, Prim::Polygon, Box::Square, Konst::Octagon, {{L + XK, T}, {R1 - XK, T}, {R1, T + YK}, {R1, B1 - YK}, {R1 - XK, B1}, {L + XK, B1}, {L, B1 - YK}, {L, T + YK}}},
    // 6002: pentagon
    {6002, Prim::Polygon, Box::Pentagon, Konst::Pentagon, {{L + W2, T}, {R1, T + YK}, {R1 - XK, B1}, {L + XK, B1}, {L, T + YK}}},
    // 9001: five-pointed star
    {9001, Prim::Polygon, Box::Pentagon, Konst::Pentagon, {{L + W2, T}, {R1 - XK, B1}, {L, T + YK}, {R1, T + YK}, {L + XK, B1}}},
    // 6004: diagonal line
    {6004, Prim::Polygon, Box::Full, Konst::None, {{L, T}, {R, B}}},
    // n-pointed stars on the square: vertices generated, see StarPoints.
    {9000, Prim::Star, Box::Square, Konst::None, {}, {8, 4600}},
    {9002, Prim::Star, Box::Square, Konst::None, {}, {16, 12515}},
    {9003, Prim::Star, Box::Square, Konst::None, {}, {32, 12515}},
    {9004, Prim::Star, Box::Square, Konst::None, {}, {48, 12515}},
    {9005, Prim::Star, Box::Square, Konst::None, {}, {64, 12515}},
    // The outline of a bitmap, painted as a region.
    {6005, Prim::Bitmap, Box::Full, Konst::None, {}},
};
static_assert(std::size(kShapes) == 80);

constexpr auto kShapeCodes = [] {
    std::array<std::uint32_t, std::size(kShapes)> codes{};
    for (std::size_t i = 0; i < codes.size(); ++i) codes[i] = kShapes[i].code;
    return codes;
}();

// ---- boxes --------------------------------------------------------------------

// Box arithmetic is 32-bit and wraps as the machine's does; it is taken wide
// and cut back so that boxes near the ends of the range stay defined.
int Wrap(std::int64_t v) { return int(std::int32_t(std::uint32_t(std::uint64_t(v)))); }
int Sum(std::int64_t a, std::int64_t b) { return Wrap(a + b); }
int Width(const RECT& b) { return Wrap(std::int64_t(b.right) - b.left); }
int Height(const RECT& b) {  // |b - t|
    const std::int64_t h = std::int64_t(b.bottom) - b.top;
    return Wrap(h < 0 ? -h : h);
}

// a * b / c: the product before the division, taken wide so that large
// boxes do not wrap.
int ScaledBy(int a, int b, int c) { return Wrap(std::int64_t(a) * b / c); }

RECT Centred(const RECT& b, int bw, int bh) {
    const int l = Wrap((std::int64_t(b.left) + b.right - bw) / 2), t = Wrap((std::int64_t(b.top) + b.bottom - bh) / 2);
    return RECT{l, t, Sum(l, bw), Sum(t, bh)};
}

// The largest centred box whose height is q/32767 of its width
// (heightOverWidth), or whose width is q/32767 of its height.
RECT Fitted(const RECT& b, int q, bool heightOverWidth) {
    const int w = Width(b), h = Height(b);
    int bw, bh;
    if (heightOverWidth) {
        if (h < w) {
            bh = h, bw = ScaledBy(h, 32767, q);
            if (bw > w) bw = w, bh = ScaledBy(w, q, 32767);
        } else {
            bw = w, bh = ScaledBy(w, q, 32767);
            if (bh > h) bh = h, bw = ScaledBy(h, 32767, q);
        }
    } else {
        if (h < w) {
            bh = h, bw = ScaledBy(h, q, 32767);
            if (bw > w) bw = w, bh = ScaledBy(w, 32767, q);
        } else {
            bw = w, bh = ScaledBy(w, 32767, q);
            if (bh > h) bh = h, bw = ScaledBy(h, q, 32767);
        }
    }
    return Centred(b, bw, bh);
}

constexpr int kEquilateral = 28377;  // sqrt(3) / 2 of 32767
constexpr int kPentagonal = 31163;   // a regular pentagon's height over its width, of 32767

RECT ShapeBox(Box kind, const RECT& b) {
    switch (kind) {
    case Box::Full: return b;
    case Box::Square: {
        const int s = std::min(Width(b), Height(b));
        return Centred(b, s, s);
    }
    case Box::UpTriangle: return Fitted(b, kEquilateral, true);
    case Box::SideTriangle: return Fitted(b, kEquilateral, false);
    case Box::Pentagon: return Fitted(b, kPentagonal, true);
    }
    return b;
}

// ---- evaluation ---------------------------------------------------------------

// One coordinate on an axis whose box runs from low to high, extent d.
int Evaluate(const Coord& c, int low, int high, int d, int k) {
    std::int64_t v = 0;
    switch (c.anchor) {
    case Anchor::None:
    case Anchor::Zero: v = 0; break;
    case Anchor::Low: v = low; break;
    case Anchor::High: v = high; break;
    case Anchor::Last: v = std::int64_t(high) - 1; break;
    }
    const int fractions[kSlots] = {d / 2, d / 4, d / 8, Wrap(std::int64_t(3) * d / 8), k, 1};
    for (int s = 0; s < kSlots; ++s) v += std::int64_t(c.times[s]) * fractions[s];
    return Wrap(v);
}

std::vector<POINT> RowPoints(const ShapeRow& row, const RECT& b) {
    const int w = Width(b), h = Height(b);
    int kx = 0, ky = 0;
    if (row.konst == Konst::Octagon) kx = ky = ScaledBy(w, 10113, 32767);
    if (row.konst == Konst::Pentagon) kx = ScaledBy(w, 6579, 32767), ky = ScaledBy(h, 12515, 32767);
    std::vector<POINT> points;
    for (const Vertex& v : row.v) {
        if (v.x.c.anchor == Anchor::None) break;
        points.push_back(POINT{Evaluate(v.x.c, b.left, b.right, w, kx), Evaluate(v.y.c, b.top, b.bottom, h, ky)});
    }
    return points;
}

// The star's vertices: angles step by the library's 2 pi over n from 0 (at
// the right), clockwise on the screen; even vertices on the outer ellipse,
// odd ones on the inner.
std::vector<POINT> StarPoints(const Star& star, const RECT& b) {
    const int w = Width(b), h = Height(b);
    const int cx = Sum(b.left, w / 2), cy = Sum(b.top, h / 2);
    const int outerX = w / 2, outerY = h / 2;
    const int innerX = ScaledBy(w, star.innerFactor, 32767), innerY = ScaledBy(h, star.innerFactor, 32767);
    std::vector<POINT> points(std::size_t(star.points));
    double a = 0;
    for (int k = 0; k < star.points; ++k) {
        const int rx = k % 2 ? innerX : outerX, ry = k % 2 ? innerY : outerY;
        points[std::size_t(k)] = POINT{Sum(cx, std::int64_t(std::cos(a) * rx)), Sum(cy, std::int64_t(std::sin(a) * ry))};
        a += 6.283185307 / star.points;
    }
    return points;
}

// The bitmap's silhouette stretched over the box grown by the pen width,
// filled with the DC's brush and framed pen-width wide in frameColor.  The
// region stays selected as the DC's clip.
void DrawBitmapOutline(HDC dc, const RECT& b, dz::BitmapHandle* bitmap, const RECT* reference, COLORREF frameColor,
                       std::uint32_t penStyle, std::int32_t penWidth) {
    const RECT e{Sum(b.left, -std::int64_t(penWidth)), Sum(b.top, -std::int64_t(penWidth)), Sum(b.right, penWidth),
                 Sum(b.bottom, penWidth)};
    const int ew = Width(e), eh = Wrap(std::int64_t(e.bottom) - e.top);
    KernelBitmap image;
    dz::BitmapHandle& work = image.bm;
    if (dz::InitBitmap(&work, sizeof work, ew, Height(e), 1) != ResultSuccess) return;
    const RECT ref = reference ? *reference : RECT{0, 0, 0, 0};
    const dd::BitmapTransform stretch{1,   ew, Width(ref), eh, Wrap(std::int64_t(ref.bottom) - ref.top),
                                      Wrap(-std::int64_t(ref.left)), Wrap(-std::int64_t(ref.top))};
    HRGN region = nullptr;
    if (bitmap && dd::ResampleBitmap(&work, bitmap, stretch, 1) == ResultSuccess &&
        dd::RegionFromBitmap(&work, dd::BitmapTransform{1, 1, 1, 1, 1, 0, 0}, &region) == ResultSuccess && region) {
        dz::TrackRegister(dz::kTrackRegion, region, DUV_HERE);
        const TrackedRegion owned(region);
        OffsetRgn(region, e.left, e.top);
        SelectObject(dc, region);
        PaintRgn(dc, region);
        if (penStyle != 0 && penWidth != 0) {
            if (const TrackedBrush frame{dz::TrackCreateSolidBrush(frameColor, DUV_HERE)})
                FrameRgn(dc, region, frame, penWidth, penWidth);
        }
    }
}

}  // namespace

std::span<const std::uint32_t> ShapeCodes() { return kShapeCodes; }

int DrawShapeOutline(HDC dc, std::uint32_t shape, const RECT* box, dz::BitmapHandle* bitmap, const RECT* reference,
                     COLORREF frameColor, std::uint32_t penStyle, std::int32_t penWidth) {
    const ShapeRow* row = std::find_if(std::begin(kShapes), std::end(kShapes),
                                       [shape](const ShapeRow& r) { return r.code == shape; });
    if (row == std::end(kShapes) || !box) return ResultSuccess;
    const RECT b = ShapeBox(row->box, *box);
    if (row->prim == Prim::Bitmap) {
        DrawBitmapOutline(dc, b, bitmap, reference, frameColor, penStyle, penWidth);
        return ResultSuccess;
    }
    const std::vector<POINT> p = row->prim == Prim::Star ? StarPoints(row->star, b) : RowPoints(*row, b);
    switch (row->prim) {
    case Prim::Rectangle: Rectangle(dc, p[0].x, p[0].y, p[1].x, p[1].y); break;
    case Prim::RoundRect: RoundRect(dc, p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y); break;
    case Prim::Ellipse: Ellipse(dc, p[0].x, p[0].y, p[1].x, p[1].y); break;
    case Prim::Pie: Pie(dc, p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y, p[3].x, p[3].y); break;
    case Prim::Polygon:
    case Prim::Star: Polygon(dc, p.data(), int(p.size())); break;
    case Prim::Bitmap: break;
    }
    return ResultSuccess;
}

}  // namespace duv
