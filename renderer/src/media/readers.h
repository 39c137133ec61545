// Reading media with FFmpeg's libraries: the pictures of a clip as BGRA
// frames on its own clock, and its sound as interleaved float samples at the
// rate and channel count the output asks for.
#pragma once

#include <duvivu/media.h>

#include "av.h"
#include "module.h"

#include <memory>
#include <string>
#include <vector>

namespace duvivu::media {

// Opens path's best video stream (and probes its sound); the reason in error
// when there is no decodable video.
bool Probe(const std::string& path, MediaInfo& info, Image& firstPicture, std::string& error);

// The matrix (an SWS_CS_* value) a decoded YUV frame is read with: its tag,
// else BT.709 from 720 lines up and BT.601 below; and whether it is full range.
int FrameMatrix(const AVFrame& f);
bool FullRange(const AVFrame& f);
// f converted to B, G, R, A (opaque) at width x height (its own size when 0).
bool ToImage(const AVFrame& f, int width, int height, SwsContext*& cache, Image& out, std::string& error);

// The renderer's functions, as the module's entry was given them.
const Host& TheHost();

// A clip's pictures (module.h's VideoSource).
class VideoReader final : public VideoSource {
public:
    bool Open(const std::string& path, int width, int height, Fit fit, PictureSource newPicture,
              std::string& error) override;
    Picture FrameAt(double seconds, bool asDecoded, std::string& error) override;

private:
    bool DecodeNext(std::string& error);  // fills next_, or sets ended_
    std::shared_ptr<const Image> Convert(const AVFrame& f, std::string& error);
    double TimeOf(const AVFrame& f) const;

    InputPtr input_;
    CodecPtr codec_;
    PacketPtr packet_;
    FramePtr cur_, next_;
    ScalePtr scale_;
    PictureSource newPicture_;
    int stream_ = -1;
    std::int64_t start_ = 0;
    AVRational timeBase_{1, 1};
    int width_ = 0, height_ = 0;
    Fit fit_ = Fit::Contain;
    bool haveCur_ = false, haveNext_ = false, ended_ = false, draining_ = false;
    std::shared_ptr<const Image> curImage_;
    std::shared_ptr<const AVFrame> curDecoded_;
    double lastTime_ = -1;
};

// A clip's sound (module.h's SoundSource).
class AudioReader final : public SoundSource {
public:
    bool Open(const std::string& path, int sampleRate, int channels, std::string& error) override;
    bool Read(float* out, int frames, std::string& error) override;

private:
    bool Refill(std::string& error);

    InputPtr input_;
    CodecPtr codec_;
    PacketPtr packet_;
    FramePtr frame_;
    ResamplePtr resample_;
    FifoPtr fifo_;
    int stream_ = -1;
    int channels_ = 2, rate_ = 48000;
    bool ended_ = true, draining_ = false, flushed_ = false;
};

}  // namespace duvivu::media
