// Elliptic and polygon regions, region clips made of them, lines, region
// fills and polygons.
#include "runner.h"

#include <span>
#include <string>

namespace conf {
namespace {

std::string Box(int l, int t, int r, int b) {
    return std::to_string(l) + "," + std::to_string(t) + "," + std::to_string(r) + "," + std::to_string(b);
}

// The mask of rgn moved so that (x0, y0) is its corner, over w x h.
void Mask(Sink& sink, const std::string& name, HRGN rgn, int x0, int y0, int w, int h) {
    OffsetRgn(rgn, -x0, -y0);
    const std::vector<std::uint32_t> mask = RegionMask(rgn, w, h);
    sink.Write(name, w, h, mask.data());
    OffsetRgn(rgn, x0, y0);
}

void Ellipses(Sink& sink) {
    // Sizes odd and even, round and flat, small and large; boxes only a few
    // pixels across do not reproduce under Wine and are left out.
    for (int w : {4, 5, 6, 7, 8, 9, 10, 11, 12, 15, 16, 20, 21, 31, 32, 47, 64, 99}) {
        for (int h : {4, 5, 7, 8, 10, 13, 16, 21, 30, 33, 48, 60, 101}) {
            if ((w < 7 && h > 10) || (h < 7 && w > 10)) continue;
            HRGN r = CreateEllipticRgn(0, 0, w, h);
            Mask(sink, "ellipse/" + Box(0, 0, w, h) + "|mask", r, -1, -1, w + 2, h + 2);
            DeleteObject(r);
        }
    }
    // Tall boxes of an odd width whose top row is two pixels across.
    for (const SIZE size : {SIZE{9, 12}, SIZE{11, 19}, SIZE{13, 28}, SIZE{15, 39}, SIZE{17, 52}, SIZE{19, 66}}) {
        HRGN r = CreateEllipticRgn(0, 0, size.cx, size.cy);
        Mask(sink, "ellipse/" + Box(0, 0, size.cx, size.cy) + "|mask", r, -1, -1, size.cx + 2, size.cy + 2);
        DeleteObject(r);
    }
    const RECT boxes[] = {{-21, -21, 121, 121}, {-42, -42, 242, 142}, {0, 0, 200, 100}, {3, 5, 77, 49},
                          {-7, -9, 30, 31},    {10, 10, 5, 5},       {30, 0, 0, 20},   {0, 0, 2, 9},
                          {0, 0, 9, 3},        {0, 0, 0, 5},         {5, 5, 6, 6}};
    for (const RECT& b : boxes) {
        HRGN r = CreateEllipticRgn(b.left, b.top, b.right, b.bottom);
        RECT box{};
        ValueList v;
        v << GetRgnBox(r, &box);
        v.Rect(box);
        const std::string name = "ellipse/" + Box(b.left, b.top, b.right, b.bottom);
        sink.Values(name + "|box", v.v);
        Mask(sink, name + "|mask", r, -50, -50, 300, 200);
        DeleteObject(r);
    }
}

void Polygons(Sink& sink) {
    const std::vector<std::vector<POINT>> polygons = {
        {{90, 0}, {30, 60}, {90, 60}},  // a page's flap
        {{30, 0}, {0, 30}, {30, 30}},
        {{2, 1}, {17, 3}, {9, 14}},
        {{10, 0}, {16, 19}, {0, 7}, {20, 7}, {4, 19}},  // a self-crossing star
        {{0, 0}, {20, 20}, {20, 0}, {0, 20}},           // a bow tie
        {{-5, -5}, {12, 2}, {4, 16}},
        {{0, 0}, {5, 0}},
        {{3, 3}, {3, 3}, {12, 3}, {12, 9}},
    };
    int i = 0;
    for (const auto& p : polygons) {
        for (int mode : {ALTERNATE, WINDING}) {
            HRGN r = CreatePolygonRgn(p.data(), int(p.size()), mode);
            Mask(sink, "polygon/" + std::to_string(i) + "/mode=" + std::to_string(mode) + "|mask", r, -8, -8, 100, 72);
            DeleteObject(r);
        }
        ++i;
    }
}

void Lines(Sink& sink) {
    for (Format f : {Format::Dib32, Format::Ddb, Format::Dib8, Format::Dib16}) {
        Surface s(f, 41, 41, 5);
        HPEN pen = CreatePen(PS_SOLID, 1, RGB(250, 20, 200));
        HGDIOBJ old = SelectObject(s.dc, pen);
        // A star of lines from the centre to every second point of the border.
        for (int k = 0; k < 160; k += 2) {
            const int side = k / 40, t = k % 40;
            const POINT end = side == 0 ? POINT{t, 0} : side == 1 ? POINT{40, t} : side == 2 ? POINT{40 - t, 40}
                                                                                             : POINT{0, 40 - t};
            MoveToEx(s.dc, 20, 20, nullptr);
            LineTo(s.dc, end.x, end.y);
        }
        // A polyline that leaves the bitmap.
        MoveToEx(s.dc, -5, 3, nullptr);
        LineTo(s.dc, 45, 9);
        LineTo(s.dc, 30, -7);
        POINT at{};
        MoveToEx(s.dc, 0, 0, &at);
        sink.Values(std::string("lines/") + FormatName(f) + "|position", {at.x, at.y});
        SelectObject(s.dc, old);
        DeleteObject(pen);
        s.Capture(sink, std::string("lines/") + FormatName(f) + "|pixels");
    }
}

void Fills(Sink& sink) {
    for (Format f : {Format::Dib32, Format::Ddb, Format::Dib24}) {
        const std::string g = std::string("fills/") + FormatName(f);
        Surface s(f, 60, 40, 9);
        HBRUSH brush = CreateSolidBrush(RGB(10, 200, 30));
        HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(200, 0, 0));
        HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 250));
        HRGN disc = CreateEllipticRgn(3, 2, 40, 30);
        ValueList v;
        v << FillRgn(s.dc, disc, brush);
        HGDIOBJ oldBrush = SelectObject(s.dc, hatch);
        HRGN box = CreateRectRgn(35, 10, 58, 38);
        v << PaintRgn(s.dc, box);
        v << FrameRgn(s.dc, disc, hatch, 2, 3);
        HGDIOBJ oldPen = SelectObject(s.dc, pen);
        const POINT star[] = {{30, 1}, {36, 38}, {10, 13}, {55, 13}, {14, 38}};
        v << SetPolyFillMode(s.dc, WINDING);
        v << Polygon(s.dc, star, 5);
        v << SetPolyFillMode(s.dc, ALTERNATE);
        const POINT flap[] = {{59, 0}, {40, 19}, {59, 19}};
        v << Polygon(s.dc, flap, 3);
        sink.Values(g + "|results", v.v);
        SelectObject(s.dc, oldPen);
        SelectObject(s.dc, oldBrush);
        s.Capture(sink, g + "|pixels");
        for (HGDIOBJ o : {HGDIOBJ(brush), HGDIOBJ(hatch), HGDIOBJ(pen), HGDIOBJ(disc), HGDIOBJ(box)}) DeleteObject(o);
    }
}

