// Three-dimensional text turned by an angle.  A turned copy of the caller's
// font draws the text as a block of lines centred on one another; the block
// is placed in the face rectangle, turned about its centre, and every copy
// of the style is that block displaced inside the face rectangle, clipped
// to it.
#include <duvivu15r.h>

#include "text_styles.h"

#include <gdi/gdi.h>
#include <kernel/dizazi15d.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace gdi;
using namespace duv::text3d;

namespace {

constexpr WCHAR kCarriageReturn = 13, kLineFeed = 10;

// Tenths of a degree to radians with 22/7 for pi: the turn of the block
// follows this approximation, not the exact angle the font is drawn at.
constexpr double kTwentyTwoSevenths = 3.142857142857143;

bool EndsRun(WCHAR ch) { return ch == 0 || ch == kCarriageReturn || ch == kLineFeed; }

// Calls run(start, length, line) for every stretch of text between NULs,
// carriage returns and line feeds; line counts the carriage returns before
// it, so a line feed alone ends a run without starting a line.
template <typename Run>
int ForEachRun(const WCHAR* text, Run&& run) {
    int line = 0;
    for (const WCHAR* p = text; *p;) {
        if (*p == kCarriageReturn || *p == kLineFeed) {
            line += *p == kCarriageReturn;
            ++p;
            continue;
        }
        const WCHAR* start = p;
        while (!EndsRun(*p)) ++p;
        run(start, int(p - start), line);
    }
    return line + 1;
}

// Clips dc to the outline of b as a path.
void ClipToRect(HDC dc, const RECT& b) {
    BeginPath(dc);
    MoveToEx(dc, b.left, b.top, nullptr);
    LineTo(dc, b.right, b.top);
    LineTo(dc, b.right, b.bottom);
    LineTo(dc, b.left, b.bottom);
    CloseFigure(dc);
    EndPath(dc);
    SelectClipPath(dc, RGN_COPY);
}

// The block of lines displaced by (dx, dy) in b, drawn with the font
// selected in dc and clipped to b; dc has no clip region afterwards.
void DrawBlock(HDC dc, int dx, int dy, const RECT& b, const WCHAR* text, std::uint32_t flags) {
    ClipToRect(dc, b);

    LOGFONTW lf{};
    GetObjectW(GetCurrentObject(dc, OBJ_FONT), sizeof lf, &lf);
    const double a = lf.lfEscapement * kTwentyTwoSevenths / 1800;
    const double s = std::sin(a), c = std::cos(a);
    SetTextAlign(dc, TA_CENTER | TA_TOP);

    SIZE letter{};
    GetTextExtentPoint32W(dc, GDI_WIDE("T"), 1, &letter);
    const int lineHeight = letter.cy;

    int widest = 0, runHeight = lineHeight;
    const int lines = ForEachRun(text, [&](const WCHAR* run, int length, int) {
        SIZE extent{};
        GetTextExtentPoint32W(dc, run, length, &extent);
        widest = std::max<int>(widest, extent.cx);
        runHeight = extent.cy;
    });
    const int blockHeight = lines * runHeight;

    int x0 = b.left, y0 = b.top;
    switch (flags & kHorizontalBits) {
    case kAlignCentre: x0 = int(double(b.left + b.right - widest) * 0.5); break;
    case kAlignRight: x0 = b.left + std::abs(b.right - b.left) - widest; break;
    }
    switch (flags & kVerticalBits) {
    case kAlignMiddle: y0 = int(double(b.top + b.bottom - blockHeight) * 0.5); break;
    case kAlignBottom: y0 = b.top + std::abs(b.bottom - b.top) - blockHeight; break;
    }
    // About the block's centre: the top-centre of a turned line moves
    // sideways by s T/2 and down by (1 - c) T/2.
    x0 -= int(s * (blockHeight * 0.5));
    y0 += int((1 - c) * (blockHeight * 0.5));

    // Each line is centred on the block's centre line; successive lines
    // step by the line height across the turned baseline.
    ForEachRun(text, [&](const WCHAR* run, int length, int line) {
        const double x = double(dx + x0) + line * (lineHeight * s) + widest * 0.5;
        const double y = double(dy + y0) + line * (c * lineHeight);
        ExtTextOutW(dc, int(x), int(y), 0, nullptr, run, UINT(length), nullptr);
    });

    SelectClipRgn(dc, nullptr);
}

// The caller's font, or the one selected in hdc, turned by angle.  Null
// when the font cannot be made; the text is then drawn in hdc's font.
HFONT CreateTurnedFont(HDC hdc, HFONT font, int angle) {
    LOGFONTW lf;
    dz::FillBytes(&lf, 0, sizeof lf);
    HGDIOBJ model = font;
    if (!model) {
        model = SelectObject(hdc, GetStockObject(SYSTEM_FONT));
        SelectObject(hdc, model);
    }
    GetObjectW(model, sizeof lf, &lf);
    lf.lfEscapement = angle;
    lf.lfOrientation = angle;
    return dz::TrackCreateFontIndirect(&lf, DUV_HERE);
}

}  // namespace

