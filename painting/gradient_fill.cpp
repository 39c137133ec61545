// The stepped gradient fill: N solid bands whose colours step from a start
// colour to an end colour, laid out by one of a few geometry kinds.
//
// Each band is painted over the earlier ones where they overlap, so the
// nesting kinds (centred ranges, rectangles, ellipses) simply draw smaller
// and smaller shapes.  The kinds that reach past the rectangle (corner
// L-bands, sweep wedges) rely on the clip region that the fill puts in
// place of the caller's for the length of the call.
//
// All geometry is 32-bit signed arithmetic truncating toward zero, so that
// every band edge lands on the same pixel on every platform; the sweep alone
// works in double precision, with fixed ten-digit constants for pi and its
// multiples rather than the platform's own.
#include "fills.h"

#include <duvivu15r.h>

#include <common/effect/context.h>
#include <kernel/dizazi15d.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>

namespace duv {

namespace {

using K = GradientKind;

constexpr GradientStyle kStyles[] = {
    {1000, K::Columns, false, 0},        {1001, K::Columns, true, 0},
    {1002, K::Rows, false, 0},           {1003, K::Rows, true, 0},
    {1004, K::Diagonal, false, 0},       {1005, K::Diagonal, true, 1},
    {1006, K::Diagonal, false, 1},       {1007, K::Diagonal, true, 0},
    {1008, K::CentredColumns, false, 0}, {1009, K::CentredColumns, true, 0},
    {1010, K::CentredRows, false, 0},    {1011, K::CentredRows, true, 0},
    {1012, K::DiagonalPair, false, 0},   {1013, K::DiagonalPair, true, 0},
    {1014, K::DiagonalPair, false, 1},   {1015, K::DiagonalPair, true, 1},
    {2000, K::Corner, false, 0},         {2001, K::Corner, false, 1},
    {2002, K::Corner, false, 2},         {2003, K::Corner, false, 3},
    {2004, K::Corner, true, 0},          {2005, K::Corner, true, 1},
    {2006, K::Corner, true, 2},          {2007, K::Corner, true, 3},
    {3000, K::Rectangles, false, 0},     {3001, K::Rectangles, true, 0},
    {4000, K::Ellipses, false, 0},       {4001, K::Ellipses, true, 0},
    {5000, K::Sweep, false, 0},          {5001, K::Sweep, false, 1},
    {5002, K::Sweep, false, 2},          {5003, K::Sweep, false, 3},
    {5004, K::Sweep, false, 4},          {5005, K::Sweep, false, 5},
    {5006, K::Sweep, false, 6},          {5007, K::Sweep, false, 7},
};

// 32-bit products that wrap instead of overflowing; only rectangles millions
// of pixels wide get there.
std::int32_t Mul(std::int32_t a, std::int32_t b) { return std::int32_t(std::uint32_t(a) * std::uint32_t(b)); }

// The band layout of one call: the rectangle's origin and extent and the
// band count.
struct Bands {
    HDC dc;
    std::int32_t left, top, right, bottom;
    std::int32_t W, H, N;
    std::uint8_t variant;
    double theta;  // sweep direction

