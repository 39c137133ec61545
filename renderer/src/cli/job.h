// What every drawing and rendering command shares: the options of the
// transition, the timing and the output, their checks, and the one way out
// through a sink with a progress bar.
#pragma once

#include "options.h"

#include <duvivu/media.h>
#include <duvivu/render.h>

#include <CLI/CLI.hpp>

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace duvivu::cli {

struct RenderJob {
    std::vector<std::string> pictures;  // render: FROM, TO; ":from"/":to" or missing for the built-ins
    std::string output;
    Transition transition;
    Timing timing;
    std::string effectText = "12005";  // a code, or "none": the finished picture at once
    std::string stretchModeText = "halftone";
    std::string sizeText, fitText = "contain", transparentText, edgeBarText, ropText, rectText, frameText;
    Fit fit = Fit::Contain;
    std::optional<long long> frame;
    std::optional<long long> grain, speed, cycles;  // unset: the family's defaults
    bool delayGiven = false, durationGiven = false, fpsGiven = false;
    std::optional<double> offset;  // render between clips: seconds into FROM
    bool noAudio = false, stats = false;
    EncodeOptions encode;  // video outputs
    std::optional<double> quality;  // .webp outputs: lossy at this quality (--lossy: 75); lossless without
    bool lossy = false;
    int threads = 0;  // threads encoding a .webp or .gif output or a video; 0: chosen for the machine
    bool overwrite = false, quiet = false;
    // render: what transparent pixels and the bands around a contained
    // picture show.
    std::string backgroundText;
    std::uint32_t background = 0;
    // Pictures and clips declaring more pixels are refused before they are read.
    std::uint64_t maxPixels = std::uint64_t(1) << 28;
};

inline bool Still(const RenderJob& job) { return job.timing.still; }

// Ctrl-C and SIGTERM end a render cleanly (nothing is left behind); a
// closed pipe is an error, not a signal.
void InstallSignalHandlers();
bool Interrupted();
const std::atomic<bool>* InterruptFlag();

// -o OUT and every option of the transition and the timing.
CLI::App* AddOutput(CLI::App* cmd, RenderJob& job);

// The table of the families' defaults, as --help shows it.
std::string FamilyDefaultsHelp();

// The options of the transition and the output, checked before anything is read or drawn.
Outcome CheckTransition(RenderJob& job);

// --size, or the size of the first picture given, or the fallback.
Outcome ResolveSize(const RenderJob& job, std::initializer_list<const Image*> basis, int& width, int& height,
                    int fallbackWidth = 640, int fallbackHeight = 360);

// Runs one job into its output: the sink, the progress bar, the result.
using Run = std::function<Result(const Timing& timing, const FrameCallback& onFrame)>;
Outcome Output(RenderJob& job, int width, int height, std::vector<const Image*> paletteSources,
               const std::string& what, const Run& run);

// A drawing made off screen on the background, then brought onto it through
// the transition (or shown at once): the drawing commands' one way out.
Outcome Reveal(RenderJob& job, Image background, const Drawing& drawing, const std::string& what);

// For -o -, the frames' size, pixel format and rate on stderr (unless
// quiet), as ffmpeg's options for reading them.
void AnnounceRawFrames(const RenderJob& job, int width, int height, double fps);

// Only a GIF makes its palette before the frames: the others need no preview.
bool NeedsPalette(const RenderJob& job);

// A library call that runs the transfer itself, on a screen showing the
// background; preview (what the call ends on, roughly) helps the GIF palette.
Outcome Play(RenderJob& job, const Image& background, const Transfer& transfer, const Image* preview,
             const std::string& what);

// The transition between job.pictures (files, or the built-ins); clips go
// to RenderClips.
Outcome RenderPictures(RenderJob& job);
// The transition between two clips (or a clip and a picture), with sound.
Outcome RenderClips(RenderJob& job);

// The backdrop and the output size together: --size, else the backdrop
// picture's size, else the size of `basis`, else 640x360 (or 400x300).
Outcome Canvas(RenderJob& job, const std::string& backdropText, const std::string& option, const Image* basis,
               Image& out, bool small = false);

}  // namespace duvivu::cli
