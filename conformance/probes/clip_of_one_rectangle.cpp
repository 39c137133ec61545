// Evidence for known-differences.md: the complexity ExtSelectClipRgn
// answers for a clip whose pixels form one rectangle.  Microsoft's
// ExtSelectClipRgn documentation: the return value is the new clipping
// region's complexity, SIMPLEREGION "Region is a single rectangle" and
// COMPLEXREGION "Region is more than one rectangle".  Under Wine 8 a polygon
// region ANDed in as the clip of a 31 x 16 surface leaves a clip that is
// exactly the rectangle (0,7,31,16) (its XOR with that rectangle is empty),
// yet the call, GetClipBox and GetRgnBox of the clip all answer
// COMPLEXREGION (3).  The same polygon traced as a path and selected with
// SelectClipPath gives the same clip and the same answers, and GetClipBox
// keeps answering COMPLEXREGION after a later call that leaves the clip as
// it is (AbortPath).  A polygon region whose pixels are one rectangle of
// two rows, (9,5),(6,3),(20,5),(10,4) in WINDING mode, is COMPLEXREGION
// from GetRgnBox too, though its XOR with its box is empty.
//   x86_64-w64-mingw32-g++ -O1 -static clip_of_one_rectangle.cpp -o probe.exe -lgdi32
//   WINEDEBUG=-all wine probe.exe
#include <windows.h>

#include <cstdio>

int main() {
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, CreateBitmap(31, 16, 1, 32, nullptr));
    const POINT p[] = {{34, 22}, {-38, 8}, {32, 6}, {33, 158}, {28, 7}};
    HRGN poly = CreatePolygonRgn(p, 5, WINDING);
    const int result = ExtSelectClipRgn(dc, poly, RGN_AND);
    RECT box{};
    const int clipBox = GetClipBox(dc, &box);
    HRGN clip = CreateRectRgn(0, 0, 0, 0), rect = CreateRectRgn(0, 7, 31, 16), diff = CreateRectRgn(0, 0, 0, 0);
    GetClipRgn(dc, clip);
    RECT extents{};
    const int clipType = GetRgnBox(clip, &extents);
    const int xorType = CombineRgn(diff, clip, rect, RGN_XOR);
    std::printf("ExtSelectClipRgn %d, GetClipBox %d (%ld,%ld,%ld,%ld), GetRgnBox of the clip %d, XOR with the rectangle %d\n",
                result, clipBox, box.left, box.top, box.right, box.bottom, clipType, xorType);

    HDC pathDc = CreateCompatibleDC(nullptr);
    SelectObject(pathDc, CreateBitmap(31, 16, 1, 32, nullptr));
    SetPolyFillMode(pathDc, WINDING);
    BeginPath(pathDc);
    Polygon(pathDc, p, 5);
    EndPath(pathDc);
    const BOOL selected = SelectClipPath(pathDc, RGN_AND);
    const int pathBox = GetClipBox(pathDc, &box);
    BeginPath(pathDc);
    AbortPath(pathDc);
    RECT later{};
    const int laterBox = GetClipBox(pathDc, &later);
    HRGN pathClip = CreateRectRgn(0, 0, 0, 0);
    GetClipRgn(pathDc, pathClip);
    const int pathXor = CombineRgn(diff, pathClip, rect, RGN_XOR);
    std::printf("SelectClipPath %d, GetClipBox %d (%ld,%ld,%ld,%ld), after AbortPath %d, XOR with the rectangle %d\n",
                selected, pathBox, box.left, box.top, box.right, box.bottom, laterBox, pathXor);

    const POINT q[] = {{9, 5}, {6, 3}, {20, 5}, {10, 4}};
    HRGN two = CreatePolygonRgn(q, 4, WINDING);
    RECT twoBox{};
    const int twoType = GetRgnBox(two, &twoBox);
    HRGN twoRect = CreateRectRgnIndirect(&twoBox);
    const int twoXor = CombineRgn(diff, two, twoRect, RGN_XOR);
    std::printf("CreatePolygonRgn: GetRgnBox %d (%ld,%ld,%ld,%ld), XOR with that box %d\n", twoType, twoBox.left,
                twoBox.top, twoBox.right, twoBox.bottom, twoXor);
    return 0;
}
