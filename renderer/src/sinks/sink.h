// Where the frames go: one sink interface, one file per kind of output,
// chosen by the output's name.
//   name.png                  the last frame (or frame K)            png.cpp
//   DIR/ or an existing DIR   a PNG sequence DIR/frame-0000.png, ... png_sequence.cpp
//   name-%04d.png             a PNG sequence after the pattern       png_sequence.cpp
//   name.webp                 an animated lossless WebP              webp.cpp
//   name.gif                  an animated GIF on one palette         gif.cpp
//   name.mp4/.mov/.mkv/.webm  video through libavcodec/libavformat   video.cpp
//   -                         raw B, G, R, A frames on stdout        raw.cpp
// A new kind of file is one file with its opener and one row in the table
// of sink.cpp.
#pragma once

#include <duvivu/media.h>
#include <duvivu/render.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace duvivu {

struct SinkConfig {
    std::string path;
    bool overwrite = false;
    std::int64_t frameIndex = -1;  // name.png: the frame to keep, -1 for the last
    double fps = 30;
    int width = 0, height = 0;
    // Pictures whose colours the GIF palette is made from (the two inputs),
    // and colours it must hold exactly (an edge bar's).
    std::vector<const Image*> paletteSources;
    std::vector<std::uint32_t> fixedColors;
    EncodeOptions encode;  // video outputs: codec, CRF, preset, pixel format
    int webpQuality = -1;  // name.webp: lossless when negative, else lossy at this quality (0..100)
    int threads = 0;       // threads encoding a WebP or GIF output; 0: as many as help, a few
};

class FrameSink {
public:
    // A sink destroyed before Finish leaves nothing behind.
    virtual ~FrameSink() = default;
    virtual bool Add(const Frame& frame, std::string& error) = 0;
    // Completes the output and moves it into place; frames is the count added.
    virtual bool Finish(std::int64_t frames, std::string& error) = 0;
};

// The sink for config.path, ready for frames; null with the reason when the
// output cannot be written (unknown kind, existing file without overwrite,
// unwritable place, missing program).
std::unique_ptr<FrameSink> OpenSink(const SinkConfig& config, std::string& error);

// True when path names a PNG sequence (a directory or a %d pattern).
bool IsSequencePath(const std::string& path);

// The openers of the kinds, each in its own file.  The file kinds are
// called once the path is known not to exist (or overwrite is given).
using SinkOpener = std::unique_ptr<FrameSink> (*)(const SinkConfig& config, std::string& error);
std::unique_ptr<FrameSink> OpenPngSink(const SinkConfig& config, std::string& error);
std::unique_ptr<FrameSink> OpenPngSequenceSink(const SinkConfig& config, std::string& error);
std::unique_ptr<FrameSink> OpenWebpSink(const SinkConfig& config, std::string& error);
std::unique_ptr<FrameSink> OpenGifSink(const SinkConfig& config, std::string& error);
std::unique_ptr<FrameSink> OpenVideoSink(const SinkConfig& config, std::string& error);
std::unique_ptr<FrameSink> OpenRawSink(const SinkConfig& config, std::string& error);

}  // namespace duvivu
