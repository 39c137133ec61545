// Logical palettes, the colour of PALETTEINDEX values, and the system
// palette of an 8-bpp screen.
//
// The system palette has 256 slots: the 20 static colours sit at 0-9 and
// 246-255 and never change; the 236 between are free until a palette is
// realised.  Realising a foreground palette in a screen DC releases every
// free slot and then gives each logical entry that the system palette does
// not already hold exactly a slot of its own (PC_EXPLICIT entries name a
// slot, PC_RESERVED and PC_NOCOLLAPSE entries always take a fresh one); the
// count of slots handed out is RealizePalette's result.  A background
// palette only takes the slots still free.  The screen surface's colour
// table is the system palette, so drawing maps colours through it.
#include "state.h"

#include <array>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace gdi::detail {

namespace {

constexpr PALETTEENTRY kDefault[20] = {
    {0x00, 0x00, 0x00, 0}, {0x80, 0x00, 0x00, 0}, {0x00, 0x80, 0x00, 0}, {0x80, 0x80, 0x00, 0},
    {0x00, 0x00, 0x80, 0}, {0x80, 0x00, 0x80, 0}, {0x00, 0x80, 0x80, 0}, {0xC0, 0xC0, 0xC0, 0},
    {0xC0, 0xDC, 0xC0, 0}, {0xA6, 0xCA, 0xF0, 0}, {0xFF, 0xFB, 0xF0, 0}, {0xA0, 0xA0, 0xA4, 0},
    {0x80, 0x80, 0x80, 0}, {0xFF, 0x00, 0x00, 0}, {0x00, 0xFF, 0x00, 0}, {0xFF, 0xFF, 0x00, 0},
    {0x00, 0x00, 0xFF, 0}, {0xFF, 0x00, 0xFF, 0}, {0x00, 0xFF, 0xFF, 0}, {0xFF, 0xFF, 0xFF, 0},
};

bool IsStaticSlot(int i) { return i < 10 || i >= 246; }

struct SystemPalette {
    std::mutex mutex;
    std::array<PALETTEENTRY, 256> entries{};
    std::array<bool, 256> used{};
    // The foreground palette last realised and the entries it had then:
    // realising it again unchanged maps nothing new.
    HPALETTE foreground = nullptr;
    std::vector<PALETTEENTRY> foregroundEntries;
    // SelectPalette's forceBackground, per DC handle.
    std::unordered_map<HDC, bool> background;
};

SystemPalette& Sys() {
    static SystemPalette* s = new SystemPalette;
    return *s;
}

void ResetLocked(SystemPalette& sp) {
    for (int i = 0; i < 256; ++i) {
        sp.used[std::size_t(i)] = IsStaticSlot(i);
        sp.entries[std::size_t(i)] = i < 10 ? kDefault[i] : i >= 246 ? kDefault[i - 236] : PALETTEENTRY{0, 0, 0, 0};
    }
    sp.foreground = nullptr;
    sp.foregroundEntries.clear();
}

void PublishLocked(const SystemPalette& sp) {
    Surface& s = Screen();
    if (s.bpp != 8) return;
    s.colors.resize(256);
    for (std::size_t i = 0; i < 256; ++i) {
        const PALETTEENTRY& e = sp.entries[i];
        s.colors[i] = RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0};
    }
}

bool SameRgb(const PALETTEENTRY& a, const PALETTEENTRY& b) {
    return a.peRed == b.peRed && a.peGreen == b.peGreen && a.peBlue == b.peBlue;
}

}  // namespace

const PALETTEENTRY* DefaultPaletteEntries() { return kDefault; }

RGBQUAD DefaultColorTable8(int i) {
    if (i < 10) return RGBQUAD{kDefault[i].peBlue, kDefault[i].peGreen, kDefault[i].peRed, 0};
    if (i >= 246) return RGBQUAD{kDefault[i - 236].peBlue, kDefault[i - 236].peGreen, kDefault[i - 236].peRed, 0};
    return RGBQUAD{BYTE(((i >> 6) & 3) << 6), BYTE(((i >> 3) & 7) << 5), BYTE((i & 7) << 5), 0};
}

void ResetSystemPalette() {
    SystemPalette& sp = Sys();
    std::lock_guard lock(sp.mutex);
    ResetLocked(sp);
    PublishLocked(sp);
}

void ForgetDcPalette(HDC dc) {
    SystemPalette& sp = Sys();
    std::lock_guard lock(sp.mutex);
    sp.background.erase(dc);
}

void ForgetRealization(HPALETTE pal) {
    SystemPalette& sp = Sys();
    std::lock_guard lock(sp.mutex);
    if (sp.foreground == pal) sp.foreground = nullptr;
}

COLORREF ResolveColor(const Dc& dc, COLORREF c) {
    // The flag byte is read bit by bit: bit 0 makes an index into the
    // selected palette (0x03000010 too), bit 1 alone a palette-relative RGB;
    // any other flags (0x10......) give black.
    const DWORD flags = c >> 24;
    switch (flags & 1 ? 0x01 : flags) {
    case 0x00: return c;
    case 0x01: {
        PaletteObj* pal = LookupPalette(dc.state.palette);
        if (!pal) pal = LookupPalette(DefaultPalette());
        if (!pal || pal->entries.empty()) return 0;
        std::size_t i = c & 0xFFFF;
        const PALETTEENTRY& e = pal->entries[i < pal->entries.size() ? i : 0];  // out of range reads entry 0
        return RGB(e.peRed, e.peGreen, e.peBlue);
    }
    case 0x02: return c & 0xFFFFFF;
    default: return 0;
    }
}

}  // namespace gdi::detail

