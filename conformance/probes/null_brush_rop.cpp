// Evidence for known-differences.md: BitBlt with the null brush selected
// and an operation of pattern, source and destination.  Operation 0xE2
// (DSPDxax) gives ((D ^ S) & P) ^ D, which is D wherever D equals S,
// whatever the pattern.  Under Wine 8, with NULL_BRUSH selected, a white
// destination pixel under a white source pixel comes out black; with the
// same brush PATCOPY and PATINVERT leave the destination alone.  The probe
// prints a pixel where destination and source are both white.
//   x86_64-w64-mingw32-g++ -O1 -static null_brush_rop.cpp -o probe.exe -lgdi32
//   WINEDEBUG=-all wine probe.exe
#include <windows.h>

#include <cstdio>

int main() {
    HDC d = CreateCompatibleDC(nullptr), s = CreateCompatibleDC(nullptr);
    SelectObject(d, CreateBitmap(4, 1, 1, 32, nullptr));
    SelectObject(s, CreateBitmap(4, 1, 1, 32, nullptr));
    SelectObject(d, GetStockObject(NULL_BRUSH));
    const DWORD rops[] = {SRCCOPY, PATCOPY, PATINVERT, 0x00E20746};
    for (DWORD rop : rops) {
        for (int x = 0; x < 4; ++x) {
            SetPixel(s, x, 0, RGB(255, 255, 255));
            SetPixel(d, x, 0, RGB(255, 255, 255));
        }
        BitBlt(d, 0, 0, 4, 1, s, 0, 0, rop);
        std::printf("operation %08lX, white on white: %06lX\n", rop, GetPixel(d, 1, 0));
    }
    return 0;
}