// A ring (one ellipse minus a smaller one) as the clip of a copy, saved and
// restored around the change.
void RingClips(Sink& sink) {
    Surface src(Format::Ddb, 70, 50, 31);
    for (int inner : {0, 10, 20}) {
        Surface dst(Format::Ddb, 70, 50, 32);
        const std::string g = "ring/inner=" + std::to_string(inner);
        HRGN outer = CreateEllipticRgn(2, 1, 66, 48);
        HRGN hole = CreateEllipticRgn(2 + inner, 1 + inner, 66 - inner, 48 - inner);
        ValueList v;
        v << CombineRgn(outer, outer, hole, RGN_DIFF);
        const int saved = SaveDC(dst.dc);
        v << SelectClipRgn(dst.dc, outer);
        v << BitBlt(dst.dc, 0, 0, 70, 50, src.dc, 0, 0, SRCCOPY);
        v << RestoreDC(dst.dc, saved);
        RECT clip{};
        v << GetClipBox(dst.dc, &clip);
        v.Rect(clip);
        sink.Values(g + "|results", v.v);
        dst.Capture(sink, g + "|pixels");
        DeleteObject(outer);
        DeleteObject(hole);
    }
}

// The shape calls: every shape with every pen on every brush, on colour,
// palette and monochrome surfaces.  One group per (surface, shape, pen),
// one frame per brush and fill mode, each drawn on a fresh picture so that
// what a hollow or transparent brush leaves alone shows.
struct ShapeCall {
    const char* name;
    BOOL (*draw)(HDC dc);
};

