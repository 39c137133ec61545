/*
 * Turns a stream of rendered frames into PNG, WebP, GIF, video or raw output. OpenSink checks the
 * configuration, chooses a sink from the path and returns it ready for use; the caller then passes
 * frames to Add in rising order and calls Finish once. Sinks that produce files write to a
 * TempFile and commit it as the last step of Finish, so a failed run does not put a half-made file
 * under the final name. The raw sink writes straight to standard output and has nothing to commit.
 * Failures come back as false or null, with the reason in the error argument.
 */
#include "sinks.h"

#include "temp_file.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gif_lib.h>
#include <png.h>
#include <webp/encode.h>
#include <webp/mux.h>
extern "C" {
#include <libimagequant.h>
}

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csetjmp>
#include <cstring>
#include <filesystem>

extern char** environ;

namespace duvivu {
namespace {

namespace fs = std::filesystem;

// The cast matters: std::tolower is undefined for negative values, which a plain char holds for
// non-ASCII bytes where char is signed.
std::string Lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Keeps the leading dot, so "Clip.PNG" gives ".png". A name that is nothing but a dot and letters,
// such as "out/.gif", has an empty extension by the rules of std::filesystem.
std::string Extension(const std::string& path) { return Lower(fs::path(path).extension().string()); }

// A write to a pipe may take only part of the data, so the loop advances by what was accepted
// until nothing is left. An interrupted call is repeated. After a failure, an unknown part of the
// data may already be out, so callers give up rather than retry.
bool WriteAll(int fd, const void* data, std::size_t size, std::string& error) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            // EPIPE reaches this point only if SIGPIPE is ignored, as VideoSink::Open arranges; by
            // default the signal would end the process first.
            error = errno == EPIPE ? "the reading end went away" : std::strerror(errno);
            return false;
        }
        p += n;
        size -= std::size_t(n);
    }
    return true;
}

// Pixels with an opaque alpha byte; built for AVX2 as well, chosen at run time.
__attribute__((target_clones("avx2", "default"))) void CopyOpaque(std::uint32_t* __restrict out,
                                                                  const std::uint32_t* __restrict in,
                                                                  std::size_t count) {
    // The fourth byte of a screen pixel carries no alpha, so it is forced to 255 here. On a
    // little-endian machine the 32-bit value 0xAARRGGBB lies in memory as B, G, R, A, which is the
    // order the readers expect.
    for (std::size_t i = 0; i < count; ++i) out[i] = in[i] | 0xFF000000u;
}

// Frames as B, G, R, A bytes with an opaque alpha, in chunks of rows small
// enough to stay in the cache until write() copies them out.
bool WriteBgra(int fd, const Frame& f, std::vector<std::uint32_t>& chunk, std::string& error) {
    // A chunk is at most 16384 pixels, or one row if a row is longer. A width of 1920 gives 8
    // rows, 15360 pixels or 61440 bytes; a width of 20000 divides to 0 and is raised to 1. The
    // width must not be zero.
    const std::size_t rowsPerChunk = std::max<std::size_t>(1, (1u << 14) / std::size_t(f.width));
    // The caller owns the buffer and passes the same one for every frame, so after the first frame
    // this normally allocates nothing.
    chunk.resize(rowsPerChunk * std::size_t(f.width));
    for (int y = 0; y < f.height;) {
        // The last chunk may be shorter: 1080 rows in chunks of 8 come out even, while 1084 rows
        // leave 4 for the end.
        const int rows = int(std::min<std::size_t>(rowsPerChunk, std::size_t(f.height - y)));
        const std::uint32_t* in = f.pixels + std::size_t(y) * std::size_t(f.width);
        const std::size_t count = std::size_t(rows) * std::size_t(f.width);
        CopyOpaque(chunk.data(), in, count);
        if (!WriteAll(fd, chunk.data(), count * sizeof(std::uint32_t), error)) return false;
        y += rows;
    }
    return true;
}

// ---- PNG ------------------------------------------------------------------
struct PngWriteState {
    int fd;
    // Once set, later output from libpng is dropped; WritePng reads the flag after encoding and
    // reports the stored error.
    bool failed = false;
    std::string error;
    // Encoded bytes not yet written. WritePng must write what remains here, since PngWrite empties
    // it only at 64 KiB.
    std::vector<std::uint8_t> buffer;
};

