// Helpers of the renderer's tests: running the built duvivu, writing and
// decoding pictures with the same libraries the tool uses.
#pragma once

#include <duvivu/render.h>

#include <csignal>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace duvivu::test {

struct RunResult {
    int status = -1;  // exit status, or 128 + signal
    std::string out, err;
    long maxRssKb = 0;
};

// Runs duvivu with args (no shell), stdout and stderr captured.  With
// stdoutPath set, stdout goes to that file instead.
RunResult RunTool(const std::vector<std::string>& args, const std::string& stdoutPath = "");
// The same for any program on PATH.
RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::string& stdoutPath = "");

// Starts duvivu with args (no shell, the test's own output), waits until
// `ready()` holds, sends `sig` and waits for the tool to end.  Its exit
// status; minus the signal if a signal ended it (so 130 is the tool's own
// exit, never a death by SIGINT); or -1 if it could not start or ended before
// it was ready.
int InterruptTool(const std::vector<std::string>& args, const std::function<bool()>& ready, int sig = SIGINT);

// A fresh directory, removed with everything in it at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    // Names in the directory, hidden ones included, sorted.
    std::vector<std::string> List() const;

private:
    std::string path_;
};

// Two small pictures that differ at every pixel.
Image PatternA(int w, int h);
Image PatternB(int w, int h);

bool WritePngFile(const std::string& path, const Image& img);
bool WriteJpegFile(const std::string& path, const Image& img, int quality = 95);
bool ReadPngFile(const std::string& path, Image& out);
// A four-channel JPEG of w x h from `samples` (C, M, Y, K bytes as stored,
// row by row), coded as CMYK or YCCK, with or without Adobe's marker.
bool WriteCmykJpegFile(const std::string& path, int w, int h, const std::vector<std::uint8_t>& samples, bool ycck,
                       bool adobeMarker);

// Frames of an animated WebP as full canvases, with their end timestamps.
struct Animation {
    std::vector<Image> frames;
    std::vector<int> endMs;  // WebP: end time of each frame; GIF: delay of each frame (centiseconds)
};
bool DecodeWebp(const std::string& path, Animation& out);
bool DecodeGif(const std::string& path, Animation& out);
// Raw B, G, R, A frames.
std::vector<Image> SplitRaw(const std::string& bytes, int w, int h);

// Same RGB everywhere (the fourth byte is ignored).
bool SameRgb(const Image& a, const Image& b);
// Mean absolute difference per channel.
double MeanDifference(const Image& a, const Image& b);

}  // namespace duvivu::test
