// Multi-pass transfers: pass p of n lets through the pixels whose dither
// threshold falls in [p * 64 / n, (p + 1) * 64 / n), so that for n <= 64 the
// passes together move every pixel exactly once.
#include "composition.h"

#include <kernel/dizazi15d.h>

namespace duv {

const std::uint32_t DitherMatrix[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},     {48, 16, 56, 24, 50, 18, 58, 26},
    {12, 44, 4, 36, 14, 46, 6, 38},    {60, 28, 52, 20, 62, 30, 54, 22},
    {3, 35, 11, 43, 1, 33, 9, 41},     {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37},    {63, 31, 55, 23, 61, 29, 53, 21},
};

HBRUSH CreatePassBrush(std::uint32_t passIndex, std::uint32_t lastIndex) {
    const std::uint32_t n = lastIndex + 1;
    const std::uint32_t lo = passIndex * 64 / n;
    const std::uint32_t hi = (passIndex * 64 + 64) / n;

    // Eight rows of one 16-bit word: a monochrome bitmap's rows are padded
    // to 16 bits.  The low byte holds the pixels, column 0 in bit 7.
    std::uint16_t rows[8];
    dz::FillBytes(rows, 0, sizeof rows);
    for (int r = 0; r < 8; ++r) {
        for (int col = 0; col < 8; ++col) {
            const std::uint32_t t = DitherMatrix[r][col];
            rows[r] = std::uint16_t((rows[r] << 1) | (lo <= t && t < hi ? 1 : 0));
        }
    }

    HBITMAP bitmap = dz::TrackCreateBitmap(8, 8, 1, 1, rows, DUV_HERE);
    if (!bitmap) return nullptr;
    HBRUSH brush = dz::TrackCreatePatternBrush(bitmap, DUV_HERE);
    dz::TrackDeleteObject(bitmap, DUV_HERE);  // the brush keeps its own copy
    return brush;
}

}  // namespace duv
