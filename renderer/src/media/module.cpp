// duvivu_media.so's entry: the readers and the encoder behind module.h's
// classes, and the versions of FFmpeg's libraries as loaded.
#include "module.h"

#include "encoder.h"
#include "readers.h"

namespace duvivu::media {
namespace {

// Set by duvivu_media_module before it returns the module. It is borrowed, so the caller's Host
// has to outlive every use of the readers.
const Host* gHost = nullptr;

// FFmpeg packs a version as major, minor and micro in 16, 8 and 8 bits: 0x3D0764 reads 61.7.100.
std::string Dotted(unsigned v) {
    return std::to_string(v >> 16) + "." + std::to_string((v >> 8) & 0xFF) + "." + std::to_string(v & 0xFF);
}

class FFmpegModule final : public Module {
public:
    bool Probe(const std::string& path, MediaInfo& info, Image& firstPicture, std::string& error) const override {
        // The qualifier is needed: a plain Probe would name this member, not the free function.
        return media::Probe(path, info, firstPicture, error);
    }
    std::unique_ptr<VideoSource> NewVideoSource() const override { return std::make_unique<VideoReader>(); }
    std::unique_ptr<SoundSource> NewSoundSource() const override { return std::make_unique<AudioReader>(); }
    std::unique_ptr<VideoWriter> NewVideoWriter() const override { return std::make_unique<Encoder>(); }
    std::string Versions() const override {
        return std::string("FFmpeg ") + av_version_info() + ": libavformat " + Dotted(avformat_version()) +
               ", libavcodec " + Dotted(avcodec_version()) + ", libswscale " + Dotted(swscale_version()) +
               ", libswresample " + Dotted(swresample_version()) + ", libavutil " + Dotted(avutil_version());
    }
};

}  // namespace

// Must not be called before duvivu_media_module has accepted a host, as gHost is null until then.
const Host& TheHost() { return *gHost; }

}  // namespace duvivu::media

extern "C" __attribute__((visibility("default"))) const duvivu::media::Module* duvivu_media_module(
    int interfaceVersion, const duvivu::media::Host* host) {
    static const duvivu::media::FFmpegModule module;
    // A refusal comes before gHost is stored; LoadModule's side reports the null as a version
    // mismatch.
    if (interfaceVersion != duvivu::media::kModuleInterface || !host) return nullptr;
    duvivu::media::gHost = host;
    return &module;
}
