// The display library: shows kernel bitmaps in device contexts.
//
// A paint is one StretchBlt from a memory DC holding the bitmap's DIB
// section, so the GDI does the stretching, the colour conversion and the
// raster operation.  The source clip is carried over to the destination as
// a clip rectangle mapped exactly as the effects library maps it when it
// sizes its off-screen picture (outward-rounded, the vertical measured from
// the bottom edges), so both agree on which pixels a paint can change.
#include "didada15d.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <mutex>
#include <tuple>
#include <utility>
#include <vector>

namespace dd {
namespace {

constexpr const char* kFile = "platform/display/didada15d.cpp";

std::atomic<std::uint32_t> displayFlags{0};

bool HasImage(const BitmapHandle* bm) {
    return bm->size == sizeof(BitmapHandle) && (bm->flags & dz::kBitmapAllocated) && bm->dib && bm->data;
}

bool UsesLookup(const BitmapHandle* bm) { return (bm->flags & dz::kBitmapLookupTable) && bm->lookupTable; }

RECT Normalised(const RECT& r) {
    return RECT{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                std::max(r.top, r.bottom)};
}

// The pixels a StretchBlt extent covers.  A negative extent counts back
// from its origin, origin included: x = 5, width -4 covers 2..5, so the
// inverted rectangle (5, y, 1, ...) covers [2, 6), not [1, 5).
struct Extent {
    RECT box;             // covered pixels, left < right, top < bottom when not empty
    bool mirrorX, mirrorY;  // the rectangle was inverted on that axis
};

// Held within int: the pixel at INT_MAX that an inverted edge there would
// cover lies on no surface.
LONG Held(std::int64_t v) { return LONG(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX)); }

Extent ExtentOf(const RECT& r) {
    Extent e{r, r.right < r.left, r.bottom < r.top};
    if (e.mirrorX) e.box.left = r.right + 1, e.box.right = Held(std::int64_t(r.left) + 1);
    if (e.mirrorY) e.box.top = r.bottom + 1, e.box.bottom = Held(std::int64_t(r.top) + 1);
    return e;
}

bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

bool Intersect(RECT& out, const RECT& a, const RECT& b) {
    out = RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
               std::min(a.bottom, b.bottom)};
    if (Empty(out)) out = RECT{0, 0, 0, 0};
    return !Empty(out);
}

// Outward rounding of the offset x from source into destination units:
// ceil(x * d / s) for x >= 0.  64-bit, so large rectangles cannot overflow.
std::int64_t Outward(std::int64_t x, std::int64_t d, std::int64_t s) { return (x * d + s - 1) / s; }

// The part of the destination box dn that shows clip, a part of the source
// box sn, when the picture is mirrored on the axes given.
RECT MapClip(const RECT& sn, const RECT& clip, const RECT& dn, bool mirrorX, bool mirrorY) {
    using W = std::int64_t;
    const W sw = W(sn.right) - sn.left, sh = W(sn.bottom) - sn.top;
    const W dw = W(dn.right) - dn.left, dh = W(dn.bottom) - dn.top;
    W a = W(clip.left) - sn.left, b = W(clip.right) - sn.left;
    if (mirrorX) std::tie(a, b) = std::pair(sw - b, sw - a);
    // Distances of the clip's top and bottom edges from the bottom edge.
    W top = W(sn.bottom) - clip.top, bottom = W(sn.bottom) - clip.bottom;
    if (mirrorY) std::tie(top, bottom) = std::pair(W(clip.bottom) - sn.top, W(clip.top) - sn.top);
    return RECT{Held(dn.left + Outward(a, dw, sw)), Held(dn.bottom - Outward(top, dh, sh)),
                Held(dn.left + Outward(b, dw, sw)), Held(dn.bottom - Outward(bottom, dh, sh))};
}

// ---- the palettes handed out by CreatePaintPalette -------------------------
//
// The library owns them.  A small cache keyed by the colours keeps repeated
// paints of the same image from making a palette each time; the oldest goes
// when a ninth colour table arrives.  A palette stays valid at least until
// then, which covers the use the effects library makes of it (select, paint,
// select back within one call).

