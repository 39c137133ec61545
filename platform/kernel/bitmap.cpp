// Kernel bitmaps.  The image is a DIB section: the descriptor points at its
// bits for direct pixel work, and GetBitmapDC selects it into a memory DC so
// that GDI draws into the same memory.  Before the bits are read or written
// here, GdiFlush lets any drawing still queued by GDI land.
//
// A DIB of negative height is stored top-down, which is orientation 1; a
// positive height is bottom-up, orientation 4.  Either way memory row y is
// row y in the bitmap's own orientation, so pixel access needs no flip; only
// the operations that work on the picture as seen (rotation) map rows.
#include "dizazi15d.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace dz {
namespace {

constexpr const char* kFile = "platform/kernel/bitmap.cpp";

bool ValidBitsPerPixel(int bpp) { return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32; }

// The product is taken in 64 bits because width * bpp can exceed an int. Rows round up to whole
// 32-bit words: 5 pixels at 24 bpp are 120 bits, (120 + 31) / 32 = 4 words, so 16 bytes.
std::int64_t StrideFor(int width, int bpp) { return (std::int64_t(width) * bpp + 31) / 32 * 4; }

bool Prepared(const BitmapHandle* bm) { return bm && bm->size == sizeof(BitmapHandle); }

// The colour table entries a descriptor holds: its declared count, which the
// caller may have set to anything, cut to the 256 entries there are.
int Entries(const BitmapHandle* bm) { return std::clamp(bm->paletteCount, 0, 256); }
bool HasImage(const BitmapHandle* bm) { return Prepared(bm) && (bm->flags & kBitmapAllocated) && bm->data; }

// The memory of one image: enough to read and write raw pixel values.
struct Layout {
    // A borrowed view: it owns nothing and does no bounds checks, so callers check x and y first.
    // A Layout taken before ReplaceImage points at freed bits afterwards.
    std::uint8_t* data;
    std::int64_t stride;
    int bpp;

    std::uint8_t* Row(int y) const { return data + y * stride; }

