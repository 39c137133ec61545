// Device contexts: creation and deletion, the attributes (colours, modes,
// brush origin), SaveDC / RestoreDC, device capabilities and the recorder.
//
// A memory DC starts with the stock 1 x 1 monochrome bitmap, the white
// brush, the black pen, the system font and the default palette; a screen
// DC ("DISPLAY" or GetDC(nullptr)) draws on the screen surface and holds no
// bitmap.  SaveDC pushes a copy of the state (which then holds references
// on its objects, see objects.cpp); RestoreDC pops back to a level,
// counting from the top when negative.
#include "state.h"

#include <mutex>
#include <unordered_set>

namespace gdi::detail {

// Costs a null test unless SetRecorder has installed a list; the operation is appended to that
// list as a copy.
void RecordOp(const Dc& dc, const soft::RecordedOp& op) {
    if (dc.recorder) dc.recorder->push_back(op);
}

// Screen DCs draw on the one shared surface, and EffectiveClip caches the clip cut to that
// surface's bounds. Once the bounds change, each of those caches is stale, including the one of a
// DC without a clip.
void MarkScreenDcsDirty() {
    ForEachObject(
        [](Object& o, void*) {
            if (o.kind == Kind::Dc && static_cast<Dc&>(o).isScreen) static_cast<Dc&>(o).clipDirty = true;
        },
        nullptr);
}

}  // namespace gdi::detail