struct CachedPalette {
    int count;
    std::array<PALETTEENTRY, 256> entries;
    HPALETTE palette;
};

struct PaletteCache {
    std::mutex mutex;
    std::vector<CachedPalette> recent;  // most recently used first
};
constexpr std::size_t kCachedPalettes = 8;

PaletteCache& ThePaletteCache() {
    // Never destroyed: the GDI may be gone by the time static destructors run.
    static PaletteCache* cache = new PaletteCache;
    return *cache;
}

bool SameColors(const CachedPalette& c, int count, const PALETTEENTRY* entries) {
    return c.count == count && std::equal(entries, entries + count, c.entries.begin(), [](auto& x, auto& y) {
               return x.peRed == y.peRed && x.peGreen == y.peGreen && x.peBlue == y.peBlue;
           });
}

// A copy of bm whose colours went through its lookup table: the colour table
// for <= 8 bpp, the pixels otherwise.  The bitmap itself is never changed.
int MakeLookupCopy(const BitmapHandle* bm, BitmapHandle* copy) {
    const std::uint8_t* t = bm->lookupTable;
    RGBQUAD colors[256];
    // A declared count beyond the 256 entries a descriptor holds reads no
    // further than they go.
    const int count = std::clamp(bm->paletteCount, 0, 256);
    for (int i = 0; i < count; ++i) {
        const RGBQUAD& q = bm->palette[i];
        colors[i] = RGBQUAD{t[q.rgbBlue], t[q.rgbGreen], t[q.rgbRed], q.rgbReserved};
    }
    GdiFlush();
    const std::size_t bytes = std::size_t(bm->stride) * std::size_t(bm->height);
    int r = dz::AllocateBitmap(copy, sizeof *copy, bm->memoryKind, bm->width, bm->height, bm->bitsPerPixel,
                               bm->colorOrder, count ? colors : nullptr, bm->orientation, bm->data, bytes);
    if (r != dz::kOk) return r;

    const int bpp = bm->bitsPerPixel;
    if (bpp == 24 || bpp == 32) {
        const int step = bpp / 8;
        for (int y = 0; y < copy->height; ++y) {
            std::uint8_t* p = copy->data + std::size_t(y) * copy->stride;
            for (int x = 0; x < copy->width; ++x, p += step) p[0] = t[p[0]], p[1] = t[p[1]], p[2] = t[p[2]];
        }
    } else if (bpp == 16) {
        // 5-5-5: each 5-bit value widens to 8 bits, goes through the table
        // and narrows back.
        std::uint16_t map[32];
        for (int v = 0; v < 32; ++v) map[v] = std::uint16_t(t[(v << 3) | (v >> 2)] >> 3);
        for (int y = 0; y < copy->height; ++y) {
            std::uint8_t* p = copy->data + std::size_t(y) * copy->stride;
            for (int x = 0; x < copy->width; ++x, p += 2) {
                const unsigned v = unsigned(p[0]) | unsigned(p[1]) << 8;
                const unsigned m = unsigned(map[(v >> 10) & 31]) << 10 | unsigned(map[(v >> 5) & 31]) << 5 | map[v & 31];
                p[0] = std::uint8_t(m), p[1] = std::uint8_t(m >> 8);
            }
        }
    }
    return dz::kOk;
}

}  // namespace

std::uint32_t GetDisplayFlags() { return displayFlags.load(); }

std::uint32_t SetDisplayFlags(std::uint32_t mask, std::uint32_t values) {
    std::uint32_t old = displayFlags.load();
    while (!displayFlags.compare_exchange_weak(old, (old & ~mask) | (values & mask))) {
    }
    return old;
}

