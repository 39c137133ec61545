// Evidence for known-differences.md: elliptic regions of tall, narrow boxes
// depend on where the box is.  A region's pixels are a function of its box
// (Microsoft's CreateEllipticRgn documentation: the region is the ellipse
// bounded by the box), so one box moved by (dx, dy) must give the region
// moved by (dx, dy).  Wine 8 gives other pixels at some positions: the
// probe prints, for boxes of one size at several places, whether the region
// moved back equals the one made at the origin, and its extents.
//   x86_64-w64-mingw32-g++ -O1 -static narrow_ellipse_position.cpp -o probe.exe -lgdi32
//   WINEDEBUG=-all wine probe.exe
#include <windows.h>

#include <cstdio>
#include <initializer_list>

int main() {
    struct Size { int w, h; };
    int differing = 0, total = 0;
    for (const Size s : {Size{5, 9}, Size{6, 33}, Size{7, 67}, Size{13, 208}}) {
        HRGN origin = CreateEllipticRgn(0, 0, s.w, s.h);
        RECT o{};
        GetRgnBox(origin, &o);
        for (int dx = -3; dx <= 3; ++dx)
            for (int dy = -40; dy <= 40; dy += 7) {
                HRGN moved = CreateEllipticRgn(dx, dy, dx + s.w, dy + s.h);
                OffsetRgn(moved, -dx, -dy);
                RECT m{};
                GetRgnBox(moved, &m);
                ++total;
                if (!EqualRgn(origin, moved)) {
                    if (differing++ < 8)
                        std::printf("%d x %d at (%d, %d): extents (%ld,%ld,%ld,%ld) moved back, at (0, 0) (%ld,%ld,%ld,%ld)\n",
                                    s.w, s.h, dx, dy, m.left, m.top, m.right, m.bottom, o.left, o.top, o.right,
                                    o.bottom);
                }
                DeleteObject(moved);
            }
        DeleteObject(origin);
    }
    std::printf("%d of %d placed boxes give another region than the box at the origin\n", differing, total);
    return 0;
}
