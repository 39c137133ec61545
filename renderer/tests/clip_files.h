// Clips made and read back with FFmpeg's libraries for the tests: lossless
// clips (FFV1 pictures, float PCM sound, in Matroska) whose pictures the test
// chooses frame by frame, and what a written video holds.
#pragma once

#include <duvivu/render.h>

#include <functional>
#include <string>
#include <vector>

namespace duvivu::test {

struct ClipRecipe {
    int width = 32, height = 24;
    int fpsNum = 10, fpsDen = 1;
    int frames = 0;                        // 0: no video stream
    std::function<Image(int)> picture;     // frame k's picture
    bool yuv601 = false;                   // pictures stored as Y'CbCr 4:4:4 with BT.601's matrix (tagged so)
    double toneHz = 0, toneAmplitude = 0;  // a sine on both channels
    double soundSeconds = 0;               // 0: no sound
};
bool WriteClip(const std::string& path, const ClipRecipe& recipe);

struct VideoContents {
    std::string videoCodec, audioCodec, pixelFormat, colorPrimaries, colorSpace;
    int width = 0, height = 0;
    std::vector<double> frameTimes;  // seconds, in presentation order
    std::vector<Image> frames;       // when asked for (read with the matrix the file is tagged with)
    double audioSeconds = 0;         // decoded samples / rate
    int sampleRate = 0, channels = 0;
};
bool ReadVideo(const std::string& path, VideoContents& out, bool keepFrames = false);

}  // namespace duvivu::test
