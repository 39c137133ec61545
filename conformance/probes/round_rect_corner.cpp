// Evidence for known-differences.md: RoundRect with corners 3, 4 or 6 pixels
// across.  Microsoft's RoundRect documentation: "The rectangle is outlined
// by using the current pen and filled by using the current brush."  Under
// Wine 8 the brush of RoundRect(2, 2, 11, 32, 4, 11) with a one-pixel pen
// covers pixels of row 2, above the pen's top row (3), outside the outline.
// The probe counts, for corners 3 to 7 across and corner heights 5 to 30,
// the shapes whose brush stands above the pen's first row.
//   x86_64-w64-mingw32-g++ -O1 -static round_rect_corner.cpp -o probe.exe -lgdi32
//   WINEDEBUG=-all wine probe.exe
#include <windows.h>

#include <cstdio>

int main() {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = 30;
    bi.bmiHeader.biHeight = -40;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, bmp);
    SelectObject(dc, CreateSolidBrush(RGB(0, 0, 255)));
    SelectObject(dc, CreatePen(PS_SOLID, 1, RGB(255, 0, 0)));
    const unsigned* px = static_cast<const unsigned*>(bits);
    for (int corner = 3; corner <= 7; ++corner) {
        int shapes = 0, leaking = 0;
        for (int height = 5; height <= 30; ++height) {
            PatBlt(dc, 0, 0, 30, 40, WHITENESS);
            RoundRect(dc, 2, 2, 11, 32, corner, height);
            GdiFlush();
            // Rows of the pen: the brush may not stand above the first.
            int penTop = -1, brushAbove = 0;
            for (int y = 0; y < 40 && penTop < 0; ++y)
                for (int x = 0; x < 30; ++x)
                    if ((px[y * 30 + x] & 0xFFFFFF) == 0xFF0000) penTop = y;
            for (int y = 0; y < penTop; ++y)
                for (int x = 0; x < 30; ++x) brushAbove += (px[y * 30 + x] & 0xFFFFFF) == 0x0000FF;
            ++shapes;
            leaking += brushAbove > 0;
        }
        std::printf("corners %d across: %d of %d corner heights put brush above the pen\n", corner, leaking, shapes);
    }
    return 0;
}
