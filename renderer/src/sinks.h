// Where the frames go: chosen by the output's name.
//   name.png                  the last frame (or frame K)
//   DIR/ or an existing DIR   a PNG sequence DIR/frame-0000.png, ...
//   name-%04d.png             a PNG sequence after the pattern
//   name.webp                 an animated lossless WebP with per-frame durations
//   name.gif                  an animated GIF on one palette made from both pictures
//   name.mp4 / .webm / .mkv   raw frames piped into the ffmpeg program
//   -                         raw B, G, R, A frames on standard output
#pragma once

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

}  // namespace duvivu
