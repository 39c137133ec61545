// Evidence for known-differences.md: HALFTONE StretchBlt with both extents
// of an axis negative, from a source rectangle partly outside its bitmap.
// Microsoft's StretchBlt documentation: the function "creates a mirror image
// of a bitmap if the signs of the nWidthSrc and nWidthDest parameters or if
// the signs of the nHeightSrc and nHeightDest parameters differ"; with both
// negative there is no mirror, and the call names the same two rectangles
// as the one with both positive.  The probe makes 2,000 random stretches in
// one row, each written both ways, and counts those whose pictures differ.
// Under Wine 8 none differ where the source rectangle is inside its bitmap,
// and 46 of 776 differ where it is partly outside.
//   x86_64-w64-mingw32-g++ -O1 -static halftone_negative_extents_outside.cpp -o probe.exe -lgdi32
//   WINEDEBUG=-all wine probe.exe
#include <windows.h>

#include <cstdint>
#include <cstdio>

namespace {

std::uint32_t state = 9;
std::uint32_t Next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

HDC Row(int w) {
    BITMAPINFOHEADER bi{};
    bi.biSize = sizeof bi;
    bi.biWidth = w;
    bi.biHeight = -1;
    bi.biPlanes = 1;
    bi.biBitCount = 32;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS, &bits, nullptr, 0));
    return dc;
}

}  // namespace

int main() {
    HDC s = Row(16), a = Row(12), b = Row(12);
    for (int x = 0; x < 16; ++x) SetPixel(s, x, 0, RGB(x * 16, 255 - x * 16, (x * 97) & 255));
    SetStretchBltMode(a, HALFTONE);
    SetStretchBltMode(b, HALFTONE);
    int inside = 0, insideDiffer = 0, outside = 0, outsideDiffer = 0;
    for (int t = 0; t < 2000; ++t) {
        const int w = 1 + int(Next() % 12), sw = 1 + int(Next() % 14), x = int(Next() % 10), sx = int(Next() % 24) - 6;
        if (x + w > 12) continue;
        PatBlt(a, 0, 0, 12, 1, BLACKNESS);
        PatBlt(b, 0, 0, 12, 1, BLACKNESS);
        StretchBlt(a, x, 0, w, 1, s, sx, 0, sw, 1, SRCCOPY);
        StretchBlt(b, x + w - 1, 0, -w, 1, s, sx + sw - 1, 0, -sw, 1, SRCCOPY);
        bool same = true;
        for (int i = 0; i < 12; ++i) same = same && GetPixel(a, i, 0) == GetPixel(b, i, 0);
        if (sx < 0 || sx + sw > 16) ++outside, outsideDiffer += !same;
        else ++inside, insideDiffer += !same;
    }
    std::printf("source inside: %d of %d differ\nsource partly outside: %d of %d differ\n", insideDiffer, inside,
                outsideDiffer, outside);
    return 0;
}
