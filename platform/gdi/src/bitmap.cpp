// Bitmaps: device-dependent bitmaps (rows padded to 16 bits, top-down, the
// layout GetBitmapBits and SetBitmapBits speak), DIB sections (rows padded
// to 32 bits, bottom-up unless biHeight < 0, pixels shared with the caller)
// and the DIB transfers GetDIBits / SetDIBits between a bitmap and a
// caller's buffer in any of the 1, 8, 16, 24 and 32 bpp formats.
//
// DIB scan lines count from the bottom of the DIB whatever its orientation:
// line i of a DIB h lines high shows bitmap row h - 1 - i, so `start` and
// `lines` name a band measured from the bottom, and a DIB taller than the
// bitmap hangs from the bitmap's top row.
#include "raster.h"
#include "state.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace gdi::detail {

std::size_t RowBytes(int width, int bpp, int alignBits) {
    if (width <= 0 || bpp <= 0 || alignBits <= 0) return 0;
    std::uint64_t bits = std::uint64_t(width) * std::uint64_t(bpp);
    std::uint64_t units = (bits + std::uint64_t(alignBits) - 1) / std::uint64_t(alignBits);
    return std::size_t(units * std::uint64_t(alignBits / 8));
}

void SetDefaultMasks(Surface& s) {
    if (s.bpp == 16) {
        s.rMask = 0xF800, s.gMask = 0x07E0, s.bMask = 0x001F;
    } else if (s.bpp == 32 || s.bpp == 24) {
        s.rMask = 0xFF0000, s.gMask = 0x00FF00, s.bMask = 0x0000FF;
    } else {
        s.rMask = s.gMask = s.bMask = 0;
    }
}

static bool SupportedBpp(int bpp) { return bpp == 1 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32; }

bool AllocateSurface(Surface& s, int width, int height, int bpp, bool ddb, bool bottomUp) {
    if (width <= 0 || height <= 0 || !SupportedBpp(bpp)) return false;
    // Surfaces of more than 2^28 pixels (16384 x 16384) are not made, at any
    // depth: their rows alone, converted to whole pixels for a transfer,
    // would take gigabytes.  The call that wanted one fails as a bitmap too
    // large for memory does.
    if (std::uint64_t(width) * std::uint64_t(height) > (std::uint64_t(1) << 28)) return false;
    std::size_t stride = RowBytes(width, bpp, ddb ? 16 : 32);
    std::uint64_t total = std::uint64_t(stride) * std::uint64_t(height);
    if (stride == 0 || total >= (std::uint64_t(1) << 31)) return false;
    Surface fresh;
    fresh.storage = AllocatePixelMemory(std::size_t(total));
    if (!fresh.storage) return false;
    fresh.width = width;
    fresh.height = height;
    fresh.bpp = bpp;
    fresh.strideBytes = stride;
    fresh.isDib = !ddb;
    bool flip = !ddb && bottomUp;
    fresh.top = flip ? fresh.storage.get() + std::size_t(total) - stride : fresh.storage.get();
    fresh.pitch = flip ? -std::ptrdiff_t(stride) : std::ptrdiff_t(stride);
    SetDefaultMasks(fresh);
    if (bpp == 1) {
        fresh.colors = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
    } else if (bpp == 8) {
        fresh.colors.resize(256);
        for (int i = 0; i < 256; ++i) fresh.colors[std::size_t(i)] = DefaultColorTable8(i);
    }
    s = std::move(fresh);
    return true;
}

namespace {

bool SameFormat(const Surface& a, const Surface& b) {
    if (a.bpp != b.bpp) return false;
    if (a.bpp > 8) return a.rMask == b.rMask && a.gMask == b.gMask && a.bMask == b.bMask;
    if (a.colors.size() != b.colors.size()) return false;
    return std::memcmp(a.colors.data(), b.colors.data(), a.colors.size() * sizeof(RGBQUAD)) == 0;
}

// A surface header over caller memory (no storage of its own).
Surface View(BYTE* first, std::ptrdiff_t pitch, int width, int height, int bpp) {
    Surface v;
    v.width = width;
    v.height = height;
    v.bpp = bpp;
    v.top = first;
    v.pitch = pitch;
    v.strideBytes = std::size_t(pitch < 0 ? -pitch : pitch);
    v.isDib = true;
    return v;
}

}  // namespace

