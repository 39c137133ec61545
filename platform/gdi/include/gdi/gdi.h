// Software GDI: the Win32 graphics, window-manager and kernel calls this
// library draws with, under their Win32 names, argument orders, types and
// results, in namespace gdi.
//
// Source above this layer writes `using namespace gdi;` and then reads as
// ordinary Win32 code.  The Windows build maps the same names onto the
// system's own functions, so nothing here may be called with a gdi::
// qualifier on a constant (constants are macros there).
#pragma once

#include <cstddef>
#include <cstdint>

namespace gdi {

// ---- basic types -----------------------------------------------------------
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using UINT = std::uint32_t;
using INT = int;
using BOOL = int;
using LONGLONG = std::int64_t;
using COLORREF = DWORD;
using WCHAR = char16_t;
using LPCWSTR = const WCHAR*;
using LPVOID = void*;
using LPCVOID = const void*;
using UINT_PTR = std::uintptr_t;
using INT_PTR = std::intptr_t;

// BOOL is a plain int, so test a result against zero instead of comparing it with TRUE; a nonzero
// success value other than 1 would fail that comparison.
inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

// Wide string literals: u"..." here, L"..." on Windows.
#define GDI_WIDE(s) u##s

// Handles are opaque; every call checks them against the handle table, so a
// stale, deleted or foreign handle fails the way Win32 fails.
using HANDLE = void*;
using HGDIOBJ = void*;
// These tags have no definition here, which makes each handle a distinct pointer type. Passing an
// HPEN where an HBRUSH is expected fails to compile, while both convert silently to HGDIOBJ;
// coming back from HGDIOBJ takes a cast.
struct HDC__;
struct HBITMAP__;
struct HBRUSH__;
struct HPEN__;
struct HRGN__;
struct HPALETTE__;
struct HFONT__;
struct HWND__;
struct HMODULE__;
using HDC = HDC__*;
using HBITMAP = HBITMAP__*;
using HBRUSH = HBRUSH__*;
using HPEN = HPEN__*;
using HRGN = HRGN__*;
using HPALETTE = HPALETTE__*;
using HFONT = HFONT__*;
using HWND = HWND__*;
using HMODULE = HMODULE__*;

// Both views share the same eight bytes. On a little-endian machine QuadPart 0x100000002 reads as
// LowPart 2 and HighPart 1; the sign lives in HighPart, which is why LowPart is unsigned.
union LARGE_INTEGER {
    struct {
        DWORD LowPart;
        LONG HighPart;
    } u;
    LONGLONG QuadPart;
};

// Right and bottom lie one past the last pixel, so width is right - left with no + 1: (10, 20, 14,
// 21) covers columns 10 to 13 of row 20.
struct RECT {
    LONG left, top, right, bottom;
};
struct POINT {
    LONG x, y;
};
struct SIZE {
    LONG cx, cy;
};

struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    // Bytes from one row to the next, padding included. Rows of device-dependent bitmaps are
    // padded to 2 bytes and DIB rows to 4, so three 24-bit pixels (9 bytes) take 10 or 12.
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
};

// AlphaBlend fills this structure by position, so the order of the fields matters to source code
// as well as to the memory layout. biSize must hold the structure's own size, 40.
struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    // The sign gives the row order: positive means the bottom row comes first in memory, negative
    // the top row. AlphaBlend passes -bh so that row 0 of its temporary picture is the top one.
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};

// Blue comes first here, while a COLORREF keeps red in its lowest byte. Copying one over the other
// swaps red and blue, so convert channel by channel.
struct RGBQUAD {
    BYTE rgbBlue, rgbGreen, rgbRed, rgbReserved;
};

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    // Declared with one element but used as the start of a longer table that the caller allocates.
    // A 256-colour table needs 40 + 256 * 4 = 1064 bytes, not sizeof(BITMAPINFO).
    RGBQUAD bmiColors[1];
};