namespace gdi {
using namespace detail;

namespace {

// DCs handed out by GetDC, which ReleaseDC accepts (and CreateDC's do not).
struct WindowDcs {
    std::mutex mutex;
    std::unordered_set<HDC> dcs;
};
// Allocated once and never freed, so the set and its mutex stay usable while other statics are
// being destroyed at exit.
WindowDcs& Window() {
    static WindowDcs* w = new WindowDcs;
    return *w;
}

HDC NewDc(bool screen) {
    auto d = std::make_unique<Dc>();
    d->isScreen = screen;
    DcState& s = d->state;
    s.bitmap = screen ? nullptr : StockBitmap();
    s.brush = static_cast<HBRUSH>(Stock(WHITE_BRUSH));
    s.pen = static_cast<HPEN>(Stock(BLACK_PEN));
    s.font = static_cast<HFONT>(Stock(SYSTEM_FONT));
    s.palette = DefaultPalette();
    // Must follow the selected bitmap: RestoreDC updates it whenever it changes the bitmap. A
    // screen DC has no bitmap to take a surface from.
    d->targetCache = screen ? &Screen() : &LookupBitmap(s.bitmap)->surface;
    return static_cast<HDC>(Register(std::move(d)));
}

// The bitmap is left out because its tie to a DC is selectedInto, not a reference count. This list
// must match AddRefState, or counts drift with each save and restore.
void ReleaseState(const DcState& s) {
    Release(s.brush);
    Release(s.pen);
    Release(s.font);
    Release(s.palette);
}

void AddRefState(const DcState& s) {
    AddRef(s.brush);
    AddRef(s.pen);
    AddRef(s.font);
    AddRef(s.palette);
}

// Only s is folded, so ascii has to be in upper case. "display" matches "DISPLAY"; "DISPLAY1"
// fails the final terminator test, and "DISP" stops at its own terminator, so s is not read past
// its end.
bool EqualsIgnoreCase(LPCWSTR s, const char* ascii) {
    if (!s) return false;
    for (; *ascii; ++s, ++ascii) {
        WCHAR c = *s;
        if (c >= u'a' && c <= u'z') c = WCHAR(c - u'a' + u'A');
        if (c != WCHAR(*ascii)) return false;
    }
    return *s == 0;
}

// Takes an object of a saved state back unless it was deleted meanwhile.
template <class H>
void RestoreObject(H& slot, H saved) {
    // The slot already holds its own reference to this object, so the counts stay as they are.
    if (slot == saved) return;
    Object* o = Lookup(saved);
    if (!o || o->deletePending) return;
    HGDIOBJ prev = slot;
    AddRef(saved);
    slot = saved;
    Release(prev);
}

}  // namespace

// The DC passed in is only checked for validity; none of its attributes carry over.
HDC CreateCompatibleDC(HDC dc) {
    if (dc && !LookupDc(dc)) return nullptr;
    return NewDc(false);
}

HDC CreateDCW(LPCWSTR driver, LPCWSTR device, LPCWSTR port, const void* devmode) {
    if (!EqualsIgnoreCase(driver, "DISPLAY") && !EqualsIgnoreCase(device, "DISPLAY")) return nullptr;
    return NewDc(true);
}

BOOL DeleteDC(HDC dc) {
    Dc* d = LookupDc(dc);
    if (!d) return FALSE;
    // A bitmap that names another DC, or none, is left alone.
    if (BitmapObj* b = LookupBitmap(d->state.bitmap); b && b->selectedInto == d) b->selectedInto = nullptr;
    ReleaseState(d->state);
    // Each saved level holds its own four references, taken by SaveDC.
    for (const DcState& s : d->saved) ReleaseState(s);
    d->saved.clear();
    d->recorder = nullptr;
    d->observer = nullptr;
    ForgetDcPalette(dc);
    {
        WindowDcs& w = Window();
        std::lock_guard lock(w.mutex);
        // A handle left in the set would still be accepted by ReleaseDC. For a DC not made by
        // GetDC this erases nothing.
        w.dcs.erase(dc);
    }
    Unregister(dc);
    return TRUE;
}

HDC GetDC(HWND wnd) {
    if (wnd) return nullptr;
    HDC dc = NewDc(true);
    if (dc) {
        WindowDcs& w = Window();
        std::lock_guard lock(w.mutex);
        w.dcs.insert(dc);
    }
    return dc;
}

// The lock ends before DeleteDC, which takes the same non-recursive mutex and would otherwise
// deadlock.
int ReleaseDC(HWND wnd, HDC dc) {
    {
        WindowDcs& w = Window();
        std::lock_guard lock(w.mutex);
        if (wnd || !w.dcs.count(dc)) return 0;
    }
    return DeleteDC(dc) ? 1 : 0;
}

// The copy needs references of its own, since the live state keeps the ones it has. The result is
// the new level, counted from 1, so 0 can mean failure.
int SaveDC(HDC dc) {
    Dc* d = LookupDc(dc);
    if (!d) return 0;
    d->saved.push_back(d->state);
    AddRefState(d->state);
    return int(d->saved.size());
}

BOOL RestoreDC(HDC dc, int level) {
    Dc* d = LookupDc(dc);
    if (!d) return FALSE;
    int depth = int(d->saved.size());
    // With three saved levels, -1 becomes 3 (the newest) and -3 becomes 1; -4 becomes 0 and is
    // refused below, as a plain 0 is.
    if (level < 0) level = depth + level + 1;
    if (level < 1 || level > depth) return FALSE;
    // Refers into d->saved, so everything must be copied out of it before the levels are popped
    // below.
    const DcState& target = d->saved[std::size_t(level - 1)];
    DcState& s = d->state;
    if (!d->isScreen && target.bitmap != s.bitmap) {
        BitmapObj* b = LookupBitmap(target.bitmap);
        // A bitmap that is gone, or selected into some DC, is not taken back: the current one
        // stays while the other attributes are still restored. The stock bitmap is exempt, as it
        // never records an owner here.
        if (b && (b->stock || !b->selectedInto)) {
            if (BitmapObj* old = LookupBitmap(s.bitmap); old && old->selectedInto == d) old->selectedInto = nullptr;
            if (!b->stock) b->selectedInto = d;
            s.bitmap = target.bitmap;
            d->targetCache = &b->surface;
        }
    }
    RestoreObject(s.brush, target.brush);
    RestoreObject(s.pen, target.pen);
    RestoreObject(s.font, target.font);
    RestoreObject(s.palette, target.palette);
    s.textColor = target.textColor;
    s.bkColor = target.bkColor;
    s.bkMode = target.bkMode;
    s.stretchMode = target.stretchMode;
    s.brushOrg = target.brushOrg;
    s.position = target.position;
    s.polyFillMode = target.polyFillMode;
    s.textAlign = target.textAlign;
    s.clip = target.clip;
    s.path = target.path;
    d->clipDirty = true;
    // The target level is popped along with those above it: restoring level 2 of 3 leaves one, and
    // the next SaveDC returns 2. The live state has taken its own references by now, so those of
    // the popped levels can go.
    std::vector<DcState> popped(std::make_move_iterator(d->saved.begin() + (level - 1)),
                                std::make_move_iterator(d->saved.end()));
    d->saved.resize(std::size_t(level - 1));
    for (const DcState& p : popped) ReleaseState(p);
    return TRUE;
}

// The answers describe the screen surface even for a memory DC; the DC itself is only validated.
int GetDeviceCaps(HDC dc, int index) {
    if (!LookupDc(dc)) return 0;
    const Surface& screen = Screen();
    bool palette = screen.bpp == 8;
    switch (index) {
    case HORZRES: return screen.width;
    case VERTRES: return screen.height;
    case BITSPIXEL: return screen.bpp;
    case PLANES: return 1;
    case NUMCOLORS: return palette ? 20 : -1;
    case RASTERCAPS: return 0xBE99 | (palette ? RC_PALETTE : 0);
    case SIZEPALETTE: return palette ? 256 : 0;
    case NUMRESERVED: return 20;
    case COLORRES: return palette ? 18 : 24;
    default: return 0;
    }
}

BOOL GdiFlush() { return TRUE; }

COLORREF SetTextColor(HDC dc, COLORREF color) {
    return ExchangeAttribute(dc, &DcState::textColor, color, CLR_INVALID);
}
COLORREF GetTextColor(HDC dc) { return ReadAttribute(dc, &DcState::textColor, CLR_INVALID); }

COLORREF SetBkColor(HDC dc, COLORREF color) { return ExchangeAttribute(dc, &DcState::bkColor, color, CLR_INVALID); }
COLORREF GetBkColor(HDC dc) { return ReadAttribute(dc, &DcState::bkColor, CLR_INVALID); }

int SetBkMode(HDC dc, int mode) {
    return ExchangeAttribute(dc, &DcState::bkMode, mode, 0, mode == TRANSPARENT || mode == OPAQUE);
}
int GetBkMode(HDC dc) { return ReadAttribute(dc, &DcState::bkMode, 0); }

int SetStretchBltMode(HDC dc, int mode) {
    // The stretch modes are consecutive values from BLACKONWHITE to HALFTONE, so a range test
    // covers them.
    return ExchangeAttribute(dc, &DcState::stretchMode, mode, 0, mode >= BLACKONWHITE && mode <= HALFTONE);
}
int GetStretchBltMode(HDC dc) { return ReadAttribute(dc, &DcState::stretchMode, 0); }

namespace soft {
// The DC keeps only the pointer, so the list must outlive its use here; passing null stops the
// recording.
void SetRecorder(HDC dc, Recording* out) {
    if (Dc* d = LookupDc(dc)) d->recorder = out;
}

void SetTransferObserver(HDC dc, TransferObserver observer, void* user) {
    if (Dc* d = LookupDc(dc)) {
        d->observer = observer;
        d->observerUser = user;
    }
}
}  // namespace soft

}  // namespace gdi