void ConvertRows(const Surface& src, int srcY, const Surface& dst, int dstY, int rows, int width) {
    if (rows <= 0 || width <= 0) return;
    if (SameFormat(src, dst)) {
        std::size_t bits = std::size_t(width) * std::size_t(src.bpp);
        std::size_t whole = bits / 8;
        int rest = int(bits % 8);
        BYTE keep = BYTE(0xFF >> rest);  // 1 bpp: the destination's bits past `width` stay
        for (int r = 0; r < rows; ++r) {
            const BYTE* s = src.Row(srcY + r);
            BYTE* d = dst.Row(dstY + r);
            std::memcpy(d, s, whole);
            if (rest) d[whole] = BYTE((d[whole] & keep) | (s[whole] & ~keep));
        }
        return;
    }
    if (src.bpp <= 8) {
        // Palette sources: convert each index once.
        DWORD map[256];
        int count = 1 << src.bpp;
        for (int i = 0; i < count; ++i) map[i] = ColorToPixel(dst, PixelToColor(src, DWORD(i)));
        for (int r = 0; r < rows; ++r)
            for (int x = 0; x < width; ++x) WritePixel(dst, x, dstY + r, map[ReadPixel(src, x, srcY + r) & 0xFF]);
        return;
    }
    // 8-bit channels in their usual places on both sides: the bytes move
    // (32 bpp keeps its fourth byte 0), as the colour conversion below would.
    const auto plain = [](const Surface& s) {
        return (s.bpp == 24 || s.bpp == 32) && s.rMask == 0xFF0000 && s.gMask == 0x00FF00 && s.bMask == 0x0000FF;
    };
    if (plain(src) && plain(dst) && !raster::ForceGeneric()) {
        for (int r = 0; r < rows; ++r) {
            const BYTE* s = src.Row(srcY + r);
            BYTE* d = dst.Row(dstY + r);
            // Four-byte moves, each pixel's spare byte dropped or overwritten
            // by the next; the last pixel byte by byte, so that nothing is
            // read or written past the row.
            int x = 0;
            if (src.bpp == 24) {
                for (; x + 1 < width; ++x, s += 3, d += 4) {
                    std::uint32_t v;
                    std::memcpy(&v, s, 4);
                    v &= 0xFFFFFFu;
                    std::memcpy(d, &v, 4);
                }
                for (; x < width; ++x, s += 3, d += 4) d[0] = s[0], d[1] = s[1], d[2] = s[2], d[3] = 0;
            } else {
                for (; x + 1 < width; ++x, s += 4, d += 3) std::memcpy(d, s, 4);
                for (; x < width; ++x, s += 4, d += 3) d[0] = s[0], d[1] = s[1], d[2] = s[2];
            }
        }
        return;
    }
    // Direct colours reach an 8-bpp table through the 5-5-5 cube, as blits do.
    const bool cube = dst.bpp == 8;
    auto convert = [&](DWORD p) {
        const COLORREF c = PixelToColor(src, p);
        return ColorToPixel(dst, cube ? CellCentre555(c) : c);
    };
    DWORD lastIn = 0, lastOut = convert(0);
    for (int r = 0; r < rows; ++r) {
        for (int x = 0; x < width; ++x) {
            DWORD p = ReadPixel(src, x, srcY + r);
            if (p != lastIn) lastIn = p, lastOut = convert(p);
            WritePixel(dst, x, dstY + r, lastOut);
        }
    }
}

}  // namespace gdi::detail

