// Didada15d, the display library: paints kernel bitmaps into device
// contexts and holds the display-mode flags.
#pragma once

#include "../kernel/dizazi15d.h"

#include <cstdint>

namespace dd {

using namespace gdi;
using dz::BitmapHandle;

// Flag 4: painting uses the palette already selected in the DC instead of
// the bitmap's own.
inline constexpr std::uint32_t kUseDcPalette = 4;

std::uint32_t GetDisplayFlags();
// The bits of mask take the bits of values; returns the previous flags.
std::uint32_t SetDisplayFlags(std::uint32_t mask, std::uint32_t values);

// A palette with which bm shows on dc, or null when dc has no palette.
// The display library owns it; the caller must not delete it.
HPALETTE CreatePaintPalette(HDC dc, const BitmapHandle* bm);

// Stretches srcRect of bm (null: the whole bitmap) onto destRect of dc,
// clipped by srcClip (bitmap coordinates) and destClip (dc coordinates)
// when given, through the bitmap's orientation and lookup table, with rop.
// Returns 1, or a negative error code: -13 for bad arguments, -2 when the
// bitmap has no image.
int PaintBitmap(HDC dc, const BitmapHandle* bm, const RECT* srcRect, const RECT* srcClip, const RECT* destRect,
                const RECT* destClip, DWORD rop);

}  // namespace dd
