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

// SelectObject that leaves the DC alone for an object that was not made
// (a style without a pen or brush keeps the DC's own), and its undoing.
HGDIOBJ Select(HDC dc, HGDIOBJ obj) { return obj ? SelectObject(dc, obj) : nullptr; }
void Deselect(HDC dc, HGDIOBJ old) {
    if (old) SelectObject(dc, old);
}
void Delete(HGDIOBJ obj) {
    if (obj) dz::TrackDeleteObject(obj, DUV_HERE);
}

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
    HBRUSH brush = dz::TrackCreateSolidBrush(colour, DUV_HERE);
    HGDIOBJ old = Select(dc, brush);
    BitBlt(dc, at.left, at.top, Width(at), Height(at), mask.DC(), 0, 0, kPaintThroughMask);
    Deselect(dc, old);
    Delete(brush);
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
        HBRUSH brush = dz::TrackCreateSolidBrush(c.colour, DUV_HERE);
        HGDIOBJ oldBrush = Select(dc, brush);
        HGDIOBJ oldPen = Select(dc, pen);
        const int oldFill = SetPolyFillMode(dc, WINDING);
        Polygon(dc, c.p, 4);
        if (oldFill) SetPolyFillMode(dc, oldFill);
        Deselect(dc, oldPen);
        Deselect(dc, oldBrush);
        Delete(brush);
    }
}

