// The software GDI's objects: surfaces and their pixel formats, the GDI
// objects behind handles, device contexts, and the handle table.
#pragma once

#include <gdi/gdi.h>
#include <gdi/soft.h>

#include "region.h"

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

namespace gdi::detail {

// ---- surfaces --------------------------------------------------------------
// Pixel memory comes from AllocatePixelMemory (pixel_memory.cpp): zero-filled,
// and for large surfaces mapped from the kernel in huge pages.
struct PixelMemoryFree {
    std::size_t mapped = 0;  // bytes of a mapped block; 0 for calloc's
    void operator()(BYTE* p) const;
};
using PixelMemory = std::unique_ptr<BYTE, PixelMemoryFree>;
PixelMemory AllocatePixelMemory(std::size_t bytes);

// A surface is a rectangle of pixels in one format.  Rows are addressed from
// the top: Row(y) = top + y * pitch, pitch negative for bottom-up DIBs, so
// that the raster code never cares how memory is laid out.
//
// Formats:
//   1 bpp: bit 7 of byte 0 is pixel 0; colors[0..1] give the colours
//          (a DDB's are black and white).
//   8 bpp: one palette index per byte; colors[0..255].
//  16 bpp: a little-endian word, masks r/g/b (5-6-5 or 5-5-5).
//  24 bpp: bytes B, G, R.
//  32 bpp: a little-endian dword 0x00RRGGBB (masks r/g/b for BI_BITFIELDS).
// DDB rows are padded to 16 bits, DIB rows to 32 bits, as on Win32.
struct Surface {
    int width = 0;
    int height = 0;
    int bpp = 0;
    DWORD rMask = 0, gMask = 0, bMask = 0;  // 16 and 32 bpp
    std::vector<RGBQUAD> colors;            // colour table, <= 8 bpp
    BYTE* top = nullptr;                    // row 0
    std::ptrdiff_t pitch = 0;               // bytes from row y to row y + 1
    std::size_t strideBytes = 0;            // |pitch|
    PixelMemory storage;  // owned memory, if any
    bool isDib = false;

