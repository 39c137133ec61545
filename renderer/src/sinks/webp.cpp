// name.webp: an animated WebP, lossless unless asked otherwise.
//
// Each frame is stored as the rectangle in which it differs from the one
// before.  Lossless, the pixels of that rectangle that did not change are
// left transparent and the frame is blended over what is shown, so a
// scattered change (a dissolve) costs little more than its pixels; lossy,
// the rectangle is stored whole and replaces what was there.  A frame that
// changes nothing lengthens the one before.
//
// The rectangles are found here, on the thread that makes the frames, and
// encoded on worker threads, each frame on its own (WebPEncode does not
// look at other frames): a bounded queue between them keeps a few frames
// in memory per worker.  A frame that changes few of its rectangle's pixels
// waits as a list of those pixels, and its worker spreads them over a
// picture of its own that it keeps from frame to frame, so a waiting
// dissolve step costs kilobytes, not a whole frame.  The frames are put together in order by the mux
// at the end, so the file does not depend on the number of workers.
#include "sink.h"
#include "write.h"

#include "../bounded_queue.h"
#include "../temp_file.h"

#include <webp/encode.h>
#include <webp/mux.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace duvivu {
namespace {

constexpr std::uint32_t kRgb = 0x00FFFFFFu, kOpaque = 0xFF000000u;

// One frame's rectangle, its pixels while they wait for a worker, then the
// encoded bitstream.
struct Piece {
    std::int64_t index = 0;
    int x = 0, y = 0, width = 0, height = 0;
    bool blend = false;
    std::vector<std::uint32_t> argb;  // the rectangle's pixels, or empty when sparse
    // Sparse: the pixels that are not transparent, as (offset in the
    // rectangle, pixel) pairs.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> sparse;
    WebPMemoryWriter bytes{};
};

class WebpSink final : public FrameSink {
public:
    WebpSink(const SinkConfig& c, TempFile file)
        : c_(c), file_(std::move(file)), threads_(ThreadCount(c.threads)), queue_(1) {}
    ~WebpSink() override {
        Stop();
        for (auto& p : pieces_) WebPMemoryWriterClear(&p->bytes);
    }

    bool Open(std::string& error) {
        if (!WebPConfigInit(&config_)) {
            error = "the WebP library does not match its headers";
            return false;
        }
        if (c_.webpQuality >= 0) {
            config_.lossless = 0;
            config_.quality = float(c_.webpQuality);
            config_.method = 2;
        } else {
            config_.lossless = 1;
            config_.method = 1;
            config_.quality = 50;  // the effort spent on compression
        }
        config_.thread_level = 1;
        // Every pixel given is either opaque or transparent black already:
        // nothing to clean up.
        config_.exact = 1;
        if (!WebPValidateConfig(&config_)) {
            error = "the WebP encoder refuses its settings";
            return false;
        }
        shown_.resize(std::size_t(c_.width) * std::size_t(c_.height));
        for (int i = 0; i < threads_; ++i) workers_.emplace_back([this] { Work(); });
        return true;
    }

    bool Add(const Frame& f, std::string& error) override {
        if (f.width != c_.width || f.height != c_.height) {
            error = "a frame of another size";
            return false;
        }
        auto piece = std::make_unique<Piece>();
        piece->index = f.index;
        if (!Changes(f, *piece)) return true;  // the frame before just lasts longer
        pieces_.push_back(std::move(piece));
        if (!queue_.Push(pieces_.back().get())) {
            error = Failure();
            return false;
        }
        return true;
    }

