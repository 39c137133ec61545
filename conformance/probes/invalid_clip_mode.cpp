// Evidence for known-differences.md: ExtSelectClipRgn with a mode that is
// none of RGN_AND .. RGN_COPY.  Microsoft's ExtSelectClipRgn documentation:
// "If an error occurs, the return value is ERROR", and "If an error occurs
// when this function is called, the previous clipping region for the
// specified device context is not affected."  Wine 8 answers ERROR but, on a
// DC without a clip region, leaves one behind: GetClipRgn then answers 1 and
// a region covering the whole surface.  On a DC with a clip region the
// region stays as it was.
//   x86_64-w64-mingw32-g++ -O1 -static invalid_clip_mode.cpp -o probe.exe -lgdi32
//   WINEDEBUG=-all wine probe.exe
#include <windows.h>

#include <cstdio>
#include <initializer_list>

int main() {
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, CreateBitmap(40, 30, 1, 32, nullptr));
    HRGN r = CreateRectRgn(5, 5, 10, 10), copy = CreateRectRgn(0, 0, 0, 0);
    for (int before = 0; before < 2; ++before) {
        for (int mode : {0, 6}) {
            SelectClipRgn(dc, nullptr);
            if (before) IntersectClipRect(dc, 2, 2, 20, 20);
            const int result = ExtSelectClipRgn(dc, r, mode);
            const int has = GetClipRgn(dc, copy);
            RECT box{};
            GetRgnBox(copy, &box);
            std::printf("%s, mode %d: ExtSelectClipRgn = %d, then GetClipRgn = %d, region (%ld,%ld,%ld,%ld)\n",
                        before ? "with a clip region" : "without a clip region", mode, result, has, box.left, box.top,
                        box.right, box.bottom);
        }
    }
    return 0;
}
