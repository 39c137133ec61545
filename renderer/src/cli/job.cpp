/*
 * Checks the options that the drawing commands share and carries a run through to its output.
 * CheckTransition comes first, because it turns option text into the transition, timing, fit and
 * frame that later steps read. Then the size and pictures are settled, and Output opens the sink,
 * calls the run it was given and finishes the sink. Reveal and Play are ways into Output;
 * RenderPictures calls it directly or hands over to RenderClips. One interrupt flag, set by the
 * signal handler, is shared by all of these.
 */
#include "job.h"

#include "../effects_list.h"

#include "progress_bar.h"
#include "../sinks/sink.h"
#include "../sinks/write.h"
#include "../temp_file.h"

#include <duvivu/defaults.h>
#include <duvivu15r.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace duvivu::cli {
namespace {

// Set by the handler, read by Output, and passed to runs as their cancel flag. Nothing here clears
// it, so after the first signal each later check sees the interruption.
std::atomic<bool> gInterrupted{false};

// Only stores the flag: printing, freeing or closing files is not allowed in a signal handler, so
// that is left to the code that reads the flag.
void OnSignal(int) { gInterrupted.store(true); }

}  // namespace

void InstallSignalHandlers() {
    // The braces zero sa_flags. SA_RESTART is therefore off, and a blocking system call may return
    // early with EINTR when a signal arrives.
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    // With the signal ignored, writing to a pipe whose reader has gone fails with EPIPE instead of
    // ending the process, so the failure can be reported like any other write error.
    signal(SIGPIPE, SIG_IGN);
}


bool Interrupted() { return gInterrupted.load(); }
// The flag has static lifetime, so the pointer stays valid for the whole process.
const std::atomic<bool>* InterruptFlag() { return &gInterrupted; }

namespace {

// grain, speed and cycles: what the library would refuse is refused here,
// with the range it takes.
Outcome CheckEffectArguments(RenderJob& job) {
    // Needs t.effect to be settled, because the speed range is looked up by effect. An option that
    // was not given leaves its field in the transition as it was.
    Transition& t = job.transition;
    if (job.grain) {
        if (*job.grain < 1 || *job.grain > kMaxSide)
            return Usage("--grain " + std::to_string(*job.grain) + ": the step size must be 1 to 16384 pixels");
        t.grain = int(*job.grain);
    }
    if (job.speed) {
        const FamilyDefaults& row = DefaultsFor(t.effect);
        // A speedMax of 0 marks a family without a range of its own, and any 32-bit speed is
        // taken. A row of 1 to 256 refuses 300 and names both limits in the message.
        const long long lo = row.speedMax ? row.speedMin : INT32_MIN, hi = row.speedMax ? row.speedMax : INT32_MAX;
        if (*job.speed < lo || *job.speed > hi) {
            return Usage("--speed " + std::to_string(*job.speed) + ": effect " + std::to_string(t.effect) + " (" +
                         row.family + ") takes a speed of " + std::to_string(lo) + " to " + std::to_string(hi));
        }
        t.speed = int(*job.speed);
    }
    if (job.cycles) {
        // The values are held as long long, so they are compared with the limits before the cast
        // to int could cut them.
        if (*job.cycles < INT32_MIN || *job.cycles > INT32_MAX)
            return Usage("--cycles " + std::to_string(*job.cycles) + ": must be a 32-bit number");
        t.cycles = int(*job.cycles);
    }
    return std::nullopt;
}

}  // namespace

