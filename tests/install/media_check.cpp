// Clips through the installed C++ API: a transition between two pictures
// written as an MP4 by EncodeClips, then read back by Media::Open and
// RunClips.  FFmpeg's libraries come with the installed media module, which
// the library must find beside itself.
#include <duvivu/media.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::string path = argv[1];
    duvivu::Image red{32, 24, std::vector<std::uint32_t>(32 * 24, 0xFFFF0000u)};
    duvivu::Image blue{32, 24, std::vector<std::uint32_t>(32 * 24, 0xFF0000FFu)};
    auto from = duvivu::Media::FromImage(red), to = duvivu::Media::FromImage(blue);
    duvivu::ClipOptions o;
    o.duration = 0.5;
    o.fps = 10;
    duvivu::ClipResult r = duvivu::EncodeClips(*from, *to, o, path, duvivu::EncodeOptions{});
    if (!r.ok()) {
        std::fprintf(stderr, "EncodeClips: %s\n", r.error.c_str());
        return 1;
    }
    std::string error;
    auto clip = duvivu::Media::Open(path, error);
    if (!clip) {
        std::fprintf(stderr, "Media::Open: %s\n", error.c_str());
        return 1;
    }
    std::int64_t frames = 0;
    r = duvivu::RunClips(*clip, *to, o, [&](const duvivu::Frame&) { return ++frames, true; });
    if (!r.ok() || clip->info().width != 32 || frames != r.frames || frames < 5) {
        std::fprintf(stderr, "RunClips: %s (%lld frames, clip %dx%d)\n", r.error.c_str(), (long long)frames,
                     clip->info().width, clip->info().height);
        return 1;
    }
    std::printf("installed media module: %lld frames from %s\n", (long long)frames, path.c_str());
    return 0;
}