struct DIBSECTION {
    // Being first, this member lets GetObjectW fill a plain BITMAP from a DIB section when the
    // caller passes the smaller size.
    BITMAP dsBm;
    BITMAPINFOHEADER dsBmih;
    DWORD dsBitfields[3];
    HANDLE dshSection;
    DWORD dsOffset;
};

// Red comes first, the reverse of RGBQUAD, so turning a palette into a DIB colour table means
// swapping red and blue in every entry.
struct PALETTEENTRY {
    BYTE peRed, peGreen, peBlue, peFlags;
};

struct LOGPALETTE {
    WORD palVersion;
    WORD palNumEntries;
    // The first of palNumEntries entries; the caller allocates the rest behind it. 256 entries
    // take 4 + 256 * 4 = 1028 bytes.
    PALETTEENTRY palPalEntry[1];
};

struct LOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    // Pointer-sized because its meaning follows lbStyle: an HS_ value for BS_HATCHED, a bitmap
    // handle for BS_PATTERN. Narrowing it to 32 bits could cut a handle short.
    UINT_PTR lbHatch;
};

struct LOGPEN {
    UINT lopnStyle;
    // The width is in x alone; y is ignored.
    POINT lopnWidth;
    COLORREF lopnColor;
};

// ---- colours ---------------------------------------------------------------
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
    // RGB(0x12, 0x34, 0x56) gives 0x00563412. The top byte stays 0, which tells a plain colour
    // from the two marked forms below.
    return COLORREF(r) | (COLORREF(g) << 8) | (COLORREF(b) << 16);
}
// Top byte 1 marks the low word as a palette index. PALETTEINDEX(5) is 0x01000005, and GetRValue
// of it yields 5, which is an index and not a red level.
constexpr COLORREF PALETTEINDEX(WORD i) { return 0x01000000u | i; }
constexpr COLORREF PALETTERGB(BYTE r, BYTE g, BYTE b) { return 0x02000000u | RGB(r, g, b); }
// The narrowing cast drops all higher bits, marker byte included, so these three also work on a
// PALETTERGB value.
constexpr BYTE GetRValue(COLORREF c) { return BYTE(c); }
constexpr BYTE GetGValue(COLORREF c) { return BYTE(c >> 8); }
constexpr BYTE GetBValue(COLORREF c) { return BYTE(c >> 16); }

// Differs from white, 0x00FFFFFF, in the top byte alone. Compare before extracting channels, since
// afterwards a failure looks like white.
inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;
inline constexpr UINT GDI_ERROR = 0xFFFFFFFFu;
// const and not constexpr, because a reinterpret_cast is not allowed in a constant expression.
// SelectObject reports a failed region selection with this value, so a null check by itself misses
// it.
inline const HGDIOBJ HGDI_ERROR = reinterpret_cast<HGDIOBJ>(~std::uintptr_t(0));

// ---- raster operations -----------------------------------------------------
// A ternary code's third byte is the truth table of f(P, S, D) indexed by
// (P << 2 | S << 1 | D) with P = 0xF0, S = 0xCC, D = 0xAA.
inline constexpr DWORD SRCCOPY = 0x00CC0020;
// The truth-table byte follows from the three constants above: 0xCC | 0xAA = 0xEE here, 0xCC &
// 0xAA = 0x88 for SRCAND and 0xCC ^ 0xAA = 0x66 for SRCINVERT.
inline constexpr DWORD SRCPAINT = 0x00EE0086;
inline constexpr DWORD SRCAND = 0x008800C6;
inline constexpr DWORD SRCINVERT = 0x00660046;
// Source and inverted destination: 0xCC & 0x55 = 0x44.
inline constexpr DWORD SRCERASE = 0x00440328;
inline constexpr DWORD NOTSRCCOPY = 0x00330008;
inline constexpr DWORD NOTSRCERASE = 0x001100A6;
inline constexpr DWORD MERGECOPY = 0x00C000CA;
// Inverted source or destination: 0x33 | 0xAA = 0xBB.
inline constexpr DWORD MERGEPAINT = 0x00BB0226;
inline constexpr DWORD PATCOPY = 0x00F00021;
// Despite the name this one reads the source too: 0xF0 | 0x33 | 0xAA = 0xFB. A code ignores the
// source when its table byte t satisfies ((t >> 2) ^ t) & 0x33 == 0. PATINVERT's 0x5A passes, 0xFB
// leaves 1.
inline constexpr DWORD PATPAINT = 0x00FB0A09;
inline constexpr DWORD PATINVERT = 0x005A0049;
inline constexpr DWORD DSTINVERT = 0x00550009;
inline constexpr DWORD BLACKNESS = 0x00000042;
inline constexpr DWORD WHITENESS = 0x00FF0062;