// Writes the table in two passes. The first groups the families whose grain is derived and which
// have neither speed nor cycles; the second gives each remaining family a line of its own.
std::string FamilyDefaultsHelp() {
    // Families that differ only in the grain's divisor share a line.
    std::string out = "Defaults by family, when --grain, --speed or --cycles is not given (each frame then moves "
                      "on by about one step):\n";
    std::vector<int> divisors;
    // Divisors are collected from all rows, also those with a speed or cycles, so that "as above"
    // in the second pass has a line to refer to.
    for (const FamilyDefaults& row : FamilyDefaultsTable())
        if (row.grainDivisor > 0 && std::find(divisors.begin(), divisors.end(), row.grainDivisor) == divisors.end())
            divisors.push_back(row.grainDivisor);
    for (const int d : divisors) {
        // With divisor 2, a shorter side of 360 and 60 frames, the formula gives 360 / (2 x 60) =
        // 3 pixels; with 300 frames it gives 0.6, which the lower limit raises to 1.
        out += d == 1 ? "  grain = the picture's shorter side / frames, at least 1:"
                      : "  grain = the picture's shorter side / (" + std::to_string(d) + " x frames), at least 1:";
        for (const FamilyDefaults& row : FamilyDefaultsTable())
            if (row.grainDivisor == d && !row.speed && !row.cycles) out += std::string(" ") + row.family;
        out += "\n";
    }
    for (const FamilyDefaults& row : FamilyDefaultsTable()) {
        // The exact opposite of the condition in the first pass, so a family is listed once.
        // Change both together.
        if (row.grainDivisor > 0 && !row.speed && !row.cycles) continue;
        out += std::string("  ") + row.family + ": grain " +
               (row.grainDivisor > 0 ? "as above" : std::to_string(row.grain));
        if (row.speed) out += ", speed " + std::to_string(row.speed);
        if (row.speedMax) out += " (" + std::to_string(row.speedMin) + " to " + std::to_string(row.speedMax) + ")";
        if (row.cycles) out += ", cycles " + std::to_string(row.cycles);
        out += "\n";
    }
    return out;
}

