// duvivu_render for clips: a transition between two pieces of media (video
// files, or still pictures standing in for clips), with their sound.
//
// The output is FROM until the offset, then the transition while FROM goes
// on playing and TO starts playing, then the rest of TO.  Output frame i of
// the transition (of n) is what the effect shows at i / (n - 1) when it runs
// with FROM's frame of that moment as the destination and TO's as the
// source, paced exactly as RunTransition paces two pictures.  The sound is
// FROM's until the offset, an equal-power cross-fade over the transition,
// then TO's; a clip without sound contributes silence.
//
// Decoding, the effect and the consumer (the caller's callbacks, or the
// encoder) run on separate threads joined by small bounded queues, so frames
// are streamed and memory stays flat whatever the length.
#pragma once

#include <duvivu/render.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace duvivu {

struct MediaInfo {
    std::string path;
    int width = 0, height = 0;
    double fps = 0;       // the video's frame rate (0 for a still)
    double duration = 0;  // seconds (0 for a still: it lasts as long as needed)
    bool still = false;
    bool hasAudio = false;
    int sampleRate = 0, channels = 0;
};

// A clip or a still picture, probed.  Readers of its pictures and its sound
// open the file again, each on its own, so one Media serves any number of
// runs.
class Media {
public:
    // PNG and JPEG pictures are stills; anything FFmpeg's libraries demux and
    // decode with a video stream is a clip (a single picture in another
    // format is a still too).  Null with a one-line reason on failure.
    static std::shared_ptr<const Media> Open(const std::string& path, std::string& error);
    // A picture in memory as a still.
    static std::shared_ptr<const Media> FromImage(Image picture);

    const MediaInfo& info() const { return info_; }
    // The still's picture, or a clip's first one (at their own size).
    const Image& picture() const { return picture_; }

private:
    MediaInfo info_;
    Image picture_;
};

// Interleaved 32-bit float samples.
struct AudioBlock {
    const float* samples = nullptr;
    int frames = 0;  // samples per channel
    int channels = 0, sampleRate = 0;
    std::int64_t start = 0;  // the first sample's position on the output clock, in samples
};
// Returns true to go on, false to cancel.
using AudioCallback = std::function<bool(const AudioBlock&)>;

struct ClipOptions {
    Transition transition;
    std::optional<double> offset;  // seconds into FROM; default: the transition ends with FROM's last frame
    double duration = 1;           // seconds of transition
    double fps = 0;                // 0: FROM's frame rate (TO's if FROM is a still, else 30)
    int width = 0, height = 0;     // 0: FROM's size; pictures of another size are fitted
    Fit fit = Fit::Contain;
    bool audio = true;  // false: no sound even if a clip has some
    int sampleRate = 48000, channels = 2;
    std::function<void(const Progress&)> onProgress;  // counts every output frame
    const std::atomic<bool>* cancel = nullptr;        // set to stop
};

// What a run will make, worked out before it starts.
struct ClipPlan {
    int width = 0, height = 0;
    double fps = 0;
    std::int64_t offsetFrames = 0;      // frames of FROM alone
    std::int64_t transitionFrames = 0;  // frames of the transition
    std::int64_t totalFrames = 0;       // every output frame
    bool audio = false;
    int sampleRate = 0, channels = 0;
    std::int64_t audioSamples = 0;  // per channel
    double seconds() const { return fps > 0 ? double(totalFrames) / fps : 0; }
};

struct ClipResult {
    bool refused = false;  // the inputs, the options or the output were refused before anything ran
    bool cancelled = false;
    std::int64_t frames = 0;
    std::int64_t audioSamples = 0;
    double transitionSeconds = 0;  // CPU time spent making the transition's frames (effect and composition)
    std::string error;  // one line; set when the run could not be made or failed
    bool ok() const { return error.empty() && !cancelled; }
};

// The plan for FROM and TO under options; false with a one-line reason
// (an offset beyond FROM's end, a negative duration, ...).
bool PlanClips(const Media& from, const Media& to, const ClipOptions& options, ClipPlan& plan, std::string& error);

// Runs the transition and delivers every output frame in order (Frame::index
// is the output frame, Frame::time its time) and, between them, the sound up
// to the end of each frame.  The callbacks run on the calling thread.
ClipResult RunClips(const Media& from, const Media& to, const ClipOptions& options, const FrameCallback& onFrame,
                    const AudioCallback& onAudio = {});

// How a video file is encoded.  Empty values take the container's defaults:
// MP4, MOV and MKV get H.264 (libx264) and AAC, WebM VP9 and Opus.
struct EncodeOptions {
    std::string codec;              // a libavcodec video encoder, e.g. libx264, libx265, libvpx-vp9
    int crf = -1;                   // -1: the encoder's default for us (H.264 18, VP9 32)
    std::string preset;             // the encoder's preset (libx264: ultrafast ... veryslow; default veryfast)
    std::string pixelFormat = "yuv420p";
    int threads = 0;  // the encoder's threads; 0: as it chooses for the machine (each one holds frames of its own)
    bool overwrite = false;
};

// True when path holds a PNG, a JPEG or a WebP picture (told by content).
bool IsPictureFile(const std::string& path);

// True for the outputs EncodeClips writes (.mp4, .mov, .mkv, .webm).
bool IsVideoPath(const std::string& path);

// RunClips into a video file: written under a temporary name beside `path`
// and renamed into place only when complete, so a failure or a cancellation
// leaves nothing behind.
ClipResult EncodeClips(const Media& from, const Media& to, const ClipOptions& options, const std::string& path,
                       const EncodeOptions& encode);

}  // namespace duvivu
