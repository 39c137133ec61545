// Composition through masks: the finished picture of a transparent or
// raster-operation transfer is built off screen before the transition runs.
#pragma once

#include "context.h"

#include <cstdint>

namespace duv {

// Combines the source with the destination by rop where the mask (read
// from (0, 0) of maskDC) is black and keeps the destination where it is
// white; the destination changes in one final transfer.  maskX and maskY
// are accepted and ignored.
int MaskedCopy(HDC destDC, int destX, int destY, int width, int height, HDC srcDC, int srcX, int srcY, HDC maskDC,
               int maskX, int maskY, std::uint32_t rop);

// Draws the source onto (0, 0) of destDC by rop except where it shows
// transparentColor (an RGB value, or a palette index with bit 24 set).
int TransparentCompose(HDC destDC, int destX, int destY, int width, int height, HDC srcDC, int srcX, int srcY,
                       COLORREF transparentColor, std::uint32_t rop);

// The palette selected into dc (the default palette if none); not owned.
HPALETTE CurrentPalette(HDC dc);

// Replaces an RGB colour by the colour dc really holds where it is painted;
// false, leaving it, for palette-index and palette-relative colours.
bool ResolveDeviceColor(HDC dc, COLORREF& color);

// The 8 x 8 ordered-dither brush of pass passIndex of lastIndex + 1; null
// when the bitmap or the brush cannot be made.
HBRUSH CreatePassBrush(std::uint32_t passIndex, std::uint32_t lastIndex);

// The thresholds of the brush: the classic 8 x 8 ordered-dither index matrix.
extern const std::uint32_t DitherMatrix[8][8];

}  // namespace duv
