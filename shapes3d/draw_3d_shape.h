// The three-dimensional shape as the library calls it: the export's
// arguments in one record, and an observer that is shown every off-screen
// surface as it is made (tests record what is drawn into them).
#pragma once

#include "common/effect/context.h"

#include <kernel/dizazi15d.h>

#include <cstdint>

namespace duv {

struct Shape3dArgs {
    HDC hdc = nullptr;
    std::uint32_t shape = 0;
    const RECT* rect = nullptr;
    COLORREF backColor = 0;
    HDC backDC = nullptr;
    const RECT* backRect = nullptr;
    std::uint32_t backStyle = 1;
    COLORREF brushColor = 0;
    std::uint32_t brushStyle = 0;
    COLORREF penColor = 0;
    std::uint32_t penStyle = 1;
    std::int32_t penWidth = 1;
    COLORREF innerColor1 = 0, innerColor2 = 0;
    std::int32_t innerStyle = 0, innerWidth = 0;
    COLORREF outerColor1 = 0, outerColor2 = 0;
    std::int32_t outerStyle = 0, outerWidth = 0;
    std::int32_t shadowX = 0, shadowY = 0;
    COLORREF shadowColor = 0;
    dz::BitmapHandle* shapeBitmap = nullptr;
};

// The off-screen surfaces of one drawing, in the order they can appear.
enum class ShapeSurface {
    Composition,       // the copy of the destination rectangle
    Picture,           // the background picture
    PictureMask,       // where the picture shows through the fill (size of S)
    ShadowMask,        // the rectangles' shadow (O grown by the bevel)
    SilhouetteMask,    // the shadow of the other shapes and the outer bevel (size of O)
    InnerPictureMask,  // the picture through the inner fill (size of I)
    InnerMask,         // the inner bevel (size of I)
};

struct ShapeSurfaceObserver {
    virtual ~ShapeSurfaceObserver() = default;
    // dc was just made (and is null when it could not be).
    virtual void Made(ShapeSurface surface, HDC dc) = 0;
};

// Qor_EfxDraw3dShape; observer may be null.
int Draw3dShape(const Shape3dArgs& a, ShapeSurfaceObserver* observer);

}  // namespace duv
