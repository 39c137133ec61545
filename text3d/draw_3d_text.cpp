// Three-dimensional text laid out by DrawTextW in a rectangle: the style's
// copies first, each the whole text moved by a few pixels, then the face in
// a solid colour or a pattern seen through a mask of the glyphs.
#include <duvivu15r.h>

#include "text_styles.h"

#include <gdi/gdi.h>
#include <kernel/dizazi15d.h>

#include <algorithm>
#include <cstdlib>

using namespace gdi;
using namespace duv::text3d;

namespace {

constexpr UINT kBaseFormat = DT_NOPREFIX | DT_EXPANDTABS;

bool AlignmentValid(std::uint32_t flags) {
    const std::uint32_t h = flags & kHorizontalBits, v = flags & kVerticalBits;
    return (h == 0 || h == kAlignCentre || h == kAlignRight) && (v == 0 || v == kAlignMiddle || v == kAlignBottom);
}

UINT FormatOf(std::uint32_t flags) {
    UINT format = kBaseFormat;
    if ((flags & kHorizontalBits) == kAlignCentre) format |= DT_CENTER;
    if ((flags & kHorizontalBits) == kAlignRight) format |= DT_RIGHT;
    if (flags & kWordBreak) format |= DT_WORDBREAK;
    return format;
}

// Vertical alignment moves the rectangle onto the measured text, which
// DrawTextW then lays out from its top; a text taller than the rectangle
// keeps the whole rectangle (and is clipped at its bottom).
void AlignVertically(HDC hdc, const WCHAR* text, UINT format, std::uint32_t flags, RECT& r) {
    RECT measured = r;
    DrawTextW(hdc, text, -1, &measured, format | DT_CALCRECT);
    const int h = std::min(std::abs(r.bottom - r.top), std::abs(measured.bottom - measured.top));
    switch (flags & kVerticalBits) {
    case kAlignMiddle:
        r.top = (r.top + r.bottom - h) / 2;
        r.bottom = r.top + h;
        break;
    case kAlignBottom:
        r.top = r.bottom - h;
        break;
    default:
        r.bottom = r.top + h;
        break;
    }
}

void DrawTextIn(HDC dc, const WCHAR* text, RECT r, UINT format) { DrawTextW(dc, text, -1, &r, format); }

}  // namespace

extern "C" DUVIVU15R_API int32_t Qor_EfxDraw3dText(HDC hdc, const WCHAR* text, const RECT* rect, uint32_t flags,
                                                   int32_t offsetX, int32_t offsetY, COLORREF textColor,
                                                   COLORREF highlightColor, COLORREF shadowColor, HFONT font,
                                                   HDC patternDC) {
    if (!text || !rect || !hdc || !AlignmentValid(flags) || !StyleValid(flags)) return ResultInvalidParameter;
    if (!duv::InCoordinateSpace(*rect) || !duv::InCoordinateSpace(offsetX) || !duv::InCoordinateSpace(offsetY))
        return ResultInvalidParameter;
    const UINT format = FormatOf(flags);
    const unsigned style = StyleOf(flags);

    HGDIOBJ previousFont = font ? SelectObject(hdc, font) : nullptr;
    const int previousMode = SetBkMode(hdc, TRANSPARENT);

    StyleGeometry geometry = AdjustForStyle(*rect, style, offsetX, offsetY);
    RECT& face = geometry.face;
    AlignVertically(hdc, text, format, flags, face);
    const COLORREF previousColor = GetTextColor(hdc);

    // The mask is drawn before the copies, with the caller's font lent to
    // the mask DC for the one drawing.  When the mask cannot be made the
    // face is left out: a solid face would show a colour the caller did not
    // ask for.
    GlyphMask mask;
    if (patternDC && mask.Create(hdc, face)) {
        HGDIOBJ maskFont = nullptr;
        if (font) {
            SelectObject(hdc, previousFont);
            maskFont = SelectObject(mask.dc(), font);
        }
        DrawTextIn(mask.dc(), text, RECT{0, 0, Width(face), AbsHeight(face)}, format);
        if (font) {
            SelectObject(mask.dc(), maskFont);
            SelectObject(hdc, font);
        }
    }

    DrawStyleCopies(style, geometry, highlightColor, shadowColor, [&](int dx, int dy, COLORREF color) {
        SetTextColor(hdc, color);
        RECT moved = face;
        OffsetRect(&moved, dx, dy);
        DrawTextIn(hdc, text, moved, format);
    });

    if (patternDC) {
        if (mask.Made()) mask.CopyPattern(hdc, face, *rect, patternDC);
    } else {
        SetTextColor(hdc, textColor);
        DrawTextIn(hdc, text, face, format);
    }

    if (font) SelectObject(hdc, previousFont);
    SetTextColor(hdc, previousColor);
    SetBkMode(hdc, previousMode);
    return ResultSuccess;
}

extern "C" DUVIVU15R_API int32_t Qor_EfxDraw3dTextA(HDC hdc, const char* text, const RECT* rect, uint32_t flags,
                                                    int32_t offsetX, int32_t offsetY, COLORREF textColor,
                                                    COLORREF highlightColor, COLORREF shadowColor, HFONT font,
                                                    HDC patternDC) {
    // A null text is an argument fault, as for the wide text, not a text
    // that cannot be converted.
    if (!text)
        return Qor_EfxDraw3dText(hdc, nullptr, rect, flags, offsetX, offsetY, textColor, highlightColor, shadowColor,
                                 font, patternDC);
    dz::Qor_A2W wide;
    if (!wide.Convert(text)) return ResultFailure;
    return Qor_EfxDraw3dText(hdc, wide.Value(), rect, flags, offsetX, offsetY, textColor, highlightColor,
                             shadowColor, font, patternDC);
}
