// Evidence for known-differences.md: StretchBlt shrinking one axis to a
// single pixel, from a source rectangle partly outside the source bitmap.
// Microsoft's StretchBlt documentation: the function "copies a bitmap from
// a source rectangle into a destination rectangle".  The source rectangle
// here is columns -1 to 1 of rows 4 and 5 of a 3 x 10 bitmap, shrunk to one
// row of 3 pixels in COLORONCOLOR.  Under Wine 8 the destination's last
// pixel shows source column 2, which lies outside the source rectangle (the
// rectangle was moved into the bitmap, not cut); with the rectangle inside
// the bitmap (columns 0 to 2) each pixel shows its own column.
//   x86_64-w64-mingw32-g++ -O1 -static stretch_to_one_outside.cpp -o probe.exe -lgdi32
//   WINEDEBUG=-all wine probe.exe
#include <windows.h>

#include <cstdio>
#include <initializer_list>

namespace {

HDC Surface(int w, int h) {
    BITMAPINFOHEADER bi{};
    bi.biSize = sizeof bi;
    bi.biWidth = w;
    bi.biHeight = -h;
    bi.biPlanes = 1;
    bi.biBitCount = 32;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS, &bits, nullptr, 0));
    return dc;
}

}  // namespace

int main() {
    HDC s = Surface(3, 10), d = Surface(3, 1);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 3; ++x) SetPixel(s, x, y, RGB(40 + 80 * x, 20 * y, 0));
    SetStretchBltMode(d, COLORONCOLOR);
    for (int sx : {-1, 0}) {
        PatBlt(d, 0, 0, 3, 1, BLACKNESS);
        StretchBlt(d, 0, 0, 3, 1, s, sx, 4, 3, 2, SRCCOPY);
        std::printf("source columns %d to %d:", sx, sx + 2);
        for (int x = 0; x < 3; ++x) std::printf(" %06lX", GetPixel(d, x, 0));
        std::printf("   (source row 4: %06lX %06lX %06lX)\n", GetPixel(s, 0, 4), GetPixel(s, 1, 4), GetPixel(s, 2, 4));
    }
    return 0;
}