const ShapeCall kShapeCalls[] = {
    {"rect-odd", [](HDC dc) { return Rectangle(dc, 3, 2, 40, 27); }},
    {"rect-even", [](HDC dc) { return Rectangle(dc, 4, 4, 36, 30); }},
    {"rect-tiny", [](HDC dc) { return Rectangle(dc, 10, 10, 12, 11); }},
    {"rect-empty", [](HDC dc) { return Rectangle(dc, 10, 10, 10, 20); }},
    {"rect-inverted", [](HDC dc) { return Rectangle(dc, 40, 27, 3, 2); }},
    {"ellipse-odd", [](HDC dc) { return Ellipse(dc, 3, 2, 40, 27); }},
    {"ellipse-even", [](HDC dc) { return Ellipse(dc, 2, 2, 42, 30); }},
    {"ellipse-large", [](HDC dc) { return Ellipse(dc, -20, -9, 60, 40); }},
    {"round", [](HDC dc) { return RoundRect(dc, 3, 2, 40, 27, 12, 9); }},
    {"round-wide-corners", [](HDC dc) { return RoundRect(dc, 2, 3, 42, 29, 60, 50); }},
    {"round-square-corners", [](HDC dc) { return RoundRect(dc, 3, 2, 40, 27, 2, 9); }},
    {"pie-quarter", [](HDC dc) { return Pie(dc, 2, 2, 41, 29, 21, 2, 2, 15); }},
    {"pie-three-quarters", [](HDC dc) { return Pie(dc, 2, 2, 41, 29, 2, 15, 21, 2); }},
    {"pie-upper-half", [](HDC dc) { return Pie(dc, 2, 2, 41, 29, 41, 15, 2, 15); }},
    {"pie-even", [](HDC dc) { return Pie(dc, 2, 2, 42, 30, 21, 2, 2, 15); }},
    {"pie-odd-even", [](HDC dc) { return Pie(dc, 2, 2, 41, 30, 20, 2, 2, 15); }},
    {"pie-even-odd", [](HDC dc) { return Pie(dc, 2, 2, 42, 29, 21, 28, 41, 15); }},
    {"pie-slant", [](HDC dc) { return Pie(dc, 3, 1, 40, 28, 45, -3, -5, 33); }},
    {"pie-whole", [](HDC dc) { return Pie(dc, 3, 1, 40, 28, 30, 1, 30, 1); }},
    {"triangle", [](HDC dc) {
         const POINT p[] = {{2, 3}, {41, 12}, {20, 29}};
         return Polygon(dc, p, 3);
     }},
    {"star", [](HDC dc) {
         const POINT p[] = {{22, 1}, {34, 29}, {3, 10}, {42, 10}, {9, 29}};
         return Polygon(dc, p, 5);
     }},
    {"bow-tie", [](HDC dc) {
         const POINT p[] = {{3, 3}, {40, 27}, {40, 3}, {3, 27}};
         return Polygon(dc, p, 4);
     }},
};

struct PenCase {
    const char* name;
    int style, width;
};

const PenCase kPenCases[] = {
    {"null", PS_NULL, 0},          {"solid1", PS_SOLID, 1},      {"solid0", PS_SOLID, 0},
    {"solid4", PS_SOLID, 4},       {"solid5", PS_SOLID, 5},      {"inside1", PS_INSIDEFRAME, 1},
    {"inside5", PS_INSIDEFRAME, 5}, {"inside4", PS_INSIDEFRAME, 4}, {"dash", PS_DASH, 1},
    {"dot", PS_DOT, 1},            {"dashdot", PS_DASHDOT, 1},   {"dashdotdot", PS_DASHDOTDOT, 1},
    {"dash3", PS_DASH, 3},
};

