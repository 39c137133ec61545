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

// A palette with which bm shows on dc: the bitmap's colour table (through
// its lookup table when it has one) for images of 8 bpp or less, on any DC,
// palettised or not, so that a palette index means the bitmap's colour;
// null for deeper images, without an image, or for a null argument.  The
// display library owns it and keeps the last eight it made (the same
// colours give the same palette); the caller must not delete it.
HPALETTE CreatePaintPalette(HDC dc, const BitmapHandle* bm);
// Deletes the palettes CreatePaintPalette keeps; none may still be selected.
void ReleasePaintPalettes();

// Stretches srcRect of bm (null: the whole bitmap) onto destRect of dc,
// clipped by srcClip (bitmap coordinates) and destClip (dc coordinates)
// when given, through the bitmap's orientation and lookup table, with rop.
//
// Source rectangles are in the bitmap's orientation and are turned into
// picture coordinates (RectToOrientation1) after clipping.  The source clip
// reaches the destination as the destination rectangles of its edges,
// rounded outward, ceil(offset * destExtent / srcExtent), horizontally from
// the left and vertically from the bottom edges; that rectangle, cut by
// destClip, is intersected into dc's clip for the paint (SaveDC /
// RestoreDC), so nothing outside it changes.  An inverted srcRect or
// destRect mirrors along that axis and covers what StretchBlt covers for a
// negative extent: (5, 1, 1, 5) is columns 2..5.  A lookup table is applied
// to a temporary copy.  Unless display flag 4 is set, an image of 8 bpp or less
// painted on a palettised dc has its paint palette selected (background)
// and realised for the paint.  The stretch mode is COLORONCOLOR during the
// paint (HALFTONE is kept); dc's mode, clip and palette are restored.
//
// Returns 1 (also when nothing is visible), -13 for bad arguments, -2 when
// the bitmap has no image, -1 when a DC or copy cannot be made or the
// stretch fails.
int PaintBitmap(HDC dc, const BitmapHandle* bm, const RECT* srcRect, const RECT* srcClip, const RECT* destRect,
                const RECT* destClip, DWORD rop);

// The region bm covers on the destination when srcRect of it (null: the
// whole bitmap) is painted onto destRect: the pixels PaintBitmap can change
// there without clips, in dc coordinates.  A kernel bitmap has no shape of
// its own, so this is the rectangle of the part of srcRect that lies on the
// image, mapped as PaintBitmap maps a source clip (outward-rounded, an
// inverted rectangle covering what a negative StretchBlt extent covers); it
// is empty when that part or destRect is empty.  The region is made through
// the kernel library's tracked creation and *mustDelete says that the
// caller deletes it (tracked); it is always TRUE here.
//
// Returns 1, -13 for a null or mis-sized argument (then *region is null and
// *mustDelete FALSE), -2 when the bitmap has no image, -1 when the region
// cannot be made.
int BitmapRegion(const BitmapHandle* bm, const RECT* srcRect, const RECT* destRect, HRGN* region, BOOL* mustDelete);

// ---- bitmap outlines -------------------------------------------------------
// Seven integers that place one bitmap's picture on another: kind 1 maps a
// pixel column x of the source frame onto x * numX / denX + offsetX (and
// rows likewise); the frame is denX x denY source units.
struct BitmapTransform {
    std::int32_t kind;
    std::int32_t numX, denX;
    std::int32_t numY, denY;
    std::int32_t offsetX, offsetY;
};

// Fills the 1-bpp image of dst (a descriptor InitBitmap prepared, or one
// with an image of that size) from src stretched by t: the source picture
// covers a denX x denY frame whose origin is (-offsetX, -offsetY) in the
// caller's space, shown numX / denX and numY / denY times as large with its
// origin at dst's (0, 0), nearest pixel.  A destination bit is set where the
// source pixel belongs to the picture: with `background` 1 every colour but
// white does, with 0 every colour but black.  Returns 1, -13 for bad
// arguments, -2 when src has no image, -1 when dst's image cannot be made.
int ResampleBitmap(BitmapHandle* dst, const BitmapHandle* src, const BitmapTransform& t, int background);

// The region of the set pixels of a 1-bpp bitmap, each pixel (x, y) of the
// picture mapped by t to the box from (x * numX / denX + offsetX, ...) to
// ((x + 1) * numX / denX + offsetX, ...).  The region is made by the plain
// GDI, not tracked: the caller owns it.  Returns 1, -13, -2, or -1 when the
// region cannot be made (*out null).
int RegionFromBitmap(const BitmapHandle* bm, const BitmapTransform& t, HRGN* out);

}  // namespace dd