namespace gdi {
using namespace detail;

namespace {

HBITMAP RegisterBitmap(std::unique_ptr<BitmapObj> b) { return static_cast<HBITMAP>(Register(std::move(b))); }

// Win32 rounds an odd depth up to the next one it knows.
int NormaliseBpp(UINT bpp) {
    if (bpp == 1) return 1;
    if (bpp <= 4) return 4;
    if (bpp <= 8) return 8;
    if (bpp <= 16) return 16;
    if (bpp <= 24) return 24;
    if (bpp <= 32) return 32;
    return 0;
}

// DDB rows keep their padding bits zero, whatever the caller's bytes held.
void ClearDdbPadding(const Surface& s) {
    std::size_t used = std::size_t(s.width) * std::size_t(s.bpp);
    std::size_t whole = used / 8;
    for (int y = 0; y < s.height; ++y) {
        BYTE* row = s.Row(y);
        std::size_t from = whole;
        if (used % 8) row[from++] &= BYTE(0xFF00 >> (used % 8));
        if (from < s.strideBytes) std::memset(row + from, 0, s.strideBytes - from);
    }
}

HBITMAP NewDdb(int width, int height, int bpp, const std::vector<RGBQUAD>* colors) {
    auto b = std::make_unique<BitmapObj>();
    if (!AllocateSurface(b->surface, width, height, bpp, true, false)) return nullptr;
    if (colors && bpp <= 8) b->surface.colors = *colors;
    return RegisterBitmap(std::move(b));
}

struct DibFormat {
    int width = 0, height = 0;  // height > 0
    bool bottomUp = true;
    int bpp = 0;
    DWORD compression = BI_RGB;
    DWORD rMask = 0, gMask = 0, bMask = 0;
    std::size_t stride = 0;
    int colorCount = 0;  // entries of the colour table that follows the header
};

// Reads the header of a BITMAPINFO: false for what this GDI does not draw
// (core headers, compressed DIBs, and 4 bpp except as the data of SetDIBits
// and GetDIBits: no surface is ever 4 bpp).
// The colour table GetDIBits gives 4-bpp data of any bitmap: the dark
// colours, grey and silver, then the bright ones.
constexpr RGBQUAD kVga16[16] = {
    {0x00, 0x00, 0x00, 0}, {0x00, 0x00, 0x80, 0}, {0x00, 0x80, 0x00, 0}, {0x00, 0x80, 0x80, 0},
    {0x80, 0x00, 0x00, 0}, {0x80, 0x00, 0x80, 0}, {0x80, 0x80, 0x00, 0}, {0x80, 0x80, 0x80, 0},
    {0xC0, 0xC0, 0xC0, 0}, {0x00, 0x00, 0xFF, 0}, {0x00, 0xFF, 0x00, 0}, {0x00, 0xFF, 0xFF, 0},
    {0xFF, 0x00, 0x00, 0}, {0xFF, 0x00, 0xFF, 0}, {0xFF, 0xFF, 0x00, 0}, {0xFF, 0xFF, 0xFF, 0},
};

bool ParseDib(const BITMAPINFOHEADER& h, DibFormat& f, bool data = false) {
    if (h.biSize < sizeof(BITMAPINFOHEADER)) return false;
    if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN) return false;
    if (!SupportedBpp(h.biBitCount) && !(data && h.biBitCount == 4)) return false;
    f.width = h.biWidth;
    f.height = std::abs(h.biHeight);
    f.bottomUp = h.biHeight > 0;
    f.bpp = h.biBitCount;
    f.compression = h.biCompression;
    f.stride = RowBytes(f.width, f.bpp, 32);
    if (f.stride == 0 || std::uint64_t(f.stride) * std::uint64_t(f.height) >= (std::uint64_t(1) << 31)) return false;
    const BYTE* after = reinterpret_cast<const BYTE*>(&h) + h.biSize;
    if (h.biCompression == BI_BITFIELDS) {
        if (f.bpp != 16 && f.bpp != 32) return false;
        DWORD m[3];
        std::memcpy(m, after, sizeof m);
        f.rMask = m[0], f.gMask = m[1], f.bMask = m[2];
    } else if (h.biCompression == BI_RGB) {
        if (f.bpp == 16) f.rMask = 0x7C00, f.gMask = 0x03E0, f.bMask = 0x001F;  // BI_RGB 16 bpp is 5-5-5
        if (f.bpp >= 24) f.rMask = 0xFF0000, f.gMask = 0x00FF00, f.bMask = 0x0000FF;
    } else {
        return false;
    }
    if (f.bpp <= 8) {
        int full = 1 << f.bpp;
        f.colorCount = (h.biClrUsed == 0 || h.biClrUsed > DWORD(full)) ? full : int(h.biClrUsed);
    }
    return true;
}

const BYTE* ColorTableOf(const BITMAPINFO* info) {
    return reinterpret_cast<const BYTE*>(info) + info->bmiHeader.biSize;
}

// The colour table of a DIB as RGB: given directly, or as indices into the
// DC's logical palette.
std::vector<RGBQUAD> ReadColorTable(const BITMAPINFO* info, const DibFormat& f, UINT usage, const Dc* dc) {
    std::vector<RGBQUAD> colors(std::size_t(f.colorCount));
    const BYTE* table = ColorTableOf(info);
    if (usage == DIB_PAL_COLORS) {
        PaletteObj* pal = dc ? LookupPalette(dc->state.palette) : nullptr;
        if (!pal) pal = LookupPalette(DefaultPalette());
        for (int i = 0; i < f.colorCount; ++i) {
            WORD index;
            std::memcpy(&index, table + 2 * i, 2);
            PALETTEENTRY e = pal && !pal->entries.empty()
                                 ? pal->entries[index < pal->entries.size() ? index : 0]
                                 : PALETTEENTRY{0, 0, 0, 0};
            colors[std::size_t(i)] = RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0};
        }
    } else if (!colors.empty()) {
        std::memcpy(colors.data(), table, colors.size() * sizeof(RGBQUAD));
        for (auto& c : colors) c.rgbReserved = 0;
    }
    return colors;
}