// Stops at the first bad option and returns its message; an empty result means the job is ready.
// It writes into the job as it goes, so after a failure the job is only partly filled in.
std::optional<Failure> CheckTransition(RenderJob& job) {
    if (job.output.empty()) return Usage("no output given (-o OUT)");
    Transition& t = job.transition;
    if (job.effectText == "none") {
        // Drawn at once: a plain copy whose end is the one frame.
        job.timing.still = true;
        t.effect = 1000;  // the plain copy
    } else {
        // ParseInt is given the limits of int, so the cast below loses nothing. A code that is
        // merely unknown can pass here; Output then warns that it runs as a plain copy.
        long long code;
        if (!ParseInt(job.effectText, INT32_MIN, INT32_MAX, code))
            return Usage("--effect '" + job.effectText + "': expected a code (duvivu list) or none");
        t.effect = int(code);
        if (const std::string refused = RefusedCodeMessage(t.effect); !refused.empty()) return Usage(refused);
    }
    if (t.passes < 1 || t.passes > 1024) return Usage("--passes must be 1 to 1024");
    if (job.maxPixels < 1) return Usage("--max-pixels must be at least 1");
    // The limit is set here, before the callers load a picture, because it has to be in force when
    // a picture is read.
    SetMaxPicturePixels(job.maxPixels);
    // A pause of hours per step is no animation anyone waits for.
    if (t.delay > 60000) return Usage("--delay must be 0 to 60000 milliseconds");
    if (auto f = CheckEffectArguments(job)) return f;
    // Written as !(fps > 0) rather than fps <= 0 so that NaN is refused too, since comparisons
    // with NaN are false.
    if (!(job.timing.fps > 0) || job.timing.fps > 1000) return Usage("--fps must be above 0 and at most 1000");
    // A duration that was not given is filled in next: 2 seconds, or 0 when --delay was given.
    // Output takes 0 to mean that the number of frames is not known beforehand.
    if (job.durationGiven && (!(job.timing.duration > 0) || job.timing.duration > 3600))
        return Usage("--duration must be above 0 and at most 3600 seconds");
    // Without a delay of their own, transitions are paced to 2 seconds.
    if (!job.durationGiven) job.timing.duration = job.delayGiven ? 0 : 2;
    if (!job.transparentText.empty()) {
        const auto c = ParseColor(job.transparentText);
        if (!c) return Usage("--transparent '" + job.transparentText + "': expected a colour like #00ff00");
        t.transparentColor = *c;
    }
    if (!job.edgeBarText.empty()) {
        // "8:#ff0000" gives a bar 8 wide in red, "8" alone keeps the colour already in the
        // transition. A width of 0 is accepted and means no bar.
        const auto parts = Split(job.edgeBarText, ':');
        long long w;
        if (parts.size() > 2 || !ParseInt(parts[0], 0, kMaxSide, w))
            return Usage("--edge-bar '" + job.edgeBarText + "': expected WIDTH or WIDTH:#rrggbb");
        t.edgeBarWidth = int(w);
        if (parts.size() == 2) {
            const auto c = ParseColor(parts[1]);
            if (!c) return Usage("--edge-bar '" + job.edgeBarText + "': expected WIDTH or WIDTH:#rrggbb");
            t.edgeBarColor = *c;
        }
    }
    if (!job.ropText.empty()) {
        const auto r = ParseRop(job.ropText);
        if (!r) return Usage("--rop '" + job.ropText + "': expected a name like SRCINVERT or a code like 0x00660046");
        t.rop = *r;
    }
    const std::pair<const char*, int> modes[] = {{"halftone", gdi::HALFTONE},
                                                 {"coloroncolor", gdi::COLORONCOLOR},
                                                 {"blackonwhite", gdi::BLACKONWHITE},
                                                 {"whiteonblack", gdi::WHITEONBLACK}};
    // An empty text matches no row either, so stretchModeText must hold a valid name even when the
    // option was not given. The same goes for fitText below.
    bool modeKnown = false;
    for (const auto& [name, mode] : modes)
        if (job.stretchModeText == name) t.stretchMode = mode, modeKnown = true;
    if (!modeKnown)
        return Usage("--stretch-mode '" + job.stretchModeText +
                     "': expected halftone, coloroncolor, blackonwhite or whiteonblack");
    if (job.fitText == "contain") {
        job.fit = Fit::Contain;
    } else if (job.fitText == "cover") {
        job.fit = Fit::Cover;
    } else if (job.fitText == "stretch") {
        job.fit = Fit::Stretch;
    } else {
        return Usage("--fit '" + job.fitText + "': expected contain, cover or stretch");
    }
    if (!job.frameText.empty()) {
        long long k;
        // Negative numbers are let through so that they get the clearer message of the next check:
        // -5 is a number, but not a frame.
        if (!ParseInt(job.frameText, INT64_MIN / 2, INT64_MAX / 2, k)) return Usage("--frame must be a number");
        job.frame = k;
    }
    if (job.frame && *job.frame < 0) return Usage("--frame must be 0 or more");
    // A numbered name such as name-%04d.png also ends in .png, so sequences have to be ruled out
    // separately.
    if (job.frame && (IsSequencePath(job.output) || std::filesystem::path(job.output).extension() != ".png"))
        return Usage("--frame K picks one frame for a .png output");
    const bool webp = !IsSequencePath(job.output) && Extension(job.output) == ".webp";
    if ((job.quality || job.lossy) && !webp) return Usage("--quality and --lossy are for a .webp output");
    // The range is tested inside a negation, so NaN is refused along with numbers outside 0 to
    // 100.
    if (job.quality && !(*job.quality >= 0 && *job.quality <= 100)) return Usage("--quality must be 0 to 100");
    // --lossy alone becomes quality 75, while a --quality that was given is kept. From here on the
    // quality alone tells lossy from lossless.
    if (job.lossy && !job.quality) job.quality = 75;
    if (job.threads < 0 || job.threads > 256) return Usage("--threads must be 0 (chosen for the machine) to 256");
    return std::nullopt;
}


// The order is --size, then the first image in basis that is neither null nor empty, then the
// fallback. With a null FROM and an 800x600 TO the result is 800x600.
std::optional<Failure> ResolveSize(const RenderJob& job, std::initializer_list<const Image*> basis, int& width,
                                   int& height, int fallbackWidth, int fallbackHeight) {
    width = height = 0;
    if (!job.sizeText.empty()) return ParseSize(job.sizeText, width, height);
    for (const Image* img : basis)
        if (img && !img->empty()) {
            width = img->width;
            height = img->height;
            return std::nullopt;
        }
    width = fallbackWidth;
    height = fallbackHeight;
    return std::nullopt;
}

