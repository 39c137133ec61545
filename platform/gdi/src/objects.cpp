// Object selection, deletion and inspection, and the stock objects.
//
// Ownership: a DC state (the current one and each SaveDC copy) holds a
// reference on its brush, pen, font and palette.  Deleting one of those
// while it is referenced succeeds and only marks it; the last reference
// destroys it.  A bitmap belongs to at most one DC at a time; deleting the
// bitmap a DC holds succeeds and does nothing (the caller deletes it again
// after deselecting it), and a saved state whose bitmap was deleted simply
// keeps the current one on RestoreDC.  Stock objects are never deleted.
#include "state.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace gdi::detail {

namespace {

// One past DC_PEN, the highest index filled below. An index nobody fills, such as 9, stays null,
// and Stock returns that null as it is.
constexpr int kStockCount = 20;

// The bitmap sits outside the array because GetStockObject has no index for it; the library
// reaches it through StockBitmap.
struct StockTable {
    HGDIOBJ objects[kStockCount] = {};
    HBITMAP bitmap = nullptr;
};

template <class T>
HGDIOBJ RegisterStock(std::unique_ptr<T> o) {
    // Set before Register, which counts every object without this flag as live non-stock; set
    // later, the stock objects would show up in LiveObjectCount.
    o->stock = true;
    return Register(std::move(o));
}

HGDIOBJ StockBrush(UINT style, COLORREF color) {
    auto b = std::make_unique<BrushObj>();
    b->style = style;
    b->color = color;
    return RegisterStock(std::move(b));
}

HGDIOBJ StockPen(int style, COLORREF color) {
    auto p = std::make_unique<PenObj>();
    p->style = style;
    p->width = 0;
    p->color = color;
    return RegisterStock(std::move(p));
}

// Built once, on the first request from any thread, and never freed, so the handles outlast static
// destruction. Nothing called from the initialiser may ask for a stock object, since re-entering a
// static's initialisation is undefined.
const StockTable& Stocks() {
    static StockTable* table = [] {
        auto* t = new StockTable;
        t->objects[WHITE_BRUSH] = StockBrush(BS_SOLID, RGB(255, 255, 255));
        t->objects[LTGRAY_BRUSH] = StockBrush(BS_SOLID, RGB(192, 192, 192));
        t->objects[GRAY_BRUSH] = StockBrush(BS_SOLID, RGB(128, 128, 128));
        t->objects[DKGRAY_BRUSH] = StockBrush(BS_SOLID, RGB(64, 64, 64));
        t->objects[BLACK_BRUSH] = StockBrush(BS_SOLID, RGB(0, 0, 0));
        t->objects[NULL_BRUSH] = StockBrush(BS_NULL, 0);
        t->objects[WHITE_PEN] = StockPen(PS_SOLID, RGB(255, 255, 255));
        t->objects[BLACK_PEN] = StockPen(PS_SOLID, RGB(0, 0, 0));
        t->objects[NULL_PEN] = StockPen(PS_NULL, 0);
        // 15 is left out of the list because it is DEFAULT_PALETTE, filled just below.
        for (int font : {10, 11, 12, 13, 14, 16, 17}) t->objects[font] = RegisterStock(MakeStockFont(font));
        auto pal = std::make_unique<PaletteObj>();
        pal->entries.assign(DefaultPaletteEntries(), DefaultPaletteEntries() + 20);
        t->objects[DEFAULT_PALETTE] = RegisterStock(std::move(pal));
        t->objects[DC_BRUSH] = StockBrush(BS_SOLID, RGB(255, 255, 255));
        t->objects[DC_PEN] = StockPen(PS_SOLID, RGB(0, 0, 0));
        auto bmp = std::make_unique<BitmapObj>();
        AllocateSurface(bmp->surface, 1, 1, 1, true, false);
        t->bitmap = static_cast<HBITMAP>(RegisterStock(std::move(bmp)));
        return t;
    }();
    return *table;
}

// Tells which objects live by the `selected` count. Bitmaps track their single owner in
// selectedInto instead, stock objects are never destroyed, and a handle that no longer resolves
// arrives here as null.
bool Counted(const Object* o) { return o && !o->stock && o->kind != Kind::Bitmap; }

}  // namespace

HGDIOBJ Stock(int which) { return which >= 0 && which < kStockCount ? Stocks().objects[which] : nullptr; }
HBITMAP StockBitmap() { return Stocks().bitmap; }
HPALETTE DefaultPalette() { return static_cast<HPALETTE>(Stocks().objects[DEFAULT_PALETTE]); }

void AddRef(HGDIOBJ h) {
    Object* o = Lookup(h);
    if (Counted(o)) ++o->selected;
}

// Drops one reference and carries out a postponed deletion with the last. A brush held by two DCs
// and then deleted has selected = 2 and deletePending set: the first Release leaves 1, the second
// reaches 0 and unregisters it.
void Release(HGDIOBJ h) {
    Object* o = Lookup(h);
    if (!Counted(o) || o->selected <= 0) return;
    if (--o->selected == 0 && o->deletePending) Unregister(h);
}

}  // namespace gdi::detail