extern "C" DUVIVU15R_API int32_t Qor_EfxDrawRotated3dText(HDC hdc, const WCHAR* text, const RECT* rect,
                                                          int32_t angle, uint32_t flags, int32_t offsetX,
                                                          int32_t offsetY, COLORREF textColor,
                                                          COLORREF highlightColor, COLORREF shadowColor, HFONT font,
                                                          HDC patternDC) {
    if (angle == 0)
        return Qor_EfxDraw3dText(hdc, text, rect, flags, offsetX, offsetY, textColor, highlightColor, shadowColor,
                                 font, patternDC);
    // Only the style is checked: alignment values other than centre and
    // right (bottom) lay the block out from the left (top), and word
    // breaking does not apply to a block of explicit lines.
    if (!text || !rect || !hdc || !StyleValid(flags)) return ResultInvalidParameter;
    if (!duv::InCoordinateSpace(*rect) || !duv::InCoordinateSpace(offsetX) || !duv::InCoordinateSpace(offsetY))
        return ResultInvalidParameter;
    const unsigned style = StyleOf(flags);

    const duv::Tracked<HFONT> turned(CreateTurnedFont(hdc, font, angle));
    HGDIOBJ previousFont = turned ? SelectObject(hdc, turned) : nullptr;
    const int previousMode = SetBkMode(hdc, TRANSPARENT);
    const UINT previousAlign = SetTextAlign(hdc, 0);

    // No measuring and no vertical move: the block places itself.
    const StyleGeometry geometry = AdjustForStyle(*rect, style, offsetX, offsetY);
    const RECT& face = geometry.face;
    const COLORREF previousColor = GetTextColor(hdc);

    GlyphMask mask;
    if (patternDC && mask.Create(hdc, face)) {
        SetTextAlign(mask.dc(), 0);
        HGDIOBJ maskFont = nullptr;
        if (turned) {
            SelectObject(hdc, previousFont);
            maskFont = SelectObject(mask.dc(), turned);
        }
        RECT atOrigin = face;
        OffsetRect(&atOrigin, -face.left, -face.top);
        DrawBlock(mask.dc(), 0, 0, atOrigin, text, flags);
        if (turned) {
            SelectObject(mask.dc(), maskFont);
            SelectObject(hdc, turned);
        }
    }

    // Every copy stays inside the face rectangle: the block moves, the clip
    // does not.
    DrawStyleCopies(style, geometry, highlightColor, shadowColor, [&](int dx, int dy, COLORREF color) {
        SetTextColor(hdc, color);
        DrawBlock(hdc, dx, dy, face, text, flags);
    });

    if (patternDC) {
        if (mask.Made()) mask.CopyPattern(hdc, face, *rect, patternDC);
    } else {
        SetTextColor(hdc, textColor);
        DrawBlock(hdc, 0, 0, face, text, flags);
    }

    if (turned) SelectObject(hdc, previousFont);
    SetTextColor(hdc, previousColor);
    SetBkMode(hdc, previousMode);
    SetTextAlign(hdc, previousAlign);
    return ResultSuccess;
}

extern "C" DUVIVU15R_API int32_t Qor_EfxDrawRotated3dTextA(HDC hdc, const char* text, const RECT* rect,
                                                           int32_t angle, uint32_t flags, int32_t offsetX,
                                                           int32_t offsetY, COLORREF textColor,
                                                           COLORREF highlightColor, COLORREF shadowColor,
                                                           HFONT font, HDC patternDC) {
    // A null text is an argument fault, as for the wide text.
    if (!text)
        return Qor_EfxDrawRotated3dText(hdc, nullptr, rect, angle, flags, offsetX, offsetY, textColor,
                                        highlightColor, shadowColor, font, patternDC);
    dz::Qor_A2W wide;
    if (!wide.Convert(text)) return ResultFailure;
    return Qor_EfxDrawRotated3dText(hdc, wide.Value(), rect, angle, flags, offsetX, offsetY, textColor,
                                    highlightColor, shadowColor, font, patternDC);
}
