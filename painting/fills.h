// The gradient styles as a table, for the fill itself, its tests and the
// conformance scenarios: one geometry routine per kind, and for each code
// its kind, whether it exchanges the colours, and the variant of the kind
// (mirrored diagonal, anchor corner, sweep direction).
#pragma once

#include <cstdint>
#include <span>

namespace duv {

enum class GradientKind : std::uint8_t {
    Columns,        // vertical bands, left to right
    Rows,           // horizontal bands, top to bottom
    Diagonal,       // anti-diagonal bands across the whole rectangle
    CentredColumns, // nested column ranges closing on the vertical centre line
    CentredRows,    // nested row ranges closing on the horizontal centre line
    DiagonalPair,   // two point-symmetric anti-diagonal bands meeting on a diagonal
    Corner,         // L-shaped bands around an anchor corner
    Rectangles,     // concentric rectangles
    Ellipses,       // concentric ellipses inside a first full band
    Sweep,          // pairs of wedges turning away from a direction
};

struct GradientStyle {
    std::uint32_t code;
    GradientKind kind;
    bool swap;            // band 0 takes the caller's end colour
    std::uint8_t variant; // Diagonal/DiagonalPair: 1 = mirrored; Corner: 0..3; Sweep: 0..7
};

// Every code the gradient fill knows, in ascending order.
std::span<const GradientStyle> GradientStyles();

// The row of a code, or null for a code the fill refuses.
const GradientStyle* FindGradientStyle(std::uint32_t code);

}  // namespace duv
