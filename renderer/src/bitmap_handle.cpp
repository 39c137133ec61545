// Kernel bitmaps from pictures: the rows are handed to AllocateBitmap in the
// DIB layout it keeps (B, G, R(, X), rows padded to 32 bits), so the kernel
// copies them once and the picture needs no conversion of its own.
#include <duvivu/bitmap_handle.h>

#include <cstring>
#include <vector>

namespace duvivu {

// Builds, replaces and frees the one image behind a KernelBitmap. Reset is the single way back to
// the empty state, shared by the destructor, by Assign before it allocates and by Assign after a
// kernel failure. LoadKernelBitmap decodes a file into a temporary Image and passes it to Assign,
// so picture and kernel copy exist together for a moment.
KernelBitmap::KernelBitmap() {
    std::memset(&bm_, 0, sizeof bm_);
    dz::InitBitmap(&bm_, sizeof bm_, 0, 0, 24);
}

KernelBitmap::~KernelBitmap() { Reset(); }

void KernelBitmap::Reset() {
    if (allocated()) dz::FreeBitmap(&bm_);
    dz::InitBitmap(&bm_, sizeof bm_, 0, 0, 24);
}

int KernelBitmap::Assign(const Image& img, int bitsPerPixel) {
    if (img.empty() || img.pixels.size() != std::size_t(img.width) * std::size_t(img.height)) return dz::kBadArgument;
    if (bitsPerPixel != 8 && bitsPerPixel != 24 && bitsPerPixel != 32) return dz::kBadArgument;
    // Both argument checks come first, so a refused picture leaves the previous image in place;
    // from here on it is gone, even when the allocation fails.
    Reset();
    // Grey levels start out as 24-bit rows; ReduceBitmap below brings them down to 8 bits.
    const int depth = bitsPerPixel == 8 ? 24 : bitsPerPixel;
    // Rounds a row up to whole 32-bit words: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32 = 4
    // words, so 16 bytes with one of padding.
    const std::size_t stride = ((std::size_t(img.width) * std::size_t(depth) + 31) / 32) * 4;
    std::vector<std::uint8_t> rows(stride * std::size_t(img.height), 0);
    for (int y = 0; y < img.height; ++y) {
        std::uint8_t* out = &rows[std::size_t(y) * stride];
        const std::uint32_t* in = &img.pixels[std::size_t(y) * std::size_t(img.width)];
        if (depth == 32) {
            for (int x = 0; x < img.width; ++x) {
                const std::uint32_t p = in[x] & 0x00FFFFFFu;
                std::memcpy(out + std::size_t(x) * 4, &p, 4);
            }
        } else {
            for (int x = 0; x < img.width; ++x) {
                out[std::size_t(x) * 3] = std::uint8_t(in[x]);
                out[std::size_t(x) * 3 + 1] = std::uint8_t(in[x] >> 8);
                out[std::size_t(x) * 3 + 2] = std::uint8_t(in[x] >> 16);
            }
        }
    }
    int r = dz::AllocateBitmap(&bm_, sizeof bm_, 0, img.width, img.height, depth, 2, nullptr, 1, rows.data(),
                               rows.size());
    if (r == dz::kOk && bitsPerPixel == 8) r = dz::ReduceBitmap(&bm_, 8);
    if (r != dz::kOk) Reset();
    return r;
}

bool LoadKernelBitmap(const std::string& path, KernelBitmap& out, std::string& error, int bitsPerPixel) {
    Image img;
    if (!LoadImage(path, img, error)) return false;
    const int r = out.Assign(img, bitsPerPixel);
    if (r != dz::kOk) {
        error = "the kernel cannot make a bitmap of it (result " + std::to_string(r) + ")";
        return false;
    }
    return true;
}

}  // namespace duvivu
