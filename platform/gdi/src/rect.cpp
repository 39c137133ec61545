// The USER rectangle helpers.  A rectangle is empty when right <= left or
// bottom <= top; IntersectRect and UnionRect give the all-zero rectangle for
// an empty result, as Win32 does.
#include <gdi/gdi.h>

#include <algorithm>
#include <cstdint>

namespace gdi {

// The edges are stored as given, never swapped: left 10 with right 5 stays so and counts as empty.
BOOL SetRect(RECT* rc, int left, int top, int right, int bottom) {
    if (!rc) return FALSE;
    *rc = {left, top, right, bottom};
    return TRUE;
}

BOOL SetRectEmpty(RECT* rc) {
    if (!rc) return FALSE;
    *rc = {0, 0, 0, 0};
    return TRUE;
}

BOOL CopyRect(RECT* dst, const RECT* src) {
    if (!dst || !src) return FALSE;
    *dst = *src;
    return TRUE;
}

namespace {
// Rectangle arithmetic is 32-bit and wraps at the ends of int, as Windows'.
LONG Wrapped(LONG a, std::int64_t b) { return LONG(std::uint32_t(a) + std::uint32_t(b)); }
}  // namespace

BOOL OffsetRect(RECT* rc, int dx, int dy) {
    if (!rc) return FALSE;
    // Both edges move by the same amount modulo 2^32, so a right edge of 2147483647 moved by 1
    // becomes -2147483648 and the rectangle may turn empty.
    rc->left = Wrapped(rc->left, dx);
    rc->right = Wrapped(rc->right, dx);
    rc->top = Wrapped(rc->top, dy);
    rc->bottom = Wrapped(rc->bottom, dy);
    return TRUE;
}

// Negative amounts shrink, with no stop at the middle: 0..10 with dx = -6 becomes 6..4, which is
// empty.
BOOL InflateRect(RECT* rc, int dx, int dy) {
    if (!rc) return FALSE;
    // Negated in 64 bits because the negative of the smallest int does not fit an int.
    rc->left = Wrapped(rc->left, -std::int64_t(dx));
    rc->right = Wrapped(rc->right, dx);
    rc->top = Wrapped(rc->top, -std::int64_t(dy));
    rc->bottom = Wrapped(rc->bottom, dy);
    return TRUE;
}

BOOL IsRectEmpty(const RECT* rc) {
    return !rc || rc->right <= rc->left || rc->bottom <= rc->top;
}

BOOL IntersectRect(RECT* dst, const RECT* a, const RECT* b) {
    if (!dst || !a || !b) return FALSE;
    // Built in a local, so dst may be a or b. Rectangles that only touch, 0..10 and 10..20, give
    // 10..10 and so FALSE.
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    if (IsRectEmpty(a) || IsRectEmpty(b) || IsRectEmpty(&r)) {
        *dst = {0, 0, 0, 0};
        return FALSE;
    }
    *dst = r;
    return TRUE;
}

BOOL UnionRect(RECT* dst, const RECT* a, const RECT* b) {
    if (!dst || !a || !b) return FALSE;
    bool emptyA = IsRectEmpty(a), emptyB = IsRectEmpty(b);
    if (emptyA && emptyB) {
        *dst = {0, 0, 0, 0};
        return FALSE;
    }
    // An empty operand must not stretch the result: {0,0,0,0} with {50,50,60,60} gives the latter,
    // not {0,0,60,60}.
    if (emptyA) {
        *dst = *b;
    } else if (emptyB) {
        *dst = *a;
    } else {
        *dst = {std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                std::max(a->bottom, b->bottom)};
    }
    return TRUE;
}

// Compares coordinates, so two empty rectangles at different places are unequal.
BOOL EqualRect(const RECT* a, const RECT* b) {
    if (!a || !b) return FALSE;
    return a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

// Right and bottom edges are outside: 0..10 holds 9 but not 10, and an empty rectangle holds no
// point.
BOOL PtInRect(const RECT* rc, POINT pt) {
    if (!rc) return FALSE;
    return pt.x >= rc->left && pt.x < rc->right && pt.y >= rc->top && pt.y < rc->bottom;
}

}  // namespace gdi
