// name.mp4, .mov, .mkv, .webm: frames encoded through libavcodec and muxed
// with libavformat, in the media module (no sound: a transition between
// pictures has none).
#include "sink.h"

#include "../media/module.h"

namespace duvivu {
namespace {

class VideoSink final : public FrameSink {
public:
    bool Open(const SinkConfig& c, std::string& error) {
        media::VideoFormat format;
        format.width = c.width;
        format.height = c.height;
        format.fps = c.fps;
        EncodeOptions options = c.encode;
        options.overwrite = c.overwrite;
        const media::Module* module = media::LoadModule(error);
        if (!module) return false;
        encoder_ = module->NewVideoWriter();
        return encoder_->Open(c.path, format, options, error);
    }
    bool Add(const Frame& f, std::string& error) override { return encoder_->AddVideo(f.pixels, f.index, error); }
    bool Finish(std::int64_t, std::string& error) override { return encoder_->Finish(error); }

private:
    std::unique_ptr<media::VideoWriter> encoder_;
};

}  // namespace

std::unique_ptr<FrameSink> OpenVideoSink(const SinkConfig& c, std::string& error) {
    auto sink = std::make_unique<VideoSink>();
    if (!sink->Open(c, error)) return nullptr;
    return sink;
}

}  // namespace duvivu
