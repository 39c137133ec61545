// name.gif: an animated GIF.
#include "sink.h"
#include "write.h"

#include "../bounded_queue.h"
#include "../temp_file.h"

#include <unistd.h>

#include <gif_lib.h>
extern "C" {
#include <libimagequant.h>
}
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace duvivu {
namespace {

// One palette for the whole animation, made from both pictures, keeps a
// pixel's colour from flickering between frames; without dithering an
// unchanged pixel keeps its index, so each frame stores only the rectangle
// that changed.  Delays are whole centiseconds and browsers stretch those
// below 2, so frames closer than that are merged.
//
// Without dithering a pixel's index depends on its colour alone (the
// palette is fixed before the first frame), so only the pixels that differ
// from the frame before are remapped, gathered into rows of their own.
struct RowSource {
    const std::uint32_t* pixels;
    int width;
    std::size_t count = SIZE_MAX;  // pixels in all; the last row repeats the last one
};

void RgbaRow(liq_color rowOut[], int row, int width, void* user) {
    const auto* s = static_cast<const RowSource*>(user);
    const std::size_t at = std::size_t(row) * std::size_t(s->width);
    for (int x = 0; x < width; ++x) {
        const std::uint32_t p = s->pixels[std::min(at + std::size_t(x), s->count - 1)];
        rowOut[x] = liq_color{std::uint8_t(p >> 16), std::uint8_t(p >> 8), std::uint8_t(p), 255};
    }
}

// The frames' pictures are compressed side by side, each by a GIF encoder
// of its own writing to memory (a picture's codes start afresh), and
// written to the file in order; the file is the same whatever the number
// of threads.
struct Piece {
    GifByteType control[4];  // the graphics control extension
    int x = 0, y = 0, width = 0, height = 0;
    std::vector<std::uint8_t> indices;  // the rectangle's rows
    std::string bytes;                  // the image descriptor and its compressed data
    bool done = false;
};

int AppendOutput(GifFileType* gif, const GifByteType* bytes, int n) {
    static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), std::size_t(n));
    return n;
}

// p.bytes: what a GIF file of the screen's size holds for the picture,
// without the file's header before it or its trailer after.
bool Compress(Piece& p, int screenWidth, int screenHeight, const ColorMapObject* map) {
    std::string out;
    int err = 0;
    GifFileType* gif = EGifOpen(&out, AppendOutput, &err);
    if (!gif) return false;
    EGifSetGifVersion(gif, true);
    bool ok = EGifPutScreenDesc(gif, screenWidth, screenHeight, 8, 0, map) == GIF_OK;
    const std::size_t header = out.size();
    ok = ok && EGifPutImageDesc(gif, p.x, p.y, p.width, p.height, false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < p.height; ++y)
        ok = EGifPutLine(gif, &p.indices[std::size_t(y) * std::size_t(p.width)], p.width) == GIF_OK;
    if (ok) p.bytes = out.substr(header);
    EGifCloseFile(gif, nullptr);
    std::vector<std::uint8_t>().swap(p.indices);
    return ok;
}

int FileOutput(GifFileType* gif, const GifByteType* bytes, int n) {
    std::string error;
    return WriteAll(*static_cast<const int*>(gif->UserData), bytes, std::size_t(n), error) ? n : 0;
}

constexpr int kChangedRow = 1024;  // pixels a row of the changed pixels' picture
// The quantiser remaps on OpenMP's threads: worth it for whole frames, far
// more than the work for a few changed rows, whose threads then spin, and
// past four threads the remap gains nothing.
constexpr std::size_t kPixelsPerThread = std::size_t(1) << 19;

