// Evidence for known-differences.md: the update ScrollDC reports when it is
// given neither a scroll nor a clip rectangle, on a DC with a clip region.
// Microsoft's ScrollDC documentation: hrgnUpdate receives "the region
// uncovered by the scrolling process" and lprcUpdate the rectangle bounding
// it.  Wine 8 reports nothing uncovered for a rectangular clip region of
// which 42 pixels lose their source to the scroll, and a single pixel for an
// elliptic one of which 28 do.  Without a clip region it reports nothing,
// which we match; we report nothing in all three cases.
//   x86_64-w64-mingw32-g++ -O1 -static scroll_update_clip_region.cpp -o probe.exe -lgdi32
//   WINEDEBUG=-all wine probe.exe
#include <windows.h>

#include <cstdio>

int main() {
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, CreateBitmap(20, 18, 1, 32, nullptr));
    HRGN clips[] = {CreateRectRgn(2, 3, 10, 12), CreateEllipticRgn(-1, 9, 9, 16)};
    for (HRGN clip : clips) {
        SelectClipRgn(dc, clip);
        HRGN update = CreateRectRgn(0, 0, 0, 0);
        RECT box{};
        ScrollDC(dc, 3, 3, nullptr, nullptr, update, &box);
        int updated = 0, uncovered = 0;
        for (int y = 0; y < 18; ++y)
            for (int x = 0; x < 20; ++x) {
                updated += PtInRegion(update, x, y) != 0;
                uncovered += PtInRegion(clip, x, y) && !PtInRegion(clip, x - 3, y - 3);
            }
        std::printf("clip %s, scrolled by (3,3): update (%ld,%ld,%ld,%ld), %d pixels; clip pixels whose source is outside the clip: %d\n",
                    clip == clips[0] ? "rectangle" : "ellipse", box.left, box.top, box.right, box.bottom, updated,
                    uncovered);
        DeleteObject(update);
    }
    return 0;
}