void ShapeCalls(Sink& sink) {
    for (Format f : {Format::Dib32, Format::Dib8, Format::Mono}) {
        for (const ShapeCall& shape : kShapeCalls) {
            for (const PenCase& penCase : kPenCases) {
                const std::string g = std::string("shape/") + FormatName(f) + "/" + shape.name + "/" + penCase.name;
                HPEN pen = CreatePen(penCase.style, penCase.width, RGB(20, 30, 200));
                ValueList results;
                for (int brushCase = 0; brushCase < 6; ++brushCase) {
                    for (int mode : {ALTERNATE, WINDING}) {
                        if (mode == WINDING && brushCase != 0) continue;
                        Surface s(f, 46, 32, 41 + std::uint32_t(brushCase));
                        HBRUSH brush = nullptr;
                        const char* brushName = "";
                        switch (brushCase) {
                        case 0: brush = CreateSolidBrush(RGB(250, 40, 10)), brushName = "solid"; break;
                        case 1: brush = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 160, 0)), brushName = "hatch-opaque"; break;
                        case 2: brush = CreateHatchBrush(HS_CROSS, RGB(0, 160, 0)), brushName = "hatch-transparent"; break;
                        case 3: {
                            LOGBRUSH lb{BS_HOLLOW, 0, 0};
                            brush = CreateBrushIndirect(&lb), brushName = "hollow";
                            break;
                        }
                        case 4: brush = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)), brushName = "null-brush"; break;
                        default: brush = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)), brushName = "gray-brush"; break;
                        }
                        SetBkColor(s.dc, RGB(240, 240, 20));
                        SetBkMode(s.dc, brushCase == 2 ? TRANSPARENT : OPAQUE);
                        SetPolyFillMode(s.dc, mode);
                        HGDIOBJ oldPen = SelectObject(s.dc, pen);
                        HGDIOBJ oldBrush = SelectObject(s.dc, brush);
                        results << shape.draw(s.dc);
                        SelectObject(s.dc, oldBrush);
                        SelectObject(s.dc, oldPen);
                        if (brushCase < 3) DeleteObject(brush);
                        s.Capture(sink, g + "|" + brushName + (mode == WINDING ? "-winding" : ""));
                    }
                }
                sink.Values(g + "|results", results.v);
                DeleteObject(pen);
            }
        }
    }
}

// Region calls around the shapes: a region selected as the clip (a copy,
// the complexity returned), shapes drawn through it, FrameRgn and PaintRgn
// of elliptic and polygon regions, brush origins with UnrealizeObject and
// GetNearestColor on every surface.
void RegionCalls(Sink& sink) {
    for (Format f : {Format::Dib32, Format::Dib8, Format::Mono, Format::Dib16, Format::Dib24, Format::Ddb}) {
        const std::string g = std::string("shape-regions/") + FormatName(f);
        Surface s(f, 60, 44, 77);
        ValueList v;
        HRGN disc = CreateEllipticRgn(4, 3, 50, 40);
        const std::int64_t complexity = std::int64_t(reinterpret_cast<std::intptr_t>(SelectObject(s.dc, disc)));
        v << complexity;
        OffsetRgn(disc, 30, 30);  // the DC keeps its own copy
        HBRUSH hatch = CreateHatchBrush(HS_BDIAGONAL, RGB(200, 0, 100));
        HGDIOBJ oldBrush = SelectObject(s.dc, hatch);
        v << SetBrushOrgEx(s.dc, 3, 5, nullptr) << UnrealizeObject(hatch);
        v << Rectangle(s.dc, 0, 0, 60, 44);
        SelectClipRgn(s.dc, nullptr);
        HBRUSH solid = CreateSolidBrush(RGB(10, 120, 250));
        const POINT p[] = {{40, 2}, {58, 30}, {25, 40}};
        HRGN tri = CreatePolygonRgn(p, 3, ALTERNATE);
        v << FrameRgn(s.dc, tri, solid, 2, 1) << PaintRgn(s.dc, disc);
        HRGN rect = CreateRectRgn(2, 30, 20, 42);
        v << FrameRgn(s.dc, rect, solid, 3, 2);
        for (COLORREF c : {RGB(255, 255, 255), RGB(128, 128, 128), RGB(200, 150, 100), RGB(1, 2, 3), RGB(250, 10, 10)})
            v << GetNearestColor(s.dc, c);
        sink.Values(g + "|results", v.v);
        SelectObject(s.dc, oldBrush);
        s.Capture(sink, g + "|pixels");
        for (HGDIOBJ o : {HGDIOBJ(disc), HGDIOBJ(hatch), HGDIOBJ(solid), HGDIOBJ(tri), HGDIOBJ(rect)}) DeleteObject(o);
    }
}

