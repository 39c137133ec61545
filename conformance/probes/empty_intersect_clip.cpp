// Evidence for known-differences.md: IntersectClipRect with an empty
// rectangle.  Microsoft's IntersectClipRect documentation: the return value
// "specifies the new clipping region's type", NULLREGION for "Region is
// empty".  Wine 8 answers SIMPLEREGION when the DC had no clip region before,
// while GetClipBox on the same DC says NULLREGION, and the same rectangle on
// a DC that already has a clip region is answered NULLREGION.
//   x86_64-w64-mingw32-g++ -O1 -static empty_intersect_clip.cpp -o probe.exe -lgdi32
//   WINEDEBUG=-all wine probe.exe
#include <windows.h>

#include <cstdio>

int main() {
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, CreateBitmap(40, 30, 1, 32, nullptr));
    for (int before = 0; before < 2; ++before) {
        SelectClipRgn(dc, nullptr);
        if (before) IntersectClipRect(dc, 0, 0, 40, 30);
        RECT box{};
        const int result = IntersectClipRect(dc, 65, 10, 65, 3);
        const int type = GetClipBox(dc, &box);
        std::printf("%s: IntersectClipRect(65, 10, 65, 3) = %d, then GetClipBox = %d\n",
                    before ? "with a clip region" : "without a clip region", result, type);
    }
    return 0;
}
