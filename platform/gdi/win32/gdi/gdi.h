// The Windows face of namespace gdi: the same names as the software GDI's
// header, mapped onto the system's own GDI, USER and KERNEL functions and
// types.  A build that puts this directory first on the include path draws
// through the real GDI (or Wine's) with the library's source unchanged, which
// is what the conformance comparison needs.
//
// Constants, RGB() and its kin are macros in <windows.h>, so the library
// writes them unqualified (SRCCOPY, not gdi::SRCCOPY); they need no mapping.
// WCHAR is wchar_t here and char16_t in the software GDI, both 16-bit UTF-16
// units, and GDI_WIDE makes the matching literal.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstddef>
#include <cstdint>

#define GDI_WIDE(s) L##s

namespace gdi {

// ---- basic types -----------------------------------------------------------
using ::BOOL;
using ::BYTE;
using ::COLORREF;
using ::DWORD;
using ::INT;
using ::INT_PTR;
using ::LONG;
using ::LONGLONG;
using ::LPCVOID;
using ::LPCWSTR;
using ::LPVOID;
using ::UINT;
using ::UINT_PTR;
using ::ULONG;
using ::WCHAR;
using ::WORD;

using ::HANDLE;
using ::HBITMAP;
using ::HBRUSH;
using ::HDC;
using ::HFONT;
using ::HGDIOBJ;
using ::HMODULE;
using ::HPALETTE;
using ::HPEN;
using ::HRGN;
using ::HWND;

using ::BITMAP;
using ::BITMAPINFO;
using ::BITMAPINFOHEADER;
using ::DIBSECTION;
using ::LARGE_INTEGER;
using ::LOGBRUSH;
using ::LOGPALETTE;
using ::LOGPEN;
using ::PALETTEENTRY;
using ::POINT;
using ::RECT;
using ::RGBQUAD;
using ::SIZE;

// ---- kernel ----------------------------------------------------------------
using ::QueryPerformanceCounter;
using ::QueryPerformanceFrequency;
using ::FARPROC;
using ::FreeLibrary;
using ::GetProcAddress;
using ::GlobalLock;
using ::GlobalUnlock;
using ::HGLOBAL;
using ::LoadLibraryW;

// ---- rectangles (USER) -----------------------------------------------------
using ::CopyRect;
using ::EqualRect;
using ::InflateRect;
using ::IntersectRect;
using ::IsRectEmpty;
using ::OffsetRect;
using ::PtInRect;
using ::SetRect;
using ::SetRectEmpty;
using ::UnionRect;

// ---- device contexts -------------------------------------------------------
using ::CreateCompatibleDC;
using ::CreateDCW;
using ::DeleteDC;
using ::GdiFlush;
using ::GetDC;
using ::GetDeviceCaps;
using ::ReleaseDC;
using ::RestoreDC;
using ::SaveDC;

// ---- objects ---------------------------------------------------------------
using ::DeleteObject;
using ::GetCurrentObject;
using ::GetObjectType;
using ::GetObjectW;
using ::GetStockObject;
using ::SelectObject;
using ::UnrealizeObject;

// ---- bitmaps ---------------------------------------------------------------
using ::CreateBitmap;
using ::CreateBitmapIndirect;
using ::CreateCompatibleBitmap;
using ::CreateDIBitmap;
using ::CreateDIBSection;
using ::GetBitmapBits;
using ::GetDIBits;
using ::SetBitmapBits;
using ::SetDIBits;

// ---- brushes and pens ------------------------------------------------------
using ::CreateBrushIndirect;
using ::CreateHatchBrush;
using ::CreatePatternBrush;
using ::CreatePen;
using ::CreateSolidBrush;
using ::GetBrushOrgEx;
using ::SetBrushOrgEx;

// ---- colours and attributes ------------------------------------------------
using ::GetBkColor;
using ::GetBkMode;
using ::GetNearestColor;
using ::GetPixel;
using ::GetStretchBltMode;
using ::GetTextColor;
using ::SetBkColor;
using ::SetBkMode;
using ::SetPixel;
using ::SetStretchBltMode;
using ::SetTextColor;

// ---- palettes --------------------------------------------------------------
using ::CreatePalette;
using ::GetNearestPaletteIndex;
using ::GetPaletteEntries;
using ::GetSystemPaletteEntries;
using ::RealizePalette;
using ::SelectPalette;
using ::SetPaletteEntries;

// ---- regions and clipping --------------------------------------------------
using ::CombineRgn;
using ::CreateRectRgn;
using ::CreateRectRgnIndirect;
using ::CreateEllipticRgn;
using ::CreateEllipticRgnIndirect;
using ::CreatePolygonRgn;
using ::SetPolyFillMode;
using ::GetPolyFillMode;
using ::MoveToEx;
using ::LineTo;
using ::FillRgn;
using ::PaintRgn;
using ::FrameRgn;
using ::Polygon;
using ::Rectangle;
using ::RoundRect;
using ::Ellipse;
using ::Pie;
using ::Arc;
using ::Chord;

// ---- fonts and text --------------------------------------------------------
using ::LOGFONTW;
using ::TEXTMETRICW;
using ::CreateFontIndirectW;
using ::DrawTextW;
using ::ExtTextOutW;
using ::GetTextAlign;
using ::GetTextExtentPoint32W;
using ::GetTextFaceW;
using ::GetTextMetricsW;
using ::SetTextAlign;

// ---- paths -----------------------------------------------------------------
using ::AbortPath;
using ::BeginPath;
using ::CloseFigure;
using ::EndPath;
using ::SelectClipPath;
using ::EqualRgn;
using ::ExtSelectClipRgn;
using ::GetClipBox;
using ::GetClipRgn;
using ::GetRgnBox;
using ::IntersectClipRect;
using ::OffsetRgn;
using ::PtInRegion;
using ::RectInRegion;
using ::SelectClipRgn;
using ::SetRectRgn;

// ---- drawing ---------------------------------------------------------------
using ::BitBlt;
using ::PatBlt;
using ::ScrollDC;
using ::StretchBlt;

// ---- blending (MSIMG32) ----------------------------------------------------
using ::AlphaBlend;
using ::BLENDFUNCTION;

}  // namespace gdi