// Tiles t of dest with the tile srcRect of src, cut at t's right and bottom
// edges (the tile's top-left part kept).
void TileFromDC(HDC dest, const RECT* t, HDC src, const RECT* srcRect, DWORD rop) {
    if (!src || !t || !srcRect) return;
    const int tw = srcRect->right - srcRect->left, th = std::abs(srcRect->bottom - srcRect->top);
    if (tw <= 0 || th <= 0) return;
    for (int y = t->top; y < t->bottom;) {
        const int rowHeight = std::min(int(t->bottom - y), th);
        for (int x = t->left; x < t->right;) {
            const int tileWidth = std::min(int(t->right - x), tw);
            BitBlt(dest, x, y, tileWidth, rowHeight, src, srcRect->left, srcRect->top, rop);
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
    HGDIOBJ oldBrush = Select(dc, d.brush);
    HGDIOBJ oldPen = Select(dc, d.pen);
    DrawShapeOutline(dc, call.shape, &box, call.bitmap, call.rect, frameColor, penStyle, penWidth);
    Deselect(dc, oldPen);
    Deselect(dc, oldBrush);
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
    HPALETTE temp = dz::TrackCreatePalette(&probe, DUV_HERE);
    HPALETTE held = temp ? SelectPalette(hdc, temp, TRUE) : nullptr;
    if (held) SelectPalette(hdc, held, TRUE);
    Delete(temp);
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
    return Moved(q, (o.left + o.right - q.right) / 2 - width, (o.top + o.bottom - q.bottom) / 2 - width);
}

}  // namespace

int Draw3dShape(const Shape3dArgs& a, ShapeSurfaceObserver* observer) {
    const HDC hdc = a.hdc;
    const std::uint32_t shape = a.shape, backStyle = a.backStyle, brushStyle = a.brushStyle, penStyle = a.penStyle;
    const RECT* rect = a.rect;
    const COLORREF backColor = a.backColor, brushColor = a.brushColor, penColor = a.penColor;
    const std::int32_t penWidth = a.penWidth, innerStyle = a.innerStyle, innerWidth = a.innerWidth;
    const std::int32_t outerStyle = a.outerStyle, outerWidth = a.outerWidth, shadowX = a.shadowX, shadowY = a.shadowY;
    const HDC backDC = a.backDC;
    const RECT* backRect = a.backRect;
    if (!rect) return ResultInvalidParameter;
    const int width = Width(*rect), height = Height(*rect);
    const int imageHeight = height < 0 ? Wrap(-std::int64_t(height)) : height;
    const bool rectangle = IsRectangle(shape);

    // The composition: a copy of the destination rectangle.  Failures to make
    // it (or anything below) are not reported; the drawing into a missing
    // DC simply does not happen.
    MemorySurface comp;
    comp.Create(hdc, width, imageHeight);
    Show(observer, ShapeSurface::Composition, comp.DC());
    ShareHeldPalette(hdc, comp.DC());
    BitBlt(comp.DC(), 0, 0, width, imageHeight, hdc, rect->left, rect->top, SRCCOPY);

    // The boxes.  m: the outer bevel; p2: half the pen, by which the shapes
    // that do not keep the outer box are pulled in; ib: the inner bevel.
    const int m = outerStyle != 0 ? outerWidth : 0;
    const int pw = penWidth;
    const int p2 = int(std::uint32_t(penWidth) >> 1);
    const int ib = rectangle && penStyle != 0 && innerStyle != 0 ? innerWidth : 0;
    const RECT r0{0, 0, width, height};
    const int tileX = shadowX < 0 ? Wrap(-std::int64_t(shadowX)) : 0;
    const int tileY = shadowY < 0 ? Wrap(-std::int64_t(shadowY)) : 0;
    const int inset = Wrap(std::int64_t(m) + pw + ib);
    const RECT tileBox = Moved(r0, Wrap(std::int64_t(tileX) + inset), Wrap(std::int64_t(tileY) + inset));

    // The shadow takes its offset from the side it falls on; a non-
    // rectangular shape's shadow is moved past the bevel too (dx, dy).
    const bool shadow = shadowX != 0 || shadowY != 0;
    RECT o = r0;
    int dx = 0, dy = 0;
    if (shadowX < 0) o.left = Wrap(std::int64_t(o.left) - shadowX), dx = Wrap(std::int64_t(shadowX) - m);
    if (shadowX > 0) o.right = Wrap(std::int64_t(o.right) - shadowX), dx = Wrap(std::int64_t(shadowX) + m);
    if (shadowY < 0) o.top = Wrap(std::int64_t(o.top) - shadowY), dy = Wrap(std::int64_t(shadowY) - m);
    if (shadowY > 0) o.bottom = Wrap(std::int64_t(o.bottom) - shadowY), dy = Wrap(std::int64_t(shadowY) + m);
    o = Shrunk(o, m);
    const RECT s = KeepsOuterBox(shape) ? o : Shrunk(o, p2);
    const RECT inner = Shrunk(s, ib);

    const COLORREF outerUpLeft = outerStyle == 1 ? a.outerColor2 : a.outerColor1;
    const COLORREF outerDownRight = outerStyle == 1 ? a.outerColor1 : a.outerColor2;
    const COLORREF innerUpLeft = innerStyle == 1 ? a.innerColor2 : a.innerColor1;
    const COLORREF innerDownRight = innerStyle == 1 ? a.innerColor1 : a.innerColor2;

    // The background picture that shows through the fill.
    const bool hasPicture = backStyle == 0 || backStyle == 2 || backStyle == 3 || backStyle == 4;
    if ((backStyle == 3 || backStyle == 4) && (!backRect || IsRectEmpty(backRect))) {
        comp.Release();
        return ResultInvalidParameter;
    }
    MemorySurface picture;
    int bkMode = 0;
    if (hasPicture) {
        bkMode = TRANSPARENT;
        picture.Create(comp.DC(), width, imageHeight);
        Show(observer, ShapeSurface::Picture, picture.DC());
        if (backStyle == 3) {
            TileFromDC(picture.DC(), &tileBox, backDC, backRect, SRCCOPY);
        } else {
            BitBlt(picture.DC(), 0, 0, width, imageHeight, comp.DC(), 0, 0, SRCCOPY);
        }
        if (backStyle == 2 || backStyle == 4) {
            // Half of the pixels, those where the checkerboard's bit is set,
            // become the tint (2) or the tile (4).
            HBRUSH halfTone = CreatePassBrush(0, 1);
            HGDIOBJ oldBrush = Select(picture.DC(), halfTone);
            if (backStyle == 2) {
                PatBlt(picture.DC(), 0, 0, width, imageHeight, kAndNotPattern);
                const COLORREF oldColour = SetBkColor(picture.DC(), backColor);
                PatBlt(picture.DC(), 0, 0, width, imageHeight, kOrPattern);
                if (oldColour != CLR_INVALID) SetBkColor(picture.DC(), oldColour);
            } else {
                TileFromDC(picture.DC(), &tileBox, backDC, backRect, kPassRop);
            }
            Deselect(picture.DC(), oldBrush);
            Delete(halfTone);
        }
    } else if (backStyle == 1) {
        bkMode = OPAQUE;
    }

    // Pens.
    static constexpr int kPenStyles[] = {PS_NULL, PS_INSIDEFRAME, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT};
    HPEN mainPen = nullptr, blackPen = nullptr, whitePen = nullptr;
    if (penStyle < std::size(kPenStyles)) {
        const int style = kPenStyles[penStyle];
        mainPen = dz::TrackCreatePen(style, penWidth, penColor, DUV_HERE);
        if (shadow || m != 0 || ib != 0) blackPen = dz::TrackCreatePen(style, penWidth, kBlack, DUV_HERE);
        if (hasPicture) whitePen = dz::TrackCreatePen(style, penWidth, kWhite, DUV_HERE);
    }
    HPEN nullPen = dz::TrackCreatePen(PS_NULL, 0, kBlack, DUV_HERE);

    // Brushes: the fill, and the mask brush that lets the picture through
    // wherever the fill leaves the background visible.
    HBRUSH mainBrush = nullptr, maskBrush = nullptr;
    if (brushStyle == 0) {
        mainBrush = dz::TrackCreateSolidBrush(brushColor, DUV_HERE);
        if (hasPicture) maskBrush = dz::TrackCreateSolidBrush(kWhite, DUV_HERE);
    } else if (brushStyle == 1) {
        LOGBRUSH lb{BS_HOLLOW, 0, 0};
        if (backStyle != 1 && !hasPicture) lb = LOGBRUSH{BS_SOLID, GetNearestColor(comp.DC(), backColor), 0};
        mainBrush = dz::TrackCreateBrushIndirect(&lb, DUV_HERE);
        if (hasPicture) maskBrush = dz::TrackCreateSolidBrush(kBlack, DUV_HERE);
    } else if (brushStyle <= 7) {
        const int hatch = int(brushStyle) - 2;  // HS_HORIZONTAL ... HS_DIAGCROSS
        mainBrush = dz::TrackCreateHatchBrush(hatch, brushColor, DUV_HERE);
        if (hasPicture) maskBrush = dz::TrackCreateHatchBrush(hatch, kWhite, DUV_HERE);
    }
    MemorySurface pictureMask;
    if (hasPicture) MakeWhiteMask(pictureMask, hdc, Width(s), Height(s), ShapeSurface::PictureMask, observer);

    const ShapeCall call{shape, a.shapeBitmap, rect, penStyle, penWidth};

    // The rectangles' shadow: their silhouette grown by the bevel, moved by
    // the caller's offsets.
    if (rectangle && shadow) {
        const RECT grown = Shrunk(o, -m);
        MemorySurface mask;
        MakeWhiteMask(mask, hdc, Width(grown), Height(grown), ShapeSurface::ShadowMask, observer);
        DrawSilhouette(mask, call, AtOrigin(grown), blackPen);
        PaintThroughMask(comp.DC(), mask, Moved(grown, shadowX, shadowY), a.shadowColor);
        mask.Release();
    }

    // Every other shape's shadow, and the outer bevel.
    if (shadow || m != 0) {
        MemorySurface mask;
        MakeWhiteMask(mask, hdc, Width(o), Height(o), ShapeSurface::SilhouetteMask, observer);
        DrawSilhouette(mask, call, Moved(s, -o.left, -o.top), blackPen);
        if (shadow && !rectangle) PaintThroughMask(comp.DC(), mask, Moved(o, dx, dy), a.shadowColor);
        if (m != 0) {
            PaintThroughMask(comp.DC(), mask, Moved(o, -m, -m), outerUpLeft);
            PaintThroughMask(comp.DC(), mask, Moved(o, m, m), outerDownRight);
        }
        mask.Release();
        if (rectangle) {
            RECT q = BevelCornerBox(shape, o, m);
            int a = m;
            // Without an outline the bevel meets the fill itself: one pixel
            // more, and the corners moved onto its edge.
            if (penStyle == 0) {
                q.top -= 1, q.right -= 2, q.bottom -= 2;
                a = m + 1;
            }
            DrawBevelCorners(comp.DC(), q, a, outerUpLeft, outerDownRight, nullPen);
        }
    }

    // The shape.
    Drawing main;
    main.brush = mainBrush;
    main.pen = mainPen;
    main.bkMode = bkMode;
    main.setBkColor = true;
    main.bkColor = backColor;
    if (comp.DC()) DrawOutline(comp.DC(), call, s, main, penColor, penStyle, penWidth);

    if (hasPicture) PictureThroughFill(comp.DC(), picture.DC(), pictureMask, call, s, maskBrush, whitePen);
    pictureMask.Release();

    // The inner bevel of the rectangles, inside the outline.
    if (ib != 0) {
        MemorySurface innerPictureMask;
        if (hasPicture) MakeWhiteMask(innerPictureMask, hdc, Width(inner), Height(inner), ShapeSurface::InnerPictureMask,
                                      observer);
        {
            MemorySurface mask;
            MakeWhiteMask(mask, hdc, Width(inner), Height(inner), ShapeSurface::InnerMask, observer);
            DrawSilhouette(mask, call, Moved(Shrunk(inner, pw), -inner.left, -inner.top), blackPen);
            PaintThroughMask(comp.DC(), mask, Moved(inner, -ib, -ib), innerUpLeft);
            PaintThroughMask(comp.DC(), mask, Moved(inner, ib, ib), innerDownRight);
            mask.Release();
        }
        DrawBevelCorners(comp.DC(), Shrunk(BevelCornerBox(shape, o, ib), Wrap(std::int64_t(pw) + ib)), ib, innerUpLeft,
                         innerDownRight, nullPen);
        // The interior again over what the bevel copies covered.
        RECT interior = Shrunk(inner, pw);
        interior.right += 1, interior.bottom += 1;
        Drawing redraw = main;
        redraw.pen = nullPen;
        if (comp.DC()) DrawOutline(comp.DC(), call, interior, redraw, penColor, 0, 0);
        if (hasPicture) PictureThroughFill(comp.DC(), picture.DC(), innerPictureMask, call, inner, maskBrush, whitePen);
        innerPictureMask.Release();
    }

    if (comp.DC()) BitBlt(hdc, rect->left, rect->top, width, imageHeight, comp.DC(), 0, 0, SRCCOPY);

    Delete(mainBrush);
    Delete(mainPen);
    Delete(nullPen);
    Delete(blackPen);
    if (hasPicture) {
        Delete(maskBrush);
        Delete(whitePen);
        picture.Release();
    }
    comp.Release();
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
