// Evidence for known-differences.md: StretchBlt mirrored along x from a
// source rectangle partly outside the source bitmap.  Microsoft's StretchBlt
// documentation: the function "creates a mirror image of a bitmap if the
// signs of the nWidthSrc and nWidthDest parameters ... differ", copying the
// source rectangle into the destination rectangle.  The same call (source
// columns 23 down to 7, mirrored, into 23 destination columns) is made from
// a bitmap 18 columns wide and from one 30 wide whose first 18 columns are
// the same; column 17 exists in both and must land on the same destination
// columns.  Wine 8 puts it on 3 from the narrow bitmap and on 11 from the
// wide one (where it belongs: the 7th of 17 source columns stretched to 23);
// with both extents negative (no mirror) it lands on 17 from either.
//   x86_64-w64-mingw32-g++ -O1 -static mirrored_stretch_outside.cpp -o probe.exe -lgdi32
//   WINEDEBUG=-all wine probe.exe
#include <windows.h>

#include <cstdio>
#include <initializer_list>

namespace {

HBITMAP Dib(HDC dc, int w, unsigned** bits) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -1;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    HBITMAP b = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(bits), nullptr, 0);
    SelectObject(dc, b);
    return b;
}

}  // namespace

int main() {
    HDC d = CreateCompatibleDC(nullptr);
    unsigned* dst = nullptr;
    Dib(d, 40, &dst);
    SetStretchBltMode(d, COLORONCOLOR);
    for (int width : {18, 30}) {
        HDC s = CreateCompatibleDC(nullptr);
        unsigned* src = nullptr;
        Dib(s, width, &src);
        for (int i = 0; i < width; ++i) src[i] = unsigned(i + 1);
        for (int sign : {-1, 1}) {
            for (int i = 0; i < 40; ++i) dst[i] = 0;
            if (sign < 0) StretchBlt(d, 3, 0, 23, 1, s, 23, 0, -17, 1, SRCCOPY);
            else StretchBlt(d, 25, 0, -23, 1, s, 23, 0, -17, 1, SRCCOPY);  // both mirrored: plain
            GdiFlush();
            std::printf("source %d wide, %s: column 17 lands on", width, sign < 0 ? "mirrored" : "both extents negative");
            for (int i = 0; i < 40; ++i)
                if (dst[i] == 18) std::printf(" %d", i);
            std::printf("\n");
        }
        DeleteDC(s);
    }
    return 0;
}
