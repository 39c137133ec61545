// The image-utility library: interpolated tables and channel remapping.
#include "rireridur15i.h"

#include <algorithm>

namespace ri {

using namespace gdi;

namespace {

constexpr int kOk = dz::kOk;
constexpr int kBadArgument = dz::kBadArgument;

// num / den rounded to the nearest integer, halves away from zero (den > 0).
std::int64_t RoundedQuotient(std::int64_t num, std::int64_t den) {
    return num >= 0 ? (2 * num + den) / (2 * den) : -((-2 * num + den) / (2 * den));
}

}  // namespace

int FillTable(std::int32_t* table, int count, std::int32_t first, std::int32_t last, int, int kind) {
    if (!table || count < 1 || kind != 2) return kBadArgument;
    if (count == 1) {
        table[0] = first;
        return kOk;
    }
    // The straight line through (0, first) and (count - 1, last); both ends
    // are exact, every entry between is the line rounded to nearest.
    const std::int64_t rise = std::int64_t(last) - first;
    for (int i = 0; i < count; ++i) table[i] = std::int32_t(first + RoundedQuotient(rise * i, count - 1));
    return kOk;
}

int RemapChannel(BitmapHandle* bm, const std::int32_t* table, int count, int channel, int fromPercent,
                 int toPercent) {
    if (!bm || bm->size != sizeof(BitmapHandle) || !(bm->flags & dz::kBitmapAllocated) || !bm->data)
        return kBadArgument;
    if (bm->bitsPerPixel != 24 && bm->bitsPerPixel != 32) return kBadArgument;
    if (!table || count < 1 || channel < 1 || channel > 3) return kBadArgument;
    if (fromPercent < 0 || toPercent > 100 || fromPercent > toPercent) return kBadArgument;

    // Rows by percent of the picture from its top; memory rows run the other
    // way in orientation 4.
    const int firstRow = int(std::int64_t(bm->height) * fromPercent / 100);
    const int endRow = int(std::int64_t(bm->height) * toPercent / 100);
    const int step = bm->bitsPerPixel / 8;
    const int byteInPixel = 3 - channel;  // B, G, R in memory
    GdiFlush();
    for (int row = firstRow; row < endRow; ++row) {
        const int memoryRow = bm->orientation == 4 ? bm->height - 1 - row : row;
        std::uint8_t* p = bm->data + std::size_t(memoryRow) * std::size_t(bm->stride) + byteInPixel;
        for (int x = 0; x < bm->width; ++x, p += step) {
            // Values the table does not reach keep their value.
            if (*p < count) *p = std::uint8_t(std::clamp<std::int32_t>(table[*p], 0, 255));
        }
    }
    return kOk;
}

}  // namespace ri
