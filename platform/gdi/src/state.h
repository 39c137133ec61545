// Shared internals of the object half of the software GDI: stock objects,
// the references DC states hold on objects, the screen and the system
// palette.  Private to handles/dc/objects/bitmap/brush/palette/clip/screen.
#pragma once

#include "objects.h"

namespace gdi::detail {

// Calls visit for every live object, under the handle table's mutex.
void ForEachObject(void (*visit)(Object&, void*), void* context);

// Stock objects, created on first use.
HGDIOBJ Stock(int which);
HBITMAP StockBitmap();  // the 1 x 1 monochrome bitmap of fresh memory DCs
HPALETTE DefaultPalette();

// The 20 colours of the default palette, and the 256-entry colour table
// an 8-bpp bitmap gets when nothing else gives it one: the 20 static
// colours at 0-9 and 246-255 around an 8 x 8 x 4 colour cube.
const PALETTEENTRY* DefaultPaletteEntries();
RGBQUAD DefaultColorTable8(int index);

// A DC state holds one reference on each object it names; an object whose
// deletion was asked for while referenced goes away with its last reference.
void AddRef(HGDIOBJ h);
void Release(HGDIOBJ h);

// Screen DCs follow the screen surface; its reallocation dirties their clips.
void MarkScreenDcsDirty();

// The system palette of an 8-bpp screen: 20 static colours, the rest free.
void ResetSystemPalette();
void ForgetDcPalette(HDC dc);          // DeleteDC: drops the DC's SelectPalette mode
void ForgetRealization(HPALETTE pal);  // UnrealizeObject: the next realisation maps afresh

// Copies pixels between surfaces of any formats, converting through
// PixelToColor / ColorToPixel (same formats copy rows).  Rows of `src`
// from srcY are written to rows of `dst` from dstY.
void ConvertRows(const Surface& src, int srcY, const Surface& dst, int dstY, int rows, int width);

}  // namespace gdi::detail
