#include "text_styles.h"

#include "common/effect/composition.h"

#include <array>
#include <cstdlib>

namespace duv::text3d {
namespace {

enum class Ink : std::uint8_t { Highlight, Shadow };

// What a style does with offsetX and offsetY.
enum class OffsetUse : std::uint8_t {
    None,     // the offsets are ignored
    Copy,     // one copy at the offsets
    Extrude,  // copies from the offsets back to the face
};

struct FixedCopy {
    std::int8_t dx, dy;
    Ink ink;
};

struct StyleRow {
    // Edge moves inward: left + l, top + t, right - r, bottom - b.
    std::int8_t l, t, r, b;
    OffsetUse offsets;
    bool enlarge;  // the outlined extrusion starts one pixel further out
    std::uint8_t fixedCount;
    std::array<FixedCopy, 4> fixed;
};

constexpr Ink H = Ink::Highlight, S = Ink::Shadow;

// The raised styles (2, 9) light the upper-left copy and shade the lower-
// right one; the sunken styles (4, 11) do the opposite.  The single-sided
// shadows shrink only the side their copy falls on.
constexpr StyleRow kStyles[kStyleCount] = {
    /* 0 shadow under  */ {0, 0, 0, 0, OffsetUse::None, false, 1, {{{0, 0, S}}}},
    /* 1 shadow 1 SE   */ {0, 0, 1, 1, OffsetUse::None, false, 1, {{{1, 1, S}}}},
    /* 2 raised 1      */ {1, 1, 1, 1, OffsetUse::None, false, 2, {{{-1, -1, H}, {1, 1, S}}}},
    /* 3 shadow 1 NW   */ {1, 1, 0, 0, OffsetUse::None, false, 1, {{{-1, -1, S}}}},
    /* 4 sunken 1      */ {1, 1, 1, 1, OffsetUse::None, false, 2, {{{-1, -1, S}, {1, 1, H}}}},
    /* 5 drop shadow   */ {0, 0, 0, 0, OffsetUse::Copy, false, 0, {}},
    /* 6 extrusion     */ {0, 0, 0, 0, OffsetUse::Extrude, false, 0, {}},
    /* 7 outlined      */ {1, 1, 1, 1, OffsetUse::Extrude, true, 4, {{{-1, 0, S}, {1, 0, S}, {0, -1, S}, {0, 1, S}}}},
    /* 8 shadow 2 SE   */ {0, 0, 2, 2, OffsetUse::None, false, 1, {{{2, 2, S}}}},
    /* 9 raised 2      */ {2, 2, 2, 2, OffsetUse::None, false, 2, {{{-2, -2, H}, {2, 2, S}}}},
    /* 10 shadow 2 NW  */ {2, 2, 0, 0, OffsetUse::None, false, 1, {{{-2, -2, S}}}},
    /* 11 sunken 2     */ {2, 2, 2, 2, OffsetUse::None, false, 2, {{{-2, -2, S}, {2, 2, H}}}},
};

int Sign(int v) { return (v > 0) - (v < 0); }

// Walks the displacement (dx, dy) from the offsets toward (0, 0) as a line
// is walked: every step moves one pixel along the longer offset and, when
// the accumulated shorter offset reaches the longer one, one pixel along
// the shorter too, so both arrive at zero on the same step.  The walk ends
// when either displacement is zero; with a zero offset it draws nothing.
void Extrude(int offsetX, int offsetY, COLORREF color, DrawCopyFn draw, void* context) {
    const int sx = -Sign(offsetX), sy = -Sign(offsetY);
    const int a = std::abs(offsetX), b = std::abs(offsetY);
    const bool alongX = a > b;
    const int major = alongX ? a : b, minor = alongX ? b : a;
    int dx = offsetX, dy = offsetY;
    for (int e = 0; dx != 0 && dy != 0;) {
        draw(context, dx, dy, color);
        e += minor;
        if (e >= major) {
            e -= major;
            dx += sx;
            dy += sy;
        } else if (alongX) {
            dx += sx;
        } else {
            dy += sy;
        }
    }
}

}  // namespace

StyleGeometry AdjustForStyle(const RECT& rect, unsigned style, int offsetX, int offsetY) {
    const StyleRow& row = kStyles[style];
    StyleGeometry g{rect, offsetX, offsetY};
    g.face.left += row.l;
    g.face.top += row.t;
    g.face.right -= row.r;
    g.face.bottom -= row.b;
    if (row.offsets != OffsetUse::None) {
        // The side the copies fall on gives up |offset| pixels.
        if (offsetX < 0) g.face.left -= offsetX;
        else g.face.right -= offsetX;
        if (offsetY < 0) g.face.top -= offsetY;
        else g.face.bottom -= offsetY;
    }
    if (row.enlarge) {
        g.offsetX += offsetX >= 0 ? 1 : -1;
        g.offsetY += offsetY >= 0 ? 1 : -1;
    }
    return g;
}

void DrawStyleCopies(unsigned style, const StyleGeometry& geometry, COLORREF highlight, COLORREF shadow,
                     DrawCopyFn draw, void* context) {
    const StyleRow& row = kStyles[style];
    if (row.offsets == OffsetUse::Copy) draw(context, geometry.offsetX, geometry.offsetY, highlight);
    if (row.offsets == OffsetUse::Extrude) Extrude(geometry.offsetX, geometry.offsetY, highlight, draw, context);
    for (int i = 0; i < row.fixedCount; ++i) {
        const FixedCopy& c = row.fixed[i];
        draw(context, c.dx, c.dy, c.ink == Ink::Highlight ? highlight : shadow);
    }
}

bool GlyphMask::Create(HDC like, const RECT& face) {
    if (surface_.CreateMonochrome(like, Width(face), AbsHeight(face)) != ResultSuccess) return false;
    PatBlt(surface_.DC(), 0, 0, Width(face), AbsHeight(face), WHITENESS);
    SetTextColor(surface_.DC(), 0);
    SetBkMode(surface_.DC(), TRANSPARENT);
    return true;
}

void GlyphMask::CopyPattern(HDC hdc, const RECT& face, const RECT& callerRect, HDC patternDC) const {
    MaskedCopy(hdc, face.left, face.top, Width(face), AbsHeight(face), patternDC, face.left - callerRect.left,
               face.top - callerRect.top, surface_.DC(), 0, 0, SRCCOPY);
}

}  // namespace duv::text3d
