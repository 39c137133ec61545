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

// One transfer of the sub-rectangle (x, y, w, h) of the transfer rectangle:
// from (srcX + x, srcY + y) of the source to (destX + x, destY + y) of the
// destination, with the context's raster operation.
inline void Transfer(const EffectBltContext& c, int x, int y, int w, int h) {
    BitBlt(c.destDC, c.destX + x, c.destY + y, w, h, c.srcDC, c.srcX + x, c.srcY + y, c.rop);
}

// The same from another point (sx, sy) of the source: the families that move
// the picture (slides) place a part of the source elsewhere.
inline void Transfer(const EffectBltContext& c, int x, int y, int w, int h, int sx, int sy) {
    BitBlt(c.destDC, c.destX + x, c.destY + y, w, h, c.srcDC, c.srcX + sx, c.srcY + sy, c.rop);
}

// ceil(a / g) for a >= 0, g >= 1: (a + g - 1) / g, with the sum taken wide
// so that extents near 2^31 do not overflow.
inline std::int32_t CeilDiv(std::int32_t a, std::int32_t g) {
    return std::int32_t((std::int64_t(a) + g - 1) / g);
}

}  // namespace duv