namespace gdi {
using namespace detail;

HGDIOBJ GetStockObject(int which) { return Stock(which); }

namespace {

// Memory DCs take monochrome bitmaps, DIB sections and bitmaps in the
// screen's format; a colour DDB of another depth is refused, as Win32 does.
bool Selectable(const BitmapObj& b) {
    // With a 32-bit screen, a 16-bit DDB is refused but a 16-bit DIB section is accepted. The
    // screen's depth is read at each call, so the answer follows it.
    return b.surface.bpp == 1 || b.surface.isDib || b.surface.bpp == Screen().bpp;
}

template <class H>
HGDIOBJ Swap(H& slot, HGDIOBJ obj) {
    HGDIOBJ prev = slot;
    // The new reference comes before the old one is dropped. If obj is already selected, has a
    // count of 1 and is pending deletion, the count goes 1, 2, 1; the other order would reach 0
    // and destroy the object being selected.
    AddRef(obj);
    slot = static_cast<H>(obj);
    Release(prev);
    // Release may just have destroyed prev, in which case the returned handle no longer resolves.
    return prev;
}

}  // namespace

HGDIOBJ SelectObject(HDC dc, HGDIOBJ obj) {
    Dc* d = LookupDc(dc);
    Object* o = Lookup(obj);
    if (!d || !o) return nullptr;
    switch (o->kind) {
    case Kind::Bitmap: {
        auto* b = static_cast<BitmapObj*>(o);
        if (d->isScreen) return nullptr;
        HGDIOBJ prev = d->state.bitmap;
        // Must precede the ownership test: a bitmap already in this DC has selectedInto set and
        // would be refused.
        if (prev == obj) return prev;
        // The stock bitmap is exempt from the one-DC rule and never records an owner, so many DCs
        // can hold it at once.
        if ((!b->stock && b->selectedInto) || !Selectable(*b)) return nullptr;
        // Frees the old bitmap for deletion or for another DC. The lookup gives null if it has
        // been destroyed meanwhile.
        if (BitmapObj* old = LookupBitmap(d->state.bitmap); old && old->selectedInto == d) old->selectedInto = nullptr;
        if (!b->stock) b->selectedInto = d;
        d->state.bitmap = static_cast<HBITMAP>(obj);
        // Dc::Target returns this pointer without looking at state.bitmap, so the two must change
        // together or drawing would go to the old surface.
        d->targetCache = &b->surface;
        d->clipDirty = true;
        return prev;
    }
    case Kind::Brush: return Swap(d->state.brush, obj);
    case Kind::Pen: return Swap(d->state.pen, obj);
    case Kind::Font: return Swap(d->state.font, obj);
    case Kind::Region: {
        int complexity = SelectClipRgn(dc, static_cast<HRGN>(obj));
        // The result is the clip's complexity dressed as a handle, not a previous object to select
        // back.
        return complexity == ERROR ? HGDI_ERROR : reinterpret_cast<HGDIOBJ>(std::intptr_t(complexity));
    }
    default: return nullptr;  // palettes go through SelectPalette; DCs select nothing
    }
}

BOOL DeleteObject(HGDIOBJ obj) {
    Object* o = Lookup(obj);
    if (!o) return FALSE;
    if (o->stock) return TRUE;
    switch (o->kind) {
    case Kind::Dc: return TRUE;  // DCs go through DeleteDC; Win32 answers TRUE and keeps it
    case Kind::Bitmap:
        if (static_cast<BitmapObj*>(o)->selectedInto) return TRUE;
        Unregister(obj);
        return TRUE;
    default:
        if (o->selected > 0) {
            // The handle keeps resolving until the last Release, so the object can still be
            // inspected or even selected again.
            o->deletePending = true;
            return TRUE;
        }
        // Goes before Unregister, after which the handle resolves to nothing.
        if (o->kind == Kind::Palette) ForgetRealization(static_cast<HPALETTE>(obj));
        Unregister(obj);
        return TRUE;
    }
}

HGDIOBJ GetCurrentObject(HDC dc, UINT type) {
    Dc* d = LookupDc(dc);
    if (!d) return nullptr;
    switch (type) {
    case OBJ_BITMAP: return d->isScreen ? StockBitmap() : d->state.bitmap;
    case OBJ_BRUSH: return d->state.brush;
    case OBJ_PEN: return d->state.pen;
    case OBJ_FONT: return d->state.font;
    case OBJ_PAL: return d->state.palette;
    default: return nullptr;
    }
}

namespace {

int CopyOut(const void* data, int have, int size, LPVOID out) {
    if (!out) return have;
    int n = std::min(have, size);
    // Also stops a negative size, which would turn into a huge count in the cast below.
    if (n <= 0) return 0;
    std::memcpy(out, data, std::size_t(n));
    return n;
}

BITMAP DescribeBitmap(const BitmapObj& b) {
    const Surface& s = b.surface;
    BITMAP bm{};
    bm.bmWidth = s.width;
    bm.bmHeight = s.height;
    // Rows are padded to 32 bits in a DIB section and to 16 in a DDB: five pixels at 8 bpp give 8
    // and 6 bytes.
    bm.bmWidthBytes = LONG(RowBytes(s.width, s.bpp, s.isDib ? 32 : 16));
    bm.bmPlanes = 1;
    bm.bmBitsPixel = WORD(s.bpp);
    // bmBits is the lowest address of the pixels. With a negative pitch the top row lies highest:
    // for 3 rows and a pitch of -8 the block starts at top - 16.
    if (s.isDib) bm.bmBits = s.pitch < 0 ? s.top + std::ptrdiff_t(s.height - 1) * s.pitch : s.top;
    return bm;
}

}  // namespace

// Returns the bytes written, or the size needed when out is null. Brushes, fonts and palettes are
// cut to a short buffer; bitmaps and pens are written whole or not at all.
int GetObjectW(HGDIOBJ obj, int size, LPVOID out) {
    Object* o = Lookup(obj);
    if (!o) return 0;
    switch (o->kind) {
    case Kind::Bitmap: {
        auto* b = static_cast<BitmapObj*>(o);
        if (!out) return int(sizeof(BITMAP));
        // The buffer's size picks the structure: a DIB section fills a DIBSECTION if it fits,
        // otherwise a plain BITMAP. The null query above answers with the BITMAP size for both.
        if (b->surface.isDib && size >= int(sizeof(DIBSECTION))) {
            const Surface& s = b->surface;
            DIBSECTION ds{};
            ds.dsBm = DescribeBitmap(*b);
            ds.dsBmih = b->dibHeader;
            ds.dsBmih.biHeight = s.height;
            // A 16-bit section reports its masks whatever compression its header names, a 32-bit
            // one only if its header says BI_BITFIELDS; otherwise the masks stay zero.
            if (s.bpp == 16 || (s.bpp == 32 && b->dibHeader.biCompression == BI_BITFIELDS)) {
                ds.dsBmih.biCompression = BI_BITFIELDS;
                ds.dsBitfields[0] = s.rMask, ds.dsBitfields[1] = s.gMask, ds.dsBitfields[2] = s.bMask;
            }
            std::memcpy(out, &ds, sizeof ds);
            return int(sizeof ds);
        }
        if (size < int(sizeof(BITMAP))) return 0;
        BITMAP bm = DescribeBitmap(*b);
        std::memcpy(out, &bm, sizeof bm);
        return int(sizeof bm);
    }
    case Kind::Brush: {
        auto* b = static_cast<BrushObj*>(o);
        LOGBRUSH lb{b->style, b->color, 0};
        if (b->style == BS_HATCHED) lb.lbHatch = UINT_PTR(b->hatch);
        if (b->style == BS_PATTERN) lb.lbColor = 0, lb.lbHatch = reinterpret_cast<UINT_PTR>(b->patternSource);
        if (b->style == BS_NULL) lb.lbColor = 0;
        return CopyOut(&lb, int(sizeof lb), size, out);
    }
    case Kind::Pen: {
        auto* p = static_cast<PenObj*>(o);
        LOGPEN lp{UINT(p->style), POINT{p->width, 0}, p->color};
        if (!out) return int(sizeof lp);
        if (size < int(sizeof lp)) return 0;
        std::memcpy(out, &lp, sizeof lp);
        return int(sizeof lp);
    }
    case Kind::Font: {
        const LOGFONTW& lf = static_cast<FontObj*>(o)->logfont;
        return CopyOut(&lf, int(sizeof lf), size, out);
    }
    case Kind::Palette: {
        // A palette yields just its entry count, a WORD, not the colours.
        WORD count = WORD(static_cast<PaletteObj*>(o)->entries.size());
        return CopyOut(&count, int(sizeof count), size, out);
    }
    default: return 0;
    }
}

DWORD GetObjectType(HGDIOBJ obj) {
    Object* o = Lookup(obj);
    if (!o) return 0;
    switch (o->kind) {
    case Kind::Dc: return static_cast<Dc*>(o)->isScreen ? OBJ_DC : OBJ_MEMDC;
    case Kind::Bitmap: return OBJ_BITMAP;
    case Kind::Brush: return OBJ_BRUSH;
    case Kind::Pen: return OBJ_PEN;
    case Kind::Region: return OBJ_REGION;
    case Kind::Palette: return OBJ_PAL;
    case Kind::Font: return OBJ_FONT;
    default: return 0;
    }
}

BOOL UnrealizeObject(HGDIOBJ obj) {
    Object* o = Lookup(obj);
    if (!o) return FALSE;
    switch (o->kind) {
    case Kind::Palette: ForgetRealization(static_cast<HPALETTE>(obj)); return TRUE;
    // Brushes and pens have no realization to forget, so success is the whole answer.
    case Kind::Brush:
    case Kind::Pen: return TRUE;
    default: return FALSE;
    }
}

}  // namespace gdi