class GifSink final : public FrameSink {
public:
    GifSink(const SinkConfig& c, TempFile file)
        : c_(c), file_(std::move(file)), threads_(ThreadCount(c.threads)), queue_(std::size_t(threads_)) {}
    ~GifSink() override {
        Stop();
        if (map_) GifFreeMapObject(map_);
        if (gif_) EGifCloseFile(gif_, nullptr);
        if (result_) liq_result_destroy(result_);
        if (attr_) liq_attr_destroy(attr_);
    }
    bool Open(std::string& error) {
        attr_ = liq_attr_create();
        if (!attr_) return Fail(error, "the quantiser cannot start");
        liq_set_speed(attr_, 8);
        liq_histogram* hist = liq_histogram_create(attr_);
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
        map_ = GifMakeMapObject(256, nullptr);
        if (!map_) return Fail(error, "out of memory");
        for (int i = 0; i < 256; ++i) {
            const liq_color col = i < int(pal->count) ? pal->entries[i] : liq_color{0, 0, 0, 255};
            map_->Colors[i] = GifColorType{col.r, col.g, col.b};
        }
        fd_ = file_.fd();
        int err = 0;
        gif_ = EGifOpen(&fd_, FileOutput, &err);
        if (!gif_) return Fail(error, "the GIF encoder cannot start");
        EGifSetGifVersion(gif_, true);
        const bool ok = EGifPutScreenDesc(gif_, c_.width, c_.height, 8, 0, map_) == GIF_OK;
        // Loop for ever.
        static const unsigned char kLoop[3] = {1, 0, 0};
        if (!ok || EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
            EGifPutExtensionBlock(gif_, 11, "NETSCAPE2.0") != GIF_OK ||
            EGifPutExtensionBlock(gif_, 3, kLoop) != GIF_OK || EGifPutExtensionTrailer(gif_) != GIF_OK)
            return Fail(error, "the GIF encoder failed");
        const std::size_t n = std::size_t(c_.width) * std::size_t(c_.height);
        cur_.resize(n);
        pending_.resize(n);
        shown_.assign(n, 0);
        last_.assign(n, 0);
        rgb_.assign(n, 0);
        for (int i = 0; i < threads_; ++i) workers_.emplace_back([this] { Work(); });
        return true;
    }
    std::int64_t Centis(std::int64_t index) const { return std::llround(double(index) * 100.0 / c_.fps); }
    bool Add(const Frame& f, std::string& error) override {
        if (f.width != c_.width || f.height != c_.height) return Fail(error, "a frame of another size");
        if (!Remap(f)) return Fail(error, "the quantiser failed");
        cur_ = last_;
        const std::int64_t start = Centis(f.index);
        if (!havePending_) {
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
        if (havePending_ && !WritePending(std::max<std::int64_t>(2, Centis(frames) - pendingStart_), error))
            return false;
        queue_.Close();
        for (std::thread& t : workers_) t.join();
        workers_.clear();
        if (!WriteDone(true, error)) return false;
        const int r = EGifCloseFile(gif_, nullptr);
        gif_ = nullptr;
        if (r != GIF_OK) return Fail(error, "the GIF encoder failed");
        return file_.Commit(c_.overwrite, error);
    }

private:
    // last_ becomes the indices of f: the changed pixels' through the
    // quantiser, the others' kept.
    bool Remap(const Frame& f) {
        const std::size_t n = rgb_.size();
        where_.clear();
        colors_.clear();
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint32_t p = f.pixels[i] & 0xFFFFFFu;
            if (p == rgb_[i] && !firstRemap_) continue;
            rgb_[i] = p;
            where_.push_back(std::uint32_t(i));
            colors_.push_back(p);
        }
        firstRemap_ = false;
        if (where_.empty()) return true;
        const std::size_t count = where_.size();
        const int width = int(std::min<std::size_t>(count, kChangedRow));
        const int rows = int((count + std::size_t(width) - 1) / std::size_t(width));
        RowSource src{colors_.data(), width, count};
        indices_.resize(std::size_t(width) * std::size_t(rows));
        omp_set_num_threads(int(std::clamp<std::size_t>(count / kPixelsPerThread, 1, std::size_t(maxThreads_))));
        liq_image* im = liq_image_create_custom(attr_, RgbaRow, &src, width, rows, 0);
        const liq_error e = im ? liq_write_remapped_image(result_, im, indices_.data(), indices_.size())
                               : LIQ_OUT_OF_MEMORY;
        liq_image_destroy(im);
        if (e != LIQ_OK) return false;
        for (std::size_t k = 0; k < count; ++k) last_[where_[k]] = indices_[k];
        return true;
    }

