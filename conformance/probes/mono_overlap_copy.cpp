// Evidence for known-differences.md: SRCCOPY within one monochrome bitmap,
// the destination to the right of an overlapping source, against the same
// copy made through a second bitmap (no overlap).  Both must move the same
// pixels; Wine 8 gets the overlapping copy wrong for some widths (18 pixels
// from x = 2 to x = 5 and 9 pixels from 3 to 6 here, while 19 from 2 to 5 is
// right), and the 32-bpp DIB section gives the right pixels in every case.
// A 1-bpp DIB section (the second set of lines) goes wrong the same way.
//   x86_64-w64-mingw32-g++ -O1 -static mono_overlap_copy.cpp -o probe.exe
//   -lgdi32 WINEDEBUG=-all wine probe.exe
#include <windows.h>

#include <cstdio>
#include <initializer_list>

int main() {
  constexpr int W = 24, H = 16;
  unsigned seed = 81;
  int orig[H][W];
  for (auto &row : orig)
    for (int &v : row)
      v = int(((seed = seed * 1103515245u + 12345u) >> 16) & 1);
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD colors[2];
  } info = {{sizeof(BITMAPINFOHEADER), W, H, 1, 1, BI_RGB, 0, 0, 0, 2, 0},
            {{0, 0, 0, 0}, {255, 255, 255, 0}}};
  for (int dib = 0; dib < 2; ++dib) {
    HDC dc = CreateCompatibleDC(nullptr), aside = CreateCompatibleDC(nullptr);
    void *bits = nullptr;
    SelectObject(dc, dib ? CreateDIBSection(
                               nullptr, reinterpret_cast<BITMAPINFO *>(&info),
                               DIB_RGB_COLORS, &bits, nullptr, 0)
                         : CreateBitmap(W, H, 1, 1, nullptr));
    SelectObject(aside, CreateBitmap(W, H, 1, 1, nullptr));
    struct Case {
      int x, y, w, h, sx, sy;
    };
    for (const Case c : {Case{5, 2, 18, 10, 2, 2}, Case{5, 2, 19, 10, 2, 2},
                         Case{6, 3, 9, 10, 3, 3}}) {
      int wrong[2] = {0, 0};
      for (int through = 0; through < 2; ++through) {
        for (int y = 0; y < H; ++y)
          for (int x = 0; x < W; ++x)
            SetPixel(dc, x, y, orig[y][x] ? 0xFFFFFF : 0);
        if (through) {
          BitBlt(aside, 0, 0, W, H, dc, 0, 0, SRCCOPY);
          BitBlt(dc, c.x, c.y, c.w, c.h, aside, c.sx, c.sy, SRCCOPY);
        } else {
          BitBlt(dc, c.x, c.y, c.w, c.h, dc, c.sx, c.sy, SRCCOPY);
        }
        for (int y = 0; y < H; ++y)
          for (int x = 0; x < W; ++x) {
            const bool in =
                x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h;
            const int want =
                in ? orig[y - c.y + c.sy][x - c.x + c.sx] : orig[y][x];
            wrong[through] += (GetPixel(dc, x, y) != 0) != (want != 0);
          }
      }
      std::printf("%s %2d x %2d from (%d, %d) to (%d, %d): overlapping %d "
                  "wrong, through a copy %d wrong\n",
                  dib ? "1-bpp DIB section" : "monochrome bitmap", c.w, c.h,
                  c.sx, c.sy, c.x, c.y, wrong[0], wrong[1]);
    }
  }
  return 0;
}