// Styled and wide lines drawn with MoveToEx and LineTo in both background
// modes: every LineTo starts the pattern afresh.
void StyledLines(Sink& sink) {
    for (int style : {PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT, PS_SOLID}) {
        Surface s(Format::Dib32, 64, 20, 5);
        HPEN pen = CreatePen(style, style == PS_SOLID ? 3 : 1, RGB(0, 0, 200));
        HGDIOBJ old = SelectObject(s.dc, pen);
        SetBkColor(s.dc, RGB(0, 220, 0));
        MoveToEx(s.dc, 1, 2, nullptr);
        LineTo(s.dc, 62, 2);
        SetBkMode(s.dc, TRANSPARENT);
        MoveToEx(s.dc, 1, 6, nullptr);
        LineTo(s.dc, 62, 9);
        LineTo(s.dc, 40, 18);
        LineTo(s.dc, 40, 12);
        SelectObject(s.dc, old);
        DeleteObject(pen);
        s.Capture(sink, "styled-lines/style=" + std::to_string(style) + "|pixels");
    }
}

// Draws the curves of `draw` with each pen, in both background modes, over
// a solid red brush, and records the calls' results and the pixels as
// "<prefix>/<pen>/<mode>".
template <class Draw>
void CurvesUnderPens(Sink& sink, const char* prefix, std::span<const PenCase> pens, int width, int height,
                     std::uint32_t seed, Draw&& draw) {
    for (const PenCase& penCase : pens) {
        for (int mode : {OPAQUE, TRANSPARENT}) {
            Surface s(Format::Dib32, width, height, seed);
            HPEN pen = CreatePen(penCase.style, penCase.width, RGB(20, 30, 200));
            HBRUSH brush = CreateSolidBrush(RGB(250, 40, 10));
            HGDIOBJ oldPen = SelectObject(s.dc, pen), oldBrush = SelectObject(s.dc, brush);
            SetBkMode(s.dc, mode);
            SetBkColor(s.dc, RGB(240, 240, 20));
            ValueList v;
            draw(s.dc, v);
            SelectObject(s.dc, oldPen);
            SelectObject(s.dc, oldBrush);
            DeleteObject(pen);
            DeleteObject(brush);
            const std::string g =
                std::string(prefix) + "/" + penCase.name + (mode == OPAQUE ? "/opaque" : "/transparent");
            sink.Values(g + "|results", v.v);
            s.Capture(sink, g + "|pixels");
        }
    }
}

