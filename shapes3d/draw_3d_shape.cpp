// Three-dimensional shapes: a shape with fill, outline, a background picture
// showing through the fill, a drop shadow and bevels, composed in an
// off-screen copy of the destination rectangle and copied back in one
// transfer, so that the caller's DC only ever sees the finished image.
//
// Everything that is not the shape itself is painted through monochrome
// silhouettes of it: a mask is white, the shape is drawn into it in black,
// and a solid brush goes through with 0x00B8074A, D = (S & D) | (~S & P),
// the brush where the mask is black and the destination kept where it is
// white.  The bevels are two copies of the silhouette, one moved up-left and
// one down-right, whose meeting corners DrawBevelCorners mitres.  The
// picture goes through a second silhouette drawn with the fill's own brush
// style in white over black, so it shows between hatch lines or, for the
// hollow style, over the whole interior.
#include <duvivu15r.h>

#include "common/effect/composition.h"
#include "common/effect/memory_surface.h"
#include "shapes3d/draw_3d_shape.h"
#include "shapes3d/shape_outline.h"

#include <kernel/dizazi15d.h>

#include <algorithm>
#include <cstdlib>

namespace duv {
namespace {

// D = (S & D) | (~S & P): the brush where the mask is black.
constexpr DWORD kPaintThroughMask = 0x00B8074A;
constexpr DWORD kAndNotPattern = 0x000A0329;  // D & ~P
constexpr DWORD kOrPattern = 0x00FA0089;      // D | P
constexpr COLORREF kBlack = RGB(0, 0, 0), kWhite = RGB(255, 255, 255);

bool IsRectangle(std::uint32_t shape) { return shape == 1000 || shape == 2000; }

// The shapes drawn in the outer box itself: their outline pen is drawn
// inside the box (or centred on it) by the primitive, so the box is not
// pulled in by half the pen's width.
bool KeepsOuterBox(std::uint32_t shape) {
    switch (shape) {
    case 1000: case 1001: case 2000: case 2001: case 7000: case 8000: return true;
    default: return false;
    }
}

// Rectangle arithmetic taken wide: a huge pen width must not overflow.
int Wrap(std::int64_t v) { return int(std::int32_t(std::uint32_t(std::uint64_t(v)))); }
RECT Moved(const RECT& r, std::int64_t dx, std::int64_t dy) {
    return RECT{Wrap(std::int64_t(r.left) + dx), Wrap(std::int64_t(r.top) + dy), Wrap(std::int64_t(r.right) + dx),
                Wrap(std::int64_t(r.bottom) + dy)};
}
RECT Shrunk(const RECT& r, int n) {
    return RECT{Wrap(std::int64_t(r.left) + n), Wrap(std::int64_t(r.top) + n), Wrap(std::int64_t(r.right) - n),
                Wrap(std::int64_t(r.bottom) - n)};
}
RECT AtOrigin(const RECT& r) { return Moved(r, -std::int64_t(r.left), -std::int64_t(r.top)); }
int Width(const RECT& r) { return Wrap(std::int64_t(r.right) - r.left); }
int Height(const RECT& r) { return Wrap(std::int64_t(r.bottom) - r.top); }

void Show(ShapeSurfaceObserver* observer, ShapeSurface surface, HDC dc) {
    if (observer) observer->Made(surface, dc);
}

// A monochrome mask compatible with dc, white.
void MakeWhiteMask(MemorySurface& mask, HDC dc, int width, int height, ShapeSurface role,
                   ShapeSurfaceObserver* observer) {
    mask.CreateMonochrome(dc, width, height);
    Show(observer, role, mask.DC());
    if (mask.DC()) PatBlt(mask.DC(), 0, 0, width, height, WHITENESS);
}

// Paints colour onto dc at `at` wherever the mask (of at's size) is black.
void PaintThroughMask(HDC dc, const MemorySurface& mask, const RECT& at, COLORREF colour) {
    if (!mask.DC()) return;
    const TrackedBrush brush(dz::TrackCreateSolidBrush(colour, DUV_HERE));
    const Selection selected(dc, brush);
    BitBlt(dc, at.left, at.top, Width(at), Height(at), mask.DC(), 0, 0, kPaintThroughMask);
}

// Four filled polygons that mitre the top-right and bottom-left corners of
// q, where the up-left and the down-right copy of the silhouette meet.
void DrawBevelCorners(HDC dc, const RECT& q, int a, COLORREF upLeft, COLORREF downRight, HPEN pen) {
    const int x1 = q.left, y1 = q.top, x2 = q.right, y2 = q.bottom;
    struct Corner {
        COLORREF colour;
        POINT p[4];
    };
    const Corner corners[4] = {
        {upLeft, {{x2, y1}, {x2 + 2 * a, y1}, {x2 + a, y1 + a}, {x2, y1 + a}}},
        {downRight, {{x2 + 2 * a, y1}, {x2 + 2 * a, y1 + 2 * a}, {x2 + a, y1 + 2 * a}, {x2 + a, y1 + a}}},
        {upLeft, {{x1, y2}, {x1, y2 + 2 * a}, {x1 + a, y2 + a}, {x1 + a, y2}}},
        {downRight, {{x1, y2 + 2 * a}, {x1 + 2 * a, y2 + 2 * a}, {x1 + 2 * a, y2 + a}, {x1 + a, y2 + a}}},
    };
    for (const Corner& c : corners) {
        const TrackedBrush brush(dz::TrackCreateSolidBrush(c.colour, DUV_HERE));
        const Selection brushSelected(dc, brush), penSelected(dc, pen);
        const int oldFill = SetPolyFillMode(dc, WINDING);
        Polygon(dc, c.p, 4);
        if (oldFill) SetPolyFillMode(dc, oldFill);
    }
}

// Tiles t of dest with the tile srcRect of src, cut at t's right and bottom
// edges (the tile's top-left part kept).
void TileFromDC(HDC dest, const RECT* t, HDC src, const RECT* srcRect, DWORD rop) {
    if (!src || !t || !srcRect) return;
    // Wide: tiles and rectangles near the ends of int step without overflow.
    const std::int64_t tw = std::int64_t(srcRect->right) - srcRect->left;
    const std::int64_t th = std::llabs(std::int64_t(srcRect->bottom) - srcRect->top);
    if (tw <= 0 || th <= 0) return;
    for (std::int64_t y = t->top; y < t->bottom;) {
        const std::int64_t rowHeight = std::min(t->bottom - y, th);
        for (std::int64_t x = t->left; x < t->right;) {
            const std::int64_t tileWidth = std::min(t->right - x, tw);
            BitBlt(dest, int(x), int(y), int(tileWidth), int(rowHeight), src, srcRect->left, srcRect->top, rop);
            x += tileWidth;
        }
        y += rowHeight;
    }
}

// The DC settings of one outline drawing.
struct Drawing {
    HBRUSH brush = nullptr;
    HPEN pen = nullptr;
    int bkMode = 0;  // 0 keeps the DC's
    bool setBkColor = false;
    COLORREF bkColor = 0;
};

// The call's shape, its bitmap and rectangle, which every outline shares.
struct ShapeCall {
    std::uint32_t shape;
    dz::BitmapHandle* bitmap;
    const RECT* rect;
    std::uint32_t penStyle;
    std::int32_t penWidth;
};

void DrawOutline(HDC dc, const ShapeCall& call, const RECT& box, const Drawing& d, COLORREF frameColor,
                 std::uint32_t penStyle, std::int32_t penWidth) {
    const int oldFill = SetPolyFillMode(dc, WINDING);
    const int oldMode = d.bkMode ? SetBkMode(dc, d.bkMode) : 0;
    const COLORREF oldColour = d.setBkColor ? SetBkColor(dc, d.bkColor) : CLR_INVALID;
    {
        // A style without a pen or brush keeps the DC's own.
        const Selection brushSelected(dc, d.brush), penSelected(dc, d.pen);
        DrawShapeOutline(dc, call.shape, &box, call.bitmap, call.rect, frameColor, penStyle, penWidth);
    }
    if (oldColour != CLR_INVALID) SetBkColor(dc, oldColour);
    if (oldMode) SetBkMode(dc, oldMode);
    if (oldFill) SetPolyFillMode(dc, oldFill);
}

// A silhouette: the shape in black (stock brush, the black pen) on a mask.
void DrawSilhouette(const MemorySurface& mask, const ShapeCall& call, const RECT& box, HPEN blackPen) {
    if (!mask.DC()) return;
    Drawing d;
    d.brush = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    d.pen = blackPen;
    DrawOutline(mask.DC(), call, box, d, kBlack, call.penStyle, call.penWidth);
}

// The picture through the fill of the shape in box: the shape drawn into the
// picture mask with the mask brush (its hatch aligned with the fill's by the
// brush origin) over black, outlined in white, then the picture copied
// wherever the mask stayed black.
void PictureThroughFill(HDC comp, HDC picture, const MemorySurface& pictureMask, const ShapeCall& call,
                        const RECT& box, HBRUSH maskBrush, HPEN whitePen) {
    if (pictureMask.DC()) {
        POINT oldOrigin{};
        SetBrushOrgEx(pictureMask.DC(), int((0u - std::uint32_t(box.left)) & 7), int((0u - std::uint32_t(box.top)) & 7),
                      &oldOrigin);
        if (maskBrush) UnrealizeObject(maskBrush);
        Drawing d;
        d.brush = maskBrush;
        d.pen = whitePen;
        d.bkMode = OPAQUE;
        d.setBkColor = true;
        d.bkColor = kBlack;
        DrawOutline(pictureMask.DC(), call, AtOrigin(box), d, kWhite, call.penStyle, call.penWidth);
        SetBrushOrgEx(pictureMask.DC(), oldOrigin.x, oldOrigin.y, nullptr);
    }
    if (comp && picture && pictureMask.DC())
        MaskedCopy(comp, box.left, box.top, Width(box), Height(box), picture, box.left, box.top, pictureMask.DC(), 0, 0,
                   SRCCOPY);
}

// The palette hdc holds, selected into the composition (not background) so
// that its colours mean the same; hdc's own selection is put back.
void ShareHeldPalette(HDC hdc, HDC comp) {
    const LOGPALETTE probe{0x300, 1, {{0, 0, 0, 0}}};
    HPALETTE held = nullptr;
    if (const Tracked<HPALETTE> temp{dz::TrackCreatePalette(&probe, DUV_HERE)}) {
        held = SelectPalette(hdc, temp, TRUE);
        if (held) SelectPalette(hdc, held, TRUE);
    }
    if (held) SelectPalette(comp, held, FALSE);
}

// The box the bevel corners of the rectangles are placed on: O's own size,
// or for the square the largest square in it.
RECT BevelBase(std::uint32_t shape, const RECT& o) {
    const int w = Width(o), h = std::abs(Height(o));
    if (shape == 1000) {
        const int s = std::min(w, h);
        return RECT{0, 0, s, s};
    }
    return RECT{0, 0, w, h};
}

// That box centred on O and moved up-left by the bevel's width.
RECT BevelCornerBox(std::uint32_t shape, const RECT& o, int width) {
    const RECT q = BevelBase(shape, o);
    return Moved(q, (std::int64_t(o.left) + o.right - q.right) / 2 - width,
                 (std::int64_t(o.top) + o.bottom - q.bottom) / 2 - width);
}

// The boxes and colours of one composition.  m: the outer bevel; p2: half
// the pen, by which the shapes that do not keep the outer box are pulled
// in; ib: the inner bevel.  o is the box inside the shadow and the outer
// bevel, s the shape's own box, inner the box inside the inner bevel.
struct ShapeLayout {
    int width = 0, height = 0, imageHeight = 0;
    bool rectangle = false, shadow = false, hasPicture = false;
    int m = 0, pw = 0, p2 = 0, ib = 0;
    RECT tileBox{}, o{}, s{}, inner{};
    int dx = 0, dy = 0;  // a non-rectangular shape's shadow, moved past the bevel too
    COLORREF outerUpLeft = 0, outerDownRight = 0, innerUpLeft = 0, innerDownRight = 0;
};

ShapeLayout LayOut(const Shape3dArgs& a) {
    ShapeLayout l;
    l.width = Width(*a.rect);
    l.height = Height(*a.rect);
    l.imageHeight = l.height < 0 ? Wrap(-std::int64_t(l.height)) : l.height;
    l.rectangle = IsRectangle(a.shape);
    l.hasPicture = a.backStyle == 0 || a.backStyle == 2 || a.backStyle == 3 || a.backStyle == 4;

    l.m = a.outerStyle != 0 ? a.outerWidth : 0;
    l.pw = a.penWidth;
    l.p2 = int(std::uint32_t(a.penWidth) >> 1);
    l.ib = l.rectangle && a.penStyle != 0 && a.innerStyle != 0 ? a.innerWidth : 0;
    const RECT r0{0, 0, l.width, l.height};
    const int tileX = a.shadowX < 0 ? Wrap(-std::int64_t(a.shadowX)) : 0;
    const int tileY = a.shadowY < 0 ? Wrap(-std::int64_t(a.shadowY)) : 0;
    const int inset = Wrap(std::int64_t(l.m) + l.pw + l.ib);
    l.tileBox = Moved(r0, Wrap(std::int64_t(tileX) + inset), Wrap(std::int64_t(tileY) + inset));

    // The shadow takes its offset from the side it falls on.
    const std::int32_t shadowX = a.shadowX, shadowY = a.shadowY, m = l.m;
    l.shadow = shadowX != 0 || shadowY != 0;
    RECT o = r0;
    if (shadowX < 0) o.left = Wrap(std::int64_t(o.left) - shadowX), l.dx = Wrap(std::int64_t(shadowX) - m);
    if (shadowX > 0) o.right = Wrap(std::int64_t(o.right) - shadowX), l.dx = Wrap(std::int64_t(shadowX) + m);
    if (shadowY < 0) o.top = Wrap(std::int64_t(o.top) - shadowY), l.dy = Wrap(std::int64_t(shadowY) - m);
    if (shadowY > 0) o.bottom = Wrap(std::int64_t(o.bottom) - shadowY), l.dy = Wrap(std::int64_t(shadowY) + m);
    l.o = Shrunk(o, m);
    l.s = KeepsOuterBox(a.shape) ? l.o : Shrunk(l.o, l.p2);
    l.inner = Shrunk(l.s, l.ib);

    l.outerUpLeft = a.outerStyle == 1 ? a.outerColor2 : a.outerColor1;
    l.outerDownRight = a.outerStyle == 1 ? a.outerColor1 : a.outerColor2;
    l.innerUpLeft = a.innerStyle == 1 ? a.innerColor2 : a.innerColor1;
    l.innerDownRight = a.innerStyle == 1 ? a.innerColor1 : a.innerColor2;
    return l;
}

// The composition: a copy of the destination rectangle, holding hdc's
// palette.
void MakeComposition(MemorySurface& comp, const Shape3dArgs& a, const ShapeLayout& l,
                     ShapeSurfaceObserver* observer) {
    comp.Create(a.hdc, l.width, l.imageHeight);
    Show(observer, ShapeSurface::Composition, comp.DC());
    ShareHeldPalette(a.hdc, comp.DC());
    BitBlt(comp.DC(), 0, 0, l.width, l.imageHeight, a.hdc, a.rect->left, a.rect->top, SRCCOPY);
}

// The background picture that shows through the fill: the composition
// itself or the caller's tile, half of it tinted (2) or tiled (4) through
// the checkerboard brush.
void PaintPicture(MemorySurface& picture, HDC comp, const Shape3dArgs& a, const ShapeLayout& l,
                  ShapeSurfaceObserver* observer) {
    const int width = l.width, imageHeight = l.imageHeight;
    picture.Create(comp, width, imageHeight);
    Show(observer, ShapeSurface::Picture, picture.DC());
    if (a.backStyle == 3) {
        TileFromDC(picture.DC(), &l.tileBox, a.backDC, a.backRect, SRCCOPY);
    } else {
        BitBlt(picture.DC(), 0, 0, width, imageHeight, comp, 0, 0, SRCCOPY);
    }
    if (a.backStyle == 2 || a.backStyle == 4) {
        // Half of the pixels, those where the checkerboard's bit is set,
        // become the tint (2) or the tile (4).
        const TrackedBrush halfTone(CreatePassBrush(0, 1));
        const Selection selected(picture.DC(), halfTone);
        if (a.backStyle == 2) {
            PatBlt(picture.DC(), 0, 0, width, imageHeight, kAndNotPattern);
            const COLORREF oldColour = SetBkColor(picture.DC(), a.backColor);
            PatBlt(picture.DC(), 0, 0, width, imageHeight, kOrPattern);
            if (oldColour != CLR_INVALID) SetBkColor(picture.DC(), oldColour);
        } else {
            TileFromDC(picture.DC(), &l.tileBox, a.backDC, a.backRect, kPassRop);
        }
    }
}

// The pens and brushes of one composition, made in this order: the
// outline's pen, the black pen of the silhouettes (only when there is a
// shadow or a bevel), the white pen of the picture mask (only with a
// picture), the null pen of the bevel corners; then the fill and the mask
// brush that lets the picture through wherever the fill leaves the
// background visible.  A style that makes none keeps the DC's own.
struct ShapeTools {
    TrackedPen mainPen, blackPen, whitePen, nullPen;
    TrackedBrush mainBrush, maskBrush;
};

void MakeTools(ShapeTools& t, const Shape3dArgs& a, const ShapeLayout& l, HDC comp) {
    static constexpr int kPenStyles[] = {PS_NULL, PS_INSIDEFRAME, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT};
    if (a.penStyle < std::size(kPenStyles)) {
        const int style = kPenStyles[a.penStyle];
        t.mainPen.Reset(dz::TrackCreatePen(style, a.penWidth, a.penColor, DUV_HERE));
        if (l.shadow || l.m != 0 || l.ib != 0) t.blackPen.Reset(dz::TrackCreatePen(style, a.penWidth, kBlack, DUV_HERE));
        if (l.hasPicture) t.whitePen.Reset(dz::TrackCreatePen(style, a.penWidth, kWhite, DUV_HERE));
    }
    t.nullPen.Reset(dz::TrackCreatePen(PS_NULL, 0, kBlack, DUV_HERE));

    if (a.brushStyle == 0) {
        t.mainBrush.Reset(dz::TrackCreateSolidBrush(a.brushColor, DUV_HERE));
        if (l.hasPicture) t.maskBrush.Reset(dz::TrackCreateSolidBrush(kWhite, DUV_HERE));
    } else if (a.brushStyle == 1) {
        LOGBRUSH lb{BS_HOLLOW, 0, 0};
        if (a.backStyle != 1 && !l.hasPicture) lb = LOGBRUSH{BS_SOLID, GetNearestColor(comp, a.backColor), 0};
        t.mainBrush.Reset(dz::TrackCreateBrushIndirect(&lb, DUV_HERE));
        if (l.hasPicture) t.maskBrush.Reset(dz::TrackCreateSolidBrush(kBlack, DUV_HERE));
    } else if (a.brushStyle <= 7) {
        const int hatch = int(a.brushStyle) - 2;  // HS_HORIZONTAL ... HS_DIAGCROSS
        t.mainBrush.Reset(dz::TrackCreateHatchBrush(hatch, a.brushColor, DUV_HERE));
        if (l.hasPicture) t.maskBrush.Reset(dz::TrackCreateHatchBrush(hatch, kWhite, DUV_HERE));
    }
}

// The shadow and the outer bevel.  The rectangles' shadow is their
// silhouette grown by the bevel, moved by the caller's offsets; every other
// shape's shadow comes from the same silhouette as the bevel.
void DrawShadowAndOuterBevel(HDC comp, const Shape3dArgs& a, const ShapeLayout& l, const ShapeCall& call,
                             const ShapeTools& t, ShapeSurfaceObserver* observer) {
    const int m = l.m;
    if (l.rectangle && l.shadow) {
        const RECT grown = Shrunk(l.o, -m);
        MemorySurface mask;
        MakeWhiteMask(mask, a.hdc, Width(grown), Height(grown), ShapeSurface::ShadowMask, observer);
        DrawSilhouette(mask, call, AtOrigin(grown), t.blackPen);
        PaintThroughMask(comp, mask, Moved(grown, a.shadowX, a.shadowY), a.shadowColor);
    }
    if (!l.shadow && m == 0) return;
    {
        MemorySurface mask;
        MakeWhiteMask(mask, a.hdc, Width(l.o), Height(l.o), ShapeSurface::SilhouetteMask, observer);
        DrawSilhouette(mask, call, Moved(l.s, -l.o.left, -l.o.top), t.blackPen);
        if (l.shadow && !l.rectangle) PaintThroughMask(comp, mask, Moved(l.o, l.dx, l.dy), a.shadowColor);
        if (m != 0) {
            PaintThroughMask(comp, mask, Moved(l.o, -m, -m), l.outerUpLeft);
            PaintThroughMask(comp, mask, Moved(l.o, m, m), l.outerDownRight);
        }
    }
    if (l.rectangle) {
        RECT q = BevelCornerBox(a.shape, l.o, m);
        int width = m;
        // Without an outline the bevel meets the fill itself: one pixel
        // more, and the corners moved onto its edge.
        if (a.penStyle == 0) {
            q.top -= 1, q.right -= 2, q.bottom -= 2;
            width = m + 1;
        }
        DrawBevelCorners(comp, q, width, l.outerUpLeft, l.outerDownRight, t.nullPen);
    }
}

// The inner bevel of the rectangles, inside the outline, then the interior
// again over what the bevel copies covered.
void DrawInnerBevel(HDC comp, HDC picture, const Shape3dArgs& a, const ShapeLayout& l, const ShapeCall& call,
                    const ShapeTools& t, const Drawing& main, ShapeSurfaceObserver* observer) {
    const int ib = l.ib, pw = l.pw;
    const RECT& inner = l.inner;
    MemorySurface innerPictureMask;
    if (l.hasPicture)
        MakeWhiteMask(innerPictureMask, a.hdc, Width(inner), Height(inner), ShapeSurface::InnerPictureMask, observer);
    {
        MemorySurface mask;
        MakeWhiteMask(mask, a.hdc, Width(inner), Height(inner), ShapeSurface::InnerMask, observer);
        DrawSilhouette(mask, call, Moved(Shrunk(inner, pw), -inner.left, -inner.top), t.blackPen);
        PaintThroughMask(comp, mask, Moved(inner, -ib, -ib), l.innerUpLeft);
        PaintThroughMask(comp, mask, Moved(inner, ib, ib), l.innerDownRight);
    }
    DrawBevelCorners(comp, Shrunk(BevelCornerBox(a.shape, l.o, ib), Wrap(std::int64_t(pw) + ib)), ib, l.innerUpLeft,
                     l.innerDownRight, t.nullPen);
    RECT interior = Shrunk(inner, pw);
    interior.right += 1, interior.bottom += 1;
    Drawing redraw = main;
    redraw.pen = t.nullPen;
    if (comp) DrawOutline(comp, call, interior, redraw, a.penColor, 0, 0);
    if (l.hasPicture) PictureThroughFill(comp, picture, innerPictureMask, call, inner, t.maskBrush, t.whitePen);
}

}  // namespace

// The composition in stages: the copy of the destination, the background
// picture, the pens and brushes, the shadow and outer bevel, the shape with
// the picture through its fill, the inner bevel, and the one copy back.
// Failures to make a surface, pen or brush are not reported; the drawing
// into a missing DC simply does not happen.  Everything made is given back
// in the reverse order: the pens and brushes, the picture, the composition.
int Draw3dShape(const Shape3dArgs& a, ShapeSurfaceObserver* observer) {
    if (!a.rect) return ResultInvalidParameter;
    const ShapeLayout l = LayOut(a);

    MemorySurface comp;
    MakeComposition(comp, a, l, observer);
    if ((a.backStyle == 3 || a.backStyle == 4) && (!a.backRect || IsRectEmpty(a.backRect)))
        return ResultInvalidParameter;

    MemorySurface picture;
    int bkMode = 0;
    if (l.hasPicture) {
        bkMode = TRANSPARENT;
        PaintPicture(picture, comp.DC(), a, l, observer);
    } else if (a.backStyle == 1) {
        bkMode = OPAQUE;
    }

    ShapeTools tools;
    MakeTools(tools, a, l, comp.DC());
    const ShapeCall call{a.shape, a.shapeBitmap, a.rect, a.penStyle, a.penWidth};

    Drawing main;
    main.brush = tools.mainBrush;
    main.pen = tools.mainPen;
    main.bkMode = bkMode;
    main.setBkColor = true;
    main.bkColor = a.backColor;
    {
        MemorySurface pictureMask;
        if (l.hasPicture)
            MakeWhiteMask(pictureMask, a.hdc, Width(l.s), Height(l.s), ShapeSurface::PictureMask, observer);
        DrawShadowAndOuterBevel(comp.DC(), a, l, call, tools, observer);
        // The shape.
        if (comp.DC()) DrawOutline(comp.DC(), call, l.s, main, a.penColor, a.penStyle, a.penWidth);
        if (l.hasPicture)
            PictureThroughFill(comp.DC(), picture.DC(), pictureMask, call, l.s, tools.maskBrush, tools.whitePen);
    }
    if (l.ib != 0) DrawInnerBevel(comp.DC(), picture.DC(), a, l, call, tools, main, observer);

    if (comp.DC()) BitBlt(a.hdc, a.rect->left, a.rect->top, l.width, l.imageHeight, comp.DC(), 0, 0, SRCCOPY);
    return ResultSuccess;
}

}  // namespace duv

using namespace duv;

extern "C" DUVIVU15R_API int32_t Qor_EfxDraw3dShape(HDC hdc, uint32_t shape, const RECT* rect, COLORREF backColor,
                                                    HDC backDC, const RECT* backRect, uint32_t backStyle,
                                                    COLORREF brushColor, uint32_t brushStyle, COLORREF penColor,
                                                    uint32_t penStyle, int32_t penWidth, COLORREF innerColor1,
                                                    COLORREF innerColor2, int32_t innerStyle, int32_t innerWidth,
                                                    COLORREF outerColor1, COLORREF outerColor2, int32_t outerStyle,
                                                    int32_t outerWidth, int32_t shadowX, int32_t shadowY,
                                                    COLORREF shadowColor, dz::BitmapHandle* shapeBitmap) {
    return Draw3dShape(Shape3dArgs{hdc, shape, rect, backColor, backDC, backRect, backStyle, brushColor,
                                   brushStyle, penColor, penStyle, penWidth, innerColor1, innerColor2, innerStyle,
                                   innerWidth, outerColor1, outerColor2, outerStyle, outerWidth, shadowX, shadowY,
                                   shadowColor, shapeBitmap},
                       nullptr);
}
