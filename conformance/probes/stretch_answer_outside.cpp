// Evidence for known-differences.md: what StretchBlt answers when the part
// of its source rectangle inside the source bitmap lands outside the
// destination bitmap.  Microsoft's StretchBlt documentation: "If the
// function succeeds, the return value is nonzero."  Under Wine 8 a stretch
// whose source is wholly outside its bitmap, or whose destination is wholly
// outside the destination bitmap, draws nothing and answers TRUE; one whose
// source is partly outside, so that the part inside lands beyond the
// destination's edge, draws nothing as well and answers FALSE.
//   x86_64-w64-mingw32-g++ -O1 -static stretch_answer_outside.cpp -o probe.exe -lgdi32
//   WINEDEBUG=-all wine probe.exe
#include <windows.h>

#include <cstdio>

int main() {
    HDC d = CreateCompatibleDC(nullptr), s = CreateCompatibleDC(nullptr);
    SelectObject(d, CreateBitmap(40, 1, 1, 32, nullptr));
    SelectObject(s, CreateBitmap(18, 1, 1, 32, nullptr));
    struct Case {
        const char* what;
        int x, w, sx, sw;
    };
    const Case cases[] = {
        {"source wholly outside", 10, 8, -30, 25},
        {"destination wholly outside", 45, 8, 0, 18},
        {"source partly outside, the rest beyond the destination's edge", 39, 8, -3, 25},
    };
    for (const Case& c : cases)
        std::printf("%s: StretchBlt = %d\n", c.what, StretchBlt(d, c.x, 0, c.w, 1, s, c.sx, 0, c.sw, 1, SRCCOPY));
    return 0;
}
