/*
 * Sends rendered frames to a file descriptor, either as raw pixel words or as a PNG. Both routes
 * end in WriteAll, which reports failure through a false return and an error string. Raw frames
 * pass through a chunk buffer the caller supplies, while PNG bytes gather in a PngWriteState that
 * libpng reaches through its I/O pointer. The descriptor stays open and belongs to the caller, and
 * a failure can leave part of the output written.
 */
#include "write.h"

#include <unistd.h>

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstring>
#include <filesystem>

namespace duvivu {

static std::string Lower(std::string s) {
    // The cast matters because tolower is undefined for negative char values, such as UTF-8 bytes
    // where char is signed.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string Extension(const std::string& path) { return Lower(std::filesystem::path(path).extension().string()); }

bool WriteAll(int fd, const void* data, std::size_t size, std::string& error) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno == EPIPE ? "the reading end went away" : std::strerror(errno);
            return false;
        }
        // write() may accept fewer bytes than asked, so the loop goes on from the first unwritten
        // byte.
        p += n;
        size -= std::size_t(n);
    }
    return true;
}

namespace {
// Pixels with an opaque alpha byte; built for AVX2 as well, chosen at run time.
__attribute__((target_clones("avx2", "default"))) void CopyOpaque(std::uint32_t* __restrict out,
                                                                  const std::uint32_t* __restrict in,
                                                                  std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) out[i] = in[i] | 0xFF000000u;
}
}  // namespace

// In chunks of rows small enough to stay in the cache until write() copies
// them out.
bool WriteBgra(int fd, const Frame& f, std::vector<std::uint32_t>& chunk, std::string& error) {
    // 2^14 pixels are 64 KiB: a width of 1920 gives 8 rows, and one above 16384 still gives 1. The
    // width is the divisor, so it must not be zero.
    const std::size_t rowsPerChunk = std::max<std::size_t>(1, (1u << 14) / std::size_t(f.width));
    chunk.resize(rowsPerChunk * std::size_t(f.width));
    for (int y = 0; y < f.height;) {
        const int rows = int(std::min<std::size_t>(rowsPerChunk, std::size_t(f.height - y)));
        const std::uint32_t* in = f.pixels + std::size_t(y) * std::size_t(f.width);
        const std::size_t count = std::size_t(rows) * std::size_t(f.width);
        CopyOpaque(chunk.data(), in, count);
        if (!WriteAll(fd, chunk.data(), count * sizeof(std::uint32_t), error)) return false;
        y += rows;
    }
    return true;
}

namespace {
struct PngWriteState {
    int fd;
    bool failed = false;
    std::string error;
    std::vector<std::uint8_t> buffer;
};

void PngWrite(png_structp png, png_bytep data, png_size_t size) {
    auto* s = static_cast<PngWriteState*>(png_get_io_ptr(png));
    // A write failure is only recorded here, so libpng encodes on to the end while its later bytes
    // are dropped.
    if (s->failed) return;
    s->buffer.insert(s->buffer.end(), data, data + size);
    if (s->buffer.size() >= (1u << 16)) {
        if (!WriteAll(s->fd, s->buffer.data(), s->buffer.size(), s->error)) s->failed = true;
        s->buffer.clear();
    }
}
// Passing a null flush function instead would make libpng fall back to its stdio one, which
// expects a FILE* as the I/O pointer.
void PngFlush(png_structp) {}

bool WritePngRows(png_structp png, png_infop info, const Frame& f) {
    // libpng reports errors by jumping back here, so no local object with a destructor may live in
    // this function.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, png_uint_32(f.width), png_uint_32(f.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 3);
    png_write_info(png, info);
    png_set_bgr(png);
    png_set_filler(png, 0, PNG_FILLER_AFTER);  // the screen's fourth byte is not written
    for (int y = 0; y < f.height; ++y) {
        png_write_row(png, reinterpret_cast<png_const_bytep>(f.pixels + std::size_t(y) * std::size_t(f.width)));
    }
    png_write_end(png, info);
    return true;
}

}  // namespace

bool WritePng(int fd, const Frame& f, std::string& error) {
    PngWriteState state{fd, false, {}, {}};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        error = "out of memory";
        return false;
    }
    png_set_write_fn(png, &state, PngWrite, PngFlush);
    const bool ok = WritePngRows(png, info, f);
    png_destroy_write_struct(&png, &info);
    // The last bytes, fewer than 64 KiB, never reached PngWrite's threshold and go out here; a
    // small image is written entirely by this call.
    if (ok && !state.failed && !state.buffer.empty())
        state.failed = !WriteAll(fd, state.buffer.data(), state.buffer.size(), state.error);
    if (!ok || state.failed) {
        error = state.failed ? state.error : "the PNG encoder failed";
        return false;
    }
    return true;
}

}  // namespace duvivu
