// name.gif: an animated GIF.
#include "sink.h"
#include "write.h"

#include "../temp_file.h"

#include <unistd.h>

#include <gif_lib.h>
extern "C" {
#include <libimagequant.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>

namespace duvivu {
namespace {

// One palette for the whole animation, made from both pictures, keeps a
// pixel's colour from flickering between frames; without dithering an
// unchanged pixel keeps its index, so each frame stores only the rectangle
// that changed.  Delays are whole centiseconds and browsers stretch those
// below 2, so frames closer than that are merged.
struct RowSource {
    const std::uint32_t* pixels;
    int width;
};

void RgbaRow(liq_color rowOut[], int row, int width, void* user) {
    const auto* s = static_cast<const RowSource*>(user);
    const std::uint32_t* in = s->pixels + std::size_t(row) * std::size_t(s->width);
    for (int x = 0; x < width; ++x) {
        const std::uint32_t p = in[x];
        rowOut[x] = liq_color{std::uint8_t(p >> 16), std::uint8_t(p >> 8), std::uint8_t(p), 255};
    }
}

class GifSink final : public FrameSink {
public:
    GifSink(const SinkConfig& c, TempFile file) : c_(c), file_(std::move(file)) {}
    ~GifSink() override {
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
        ColorMapObject* map = GifMakeMapObject(256, nullptr);
        if (!map) return Fail(error, "out of memory");
        for (int i = 0; i < 256; ++i) {
            const liq_color col = i < int(pal->count) ? pal->entries[i] : liq_color{0, 0, 0, 255};
            map->Colors[i] = GifColorType{col.r, col.g, col.b};
        }
        const int fd = ::dup(file_.fd());
        int err = 0;
        gif_ = fd >= 0 ? EGifOpenFileHandle(fd, &err) : nullptr;
        if (!gif_) {
            if (fd >= 0) ::close(fd);
            GifFreeMapObject(map);
            return Fail(error, "the GIF encoder cannot start");
        }
        EGifSetGifVersion(gif_, true);
        const bool ok = EGifPutScreenDesc(gif_, c_.width, c_.height, 8, 0, map) == GIF_OK;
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
        shown_.assign(n, 0);
        return true;
    }
    std::int64_t Centis(std::int64_t index) const { return std::llround(double(index) * 100.0 / c_.fps); }
    bool Add(const Frame& f, std::string& error) override {
        RowSource src{f.pixels, f.width};
        liq_image* im = liq_image_create_custom(attr_, RgbaRow, &src, f.width, f.height, 0);
        const liq_error e = im ? liq_write_remapped_image(result_, im, cur_.data(), cur_.size()) : LIQ_OUT_OF_MEMORY;
        liq_image_destroy(im);
        if (e != LIQ_OK) return Fail(error, "the quantiser failed");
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
        GifByteType ext[4];
        EGifGCBToExtension(&gcb, ext);
        if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, ext) != GIF_OK ||
            EGifPutImageDesc(gif_, x0, y0, x1 - x0 + 1, y1 - y0 + 1, false, nullptr) != GIF_OK)
            return Fail(error, "the GIF encoder failed");
        for (int y = y0; y <= y1; ++y) {
            std::uint8_t* row = &pending_[std::size_t(y) * std::size_t(w) + std::size_t(x0)];
            if (EGifPutLine(gif_, row, x1 - x0 + 1) != GIF_OK) return Fail(error, "the GIF encoder failed");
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

}  // namespace

std::unique_ptr<FrameSink> OpenGifSink(const SinkConfig& c, std::string& error) {
    TempFile file;
    if (!file.Create(c.path, error)) return nullptr;
    auto sink = std::make_unique<GifSink>(c, std::move(file));
    if (!sink->Open(error)) return nullptr;
    return sink;
}

}  // namespace duvivu
