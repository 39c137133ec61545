// Evidence for known-differences.md: ExtTextOutW with ETO_CLIPPED and an
// underlined, struck-out font.  Microsoft's ExtTextOutW documentation:
// ETO_CLIPPED: "The text will be clipped to the rectangle."  Under Wine 8
// the glyphs stay inside the rectangle but the underline and the strikeout
// are drawn across the whole run outside it: the probe counts the black
// pixels outside a rectangle two rows high through the glyphs' middle
// (Wine: 78, two lines of 39; 0 for the plain font).
//   x86_64-w64-mingw32-g++ -O1 -static underline_clipped.cpp -o probe.exe -lgdi32
//   WINEDEBUG=-all wine probe.exe
#include <windows.h>

#include <cstdio>

int main() {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = 60;
    bi.bmiHeader.biHeight = -30;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    SetBkMode(dc, TRANSPARENT);
    const unsigned* px = static_cast<const unsigned*>(bits);
    for (int decorated = 0; decorated < 2; ++decorated) {
        LOGFONTW lf{};
        lf.lfHeight = -20;
        lf.lfUnderline = lf.lfStrikeOut = BYTE(decorated);
        HGDIOBJ old = SelectObject(dc, CreateFontIndirectW(&lf));
        PatBlt(dc, 0, 0, 60, 30, WHITENESS);
        const RECT r{3, 12, 50, 14};
        ExtTextOutW(dc, 2, 2, ETO_CLIPPED, &r, L"AAA", 3, nullptr);
        GdiFlush();
        int outside = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 60; ++x)
                if ((px[y * 60 + x] & 0xFFFFFF) != 0xFFFFFF && !(x >= r.left && x < r.right && y >= r.top && y < r.bottom))
                    ++outside;
        std::printf("%s: %d pixels drawn outside the clip rectangle\n", decorated ? "underlined, struck out" : "plain",
                    outside);
        DeleteObject(SelectObject(dc, old));
    }
    return 0;
}
