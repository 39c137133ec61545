// The clip readers on any file, as a render between clips uses them: the
// probe (FFmpeg's libraries demux it by content: MP4, Matroska, AVI, GIF,
// ...; PNG, JPEG and WebP stills are read as pictures), then a short run
// from the clip into a still, its pictures fitted to a small size and its
// sound resampled.
#include "fuzz_input.h"

#include <duvivu/media.h>

#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = fuzz::InputAsFile(data, size);
    if (path.empty()) return 0;

    std::string error;
    const auto media = duvivu::Media::Open(path, error);
    if (!media) {
        if (error.empty()) fuzz::StopAtStep::Fail("a refused clip without a reason");
        return 0;
    }
    const duvivu::MediaInfo& info = media->info();
    const duvivu::Image& first = media->picture();
    if (first.width <= 0 || first.height <= 0 ||
        first.pixels.size() != std::size_t(first.width) * std::size_t(first.height))
        fuzz::StopAtStep::Fail("a first picture whose size does not match its pixels");
    if (info.still) return 0;

    // The clip's last instants into a still, as a render between them runs
    // it, at a small size: its frames fitted and its sound resampled.  At
    // most a dozen frames: the work of a long clip is in proportion to its
    // length, not a fault.
    duvivu::Image still;
    still.width = 5;
    still.height = 3;
    still.pixels.assign(15, 0xFF336699u);
    const auto to = duvivu::Media::FromImage(still);
    duvivu::ClipOptions options;
    options.width = 17;
    options.height = 9;
    options.fps = 10;
    options.duration = 0.6;
    options.offset = std::min(std::max(info.duration - 0.6, 0.0), 0.6);
    options.sampleRate = 8000;
    options.transition.effect = 12005;
    std::int64_t frames = 0;
    const duvivu::ClipResult r = duvivu::RunClips(
        *media, *to, options,
        [&](const duvivu::Frame& frame) {
            if (frame.width != 17 || frame.height != 9) fuzz::StopAtStep::Fail("a clip frame of another size");
            return ++frames < 64;
        },
        [](const duvivu::AudioBlock&) { return true; });
    if (!r.ok() && !r.cancelled && r.error.empty()) fuzz::StopAtStep::Fail("a failed run without a reason");
    return 0;
}