HPALETTE CreatePaintPalette(HDC dc, const BitmapHandle* bm) {
    if (!dc || !bm || !HasImage(bm) || bm->bitsPerPixel > 8 || bm->paletteCount < 1) return nullptr;
    const std::uint8_t* t = UsesLookup(bm) ? bm->lookupTable : nullptr;
    const int count = std::min(bm->paletteCount, 256);
    struct {
        WORD version, count;
        PALETTEENTRY entries[256];
    } lp{0x300, WORD(count), {}};
    for (int i = 0; i < count; ++i) {
        const RGBQUAD& q = bm->palette[i];
        lp.entries[i] = t ? PALETTEENTRY{t[q.rgbRed], t[q.rgbGreen], t[q.rgbBlue], 0}
                          : PALETTEENTRY{q.rgbRed, q.rgbGreen, q.rgbBlue, 0};
    }

    PaletteCache& cache = ThePaletteCache();
    std::lock_guard lock(cache.mutex);
    auto hit = std::find_if(cache.recent.begin(), cache.recent.end(),
                            [&](const CachedPalette& c) { return SameColors(c, count, lp.entries); });
    if (hit != cache.recent.end()) {
        std::rotate(cache.recent.begin(), hit, hit + 1);
        return cache.recent.front().palette;
    }
    HPALETTE palette = CreatePalette(reinterpret_cast<const LOGPALETTE*>(&lp));
    if (!palette) return nullptr;
    CachedPalette entry{count, {}, palette};
    std::copy(lp.entries, lp.entries + count, entry.entries.begin());
    cache.recent.insert(cache.recent.begin(), entry);
    if (cache.recent.size() > kCachedPalettes) {
        DeleteObject(cache.recent.back().palette);
        cache.recent.pop_back();
    }
    return palette;
}

void ReleasePaintPalettes() {
    PaletteCache& cache = ThePaletteCache();
    std::lock_guard lock(cache.mutex);
    for (const CachedPalette& c : cache.recent) DeleteObject(c.palette);
    cache.recent.clear();
}