// The shared last stage. It returns early on whatever can be refused before rendering, then calls
// run once; what names the operation in the message if the library refuses it.
std::optional<Failure> Output(RenderJob& job, int width, int height, std::vector<const Image*> paletteSources,
                              const std::string& what, const Run& run) {
    const Transition& t = job.transition;
    if (job.frame && Still(job) && *job.frame > 0)
        return Usage("--frame " + std::to_string(*job.frame) + ": no frame " + std::to_string(*job.frame) +
                     " (a picture drawn at once has 1 frame, 0)");
    // A duration of 2 s at 30 fps makes 60 frames, 0 to 59. A very short one, 0.01 s at 30 fps,
    // rounds to 0 and is raised to 2. With a duration of 0 the count is unknown here and the check
    // is skipped.
    if (job.frame && !Still(job) && job.timing.duration > 0) {
        const long long frames = std::max<long long>(2, std::llround(job.timing.duration * job.timing.fps));
        if (*job.frame >= frames)
            return Usage("--frame " + std::to_string(*job.frame) + ": no frame " + std::to_string(*job.frame) +
                         " (the animation has " + std::to_string(frames) + " frames, 0.." +
                         std::to_string(frames - 1) + ")");
    }
    SinkConfig sc;
    sc.path = job.output;
    sc.overwrite = job.overwrite;
    sc.frameIndex = job.frame.value_or(-1);
    sc.fps = job.timing.fps;
    sc.width = width;
    sc.height = height;
    // Reveal and RenderPictures give the images behind these pointers away with std::move once the
    // run starts, so a sink cannot count on them after that.
    sc.paletteSources = std::move(paletteSources);
    sc.encode = job.encode;
    sc.encode.threads = job.threads;
    // -1 stands for no quality given; otherwise it is rounded to a whole number, 79.6 to 80.
    sc.webpQuality = job.quality ? int(std::lround(*job.quality)) : -1;
    sc.threads = job.threads;
    if (t.edgeBarWidth > 0) sc.fixedColors.push_back(t.edgeBarColor);
    std::string error;
    // Opened before the run, so that an output which cannot be opened is reported without
    // rendering a frame.
    std::unique_ptr<FrameSink> sink = OpenSink(sc, error);
    if (!sink) return Usage("cannot write '" + job.output + "': " + error);
    AnnounceRawFrames(job, width, height, sc.fps);

    // A still job chose the plain copy itself through --effect none, so only animated runs are
    // warned about.
    if (!Still(job) && RunsAsPlainCopy(t.effect) && !job.quiet)
        std::fprintf(stderr, "duvivu: warning: effect %d is not a known code; it runs as a plain copy\n", t.effect);

    ProgressBar bar(!job.quiet && ::isatty(2));
    job.timing.cancel = &gInterrupted;
    // The callback refers to the bar in this call, so it is valid only until Output returns.
    job.timing.onProgress = [&bar](const Progress& p) { bar.Update(p); };
    std::string sinkError;
    // Add passes its success back to the run and leaves the reason for a failure in sinkError,
    // which is why both r and sinkError are looked at afterwards.
    const Result r = run(job.timing, [&](const Frame& f) { return sink->Add(f, sinkError); });
    bar.Clear();
    // The order decides which cause is reported: an error of the run, a write error, an
    // interruption, then the library's refusal. Finish comes after all of them, so a failed run
    // does not complete the output.
    if (!r.error.empty()) return Failure{kExitFailure, r.error};
    if (!sinkError.empty()) return WriteFailure(job.output, sinkError);
    if (gInterrupted.load()) return Failure{kExitInterrupted, "interrupted; nothing written"};
    if (r.libraryResult != ResultSuccess) return Refused(what, r.libraryResult);
    if (!sink->Finish(r.frames, error)) return WriteFailure(job.output, error);
    // A signal may also arrive during Finish. By then the output may exist, so this message does
    // not say that nothing was written.
    if (gInterrupted.load()) return Failure{kExitInterrupted, "interrupted"};
    if (!job.quiet && ::isatty(2) && job.output != "-")
        std::fprintf(stderr, "duvivu: wrote %s: %lld frames, %.2f s\n", job.output.c_str(), (long long)r.frames,
                     r.duration);
    return std::nullopt;
}