Surface DibView(const void* bits, const DibFormat& f, int rows) {
    auto* base = static_cast<BYTE*>(const_cast<void*>(bits));
    Surface v = f.bottomUp ? View(base + std::size_t(rows - 1) * f.stride, -std::ptrdiff_t(f.stride), f.width, rows, f.bpp)
                           : View(base, std::ptrdiff_t(f.stride), f.width, rows, f.bpp);
    v.rMask = f.rMask, v.gMask = f.gMask, v.bMask = f.bMask;
    return v;
}

}  // namespace

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    if (planes != 1) return nullptr;
    int bpp = NormaliseBpp(bitsPerPixel);
    if (bpp == 0) return nullptr;
    if (width == 0 || height == 0) return StockBitmap();
    if (width == INT32_MIN || height == INT32_MIN) return nullptr;
    width = std::abs(width), height = std::abs(height);
    HBITMAP h = NewDdb(width, height, bpp, nullptr);
    if (h && bits) {
        Surface& s = LookupBitmap(h)->surface;
        std::memcpy(s.top, bits, s.strideBytes * std::size_t(s.height));
        ClearDdbPadding(s);
    }
    return h;
}

HBITMAP CreateBitmapIndirect(const BITMAP* bm) {
    if (!bm) return nullptr;
    return CreateBitmap(bm->bmWidth, bm->bmHeight, bm->bmPlanes, bm->bmBitsPixel, bm->bmBits);
}

namespace {

HBITMAP NewDibSection(const DibFormat& f, std::vector<RGBQUAD> colors, void** bits) {
    auto b = std::make_unique<BitmapObj>();
    if (!AllocateSurface(b->surface, f.width, f.height, f.bpp, false, f.bottomUp)) return nullptr;
    Surface& s = b->surface;
    if (f.bpp <= 8) {
        // The table always has 2^bpp entries; those the DIB does not give are black.
        s.colors = std::move(colors);
        s.colors.resize(std::size_t(1) << f.bpp, RGBQUAD{0, 0, 0, 0});
    }
    if (f.bpp >= 16) s.rMask = f.rMask, s.gMask = f.gMask, s.bMask = f.bMask;
    BITMAPINFOHEADER& h = b->dibHeader;
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = f.width;
    h.biHeight = f.bottomUp ? f.height : -f.height;
    h.biPlanes = 1;
    h.biBitCount = WORD(f.bpp);
    h.biCompression = f.compression;
    h.biSizeImage = DWORD(f.stride * std::size_t(f.height));
    h.biClrUsed = f.bpp <= 8 ? DWORD(1u << f.bpp) : 0;
    BYTE* first = s.pitch < 0 ? s.top + std::ptrdiff_t(s.height - 1) * s.pitch : s.top;
    if (bits) *bits = first;
    return RegisterBitmap(std::move(b));
}

}  // namespace

HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset) {
    if (bits) *bits = nullptr;
    if (!info || section || (usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS)) return nullptr;
    Dc* d = nullptr;
    if (dc && !(d = LookupDc(dc))) return nullptr;
    DibFormat f;
    if (!ParseDib(info->bmiHeader, f)) return nullptr;
    return NewDibSection(f, ReadColorTable(info, f, usage, d), bits);
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
    Dc* d = LookupDc(dc);
    if (!d) return nullptr;
    if (width == 0 || height == 0) return StockBitmap();
    if (width == INT32_MIN || height == INT32_MIN) return nullptr;
    width = std::abs(width), height = std::abs(height);
    const Surface& t = *d->Target();
    BitmapObj* selected = d->isScreen ? nullptr : LookupBitmap(d->state.bitmap);
    if (selected && selected->surface.isDib) {
        // A DC holding a DIB section makes DIB sections of the same format.
        DibFormat f;
        f.width = width, f.height = height, f.bpp = t.bpp;
        f.bottomUp = selected->dibHeader.biHeight > 0;
        f.compression = selected->dibHeader.biCompression;
        f.rMask = t.rMask, f.gMask = t.gMask, f.bMask = t.bMask;
        f.stride = RowBytes(width, t.bpp, 32);
        f.colorCount = int(t.colors.size());
        return NewDibSection(f, t.colors, nullptr);
    }
    return NewDdb(width, height, t.bpp, &t.colors);
}

HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info,
                       UINT usage) {
    if (!header) return nullptr;
    Dc* d = nullptr;
    if (dc && !(d = LookupDc(dc))) return nullptr;
    if (header->biSize < sizeof(BITMAPINFOHEADER) || header->biHeight == INT32_MIN) return nullptr;
    int width = header->biWidth, height = std::abs(header->biHeight);
    if (width < 0) return nullptr;
    // Without a DC the bitmap is monochrome, as from a fresh memory DC.
    HBITMAP h = dc ? CreateCompatibleBitmap(dc, width, height)
                   : (width == 0 || height == 0) ? StockBitmap() : NewDdb(width, height, 1, nullptr);
    if (h && (init & CBM_INIT) && bits && info) SetDIBits(dc, h, 0, UINT(height), bits, info, usage);
    return h;
}

LONG GetBitmapBits(HBITMAP bmp, LONG count, LPVOID bits) {
    BitmapObj* b = LookupBitmap(bmp);
    if (!b) return 0;
    const Surface& s = b->surface;
    std::size_t stride = RowBytes(s.width, s.bpp, 16);
    std::size_t total = stride * std::size_t(s.height);
    if (!bits) return LONG(total);
    if (count <= 0) return 0;
    std::size_t n = std::min(total, std::size_t(count));
    auto* out = static_cast<BYTE*>(bits);
    for (std::size_t done = 0, y = 0; done < n; ++y) {
        std::size_t chunk = std::min(stride, n - done);
        std::memcpy(out + done, s.Row(int(y)), std::min(chunk, std::size_t(s.strideBytes)));
        done += chunk;
    }
    return LONG(n);
}

LONG SetBitmapBits(HBITMAP bmp, DWORD count, const void* bits) {
    BitmapObj* b = LookupBitmap(bmp);
    if (!b || !bits) return 0;
    const Surface& s = b->surface;
    if (b->stock) return 0;
    std::size_t stride = RowBytes(s.width, s.bpp, 16);
    std::size_t total = stride * std::size_t(s.height);
    std::size_t n = std::min(total, std::size_t(count));
    auto* in = static_cast<const BYTE*>(bits);
    for (std::size_t done = 0, y = 0; done < n; ++y) {
        std::size_t chunk = std::min(stride, n - done);
        std::memcpy(s.Row(int(y)), in + done, std::min(chunk, std::size_t(s.strideBytes)));
        done += chunk;
    }
    if (!s.isDib) ClearDdbPadding(s);
    return LONG(n);
}