namespace gdi {
using namespace detail;

HPALETTE CreatePalette(const LOGPALETTE* lp) {
    if (!lp) return nullptr;
    auto p = std::make_unique<PaletteObj>();
    p->entries.assign(lp->palPalEntry, lp->palPalEntry + lp->palNumEntries);
    return static_cast<HPALETTE>(Register(std::move(p)));
}

HPALETTE SelectPalette(HDC dc, HPALETTE pal, BOOL forceBackground) {
    Dc* d = LookupDc(dc);
    if (!d || !LookupPalette(pal)) return nullptr;
    HPALETTE prev = d->state.palette ? d->state.palette : DefaultPalette();
    AddRef(pal);
    d->state.palette = pal;
    {
        SystemPalette& sp = Sys();
        std::lock_guard lock(sp.mutex);
        if (forceBackground) sp.background[dc] = true;
        else sp.background.erase(dc);
    }
    Release(prev);
    return prev;
}

UINT RealizePalette(HDC dc) {
    Dc* d = LookupDc(dc);
    if (!d) return GDI_ERROR;
    HPALETTE h = d->state.palette ? d->state.palette : DefaultPalette();
    PaletteObj* pal = LookupPalette(h);
    if (!pal || !d->isScreen || Screen().bpp != 8 || h == DefaultPalette()) return 0;
    SystemPalette& sp = Sys();
    std::lock_guard lock(sp.mutex);
    auto bg = sp.background.find(dc);
    bool foreground = bg == sp.background.end() || !bg->second;
    if (foreground) {
        if (sp.foreground == h && sp.foregroundEntries.size() == pal->entries.size() &&
            std::memcmp(sp.foregroundEntries.data(), pal->entries.data(),
                        pal->entries.size() * sizeof(PALETTEENTRY)) == 0)
            return 0;
        for (int i = 10; i < 246; ++i) sp.used[std::size_t(i)] = false;
        sp.foreground = h;
        sp.foregroundEntries = pal->entries;
    }
    UINT mapped = 0;
    int nextFree = 10;
    for (const PALETTEENTRY& e : pal->entries) {
        if (e.peFlags & PC_EXPLICIT) continue;
        bool share = !(e.peFlags & (PC_RESERVED | PC_NOCOLLAPSE));
        bool found = false;
        for (int i = 0; share && i < 256 && !found; ++i)
            found = sp.used[std::size_t(i)] && SameRgb(sp.entries[std::size_t(i)], e);
        if (found) continue;
        while (nextFree < 246 && sp.used[std::size_t(nextFree)]) ++nextFree;
        if (nextFree >= 246) break;  // full: the rest map to the nearest colours
        sp.entries[std::size_t(nextFree)] = PALETTEENTRY{e.peRed, e.peGreen, e.peBlue, 0};
        sp.used[std::size_t(nextFree)] = true;
        ++mapped;
    }
    PublishLocked(sp);
    return mapped;
}

UINT GetPaletteEntries(HPALETTE pal, UINT start, UINT count, PALETTEENTRY* entries) {
    PaletteObj* p = LookupPalette(pal);
    if (!p) return 0;
    UINT n = UINT(p->entries.size());
    if (!entries) return n;
    if (start >= n) return 0;
    count = std::min(count, n - start);
    std::memcpy(entries, p->entries.data() + start, count * sizeof(PALETTEENTRY));
    return count;
}

UINT SetPaletteEntries(HPALETTE pal, UINT start, UINT count, const PALETTEENTRY* entries) {
    PaletteObj* p = LookupPalette(pal);
    if (!p || !entries || p->stock) return 0;
    UINT n = UINT(p->entries.size());
    if (start >= n) return 0;
    count = std::min(count, n - start);
    std::memcpy(p->entries.data() + start, entries, count * sizeof(PALETTEENTRY));
    return count;
}

UINT GetNearestPaletteIndex(HPALETTE pal, COLORREF color) {
    PaletteObj* p = LookupPalette(pal);
    if (!p || p->entries.empty()) return CLR_INVALID;
    int r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
    UINT best = 0;
    long bestDistance = -1;
    for (std::size_t i = 0; i < p->entries.size(); ++i) {
        const PALETTEENTRY& e = p->entries[i];
        long dr = e.peRed - r, dg = e.peGreen - g, db = e.peBlue - b;
        long distance = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || distance < bestDistance) bestDistance = distance, best = UINT(i);
    }
    return best;
}

UINT GetSystemPaletteEntries(HDC dc, UINT start, UINT count, PALETTEENTRY* entries) {
    if (!LookupDc(dc) || Screen().bpp != 8) return 0;
    if (!entries) return 256;
    if (start >= 256) return 0;
    count = std::min(count, 256 - start);
    SystemPalette& sp = Sys();
    std::lock_guard lock(sp.mutex);
    std::memcpy(entries, sp.entries.data() + start, count * sizeof(PALETTEENTRY));
    return count;
}

}  // namespace gdi