// Called by libpng for each small piece of output; pieces are gathered so that they do not each
// cost a system call. A failed write is only recorded, and the encoder runs on to its end with its
// output discarded.
void PngWrite(png_structp png, png_bytep data, png_size_t size) {
    auto* s = static_cast<PngWriteState*>(png_get_io_ptr(png));
    if (s->failed) return;
    s->buffer.insert(s->buffer.end(), data, data + size);
    if (s->buffer.size() >= (1u << 16)) {
        if (!WriteAll(s->fd, s->buffer.data(), s->buffer.size(), s->error)) s->failed = true;
        s->buffer.clear();
    }
}
// Does nothing on purpose, as WritePng writes the remainder itself. It still has to be passed:
// given a null flush function, libpng falls back to its own, which takes the io pointer for a
// FILE*.
void PngFlush(png_structp) {}

bool WritePngRows(png_structp png, png_infop info, const Frame& f) {
    // libpng reports errors by jumping back here, which then returns false. The jump skips C++
    // destructors, so this function holds no objects that need one; the state and its buffer live
    // in WritePng, outside the jump.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, png_uint_32(f.width), png_uint_32(f.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Below zlib's usual level of 6: faster encoding in exchange for somewhat larger files.
    png_set_compression_level(png, 3);
    png_write_info(png, info);
    // Pixels lie in memory as B, G, R and a spare byte, while PNG stores R, G, B; without this
    // call red and blue would change places.
    png_set_bgr(png);
    png_set_filler(png, 0, PNG_FILLER_AFTER);  // the screen's fourth byte is not written
    for (int y = 0; y < f.height; ++y) {
        png_write_row(png, reinterpret_cast<png_const_bytep>(f.pixels + std::size_t(y) * std::size_t(f.width)));
    }
    png_write_end(png, info);
    return true;
}

bool WritePng(int fd, const Frame& f, std::string& error) {
    PngWriteState state{fd, false, {}, {}};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        // Accepts null for either structure, so one call covers both ways the creation can fail.
        png_destroy_write_struct(&png, &info);
        error = "out of memory";
        return false;
    }
    png_set_write_fn(png, &state, PngWrite, PngFlush);
    const bool ok = WritePngRows(png, info, f);
    png_destroy_write_struct(&png, &info);
    // Writes the tail that never reached PngWrite's 64 KiB limit; for a small picture that is the
    // whole file.
    if (ok && !state.failed && !state.buffer.empty())
        state.failed = !WriteAll(fd, state.buffer.data(), state.buffer.size(), state.error);
    if (!ok || state.failed) {
        error = state.failed ? state.error : "the PNG encoder failed";
        return false;
    }
    return true;
}

class PngSink final : public FrameSink {
public:
    PngSink(const SinkConfig& c, TempFile file) : c_(c), file_(std::move(file)) {}
    // With a frame index set, only that frame is kept; otherwise each frame replaces the one
    // before, which leaves the last. Nothing is encoded until Finish.
    bool Add(const Frame& f, std::string&) override {
        if (c_.frameIndex >= 0 && f.index != c_.frameIndex) return true;
        // The pixels are copied because they are used after Add has returned. keptFrame_ must then
        // point at the copy, not at the caller's memory.
        kept_.assign(f.pixels, f.pixels + std::size_t(f.width) * std::size_t(f.height));
        keptFrame_ = f;
        keptFrame_.pixels = kept_.data();
        have_ = true;
        return true;
    }
    bool Finish(std::int64_t frames, std::string& error) override {
        if (!have_) {
            error = "no frame " + std::to_string(c_.frameIndex) + " (the animation has " +
                    std::to_string(frames) + " frames, 0.." + std::to_string(frames - 1) + ")";
            return false;
        }
        // The commit runs only if the encoder succeeded, so a broken picture does not take the
        // final name.
        return WritePng(file_.fd(), keptFrame_, error) && file_.Commit(c_.overwrite, error);
    }

private:
    SinkConfig c_;
    TempFile file_;
    std::vector<std::uint32_t> kept_;
    Frame keptFrame_;
    bool have_ = false;
};

