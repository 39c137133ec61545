// Reading media with FFmpeg's libraries: the pictures of a clip as BGRA
// frames on its own clock, and its sound as interleaved float samples at the
// rate and channel count the output asks for.
#pragma once

#include <duvivu/media.h>

#include "av.h"

#include <memory>
#include <mutex>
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

// Pictures of one size, handed out again once their last holder lets go, so
// that a run does not map and zero fresh pages for every frame.  Get may be
// called from any thread; a picture comes with an earlier frame's pixels.
class ImagePool {
public:
    static std::shared_ptr<ImagePool> Make(int width, int height, std::size_t keep);
    std::shared_ptr<Image> Get();

private:
    ImagePool(int width, int height, std::size_t keep) : width_(width), height_(height), keep_(keep) {}
    void Put(Image* image);

    const int width_, height_;
    const std::size_t keep_;
    std::weak_ptr<ImagePool> self_;
    std::mutex m_;
    std::vector<std::unique_ptr<Image>> free_;
};

// A picture on its way through the pipeline: B, G, R, A at the output size,
// or (where nothing draws on it and it already has the output size) the
// decoded frame itself, for an encoder to take as it is.
struct Picture {
    std::shared_ptr<const Image> image;
    std::shared_ptr<const AVFrame> decoded;
    explicit operator bool() const { return image || decoded; }
};

// The pictures of a clip, resampled by time: FrameAt(t) is the latest frame
// whose time is at most t (the first before it, the last after the end),
// converted once to B, G, R, A and fitted to the output size.
class VideoReader {
public:
    // Pictures of the output size come from pool.
    bool Open(const std::string& path, int width, int height, Fit fit, std::shared_ptr<ImagePool> pool,
              std::string& error);
    // Calls must come with non-decreasing t.  With asDecoded, a frame of the
    // output size comes as it was decoded.
    Picture FrameAt(double seconds, bool asDecoded, std::string& error);

private:
    bool DecodeNext(std::string& error);  // fills next_, or sets ended_
    std::shared_ptr<const Image> Convert(const AVFrame& f, std::string& error);
    double TimeOf(const AVFrame& f) const;

    InputPtr input_;
    CodecPtr codec_;
    PacketPtr packet_;
    FramePtr cur_, next_;
    ScalePtr scale_;
    std::shared_ptr<ImagePool> pool_;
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

// The sound of a clip from its start, as interleaved floats at the output's
// rate and channels; silence once it ends, or throughout for a clip without
// sound.
class AudioReader {
public:
    // A path of "" or a clip without sound reads silence.
    bool Open(const std::string& path, int sampleRate, int channels, std::string& error);
    bool Read(float* out, int frames, std::string& error);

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
