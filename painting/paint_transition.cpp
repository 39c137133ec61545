// A gradient or pattern fill brought onto the DC through a transition: the
// fill is painted into an off-screen image of the rectangle's size, which
// the transfer entry point then reveals.
#include <duvivu15r.h>

#include <common/effect/context.h>
#include <common/effect/memory_surface.h>
#include <kernel/dizazi15d.h>

#include <cstdlib>

using namespace duv;

extern "C" DUVIVU15R_API int32_t Qor_EfxPaintTransition(HDC hdc, uint32_t style, COLORREF color1, COLORREF color2,
                                                        uint32_t steps, const RECT* rect, int32_t effect,
                                                        int32_t grain, uint32_t delay, int32_t speed, int32_t cycles,
                                                        int32_t pass, int32_t passCount, int32_t transparent,
                                                        COLORREF transparentColor, int32_t edgeBarWidth,
                                                        COLORREF edgeBarColor, uint32_t rop) {
    if (!hdc || !rect) return ResultInvalidParameter;
    if (IsRectEmpty(rect)) return ResultSuccess;
    std::int32_t width, height;
    if (!Extents(*rect, width, height)) return ResultInvalidParameter;

    MemorySurface image;
    if (image.Create(hdc, width, height) != ResultSuccess) return ResultFailure;
    const RECT whole{0, 0, width, height};
    // Codes from 1000 up are gradients; below, 0 is the solid fill and the
    // others are the hatches, so the pattern fill's "no fill" is never asked for.
    int result = style >= 1000 ? Qor_EfxGradientFillRect(image.DC(), &whole, style, color1, color2, steps)
                               : Qor_EfxPatternFillRect(image.DC(), &whole, style == 0 ? 0 : style + 1, color1, color2);
    if (result == ResultSuccess)
        result = Qor_EfxEffectBlt(hdc, rect->left, rect->top, width, rect->bottom - rect->top, image.DC(), 0, 0, effect,
                                  grain, delay, speed, cycles, pass, passCount == 0 ? 1 : passCount, transparent,
                                  transparentColor, edgeBarWidth, edgeBarColor, rop);
    return result;
}