// A PNG sequence: every frame goes to a temporary file beside its final
// name; all are renamed when the sequence is complete.
class SequenceSink final : public FrameSink {
public:
    SequenceSink(const SinkConfig& c, std::string pattern, bool createdDir, std::string dir)
        : c_(c), pattern_(std::move(pattern)), createdDir_(createdDir), dir_(std::move(dir)) {}
    // The temporary files must go first, since rmdir removes only an empty directory. The
    // directory is removed only if OpenSink created it and the sequence was not completed.
    ~SequenceSink() override {
        files_.clear();
        if (createdDir_ && !done_) ::rmdir(dir_.c_str());
    }
    // The pattern is used as a printf format, so it must hold exactly one %d and no other
    // conversion; OpenSink sees to that. "out/frame-%04d.png" with index 7 gives
    // "out/frame-0007.png". The index is narrowed to int because %d reads an int.
    static std::string Name(const std::string& pattern, std::int64_t index) {
        char buf[4096];
        std::snprintf(buf, sizeof buf, pattern.c_str(), int(index));
        return buf;
    }
    bool Add(const Frame& f, std::string& error) override {
        TempFile file;
        if (!file.Create(Name(pattern_, f.index), error) || !WritePng(file.fd(), f, error) || !file.Close(error))
            return false;
        files_.push_back(std::move(file));
        return true;
    }
    bool Finish(std::int64_t, std::string& error) override {
        // All names are checked before the first rename, so one existing file refuses the sequence
        // while no frame has yet been moved into place.
        if (!c_.overwrite) {
            for (const TempFile& f : files_) {
                if (PathExists(f.target())) {
                    error = f.target() + " exists (use -y to overwrite it)";
                    return false;
                }
            }
        }
        for (TempFile& f : files_)
            if (!f.Commit(c_.overwrite, error)) return false;
        // Set only after every commit; from here on the destructor leaves the directory alone.
        done_ = true;
        return true;
    }

private:
    SinkConfig c_;
    std::string pattern_;
    bool createdDir_;
    std::string dir_;
    std::vector<TempFile> files_;
    bool done_ = false;
};

// ---- WebP -------------------------------------------------------------------
class WebpSink final : public FrameSink {
public:
    WebpSink(const SinkConfig& c, TempFile file) : c_(c), file_(std::move(file)) {}
    ~WebpSink() override {
        if (enc_) WebPAnimEncoderDelete(enc_);
    }
    // Must succeed before the first Add, which uses both enc_ and config_.
    bool Open(std::string& error) {
        WebPAnimEncoderOptions options;
        // Both functions compare the version the headers were compiled with to that of the
        // library, and return 0 if they do not fit.
        if (!WebPAnimEncoderOptionsInit(&options) || !WebPConfigInit(&config_)) {
            error = "the WebP library does not match its headers";
            return false;
        }
        // A loop count of 0 means the animation repeats without end.
        options.anim_params.loop_count = 0;
        options.allow_mixed = 0;
        config_.lossless = 1;
        // For lossless WebP, method and quality set the effort spent on compression, not the
        // fidelity, so the pixels stay exact whatever their values.
        config_.method = 1;
        config_.quality = 50;
        enc_ = WebPAnimEncoderNew(c_.width, c_.height, &options);
        if (!enc_) {
            error = "the WebP encoder cannot start";
            return false;
        }
        return true;
    }
    // Milliseconds from the start, computed from the index each time so that rounding errors do
    // not add up. At 30 frames a second, frames 1, 2 and 3 start at 33, 67 and 100.
    int Timestamp(std::int64_t index) const { return int(std::llround(double(index) * 1000.0 / c_.fps)); }
    bool Add(const Frame& f, std::string& error) override {
        WebPPicture pic;
        WebPPictureInit(&pic);
        pic.use_argb = 1;
        pic.width = f.width;
        pic.height = f.height;
        // The BGRX import ignores the fourth byte, so the frame needs no opaque alpha here. The
        // stride is in bytes, four for each pixel.
        const bool ok = WebPPictureImportBGRX(&pic, reinterpret_cast<const std::uint8_t*>(f.pixels), f.width * 4) &&
                        WebPAnimEncoderAdd(enc_, &pic, Timestamp(f.index), &config_);
        // Needed on success and failure alike, as the import allocates the picture's own pixel
        // memory.
        WebPPictureFree(&pic);
        if (!ok) error = std::string("the WebP encoder failed: ") + WebPAnimEncoderGetError(enc_);
        return ok;
    }
    bool Finish(std::int64_t frames, std::string& error) override {
        WebPData data;
        WebPDataInit(&data);
        // A frame without a picture marks the end of the animation and so gives the last frame its
        // duration: 90 frames at 30 a second end at 3000 ms. It has to come before the assembly.
        bool ok = WebPAnimEncoderAdd(enc_, nullptr, Timestamp(frames), nullptr) &&
                  WebPAnimEncoderAssemble(enc_, &data);
        if (!ok) {
            error = std::string("the WebP encoder failed: ") + WebPAnimEncoderGetError(enc_);
        } else {
            ok = WriteAll(file_.fd(), data.bytes, data.size, error) && file_.Commit(c_.overwrite, error);
        }
        // The assembled file is held in memory allocated by the library; clearing is also valid if
        // the assembly failed, since the data was initialised first.
        WebPDataClear(&data);
        return ok;
    }

private:
    SinkConfig c_;
    TempFile file_;
    WebPAnimEncoder* enc_ = nullptr;
    WebPConfig config_;
};