    void Fill(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) const { PatBlt(dc, x, y, w, h, PATCOPY); }
    std::int32_t X(std::int32_t i) const { return Mul(W, i) / N; }
    std::int32_t Y(std::int32_t i) const { return Mul(H, i) / N; }
    std::int32_t HalfX(std::int32_t i) const { return Mul(W, i) / Mul(2, N); }
    std::int32_t HalfY(std::int32_t i) const { return Mul(H, i) / Mul(2, N); }
};

void DrawColumns(const Bands& b, std::int32_t i) {
    const std::int32_t x = b.X(i);
    b.Fill(b.left + x, b.top, b.X(i + 1) - x, b.H);
}

void DrawRows(const Bands& b, std::int32_t i) {
    const std::int32_t y = b.Y(i);
    b.Fill(b.left, b.top + y, b.W, b.Y(i + 1) - y);
}

void DrawCentredColumns(const Bands& b, std::int32_t i) {
    const std::int32_t a = b.HalfX(i);
    b.Fill(b.left + a, b.top, b.W - 2 * a, b.H);
}

void DrawCentredRows(const Bands& b, std::int32_t i) {
    const std::int32_t a = b.HalfY(i);
    b.Fill(b.left, b.top + a, b.W, b.H - 2 * a);
}

// The pixels with n0 <= x + y < n0 + u, walked one row at a time down the
// anti-diagonal: n is where the band starts in row r.  The pair kind draws
// each row a second time, point-mirrored about the centre.
void WalkDiagonal(const Bands& b, std::int32_t n0, std::int32_t u, bool pair) {
    const bool mirrored = b.variant != 0;
    std::int32_t r = 0, n = n0;
    if (n0 >= b.W) {
        r = n0 - b.W + 1;
        n = b.W - 1;
    }
    if (n <= -u) return;
    while (r < b.H) {
        std::int32_t x0 = std::max(n, 0);
        const std::int32_t width = std::min(n + u, b.W) - x0;
        if (mirrored) x0 = b.W - width - x0;
        b.Fill(b.left + x0, b.top + r, width, 1);
        if (pair) b.Fill(b.left + b.W - width - x0, b.top + b.H - 1 - r, width, 1);
        --n;
        ++r;
        if (n <= -u) break;
    }
}

void DrawDiagonal(const Bands& b, std::int32_t i) {
    // The band edges are doubled after the division, so every band but the
    // last starts on an even diagonal.
    const std::int32_t D = b.W + b.H;
    const std::int32_t n0 = 2 * (Mul(D, i) / Mul(2, b.N));
    const std::int32_t u = 2 * (Mul(D, i + 1) / Mul(2, b.N)) - n0;
    WalkDiagonal(b, n0, u, false);
}

void DrawDiagonalPair(const Bands& b, std::int32_t i) {
    // Each band is drawn twice, so the bands only have to reach the middle.
    const std::int32_t D = b.W + b.H;
    const std::int32_t n0 = Mul(D, i) / Mul(2, b.N);
    const std::int32_t u = Mul(D, i + 1) / Mul(2, b.N) - n0;
    WalkDiagonal(b, n0, u, true);
}

// An L around the anchor corner: a horizontal strip, then a vertical one.
// Their lengths come from the previous band's offsets (P, Q), so each L
// also takes the cell where the previous L's strips would meet this one's.
void DrawCorner(const Bands& b, std::int32_t i) {
    const std::int32_t x = b.X(i), U = b.X(i + 1) - x;
    const std::int32_t y = b.Y(i), V = b.Y(i + 1) - y;
    const std::int32_t P = i > 0 ? b.X(i - 1) : 0;
    const std::int32_t Q = i > 0 ? b.Y(i - 1) : 0;
    switch (b.variant) {
    case 0:  // bottom-right
        b.Fill(b.left, b.bottom - y - V, b.W - P, V);
        b.Fill(b.right - x - U, b.top, U, b.H - Q);
        break;
    case 1:  // top-right
        b.Fill(b.left, b.top + y, b.W - P, V);
        b.Fill(b.right - x - U, b.top + Q, U, b.H);
        break;
    case 2:  // bottom-left
        b.Fill(b.left + P, b.bottom - y - V, b.W, V);
        b.Fill(b.left + x, b.top, U, b.H - Q);
        break;
    default:  // top-left
        b.Fill(b.left + P, b.top + y, b.W, V);
        b.Fill(b.left + x, b.top + Q, U, b.H);
        break;
    }
}

void DrawRectangles(const Bands& b, std::int32_t i) {
    const std::int32_t a = b.HalfX(i), c = b.HalfY(i);
    b.Fill(b.left + a, b.top + c, b.W - 2 * a, b.H - 2 * c);
}

// Band 0 covers the whole rectangle, so the corners outside the largest
// ellipse keep the start colour.
void DrawEllipses(const Bands& b, std::int32_t i) {
    if (i == 0) {
        b.Fill(b.left, b.top, b.W, b.H);
        return;
    }
    const std::int32_t a = b.HalfX(i), c = b.HalfY(i);
    Ellipse(b.dc, b.left + a, b.top + c, b.left + b.W - a, b.top + b.H - c);
}

constexpr double kPi = 3.1415926535;
constexpr double kHalfPi = 1.57079632675;
constexpr double kThreeHalfPi = 4.71238898025;
constexpr double kTwoPi = 6.283185307;

// The direction the start colour faces; the corner directions follow the
// rectangle's own diagonal.
double SweepAngle(std::uint8_t variant, std::int32_t W, std::int32_t H) {
    const double corner = std::atan2(double(H), double(W));
    switch (variant) {
    case 0: return kPi;
    case 1: return 0.0;
    case 2: return kHalfPi;
    case 3: return kThreeHalfPi;
    case 4: return kPi - corner;
    case 5: return kPi + corner;
    case 6: return corner;
    default: return kTwoPi - corner;
    }
}

// Two wedges per band, one on each side of the direction, each reaching a
// radius as long as the longer side so that the clip cuts them off.
void DrawSweep(const Bands& b, std::int32_t i) {
    const std::int32_t cx = b.left + b.W / 2, cy = b.top + b.H / 2;
    const std::int32_t R = b.W > b.H ? b.W : b.H;
    const auto pt = [&](double phi) {
        return POINT{cx + std::int32_t(R * std::cos(phi)), cy - std::int32_t(R * std::sin(phi))};
    };
    const double alpha = double(i) * kPi / double(b.N);
    const double beta = double(i + 1) * kPi / double(b.N);
    const POINT centre{cx, cy};
    const POINT first[3] = {centre, pt(b.theta + alpha), pt(b.theta + beta)};
    Polygon(b.dc, first, 3);
    const POINT second[3] = {centre, pt(b.theta - alpha), pt(b.theta - beta)};
    Polygon(b.dc, second, 3);
}

using BandRoutine = void (*)(const Bands&, std::int32_t);

BandRoutine RoutineOf(GradientKind kind) {
    switch (kind) {
    case K::Columns: return DrawColumns;
    case K::Rows: return DrawRows;
    case K::Diagonal: return DrawDiagonal;
    case K::CentredColumns: return DrawCentredColumns;
    case K::CentredRows: return DrawCentredRows;
    case K::DiagonalPair: return DrawDiagonalPair;
    case K::Corner: return DrawCorner;
    case K::Rectangles: return DrawRectangles;
    case K::Ellipses: return DrawEllipses;
    case K::Sweep: return DrawSweep;
    }
    return nullptr;
}

// c(i) = s + (e - s) * i / (N - 1) per component, red in the low byte.
COLORREF BandColor(COLORREF start, COLORREF end, std::int32_t i, std::int32_t N) {
    COLORREF c = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const std::int32_t s = std::int32_t((start >> shift) & 0xFF), e = std::int32_t((end >> shift) & 0xFF);
        c |= COLORREF(s + (e - s) * i / (N - 1)) << shift;
    }
    return c;
}

}  // namespace

