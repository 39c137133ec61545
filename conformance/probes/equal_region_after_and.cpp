// Evidence for known-differences.md: EqualRgn of two regions with the same
// pixels.  Microsoft's EqualRgn documentation: it "checks the two specified
// regions to determine whether they are identical", and the region
// functions define a region by the pixels it holds.  Under Wine 8 an
// elliptic region ANDed with itself holds exactly the pixels it held (every
// PtInRegion answer agrees and their XOR is empty), yet EqualRgn calls the
// two unequal, while the OR of the region with itself is equal to it.
//   x86_64-w64-mingw32-g++ -O1 -static equal_region_after_and.cpp -o probe.exe -lgdi32
//   WINEDEBUG=-all wine probe.exe
#include <windows.h>

#include <cstdio>

int main() {
    HRGN e = CreateEllipticRgn(0, 0, 20, 15);
    const int modes[] = {RGN_AND, RGN_OR};
    for (int mode : modes) {
        HRGN d = CreateRectRgn(0, 0, 0, 0), x = CreateRectRgn(0, 0, 0, 0);
        CombineRgn(d, e, e, mode);
        int disagreeing = 0;
        for (int y = -2; y < 18; ++y)
            for (int xx = -2; xx < 23; ++xx) disagreeing += !PtInRegion(d, xx, y) != !PtInRegion(e, xx, y);
        const int xorType = CombineRgn(x, d, e, RGN_XOR);
        std::printf("%s: pixels disagreeing %d, XOR type %d (1 = NULLREGION), EqualRgn %d\n",
                    mode == RGN_AND ? "AND" : "OR", disagreeing, xorType, EqualRgn(d, e));
    }
    return 0;
}