// ---- GIF --------------------------------------------------------------------
// One palette for the whole animation, made from both pictures, keeps a
// pixel's colour from flickering between frames; without dithering an
// unchanged pixel keeps its index, so each frame stores only the rectangle
// that changed.  Delays are whole centiseconds and browsers stretch those
// below 2, so frames closer than that are merged.
struct RowSource {
    // Borrowed, not owned: the pixels and the RowSource itself must outlive the liq_image made
    // from them, because the quantiser fetches rows through RgbaRow when it needs them.
    const std::uint32_t* pixels;
    int width;
};

// Gives libimagequant one row at a time, so no converted copy of the whole picture is needed here.
// A pixel 0x00336699 becomes red 0x33, green 0x66, blue 0x99, with alpha fixed at 255.
void RgbaRow(liq_color rowOut[], int row, int width, void* user) {
    const auto* s = static_cast<const RowSource*>(user);
    const std::uint32_t* in = s->pixels + std::size_t(row) * std::size_t(s->width);
    for (int x = 0; x < width; ++x) {
        const std::uint32_t p = in[x];
        rowOut[x] = liq_color{std::uint8_t(p >> 16), std::uint8_t(p >> 8), std::uint8_t(p), 255};
    }
}

// Holds each picture back until the next different one arrives, because a GIF frame states its own
// duration. pending_ is the picture waiting to be written, shown_ is what a viewer has on screen
// after the frames written so far, and cur_ receives the newest frame; all three hold palette
// indices.
class GifSink final : public FrameSink {
public:
    GifSink(const SinkConfig& c, TempFile file) : c_(c), file_(std::move(file)) {}
    // Finish sets gif_ to null after closing it, so the encoder is closed here only if the
    // animation was abandoned.
    ~GifSink() override {
        if (gif_) EGifCloseFile(gif_, nullptr);
        if (result_) liq_result_destroy(result_);
        if (attr_) liq_attr_destroy(attr_);
    }
    bool Open(std::string& error) {
        attr_ = liq_attr_create();
        if (!attr_) return Fail(error, "the quantiser cannot start");
        // Speed runs from slow and careful at 1 to fast and coarse at the upper end; 8 leans
        // towards fast.
        liq_set_speed(attr_, 8);
        liq_histogram* hist = liq_histogram_create(attr_);
        // Every source adds to a single histogram, so the palette is settled before the first
        // frame and serves the whole animation. Null or empty pictures are passed over.
        for (const Image* img : c_.paletteSources) {
            if (!img || img->empty()) continue;
            RowSource src{img->pixels.data(), img->width};
            liq_image* im = liq_image_create_custom(attr_, RgbaRow, &src, img->width, img->height, 0);
            if (im) liq_histogram_add_image(hist, attr_, im);
            liq_image_destroy(im);
        }
        for (std::uint32_t color : c_.fixedColors)
            liq_histogram_add_fixed_color(hist,
                                          liq_color{std::uint8_t(color >> 16), std::uint8_t(color >> 8),
                                                    std::uint8_t(color), 255},
                                          0);
        const liq_error qe = liq_histogram_quantize(hist, attr_, &result_);
        liq_histogram_destroy(hist);
        if (qe != LIQ_OK || !result_) return Fail(error, "the quantiser cannot make a palette");
        liq_set_dithering_level(result_, 0.0f);
        const liq_palette* pal = liq_get_palette(result_);
        ColorMapObject* map = GifMakeMapObject(256, nullptr);
        if (!map) return Fail(error, "out of memory");
        // The GIF table has 256 entries whatever the quantiser returned; a palette of 200 colours
        // leaves entries 200 to 255 black, and no pixel refers to them.
        for (int i = 0; i < 256; ++i) {
            const liq_color col = i < int(pal->count) ? pal->entries[i] : liq_color{0, 0, 0, 255};
            map->Colors[i] = GifColorType{col.r, col.g, col.b};
        }
        // EGifCloseFile also closes the descriptor it was given. A duplicate lets file_ keep its
        // own for the commit.
        const int fd = ::dup(file_.fd());
        int err = 0;
        gif_ = fd >= 0 ? EGifOpenFileHandle(fd, &err) : nullptr;
        if (!gif_) {
            if (fd >= 0) ::close(fd);
            GifFreeMapObject(map);
            return Fail(error, "the GIF encoder cannot start");
        }
        // Selects GIF89a, the version that has the control and application extensions used for
        // delays and looping.
        EGifSetGifVersion(gif_, true);
        const bool ok = EGifPutScreenDesc(gif_, c_.width, c_.height, 8, 0, map) == GIF_OK;
        // The encoder took its own copy of the table with the screen description, so this one can
        // go, whether that call succeeded or not.
        GifFreeMapObject(map);
        // Loop for ever.
        static const unsigned char kLoop[3] = {1, 0, 0};
        if (!ok || EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
            EGifPutExtensionBlock(gif_, 11, "NETSCAPE2.0") != GIF_OK ||
            EGifPutExtensionBlock(gif_, 3, kLoop) != GIF_OK || EGifPutExtensionTrailer(gif_) != GIF_OK)
            return Fail(error, "the GIF encoder failed");
        const std::size_t n = std::size_t(c_.width) * std::size_t(c_.height);
        cur_.resize(n);
        pending_.resize(n);
        // These zeros are not compared with the first picture, since first_ makes WritePending
        // store that one whole.
        shown_.assign(n, 0);
        return true;
    }
    // Start time in hundredths of a second, rounded from the index so that errors do not add up.
    std::int64_t Centis(std::int64_t index) const { return std::llround(double(index) * 100.0 / c_.fps); }
    // At 60 frames a second, frames 0 to 3 start at 0, 2, 3 and 5. If all differ, frame 1 causes
    // frame 0 to be written with delay 2; frame 2 is only 1 after frame 1 and takes its place,
    // keeping start 2; frame 3 then causes that picture to be written with delay 3. The total time
    // is kept.
    bool Add(const Frame& f, std::string& error) override {
        RowSource src{f.pixels, f.width};
        liq_image* im = liq_image_create_custom(attr_, RgbaRow, &src, f.width, f.height, 0);
        const liq_error e = im ? liq_write_remapped_image(result_, im, cur_.data(), cur_.size()) : LIQ_OUT_OF_MEMORY;
        liq_image_destroy(im);
        if (e != LIQ_OK) return Fail(error, "the quantiser failed");
        const std::int64_t start = Centis(f.index);
        if (!havePending_) {
            // Swapping hands over the buffer without copying; cur_ then holds old data, which the
            // next remap overwrites completely.
            std::swap(cur_, pending_);
            pendingStart_ = start;
            havePending_ = true;
            return true;
        }
        if (cur_ == pending_) return true;  // the pending frame just lasts longer
        if (start - pendingStart_ < 2) {    // too close: the newer picture replaces it
            std::swap(cur_, pending_);
            return true;
        }
        if (!WritePending(start - pendingStart_, error)) return false;
        std::swap(cur_, pending_);
        pendingStart_ = start;
        return true;
    }
    bool Finish(std::int64_t frames, std::string& error) override {
        // The last picture lasts until the end of the animation, but at least 2, since no later
        // frame is left to merge it with.
        if (havePending_ && !WritePending(std::max<std::int64_t>(2, Centis(frames) - pendingStart_), error))
            return false;
        // Closing writes the GIF trailer, so it must come before the commit. gif_ is cleared even
        // on an error, which keeps the destructor from closing it again.
        const int r = EGifCloseFile(gif_, nullptr);
        gif_ = nullptr;
        if (r != GIF_OK) return Fail(error, "the GIF encoder failed");
        return file_.Commit(c_.overwrite, error);
    }

private:
    static bool Fail(std::string& error, const char* why) {
        error = why;
        return false;
    }
    // Writes pending_ as one GIF frame lasting delay hundredths of a second and brings shown_ up
    // to date.
    bool WritePending(std::int64_t delay, std::string& error) {
        // The rectangle in which the pending frame differs from what is shown.
        const int w = c_.width, h = c_.height;
        // Starts as an empty rectangle that any changed row widens. If row 3 differs in columns 5
        // to 9 and row 7 only in column 2, the result is x 2 to 9 and y 3 to 7, stored as 8 by 5
        // pixels.
        int x0 = w, y0 = h, x1 = -1, y1 = -1;
        for (int y = 0; y < h; ++y) {
            const std::uint8_t* a = &pending_[std::size_t(y) * std::size_t(w)];
            const std::uint8_t* b = &shown_[std::size_t(y) * std::size_t(w)];
            // Skipping equal rows also guards the two scans below: they have no bounds check and
            // stop only because the row is known to hold a difference.
            if (!first_ && std::memcmp(a, b, std::size_t(w)) == 0) continue;
            int l = 0, r = w - 1;
            if (!first_) {
                while (a[l] == b[l]) ++l;
                while (a[r] == b[r]) --r;
            }
            x0 = std::min(x0, l);
            x1 = std::max(x1, r);
            y0 = std::min(y0, y);
            y1 = y;
        }
        // This happens when a short-lived picture was replaced by one equal to what is already on
        // screen. The format has no frame without pixels, so the top left one is stored again.
        if (x1 < 0) x0 = y0 = x1 = y1 = 0;  // nothing changed: one pixel carries the delay
        first_ = false;
        // The old picture must stay on screen, because each frame covers only its changed
        // rectangle. The delay field has 16 bits, hence the cap at 65535, about 655 seconds.
        GraphicsControlBlock gcb{DISPOSE_DO_NOT, false, int(std::min<std::int64_t>(delay, 65535)),
                                 NO_TRANSPARENT_COLOR};
        GifByteType ext[4];
        EGifGCBToExtension(&gcb, ext);
        if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, ext) != GIF_OK ||
            EGifPutImageDesc(gif_, x0, y0, x1 - x0 + 1, y1 - y0 + 1, false, nullptr) != GIF_OK)
            return Fail(error, "the GIF encoder failed");
        for (int y = y0; y <= y1; ++y) {
            std::uint8_t* row = &pending_[std::size_t(y) * std::size_t(w) + std::size_t(x0)];
            if (EGifPutLine(gif_, row, x1 - x0 + 1) != GIF_OK) return Fail(error, "the GIF encoder failed");
            // Copying the rectangle is enough: outside it shown_ already equals pending_, and the
            // first frame's rectangle is the whole picture.
            std::memcpy(&shown_[std::size_t(y) * std::size_t(w) + std::size_t(x0)], row, std::size_t(x1 - x0 + 1));
        }
        return true;
    }

    SinkConfig c_;
    TempFile file_;
    liq_attr* attr_ = nullptr;
    liq_result* result_ = nullptr;
    GifFileType* gif_ = nullptr;
    std::vector<std::uint8_t> cur_, pending_, shown_;
    std::int64_t pendingStart_ = 0;
    bool havePending_ = false;
    bool first_ = true;
};

