// What the straight and the turned three-dimensional text have in common:
// the twelve styles as one table (how each shrinks the rectangle so that
// the copies beside the face stay inside the caller's rectangle, and which
// copies it draws in which colours), the extrusion that walks a copy from
// the offset back to the face, and the glyph mask through which a pattern
// becomes the face.
#pragma once

#include "common/effect/memory_surface.h"

#include <gdi/gdi.h>

#include <cstdint>

namespace duv::text3d {

using namespace gdi;

// Bits of the flags word.
inline constexpr std::uint32_t kStyleBits = 0x000F;
inline constexpr std::uint32_t kHorizontalBits = 0x00F0;
inline constexpr std::uint32_t kVerticalBits = 0x0F00;
inline constexpr std::uint32_t kWordBreak = 0x1000;
inline constexpr std::uint32_t kAlignCentre = 0x0010, kAlignRight = 0x0020;
inline constexpr std::uint32_t kAlignMiddle = 0x0100, kAlignBottom = 0x0200;
inline constexpr unsigned kStyleCount = 12;

inline unsigned StyleOf(std::uint32_t flags) { return flags & kStyleBits; }
inline bool StyleValid(std::uint32_t flags) { return StyleOf(flags) < kStyleCount; }

// The face rectangle of a style before any layout, and the offsets its
// offset copy or extrusion starts from.
struct StyleGeometry {
    RECT face;
    int offsetX, offsetY;
};

// rect moved edge by edge as the style says: the fixed insets, then for
// the offset styles the edges on the offsets' side pulled in by |offset|,
// then (outlined extrusion) the offsets moved one further from zero.
StyleGeometry AdjustForStyle(const RECT& rect, unsigned style, int offsetX, int offsetY);

// One copy before the face: the text drawn displaced by (dx, dy) in color.
// The straight text draws it in the face rectangle moved by (dx, dy), the
// turned text draws its block displaced inside the unmoved face rectangle.
using DrawCopyFn = void (*)(void* context, int dx, int dy, COLORREF color);

// Every copy of the style, in drawing order: the offset copy or the
// extrusion first (highlight colour), then the fixed copies.
void DrawStyleCopies(unsigned style, const StyleGeometry& geometry, COLORREF highlight, COLORREF shadow,
                     DrawCopyFn draw, void* context);

template <typename Draw>
void DrawStyleCopies(unsigned style, const StyleGeometry& geometry, COLORREF highlight, COLORREF shadow,
                     Draw&& draw) {
    DrawStyleCopies(
        style, geometry, highlight, shadow,
        [](void* c, int dx, int dy, COLORREF color) { (*static_cast<Draw*>(c))(dx, dy, color); },
        static_cast<void*>(&draw));
}

inline int Width(const RECT& r) { return r.right - r.left; }
inline int AbsHeight(const RECT& r) { return r.bottom >= r.top ? r.bottom - r.top : r.top - r.bottom; }

// A monochrome mask as large as the face: white, with the glyphs drawn in
// black on it by the caller; then the pattern goes through it onto the
// face.  The mask lives for one call.
class GlyphMask {
public:
    GlyphMask() = default;
    ~GlyphMask() { Release(); }
    GlyphMask(const GlyphMask&) = delete;
    GlyphMask& operator=(const GlyphMask&) = delete;

    // A DC compatible with like and a 1-bpp bitmap of the face's width x
    // |height|, filled white, black text on a transparent background.
    // False, with nothing left made, when either cannot be created.
    bool Create(HDC like, const RECT& face);
    HDC dc() const { return surface_.DC(); }
    bool Made() const { return surface_.DC() != nullptr; }
    // The face: the pattern through the mask onto hdc at the face
    // rectangle, with the pattern's (0, 0) at the caller's rectangle's
    // top-left corner whatever the alignment moved the face to.
    void CopyPattern(HDC hdc, const RECT& face, const RECT& callerRect, HDC patternDC) const;
    void Release() { surface_.Release(); }

private:
    MemorySurface surface_;
};

}  // namespace duv::text3d