    // Raw value: an index for <= 8 bpp, 5-5-5 for 16, 0x00RRGGBB for 24/32.
    DWORD Read(int x, int y) const {
        const std::uint8_t* r = Row(y);
        switch (bpp) {
            // The leftmost pixel is the highest bit of its byte: x = 10 is in byte 1, at bit 7 - 2
            // = 5.
            case 1: return (r[x >> 3] >> (7 - (x & 7))) & 1;
            // Two pixels share a byte, the even x in the high four bits and the odd x in the low
            // four.
            case 4: return (r[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF;
            case 8: return r[x];
            case 16: return DWORD(r[2 * x]) | DWORD(r[2 * x + 1]) << 8;
            case 24: return DWORD(r[3 * x]) | DWORD(r[3 * x + 1]) << 8 | DWORD(r[3 * x + 2]) << 16;
            // The fourth byte of a 32-bpp pixel is left out, so values from 24 and 32 bpp have the
            // same form and RawToColor treats them alike.
            default: return DWORD(r[4 * x]) | DWORD(r[4 * x + 1]) << 8 | DWORD(r[4 * x + 2]) << 16;
        }
    }

    void Write(int x, int y, DWORD v) const {
        std::uint8_t* r = Row(y);
        switch (bpp) {
            case 1: {
                const int bit = 7 - (x & 7);
                // Only this pixel's bit is cleared and set again; the other seven pixels in the
                // byte must survive the write.
                r[x >> 3] = std::uint8_t((r[x >> 3] & ~(1 << bit)) | ((v & 1) << bit));
                break;
            }
            case 4: {
                const int shift = (x & 1) ? 0 : 4;
                r[x >> 1] = std::uint8_t((r[x >> 1] & ~(0xF << shift)) | ((v & 0xF) << shift));
                break;
            }
            case 8: r[x] = std::uint8_t(v); break;
            case 16: r[2 * x] = std::uint8_t(v), r[2 * x + 1] = std::uint8_t(v >> 8); break;
            case 24: r[3 * x] = std::uint8_t(v), r[3 * x + 1] = std::uint8_t(v >> 8), r[3 * x + 2] = std::uint8_t(v >> 16); break;
            default:
                r[4 * x] = std::uint8_t(v), r[4 * x + 1] = std::uint8_t(v >> 8), r[4 * x + 2] = std::uint8_t(v >> 16);
                // Read does not return this byte, so there is nothing to carry over from a source
                // pixel; it is set to 0 to leave no stale content.
                r[4 * x + 3] = 0;
                break;
        }
    }
};

Layout LayoutOf(const BitmapHandle* bm) { return Layout{bm->data, bm->stride, bm->bitsPerPixel}; }

// 5-bit components widen by repeating their top bits, so 31 reads as 255.
constexpr BYTE Widen5(DWORD v) { return BYTE((v << 3) | (v >> 2)); }

COLORREF RawToColor(const BitmapHandle* bm, DWORD raw) {
    switch (bm->bitsPerPixel) {
        case 16: return RGB(Widen5((raw >> 10) & 31), Widen5((raw >> 5) & 31), Widen5(raw & 31));
        case 24:
        case 32: return RGB(BYTE(raw >> 16), BYTE(raw >> 8), BYTE(raw));
        default: {
            // An index past the colour table has no colour to report, and this test also keeps the
            // palette read inside the entries in use.
            if (int(raw) >= bm->paletteCount) return CLR_INVALID;
            const RGBQUAD& q = bm->palette[raw];
            return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
        }
    }
}

// False when the colour names a palette index the image does not have.
bool ColorToRaw(const BitmapHandle* bm, COLORREF c, DWORD& raw) {
    switch (bm->bitsPerPixel) {
        case 16: raw = DWORD(GetRValue(c) >> 3) << 10 | DWORD(GetGValue(c) >> 3) << 5 | DWORD(GetBValue(c) >> 3); return true;
        case 24:
        case 32: raw = DWORD(GetRValue(c)) << 16 | DWORD(GetGValue(c)) << 8 | GetBValue(c); return true;
        default:
            if ((c >> 24) == 1) {
                raw = c & 0xFFFF;
                return int(raw) < bm->paletteCount;
            }
            raw = DWORD(NearestPaletteEntry(bm->palette, Entries(bm), c));
            return true;
    }
}

// BITMAPINFO declares a single colour, so this gives the header room for the largest table, 256
// entries. The colours must follow the header directly, since MakeImage passes the whole as a
// BITMAPINFO.
struct DibInfo {
    BITMAPINFOHEADER header;
    RGBQUAD colors[256];
};

HBITMAP MakeImage(int width, int height, int bpp, int orientation, const RGBQUAD* palette, int paletteCount,
                  void** bits) {
    DibInfo info{};
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = width;
    // The sign of the height is what tells GDI the row order, so the orientation is fixed when the
    // image is made and a replacement image must be given the same one.
    info.header.biHeight = orientation == 1 ? -height : height;
    info.header.biPlanes = 1;
    info.header.biBitCount = WORD(bpp);
    info.header.biCompression = BI_RGB;
    info.header.biClrUsed = DWORD(paletteCount);
    std::copy(palette, palette + paletteCount, info.colors);
    return TrackCreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, bits, nullptr,
                                 0, __LINE__, kFile);
}

// Puts a new image of the bitmap's format in place of the old one, keeping
// a DC that was handed out pointed at the new image.
void ReplaceImage(BitmapHandle* bm, HBITMAP dib, void* bits, int width, int height) {
    // Selecting the new image first also takes the old one out of the DC; GDI does not delete a
    // bitmap that is still selected. dcOldBitmap is left alone, as it still holds the bitmap the
    // DC was created with.
    if (bm->dc) SelectObject(bm->dc, dib);
    TrackDeleteObject(bm->dib, __LINE__, kFile);
    bm->dib = dib;
    bm->data = static_cast<std::uint8_t*>(bits);
    bm->width = width;
    bm->height = height;
    // The stride comes from bm->bitsPerPixel, so a caller that changes the depth must store the
    // new one before calling here.
    bm->stride = std::int32_t(StrideFor(width, bm->bitsPerPixel));
}

}  // namespace

int InitBitmap(BitmapHandle* bm, std::uint32_t descriptorSize, int width, int height, int bitsPerPixel) {
    if (!bm || descriptorSize != sizeof(BitmapHandle)) return kBadArgument;
    if (bitsPerPixel == 0) bitsPerPixel = 24;
    // Zero width or height is accepted here because no image is made; AllocateBitmap refuses both.
    if (width < 0 || height < 0 || !ValidBitsPerPixel(bitsPerPixel)) return kBadArgument;
    *bm = BitmapHandle{};
    bm->size = descriptorSize;
    bm->width = width;
    bm->height = height;
    bm->bitsPerPixel = bitsPerPixel;
    bm->orientation = 1;
    bm->colorOrder = 2;
    return kOk;
}

int AllocateBitmap(BitmapHandle* bm, std::uint32_t descriptorSize, int memoryKind, int width, int height,
                   int bitsPerPixel, int colorOrder, const RGBQUAD* palette, int orientation, const void* data,
                   std::size_t dataSize) {
    if (!bm || descriptorSize != sizeof(BitmapHandle)) return kBadArgument;
    if (bitsPerPixel == 0) bitsPerPixel = 24;
    if (width <= 0 || height <= 0 || !ValidBitsPerPixel(bitsPerPixel) || (orientation != 1 && orientation != 4))
        return kBadArgument;
    const std::int64_t stride = StrideFor(width, bitsPerPixel);
    if (stride * height > std::numeric_limits<std::int32_t>::max()) return kBadArgument;
    const std::size_t bytes = std::size_t(stride * height);
    if (data && dataSize < bytes) return kBadArgument;

    // The table is built in a local array, so palette may point into bm itself, whose fields are
    // cleared further down.
    RGBQUAD colors[256] = {};
    const int paletteCount = bitsPerPixel <= 8 ? 1 << bitsPerPixel : 0;
    for (int i = 0; i < paletteCount; ++i) {
        if (palette) {
            colors[i] = palette[i];
        } else {
            // The ramp spreads evenly from 0 to 255 whatever the table size: steps of 17 at 4 bpp,
            // so entry 3 is 51, and just black and white at 1 bpp.
            const BYTE v = BYTE(i * 255 / (paletteCount - 1));
            colors[i] = RGBQUAD{v, v, v, 0};
        }
    }

    void* bits = nullptr;
    HBITMAP dib = MakeImage(width, height, bitsPerPixel, orientation, colors, paletteCount, &bits);
    if (!dib || !bits) {
        if (dib) TrackDeleteObject(dib, __LINE__, kFile);
        return kNoMemory;
    }
    GdiFlush();
    // The copy is made before the old image is freed, so data may point at the bits bm holds now.
    if (data) std::memcpy(bits, data, bytes);
    else std::memset(bits, 0, bytes);

    // The old image goes only once the new one exists, so a failure above
    // leaves the descriptor as it was.
    const bool prepared = Prepared(bm);
    // The table pointer and its flag are saved before the descriptor is cleared. In an unprepared
    // descriptor they could be anything, so they are then taken as absent.
    const std::uint8_t* lookupTable = prepared ? bm->lookupTable : nullptr;
    const std::uint32_t lookupFlag = prepared ? bm->flags & kBitmapLookupTable : 0;
    if (prepared) FreeBitmap(bm);

    *bm = BitmapHandle{};
    bm->size = descriptorSize;
    bm->width = width;
    bm->height = height;
    bm->bitsPerPixel = bitsPerPixel;
    bm->flags = kBitmapAllocated | lookupFlag;
    bm->orientation = orientation;
    bm->lookupTable = lookupTable;
    bm->colorOrder = colorOrder;
    bm->memoryKind = memoryKind;
    bm->paletteCount = paletteCount;
    std::copy(colors, colors + paletteCount, bm->palette);
    bm->data = static_cast<std::uint8_t*>(bits);
    bm->stride = std::int32_t(stride);
    bm->dib = dib;
    return kOk;
}

int FreeBitmap(BitmapHandle* bm) {
    if (!Prepared(bm)) return kBadArgument;
    if (!(bm->flags & kBitmapAllocated)) return kOk;
    // The DC has to let go of the image before the image can be deleted, so this comes before
    // TrackDeleteObject.
    ReleaseBitmapDC(bm);
    if (bm->dib) TrackDeleteObject(bm->dib, __LINE__, kFile);
    bm->dib = nullptr;
    bm->data = nullptr;
    bm->stride = 0;
    bm->flags &= ~kBitmapAllocated;
    return kOk;
}

HDC GetBitmapDC(BitmapHandle* bm) {
    if (!HasImage(bm)) return nullptr;
    // GDI lets a bitmap be selected into only one DC at a time, so a second DC for the same image
    // would fail; repeated calls share the first.
    if (bm->dc) return bm->dc;
    HDC dc = TrackCreateCompatibleDC(nullptr, __LINE__, kFile);
    if (!dc) return nullptr;
    HGDIOBJ old = SelectObject(dc, bm->dib);
    if (!old || old == HGDI_ERROR) {
        TrackDeleteDC(dc, __LINE__, kFile);
        return nullptr;
    }
    bm->dc = dc;
    // Kept so that ReleaseBitmapDC can select it back, which frees the image from the DC before
    // the DC is deleted.
    bm->dcOldBitmap = static_cast<HBITMAP>(old);
    return dc;
}

void ReleaseBitmapDC(BitmapHandle* bm) {
    if (!Prepared(bm) || !bm->dc) return;
    SelectObject(bm->dc, bm->dcOldBitmap);
    TrackDeleteDC(bm->dc, __LINE__, kFile);
    bm->dc = nullptr;
    bm->dcOldBitmap = nullptr;
}

int SetBitmapPixel(BitmapHandle* bm, int x, int y, COLORREF color) {
    if (!Prepared(bm)) return kBadArgument;
    if (!HasImage(bm)) return kNoImage;
    if (x < 0 || y < 0 || x >= bm->width || y >= bm->height) return kBadArgument;
    DWORD raw;
    // The colour is converted before the pixels are touched, so a refused palette index leaves the
    // image unchanged.
    if (!ColorToRaw(bm, color, raw)) return kBadArgument;
    GdiFlush();
    LayoutOf(bm).Write(x, y, raw);
    return kOk;
}

COLORREF GetBitmapPixel(const BitmapHandle* bm, int x, int y) {
    if (!HasImage(bm) || x < 0 || y < 0 || x >= bm->width || y >= bm->height) return CLR_INVALID;
    GdiFlush();
    return RawToColor(bm, LayoutOf(bm).Read(x, y));
}

namespace {

// The source pixel of turned pixel (x, y), in picture coordinates.
inline void TurnedFrom(int quarters, int w, int h, int x, int y, int& sx, int& sy) {
    if (quarters == 1) sx = w - 1 - y, sy = x;
    else if (quarters == 3) sx = y, sy = h - 1 - x;
    else sx = w - 1 - x, sy = h - 1 - y;
}

// The turn of 24- and 32-bpp pictures, byte for byte what Layout's Read and
// Write give (the fourth byte of a 32-bpp pixel written 0), in tiles of 64 x
// 64 pixels so that the column reads of a quarter turn stay in the cache.
template <int P>
void TurnWhole(const Layout& from, const Layout& to, int quarters, int w, int h, int nw, int nh, bool bottomUp) {
    constexpr int kTile = 64;
    for (int ty = 0; ty < nh; ty += kTile) {
        for (int tx = 0; tx < nw; tx += kTile) {
            const int yEnd = std::min(nh, ty + kTile), xEnd = std::min(nw, tx + kTile);
            for (int y = ty; y < yEnd; ++y) {
                std::uint8_t* d = to.Row(bottomUp ? nh - 1 - y : y) + std::size_t(tx) * P;
                for (int x = tx; x < xEnd; ++x, d += P) {
                    int sx, sy;
                    TurnedFrom(quarters, w, h, x, y, sx, sy);
                    const std::uint8_t* p = from.Row(bottomUp ? h - 1 - sy : sy) + std::size_t(sx) * P;
                    d[0] = p[0];
                    d[1] = p[1];
                    d[2] = p[2];
                    if constexpr (P == 4) d[3] = 0;
                }
            }
        }
    }
}

}  // namespace

int RotateBitmap(BitmapHandle* bm, int hundredthsOfDegree) {
    if (!Prepared(bm)) return kBadArgument;
    if (!HasImage(bm)) return kNoImage;
    if (hundredthsOfDegree % 9000 != 0) return kBadArgument;
    const int quarters = ((hundredthsOfDegree / 9000) % 4 + 4) % 4;  // counter-clockwise
    if (quarters == 0) return kOk;

    const int w = bm->width, h = bm->height;
    const int nw = quarters == 2 ? w : h, nh = quarters == 2 ? h : w;
    void* bits = nullptr;
    HBITMAP dib = MakeImage(nw, nh, bm->bitsPerPixel, bm->orientation, bm->palette, Entries(bm), &bits);
    if (!dib || !bits) {
        if (dib) TrackDeleteObject(dib, __LINE__, kFile);
        return kNoMemory;
    }
    GdiFlush();
    const Layout from = LayoutOf(bm);
    const Layout to{static_cast<std::uint8_t*>(bits), StrideFor(nw, bm->bitsPerPixel), bm->bitsPerPixel};
    std::memset(bits, 0, std::size_t(to.stride * nh));
    // The turn is defined on the picture (y down), so rows are mapped
    // between picture and memory on both sides.
    const bool bottomUp = bm->orientation == 4;
    if (bm->bitsPerPixel == 24) {
        TurnWhole<3>(from, to, quarters, w, h, nw, nh, bottomUp);
    } else if (bm->bitsPerPixel == 32) {
        TurnWhole<4>(from, to, quarters, w, h, nw, nh, bottomUp);
    } else {
        for (int y = 0; y < nh; ++y) {
            const int toRow = bottomUp ? nh - 1 - y : y;
            for (int x = 0; x < nw; ++x) {
                int sx, sy;
                TurnedFrom(quarters, w, h, x, y, sx, sy);
                to.Write(x, toRow, from.Read(sx, bottomUp ? h - 1 - sy : sy));
            }
        }
    }
    ReplaceImage(bm, dib, bits, nw, nh);
    return kOk;
}

int FlipBitmap(BitmapHandle* bm) {
    if (!Prepared(bm)) return kBadArgument;
    if (!HasImage(bm)) return kNoImage;
    GdiFlush();
    // A mirror image: the picture's left column becomes its right column.
    // Rows keep their place, so the orientation does not matter.
    const Layout image = LayoutOf(bm);
    if (bm->bitsPerPixel == 24 || bm->bitsPerPixel == 32) {
        // Byte for byte what Read and Write give: a 32-bpp pixel that moves
        // gets a fourth byte of 0.
        const int P = bm->bitsPerPixel / 8;
        for (int y = 0; y < bm->height; ++y) {
            std::uint8_t* row = image.Row(y);
            for (int left = 0, right = bm->width - 1; left < right; ++left, --right) {
                std::uint8_t* l = row + std::size_t(left) * P;
                std::uint8_t* r = row + std::size_t(right) * P;
                for (int k = 0; k < 3; ++k) std::swap(l[k], r[k]);
                if (P == 4) l[3] = r[3] = 0;
            }
        }
        return kOk;
    }
    for (int y = 0; y < bm->height; ++y) {
        for (int left = 0, right = bm->width - 1; left < right; ++left, --right) {
            const DWORD a = image.Read(left, y);
            image.Write(left, y, image.Read(right, y));
            image.Write(right, y, a);
        }
    }
    return kOk;
}

namespace {

// Puts a new image of bpp and colour table in place of bm's, every pixel
// taken by colour from the old one.
int Reformat(BitmapHandle* bm, int bpp, const RGBQUAD* palette, int paletteCount, DWORD (*toRaw)(int bpp, COLORREF c)) {
    void* bits = nullptr;
    HBITMAP dib = MakeImage(bm->width, bm->height, bpp, bm->orientation, palette, paletteCount, &bits);
    if (!dib || !bits) {
        if (dib) TrackDeleteObject(dib, __LINE__, kFile);
        return kNoMemory;
    }
    GdiFlush();
    const Layout from = LayoutOf(bm);
    const Layout to{static_cast<std::uint8_t*>(bits), StrideFor(bm->width, bpp), bpp};
    std::memset(bits, 0, std::size_t(to.stride * bm->height));
    for (int y = 0; y < bm->height; ++y)
        for (int x = 0; x < bm->width; ++x) to.Write(x, y, toRaw(bpp, RawToColor(bm, from.Read(x, y))));
    // The depth and table change only after the copy loop, because RawToColor reads the old ones
    // from bm, yet before ReplaceImage, which derives the new stride from the depth. A failure to
    // create the image returns earlier and leaves bm intact.
    bm->bitsPerPixel = bpp;
    bm->paletteCount = paletteCount;
    std::copy(palette, palette + paletteCount, bm->palette);
    ReplaceImage(bm, dib, bits, bm->width, bm->height);
    return kOk;
}

// The weights add up to 256, so the shift by 8 brings the sum back to 0..255, and 128 rounds it:
// white gives 65408 >> 8 = 255 and pure red 19763 >> 8 = 77.
DWORD GreyIndex(int, COLORREF c) { return (77u * GetRValue(c) + 150u * GetGValue(c) + 29u * GetBValue(c) + 128u) >> 8; }

DWORD DirectRaw(int bpp, COLORREF c) {
    // A component of 200 is stored as 25 and reads back through Widen5 as 206, while 0 and 255
    // come back exactly.
    if (bpp == 16) return DWORD(GetRValue(c) >> 3) << 10 | DWORD(GetGValue(c) >> 3) << 5 | DWORD(GetBValue(c) >> 3);
    return DWORD(GetRValue(c)) << 16 | DWORD(GetGValue(c)) << 8 | GetBValue(c);
}

}  // namespace

int ReduceBitmap(BitmapHandle* bm, int bitsPerPixel) {
    if (!Prepared(bm)) return kBadArgument;
    if (!HasImage(bm)) return kNoImage;
    if (bitsPerPixel != 8) return kBadArgument;
    RGBQUAD grey[256];
    // Entry i is grey level i, which lets GreyIndex return the luminance itself as the index
    // without searching the table.
    for (int i = 0; i < 256; ++i) grey[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
    return Reformat(bm, 8, grey, 256, &GreyIndex);
}

int ConvertColorResolution(BitmapHandle* src, BitmapHandle* dst, std::uint32_t descriptorSize, int bitsPerPixel,
                           int) {
    if (!Prepared(src) || !dst || descriptorSize != sizeof(BitmapHandle)) return kBadArgument;
    if (!HasImage(src)) return kNoImage;
    if (bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32) return kBadArgument;
    if (dst != src) {
        GdiFlush();
        // dst first becomes a full copy of src in src's own format, and the conversion then runs
        // on dst in place, so src is only read.
        if (int r = AllocateBitmap(dst, descriptorSize, src->memoryKind, src->width, src->height, src->bitsPerPixel,
                                   src->colorOrder, src->palette, src->orientation, src->data,
                                   std::size_t(src->stride) * std::size_t(src->height));
            r != kOk)
            return r;
        dst->lookupTable = src->lookupTable;
        dst->flags |= src->flags & kBitmapLookupTable;
    }
    // With equal depths the copy above is already the result, and an in-place call has nothing to
    // do.
    if (dst->bitsPerPixel == bitsPerPixel) return kOk;
    return Reformat(dst, bitsPerPixel, nullptr, 0, &DirectRaw);
}

int RectToOrientation1(const BitmapHandle* bm, RECT* rc) {
    if (!Prepared(bm) || !rc) return kBadArgument;
    if (bm->orientation == 4) {
        // Held within int: a rectangle reaching past the ends of int
        // covers every row a bitmap can have either way.
        const auto held = [](std::int64_t v) { return LONG(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX)); };
        const LONG top = rc->top;
        rc->top = held(std::int64_t(bm->height) - rc->bottom);
        rc->bottom = held(std::int64_t(bm->height) - top);
    }
    return kOk;
}

int GetBitmapPaletteEntries(const BitmapHandle* bm, int start, int count, RGBQUAD* out) {
    if (!HasImage(bm) || !out || start < 0 || count <= 0 || start >= Entries(bm)) return 0;
    const int n = std::min(count, Entries(bm) - start);
    std::copy(bm->palette + start, bm->palette + start + n, out);
    return n;
}

int GetPaletteHandleEntries(HPALETTE palette, int start, int count, RGBQUAD* out) {
    if (!palette || !out || start < 0 || count <= 0) return 0;
    PALETTEENTRY entries[256];
    // The request is capped at 256 to fit the local buffer, so a larger count still yields at most
    // 256 entries.
    const UINT n = GetPaletteEntries(palette, UINT(start), UINT(std::min(count, 256)), entries);
    if (n == 0 || n > 256) return 0;
    // PALETTEENTRY holds red first and RGBQUAD blue first, so the entries are rebuilt field by
    // field rather than copied as memory.
    for (UINT i = 0; i < n; ++i) out[i] = RGBQUAD{entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0};
    return int(n);
}

int NearestPaletteEntry(const RGBQUAD* palette, int count, COLORREF color) {
    if (!palette || count < 1) return kBadArgument;
    int best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (int i = 0; i < count; ++i) {
        const int dr = int(palette[i].rgbRed) - GetRValue(color);
        const int dg = int(palette[i].rgbGreen) - GetGValue(color);
        const int db = int(palette[i].rgbBlue) - GetBValue(color);
        // The largest possible sum is 3 * 255 * 255 = 195075, well within an int and below the
        // starting value, so the first entry is always taken as a candidate.
        const int d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) best = i, bestDistance = d;
    }
    return best;
}

}  // namespace dz
