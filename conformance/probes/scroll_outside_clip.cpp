// Evidence for known-differences.md: ScrollDC where the scrolled pixels
// would all land outside the clip rectangle.  Microsoft's ScrollDC
// documentation: "Only device bits within the clipping rectangle are
// affected."  The probe fills a bitmap, scrolls, and counts the pixels that
// changed outside the clip rectangle; Wine 8 changes some (a block next to
// the clip rectangle, as if the destination's inverted extents had been
// drawn) and answers the same update rectangle as when nothing moves.
//   x86_64-w64-mingw32-g++ -O1 -static scroll_outside_clip.cpp -o probe.exe
//   -lgdi32 -luser32 WINEDEBUG=-all wine probe.exe
#include <windows.h>

#include <cstdio>
#include <initializer_list>

int main() {
  constexpr int W = 41, H = 24;
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, CreateBitmap(W, H, 1, 32, nullptr));
  struct Case {
    int dx, dy;
    RECT scroll, clip;
    bool hasScroll;
  };
  for (const Case c :
       {Case{8, -8, {0, 0, 0, 0}, {10, 8, 17, 12}, false},
        Case{-2, -3, {29, -4, 43, 3}, {-35, 4, 3, 38}, true},
        Case{0, -6, {-49, -1, 45, 18}, {36, 20, 40, 23}, true}}) {
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        SetPixel(dc, x, y, RGB(x * 6, y * 10, (x * y) & 255));
    RECT update{};
    ScrollDC(dc, c.dx, c.dy, c.hasScroll ? &c.scroll : nullptr, &c.clip,
             nullptr, &update);
    int outside = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        const bool in = x >= c.clip.left && x < c.clip.right &&
                        y >= c.clip.top && y < c.clip.bottom;
        if (!in && GetPixel(dc, x, y) != RGB(x * 6, y * 10, (x * y) & 255))
          ++outside;
      }
    std::printf("dx %d dy %d clip (%ld,%ld,%ld,%ld): %d pixels changed outside "
                "the clip rectangle, update (%ld,%ld,%ld,%ld)\n",
                c.dx, c.dy, c.clip.left, c.clip.top, c.clip.right,
                c.clip.bottom, outside, update.left, update.top, update.right,
                update.bottom);
  }
  return 0;
}