// A drawing made off screen on the background, then brought onto it through
// the transition (or shown at once): the drawing commands' one way out.
std::optional<Failure> Reveal(RenderJob& job, Image background, const Drawing& drawing, const std::string& what) {
    // Drawing can fail in two ways: error holds text when the drawing could not be carried out,
    // result holds the library's code when it declined the call. Each leads to its own kind of
    // failure.
    int result = ResultSuccess;
    std::string error;
    Image picture = DrawPicture(background, drawing, result, error);
    if (!error.empty()) return Failure{kExitFailure, error};
    if (result != ResultSuccess) return Refused(what, result);
    const int width = background.width, height = background.height;
    return Output(job, width, height, {&background, &picture}, "transition",
                  [&](const Timing& timing, const FrameCallback& onFrame) {
                      // Both images are moved into the transition, which spares a copy but means
                      // this callback can run only once.
                      return RunTransition(std::move(background), std::move(picture), job.transition, timing,
                                           onFrame);
                  });
}

void AnnounceRawFrames(const RenderJob& job, int width, int height, double fps) {
    // Raw frames have no header, so the reader has to be told size, format and rate. The line goes
    // to stderr because stdout carries the pixels.
    if (job.output != "-" || job.quiet) return;
    std::fprintf(stderr,
                 "duvivu: raw frames on stdout: %dx%d bgra, %g fps (ffmpeg -f rawvideo -pixel_format bgra "
                 "-video_size %dx%d -framerate %g -i -)\n",
                 width, height, fps, width, height, fps);
}

// Only a GIF makes its palette before the frames: the others need no preview.
bool NeedsPalette(const RenderJob& job) {
    std::string ext = std::filesystem::path(job.output).extension().string();
    // The cast matters: tolower is undefined for a negative char, which a byte above 127 can be.
    // Lower-casing makes .GIF count as well.
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".gif";
}

// A library call that runs the transfer itself, on a screen showing the
// background; preview (what the call ends on, roughly) helps the GIF palette.
std::optional<Failure> Play(RenderJob& job, const Image& background, const Transfer& transfer,
                            const Image* preview, const std::string& what) {
    // A null or empty preview is passed on as it is. Unlike in Reveal, the background is only
    // referred to, not moved.
    return Output(job, background.width, background.height, {&background, preview}, what,
                  [&](const Timing& timing, const FrameCallback& onFrame) {
                      return RunTransfer(background, transfer, job.transition, timing, onFrame);
                  });
}

// ---- render: a transition between two pictures -------------------------------------------
namespace {

// Leaves out empty for a built-in, and the caller takes that as the sign to make one. Success
// therefore does not mean that a picture was loaded.
std::optional<Failure> LoadPicture(const std::string& name, std::uint32_t background, std::optional<Image>& out) {
    if (name.empty() || name == ":from" || name == ":to") {
        out.reset();  // made at the output size later
        return std::nullopt;
    }
    Image img;
    std::string error;
    if (!LoadImage(name, img, error, background)) return Usage("cannot read '" + name + "': " + error);
    out = std::move(img);
    return std::nullopt;
}

// Position is 0 for FROM and 1 for TO, so an empty name gives 1 or 2, while :to in the first place
// still gives 2.
int BuiltinFor(const std::string& name, int position) {
    if (name == ":from") return 1;
    if (name == ":to") return 2;
    return position + 1;
}

}  // namespace

