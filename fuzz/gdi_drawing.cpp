// The GDI's paths, clip paths, shapes, pens and transfers (BitBlt, PatBlt,
// StretchBlt, ScrollDC) with coordinates anywhere in int, as a short
// program read from the input.
#include "fuzz_input.h"

#include <vector>

namespace {

using namespace gdi;

struct Box {
    int l, t, r, b;
};
Box Shape(fuzz::Input& in) {
    const int l = in.Int(), t = in.Int();
    const int w = fuzz::CapExtent(in.Int()), h = fuzz::CapExtent(in.Int());
    return {l, t, int(std::uint32_t(l) + std::uint32_t(w)), int(std::uint32_t(t) + std::uint32_t(h))};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input in(data, size);
    fuzz::NothingLeft nothingLeft;
    fuzz::Surface surface(in, false), other(in, false);
    const HDC dc = surface.dc();
    static constexpr int kPenStyles[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT, PS_NULL,
                                         PS_INSIDEFRAME};
    HPEN pen = CreatePen(kPenStyles[in.Below(7)], in.Int(8), in.Color());
    HBRUSH brush = in.Bool() ? CreateSolidBrush(in.Color()) : CreateHatchBrush(int(in.Below(7)), in.Color());
    HGDIOBJ oldPen = SelectObject(dc, pen ? static_cast<HGDIOBJ>(pen) : GetStockObject(BLACK_PEN));
    HGDIOBJ oldBrush = SelectObject(dc, brush ? static_cast<HGDIOBJ>(brush) : GetStockObject(WHITE_BRUSH));
    SetPolyFillMode(dc, in.Bool() ? ALTERNATE : WINDING);
    for (int op = 0; op < 24 && !in.empty(); ++op) {
        switch (in.Below(18)) {
        case 0: BeginPath(dc); break;
        case 1: EndPath(dc); break;
        case 2: CloseFigure(dc); break;
        case 3: AbortPath(dc); break;
        case 4: SelectClipPath(dc, int(in.Below(6))); break;
        case 5: MoveToEx(dc, in.Int(), in.Int(), nullptr); break;
        case 6: LineTo(dc, in.Int(), in.Int()); break;
        case 7: {
            std::vector<POINT> points(in.Below(10));
            for (POINT& p : points) p = {in.Int(), in.Int()};
            Polygon(dc, points.data(), int(points.size()));
            break;
        }
        // Curved shapes are traced over their whole box, whatever the clip
        // shows (boxes up to 2^22 on a side): their sizes are folded below
        // kMaxExtent, their positions stay anywhere.
        case 8: Rectangle(dc, in.Int(), in.Int(), in.Int(), in.Int()); break;
        case 9: {
            const Box b = Shape(in);
            RoundRect(dc, b.l, b.t, b.r, b.b, in.Int(), in.Int());
            break;
        }
        case 10: {
            const Box b = Shape(in);
            Ellipse(dc, b.l, b.t, b.r, b.b);
            break;
        }
        case 11: {
            const Box b = Shape(in);
            auto draw = in.Below(3) == 0 ? Pie : in.Below(2) == 0 ? Arc : Chord;
            draw(dc, b.l, b.t, b.r, b.b, in.Int(), in.Int(), in.Int(), in.Int());
            break;
        }
        case 12:
            BitBlt(dc, in.Int(), in.Int(), in.Int(), in.Int(), in.Bool() ? other.dc() : dc, in.Int(), in.Int(),
                   in.Bool() ? SRCCOPY : in.U32());
            break;
        case 13: PatBlt(dc, in.Int(), in.Int(), in.Int(), in.Int(), in.Bool() ? PATCOPY : in.U32()); break;
        case 14: {
            SetStretchBltMode(dc, int(1 + in.Below(4)));
            // A stretch builds a table entry per destination pixel before
            // it clips: destination extents beyond kMaxExtent are folded
            // (a 2^30-wide one asks for gigabytes); positions and source
            // extents stay anywhere.
            const int x = in.Int(), y = in.Int(), w = fuzz::CapExtent(in.Int()), h = fuzz::CapExtent(in.Int());
            StretchBlt(dc, x, y, w, h, in.Bool() ? other.dc() : dc, in.Int(), in.Int(), in.Int(), in.Int(),
                       in.Bool() ? SRCCOPY : in.U32());
            break;
        }
        case 15: {
            RECT scroll = in.Rect(), clip = in.Rect(), update;
            HRGN rgn = in.Bool() ? CreateRectRgn(0, 0, 0, 0) : nullptr;
            ScrollDC(dc, in.Int(), in.Int(), in.Bool() ? &scroll : nullptr, in.Bool() ? &clip : nullptr, rgn,
                     &update);
            if (rgn) DeleteObject(rgn);
            break;
        }
        case 16: IntersectClipRect(dc, in.Int(), in.Int(), in.Int(), in.Int()); break;
        default: SetPixel(dc, in.Int(), in.Int(), in.Color()); GetPixel(dc, in.Int(), in.Int()); break;
        }
    }
    AbortPath(dc);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    if (pen) DeleteObject(pen);
    if (brush) DeleteObject(brush);
    SelectClipRgn(dc, nullptr);
    return 0;
}
