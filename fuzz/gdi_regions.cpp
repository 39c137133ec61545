// The GDI's regions and rectangle helpers with coordinates anywhere in int:
// a short program of creations (rectangle, ellipse, polygon), combinations,
// offsets, queries and fills, read from the input, on four region slots.
#include "fuzz_input.h"

#include <array>
#include <vector>

namespace {

using namespace gdi;

}  // namespace

// Runs up to 24 operations, stopping early once the input is used up, on one DC, one brush and
// four slots that start null. Each round draws two slot indices and then the operation, so i and j
// are consumed even where an operation ignores them. Regions and the DC's clip carry over between
// rounds, so a fill is cut by clips set earlier. The slots own their regions, freed at the end.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input in(data, size);
    fuzz::NothingLeft nothingLeft;
    fuzz::Surface surface(in, false);
    const HDC dc = surface.dc();
    std::array<HRGN, 4> slot{};
    // Takes ownership of r and frees the slot's previous region, so the caller must not delete a
    // handle it passed here.
    auto put = [&](unsigned i, HRGN r) {
        if (slot[i]) DeleteObject(slot[i]);
        slot[i] = r;
    };
    HBRUSH brush = CreateSolidBrush(in.Color());
    for (int op = 0; op < 24 && !in.empty(); ++op) {
        const unsigned i = in.Below(4), j = in.Below(4);
        switch (in.Below(16)) {
        case 0: put(i, CreateRectRgn(in.Int(), in.Int(), in.Int(), in.Int())); break;
        case 1: put(i, CreateEllipticRgn(in.Int(), in.Int(), in.Int(), in.Int())); break;
        case 2: {
            std::vector<POINT> points(in.Below(12));
            for (POINT& p : points) p = {in.Int(), in.Int()};
            put(i, CreatePolygonRgn(points.data(), int(points.size()), in.Bool() ? ALTERNATE : WINDING));
            break;
        }
        case 3:
            if (slot[i] && slot[j]) {
                // CombineRgn writes into an existing region, so an empty one is made as its
                // target. It is stored only after combining, since the slot drawn for it may be i
                // or j, whose region put deletes.
                HRGN out = CreateRectRgn(0, 0, 0, 0);
                CombineRgn(out, slot[i], slot[j], int(in.Below(7)));
                put(in.Below(4), out);
            }
            break;
        case 4: if (slot[i]) OffsetRgn(slot[i], in.Int(), in.Int()); break;
        case 5: if (slot[i]) SetRectRgn(slot[i], in.Int(), in.Int(), in.Int(), in.Int()); break;
        case 6: {
            RECT box;
            if (slot[i]) GetRgnBox(slot[i], &box);
            if (slot[i]) PtInRegion(slot[i], in.Int(), in.Int());
            const RECT probe = in.Rect();
            if (slot[i]) RectInRegion(slot[i], &probe);
            if (slot[i] && slot[j]) EqualRgn(slot[i], slot[j]);
            break;
        }
        case 7: if (slot[i]) FillRgn(dc, slot[i], brush); break;
        case 8: if (slot[i]) FrameRgn(dc, slot[i], brush, in.Int(8), in.Int(8)); break;
        case 9: if (slot[i]) PaintRgn(dc, slot[i]); break;
        case 10: ExtSelectClipRgn(dc, in.Bool() ? slot[i] : nullptr, int(in.Below(6))); break;
        case 11: IntersectClipRect(dc, in.Int(), in.Int(), in.Int(), in.Int()); break;
        case 12: {
            HRGN clip = CreateRectRgn(0, 0, 0, 0);
            // Only a return of 1 means the DC had a clip region to copy; otherwise no slot takes
            // the handle and it is deleted here.
            if (GetClipRgn(dc, clip) == 1) put(i, clip);
            else DeleteObject(clip);
            RECT box;
            GetClipBox(dc, &box);
            break;
        }
        case 13: {
            RECT a = in.Rect(), b = in.Rect(), out;
            OffsetRect(&a, in.Int(), in.Int());
            InflateRect(&b, in.Int(), in.Int());
            IntersectRect(&out, &a, &b);
            UnionRect(&out, &a, &b);
            IsRectEmpty(&out);
            PtInRect(&a, POINT{in.Int(), in.Int()});
            break;
        }
        case 14: SelectClipRgn(dc, in.Bool() ? slot[i] : nullptr); break;
        default: {
            const int saved = SaveDC(dc);
            IntersectClipRect(dc, in.Int(), in.Int(), in.Int(), in.Int());
            if (slot[i]) FillRgn(dc, slot[i], brush);
            // Only this round's save is outstanding, so the saved level and -1, the latest save,
            // undo the same clip change.
            RestoreDC(dc, in.Bool() ? saved : -1);
            break;
        }
        }
    }
    for (HRGN r : slot)
        if (r) DeleteObject(r);
    DeleteObject(brush);
    SelectClipRgn(dc, nullptr);
    return 0;
}
