// The text workload measured on our software GDI and, built with mingw-w64,
// on Wine's GDI: one 40-character line at 24 px drawn again and again with
// the glyphs already cached, and the twelve three-dimensional styles, straight
// and turned, on a 400 x 100 rectangle.  Both builds run this same source.
#pragma once

#include "text3d/text_styles.h"

#include <duvivu15r.h>
#include <gdi/gdi.h>

#include <cstdint>

namespace textbench {

using namespace gdi;

inline constexpr int kWidth = 400, kHeight = 100;
inline constexpr WCHAR kLine[] = GDI_WIDE("Pack my box with five dozen liquor jugs!");  // 40 characters + NUL
static_assert(sizeof kLine / sizeof kLine[0] == 41);
inline constexpr WCHAR kStyleText[] = GDI_WIDE("Three-dimensional text");
inline constexpr int kStyleChars = sizeof kStyleText / sizeof kStyleText[0] - 1;
inline constexpr int kOffsetX = 4, kOffsetY = 3;

// A memory DC onto a 400 x 100 top-down 32-bpp DIB section.
struct Surface {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    Surface() {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = kWidth;
        info.bmiHeader.biHeight = -kHeight;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        old = SelectObject(dc, bitmap);
        PatBlt(dc, 0, 0, kWidth, kHeight, WHITENESS);
    }
    ~Surface() {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
};

// DejaVu Sans at 24 px (the em height), antialiased as Windows draws by default.
inline HFONT MakeFont(BYTE quality = DEFAULT_QUALITY) {
    LOGFONTW lf{};
    lf.lfHeight = -24;
    lf.lfWeight = FW_NORMAL;
    lf.lfQuality = quality;
    const WCHAR face[] = GDI_WIDE("DejaVu Sans");
    for (int i = 0; face[i]; ++i) lf.lfFaceName[i] = face[i];
    return CreateFontIndirectW(&lf);
}

inline void DrawLine(HDC dc) { ExtTextOutW(dc, 2, 30, 0, nullptr, kLine, 40, nullptr); }

inline int DrawStyle(HDC dc, HFONT font, unsigned style, int angle) {
    const RECT r{0, 0, kWidth, kHeight};
    return Qor_EfxDrawRotated3dText(dc, kStyleText, &r, angle, style | 0x110, kOffsetX, kOffsetY, RGB(200, 30, 30),
                                    RGB(255, 255, 255), RGB(40, 40, 90), font, nullptr);
}

// How many times a style call draws the text: its copies and the face.
inline int DrawingsOf(unsigned style) {
    const RECT r{0, 0, kWidth, kHeight};
    const duv::text3d::StyleGeometry g = duv::text3d::AdjustForStyle(r, style, kOffsetX, kOffsetY);
    int n = 1;
    duv::text3d::DrawStyleCopies(style, g, 0, 0, [&](int, int, COLORREF) { ++n; });
    return n;
}

}  // namespace textbench
