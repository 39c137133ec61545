// Evidence for known-differences.md: the extents of an elliptic region of a
// box much taller than wide.  Microsoft's GetRgnBox documentation: the
// function retrieves the bounding rectangle of the region.  Under Wine 8 the
// region of (5,-209,32,300) answers extents whose top and bottom rows hold
// no pixel of it (PtInRegion is 0 all along them), and the AND of the region
// with itself, which holds the same pixels (none differs), answers extents
// two rows shorter: Wine gives two boxes for one set of pixels.  We answer
// the shorter box for both.  The first box of each width of more than 21 to
// do so (found with the same comparison over heights up to 700) is taller
// than half the square of the width less one, and widths of 33 and more
// have none.
//   x86_64-w64-mingw32-g++ -O1 -static elliptic_extents_empty_rows.cpp -o probe.exe -lgdi32
//   WINEDEBUG=-all wine probe.exe
#include <windows.h>

#include <cstdio>

int main() {
    HRGN e = CreateEllipticRgn(5, -209, 32, 300);
    RECT box{};
    GetRgnBox(e, &box);
    int inTop = 0, inBottom = 0;
    for (int x = box.left; x < box.right; ++x) {
        inTop += PtInRegion(e, x, box.top);
        inBottom += PtInRegion(e, x, box.bottom - 1);
    }
    HRGN copy = CreateRectRgn(0, 0, 0, 0);
    CombineRgn(copy, e, e, RGN_AND);
    RECT copyBox{};
    GetRgnBox(copy, &copyBox);
    int differing = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) differing += PtInRegion(e, x, y) != PtInRegion(copy, x, y);
    std::printf("extents (%ld,%ld,%ld,%ld), pixels in their top row %d, in their bottom row %d\n", box.left, box.top,
                box.right, box.bottom, inTop, inBottom);
    std::printf("AND with itself: extents (%ld,%ld,%ld,%ld), pixels differing %d\n", copyBox.left, copyBox.top,
                copyBox.right, copyBox.bottom, differing);
    return 0;
}
