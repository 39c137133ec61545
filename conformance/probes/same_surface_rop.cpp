// Evidence for known-differences.md: BitBlt within one bitmap with a
// ternary operation that reads the pattern, the source and the destination.
// Microsoft's BitBlt documentation: the function "performs a bit-block
// transfer of the color data corresponding to a rectangle of pixels from
// the specified source device context into a destination device context",
// the raster operation combining the source, the brush and the destination;
// the result does not depend on whether the source pixels sit in the
// destination's bitmap.  Under Wine 8, operation 0xB7 (and 0xE8) with a
// solid brush, copying up and to the left over itself, gives a different
// picture from one bitmap into itself than from an identical copy of it in
// every pixel where the rectangles overlap (625, 624); SRCCOPY and SRCINVERT give
// the same picture both ways, as do all four when the rectangles are apart.
//   x86_64-w64-mingw32-g++ -O1 -static same_surface_rop.cpp -o probe.exe -lgdi32
//   WINEDEBUG=-all wine probe.exe
#include <windows.h>

#include <cstdio>

namespace {

HDC Canvas(int w, int h) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    SelectObject(dc, CreateSolidBrush(0x6496C8));
    return dc;
}

}  // namespace

int main() {
    const int w = 40, h = 40;
    HDC one = Canvas(w, h), other = Canvas(w, h), copy = Canvas(w, h);
    const DWORD rops[] = {SRCCOPY, SRCINVERT, 0x00B70000, 0x00E80000};
    for (DWORD rop : rops) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) SetPixel(one, x, y, (x * 2654435761u + y * 40503u) & 0xFFFFFF);
        BitBlt(other, 0, 0, w, h, one, 0, 0, SRCCOPY);
        BitBlt(copy, 0, 0, w, h, one, 0, 0, SRCCOPY);
        BitBlt(one, 2, 2, 28, 28, one, 5, 5, rop);    // within one bitmap, overlapping
        BitBlt(other, 2, 2, 28, 28, copy, 5, 5, rop);  // from the copy
        int differing = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) differing += GetPixel(one, x, y) != GetPixel(other, x, y);
        std::printf("operation %08lX: %d pixels differ between the two ways\n", rop, differing);
    }
    return 0;
}