    BYTE* Row(int y) const { return top + std::ptrdiff_t(y) * pitch; }
    bool Monochrome() const { return bpp == 1; }
};

// Allocates a zero-filled surface.  ddb chooses 16-bit row padding and
// top-down rows; otherwise 32-bit padding, bottom-up when bottomUp is set.
// Returns false (surface untouched) for bad formats or sizes whose byte
// count does not fit in 31 bits.
bool AllocateSurface(Surface& s, int width, int height, int bpp, bool ddb, bool bottomUp);
void SetDefaultMasks(Surface& s);  // 5-6-5 for 16 bpp, 8-8-8 for 32 bpp
std::size_t RowBytes(int width, int bpp, int alignBits);

// ---- colours ---------------------------------------------------------------
// COLORREF <-> physical pixel value of a surface.  ColorToPixel takes an RGB
// value (palette-index colours are resolved by the DC first, see
// ResolveColor) and returns the nearest pixel value the surface can hold:
// exact for 24/32 bpp, truncation of the low bits for 16 bpp, the nearest
// colour-table entry for 1 and 8 bpp.
DWORD ColorToPixel(const Surface& s, COLORREF rgb);
COLORREF PixelToColor(const Surface& s, DWORD pixel);
// Pixels of a direct-colour surface (16, 24, 32 bpp) reach an 8-bpp colour
// table through a 5-5-5 cube: the table entry chosen is the one nearest the
// centre of the colour's cell, so that C0C0C0 takes C6C6C6 over an exact
// C0C0C0 when the centre (C4C4C4) is nearer to it.  Brushes, SetPixel and
// palette sources use the exact colour.
inline COLORREF CellCentre555(COLORREF c) { return (c & 0xF8F8F8) + 0x040404; }
DWORD ReadPixel(const Surface& s, int x, int y);
void WritePixel(const Surface& s, int x, int y, DWORD pixel);

// ---- objects ---------------------------------------------------------------
enum class Kind : std::uint8_t { None, Dc, Bitmap, Brush, Pen, Region, Palette, Font };

struct Object {
    explicit Object(Kind k) : kind(k) {}
    virtual ~Object() = default;
    Kind kind;
    bool stock = false;        // never deleted, DeleteObject succeeds and does nothing
    int selected = 0;          // number of DCs that hold it
    bool deletePending = false;
};

struct Dc;

struct BitmapObj : Object {
    BitmapObj() : Object(Kind::Bitmap) {}
    Surface surface;
    Dc* selectedInto = nullptr;  // a bitmap lives in at most one DC
    // DIB sections: the header they were made from (colour table in surface.colors).
    BITMAPINFOHEADER dibHeader{};
};

struct BrushObj : Object {
    BrushObj() : Object(Kind::Brush) {}
    UINT style = BS_SOLID;     // BS_SOLID, BS_NULL, BS_HATCHED, BS_PATTERN
    COLORREF color = 0;        // solid and hatch colour
    int hatch = 0;             // HS_*
    Surface pattern;           // BS_PATTERN: the brush's own copy of the bitmap
    HBITMAP patternSource = nullptr;  // BS_PATTERN: the bitmap it was made from (GetObject reports it)
};

struct PenObj : Object {
    PenObj() : Object(Kind::Pen) {}
    int style = PS_SOLID;
    int width = 1;
    COLORREF color = 0;
};

struct RegionObj : Object {
    RegionObj() : Object(Kind::Region) {}
    Region region;
};

struct PaletteObj : Object {
    PaletteObj() : Object(Kind::Palette) {}
    std::vector<PALETTEENTRY> entries;
};

struct FontObj : Object {
    FontObj() : Object(Kind::Font) {}
    LOGFONTW logfont{};  // as created; GetObjectW hands it back
};
// The stock fonts' objects (SYSTEM_FONT, DEFAULT_GUI_FONT, ...), made by font.cpp.
std::unique_ptr<FontObj> MakeStockFont(int which);

// ---- device contexts -------------------------------------------------------
// A path between BeginPath and SelectClipPath (path.cpp): its figures as
// runs of points, figure f the next counts[f] points.
struct PathState {
    enum class Phase : std::uint8_t { None, Open, Ended };
    Phase phase = Phase::None;
    std::vector<POINT> points;
    std::vector<int> counts;
    bool figureOpen = false;  // a LineTo continues the last figure
};

// The state that SaveDC saves and RestoreDC restores.
struct DcState {
    HBITMAP bitmap = nullptr;  // memory DCs only
    HBRUSH brush = nullptr;
    HPEN pen = nullptr;
    HFONT font = nullptr;
    HPALETTE palette = nullptr;
    COLORREF textColor = 0x000000;
    COLORREF bkColor = 0xFFFFFF;
    int bkMode = OPAQUE;
    int stretchMode = BLACKONWHITE;
    POINT brushOrg{0, 0};
    POINT position{0, 0};
    int polyFillMode = ALTERNATE;
    UINT textAlign = TA_LEFT | TA_TOP;
    std::optional<Region> clip;  // in device coordinates; none = whole surface
    PathState path;
};

struct Dc : Object {
    Dc() : Object(Kind::Dc) {}
    DcState state;
    std::vector<DcState> saved;
    bool isScreen = false;            // "DISPLAY" / GetDC(nullptr)
    soft::Recording* recorder = nullptr;
    soft::TransferObserver observer = nullptr;
    void* observerUser = nullptr;

    // The clip in device coordinates intersected with the target's bounds,
    // rebuilt only when the clip, the selected bitmap or the screen changes
    // (clipDirty), so that a small blit costs no allocation.
    Region clipCache;
    bool clipDirty = true;

