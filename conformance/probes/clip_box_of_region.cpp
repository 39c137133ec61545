// Evidence for known-differences.md: GetClipBox with a clip region of which
// only one rectangle lies on the surface.  Microsoft's GetClipBox
// documentation: it "retrieves the dimensions of the tightest bounding
// rectangle that can be drawn around the current visible area on the
// device", and the return value gives the region's type, SIMPLEREGION for "a
// single rectangle".  Wine 8 answers the clip region's extents met with the
// surface and COMPLEXREGION: a box wider than anything visible.
//   x86_64-w64-mingw32-g++ -O1 -static clip_box_of_region.cpp -o probe.exe -lgdi32
//   WINEDEBUG=-all wine probe.exe
#include <windows.h>

#include <cstdio>

int main() {
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, CreateBitmap(40, 30, 1, 32, nullptr));
    HRGN rgn = CreateRectRgn(-30, -30, -20, -20), part = CreateRectRgn(2, 5, 8, 9);
    CombineRgn(rgn, rgn, part, RGN_OR);
    SelectClipRgn(dc, rgn);
    RECT box{};
    const int type = GetClipBox(dc, &box);
    int visible = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) visible += PtVisible(dc, x, y) != 0;
    std::printf("clip (-30,-30,-20,-20) + (2,5,8,9) on 40 x 30: GetClipBox = %d, box (%ld,%ld,%ld,%ld); %d pixels "
                "visible, all in (2,5,8,9)\n",
                type, box.left, box.top, box.right, box.bottom, visible);
    return 0;
}