    bool Finish(std::int64_t frames, std::string& error) override {
        queue_.Close();
        for (std::thread& t : workers_) t.join();
        workers_.clear();
        if (std::string e = Failure(); !e.empty()) {
            error = e;
            return false;
        }
        if (pieces_.empty()) {
            error = "no frames to write";
            return false;
        }
        if (pieces_.size() == 1) {  // one picture: a still WebP
            const WebPMemoryWriter& b = pieces_.front()->bytes;
            return WriteAll(file_.fd(), b.mem, b.size, error) && file_.Commit(c_.overwrite, error);
        }
        WebPMux* mux = WebPMuxNew();
        if (!mux) {
            error = "out of memory";
            return false;
        }
        WebPMuxAnimParams params{0, 0};  // loop for ever
        bool ok = WebPMuxSetCanvasSize(mux, c_.width, c_.height) == WEBP_MUX_OK &&
                  WebPMuxSetAnimationParams(mux, &params) == WEBP_MUX_OK;
        for (std::size_t i = 0; ok && i < pieces_.size(); ++i) {
            const Piece& p = *pieces_[i];
            const std::int64_t end = i + 1 < pieces_.size() ? pieces_[i + 1]->index : frames;
            WebPMuxFrameInfo info{};
            info.bitstream = {p.bytes.mem, p.bytes.size};
            info.x_offset = p.x;
            info.y_offset = p.y;
            info.duration = Timestamp(end) - Timestamp(p.index);
            info.id = WEBP_CHUNK_ANMF;
            info.dispose_method = WEBP_MUX_DISPOSE_NONE;
            info.blend_method = p.blend ? WEBP_MUX_BLEND : WEBP_MUX_NO_BLEND;
            ok = WebPMuxPushFrame(mux, &info, 0) == WEBP_MUX_OK;
        }
        WebPData data;
        WebPDataInit(&data);
        ok = ok && WebPMuxAssemble(mux, &data) == WEBP_MUX_OK;
        WebPMuxDelete(mux);
        if (!ok) {
            error = "the WebP encoder cannot put the frames together";
        } else {
            ok = WriteAll(file_.fd(), data.bytes, data.size, error) && file_.Commit(c_.overwrite, error);
        }
        WebPDataClear(&data);
        return ok;
    }

private:
    static int ThreadCount(int asked) {
        if (asked > 0) return asked;
        // Each worker holds a frame and the encoder's own buffers (about
        // three frames more), and the frames come no faster than three
        // workers take them: more cost memory for nothing.
        const unsigned cores = std::thread::hardware_concurrency();
        return int(std::clamp(cores, 1u, 3u));
    }

    int Timestamp(std::int64_t index) const { return int(std::llround(double(index) * 1000.0 / c_.fps)); }

    // The rectangle of f that differs from what is shown, with its offset
    // made even as the format requires; false when nothing changed.
    bool Changes(const Frame& f, Piece& p) {
        const int w = c_.width, h = c_.height;
        int x0 = 0, y0 = 0, x1 = w - 1, y1 = h - 1;
        if (!first_) {
            x0 = w, y0 = h, x1 = -1, y1 = -1;
            for (int y = 0; y < h; ++y) {
                const std::uint32_t* a = f.pixels + std::size_t(y) * std::size_t(w);
                const std::uint32_t* b = &shown_[std::size_t(y) * std::size_t(w)];
                std::uint32_t any = 0;
                for (int x = 0; x < w; ++x) any |= (a[x] ^ b[x]) & kRgb;
                if (!any) continue;
                int l = 0, r = w - 1;
                while (((a[l] ^ b[l]) & kRgb) == 0) ++l;
                while (((a[r] ^ b[r]) & kRgb) == 0) --r;
                x0 = std::min(x0, l);
                x1 = std::max(x1, r);
                y0 = std::min(y0, y);
                y1 = y;
            }
            if (x1 < 0) return false;
            x0 &= ~1;
            y0 &= ~1;
        }
        p.x = x0;
        p.y = y0;
        p.width = x1 - x0 + 1;
        p.height = y1 - y0 + 1;
        p.blend = !first_ && c_.webpQuality < 0;
        const std::size_t area = std::size_t(p.width) * std::size_t(p.height);
        // Sparse while the list stays smaller than the whole rectangle.
        const std::size_t sparseLimit = area / 2;
        if (!p.blend) p.argb.resize(area);
        for (int y = 0; y < p.height; ++y) {
            const std::size_t at = std::size_t(y0 + y) * std::size_t(w) + std::size_t(x0);
            const std::uint32_t* in = f.pixels + at;
            std::uint32_t* was = &shown_[at];
            const std::size_t row = std::size_t(y) * std::size_t(p.width);
            if (!p.argb.empty()) {
                std::uint32_t* out = &p.argb[row];
                if (p.blend) {
                    for (int x = 0; x < p.width; ++x) {
                        const std::uint32_t v = in[x] | kOpaque;
                        out[x] = v == was[x] ? 0 : v;  // transparent: what is shown stays
                        was[x] = v;
                    }
                } else {
                    for (int x = 0; x < p.width; ++x) out[x] = was[x] = in[x] | kOpaque;
                }
                continue;
            }
            for (int x = 0; x < p.width; ++x) {
                const std::uint32_t v = in[x] | kOpaque;
                if (v == was[x]) continue;
                was[x] = v;
                p.sparse.emplace_back(std::uint32_t(row + std::size_t(x)), v);
            }
            if (p.sparse.size() > sparseLimit) {  // dense from here on
                p.argb.assign(area, 0);
                Spread(p.sparse, p.argb.data());
                std::vector<std::pair<std::uint32_t, std::uint32_t>>().swap(p.sparse);
            }
        }
        first_ = false;
        return true;
    }