// ---- object kinds, stock objects, modes ------------------------------------
inline constexpr DWORD OBJ_PEN = 1, OBJ_BRUSH = 2, OBJ_DC = 3, OBJ_PAL = 5, OBJ_FONT = 6, OBJ_BITMAP = 7,
                       OBJ_REGION = 8, OBJ_MEMDC = 10;

// Indices for GetStockObject. Stock objects belong to the system: callers need not delete them,
// and the live-object count leaves them out.
inline constexpr int WHITE_BRUSH = 0, LTGRAY_BRUSH = 1, GRAY_BRUSH = 2, DKGRAY_BRUSH = 3, BLACK_BRUSH = 4,
                     NULL_BRUSH = 5, HOLLOW_BRUSH = 5, WHITE_PEN = 6, BLACK_PEN = 7, NULL_PEN = 8,
                     OEM_FIXED_FONT = 10, ANSI_FIXED_FONT = 11, ANSI_VAR_FONT = 12, SYSTEM_FONT = 13,
                     DEVICE_DEFAULT_FONT = 14, DEFAULT_PALETTE = 15, SYSTEM_FIXED_FONT = 16, DEFAULT_GUI_FONT = 17,
                     DC_BRUSH = 18, DC_PEN = 19;

inline constexpr UINT BS_SOLID = 0, BS_NULL = 1, BS_HOLLOW = 1, BS_HATCHED = 2, BS_PATTERN = 3,
                      BS_DIBPATTERN = 5, BS_DIBPATTERNPT = 6, BS_PATTERN8X8 = 7;
inline constexpr int HS_HORIZONTAL = 0, HS_VERTICAL = 1, HS_FDIAGONAL = 2, HS_BDIAGONAL = 3, HS_CROSS = 4,
                     HS_DIAGCROSS = 5;
inline constexpr int PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_DASHDOT = 3, PS_DASHDOTDOT = 4, PS_NULL = 5,
                     PS_INSIDEFRAME = 6;

// Both modes are nonzero, so a 0 from SetBkMode or GetBkMode can stand for failure.
inline constexpr int TRANSPARENT = 1, OPAQUE = 2;
inline constexpr int BLACKONWHITE = 1, WHITEONBLACK = 2, COLORONCOLOR = 3, HALFTONE = 4;
// Second names for the four values above; STRETCH_DELETESCANS is COLORONCOLOR, the mode AlphaBlend
// sets to resize a source.
inline constexpr int STRETCH_ANDSCANS = 1, STRETCH_ORSCANS = 2, STRETCH_DELETESCANS = 3, STRETCH_HALFTONE = 4;

// Region results and combine modes.
inline constexpr int ERROR = 0, NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3, RGN_ERROR = 0;
// RGN_COPY takes the first source region and ignores the second. Success is reported as one of the
// kinds above, so an empty result is 1 and not 0.
inline constexpr int RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5;

// Polygon fill modes.
inline constexpr int ALTERNATE = 1, WINDING = 2;