// Accepts fewer than two names and pads them with empty ones, which stand for the built-ins. The
// background is parsed before the clip test because RenderClips uses it as well.
std::optional<Failure> RenderPictures(RenderJob& job) {
    if (job.pictures.size() > 2) return Usage("at most two pictures, FROM and TO");
    while (job.pictures.size() < 2) job.pictures.emplace_back();
    if (auto f = CheckTransition(job)) return f;
    if (!job.backgroundText.empty())
        if (auto f = ParseColorOption(job.backgroundText, "--background", job.background)) return f;
    // A clip in either place (or an offset into FROM) makes it a run between
    // clips; a name with a % is a numbered sequence of pictures.
    bool clips = job.offset.has_value();
    // An existing path is judged by its type, so a real picture with a % in its name stays a
    // picture. A missing path without % also stays on the picture side, where LoadPicture reports
    // it.
    for (const std::string& name : job.pictures)
        if (!name.empty() && name[0] != ':' &&
            (PathExists(name) ? !IsPictureFile(name) : name.find('%') != std::string::npos))
            clips = true;
    if (clips) return RenderClips(job);
    // Parsed only to refuse a bad --size before the pictures are read; the numbers are dropped and
    // ResolveSize parses the text again.
    if (!job.sizeText.empty()) {
        int w, h;
        if (auto f = ParseSize(job.sizeText, w, h)) return f;
    }
    std::optional<Image> from, to;
    if (auto f = LoadPicture(job.pictures[0], job.background, from)) return f;
    if (auto f = LoadPicture(job.pictures[1], job.background, to)) return f;
    int width = 0, height = 0;
    // FROM's size comes before TO's. When both are built-ins, the fallback size applies.
    if (auto f = ResolveSize(job, {from ? &*from : nullptr, to ? &*to : nullptr}, width, height)) return f;
    Image a = from ? FitImage(*from, width, height, job.fit, job.background)
                   : BuiltinPicture(BuiltinFor(job.pictures[0], 0), width, height);
    // Frees the loaded original before TO is fitted, so that fewer full-size images are in memory
    // at once. The pictures needed from here on are a and b.
    from.reset();
    Image b = to ? FitImage(*to, width, height, job.fit, job.background)
                 : BuiltinPicture(BuiltinFor(job.pictures[1], 1), width, height);
    to.reset();
    if (auto f = ParseRectOption(job.rectText, "--rect", width, height, true, job.transition.rect)) return f;
    // Both pictures are moved away when the callback runs, so it must be called once and a and b
    // not used after it.
    return Output(job, width, height, {&a, &b}, "transition", [&](const Timing& timing, const FrameCallback& onFrame) {
        return RunTransition(std::move(a), std::move(b), job.transition, timing, onFrame);
    });
}

// The options are bound to fields of job by reference, so job must stay in place until parsing is
// done.
static void AddTransitionOptions(CLI::App* cmd, RenderJob& job) {
    Transition& t = job.transition;
    // The help text quotes effectText at this moment, so a command with a default effect of its
    // own has to set it before the options are added.
    cmd->add_option("--effect", job.effectText,
                    "effect code (duvivu list), or none for the finished picture at once (default " +
                        job.effectText + (job.effectText == "12005" ? ", the cell dissolve)" : ")"));
    cmd->add_option("--grain", job.grain,
                    "step size in pixels, 1 to 16384 (default: from the picture's size, the frame count and the "
                    "effect's family)");
    // The delay field has a value even without the option, so a flag records that it was given.
    // With --delay alone CheckTransition sets the duration to 0.
    cmd->add_option("--delay", t.delay,
                    "milliseconds the library pauses after each step; without --duration the animation "
                    "then runs on the library's own clock")
        ->each([&job](const std::string&) { job.delayGiven = true; });
    cmd->add_option("--speed", job.speed, "speed argument of the effect: the waves' amplitude in pixels, 1 to 256 "
                                          "(default: the family's)");
    cmd->add_option("--cycles", job.cycles, "cycles argument of the effect: the waves' cycles (default: the family's)");
    cmd->add_option("--passes", t.passes, "runs passes 1..N in order (default 1)");
    cmd->add_option("--transparent", job.transparentText, "colour #rrggbb of TO that lets FROM show through");
    cmd->add_option("--edge-bar", job.edgeBarText, "bar ahead of a moving edge: WIDTH[:#rrggbb] (white)");
    cmd->add_option("--rop", job.ropText, "raster operation: SRCCOPY, SRCINVERT, ... or 0xHEX");
    cmd->add_option("--stretch-mode", job.stretchModeText,
                    "how the stretches and zooms shrink: halftone (averages, default), coloroncolor (drops), "
                    "blackonwhite (ANDs), whiteonblack (ORs)");
    cmd->add_option("--rect", job.rectText, "X,Y,W,H: only this part of the picture changes");
    // The flag lets RenderClips tell a rate that was asked for from the default, which it does not
    // use between clips.
    cmd->add_option("--fps", job.timing.fps, "output frames per second (default 30; between clips FROM's rate)")
        ->each([&job](const std::string&) { job.fpsGiven = true; });
    cmd->add_option("--duration", job.timing.duration,
                    "seconds the transition lasts (default 2, or the library's clock when --delay is given)")
        ->each([&job](const std::string&) { job.durationGiven = true; });
    cmd->add_option("--size", job.sizeText, "output size WxH (default: the size of the first picture)");
    cmd->add_option("--fit", job.fitText, "pictures of another size: contain (letterboxed, default), cover or stretch");
    cmd->add_option("--frame", job.frameText,
                    "for a .png output: write frame K (0 is the first picture) instead of the last");
    cmd->add_option("--codec", job.encode.codec,
                    "video encoder as libavcodec names it (default libx264; .webm libvpx-vp9)");
    cmd->add_option("--crf", job.encode.crf, "video quality, lower is better (default 18; VP9 32)");
    cmd->add_option("--preset", job.encode.preset, "the encoder's preset (default veryfast; VP9: realtime)");
    cmd->add_option("--pix-fmt", job.encode.pixelFormat, "video pixel format (default yuv420p)");
    cmd->add_flag("--lossy", job.lossy, "a .webp output: lossy (quality 75) instead of lossless");
    cmd->add_option("--quality", job.quality, "a .webp output: lossy at this quality, 0 (smallest) to 100");
    cmd->add_option("--threads", job.threads,
                    "threads encoding a .webp or .gif output or a video (default 0: chosen for the machine)");
    cmd->add_option("--max-pixels", job.maxPixels,
                    "pictures and clips declaring more pixels are refused before they are read (default 2^28)");
    cmd->add_flag("-y,--yes", job.overwrite, "overwrite an existing output");
    cmd->add_flag("-q,--quiet", job.quiet, "no progress bar and no warnings");
}