// ---- video through ffmpeg -----------------------------------------------------
std::string FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string p = path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t at = 0;
    // The comparison includes the end so that a trailing colon counts as an empty entry: for
    // "/bin:" the second round starts at 5, the length, and looks in the current directory, as
    // PATH rules require.
    while (at <= p.size()) {
        const std::size_t end = std::min(p.find(':', at), p.size());
        std::string dir = p.substr(at, end - at);
        if (dir.empty()) dir = ".";
        const std::string candidate = dir + "/" + name;
        struct stat st;
        // The check for a regular file is needed because a directory with search permission also
        // passes X_OK.
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        at = end + 1;
    }
    return {};
}

// Six significant digits without trailing zeros: 30 becomes "30" and 30000/1001 becomes "29.97".
std::string FormatNumber(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

class VideoSink final : public FrameSink {
public:
    VideoSink(const SinkConfig& c, TempFile file) : c_(c), file_(std::move(file)) {}
    // Acts only if Finish did not run to its wait. The child is ended and reaped before the
    // members are destroyed, so ffmpeg is no longer writing when file_ goes.
    ~VideoSink() override {
        if (pipe_ >= 0) ::close(pipe_);
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status;
            ::waitpid(pid_, &status, 0);
        }
    }
    bool Open(const std::string& program, std::string& error) {
        // A reader that stops early must give an error here, not a signal.
        ::signal(SIGPIPE, SIG_IGN);
        const std::string ext = Extension(c_.path);
        // The input options describe exactly what WriteBgra sends, as raw video has no header to
        // tell ffmpeg. -y is needed because the temporary file already exists. The padding turns
        // 641x480 into 642x480.
        std::vector<std::string> args = {program, "-hide_banner", "-loglevel", "error", "-y", "-f", "rawvideo",
                                         "-pix_fmt", "bgra", "-s",
                                         std::to_string(c_.width) + "x" + std::to_string(c_.height), "-framerate",
                                         FormatNumber(c_.fps), "-i", "pipe:0", "-an",
                                         // 4:2:0 video needs even sides.
                                         "-vf", "pad=ceil(iw/2)*2:ceil(ih/2)*2"};
        if (ext == ".webm") {
            // With a bitrate of 0, the crf value alone sets the quality for VP9.
            args.insert(args.end(), {"-c:v", "libvpx-vp9", "-pix_fmt", "yuv420p", "-b:v", "0", "-crf", "32",
                                     "-deadline", "realtime", "-cpu-used", "8", "-row-mt", "1", "-f", "webm"});
        } else {
            args.insert(args.end(), {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-preset", "veryfast", "-crf", "18"});
            if (ext == ".mp4") {
                // faststart moves the index to the front of the finished file so that playback can
                // begin before all of it is loaded. Here and for the other kinds, -f names the
                // container outright, so the temporary file's name does not matter.
                args.insert(args.end(), {"-movflags", "+faststart", "-f", "mp4"});
            } else {
                args.insert(args.end(), {"-f", "matroska"});
            }
        }
        args.push_back(file_.path());

        int fds[2];
        // Close-on-exec keeps the write end out of ffmpeg; if the child held a copy, it would
        // never see the end of its input.
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            error = std::strerror(errno);
            return false;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The duplicate on descriptor 0 does not inherit close-on-exec, so the read end survives
        // as the child's standard input. Standard error is left alone, and ffmpeg's messages still
        // reach the user.
        posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        // Its own process group: a Ctrl-C at the terminal reaches only us,
        // and we decide what becomes of the half-written file.
        sigset_t defaults, none;
        // An ignored signal stays ignored across exec, so without this ffmpeg would inherit the
        // SIGPIPE setting made above. The emptied mask likewise unblocks whatever the calling
        // thread had blocked.
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        sigaddset(&defaults, SIGINT);
        sigaddset(&defaults, SIGTERM);
        sigemptyset(&none);
        posix_spawnattr_setsigdefault(&attr, &defaults);
        posix_spawnattr_setsigmask(&attr, &none);
        posix_spawnattr_setpgroup(&attr, 0);
        // The attributes set above take effect only if their flags are named here.
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
        std::vector<char*> argv;
        // argv points into the strings of args, so args must not change or go away before the
        // spawn returns.
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const int r = posix_spawn(&pid_, program.c_str(), &actions, &attr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attr);
        ::close(fds[0]);
        // posix_spawn returns its error number and does not promise to set errno, so the message
        // is made from r.
        if (r != 0) {
            ::close(fds[1]);
            pid_ = -1;
            error = "cannot start " + program + ": " + std::strerror(r);
            return false;
        }
        // Only the write end remains in this process. With the read end closed here, a write after
        // ffmpeg has exited fails with EPIPE instead of filling the pipe and blocking.
        pipe_ = fds[1];
        return true;
    }
    // Blocks while the pipe is full, which holds the renderer to ffmpeg's pace. The system's
    // reason is replaced, since a broken pipe says less than that ffmpeg stopped.
    bool Add(const Frame& f, std::string& error) override {
        if (WriteBgra(pipe_, f, chunk_, error)) return true;
        error = "ffmpeg stopped reading frames";
        return false;
    }
    // Closing the pipe is what tells ffmpeg that the video is over; waiting before that would
    // hang. The file is committed only after an exit status of 0, when ffmpeg has completed the
    // container.
    bool Finish(std::int64_t, std::string& error) override {
        ::close(pipe_);
        pipe_ = -1;
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        // The child has been reaped and its number may be reused, so the destructor must not
        // signal it.
        pid_ = -1;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            error = WIFEXITED(status) ? "ffmpeg failed (exit status " + std::to_string(WEXITSTATUS(status)) + ")"
                                      : "ffmpeg was killed by signal " + std::to_string(WTERMSIG(status));
            return false;
        }
        return file_.Commit(c_.overwrite, error);
    }

private:
    SinkConfig c_;
    TempFile file_;
    pid_t pid_ = -1;
    int pipe_ = -1;
    std::vector<std::uint32_t> chunk_;
};

// ---- raw frames on standard output ----------------------------------------------
class RawSink final : public FrameSink {
public:
    // Frames go out back to back without a header, so the reader has to know the size and rate
    // already.
    bool Add(const Frame& f, std::string& error) override { return WriteBgra(1, f, chunk_, error); }
    bool Finish(std::int64_t, std::string&) override { return true; }

private:
    std::vector<std::uint32_t> chunk_;
};

// Accepts exactly one %d conversion (with optional zero padding and width).
bool ValidPattern(const std::string& p) {
    int conversions = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        if (p[i] != '%') continue;
        std::size_t j = i + 1;
        if (j < p.size() && p[j] == '0') ++j;
        while (j < p.size() && std::isdigit(static_cast<unsigned char>(p[j]))) ++j;
        // Allows at most three characters between % and d: "%04d" and "%123d" pass, "%0123d" does
        // not. "%%" is refused too, as the character after the first % is neither a digit nor d.
        // This check is what makes the path fit to be a printf format.
        if (j >= p.size() || p[j] != 'd' || j - i > 4) return false;
        ++conversions;
        i = j;
    }
    return conversions == 1;
}

