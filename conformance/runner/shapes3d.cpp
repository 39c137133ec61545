// Three-dimensional shapes: every shape code alone, drawn by DrawShapeOutline
// with a plain brush and pen in three boxes, then every code through
// Qor_EfxDraw3dShape in combinations of pen style and width, brush style,
// background style (a tile picture for 3 and 4), shadow to either side and
// outer and inner bevels, on a 32-bpp and an 8-bpp destination.
#include "runner.h"

#include "shapes3d/shape_outline.h"

#include <duvivu15r.h>
#include <kernel/dizazi15d.h>

#include <string>

namespace conf {
namespace {

const std::span<const std::uint32_t> kCodes = duv::ShapeCodes();

// The picture 6005 draws the outline of: a ring with a bar through it, on
// white, in a 24-bpp kernel bitmap.
struct ShapePicture {
    dz::BitmapHandle bm{};
    ShapePicture() {
        const int w = 24, h = 18;
        dz::AllocateBitmap(&bm, sizeof bm, 0, w, h, 24, 2, nullptr, 1, nullptr, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int dx = 2 * x - w + 1, dy = 2 * y - h + 1, d = dx * dx + dy * dy;
                const bool ink = (d < 17 * 17 && d > 9 * 9) || (y >= 8 && y < 10 && x > 2 && x < 21);
                dz::SetBitmapPixel(&bm, x, y, ink ? RGB(10, 20, 30) : RGB(255, 255, 255));
            }
    }
    ~ShapePicture() { dz::FreeBitmap(&bm); }
};

std::string BoxName(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

void Outlines(Sink& sink, dz::BitmapHandle* picture) {
    // Wide, tall and odd-sized boxes; the fitted boxes are limited by either side.
    const RECT boxes[] = {{5, 4, 85, 46}, {7, 3, 48, 58}, {3, 5, 64, 56}};
    for (std::uint32_t code : kCodes) {
        const std::string group = "shapes3d/outline/" + std::to_string(code);
        for (const RECT& box : boxes) {
            for (int fill : {ALTERNATE, WINDING}) {
                Surface s(Format::Dib32, 90, 62, 7);
                HBRUSH brush = CreateSolidBrush(RGB(40, 160, 220));
                HPEN pen = CreatePen(PS_SOLID, 1, RGB(200, 30, 60));
                HGDIOBJ oldBrush = SelectObject(s.dc, brush);
                HGDIOBJ oldPen = SelectObject(s.dc, pen);
                const int oldFill = SetPolyFillMode(s.dc, fill);
                const RECT frame{0, 0, 90, 62};
                const std::string name = BoxName(box) + (fill == WINDING ? "/winding" : "/alternate");
                sink.Values(group + "|result/" + name,
                            {duv::DrawShapeOutline(s.dc, code, &box, picture, &frame, RGB(250, 250, 0), 1, 2)});
                SetPolyFillMode(s.dc, oldFill);
                SelectObject(s.dc, oldPen);
                SelectObject(s.dc, oldBrush);
                DeleteObject(pen);
                DeleteObject(brush);
                s.Capture(sink, group + "|" + name);
            }
        }
    }
}

// The pens and brushes the drawings below use, on every code alone in the
// box the plainest drawing gives its shape, so that a difference in a
// drawing can be traced to the primitive call that makes it.
void PenOutlines(Sink& sink, dz::BitmapHandle* picture) {
    struct Pen {
        const char* name;
        int style, width;
        int hatch;  // -1: a solid brush
        int bkMode;
    };
    const Pen pens[] = {
        {"insideframe-1", PS_INSIDEFRAME, 1, -1, OPAQUE},    {"insideframe-2", PS_INSIDEFRAME, 2, -1, OPAQUE},
        {"insideframe-3", PS_INSIDEFRAME, 3, -1, OPAQUE},    {"dash-1", PS_DASH, 1, HS_FDIAGONAL, TRANSPARENT},
        {"dot-1", PS_DOT, 1, HS_CROSS, TRANSPARENT},         {"dashdot-5", PS_DASHDOT, 5, -1, OPAQUE},
        {"dashdotdot-1", PS_DASHDOTDOT, 1, HS_DIAGCROSS, OPAQUE}, {"null-0", PS_NULL, 0, HS_VERTICAL, TRANSPARENT},
    };
    const RECT box{5, 4, 87, 67};
    for (const Pen& p : pens) {
        const std::string group = std::string("shapes3d/pen/") + p.name;
        for (std::uint32_t code : kCodes) {
            Surface s(Format::Dib32, 92, 70, 11);
            const COLORREF fill = RGB(40, 160, 220);
            HBRUSH brush = p.hatch < 0 ? CreateSolidBrush(fill) : CreateHatchBrush(p.hatch, fill);
            HPEN pen = CreatePen(p.style, p.width, RGB(200, 30, 60));
            HGDIOBJ oldBrush = SelectObject(s.dc, brush);
            HGDIOBJ oldPen = SelectObject(s.dc, pen);
            const int oldFill = SetPolyFillMode(s.dc, WINDING);
            const int oldMode = SetBkMode(s.dc, p.bkMode);
            const COLORREF oldBk = SetBkColor(s.dc, RGB(250, 240, 5));
            duv::DrawShapeOutline(s.dc, code, &box, picture, &box, RGB(250, 250, 0), 1, p.width);
            SetBkColor(s.dc, oldBk);
            SetBkMode(s.dc, oldMode);
            SetPolyFillMode(s.dc, oldFill);
            SelectObject(s.dc, oldPen);
            SelectObject(s.dc, oldBrush);
            DeleteObject(pen);
            DeleteObject(brush);
            s.Capture(sink, group + "|" + std::to_string(code));
        }
    }
}

// One combination of the drawing's styles.
struct Combo {
    const char* name;
    std::uint32_t brushStyle;
    std::uint32_t penStyle;
    int penWidth;
    std::uint32_t backStyle;
    int shadowX, shadowY;
    int outerStyle, outerWidth;
    int innerStyle, innerWidth;
};

constexpr Combo kCombos[] = {
    {"solid", 0, 1, 1, 1, 0, 0, 0, 0, 0, 0},
    {"hatch-copy-shadow", 4, 2, 1, 0, 4, 3, 2, 3, 0, 0},
    {"hollow-tile-bevels", 1, 1, 3, 3, -3, 4, 1, 2, 2, 2},
    {"cross-tint-inner", 6, 3, 1, 2, 3, -5, 0, 0, 1, 3},
    {"nopen-halftile", 1, 0, 2, 4, -4, -3, 2, 4, 0, 0},
    {"wide-dashdot", 0, 4, 5, 1, 0, 0, 1, 1, 1, 1},
    {"opaque-hatch", 7, 5, 1, 1, 2, 2, 0, 0, 0, 0},
    {"unknown-styles", 9, 9, 3, 7, 0, 0, 2, 2, 1, 1},
    {"nearest-back", 1, 1, 2, 9, 5, 5, 2, 2, 0, 0},
    {"hatch-nopen-shadow", 3, 0, 0, 1, 4, 4, 0, 0, 0, 0},
    // Thin outlines with every picture style, shadow and bevels.
    {"tile-thin", 1, 1, 1, 3, -3, 4, 1, 2, 2, 2},
    {"halftile-hatch-thin", 5, 1, 1, 4, 3, -2, 2, 3, 1, 1},
    {"tint-hollow-thin", 1, 1, 1, 2, -2, -2, 0, 0, 0, 0},
    {"copy-hatch-nopen", 2, 0, 2, 0, 0, 3, 1, 2, 0, 0},
};

void Compositions(Sink& sink, dz::BitmapHandle* picture) {
    Surface tile(Format::Dib32, 11, 7, 99);
    const RECT tileRect{0, 0, 11, 7};
    for (Format f : {Format::Dib32, Format::Dib8}) {
        for (std::uint32_t code : kCodes) {
            const std::string group = std::string("shapes3d/") + FormatName(f) + "/" + std::to_string(code);
            ValueList results;
            for (const Combo& c : kCombos) {
                Surface s(f, 92, 70, 31);
                const RECT rect{5, 4, 87, 67};
                results << Qor_EfxDraw3dShape(s.dc, code, &rect, kBaseColors[13], tile.dc, &tileRect, c.backStyle,
                                              kBaseColors[2], c.brushStyle, kBaseColors[12], c.penStyle, c.penWidth,
                                              kBaseColors[5], kBaseColors[11], c.innerStyle, c.innerWidth,
                                              kBaseColors[9], kBaseColors[10], c.outerStyle, c.outerWidth, c.shadowX,
                                              c.shadowY, kBaseColors[8], picture);
                s.Capture(sink, group + "|" + c.name);
            }
            sink.Values(group + "|results", results.v);
        }
    }
}

}  // namespace

void RunShapes3d(Sink& sink) {
    ShapePicture picture;
    Outlines(sink, &picture.bm);
    PenOutlines(sink, &picture.bm);
    Compositions(sink, &picture.bm);
}

}  // namespace conf
