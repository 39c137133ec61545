// The record every transition routine works on, and the request handed to
// the bitmap-bits effects.
#pragma once

#include <duvivu15r.h>
#include <gdi/gdi.h>
#include <kernel/dizazi15d.h>

#include <cstdint>

namespace duv {

using namespace gdi;

// What the status callback returns to let a transition go on; the step
// frame passes it, or the callback's stopping value, up to the routine.
using dz::kGoOn;

// The kernel library's results are the library's own: a routine returns
// them unchanged.
static_assert(dz::kOk == ResultSuccess && dz::kNoMemory == ResultFailure && dz::kNoImage == ResultNoBitmap &&
              dz::kBadArgument == ResultInvalidParameter);

// Every creation and deletion the effects library makes is tracked with
// the source line and this file name.
inline constexpr const char* kSourceFile = ".\\Common\\Effect";
#define DUV_HERE __LINE__, ::duv::kSourceFile

struct EffectBltContext {
    HDC destDC = nullptr;
    std::int32_t destX = 0, destY = 0;
    std::int32_t width = 0, height = 0;
    HDC srcDC = nullptr;
    std::int32_t srcX = 0, srcY = 0;
    std::int32_t effect = 0;
    std::int32_t grain = 0;
    std::uint32_t rop = SRCCOPY;  // SRCCOPY, or the pass operation in multi-pass mode
    std::uint32_t delay = 0;
    std::int32_t edgeBarWidth = 0;
    COLORREF edgeBarColor = 0;
    HDC edgeBarDC = nullptr;
    HBITMAP edgeBarBitmap = nullptr;
    HGDIOBJ edgeBarOldBitmap = nullptr;
};

struct BitmapEffectRequest {
    std::uint32_t size = sizeof(BitmapEffectRequest);
    HDC destDC = nullptr;
    std::int32_t destX = 0, destY = 0;
    std::int32_t width = 0, height = 0;
    std::int32_t effect = 0;
    std::int32_t speed = 0;
    std::int32_t cycles = 0;
    std::int32_t grain = 0;
    std::uint32_t delay = 0;
    std::uint32_t rop = 0;
};

// The destination takes the source where the pass brush is white and keeps
// its own pixel where it is black: D = (P & S) | (~P & D).
inline constexpr std::uint32_t kPassRop = 0x00CA0749;

// A corner of a transfer, summed wide (origin + offsets), in out; false
// when it lies beyond the range of int: such a transfer lies wholly outside
// every surface (its extent is at most 2^31 - 1 the other way), so it
// draws nothing, and is not made.
inline bool Corner(std::int64_t sum, std::int32_t& out) {
    if (sum < INT32_MIN || sum > INT32_MAX) return false;
    out = std::int32_t(sum);
    return true;
}
inline bool Corner(std::int32_t origin, std::int32_t offset, std::int32_t& out) {
    return Corner(std::int64_t(origin) + offset, out);
}

// The width right - left and the height |bottom - top| of a caller's
// rectangle; false when either does not fit in int (a rectangle 2^31 or
// more across), which the entry points refuse.
inline bool Extents(const RECT& r, std::int32_t& width, std::int32_t& height) {
    const std::int64_t w = std::int64_t(r.right) - r.left, h = std::int64_t(r.bottom) - r.top;
    if (!Corner(w, width) || !Corner(h < 0 ? -h : h, height)) return false;
    return true;
}

// The coordinates that the text entry points accept.  GDI's own device
// space is smaller (27 bits), so a rectangle or offset beyond +-2^28 shows
// nothing on any surface; refusing it keeps their 32-bit layout arithmetic
// (sums of a few coordinates, offsets and text extents) within int.
inline constexpr std::int32_t kCoordinateLimit = 1 << 28;
inline bool InCoordinateSpace(std::int32_t v) { return v >= -kCoordinateLimit && v <= kCoordinateLimit; }
inline bool InCoordinateSpace(const RECT& r) {
    return InCoordinateSpace(r.left) && InCoordinateSpace(r.top) && InCoordinateSpace(r.right) &&
           InCoordinateSpace(r.bottom);
}

// One transfer of the sub-rectangle (x, y, w, h) of the transfer rectangle:
// from (srcX + x, srcY + y) of the source to (destX + x, destY + y) of the
// destination, with the context's raster operation.
inline void Transfer(const EffectBltContext& c, int x, int y, int w, int h) {
    std::int32_t dx, dy, sx, sy;
    if (Corner(c.destX, x, dx) && Corner(c.destY, y, dy) && Corner(c.srcX, x, sx) && Corner(c.srcY, y, sy))
        BitBlt(c.destDC, dx, dy, w, h, c.srcDC, sx, sy, c.rop);
}

// The same from another point (sx, sy) of the source: the families that move
// the picture (slides) place a part of the source elsewhere.
inline void Transfer(const EffectBltContext& c, int x, int y, int w, int h, int sx, int sy) {
    std::int32_t dx, dy;
    if (Corner(c.destX, x, dx) && Corner(c.destY, y, dy) && Corner(c.srcX, sx, sx) && Corner(c.srcY, sy, sy))
        BitBlt(c.destDC, dx, dy, w, h, c.srcDC, sx, sy, c.rop);
}

// ceil(a / g) for a >= 0, g >= 1: (a + g - 1) / g, with the sum taken wide
// so that extents near 2^31 do not overflow.
inline std::int32_t CeilDiv(std::int32_t a, std::int32_t g) {
    return std::int32_t((std::int64_t(a) + g - 1) / g);
}

}  // namespace duv
