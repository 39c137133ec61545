// The media module: everything that uses FFmpeg's libraries (reading clips,
// writing videos) lives in duvivu_media.so, which the renderer loads the
// first time a clip is read or a video is written.  A run that makes only
// pictures, WebP or GIF never maps FFmpeg's fifty-odd libraries.
//
// The module is found beside the effects library: DIR/duvivu15r/duvivu_media.so
// where DIR holds libduvivu15r.so, in the build tree and when installed.
// Both sides see only this header: abstract classes (called through their
// tables, so the module needs no symbol of whatever program loaded it) and
// the few functions the module borrows from the renderer, passed in Host.
#pragma once

#include <duvivu/media.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct AVFrame;

namespace duvivu::media {

// .mp4, .mov, .mkv and .webm (lower case, with the dot).
inline bool IsVideoExtension(const std::string& ext) {
    return ext == ".mp4" || ext == ".mov" || ext == ".mkv" || ext == ".webm";
}

// A picture on its way through the pipeline: B, G, R, A at the output size,
// or (where nothing draws on it and it already has the output size) the
// decoded frame itself, for an encoder to take as it is.
struct Picture {
    std::shared_ptr<const Image> image;
    std::shared_ptr<const AVFrame> decoded;
    explicit operator bool() const { return image || decoded; }
};

// A picture of the output size for a reader to fill; it may hold an earlier
// frame's pixels.
using PictureSource = std::function<std::shared_ptr<Image>()>;

// The pictures of a clip, resampled by time: FrameAt(t) is the latest frame
// whose time is at most t (the first before it, the last after the end),
// converted once to B, G, R, A and fitted to the output size.
class VideoSource {
public:
    virtual ~VideoSource() = default;
    // Pictures of the output size come from newPicture.
    virtual bool Open(const std::string& path, int width, int height, Fit fit, PictureSource newPicture,
                      std::string& error) = 0;
    // Calls must come with non-decreasing t.  With asDecoded, a frame of the
    // output size comes as it was decoded.
    virtual Picture FrameAt(double seconds, bool asDecoded, std::string& error) = 0;
};

// The sound of a clip from its start, as interleaved floats at the output's
// rate and channels; silence once it ends, or throughout for a clip without
// sound.
class SoundSource {
public:
    virtual ~SoundSource() = default;
    // A path of "" or a clip without sound reads silence.
    virtual bool Open(const std::string& path, int sampleRate, int channels, std::string& error) = 0;
    virtual bool Read(float* out, int frames, std::string& error) = 0;
};

struct VideoFormat {
    int width = 0, height = 0;
    double fps = 30;
    bool audio = false;
    int sampleRate = 48000, channels = 2;
};

// Writes B, G, R, X frames (and interleaved float sound) into a video file.
// The file is made under a temporary name beside its target and renamed only
// by Finish, so a writer dropped early leaves nothing behind.
class VideoWriter {
public:
    virtual ~VideoWriter() = default;
    // Checks the options against the container and the encoders, creates the
    // temporary file and writes the header; false with a one-line reason.
    virtual bool Open(const std::string& path, const VideoFormat& format, const EncodeOptions& options,
                      std::string& error) = 0;
    virtual bool AddVideo(const std::uint32_t* pixels, std::int64_t index, std::string& error) = 0;
    // A decoded frame of the output size: sent as it is when it has the
    // encoder's pixel format, else converted (no B, G, R, A on the way).
    virtual bool AddDecoded(const AVFrame& frame, std::int64_t index, std::string& error) = 0;
    // True when the encoder's sides are the output's (no padding for 4:2:0).
    virtual bool TakesDecoded() const = 0;
    // A picture of the output size as a frame AddDecoded sends as it is;
    // callable on another thread than the Add calls (one at a time).
    virtual std::shared_ptr<const AVFrame> Convert(const std::uint32_t* pixels, std::string& error) = 0;
    virtual bool AddAudio(const float* samples, int frames, std::string& error) = 0;
    // Flushes the encoders, writes the trailer and moves the file into place.
    virtual bool Finish(std::string& error) = 0;
};

class Module {
public:
    // Opens path's best video stream (and probes its sound); the reason in
    // error when there is no decodable video.
    virtual bool Probe(const std::string& path, MediaInfo& info, Image& firstPicture, std::string& error) const = 0;
    virtual std::unique_ptr<VideoSource> NewVideoSource() const = 0;
    virtual std::unique_ptr<SoundSource> NewSoundSource() const = 0;
    virtual std::unique_ptr<VideoWriter> NewVideoWriter() const = 0;
    // "FFmpeg N: libavformat a.b.c, ..." as loaded.
    virtual std::string Versions() const = 0;

protected:
    ~Module() = default;
};

// What the module borrows from the renderer: its own copies would not see
// the renderer's settings (--max-pixels).
struct Host {
    Image (*fitImage)(const Image& src, int width, int height, Fit fit, std::uint32_t background);
    std::string (*pixelLimitMessage)(std::uint64_t w, std::uint64_t h, const std::string& what);
};

// Raised whenever this header changes in a way the two sides must agree on.
inline constexpr int kModuleInterface = 1;
// The module's one export.
#define DUVIVU_MEDIA_ENTRY "duvivu_media_module"
using ModuleEntry = const Module* (*)(int interfaceVersion, const Host* host);

// The renderer's side: the module, loaded on the first call (any thread);
// null with a one-line reason when it is missing or does not fit.
const Module* LoadModule(std::string& error);

}  // namespace duvivu::media