// Returns the command it was given, so that calls can be chained. CheckTransition still tests for
// an empty output, since -o "" satisfies a required option.
CLI::App* AddOutput(CLI::App* cmd, RenderJob& job) {
    cmd->add_option("-o,--output", job.output,
                    "OUT: name.png (last frame, or --frame K), DIR/ or name-%04d.png (PNG sequence), "
                    "name.webp, name.gif, name.mp4/.mov/.mkv/.webm (video), - (raw BGRA on stdout)")
        ->required();
    AddTransitionOptions(cmd, job);
    return cmd;
}

namespace {

// A backdrop: PICTURE (fitted to the output size) or #rrggbb.
struct Backdrop {
    // When set, it takes precedence over the colour.
    std::optional<Image> picture;
    std::uint32_t color = 0;
};

std::optional<Failure> ParseBackdrop(const std::string& text, const std::string& option, Backdrop& out) {
    if (text.empty()) return Usage(option + ": expected a picture or a colour like #204080");
    // A leading # settles that the text is a colour; a bad one is then refused and not tried as a
    // file name.
    if (text[0] == '#') return ParseColorOption(text, option, out.color);
    Image img;
    std::string error;
    if (!LoadImage(text, img, error)) return Usage("cannot read '" + text + "': " + error);
    out.picture = std::move(img);
    return std::nullopt;
}

Image Paint(const Backdrop& b, int width, int height, Fit fit) {
    if (b.picture) return FitImage(*b.picture, width, height, fit);
    Image img;
    img.width = width;
    img.height = height;
    // The top byte makes each pixel opaque: 0x204080 becomes 0xFF204080. Both sides are widened
    // before multiplying, so that the product is not computed in int.
    img.pixels.assign(std::size_t(width) * std::size_t(height), 0xFF000000u | b.color);
    return img;
}

}  // namespace

// The backdrop and the output size together: --size, else the backdrop
// picture's size, else the size of `basis`, else 640x360 (or 400x300).
std::optional<Failure> Canvas(RenderJob& job, const std::string& backdropText, const std::string& option,
                              const Image* basis, Image& out, bool small) {
    // The backdrop is loaded before the size is resolved, because a picture's own size may become
    // the output size.
    Backdrop b;
    if (auto f = ParseBackdrop(backdropText, option, b)) return f;
    int width, height;
    // The picture stands before basis in the list, so basis counts only when the backdrop is a
    // plain colour.
    if (auto f = ResolveSize(job, {b.picture ? &*b.picture : nullptr, basis}, width, height, small ? 400 : 640,
                             small ? 300 : 360))
        return f;
    out = Paint(b, width, height, job.fit);
    return std::nullopt;
}

}  // namespace duvivu::cli