// DIBs.
inline constexpr DWORD BI_RGB = 0, BI_BITFIELDS = 3;
// With DIB_PAL_COLORS the colour table holds 16-bit indices into the DC's palette instead of
// RGBQUADs.
inline constexpr UINT DIB_RGB_COLORS = 0, DIB_PAL_COLORS = 1;
// Without this flag CreateDIBitmap ignores the bits it is given and leaves the pixels
// uninitialised.
inline constexpr DWORD CBM_INIT = 4;

// Palettes.
inline constexpr BYTE PC_RESERVED = 1, PC_EXPLICIT = 2, PC_NOCOLLAPSE = 4;

// Device capabilities.
inline constexpr int HORZRES = 8, VERTRES = 10, BITSPIXEL = 12, PLANES = 14, NUMCOLORS = 24, RASTERCAPS = 38,
                     SIZEPALETTE = 104, NUMRESERVED = 106, COLORRES = 108;
// A bit within the RASTERCAPS value, to be tested with & and not with ==.
inline constexpr int RC_PALETTE = 0x0100;

// ScrollDC has no flags; DCX is not modelled.

// ---- kernel ----------------------------------------------------------------
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
// Ticks mean nothing until divided by the frequency. An installed soft::Clock replaces both for
// its thread, so don't subtract counts taken on either side of a SetClock call.
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);

// Memory handles: every block is fixed memory, so a handle is its address
// and locking it returns that address (null for a null handle).
using HGLOBAL = void*;
LPVOID GlobalLock(HGLOBAL mem);
BOOL GlobalUnlock(HGLOBAL mem);

// System modules.  Only the built-in modules are known (no file is ever
// loaded): "MSIMG32.DLL" with "AlphaBlend".  Names compare without regard
// to case, and a name without an extension means ".DLL".
using FARPROC = INT_PTR (*)();
HMODULE LoadLibraryW(LPCWSTR name);
// Cast the result to the function's real signature before calling it. Check for null first: tests
// can make a module or a single function missing.
FARPROC GetProcAddress(HMODULE module, const char* name);
// Each successful LoadLibraryW needs one matching call; soft::ModuleLoadCount shows loads still
// open.
BOOL FreeLibrary(HMODULE module);

// ---- rectangles (USER) -----------------------------------------------------
BOOL SetRect(RECT* rc, int left, int top, int right, int bottom);
BOOL SetRectEmpty(RECT* rc);
BOOL CopyRect(RECT* dst, const RECT* src);
BOOL OffsetRect(RECT* rc, int dx, int dy);
// Moves every edge outward, so the width grows by 2 * dx; negative values shrink the rectangle.
BOOL InflateRect(RECT* rc, int dx, int dy);
BOOL IntersectRect(RECT* dst, const RECT* a, const RECT* b);
// An empty source rectangle is ignored and does not stretch the union towards its corner.
BOOL UnionRect(RECT* dst, const RECT* a, const RECT* b);
BOOL IsRectEmpty(const RECT* rc);
BOOL EqualRect(const RECT* a, const RECT* b);
// Left and top edges count as inside, right and bottom do not: with left 10 and right 14, x = 13
// is in and x = 14 is out.
BOOL PtInRect(const RECT* rc, POINT pt);

// ---- device contexts -------------------------------------------------------
HDC CreateCompatibleDC(HDC dc);
HDC CreateDCW(LPCWSTR driver, LPCWSTR device, LPCWSTR port, const void* devmode);
// For DCs made by the Create calls; one from GetDC goes back through ReleaseDC. Select the former
// objects back in first, as AlphaBlend does with its temporary bitmap.
BOOL DeleteDC(HDC dc);
HDC GetDC(HWND wnd);  // only the screen (wnd null)
int ReleaseDC(HWND wnd, HDC dc);
int SaveDC(HDC dc);
// A positive value names a level returned by SaveDC, a negative one counts back from the newest,
// so -1 undoes the latest save. Levels above the restored one are discarded.
BOOL RestoreDC(HDC dc, int saved);
int GetDeviceCaps(HDC dc, int index);
// Call this before touching a DIB section's bits directly, so that batched drawing has reached
// them; RemapChannel does so ahead of its pixel loop.
BOOL GdiFlush();