int GetDIBits(HDC dc, HBITMAP bmp, UINT start, UINT lines, LPVOID bits, BITMAPINFO* info, UINT usage) {
    Dc* d = LookupDc(dc);
    BitmapObj* b = LookupBitmap(bmp);
    if (!d || !b || !info || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) return 0;
    if (usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS) return 0;
    const Surface& s = b->surface;
    BITMAPINFOHEADER& h = info->bmiHeader;

    if (!bits && h.biBitCount == 0) {
        // The query form: describe the bitmap, no colour table.
        h.biWidth = s.width;
        h.biHeight = (s.isDib && b->dibHeader.biHeight < 0) ? -s.height : s.height;
        h.biPlanes = 1;
        h.biBitCount = WORD(s.bpp);
        h.biCompression = (s.bpp == 16 || s.bpp == 32) ? BI_BITFIELDS : BI_RGB;
        h.biSizeImage = DWORD(RowBytes(s.width, s.bpp, 32) * std::size_t(s.height));
        h.biXPelsPerMeter = h.biYPelsPerMeter = 0;
        h.biClrUsed = h.biClrImportant = 0;
        return s.height;
    }

    DibFormat f;
    if (!ParseDib(h, f, true)) return 0;
    BYTE* table = reinterpret_cast<BYTE*>(info) + h.biSize;
    if (f.bpp == 32) {
        // 32-bpp DIBs come out as 8-8-8 whatever masks were asked for.
        f.rMask = 0xFF0000, f.gMask = 0x00FF00, f.bMask = 0x0000FF;
        if (f.compression == BI_BITFIELDS) {
            DWORD m[3] = {f.rMask, f.gMask, f.bMask};
            std::memcpy(table, m, sizeof m);
        }
    } else if (f.bpp == 16 && f.compression == BI_BITFIELDS) {
        // A 16-bpp bitmap comes out in its own layout (5-5-5 or 5-6-5), and
        // says which in the masks; anything else as 5-6-5, the layout a
        // caller asking for bit fields at 16 bpp expects.  The masks asked
        // for are not read.
        if (s.bpp == 16) {
            f.rMask = s.rMask, f.gMask = s.gMask, f.bMask = s.bMask;
        } else {
            f.rMask = 0xF800, f.gMask = 0x07E0, f.bMask = 0x001F;
        }
        const DWORD m[3] = {f.rMask, f.gMask, f.bMask};
        std::memcpy(table, m, sizeof m);
    }
    std::vector<RGBQUAD> colors;
    if (f.bpp <= 8) {
        if (s.bpp == f.bpp) {
            colors = s.colors;
        } else if (f.bpp == 1) {
            colors = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
        } else if (f.bpp == 4) {
            colors.assign(std::begin(kVga16), std::end(kVga16));
        } else {
            for (int i = 0; i < 256; ++i) colors.push_back(DefaultColorTable8(i));
        }
        std::size_t full = std::size_t(1) << f.bpp;
        for (std::size_t i = 0; i < full; ++i) {
            if (usage == DIB_PAL_COLORS) {
                WORD w = WORD(i);
                std::memcpy(table + 2 * i, &w, 2);
            } else {
                RGBQUAD q = i < colors.size() ? colors[i] : RGBQUAD{0, 0, 0, 0};
                std::memcpy(table + 4 * i, &q, 4);
            }
        }
    }
    h.biSizeImage = DWORD(f.stride * std::size_t(f.height));
    h.biClrUsed = 0;
    if (!bits) return 1;

    // A band wholly below the last scan line copies nothing and still succeeds.
    if (start >= UINT(f.height)) return 1;
    int count = int(std::min<std::uint64_t>(lines, std::uint64_t(f.height) - start));
    Surface out = DibView(bits, f, count);
    out.colors = std::move(colors);
    int width = std::min(f.width, s.width);
    int copied = 0;
    for (int k = 0; k < count; ++k) {
        int line = int(start) + k;
        int row = f.height - 1 - line;        // bitmap row shown by this scan line
        int outRow = count - 1 - k;           // the view counts rows from the top of the band
        std::memset(out.Row(outRow), 0, f.stride);
        if (row >= s.height) continue;
        ConvertRows(s, row, out, outRow, 1, width);
        ++copied;
    }
    return copied;
}

int SetDIBits(HDC dc, HBITMAP bmp, UINT start, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage) {
    Dc* d = nullptr;
    if (dc && !(d = LookupDc(dc))) return 0;
    BitmapObj* b = LookupBitmap(bmp);
    if (!b || b->stock || !bits || !info) return 0;
    if (usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS) return 0;
    DibFormat f;
    if (!ParseDib(info->bmiHeader, f, true)) return 0;
    if (start >= UINT(f.height)) return 0;
    int count = int(std::min<std::uint64_t>(lines, std::uint64_t(f.height) - start));
    Surface in = DibView(bits, f, count);
    if (f.bpp <= 8) {
        in.colors = ReadColorTable(info, f, usage, d);
    }
    const Surface& s = b->surface;
    int width = std::min(f.width, s.width);
    int copied = 0;
    for (int k = 0; k < count; ++k) {
        int row = f.height - 1 - (int(start) + k);
        if (row >= s.height) continue;
        ConvertRows(in, count - 1 - k, s, row, 1, width);
        ++copied;
    }
    return copied;
}

}  // namespace gdi
