// Writes B, G, R, X frames (and interleaved float sound) into a video file
// through libavcodec and libavformat.  The file is made under a temporary
// name beside its target and renamed only by Finish, so an encoder dropped
// early leaves nothing behind.
#pragma once

#include <duvivu/media.h>

#include "../temp_file.h"
#include "av.h"
#include "module.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace duvivu::media {

// module.h's VideoWriter.
class Encoder final : public VideoWriter {
public:
    Encoder() = default;
    ~Encoder() override;
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    // Checks the options against the container and the encoders, creates the
    // temporary file and writes the header; false with a one-line reason.
    bool Open(const std::string& path, const VideoFormat& format, const EncodeOptions& options,
              std::string& error) override;
    bool AddVideo(const std::uint32_t* pixels, std::int64_t index, std::string& error) override;
    // A decoded frame of the output size: sent as it is when it has the
    // encoder's pixel format, else converted (no B, G, R, A on the way).
    bool AddDecoded(const AVFrame& frame, std::int64_t index, std::string& error) override;
    // True when the encoder's sides are the output's (no padding for 4:2:0).
    bool TakesDecoded() const override;
    // A picture of the output size as a frame AddDecoded sends as it is;
    // callable on another thread than the Add calls (one at a time).
    std::shared_ptr<const AVFrame> Convert(const std::uint32_t* pixels, std::string& error) override;
    bool AddAudio(const float* samples, int frames, std::string& error) override;
    // Flushes the encoders, writes the trailer and moves the file into place.
    bool Finish(std::string& error) override;

private:
    bool OpenVideo(const EncodeOptions& options, const std::string& ext, std::string& error);
    bool OpenAudio(const std::string& ext, std::string& error);
    bool Send(AVCodecContext* codec, AVStream* stream, const AVFrame* frame, std::string& error);
    bool EncodeAudioFrames(bool final, std::string& error);
    SwsContext* NewScale() const;  // B, G, R, X to the encoder's pictures
    // pixels (B, G, R, X at the encoder's size) into out, through scale.
    bool Scale(SwsContext* scale, const std::uint32_t* pixels, AVFrame* out);

    VideoFormat format_;
    bool overwrite_ = false;
    TempFile file_;
    AVFormatContext* output_ = nullptr;
    CodecPtr video_, audio_;
    AVStream* videoStream_ = nullptr;
    AVStream* audioStream_ = nullptr;
    FramePtr videoFrame_, audioFrame_;
    PacketPtr packet_;
    ScalePtr scale_, convertScale_;
    SwsContext* decodedScale_ = nullptr;
    ResamplePtr resample_;
    FifoPtr fifo_;
    std::int64_t audioPts_ = 0;
    std::vector<std::uint32_t> padded_;  // odd sides are padded for 4:2:0
    int matrix_ = 0;                     // SWS_CS_* of a YUV output
    int scaleThreads_ = 1;
    Image converted_;                    // a decoded frame on its way through B, G, R, A
    bool headerWritten_ = false;
};

}  // namespace duvivu::media