    static void Spread(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& sparse, std::uint32_t* out) {
        for (const auto& [at, v] : sparse) out[at] = v;
    }

    void Work() {
        std::vector<std::uint32_t> canvas;  // this worker's picture for sparse frames
        while (std::optional<Piece*> next = queue_.Pop()) {
            Piece& p = **next;
            if (p.argb.empty()) {
                canvas.assign(std::size_t(p.width) * std::size_t(p.height), 0);
                Spread(p.sparse, canvas.data());
                std::vector<std::pair<std::uint32_t, std::uint32_t>>().swap(p.sparse);
            } else {
                canvas.swap(p.argb);  // the frame's own pixels become the worker's
                std::vector<std::uint32_t>().swap(p.argb);
            }
            WebPPicture pic;
            WebPPictureInit(&pic);
            pic.use_argb = 1;
            pic.width = p.width;
            pic.height = p.height;
            pic.argb = canvas.data();
            pic.argb_stride = p.width;
            WebPMemoryWriterInit(&p.bytes);
            pic.writer = WebPMemoryWrite;
            pic.custom_ptr = &p.bytes;
            const bool ok = WebPEncode(&config_, &pic);
            const WebPEncodingError why = pic.error_code;
            WebPPictureFree(&pic);
            if (!ok) {
                Fail(why == VP8_ENC_ERROR_OUT_OF_MEMORY ? "out of memory"
                                                     : "the WebP encoder failed (error " + std::to_string(why) + ")");
                return;
            }
        }
    }

    void Fail(const std::string& why) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (failure_.empty()) failure_ = why;
        }
        queue_.Cancel();
    }
    std::string Failure() {
        std::lock_guard<std::mutex> lock(mutex_);
        return failure_.empty() && queue_.cancelled() ? "the WebP encoder stopped" : failure_;
    }

    void Stop() {
        queue_.Cancel();
        for (std::thread& t : workers_) t.join();
        workers_.clear();
    }

    SinkConfig c_;
    TempFile file_;
    WebPConfig config_;
    const int threads_;
    std::vector<std::uint32_t> shown_;  // the picture as the file shows it so far
    bool first_ = true;
    std::vector<std::unique_ptr<Piece>> pieces_;
    BoundedQueue<Piece*> queue_;
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::string failure_;
};

}  // namespace

std::unique_ptr<FrameSink> OpenWebpSink(const SinkConfig& c, std::string& error) {
    TempFile file;
    if (!file.Create(c.path, error)) return nullptr;
    auto sink = std::make_unique<WebpSink>(c, std::move(file));
    if (!sink->Open(error)) return nullptr;
    return sink;
}

}  // namespace duvivu
