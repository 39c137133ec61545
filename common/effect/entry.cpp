// The transfer entry point: argument checks, the off-screen composition of
// transparent and raster-operation transfers, the pass brush of multi-pass
// transfers, then exactly one transition routine.
#include <duvivu15r.h>

#include "composition.h"
#include "context.h"
#include "dispatch.h"
#include "memory_surface.h"
#include "tracked.h"

#include <kernel/dizazi15d.h>

using namespace duv;

extern "C" DUVIVU15R_API int32_t Qor_EfxEffectBlt(HDC destDC, int32_t destX, int32_t destY, int32_t width,
                                                  int32_t height, HDC srcDC, int32_t srcX, int32_t srcY,
                                                  int32_t effect, int32_t grain, uint32_t delay, int32_t speed,
                                                  int32_t cycles, int32_t pass, int32_t passCount,
                                                  int32_t transparent, COLORREF transparentColor,
                                                  int32_t edgeBarWidth, COLORREF edgeBarColor, uint32_t rop) {
    // Argument checks, in order; none of them makes anything.  The row of
    // the code says which of them apply (0 has the plain copy's row).
    const DispatchRow& row = FindRow(effect);
    const FamilyTraits& traits = row.traits;
    if (passCount == 0) passCount = 1;
    if (traits.singlePass) pass = passCount = 1;
    if (row.ChecksSpeed(effect) && (speed < 1 || speed > 256)) return ResultInvalidParameter;
    if (effect == 0) effect = EffectPlainCopy;
    if (pass != 1) {
        if (traits.scrolls) {
            pass = passCount = 1;  // a later pass of a push is a single-pass transfer
        } else if (std::uint32_t(pass) - 1 > std::uint32_t(passCount) - 1) {
            return ResultInvalidParameter;
        }
    }
    if (width < 0 || height < 0 || !destDC || grain == 0) return ResultInvalidParameter;
    // Every step loop advances by grain; a negative one would never end.
    if (grain < 0) return ResultInvalidParameter;

    EffectBltContext c;
    c.destDC = destDC;
    c.destX = destX;
    c.destY = destY;
    c.width = width;
    c.height = height;
    c.srcDC = srcDC;
    c.srcX = srcX;
    c.srcY = srcY;
    c.effect = effect;
    c.grain = grain;
    c.delay = delay;
    c.edgeBarWidth = edgeBarWidth;
    c.edgeBarColor = edgeBarColor;

    // The off-screen copy of the destination that a transparent or raster-
    // operation transfer composes into; the transition then runs from it.
    MemorySurface copy;
    if (transparent != 0 || rop != SRCCOPY) {
        if (copy.Create(destDC, width, height) != ResultSuccess) return ResultFailure;
        BitBlt(copy.DC(), 0, 0, width, height, destDC, destX, destY, SRCCOPY);
        if (transparent == 0) {
            BitBlt(copy.DC(), 0, 0, width, height, srcDC, srcX, srcY, rop);
        } else if (int r = TransparentCompose(copy.DC(), 0, 0, width, height, srcDC, srcX, srcY, transparentColor,
                                              rop);
                   r != ResultSuccess) {
            return r;
        }
        c.srcDC = copy.DC();
        c.srcX = c.srcY = 0;
    }

    BitmapEffectRequest request;
    request.destDC = destDC;
    request.destX = destX;
    request.destY = destY;
    request.width = width;
    request.height = height;
    request.effect = effect;
    request.speed = speed;
    request.cycles = cycles;
    request.grain = grain;
    request.delay = delay;
    request.rop = rop;

    // Unsigned, as the pass check reads them: a negative count is a huge one.
    const std::uint32_t lastIndex = std::uint32_t(passCount) - 1;
    const bool multiPass = lastIndex != 0;
    // Given back after the routine, in reverse order: the displaced brush
    // selected back, the pass brush deleted, then the off-screen copy.
    TrackedBrush passBrush;
    Selection passSelected;
    c.rop = SRCCOPY;
    if (multiPass) {
        c.rop = kPassRop;
        passBrush.Reset(CreatePassBrush(std::uint32_t(pass) - 1, lastIndex));
        if (!passBrush) return ResultFailure;
        passSelected = Selection(destDC, passBrush);
    }

    return RunEffect(c, request);
}