// Curves on boxes one and two pixels across (also after a PS_INSIDEFRAME
// pen's shrink), which draw as rectangles, with every pen in both modes; a
// box three across does not reproduce under Wine and is left out.
void ThinCurves(Sink& sink) {
    const PenCase pens[] = {{"null", PS_NULL, 0},  {"solid1", PS_SOLID, 1}, {"dash", PS_DASH, 1},
                            {"dot", PS_DOT, 1},    {"dashdotdot", PS_DASHDOTDOT, 1}, {"solid3", PS_SOLID, 3},
                            {"solid4", PS_SOLID, 4}, {"inside3", PS_INSIDEFRAME, 3}, {"inside5", PS_INSIDEFRAME, 5}};
    CurvesUnderPens(sink, "thin-curves", pens, 90, 40, 51, [](HDC dc, ValueList& v) {
        int k = 0;
        for (int w : {1, 2}) {
            for (int h : {1, 2, 5, 13, 30}) {
                const int x = 3 + 4 * k, y = 2 + 3 * k++;
                v << Ellipse(dc, x, 4, x + w, 4 + h) << Ellipse(dc, 40, y, 40 + h, y + w);
            }
        }
        // Four and six across: two and less by the wider PS_INSIDEFRAME pens.
        v << Ellipse(dc, 74, 3, 78, 20) << Ellipse(dc, 81, 3, 87, 20) << RoundRect(dc, 74, 22, 78, 38, 6, 6)
          << RoundRect(dc, 81, 22, 87, 38, 6, 6) << RoundRect(dc, 40, 35, 70, 37, 8, 8);
    });
}

// Flat and tall curves, whose tips narrow to one row or column: a styled
// pen walks out to each tip and back, a wide one strokes the same walk.
// (Wine paints the end rows of a 5 x 33 ellipse sixteen pixels to the
// right of it, so that one is left out.)
void FlatCurves(Sink& sink) {
    const PenCase pens[] = {{"dot", PS_DOT, 1},       {"dash", PS_DASH, 1},     {"dashdotdot", PS_DASHDOTDOT, 1},
                            {"solid3", PS_SOLID, 3}, {"solid4", PS_SOLID, 4}, {"inside4", PS_INSIDEFRAME, 4}};
    CurvesUnderPens(sink, "flat-curves", pens, 100, 56, 55, [](HDC dc, ValueList& v) {
        v << Ellipse(dc, 3, 3, 35, 8) << Ellipse(dc, 3, 12, 47, 17) << Ellipse(dc, 52, 3, 93, 9)
          << Ellipse(dc, 12, 21, 17, 49) << RoundRect(dc, 24, 24, 70, 29, 14, 5)
          << RoundRect(dc, 24, 34, 66, 41, 20, 7) << RoundRect(dc, 80, 14, 86, 54, 6, 12)
          << Ellipse(dc, 24, 45, 37, 48) << Ellipse(dc, 42, 45, 72, 48);
    });
}

// Wide pens along the edges of 3-4-5 triangles, whose sides fall on exact
// halves and whole pixels, in all eight directions, as lines and as a
// two-point polygon (which closes back on itself).
void WideTies(Sink& sink) {
    const POINT dirs[] = {{32, 24}, {24, 32}, {-24, 32}, {-32, 24}, {-32, -24}, {-24, -32}, {24, -32}, {32, -24}};
    for (int width : {5, 10, 15}) {
        for (int style : {PS_SOLID, PS_DASHDOT}) {
            Surface s(Format::Dib32, 100, 100, 53);
            HPEN pen = CreatePen(style, width, RGB(20, 30, 200));
            HGDIOBJ oldPen = SelectObject(s.dc, pen);
            for (int i = 0; i < 4; ++i) {
                MoveToEx(s.dc, 50, 50, nullptr);
                LineTo(s.dc, 50 + dirs[i].x, 50 + dirs[i].y);
            }
            for (int i = 4; i < 8; ++i) {
                const POINT p[] = {{50, 50}, {50 + dirs[i].x, 50 + dirs[i].y}};
                Polygon(s.dc, p, 2);
            }
            SelectObject(s.dc, oldPen);
            DeleteObject(pen);
            s.Capture(sink, "wide-ties/width=" + std::to_string(width) + "/style=" + std::to_string(style) + "|pixels");
        }
    }
}

}  // namespace

void RunShapes(Sink& sink) {
    Ellipses(sink);
    Polygons(sink);
    Lines(sink);
    Fills(sink);
    RingClips(sink);
    ShapeCalls(sink);
    RegionCalls(sink);
    StyledLines(sink);
    ThinCurves(sink);
    FlatCurves(sink);
    WideTies(sink);
}

}  // namespace conf