// ---- objects ---------------------------------------------------------------
HGDIOBJ SelectObject(HDC dc, HGDIOBJ obj);
// A bitmap should be selected out of its DC before this call, hence AlphaBlend's order: restore
// the old object, delete the bitmap, delete the DC.
BOOL DeleteObject(HGDIOBJ obj);
HGDIOBJ GetStockObject(int which);
HGDIOBJ GetCurrentObject(HDC dc, UINT type);
int GetObjectW(HGDIOBJ obj, int size, LPVOID out);
DWORD GetObjectType(HGDIOBJ obj);
BOOL UnrealizeObject(HGDIOBJ obj);

// ---- bitmaps ---------------------------------------------------------------
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
HBITMAP CreateBitmapIndirect(const BITMAP* bm);
// A fresh memory DC holds a 1 by 1 monochrome bitmap, so passing that DC yields a monochrome
// result. Pass the screen or target DC to get colour.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// The pointer stored in bits belongs to the bitmap and dies with it; callers don't free it when
// section is null.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset);
HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage);
LONG GetBitmapBits(HBITMAP bmp, LONG count, LPVOID bits);
LONG SetBitmapBits(HBITMAP bmp, DWORD count, const void* bits);
int GetDIBits(HDC dc, HBITMAP bmp, UINT start, UINT lines, LPVOID bits, BITMAPINFO* info, UINT usage);
int SetDIBits(HDC dc, HBITMAP bmp, UINT start, UINT lines, const void* bits, const BITMAPINFO* info,
              UINT usage);

// ---- brushes and pens ------------------------------------------------------
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateHatchBrush(int style, COLORREF color);
HBRUSH CreatePatternBrush(HBITMAP bmp);
HBRUSH CreateBrushIndirect(const LOGBRUSH* lb);
BOOL SetBrushOrgEx(HDC dc, int x, int y, POINT* old);
BOOL GetBrushOrgEx(HDC dc, POINT* org);
HPEN CreatePen(int style, int width, COLORREF color);

// ---- colours and attributes ------------------------------------------------
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
// Also matters to blits between monochrome and colour: going to colour, 1 bits take the background
// colour and 0 bits the text colour.
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
int SetStretchBltMode(HDC dc, int mode);
int GetStretchBltMode(HDC dc);
COLORREF GetPixel(HDC dc, int x, int y);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
COLORREF GetNearestColor(HDC dc, COLORREF color);

// ---- palettes --------------------------------------------------------------
HPALETTE CreatePalette(const LOGPALETTE* lp);
// Palettes have their own selection call because SelectObject does not accept them. RealizePalette
// comes afterwards, to map the selected entries.
HPALETTE SelectPalette(HDC dc, HPALETTE pal, BOOL forceBackground);
UINT RealizePalette(HDC dc);
UINT GetPaletteEntries(HPALETTE pal, UINT start, UINT count, PALETTEENTRY* entries);
UINT SetPaletteEntries(HPALETTE pal, UINT start, UINT count, const PALETTEENTRY* entries);
UINT GetNearestPaletteIndex(HPALETTE pal, COLORREF color);
UINT GetSystemPaletteEntries(HDC dc, UINT start, UINT count, PALETTEENTRY* entries);

// ---- regions and clipping --------------------------------------------------
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rc);
// dst must be an existing region, whose old contents are replaced; it may be the same handle as a
// or b.
int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode);
int OffsetRgn(HRGN rgn, int dx, int dy);
int GetRgnBox(HRGN rgn, RECT* box);
BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom);
BOOL EqualRgn(HRGN a, HRGN b);
BOOL PtInRegion(HRGN rgn, int x, int y);
BOOL RectInRegion(HRGN rgn, const RECT* rc);
// The DC keeps a copy, so the caller still owns and deletes rgn. A null region removes the clip.
int SelectClipRgn(HDC dc, HRGN rgn);
int ExtSelectClipRgn(HDC dc, HRGN rgn, int mode);
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int GetClipBox(HDC dc, RECT* box);
// Answers 1 when a clip region was copied, 0 when the DC has none and -1 on error, not one of the
// region kinds.
int GetClipRgn(HDC dc, HRGN rgn);