    static bool Fail(std::string& error, const char* why) {
        error = why;
        return false;
    }
    bool WritePending(std::int64_t delay, std::string& error) {
        // The rectangle in which the pending frame differs from what is shown.
        const int w = c_.width, h = c_.height;
        int x0 = w, y0 = h, x1 = -1, y1 = -1;
        for (int y = 0; y < h; ++y) {
            const std::uint8_t* a = &pending_[std::size_t(y) * std::size_t(w)];
            const std::uint8_t* b = &shown_[std::size_t(y) * std::size_t(w)];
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
        if (x1 < 0) x0 = y0 = x1 = y1 = 0;  // nothing changed: one pixel carries the delay
        first_ = false;
        GraphicsControlBlock gcb{DISPOSE_DO_NOT, false, int(std::min<std::int64_t>(delay, 65535)),
                                 NO_TRANSPARENT_COLOR};
        auto piece = std::make_shared<Piece>();
        Piece& p = *piece;
        EGifGCBToExtension(&gcb, p.control);
        p.x = x0;
        p.y = y0;
        p.width = x1 - x0 + 1;
        p.height = y1 - y0 + 1;
        p.indices.resize(std::size_t(p.width) * std::size_t(p.height));
        for (int y = y0; y <= y1; ++y) {
            const std::uint8_t* row = &pending_[std::size_t(y) * std::size_t(w) + std::size_t(x0)];
            std::memcpy(&p.indices[std::size_t(y - y0) * std::size_t(p.width)], row, std::size_t(p.width));
            std::memcpy(&shown_[std::size_t(y) * std::size_t(w) + std::size_t(x0)], row, std::size_t(p.width));
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            order_.push_back(piece);
        }
        if (!queue_.Push(piece)) {
            error = Failure();
            return false;
        }
        return WriteDone(false, error);
    }

    // Writes the compressed pictures that are ready, in order; with all set,
    // waits for each.
    bool WriteDone(bool all, std::string& error) {
        for (;;) {
            std::shared_ptr<Piece> next;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                if (all) done_.wait(lock, [&] { return order_.empty() || order_.front()->done || !failure_.empty(); });
                if (!failure_.empty()) {
                    error = failure_;
                    return false;
                }
                if (order_.empty() || !order_.front()->done) return true;
                next = order_.front();
                order_.pop_front();
            }
            if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, next->control) != GIF_OK ||
                !WriteAll(fd_, next->bytes.data(), next->bytes.size(), error))
                return Fail(error, "the GIF encoder failed");
        }
    }

    void Work() {
        while (std::optional<std::shared_ptr<Piece>> next = queue_.Pop()) {
            Piece& p = **next;
            const bool ok = Compress(p, c_.width, c_.height, map_);
            std::lock_guard<std::mutex> lock(mutex_);
            if (!ok && failure_.empty()) failure_ = "the GIF encoder failed";
            p.done = true;
            done_.notify_all();
            if (!ok) {
                queue_.Cancel();
                return;
            }
        }
    }

    std::string Failure() {
        std::lock_guard<std::mutex> lock(mutex_);
        return failure_.empty() ? "the GIF encoder stopped" : failure_;
    }

    void Stop() {
        queue_.Cancel();
        for (std::thread& t : workers_) t.join();
        workers_.clear();
    }

    static int ThreadCount(int asked) {
        if (asked > 0) return asked;
        return int(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    }

    SinkConfig c_;
    TempFile file_;
    liq_attr* attr_ = nullptr;
    liq_result* result_ = nullptr;
    GifFileType* gif_ = nullptr;
    ColorMapObject* map_ = nullptr;
    int fd_ = -1;
    const int threads_;
    BoundedQueue<std::shared_ptr<Piece>> queue_;
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable done_;
    std::deque<std::shared_ptr<Piece>> order_;  // compressing or compressed, not yet written
    std::string failure_;
    std::vector<std::uint8_t> cur_, pending_, shown_;
    std::vector<std::uint8_t> last_, indices_;      // the last frame's indices; the changed pixels'
    std::vector<std::uint32_t> rgb_, where_, colors_;  // the last frame's colours; where they changed, to what
    bool firstRemap_ = true;
    const int maxThreads_ = std::clamp(omp_get_max_threads(), 1, 4);
    std::int64_t pendingStart_ = 0;
    bool havePending_ = false;
    bool first_ = true;
};

}  // namespace

std::unique_ptr<FrameSink> OpenGifSink(const SinkConfig& c, std::string& error) {
    TempFile file;
    if (!file.Create(c.path, error)) return nullptr;
    auto sink = std::make_unique<GifSink>(c, std::move(file));
    if (!sink->Open(error)) return nullptr;
    return sink;
}

}  // namespace duvivu