// For sinks that are ready once constructed; those with an Open step are built separately in
// OpenSink.
template <class Sink>
std::unique_ptr<FrameSink> SingleFile(const SinkConfig& c, std::string& error) {
    TempFile file;
    if (!file.Create(c.path, error)) return nullptr;
    return std::make_unique<Sink>(c, std::move(file));
}

}  // namespace

bool IsSequencePath(const std::string& path) {
    if (path.empty() || path == "-") return false;
    // A trailing slash or a % decides without looking at the disk, so a directory that does not
    // exist yet also counts. Without either, the path must be an existing directory; the
    // error_code form returns false on failure instead of throwing.
    if (path.back() == '/' || path.find('%') != std::string::npos) return true;
    std::error_code ec;
    return fs::is_directory(path, ec);
}

std::unique_ptr<FrameSink> OpenSink(const SinkConfig& c, std::string& error) {
    // Written as !(fps > 0) so that NaN is refused as well; the timestamp calculations divide by
    // the rate.
    if (c.width <= 0 || c.height <= 0 || !(c.fps > 0)) {
        error = "no picture size or frame rate";
        return nullptr;
    }
    if (c.path == "-") {
        if (::isatty(1)) {
            error = "standard output is a terminal; raw frames go to a pipe or a file";
            return nullptr;
        }
        return std::make_unique<RawSink>();
    }
    if (IsSequencePath(c.path)) {
        std::string pattern;
        std::string dir;
        bool created = false;
        if (c.path.find('%') != std::string::npos) {
            if (!ValidPattern(c.path) || Extension(c.path) != ".png") {
                error = "a frame pattern has one %d (like name-%04d.png) and ends in .png";
                return nullptr;
            }
            pattern = c.path;
            // The directory of a pattern is not created here, so created stays false and the sink
            // will not remove it.
            dir = fs::path(c.path).parent_path().string();
        } else {
            dir = c.path;
            while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
            std::error_code ec;
            if (!fs::is_directory(dir, ec)) {
                // Creates one level only; a missing parent is an error. created records that the
                // directory is ours to remove if the output fails.
                if (::mkdir(dir.c_str(), 0777) != 0) {
                    error = std::strerror(errno);
                    return nullptr;
                }
                created = true;
            }
            std::string escaped;
            for (char ch : dir) {
                escaped += ch;
                if (ch == '%') escaped += '%';
            }
            pattern = escaped + "/frame-%04d.png";
        }
        const std::string firstName = SequenceSink::Name(pattern, 0);
        // An early refusal before any rendering. It looks at frame 0 alone; SequenceSink::Finish
        // checks every name.
        if (!c.overwrite && PathExists(firstName)) {
            if (created) ::rmdir(dir.c_str());
            error = firstName + " exists (use -y to overwrite it)";
            return nullptr;
        }
        // A first temporary file proves the place writable before rendering.
        TempFile probe;
        if (!probe.Create(firstName, error)) {
            if (created) ::rmdir(dir.c_str());
            return nullptr;
        }
        // The probe has served its purpose; SequenceSink creates a temporary file of its own for
        // each frame.
        probe.Discard();
        return std::make_unique<SequenceSink>(c, pattern, created, dir);
    }

    const std::string ext = Extension(c.path);
    const bool known = ext == ".png" || ext == ".webp" || ext == ".gif" || ext == ".mp4" || ext == ".webm" ||
                       ext == ".mkv";
    if (!known) {
        error = "unknown kind of output '" + (ext.empty() ? c.path : ext) +
                "' (use .png, .webp, .gif, .mp4, .webm, .mkv, a directory, a name-%04d.png pattern or -)";
        return nullptr;
    }
    // Refuses early so that no rendering is wasted. The overwrite setting is passed to Commit
    // again, at the time the file takes its name.
    if (!c.overwrite && PathExists(c.path)) {
        error = "the file exists (use -y to overwrite it)";
        return nullptr;
    }
    if (ext == ".png") return SingleFile<PngSink>(c, error);
    if (ext == ".webp") {
        TempFile file;
        if (!file.Create(c.path, error)) return nullptr;
        auto sink = std::make_unique<WebpSink>(c, std::move(file));
        // On failure the sink is destroyed here, which releases whatever Open had acquired by
        // then, along with the temporary file.
        if (!sink->Open(error)) return nullptr;
        return sink;
    }
    if (ext == ".gif") {
        TempFile file;
        if (!file.Create(c.path, error)) return nullptr;
        auto sink = std::make_unique<GifSink>(c, std::move(file));
        if (!sink->Open(error)) return nullptr;
        return sink;
    }
    // Looked up before the temporary file is created, so a missing ffmpeg is reported without
    // touching the output directory.
    const std::string program = FindProgram("ffmpeg");
    if (program.empty()) {
        error = "the program ffmpeg is not on PATH (it encodes " + ext + " video)";
        return nullptr;
    }
    TempFile file;
    if (!file.Create(c.path, error)) return nullptr;
    auto sink = std::make_unique<VideoSink>(c, std::move(file));
    if (!sink->Open(program, error)) return nullptr;
    return sink;
}

}  // namespace duvivu
