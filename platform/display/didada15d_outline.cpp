// Bitmap outlines: a picture's silhouette resampled into a 1-bpp bitmap, and
// the region of a 1-bpp bitmap's set pixels.  The effects library draws a
// shape in the form of a bitmap with the two.
//
// The region is built by the plain GDI from one rectangle per run of set
// pixels (consecutive rows with the same runs share a rectangle), merged
// like a binary counter: a new piece joins the stack and equal-sized
// neighbours are combined, so every rectangle takes part in about log2(n)
// unions and only that many regions are alive at once.
#include "didada15d.h"

#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace dd {
namespace {

bool Prepared(const BitmapHandle* bm) { return bm && bm->size == sizeof(BitmapHandle); }

bool HasImage(const BitmapHandle* bm) {
    return Prepared(bm) && (bm->flags & dz::kBitmapAllocated) && bm->dib && bm->data;
}

bool ValidTransform(const BitmapTransform& t) {
    return t.kind == 1 && t.numX > 0 && t.denX > 0 && t.numY > 0 && t.denY > 0;
}

// The memory row that shows picture row y.
std::uint8_t* PictureRow(const BitmapHandle* bm, int y) {
    const int row = bm->orientation == 4 ? bm->height - 1 - y : y;
    return bm->data + std::size_t(row) * std::size_t(bm->stride);
}

// The picture row y of the bitmap in its own orientation's coordinates.
int OrientedRow(const BitmapHandle* bm, int y) { return bm->orientation == 4 ? bm->height - 1 - y : y; }

LONG Map(std::int64_t v, std::int32_t num, std::int32_t den, std::int32_t offset) {
    return LONG(v * num / den + offset);
}

// The union being built: regions of 1, 2, 4, ... pieces on a stack.
class RegionBuilder {
public:
    ~RegionBuilder() {
        for (auto& [rgn, pieces] : stack_) DeleteObject(rgn);
    }
    bool Add(LONG left, LONG top, LONG right, LONG bottom) {
        HRGN piece = CreateRectRgn(left, top, right, bottom);
        if (!piece) return false;
        stack_.emplace_back(piece, 1);
        while (stack_.size() >= 2 && stack_[stack_.size() - 2].second <= stack_.back().second) {
            if (!MergeTop()) return false;
        }
        return true;
    }
    // The whole union (an empty region when nothing was added), or null.
    HRGN Finish() {
        if (stack_.empty()) return CreateRectRgn(0, 0, 0, 0);
        while (stack_.size() >= 2) {
            if (!MergeTop()) return nullptr;
        }
        HRGN all = stack_.back().first;
        stack_.clear();
        return all;
    }

private:
    bool MergeTop() {
        auto [top, pieces] = stack_.back();
        stack_.pop_back();
        const bool ok = CombineRgn(stack_.back().first, stack_.back().first, top, RGN_OR) != ERROR;
        DeleteObject(top);
        stack_.back().second += pieces;
        return ok;
    }
    std::vector<std::pair<HRGN, int>> stack_;
};

// The runs [begin, end) of set pixels of one picture row.
void RowRuns(const BitmapHandle* bm, int y, std::vector<std::pair<int, int>>& runs) {
    runs.clear();
    const std::uint8_t* row = PictureRow(bm, y);
    int x = 0;
    while (x < bm->width) {
        while (x < bm->width && !(row[x >> 3] & (0x80 >> (x & 7)))) ++x;
        if (x == bm->width) break;
        const int begin = x;
        while (x < bm->width && (row[x >> 3] & (0x80 >> (x & 7)))) ++x;
        runs.emplace_back(begin, x);
    }
}

}  // namespace

int ResampleBitmap(BitmapHandle* dst, const BitmapHandle* src, const BitmapTransform& t, int background) {
    if (!Prepared(dst) || !Prepared(src) || !ValidTransform(t) || (background != 0 && background != 1))
        return dz::kBadArgument;
    if (dst->bitsPerPixel != 1 || dst->width < 1 || dst->height < 1) return dz::kBadArgument;
    if (!HasImage(src)) return dz::kNoImage;
    if (!HasImage(dst)) {
        const RGBQUAD blackWhite[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
        const int r = dz::AllocateBitmap(dst, sizeof *dst, dst->memoryKind, dst->width, dst->height, 1,
                                         dst->colorOrder, blackWhite, dst->orientation == 4 ? 4 : 1, nullptr, 0);
        if (r != dz::kOk) return r;
    }

    // Nearest pixel by centres: destination column x shows the source column
    // under its middle, (x + 1/2) * srcWidth / numX.
    const auto sample = [](int i, int srcExtent, int num) {
        return int((2 * std::int64_t(i) + 1) * srcExtent / (2 * std::int64_t(num)));
    };
    std::vector<int> columns(std::size_t(dst->width), -1);
    for (int x = 0; x < dst->width && x < t.numX; ++x) columns[std::size_t(x)] = sample(x, src->width, t.numX);
    const std::uint8_t* lookup = (src->flags & dz::kBitmapLookupTable) ? src->lookupTable : nullptr;
    const COLORREF paper = background == 1 ? RGB(255, 255, 255) : RGB(0, 0, 0);

    GdiFlush();
    std::vector<COLORREF> line(std::size_t(src->width));
    int lineRow = -1;
    for (int y = 0; y < dst->height; ++y) {
        std::uint8_t* out = PictureRow(dst, y);
        std::memset(out, 0, std::size_t(dst->stride));
        if (y >= t.numY) continue;
        const int sy = sample(y, src->height, t.numY);
        if (sy != lineRow) {
            for (int sx = 0; sx < src->width; ++sx) {
                COLORREF c = dz::GetBitmapPixel(src, sx, OrientedRow(src, sy));
                if (lookup) c = RGB(lookup[GetRValue(c)], lookup[GetGValue(c)], lookup[GetBValue(c)]);
                line[std::size_t(sx)] = c & 0xFFFFFF;
            }
            lineRow = sy;
        }
        for (int x = 0; x < dst->width; ++x) {
            const int sx = columns[std::size_t(x)];
            if (sx >= 0 && line[std::size_t(sx)] != paper) out[x >> 3] |= std::uint8_t(0x80 >> (x & 7));
        }
    }
    return dz::kOk;
}

int RegionFromBitmap(const BitmapHandle* bm, const BitmapTransform& t, HRGN* out) {
    if (out) *out = nullptr;
    if (!out || !Prepared(bm) || !ValidTransform(t) || bm->bitsPerPixel != 1) return dz::kBadArgument;
    if (!HasImage(bm)) return dz::kNoImage;
    GdiFlush();

    RegionBuilder builder;
    std::vector<std::pair<int, int>> runs, next;
    int y = 0;
    RowRuns(bm, 0, runs);
    while (y < bm->height) {
        // Rows with the same runs make one band.
        int end = y + 1;
        for (; end < bm->height; ++end) {
            RowRuns(bm, end, next);
            if (next != runs) break;
        }
        const LONG top = Map(y, t.numY, t.denY, t.offsetY), bottom = Map(end, t.numY, t.denY, t.offsetY);
        for (const auto& [begin, stop] : runs) {
            if (top < bottom &&
                !builder.Add(Map(begin, t.numX, t.denX, t.offsetX), top, Map(stop, t.numX, t.denX, t.offsetX), bottom))
                return dz::kNoMemory;
        }
        y = end;
        std::swap(runs, next);
    }
    *out = builder.Finish();
    return *out ? dz::kOk : dz::kNoMemory;
}

}  // namespace dd