    // The pixels this DC draws on: the screen, or the selected bitmap
    // (a fresh memory DC holds the stock 1 x 1 monochrome bitmap).
    Surface* Target() const;
    // Target()'s answer, kept by whatever selects a bitmap (a selected
    // bitmap is never destroyed, and the screen surface never moves).
    Surface* targetCache = nullptr;
};

// Colour of a COLORREF as seen through a DC: palette-index colours
// (0x01nnnnnn) read the DC's selected palette; PALETTERGB (0x02......) is
// taken as the RGB value.
COLORREF ResolveColor(const Dc& dc, COLORREF c);

// The process-wide screen surface.
Surface& Screen();

// ---- handle table ----------------------------------------------------------
// Handles encode a slot index and the slot's generation; a lookup checks
// both and the object's kind, so a stale or foreign handle gives null.
HANDLE Register(std::unique_ptr<Object> obj);
Object* Lookup(HANDLE h);  // lock-free: it sits on every drawing call
void Unregister(HANDLE h);  // destroys the object

template <class T, Kind K>
T* LookupAs(HANDLE h) {
    Object* o = Lookup(h);
    return (o && o->kind == K) ? static_cast<T*>(o) : nullptr;
}
inline Dc* LookupDc(HDC h) { return LookupAs<Dc, Kind::Dc>(h); }

// A DC attribute's setter and getter (SetTextColor, SetBkMode, ...): the
// setter returns the previous value, both return `failure` for a bad handle,
// and the setter also for a value it refuses.
template <class T, class V>
T ExchangeAttribute(HDC h, T DcState::*field, V value, T failure, bool accepted = true) {
    Dc* d = LookupDc(h);
    if (!d || !accepted) return failure;
    const T prev = d->state.*field;
    d->state.*field = T(value);
    return prev;
}
template <class T>
T ReadAttribute(HDC h, T DcState::*field, T failure) {
    const Dc* d = LookupDc(h);
    return d ? d->state.*field : failure;
}
inline BitmapObj* LookupBitmap(HBITMAP h) { return LookupAs<BitmapObj, Kind::Bitmap>(h); }
inline BrushObj* LookupBrush(HBRUSH h) { return LookupAs<BrushObj, Kind::Brush>(h); }
inline PenObj* LookupPen(HPEN h) { return LookupAs<PenObj, Kind::Pen>(h); }
inline RegionObj* LookupRegion(HRGN h) { return LookupAs<RegionObj, Kind::Region>(h); }
inline PaletteObj* LookupPalette(HPALETTE h) { return LookupAs<PaletteObj, Kind::Palette>(h); }
inline FontObj* LookupFont(HFONT h) { return LookupAs<FontObj, Kind::Font>(h); }

// The clip of a DC in device coordinates intersected with its surface's
// bounds: the one region every drawing operation is clipped to.  Cached in
// the DC; anything that changes the clip or the target sets clipDirty.
const Region& EffectiveClip(Dc& dc);

// The recorder's entry for an operation onto (x, y, width, height), reading
// src at (srcX, srcY) over srcWidth x srcHeight where it has a source.
inline soft::RecordedOp TransferRecord(soft::OpKind kind, int x, int y, int width, int height, DWORD rop,
                                       HDC src = nullptr, int srcX = 0, int srcY = 0, int srcWidth = 0,
                                       int srcHeight = 0) {
    soft::RecordedOp rec{};
    rec.kind = kind;
    rec.x = x;
    rec.y = y;
    rec.width = width;
    rec.height = height;
    rec.rop = rop;
    rec.src = src;
    rec.srcX = srcX;
    rec.srcY = srcY;
    rec.srcWidth = srcWidth;
    rec.srcHeight = srcHeight;
    return rec;
}

// Tells the DC's transfer observer, if one is attached, that a transfer has drawn.
inline void Observed(const Dc& dc) {
    if (dc.observer) dc.observer(dc.observerUser);
}

// Appends op to the DC's recorder, if one is attached.
void RecordOp(const Dc& dc, const soft::RecordedOp& op);
inline void Record(const Dc& dc, const soft::RecordedOp& op) {
    if (dc.recorder) RecordOp(dc, op);
}

}  // namespace gdi::detail