int PaintBitmap(HDC dc, const BitmapHandle* bm, const RECT* srcRect, const RECT* srcClip, const RECT* destRect,
                const RECT* destClip, DWORD rop) {
    if (!dc || !bm || !destRect || bm->size != sizeof(BitmapHandle)) return dz::kBadArgument;
    if (!HasImage(bm)) return dz::kNoImage;

    // Source rectangles in the bitmap's orientation, clipped there, then
    // turned into picture coordinates (those of a DC holding the image).
    // Mirroring is carried as flags beside the boxes, so that turning rows
    // over for orientation 4 cannot turn a picture upside down.
    Extent src = ExtentOf(srcRect ? *srcRect : RECT{0, 0, bm->width, bm->height});
    const Extent dest = ExtentOf(*destRect);
    RECT clip = src.box;
    if (srcClip && !Intersect(clip, clip, Normalised(*srcClip))) return dz::kOk;
    if (Empty(clip) || Empty(dest.box)) return dz::kOk;
    dz::RectToOrientation1(bm, &clip);
    dz::RectToOrientation1(bm, &src.box);

    RECT area = MapClip(src.box, clip, dest.box, src.mirrorX != dest.mirrorX, src.mirrorY != dest.mirrorY);
    if (destClip && !Intersect(area, area, Normalised(*destClip))) return dz::kOk;
    if (Empty(area)) return dz::kOk;
    const bool clipped = area.left != dest.box.left || area.top != dest.box.top || area.right != dest.box.right ||
                         area.bottom != dest.box.bottom;
    // The source origin and extents for StretchBlt; an inverted one counts
    // back from its last pixel.
    // Held within int: a source box 2^31 or more across shows its few
    // pixels of the image either way.
    const LONG srcWidth = Held(std::int64_t(src.box.right) - src.box.left);
    const LONG srcHeight = Held(std::int64_t(src.box.bottom) - src.box.top);
    const LONG srcX = src.mirrorX ? src.box.right - 1 : src.box.left;
    const LONG srcY = src.mirrorY ? src.box.bottom - 1 : src.box.top;

    BitmapHandle copy{};
    const BitmapHandle* shown = bm;
    if (UsesLookup(bm)) {
        const int r = MakeLookupCopy(bm, &copy);
        if (r != dz::kOk) return r;
        shown = &copy;
    }

    // A DIB section can be selected into one DC only: use the bitmap's own
    // DC when one is handed out.
    HDC source = shown->dc;
    HDC made = nullptr;
    HGDIOBJ oldBitmap = nullptr;
    int result = dz::kOk;
    if (!source) {
        made = dz::TrackCreateCompatibleDC(dc, __LINE__, kFile);
        if (made) oldBitmap = SelectObject(made, shown->dib);
        if (!made || !oldBitmap || oldBitmap == HGDI_ERROR) result = dz::kNoMemory;
        source = made;
    }

    int saved = 0;
    if (result == dz::kOk && clipped) {
        saved = SaveDC(dc);
        if (!saved) result = dz::kNoMemory;
        else IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    }

    if (result == dz::kOk) {
        HPALETTE oldPalette = nullptr;
        if (!(GetDisplayFlags() & kUseDcPalette) && bm->bitsPerPixel <= 8 &&
            (GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE)) {
            if (HPALETTE palette = CreatePaintPalette(dc, bm)) {
                oldPalette = SelectPalette(dc, palette, TRUE);
                RealizePalette(dc);
            }
        }
        const int oldMode = GetStretchBltMode(dc);
        if (oldMode != HALFTONE) SetStretchBltMode(dc, COLORONCOLOR);

        // A destination 2^31 or more across has no extent in int: refused.
        const std::int64_t destW = std::int64_t(destRect->right) - destRect->left;
        const std::int64_t destH = std::int64_t(destRect->bottom) - destRect->top;
        if (destW <= INT32_MIN || destW > INT32_MAX || destH <= INT32_MIN || destH > INT32_MAX)
            result = dz::kBadArgument;
        else if (!StretchBlt(dc, destRect->left, destRect->top, int(destW), int(destH), source, srcX, srcY,
                             src.mirrorX ? -srcWidth : srcWidth, src.mirrorY ? -srcHeight : srcHeight, rop))
            result = dz::kNoMemory;

        if (oldMode != HALFTONE && oldMode) SetStretchBltMode(dc, oldMode);
        if (oldPalette) SelectPalette(dc, oldPalette, FALSE);
    }

    if (saved) RestoreDC(dc, saved);
    if (made) {
        if (oldBitmap && oldBitmap != HGDI_ERROR) SelectObject(made, oldBitmap);
        dz::TrackDeleteDC(made, __LINE__, kFile);
    }
    if (shown == &copy) dz::FreeBitmap(&copy);
    return result;
}

int BitmapRegion(const BitmapHandle* bm, const RECT* srcRect, const RECT* destRect, HRGN* region, BOOL* mustDelete) {
    if (region) *region = nullptr;
    if (mustDelete) *mustDelete = FALSE;
    if (!bm || !destRect || !region || !mustDelete || bm->size != sizeof(BitmapHandle)) return dz::kBadArgument;
    if (!HasImage(bm)) return dz::kNoImage;

    // Only the part of the source rectangle that lies on the image shows;
    // it reaches the destination as a source clip would.
    Extent src = ExtentOf(srcRect ? *srcRect : RECT{0, 0, bm->width, bm->height});
    const Extent dest = ExtentOf(*destRect);
    RECT area{0, 0, 0, 0};
    RECT part;
    if (Intersect(part, src.box, RECT{0, 0, bm->width, bm->height}) && !Empty(dest.box)) {
        dz::RectToOrientation1(bm, &part);
        dz::RectToOrientation1(bm, &src.box);
        area = MapClip(src.box, part, dest.box, src.mirrorX != dest.mirrorX, src.mirrorY != dest.mirrorY);
        if (Empty(area)) area = RECT{0, 0, 0, 0};
    }
    HRGN made = dz::TrackCreateRectRgn(area.left, area.top, area.right, area.bottom, __LINE__, kFile);
    if (!made) return dz::kNoMemory;
    *region = made;
    *mustDelete = TRUE;
    return dz::kOk;
}

}  // namespace dd