// ---- shaped regions --------------------------------------------------------
HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
HRGN CreateEllipticRgnIndirect(const RECT* rc);
HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode);
// The mode matters where an outline crosses itself: the centre of a five-pointed star drawn in one
// stroke stays empty under ALTERNATE and is filled under WINDING.
int SetPolyFillMode(HDC dc, int mode);
int GetPolyFillMode(HDC dc);

// ---- drawing ---------------------------------------------------------------
BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop);
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                int srcHeight, DWORD rop);
BOOL ScrollDC(HDC dc, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN updateRgn, RECT* update);

// ---- blending (MSIMG32) ----------------------------------------------------
struct BLENDFUNCTION {
    BYTE BlendOp;              // AC_SRC_OVER
    BYTE BlendFlags;           // 0
    BYTE SourceConstantAlpha;  // opacity of the whole source, 0..255
    BYTE AlphaFormat;          // 0: no per-pixel alpha; AC_SRC_ALPHA: premultiplied source alpha
};
inline constexpr BYTE AC_SRC_OVER = 0x00, AC_SRC_ALPHA = 0x01;
// Sizes and the source rectangle are checked before empty work is accepted: a 100-pixel-wide
// source with srcX 90 and srcWidth 20 gives FALSE, even for a zero-sized destination. Overlapping
// rectangles on one surface and AC_SRC_ALPHA also give FALSE. A fully clipped call returns TRUE
// without drawing.
BOOL AlphaBlend(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                int srcHeight, BLENDFUNCTION blend);

// ---- lines and filled shapes -----------------------------------------------
BOOL MoveToEx(HDC dc, int x, int y, POINT* old);
// Draws up to but not including (x, y), then makes it the current position, so joined segments
// don't draw their shared point twice.
BOOL LineTo(HDC dc, int x, int y);
BOOL FillRgn(HDC dc, HRGN rgn, HBRUSH brush);
BOOL PaintRgn(HDC dc, HRGN rgn);
BOOL FrameRgn(HDC dc, HRGN rgn, HBRUSH brush, int width, int height);
BOOL Polygon(HDC dc, const POINT* points, int count);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
BOOL Pie(HDC dc, int left, int top, int right, int bottom, int xr1, int yr1, int xr2, int yr2);
// The pie's arc alone in the pen, and the arc closed by its chord.
BOOL Arc(HDC dc, int left, int top, int right, int bottom, int xr1, int yr1, int xr2, int yr2);
BOOL Chord(HDC dc, int left, int top, int right, int bottom, int xr1, int yr1, int xr2, int yr2);

// ---- fonts and text --------------------------------------------------------
inline constexpr int LF_FACESIZE = 32;
struct LOGFONTW {  // 92 bytes, as Windows lays it out
    LONG lfHeight;  // < 0: em height in pixels; > 0: cell height (ascent + descent); 0: default
    LONG lfWidth;
    LONG lfEscapement;   // tenths of a degree, counter-clockwise
    LONG lfOrientation;
    LONG lfWeight;  // FW_*
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    // The terminating null counts, which leaves 31 characters for the name.
    WCHAR lfFaceName[LF_FACESIZE];
};
// Five LONGs, eight BYTEs and 32 two-byte characters: 20 + 8 + 64 = 92. A four-byte character type
// would break this.
static_assert(sizeof(LOGFONTW) == 92);

