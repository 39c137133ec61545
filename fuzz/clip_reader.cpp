// The clip readers on any file, as a render between clips uses them: the
// probe (FFmpeg's libraries demux it by content: MP4, Matroska, AVI, GIF,
// WebP, ...), then the pictures fitted to a small size at a few instants
// and a little of the sound.
#include "fuzz_input.h"

#include <duvivu/media.h>

#include "media/readers.h"

#include <unistd.h>

#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = [] {
        char name[] = "/tmp/duvivu-fuzz-clip-XXXXXX";
        const int fd = mkstemp(name);
        if (fd >= 0) close(fd);
        return std::string(name);
    }();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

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

    duvivu::media::VideoReader video;
    if (video.Open(path, 17, 9, duvivu::Fit::Contain, error)) {
        // At most a dozen instants over the first seconds: the work of a
        // long clip is in proportion to its length, not a fault.
        const double end = std::min(info.duration, 4.0);
        for (int i = 0; i <= 12; ++i) {
            const duvivu::media::Picture p = video.FrameAt(end * i / 12, (i & 1) != 0, error);
            if (!p) break;
            if (p.image && (p.image->width != 17 || p.image->height != 9 || p.image->pixels.size() != 17 * 9))
                fuzz::StopAtStep::Fail("a fitted picture of another size");
        }
    }
    if (info.hasAudio) {
        duvivu::media::AudioReader audio;
        float samples[2 * 256];
        if (audio.Open(path, 8000, 2, error))
            for (int i = 0; i < 8 && audio.Read(samples, 256, error); ++i) {
            }
    }
    return 0;
}
