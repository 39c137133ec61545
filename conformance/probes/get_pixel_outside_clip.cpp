// Evidence for known-differences.md: GetPixel outside the clip region.
// Microsoft's GetPixel documentation: "If the pixel is outside of the
// current clipping region, the return value is CLR_INVALID."  Wine 8 answers
// the pixel's colour.
//   x86_64-w64-mingw32-g++ -O1 -static get_pixel_outside_clip.cpp -o probe.exe -lgdi32
//   WINEDEBUG=-all wine probe.exe
#include <windows.h>

#include <cstdio>

int main() {
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, CreateBitmap(20, 20, 1, 32, nullptr));
    SetPixel(dc, 10, 10, RGB(1, 2, 3));
    HRGN clip = CreateRectRgn(0, 0, 5, 5);
    SelectClipRgn(dc, clip);
    std::printf("clip (0,0,5,5): GetPixel(10, 10) = %08lX, PtVisible(10, 10) = %d, GetPixel(2, 2) = %08lX\n",
                GetPixel(dc, 10, 10), PtVisible(dc, 10, 10), GetPixel(dc, 2, 2));
    return 0;
}