struct TEXTMETRICW {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    // Part of tmHeight, not added to it. Height minus this is the em height: 16 - 3 = 13 matches
    // an lfHeight of -13.
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    WCHAR tmFirstChar;
    WCHAR tmLastChar;
    WCHAR tmDefaultChar;
    WCHAR tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    // The lowest bit is set for variable-pitch fonts and clear for fixed-pitch ones, so it must
    // not be compared with FIXED_PITCH.
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};

inline constexpr LONG FW_DONTCARE = 0, FW_THIN = 100, FW_LIGHT = 300, FW_NORMAL = 400, FW_MEDIUM = 500,
                      FW_SEMIBOLD = 600, FW_BOLD = 700, FW_HEAVY = 900;
inline constexpr BYTE ANSI_CHARSET = 0, DEFAULT_CHARSET = 1, SYMBOL_CHARSET = 2, OEM_CHARSET = 255;
inline constexpr BYTE OUT_DEFAULT_PRECIS = 0, OUT_TT_PRECIS = 4, OUT_TT_ONLY_PRECIS = 7, OUT_OUTLINE_PRECIS = 8;
inline constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
inline constexpr BYTE DEFAULT_QUALITY = 0, DRAFT_QUALITY = 1, PROOF_QUALITY = 2, NONANTIALIASED_QUALITY = 3,
                      ANTIALIASED_QUALITY = 4, CLEARTYPE_QUALITY = 5;
inline constexpr BYTE DEFAULT_PITCH = 0, FIXED_PITCH = 1, VARIABLE_PITCH = 2, FF_DONTCARE = 0x00, FF_ROMAN = 0x10,
                      FF_SWISS = 0x20, FF_MODERN = 0x30, FF_SCRIPT = 0x40, FF_DECORATIVE = 0x50;

// Text alignment (SetTextAlign).
inline constexpr UINT TA_NOUPDATECP = 0, TA_UPDATECP = 1, TA_LEFT = 0, TA_RIGHT = 2, TA_CENTER = 6, TA_TOP = 0,
                      TA_BOTTOM = 8, TA_BASELINE = 24;
// ExtTextOutW options.
inline constexpr UINT ETO_OPAQUE = 0x0002, ETO_CLIPPED = 0x0004;
// DrawTextW formats.
inline constexpr UINT DT_TOP = 0x0000, DT_LEFT = 0x0000, DT_CENTER = 0x0001, DT_RIGHT = 0x0002, DT_VCENTER = 0x0004,
                      DT_BOTTOM = 0x0008, DT_WORDBREAK = 0x0010, DT_SINGLELINE = 0x0020, DT_EXPANDTABS = 0x0040,
                      DT_TABSTOP = 0x0080, DT_NOCLIP = 0x0100, DT_EXTERNALLEADING = 0x0200,
                      DT_CALCRECT = 0x0400, DT_NOPREFIX = 0x0800;

HFONT CreateFontIndirectW(const LOGFONTW* lf);
int GetTextFaceW(HDC dc, int count, WCHAR* face);
BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* tm);
BOOL GetTextExtentPoint32W(HDC dc, const WCHAR* text, int count, SIZE* size);
// TA_CENTER (6) contains the TA_RIGHT bit (2), so mask with 6 and compare instead of testing the
// single bit.
UINT SetTextAlign(HDC dc, UINT align);
UINT GetTextAlign(HDC dc);
BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* clip, const WCHAR* text, UINT count,
                 const INT* dx);
// With DT_CALCRECT the call draws nothing and resizes rect to fit the text. A count of -1 means
// the text ends at its null, and DT_VCENTER needs DT_SINGLELINE.
int DrawTextW(HDC dc, const WCHAR* text, int count, RECT* rect, UINT format);

// ---- paths -----------------------------------------------------------------
BOOL BeginPath(HDC dc);
BOOL EndPath(HDC dc);
BOOL CloseFigure(HDC dc);
BOOL AbortPath(HDC dc);
// Needs a path already closed by EndPath, and uses it up. The mode is one of the RGN_ values,
// combining the path with the current clip.
BOOL SelectClipPath(HDC dc, int mode);

}  // namespace gdi