std::span<const GradientStyle> GradientStyles() { return kStyles; }

const GradientStyle* FindGradientStyle(std::uint32_t code) {
    const auto* it = std::lower_bound(std::begin(kStyles), std::end(kStyles), code,
                                      [](const GradientStyle& s, std::uint32_t c) { return s.code < c; });
    return it != std::end(kStyles) && it->code == code ? it : nullptr;
}

}  // namespace duv

using namespace duv;

extern "C" DUVIVU15R_API int32_t Qor_EfxGradientFillRect(HDC hdc, const RECT* rect, uint32_t style,
                                                         COLORREF startColor, COLORREF endColor, uint32_t steps) {
    if (!hdc || !rect || steps - 2 > 254) return ResultInvalidParameter;
    Bands b{hdc, rect->left, rect->top, rect->right, rect->bottom, 0, 0, std::int32_t(steps), 0, 0.0};
    if (!Extents(*rect, b.W, b.H)) return ResultInvalidParameter;
    // An empty rectangle is done before the style is looked at.
    if (b.W == 0 || b.H == 0) return ResultSuccess;
    // A rectangle whose right edge lies left of its left edge has no band
    // layout that makes sense: every kind measures from the left edge.
    if (b.W < 0) return ResultInvalidParameter;
    // The band edges are the rectangle's edges moved by up to two extents,
    // and the band products W x i and H x i stay within int: rectangles
    // beyond that (millions of pixels across, or near the ends of int) are
    // refused rather than drawn with wrapped edges.
    {
        const std::int64_t reach = 2 * std::int64_t(std::max(b.W, b.H));
        for (const std::int64_t edge : {rect->left, rect->top, rect->right, rect->bottom})
            if ((edge < 0 ? -edge : edge) + reach > INT32_MAX) return ResultInvalidParameter;
        if (reach / 2 * std::int64_t(b.N) > INT32_MAX) return ResultInvalidParameter;
    }
    const GradientStyle* row = FindGradientStyle(style);
    if (!row) return ResultInvalidParameter;
    if (row->swap) std::swap(startColor, endColor);
    b.variant = row->variant;
    if (row->kind == K::Sweep) b.theta = SweepAngle(row->variant, b.W, b.H);
    const BandRoutine draw = RoutineOf(row->kind);

    // The fill is clipped to the rectangle alone, whatever the caller's clip.
    const int saved = SaveDC(hdc);
    if (saved == 0) return ResultInvalidParameter;  // not a DC
    HRGN clip = dz::TrackCreateRectRgn(b.left, b.top, b.right, b.bottom, DUV_HERE);
    if (!clip) {
        // The corner and sweep kinds draw past the rectangle: without the
        // clip nothing is drawn.
        RestoreDC(hdc, saved);
        return ResultFailure;
    }
    SelectClipRgn(hdc, clip);

    int result = ResultSuccess;
    for (std::int32_t i = 0; i < b.N; ++i) {
        HBRUSH brush = dz::TrackCreateSolidBrush(BandColor(startColor, endColor, i, b.N), DUV_HERE);
        if (!brush) {
            result = ResultFailure;
            break;
        }
        HGDIOBJ oldBrush = SelectObject(hdc, brush);
        HGDIOBJ oldPen = SelectObject(hdc, GetStockObject(NULL_PEN));
        draw(b, i);
        SelectObject(hdc, oldBrush);
        dz::TrackDeleteObject(brush, DUV_HERE);
        SelectObject(hdc, oldPen);
    }

    SelectClipRgn(hdc, nullptr);
    dz::TrackDeleteObject(clip, DUV_HERE);
    RestoreDC(hdc, saved);
    return result;
}
