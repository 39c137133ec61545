// name.webp: an animated WebP with per-frame durations, lossless unless a quality is asked for.
#include "sink.h"
#include "write.h"

#include "../temp_file.h"

#include <webp/encode.h>
#include <webp/mux.h>

#include <cmath>

namespace duvivu {
namespace {

class WebpSink final : public FrameSink {
public:
    WebpSink(const SinkConfig& c, TempFile file) : c_(c), file_(std::move(file)) {}
    ~WebpSink() override {
        if (enc_) WebPAnimEncoderDelete(enc_);
    }
    bool Open(std::string& error) {
        WebPAnimEncoderOptions options;
        if (!WebPAnimEncoderOptionsInit(&options) || !WebPConfigInit(&config_)) {
            error = "the WebP library does not match its headers";
            return false;
        }
        options.anim_params.loop_count = 0;
        options.allow_mixed = 0;
        config_.lossless = c_.webpQuality < 0;
        config_.method = c_.webpQuality < 0 ? 1 : 2;
        config_.quality = c_.webpQuality < 0 ? 50 : float(c_.webpQuality);
        enc_ = WebPAnimEncoderNew(c_.width, c_.height, &options);
        if (!enc_) {
            error = "the WebP encoder cannot start";
            return false;
        }
        return true;
    }
    int Timestamp(std::int64_t index) const { return int(std::llround(double(index) * 1000.0 / c_.fps)); }
    bool Add(const Frame& f, std::string& error) override {
        WebPPicture pic;
        WebPPictureInit(&pic);
        pic.use_argb = 1;
        pic.width = f.width;
        pic.height = f.height;
        const bool ok = WebPPictureImportBGRX(&pic, reinterpret_cast<const std::uint8_t*>(f.pixels), f.width * 4) &&
                        WebPAnimEncoderAdd(enc_, &pic, Timestamp(f.index), &config_);
        WebPPictureFree(&pic);
        if (!ok) error = std::string("the WebP encoder failed: ") + WebPAnimEncoderGetError(enc_);
        return ok;
    }
    bool Finish(std::int64_t frames, std::string& error) override {
        WebPData data;
        WebPDataInit(&data);
        bool ok = WebPAnimEncoderAdd(enc_, nullptr, Timestamp(frames), nullptr) &&
                  WebPAnimEncoderAssemble(enc_, &data);
        if (!ok) {
            error = std::string("the WebP encoder failed: ") + WebPAnimEncoderGetError(enc_);
        } else {
            ok = WriteAll(file_.fd(), data.bytes, data.size, error) && file_.Commit(c_.overwrite, error);
        }
        WebPDataClear(&data);
        return ok;
    }

private:
    SinkConfig c_;
    TempFile file_;
    WebPAnimEncoder* enc_ = nullptr;
    WebPConfig config_;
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
