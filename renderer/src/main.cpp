// duvivu: renders a DUVIVU15R transition between two pictures into an
// animation, lists the effect codes, makes a showcase of the built ones, and
// animates the library's drawing services (gradients, fills, bitmaps, 3-D
// text and shapes).  Every command is a parse of its options into a request
// and one call of the runner; the output, the progress and the errors are
// the same for all.
#include <duvivu/drawings.h>
#include <duvivu/render.h>

#include "effects_list.h"
#include "sinks.h"

#include <CLI/CLI.hpp>

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

namespace {

using namespace duvivu;

// Statuses of the process: 2 for a request that cannot be met as given, including an unreadable
// picture or a refusal by the library, and 1 for a failure while working.
constexpr int kExitUsage = 2;
constexpr int kExitFailure = 1;
// 128 plus 2, the number of SIGINT, as shells report it. A run ended by SIGTERM gives the same
// status, because both signals set one flag.
constexpr int kExitInterrupted = 130;

// The one piece of state shared with the signal handler. The runner gets its address through
// Timing::cancel, and Output reads it after the run and again after the sink has finished.
std::atomic<bool> gInterrupted{false};

// Storing the flag is all that happens here: printing, allocating or deleting files is not allowed
// in a signal handler, so the orderly stop is left to Output.
void OnSignal(int) { gInterrupted.store(true); }

void InstallSignalHandlers() {
    // Zeroed, so sa_flags lacks SA_RESTART and a blocking system call may return early with EINTR
    // when a signal comes.
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    // Without this, a reader that closes its end of a pipe would kill the process on the next
    // write. Ignored, the write fails with EPIPE and can be handled as an error.
    signal(SIGPIPE, SIG_IGN);
}

// A one-line error with the exit status it asks for.
struct Failure {
    int status;
    std::string message;
};

// For anything the user can mend by changing the command line; main prints the message and returns
// the status.
Failure Usage(std::string message) { return {kExitUsage, std::move(message)}; }

// ---- option values ---------------------------------------------------------------
bool ParseInt(const std::string& s, long long lo, long long hi, long long& out) {
    // strtoll would turn an empty string into 0 with no sign of an error, so it is refused first.
    // On a failure out keeps its old value, which callers use to hold on to defaults.
    if (s.empty()) return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so a value left from an
    // earlier call would look like a failure here.
    errno = 0;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    // *end is the first character not read: "12a" stops at 'a' and is refused. Leading blanks and
    // a sign are accepted, as strtoll does.
    if (errno || *end || v < lo || v > hi) return false;
    out = v;
    return true;
}

std::optional<std::uint32_t> ParseColor(const std::string& s) {
    // Seven characters are required, so the short form #rgb is refused.
    if (s.size() != 7 || s[0] != '#') return std::nullopt;
    std::uint32_t v = 0;
    for (std::size_t i = 1; i < 7; ++i) {
        const char c = char(std::tolower(static_cast<unsigned char>(s[i])));
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
        // Shifts in one hex digit at a time, red first: #204080 becomes 0x204080, with nothing in
        // the top byte. The letters are lower case by now, so one subtraction from 'a' is enough.
        v = v * 16 + std::uint32_t(c <= '9' ? c - '0' : c - 'a' + 10);
    }
    return v;
}

struct RopName {
    const char* name;
    std::uint32_t code;
};
// The names and values of the GDI raster operations. Names are stored in upper case because
// ParseRop raises its input before comparing.
constexpr RopName kRops[] = {
    {"SRCCOPY", 0x00CC0020},   {"SRCPAINT", 0x00EE0086},  {"SRCAND", 0x008800C6},     {"SRCINVERT", 0x00660046},
    {"SRCERASE", 0x00440328},  {"NOTSRCCOPY", 0x00330008}, {"NOTSRCERASE", 0x001100A6}, {"MERGECOPY", 0x00C000CA},
    {"MERGEPAINT", 0x00BB0226}, {"PATCOPY", 0x00F00021},  {"PATPAINT", 0x00FB0A09},   {"PATINVERT", 0x005A0049},
    {"DSTINVERT", 0x00550009}, {"BLACKNESS", 0x00000042}, {"WHITENESS", 0x00FF0062},
};

std::optional<std::uint32_t> ParseRop(const std::string& s) {
    std::string upper;
    for (char c : s) upper += char(std::toupper(static_cast<unsigned char>(c)));
    for (const RopName& r : kRops)
        if (upper == r.name) return r.code;
    // A length of 3 to 10 means one to eight digits after the prefix, so the value fits 32 bits.
    // The prefix is tested on the raised copy and therefore may be 0x or 0X.
    if (upper.size() > 2 && upper.size() <= 10 && upper[0] == '0' && upper[1] == 'X') {
        char* end = nullptr;
        const unsigned long v = std::strtoul(s.c_str() + 2, &end, 16);
        if (*end == '\0' && v <= 0xFFFFFFFFul) return std::uint32_t(v);
    }
    return std::nullopt;
}

// Empty fields are kept and the result has at least one element, even for an empty string: "a::b"
// gives "a", "" and "b". Callers rely on this when they read parts[0] or parts.back() without a
// check.
std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::size_t at = 0;
    for (;;) {
        const std::size_t end = s.find(sep, at);
        out.push_back(s.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos) return out;
        at = end + 1;
    }
}

// WxH; each side 1..16384.
std::optional<Failure> ParseSize(const std::string& s, int& w, int& h) {
    const auto parts = Split(s, 'x');
    long long a, b;
    // The bounds are much wider than the limit on a side, so that "20000x10" counts as well formed
    // and gets the message about the limit below, not the one about the format.
    if (parts.size() != 2 || !ParseInt(parts[0], 0, 1LL << 40, a) || !ParseInt(parts[1], 0, 1LL << 40, b))
        return Usage("--size '" + s + "': expected WIDTHxHEIGHT, like 640x360");
    if (a < 1 || b < 1 || a > kMaxSide || b > kMaxSide)
        return Usage("--size " + s + ": each side must be 1 to 16384 pixels");
    w = int(a);
    h = int(b);
    return std::nullopt;
}

// ---- the progress bar ---------------------------------------------------------------
class ProgressBar {
public:
    // With on false, Update returns at once and nothing reaches stderr; the owner decides by
    // asking whether stderr is a terminal.
    explicit ProgressBar(bool on) : on_(on), start_(Clock::now()) {}
    void Update(const Progress& p) {
        if (!on_) return;
        const auto now = Clock::now();
        // At most ten redraws a second, however quickly frames come. The final update, with a
        // fraction of 1, is let through so the bar can reach its end.
        if (p.fraction < 1 && now - last_ < std::chrono::milliseconds(100)) return;
        last_ = now;
        const double elapsed = std::chrono::duration<double>(now - start_).count();
        constexpr int kWidth = 30;
        // Rounded to the nearest cell: a fraction of 0.25 gives 7.5 + 0.5 = 8 marks and 22 dashes.
        // The fraction has to lie within 0 to 1, or one of the two lengths would be negative.
        const int filled = int(p.fraction * kWidth + 0.5);
        std::string bar(std::size_t(filled), '#');
        bar.append(std::size_t(kWidth - filled), '-');
        char frames[64];
        // The total is shown only when there is one.
        if (p.expectedFrames > 0) {
            std::snprintf(frames, sizeof frames, "frame %lld/%lld", (long long)p.frames, (long long)p.expectedFrames);
        } else {
            std::snprintf(frames, sizeof frames, "frame %lld", (long long)p.frames);
        }
        char eta[32] = "ETA --";
        // Assumes that the rest goes at the pace so far: 4 seconds spent at a fraction of 0.25
        // leaves 4 * 0.75 / 0.25 = 12. In the first hundredth the estimate is left out, which also
        // keeps a fraction of 0 out of the division.
        if (p.fraction > 0.01) std::snprintf(eta, sizeof eta, "ETA %.0fs", elapsed * (1 - p.fraction) / p.fraction);
        // The carriage return goes back to the start of the line and the escape erases what a
        // longer earlier text left behind. It goes to stderr because stdout may carry the frames
        // themselves.
        std::fprintf(stderr, "\r%3.0f%% [%s] %s  %s\033[K", p.fraction * 100, bar.c_str(), frames, eta);
        shown_ = true;
    }
    // Called before any message, so that the text starts on an empty line. If no bar was drawn, no
    // escape sequence is sent, which keeps a redirected stderr free of them.
    void Clear() {
        if (shown_) std::fprintf(stderr, "\r\033[K");
        shown_ = false;
    }

private:
    using Clock = std::chrono::steady_clock;
    bool on_;
    bool shown_ = false;
    Clock::time_point start_, last_{};
};

// ---- what every command shares: the transition, the timing, the output ------------------
struct RenderJob {
    // Render pads this to two entries before it looks at them, so a missing picture is an empty
    // string.
    std::vector<std::string> pictures;  // render: FROM, TO; ":from"/":to" or missing for the built-ins
    std::string output;
    Transition transition;
    Timing timing;
    std::string effectText = "12005";  // a code, or "none": the finished picture at once
    // Raw option text. CheckTransition parses what can be judged alone; the size and the rectangle
    // wait until the pictures are known. An empty string means that the option was not given.
    std::string sizeText, fitText = "contain", transparentText, edgeBarText, ropText, rectText, frameText;
    Fit fit = Fit::Contain;
    // Unset means no choice of frame, which is not the same as frame 0.
    std::optional<long long> frame;
    // Set by callbacks on the options, because the numbers in timing hold defaults and do not tell
    // whether the user gave them.
    bool delayGiven = false, durationGiven = false;
    bool overwrite = false, quiet = false;
};

// Meaningful only after CheckTransition, which turns the effect "none" into this flag.
bool Still(const RenderJob& job) { return job.timing.still; }

// The options of the transition and the output, checked before anything is read or drawn.
std::optional<Failure> CheckTransition(RenderJob& job) {
    // Besides checking, this fills job.transition, job.timing, job.fit and job.frame from the text
    // fields, so each command calls it before it uses any of them.
    if (job.output.empty()) return Usage("no output given (-o OUT)");
    Transition& t = job.transition;
    if (job.effectText == "none") {
        // Drawn at once: a plain copy whose end is the one frame.
        job.timing.still = true;
        t.effect = 1000;  // the plain copy
    } else {
        long long code;
        // The limits are those of int, which makes the cast below lossless. Whether the code
        // exists is not asked here: Output warns about codes that run as a plain copy.
        if (!ParseInt(job.effectText, INT32_MIN, INT32_MAX, code))
            return Usage("--effect '" + job.effectText + "': expected a code (duvivu list) or none");
        t.effect = int(code);
    }
    if (t.passes < 1 || t.passes > 1024) return Usage("--passes must be 1 to 1024");
    if (t.grain < 1) return Usage("--grain must be at least 1");
    // Written as a negated comparison so that NaN, for which every comparison is false, is refused
    // too.
    if (!(job.timing.fps > 0) || job.timing.fps > 1000) return Usage("--fps must be above 0 and at most 1000");
    // Checked only when given, because the value is otherwise replaced just below. A duration of 0
    // set there means that the library's own clock decides the length.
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
        const auto parts = Split(job.edgeBarText, ':');
        long long w;
        // A width of 0 is accepted and means no bar. Having more than two parts is refused before
        // the colour is looked at.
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
        // Leaves t.rop at its default unless the option was given.
        if (!r) return Usage("--rop '" + job.ropText + "': expected a name like SRCINVERT or a code like 0x00660046");
        t.rop = *r;
    }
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
        // Negative numbers pass this step on purpose of the next check, which tells the user the
        // lower limit.
        if (!ParseInt(job.frameText, INT64_MIN / 2, INT64_MAX / 2, k)) return Usage("--frame must be a number");
        job.frame = k;
    }
    if (job.frame && *job.frame < 0) return Usage("--frame must be 0 or more");
    // A numbered name such as name-%04d.png also ends in .png, so the sequence test is needed
    // beside the one for the extension. The extension is compared as written, in lower case.
    if (job.frame && (IsSequencePath(job.output) || std::filesystem::path(job.output).extension() != ".png"))
        return Usage("--frame K picks one frame for a .png output");
    return std::nullopt;
}

// --size, or the size of the first picture given, or the fallback.
std::optional<Failure> ResolveSize(const RenderJob& job, std::initializer_list<const Image*> basis, int& width,
                                   int& height, int fallbackWidth = 640, int fallbackHeight = 360) {
    // Cleared first, so that both have a defined value even when the size cannot be parsed.
    width = height = 0;
    if (!job.sizeText.empty()) return ParseSize(job.sizeText, width, height);
    // The order of the list is the order of preference; null pointers and empty images are passed
    // over. An explicit size wins over all of them.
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

// X,Y,W,H.  inside: within the width x height picture, sides positive;
// otherwise any rectangle the library takes (negative sides mirror).
std::optional<Failure> ParseRectOption(const std::string& text, const std::string& option, int width, int height,
                                       bool inside, std::optional<Rect>& out) {
    // No text leaves out unset, so the request keeps its meaning of no rectangle.
    if (text.empty()) return std::nullopt;
    const auto parts = Split(text, ',');
    long long v[4];
    bool ok = parts.size() == 4;
    // With sides of up to 16384 the outer limits are -65536 and 65536, which fit an int. Inside a
    // picture nothing may be negative, so the lower limit is 0.
    const long long lo = inside ? 0 : -4LL * kMaxSide, hi = 4LL * kMaxSide;
    // The loop stops at the first bad field and does not run at all unless there are four, so v is
    // read below only when it is filled.
    for (std::size_t i = 0; ok && i < 4; ++i) ok = ParseInt(parts[i], lo, hi, v[i]);
    if (!ok) return Usage(option + " '" + text + "': expected X,Y,W,H");
    // The sums are made in long long and cannot overflow. In a 640x360 picture, 600,0,50,10 ends
    // at column 650 and is refused, while 600,0,40,10 ends exactly at the edge and passes.
    if (inside && (v[2] < 1 || v[3] < 1 || v[0] + v[2] > width || v[1] + v[3] > height))
        return Usage(option + " " + text + ": the rectangle must lie inside the " + std::to_string(width) + "x" +
                     std::to_string(height) + " picture");
    out = Rect{int(v[0]), int(v[1]), int(v[2]), int(v[3])};
    return std::nullopt;
}

// The limit applies to both signs. x and y are written only when both numbers are good, so a bad
// option leaves the defaults alone.
std::optional<Failure> ParsePoint(const std::string& text, const std::string& option, int limit, int& x, int& y) {
    const auto parts = Split(text, ',');
    long long a, b;
    if (parts.size() != 2 || !ParseInt(parts[0], -limit, limit, a) || !ParseInt(parts[1], -limit, limit, b))
        return Usage(option + " '" + text + "': expected X,Y (each -" + std::to_string(limit) + " to " +
                     std::to_string(limit) + ")");
    x = int(a);
    y = int(b);
    return std::nullopt;
}

std::optional<Failure> ParseColorOption(const std::string& text, const std::string& option, std::uint32_t& out) {
    const auto c = ParseColor(text);
    if (!c) return Usage(option + " '" + text + "': expected a colour like #00ff00");
    out = *c;
    return std::nullopt;
}

// Words for the library's result codes. The number itself is added by Refused, so a code that
// falls to the default can still be told apart.
std::string Why(int result) {
    switch (result) {
    case -13: return "invalid parameter";
    case -1: return "a bitmap or DC could not be made";
    case -2: return "no bitmap";
    case -16: return "blending is not available";
    default: return "failure";
    }
}

// Counts as a usage error, since the library turned down the values it was given.
Failure Refused(const std::string& what, int result) {
    return Usage("the library refused the " + what + ": " + Why(result) + " (result " + std::to_string(result) + ")");
}

// Runs one job into its output: the sink, the progress bar, the result.
using Run = std::function<Result(const Timing& timing, const FrameCallback& onFrame)>;

// The common end of the commands that draw. The order matters: the frame number is checked, the
// sink is opened, the run feeds it, and Finish is called only after the run is known to be good,
// so a failed run returns without finishing its output.
std::optional<Failure> Output(RenderJob& job, int width, int height, std::vector<const Image*> paletteSources,
                              const std::string& what, const Run& run) {
    const Transition& t = job.transition;
    // Needed because a picture drawn at once has no duration from which the check below could
    // count frames.
    if (job.frame && Still(job) && *job.frame > 0)
        return Usage("--frame " + std::to_string(*job.frame) + ": no frame " + std::to_string(*job.frame) +
                     " (a picture drawn at once has 1 frame, 0)");
    if (job.frame && !Still(job) && job.timing.duration > 0) {
        // The same count is used in the message: 2 seconds at 30 frames a second give 60 frames,
        // numbered 0 to 59. Very short runs count as two frames. With a duration of 0 the length
        // is not known yet, and a number that is too high comes back as an error from Finish.
        const long long frames = std::max<long long>(2, std::llround(job.timing.duration * job.timing.fps));
        if (*job.frame >= frames)
            return Usage("--frame " + std::to_string(*job.frame) + ": no frame " + std::to_string(*job.frame) +
                         " (the animation has " + std::to_string(frames) + " frames, 0.." +
                         std::to_string(frames - 1) + ")");
    }
    SinkConfig sc;
    sc.path = job.output;
    sc.overwrite = job.overwrite;
    // -1 tells the sink that no single frame was asked for.
    sc.frameIndex = job.frame.value_or(-1);
    sc.fps = job.timing.fps;
    sc.width = width;
    sc.height = height;
    // These pointers refer to the caller's images, and some run callbacks move those images away.
    // They may be read until run is called, not after.
    sc.paletteSources = std::move(paletteSources);
    // The bar's colour need not occur in either picture, so it is named separately for the
    // palette.
    if (t.edgeBarWidth > 0) sc.fixedColors.push_back(t.edgeBarColor);
    std::string error;
    // Opened before the run, so an output that cannot be written is reported without the wait for
    // the drawing.
    std::unique_ptr<FrameSink> sink = OpenSink(sc, error);
    if (!sink) return Usage("cannot write '" + job.output + "': " + error);

    // Skipped for a picture drawn at once, where the plain copy was chosen by CheckTransition and
    // is no surprise to the user.
    if (!Still(job) && RunsAsPlainCopy(t.effect) && !job.quiet) {
        const EffectInfo info = DescribeEffect(t.effect);
        if (info.known) {
            std::fprintf(stderr, "duvivu: warning: effect %d (%s) is not built yet; it runs as a plain copy\n",
                         t.effect, info.family);
        } else {
            std::fprintf(stderr, "duvivu: warning: effect %d is not a known code; it runs as a plain copy\n",
                         t.effect);
        }
    }

    // Descriptor 2 is stderr. When it is redirected to a file or a pipe, no bar is drawn.
    ProgressBar bar(!job.quiet && ::isatty(2));
    job.timing.cancel = &gInterrupted;
    // The callback refers to the local bar but stays stored in job.timing, so it must not be
    // called after this function has returned.
    job.timing.onProgress = [&bar](const Progress& p) { bar.Update(p); };
    std::string sinkError;
    // Add's return value goes back to the runner as the frame callback's answer, while the reason
    // for a failed write is kept in sinkError.
    const Result r = run(job.timing, [&](const Frame& f) { return sink->Add(f, sinkError); });
    bar.Clear();
    // The first match decides the message. An interruption is asked about before the library's
    // result, so that a run cut short by the user is not reported as a refusal.
    if (!r.error.empty()) return Failure{kExitFailure, r.error};
    if (!sinkError.empty()) return Failure{kExitFailure, "cannot write '" + job.output + "': " + sinkError};
    if (gInterrupted.load()) return Failure{kExitInterrupted, "interrupted; nothing written"};
    // The library reports success as 1, not 0.
    if (r.libraryResult != 1) return Refused(what, r.libraryResult);
    if (!sink->Finish(r.frames, error)) {
        // The status depends on the sink's wording: a message that contains "exists" or begins
        // with "no frame" gives 2, any other gives 1. Changing those words in the sink changes the
        // exit status.
        const bool exists = error.find("exists") != std::string::npos || error.rfind("no frame", 0) == 0;
        return Failure{exists ? kExitUsage : kExitFailure, "cannot write '" + job.output + "': " + error};
    }
    // A signal may also come while Finish is at work, after the check above. This message makes no
    // promise that nothing was written.
    if (gInterrupted.load()) return Failure{kExitInterrupted, "interrupted"};
    if (!job.quiet && ::isatty(2) && job.output != "-")
        std::fprintf(stderr, "duvivu: wrote %s: %lld frames, %.2f s\n", job.output.c_str(), (long long)r.frames,
                     r.duration);
    return std::nullopt;
}

// A drawing made off screen on the background, then brought onto it through
// the transition (or shown at once): the drawing commands' one way out.
std::optional<Failure> Reveal(RenderJob& job, Image background, const Drawing& drawing, const std::string& what) {
    // DrawPicture reports in two ways: error for a failure to run at all, and result for the
    // library's own answer. The error is looked at first because the result may mean nothing then.
    int result = 1;
    std::string error;
    Image picture = DrawPicture(background, drawing, result, error);
    if (!error.empty()) return Failure{kExitFailure, error};
    if (result != 1) return Refused(what, result);
    const int width = background.width, height = background.height;
    // The callback moves both pictures out, so it can run only once, which is how Output uses it.
    // Refusals from here on concern the transition, since the drawing itself has already passed.
    return Output(job, width, height, {&background, &picture}, "transition",
                  [&](const Timing& timing, const FrameCallback& onFrame) {
                      return RunTransition(std::move(background), std::move(picture), job.transition, timing,
                                           onFrame);
                  });
}

// Only a GIF makes its palette before the frames: the others need no preview.
bool NeedsPalette(const RenderJob& job) {
    std::string ext = std::filesystem::path(job.output).extension().string();
    // Lowered so that OUT.GIF is recognized too; the cast keeps tolower defined for bytes from
    // 0x80 up.
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".gif";
}

// A library call that runs the transfer itself, on a screen showing the
// background; preview (what the call ends on, roughly) helps the GIF palette.
std::optional<Failure> Play(RenderJob& job, const Image& background, const Transfer& transfer,
                            const Image* preview, const std::string& what) {
    // The drawing happens during the run here, so a refusal is reported under the drawing's name.
    // The transfer may hold pointers into the caller's request, which has to live until this
    // returns.
    return Output(job, background.width, background.height, {&background, preview}, what,
                  [&](const Timing& timing, const FrameCallback& onFrame) {
                      return RunTransfer(background, transfer, job.transition, timing, onFrame);
                  });
}

// ---- render: a transition between two pictures -------------------------------------------
std::optional<Failure> LoadPicture(const std::string& name, std::optional<Image>& out) {
    // An unset result asks for a built-in picture; it cannot be made yet because the output size
    // may depend on the other picture.
    if (name.empty() || name == ":from" || name == ":to") {
        out.reset();  // made at the output size later
        return std::nullopt;
    }
    Image img;
    std::string error;
    if (!LoadImage(name, img, error)) return Usage("cannot read '" + name + "': " + error);
    out = std::move(img);
    return std::nullopt;
}

// An explicit name wins over the place: ":to :from" gives pictures 2 and 1. An omitted one goes by
// its position, 0 giving 1 and 1 giving 2.
int BuiltinFor(const std::string& name, int position) {
    if (name == ":from") return 1;
    if (name == ":to") return 2;
    return position + 1;
}

std::optional<Failure> Render(RenderJob& job) {
    if (job.pictures.size() > 2) return Usage("at most two pictures, FROM and TO");
    while (job.pictures.size() < 2) job.pictures.emplace_back();
    if (auto f = CheckTransition(job)) return f;
    // Checked ahead of the loading, so a mistyped size is reported before any file is read.
    // ResolveSize parses it again to get the numbers.
    if (!job.sizeText.empty()) {
        int w, h;
        if (auto f = ParseSize(job.sizeText, w, h)) return f;
    }
    std::optional<Image> from, to;
    if (auto f = LoadPicture(job.pictures[0], from)) return f;
    if (auto f = LoadPicture(job.pictures[1], to)) return f;
    int width = 0, height = 0;
    // FROM's size is preferred, then TO's. With two built-in pictures and no --size the fallback
    // of 640x360 applies.
    if (auto f = ResolveSize(job, {from ? &*from : nullptr, to ? &*to : nullptr}, width, height)) return f;
    Image a = from ? FitImage(*from, width, height, job.fit)
                   : BuiltinPicture(BuiltinFor(job.pictures[0], 0), width, height);
    // The fitted copy replaces the original, whose pixels are released before the second picture
    // is made.
    from.reset();
    Image b = to ? FitImage(*to, width, height, job.fit)
                 : BuiltinPicture(BuiltinFor(job.pictures[1], 1), width, height);
    to.reset();
    // Has to follow ResolveSize, since the rectangle is checked against the output's real sides.
    if (auto f = ParseRectOption(job.rectText, "--rect", width, height, true, job.transition.rect)) return f;
    // Output takes the addresses of a and b for the palette first; the callback then gives the
    // pictures themselves away.
    return Output(job, width, height, {&a, &b}, "transition", [&](const Timing& timing, const FrameCallback& onFrame) {
        return RunTransition(std::move(a), std::move(b), job.transition, timing, onFrame);
    });
}

void AddTransitionOptions(CLI::App* cmd, RenderJob& job) {
    // CLI11 keeps references to these fields and writes to them during the parse, so job must
    // neither move nor go out of scope before that.
    Transition& t = job.transition;
    // The default shown in the help is read from job now. A command with another default must set
    // effectText before it gets here.
    cmd->add_option("--effect", job.effectText,
                    "effect code (duvivu list), or none for the finished picture at once (default " +
                        job.effectText + (job.effectText == "12005" ? ", the cell dissolve)" : ")"));
    cmd->add_option("--grain", t.grain, "step size in pixels (default 8)");
    // The callback runs only if the option is on the command line. CheckTransition uses the flag
    // to choose between the library's clock and the usual 2 seconds.
    cmd->add_option("--delay", t.delay,
                    "milliseconds the library pauses after each step; without --duration the animation "
                    "then runs on the library's own clock")
        ->each([&job](const std::string&) { job.delayGiven = true; });
    cmd->add_option("--speed", t.speed, "speed argument of the effect (waves: 1..256)");
    cmd->add_option("--cycles", t.cycles, "cycles argument of the effect");
    cmd->add_option("--passes", t.passes, "runs passes 1..N in order (default 1)");
    cmd->add_option("--transparent", job.transparentText, "colour #rrggbb of TO that lets FROM show through");
    cmd->add_option("--edge-bar", job.edgeBarText, "bar ahead of a moving edge: WIDTH[:#rrggbb] (white)");
    cmd->add_option("--rop", job.ropText, "raster operation: SRCCOPY, SRCINVERT, ... or 0xHEX");
    cmd->add_option("--rect", job.rectText, "X,Y,W,H: only this part of the picture changes");
    cmd->add_option("--fps", job.timing.fps, "output frames per second (default 30)");
    cmd->add_option("--duration", job.timing.duration,
                    "seconds the transition lasts (default 2, or the library's clock when --delay is given)")
        ->each([&job](const std::string&) { job.durationGiven = true; });
    cmd->add_option("--size", job.sizeText, "output size WxH (default: the size of the first picture)");
    cmd->add_option("--fit", job.fitText, "pictures of another size: contain (on black, default), cover or stretch");
    cmd->add_option("--frame", job.frameText,
                    "for a .png output: write frame K (0 is the first picture) instead of the last");
    cmd->add_flag("-y,--yes", job.overwrite, "overwrite an existing output");
    cmd->add_flag("-q,--quiet", job.quiet, "no progress bar and no warnings");
}

// Adds the required output on top of the transition options. The demo command does without this
// function and sets the output of each job itself.
CLI::App* AddOutput(CLI::App* cmd, RenderJob& job) {
    cmd->add_option("-o,--output", job.output,
                    "OUT: name.png (last frame, or --frame K), DIR/ or name-%04d.png (PNG sequence), "
                    "name.webp, name.gif, name.mp4/.webm/.mkv (through ffmpeg), - (raw BGRA on stdout)")
        ->required();
    AddTransitionOptions(cmd, job);
    return cmd;
}

// ---- the drawing commands ---------------------------------------------------------------
// A backdrop: PICTURE (fitted to the output size) or #rrggbb.
struct Backdrop {
    // When set, this is used and color is ignored.
    std::optional<Image> picture;
    std::uint32_t color = 0;
};

std::optional<Failure> ParseBackdrop(const std::string& text, const std::string& option, Backdrop& out) {
    if (text.empty()) return Usage(option + ": expected a picture or a colour like #204080");
    // A leading # decides for a colour, so a file whose name starts with it has to be given as
    // ./#name.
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
    // Fully opaque: the colour 0x204080 is stored as 0xFF204080. The product is made in size_t,
    // where large sides do not overflow an int.
    img.pixels.assign(std::size_t(width) * std::size_t(height), 0xFF000000u | b.color);
    return img;
}

// The backdrop and the output size together: --size, else the backdrop
// picture's size, else the size of `basis`, else 640x360 (or 400x300).
std::optional<Failure> Canvas(RenderJob& job, const std::string& backdropText, const std::string& option,
                              const Image* basis, Image& out, bool small = false) {
    // The backdrop is loaded first because its size may become that of the output, and it is
    // painted only when that size is settled.
    Backdrop b;
    if (auto f = ParseBackdrop(backdropText, option, b)) return f;
    int width, height;
    if (auto f = ResolveSize(job, {b.picture ? &*b.picture : nullptr, basis}, width, height, small ? 400 : 640,
                             small ? 300 : 360))
        return f;
    out = Paint(b, width, height, job.fit);
    return std::nullopt;
}

std::optional<Failure> ParseColorPair(const std::string& text, const std::string& option, std::uint32_t& a,
                                      std::uint32_t& b) {
    const auto parts = Split(text, ',');
    // Without exactly two parts both colours stay unset and fail the one check below. Neither
    // output is touched unless both colours are good.
    const auto c1 = parts.size() == 2 ? ParseColor(parts[0]) : std::nullopt;
    const auto c2 = parts.size() == 2 ? ParseColor(parts[1]) : std::nullopt;
    if (!c1 || !c2) return Usage(option + " '" + text + "': expected two colours like #000080,#00c0ff");
    a = *c1;
    b = *c2;
    return std::nullopt;
}

std::string GradientStyleList() {
    // Consecutive codes as ranges: 1000-1015, 2000-2007, ...
    std::string out;
    const auto codes = GradientStyles();
    for (std::size_t i = 0; i < codes.size();) {
        // i is the start of a run and j moves to its last code. Codes 5, 6, 9 give "5-6, 9": a run
        // of one is written without a dash. The result is right only if the library lists its
        // codes in ascending order.
        std::size_t j = i;
        while (j + 1 < codes.size() && codes[j + 1] == codes[j] + 1) ++j;
        out += (out.empty() ? "" : ", ") + std::to_string(codes[i]) + (j > i ? "-" + std::to_string(codes[j]) : "");
        i = j + 1;
    }
    return out;
}

// gradient and fill: Qor_EfxPaintTransition, or the fill itself at once.
struct FillJob {
    // One structure serves two commands; the gradient flag selects the range of styles, the use of
    // steps and the default colours.
    RenderJob job;
    std::string style, colors, background = "#000000";
    long long steps = 64;
    bool gradient = true;
};

std::optional<Failure> Fill(FillJob& fj) {
    RenderJob& job = fj.job;
    if (auto f = CheckTransition(job)) return f;
    FillRequest req;
    long long style;
    if (fj.gradient) {
        // Two tests are needed: the first makes it a number that fits the request, the second asks
        // the library's list, which has gaps.
        if (!ParseInt(fj.style, 0, UINT32_MAX, style) || !IsGradientStyle(style))
            return Usage("gradient style '" + fj.style + "': expected one of " + GradientStyleList());
        if (fj.steps < 2 || fj.steps > 256) return Usage("--steps must be 2 to 256");
        req.steps = std::uint32_t(fj.steps);
    } else {
        if (!ParseInt(fj.style, 0, kPatternStyles - 1, style))
            return Usage("fill style '" + fj.style + "': expected 0 (solid) to 6 (the hatches)");
        // A fill has its own default colours, white behind black hatches; a gradient keeps those
        // of FillRequest. They are set before --colors is read so that the option can replace
        // them.
        req.color1 = 0xFFFFFF;
        req.color2 = 0x000000;
    }
    req.style = std::uint32_t(style);
    if (!fj.colors.empty())
        if (auto f = ParseColorPair(fj.colors, "--colors", req.color1, req.color2)) return f;
    Image background;
    if (auto f = Canvas(job, fj.background, "--background", nullptr, background)) return f;
    // The fill's rectangle is the part that changes.
    if (auto f = ParseRectOption(job.rectText, "--rect", background.width, background.height, true, req.rect))
        return f;
    const std::string what = fj.gradient ? "gradient" : "fill";
    // With "none" the finished drawing is made off screen and shown as one picture. Otherwise the
    // library's own paint call carries out the transition and draws while it runs.
    if (Still(job)) return Reveal(job, std::move(background), FillDrawing(req), what);
    Image preview;
    // The extra drawing only supplies colours for the palette, so its result is not examined; the
    // call made by Play reports a refusal. For other formats the preview stays an empty image.
    if (NeedsPalette(job)) {
        int result;
        std::string error;
        preview = DrawPicture(background, FillDrawing(req), result, error);
    }
    return Play(job, background, PaintTransitionCall(req), &preview, what);
}

// paint: a picture as a kernel bitmap through Qor_EfxPaintBitmap.
struct PaintJob {
    // src and srcClip are in the picture's coordinates, dest and destClip in the output's. Those
    // left empty stay unset in the request.
    RenderJob job;
    std::string picture, dest, src, srcClip, destClip, background = "#000000";
    int depth = 24;
};

std::optional<Failure> PaintPicture(PaintJob& pj) {
    RenderJob& job = pj.job;
    if (auto f = CheckTransition(job)) return f;
    // AddOutput registers --rect for this command as well, so it has to be turned down here, with
    // a pointer to the option that does the job.
    if (!job.rectText.empty()) return Usage("--rect: paint places the picture with --dest X,Y,W,H");
    if (pj.depth != 8 && pj.depth != 24 && pj.depth != 32) return Usage("--depth must be 8, 24 or 32");
    Image picture;
    std::string error;
    if (!LoadImage(pj.picture, picture, error)) return Usage("cannot read '" + pj.picture + "': " + error);
    Image background;
    // The painted picture is the second choice for the size: a backdrop picture comes first, and
    // with a plain colour the output is as large as the picture itself.
    if (auto f = Canvas(job, pj.background, "--background", &picture, background)) return f;
    PaintRequest req;
    const int w = background.width, h = background.height;
    // These four need not lie inside the output, so w and h play no part in the check; negative
    // sides are let through to the library.
    if (auto f = ParseRectOption(pj.dest, "--dest", w, h, false, req.dest)) return f;
    if (auto f = ParseRectOption(pj.src, "--src", w, h, false, req.src)) return f;
    if (auto f = ParseRectOption(pj.srcClip, "--src-clip", w, h, false, req.srcClip)) return f;
    if (auto f = ParseRectOption(pj.destClip, "--dest-clip", w, h, false, req.destClip)) return f;
    KernelBitmap bitmap;
    // The request has been understood by now, so a failure here has status 1 and not that of a
    // usage error.
    const int r = bitmap.Assign(picture, pj.depth);
    if (r != 1) return Failure{kExitFailure, "the kernel cannot make a bitmap of '" + pj.picture + "' (result " +
                                                 std::to_string(r) + ")"};
    // The request holds only the address. The bitmap is a local of this function and lives until
    // Play has returned.
    req.bitmap = &bitmap;
    // Stretched over the whole output without regard to --dest or the clips: for a palette the
    // colours count, not their places.
    const Image preview = NeedsPalette(job) ? FitImage(picture, w, h, Fit::Stretch) : Image{};
    // Releases the decoded pixels before the long run. It has to come after the bitmap and the
    // preview have been made from them.
    picture = Image{};
    return Play(job, background, PaintBitmapCall(req), &preview, "painting");
}

// text: Qor_EfxDrawRotated3dText.
struct TextJob {
    RenderJob job;
    std::string text, font, offset, color, highlight, shadow, align, pattern, background = "#c0c0c0";
    // Wider than the request's int, so that the range can be checked before the value is narrowed.
    long long style = 5, angle = 0;
    bool wrap = false;
};

std::optional<Failure> ParseFont(const std::string& text, FontRequest& out) {
    const auto parts = Split(text, ':');
    long long size;
    const auto bad = [&] {
        return Usage("--font '" + text + "': expected FACE[:bold][:italic]:SIZE, like \"DejaVu Sans:bold:48\"");
    };
    // The size is the last field, so "48" alone is valid and changes nothing but the size.
    if (!ParseInt(parts.back(), 1, 2000, size)) return bad();
    out.size = int(size);
    if (parts.size() == 1) return std::nullopt;
    // An empty face keeps the default, as in ":bold:48".
    if (!parts[0].empty()) out.face = parts[0];
    // The limit counts bytes of UTF-8, not letters, so a name with accents reaches it sooner.
    if (!IsUtf8(out.face) || out.face.size() > 31) return bad();
    // Visits the fields between face and size. For "DejaVu Sans:bold:48" that is only "bold"; for
    // two fields there are none.
    for (std::size_t i = 1; i + 1 < parts.size(); ++i) {
        if (parts[i] == "bold") {
            out.bold = true;
        } else if (parts[i] == "italic") {
            out.italic = true;
        } else {
            return bad();
        }
    }
    return std::nullopt;
}

std::optional<Failure> ParseAlign(const std::string& text, Align& h, Align& v) {
    const auto parts = Split(text, ',');
    const auto bad = [&] { return Usage("--align '" + text + "': expected left|center|right[,top|center|bottom]"); };
    if (parts.size() > 2) return bad();
    // One matcher for both directions: only the words for start and end differ, while center is
    // shared. It leaves out alone when the word is unknown.
    const auto pick = [](const std::string& word, const char* start, const char* end, Align& out) {
        if (word == start) {
            out = Align::Start;
        } else if (word == "center" || word == "centre") {
            out = Align::Center;
        } else if (word == end) {
            out = Align::End;
        } else {
            return false;
        }
        return true;
    };
    if (!pick(parts[0], "left", "right", h)) return bad();
    // Without a second word v is not touched, and the vertical alignment keeps the request's
    // default.
    if (parts.size() == 2 && !pick(parts[1], "top", "bottom", v)) return bad();
    return std::nullopt;
}

std::optional<Failure> Text(TextJob& tj) {
    RenderJob& job = tj.job;
    if (auto f = CheckTransition(job)) return f;
    TextRequest req;
    if (tj.text.empty()) return Usage("no text given");
    if (!IsUtf8(tj.text)) return Usage("the text is not valid UTF-8");
    req.text = tj.text;
    if (tj.style < 0 || tj.style > 11) return Usage("--style must be 0 to 11");
    req.style = int(tj.style);
    // In tenths of a degree this is ten full turns either way.
    if (tj.angle < -36000 || tj.angle > 36000) return Usage("--angle must be -36000 to 36000 tenths of a degree");
    req.angle = int(tj.angle);
    req.font = FontRequest{"DejaVu Sans", true, false, 64};
    if (!tj.font.empty()) {
        // A given font starts again from FontRequest's own defaults, so the face, weight and size
        // set above do not leak into it.
        req.font = FontRequest{};
        if (auto f = ParseFont(tj.font, req.font)) return f;
    }
    if (!tj.offset.empty())
        if (auto f = ParsePoint(tj.offset, "--offset", 1000, req.offsetX, req.offsetY)) return f;
    if (!tj.color.empty())
        if (auto f = ParseColorOption(tj.color, "--color", req.color)) return f;
    if (!tj.highlight.empty())
        if (auto f = ParseColorOption(tj.highlight, "--highlight", req.highlight)) return f;
    if (!tj.shadow.empty())
        if (auto f = ParseColorOption(tj.shadow, "--shadow", req.shadow)) return f;
    if (!tj.align.empty())
        if (auto f = ParseAlign(tj.align, req.horizontal, req.vertical)) return f;
    req.wrap = tj.wrap;
    // Declared outside the if because the request keeps a pointer to the picture, which must stay
    // alive until Reveal has made the drawing.
    std::optional<Image> pattern;
    if (!tj.pattern.empty()) {
        Image img;
        std::string error;
        if (!LoadImage(tj.pattern, img, error)) return Usage("cannot read '" + tj.pattern + "': " + error);
        pattern = std::move(img);
        req.pattern = &*pattern;
    }
    Image background;
    if (auto f = Canvas(job, tj.background, "--background", nullptr, background)) return f;
    // The text is laid out on the whole picture; the rectangle belongs to the transition and
    // limits which part of it comes to be shown.
    if (auto f = ParseRectOption(job.rectText, "--rect", background.width, background.height, true,
                                 job.transition.rect))
        return f;
    return Reveal(job, std::move(background), TextDrawing(req), "text");
}

// shape and shapes: Qor_EfxDraw3dShape.
struct ShapeLook {
    // The option texts of a shape's look. An empty one leaves the matching fields of ShapeRequest
    // at their defaults.
    std::string brush, pen, back, outer, inner, shadow, bitmap, canvas = "#c0c0c0";
};

std::optional<Failure> ParseBevel(const std::string& text, const std::string& option, Bevel& out) {
    const auto parts = Split(text, ':');
    long long style, width;
    const auto bad = [&] { return Usage(option + " '" + text + "': expected STYLE:WIDTH[:#c1:#c2], STYLE 0 to 2"); };
    // Two fields or four: a single colour is refused, since the bevel takes them as a pair.
    if ((parts.size() != 2 && parts.size() != 4) || !ParseInt(parts[0], 0, 2, style) ||
        !ParseInt(parts[1], 0, 1000, width))
        return bad();
    out.style = int(style);
    out.width = int(width);
    if (parts.size() == 4) {
        // Style and width may already be written when a colour turns out bad. That does no harm,
        // as the caller gives up on the whole request.
        const auto c1 = ParseColor(parts[2]), c2 = ParseColor(parts[3]);
        if (!c1 || !c2) return bad();
        out.color1 = *c1;
        out.color2 = *c2;
    }
    return std::nullopt;
}

// The look of a shape from the options; pictures it names are kept in the
// caller's holders, which must outlive the request.
std::optional<Failure> ParseLook(const ShapeLook& o, ShapeRequest& req, std::optional<Image>& backPicture,
                                 KernelBitmap& bitmap) {
    if (!o.brush.empty()) {
        const auto parts = Split(o.brush, ':');
        long long style;
        const auto c = parts.size() == 2 ? ParseColor(parts[1]) : std::nullopt;
        // c is also unset when no colour was given, so it counts as an error only if there were
        // two parts.
        if (parts.size() > 2 || !ParseInt(parts[0], 0, 7, style) || (parts.size() == 2 && !c))
            return Usage("--brush '" + o.brush + "': expected STYLE[:#rrggbb], STYLE 0 (solid), 1 (hollow) to 7");
        req.brushStyle = std::uint32_t(style);
        if (c) req.brushColor = *c;
    }
    if (!o.pen.empty()) {
        const auto parts = Split(o.pen, ':');
        // Starts from the request's own width, so that a style alone, such as "2", does not change
        // it.
        long long style, width = req.penWidth;
        const auto c = parts.size() == 3 ? ParseColor(parts[2]) : std::nullopt;
        // The fields may only be left off from the end: a colour needs a width before it, as in
        // "2:3:#ff0000".
        if (parts.size() > 3 || !ParseInt(parts[0], 0, 5, style) ||
            (parts.size() >= 2 && !ParseInt(parts[1], 0, 1000, width)) || (parts.size() == 3 && !c))
            return Usage("--pen '" + o.pen + "': expected STYLE[:WIDTH[:#rrggbb]], STYLE 0 (none) to 5");
        req.penStyle = std::uint32_t(style);
        req.penWidth = int(width);
        if (c) req.penColor = *c;
    }
    if (!o.back.empty()) {
        // Cut at the first colon only, so the path of a picture may contain more of them. Without
        // a colon, substr with npos takes the whole text as the style.
        const std::size_t colon = o.back.find(':');
        long long style;
        if (!ParseInt(o.back.substr(0, colon), 0, 4, style))
            return Usage("--background '" + o.back + "': expected STYLE[:PICTURE|#rrggbb], STYLE 0 to 4");
        req.backStyle = std::uint32_t(style);
        if (colon != std::string::npos) {
            const std::string rest = o.back.substr(colon + 1);
            if (!rest.empty() && rest[0] == '#') {
                if (auto f = ParseColorOption(rest, "--background", req.backColor)) return f;
            } else {
                Image img;
                std::string error;
                if (!LoadImage(rest, img, error)) return Usage("cannot read '" + rest + "': " + error);
                // Moved into the caller's holder before its address is taken; a pointer to the
                // local img would dangle after this block.
                backPicture = std::move(img);
                req.backPicture = &*backPicture;
            }
        }
        // Asked last, when a picture has had its chance to load. A colour or nothing after the
        // style leaves backPicture null and ends here.
        if ((style == 3 || style == 4) && !req.backPicture)
            return Usage("--background " + o.back + ": styles 3 and 4 tile a picture, STYLE:PICTURE");
    }
    if (!o.outer.empty())
        if (auto f = ParseBevel(o.outer, "--outer", req.outer)) return f;
    if (!o.inner.empty())
        if (auto f = ParseBevel(o.inner, "--inner", req.inner)) return f;
    if (!o.shadow.empty()) {
        const auto parts = Split(o.shadow, ':');
        if (parts.size() > 2) return Usage("--shadow '" + o.shadow + "': expected X,Y[:#rrggbb]");
        // Split gives at least one part, so parts[0] exists. The colour is read only after the
        // offset has been accepted.
        if (auto f = ParsePoint(parts[0], "--shadow", 1000, req.shadowX, req.shadowY)) return f;
        if (parts.size() == 2)
            if (auto f = ParseColorOption(parts[1], "--shadow", req.shadowColor)) return f;
    }
    if (!o.bitmap.empty()) {
        std::string error;
        if (!LoadKernelBitmap(o.bitmap, bitmap, error)) return Usage("cannot read '" + o.bitmap + "': " + error);
        // As with the background picture, the request points into a holder of the caller.
        req.bitmap = &bitmap;
    }
    return std::nullopt;
}

struct ShapeJob {
    RenderJob job;
    ShapeLook look;
    std::string code;
};

std::optional<Failure> Shape(ShapeJob& sj) {
    RenderJob& job = sj.job;
    if (auto f = CheckTransition(job)) return f;
    ShapeRequest req;
    long long code;
    if (!ParseInt(sj.code, 0, UINT32_MAX, code) || !IsShapeCode(code))
        return Usage("shape '" + sj.code + "': not a shape code (duvivu shapes draws them all)");
    req.shape = std::uint32_t(code);
    // The two holders for ParseLook. They stand beside the request in this scope so that its
    // pointers are good while Reveal draws.
    std::optional<Image> backPicture;
    KernelBitmap bitmap;
    if (auto f = ParseLook(sj.look, req, backPicture, bitmap)) return f;
    Image canvas;
    // The final true selects the smaller fallback of 400x300; a canvas picture or --size still
    // decides if given.
    if (auto f = Canvas(job, sj.look.canvas, "--canvas", nullptr, canvas, true)) return f;
    if (auto f = ParseRectOption(job.rectText, "--rect", canvas.width, canvas.height, true, job.transition.rect))
        return f;
    return Reveal(job, std::move(canvas), ShapeDrawing(req), "shape");
}

struct SheetJob {
    RenderJob job;
    ShapeLook look;
    std::string cell = "112x112";
    long long columns = 10;
};

std::optional<Failure> Sheet(SheetJob& sj) {
    RenderJob& job = sj.job;
    if (auto f = CheckTransition(job)) return f;
    // Refused while the field still holds only what the user typed, because it is overwritten
    // below with the computed size.
    if (!job.sizeText.empty()) return Usage("--size: the sheet's size follows --cell and --columns");
    SheetRequest req;
    std::optional<Image> backPicture;
    KernelBitmap bitmap;
    if (auto f = ParseLook(sj.look, req.look, backPicture, bitmap)) return f;
    const auto parts = Split(sj.cell, 'x');
    long long cw, ch;
    // The lower limit of 24 also keeps out zero and negative cells.
    if (parts.size() != 2 || !ParseInt(parts[0], 24, 2048, cw) || !ParseInt(parts[1], 24, 2048, ch))
        return Usage("--cell '" + sj.cell + "': expected WIDTHxHEIGHT, each 24 to 2048, like 112x112");
    if (sj.columns < 1 || sj.columns > 80) return Usage("--columns must be 1 to 80");
    req.cellWidth = int(cw);
    req.cellHeight = int(ch);
    req.columns = int(sj.columns);
    // A ninth of the cell's height, held within 9 to 24: the default of 112 gives 12, a cell of 24
    // gives 2 and is raised to 9, and one of 2048 gives 227 and is lowered to 24.
    req.labelFont.size = std::clamp(int(ch) / 9, 9, 24);
    int width, height;
    // Asked only once cells, columns and label font are set, as the request is what the size is
    // worked out from.
    SheetSize(req, width, height);
    if (width > kMaxSide || height > kMaxSide) return Usage("the sheet would be beyond 16384 pixels a side");
    // Passed on as if it were --size, so that Canvas takes it ahead of the size of a canvas
    // picture.
    job.sizeText = std::to_string(width) + "x" + std::to_string(height);
    Image canvas;
    if (auto f = Canvas(job, sj.look.canvas, "--canvas", nullptr, canvas)) return f;
    if (auto f = ParseRectOption(job.rectText, "--rect", canvas.width, canvas.height, true, job.transition.rect))
        return f;
    return Reveal(job, std::move(canvas), ShapeSheetDrawing(req), "shape sheet");
}

// For the shapes --background is the picture behind the fill and --canvas is what they are drawn
// on. In the other drawing commands that second role belongs to --background.
void AddShapeLook(CLI::App* cmd, ShapeLook& look) {
    cmd->add_option("--brush", look.brush, "fill STYLE[:#rrggbb]: 0 solid (default, #3060c0), 1 hollow, 2..7 hatches");
    cmd->add_option("--pen", look.pen, "outline STYLE[:WIDTH[:#rrggbb]]: 0 none, 1 inside frame (default 1:2:#000000), "
                                       "2 dash, 3 dot, 4 dash-dot, 5 dash-dot-dot");
    cmd->add_option("--background", look.back,
                    "the picture behind the fill, STYLE[:PICTURE|#rrggbb]: 0 the canvas, 1 none (default), "
                    "2 the canvas tinted, 3 PICTURE tiled, 4 PICTURE blended");
    cmd->add_option("--canvas", look.canvas, "what the shape is drawn on: PICTURE or #rrggbb (default #c0c0c0)");
    cmd->add_option("--outer", look.outer, "outer bevel STYLE:WIDTH[:#c1:#c2]: style 0 none, 1 or 2 the colour order");
    cmd->add_option("--inner", look.inner, "inner bevel of the rectangles 1000 and 2000, as --outer");
    cmd->add_option("--shadow", look.shadow, "drop shadow X,Y[:#rrggbb]");
    cmd->add_option("--bitmap", look.bitmap, "PICTURE whose outline shape 6005 draws (default: a keyhole)");
}

// ---- the showcase -------------------------------------------------------------------------------
std::optional<Failure> Demo(const std::string& dir, RenderJob& base, const std::string& format) {
    if (format != "webp" && format != "gif") return Usage("--format must be webp or gif");
    std::error_code ec;
    // A directory that is already there is not an error, so a showcase can be made again in the
    // same place.
    std::filesystem::create_directories(dir, ec);
    if (ec) return Usage("cannot write '" + dir + "': " + ec.message());
    const std::vector<DemoCode> codes = DemoCodes();
    std::string html =
        "<!doctype html>\n<meta charset=\"utf-8\">\n<title>DUVIVU15R transitions</title>\n"
        "<style>body{font-family:sans-serif;background:#222;color:#eee}figure{display:inline-block;margin:1em}"
        "img{display:block;border:1px solid #555}</style>\n<h1>DUVIVU15R transitions</h1>\n";
    for (const DemoCode& d : codes) {
        // A fresh copy for each code, so that the speed and cycles set for the waves do not carry
        // over to the next family.
        RenderJob job = base;
        job.pictures = {":from", ":to"};
        const std::string name = std::to_string(d.code) + "-" + d.family + "." + format;
        job.output = (std::filesystem::path(dir) / name).string();
        job.effectText = std::to_string(d.code);
        // The waves take their amplitude and length from speed and cycles.
        if (d.family == "waves" && job.transition.speed == 0) job.transition.speed = 20, job.transition.cycles = 1;
        job.overwrite = true;  // the showcase is remade in place
        if (!base.quiet && ::isatty(2)) std::fprintf(stderr, "duvivu: %d %s\n", d.code, d.family.c_str());
        // The first failure ends the showcase. Pictures already made stay in the directory, but no
        // index is written for them.
        if (auto f = Render(job)) return f;
        html += "<figure><img src=\"" + name + "\" alt=\"effect " + std::to_string(d.code) + "\"><figcaption>" +
                std::to_string(d.code) + " " + d.family + ": " + d.description + "</figcaption></figure>\n";
    }
    const std::string index = (std::filesystem::path(dir) / "index.html").string();
    std::ofstream out(index, std::ios::trunc);
    out << html;
    // Closed before the test, because a full disk may show itself only when the buffered text is
    // flushed.
    out.close();
    if (!out) return Failure{kExitFailure, "cannot write '" + index + "'"};
    std::printf("%s: %zu transitions\n", index.c_str(), codes.size());
    return std::nullopt;
}

}  // namespace

// Registers the commands, parses the line once and runs the chosen one. The commands return a
// Failure and leave the printing and the exit status to the end of this function.
int main(int argc, char** argv) {
    InstallSignalHandlers();
    CLI::App app{"duvivu: renders DUVIVU15R transitions between two pictures, and the library's gradients, fills, "
                 "bitmaps, 3-D text and shapes, into pictures and animations"};
    // Exactly one command per call.
    app.require_subcommand(1);

    // Each command has a job of its own, so defaults do not mix. The options hold references to
    // these locals, which therefore stay in scope until the end.
    RenderJob render;
    CLI::App* renderCmd = app.add_subcommand("render", "render a transition from FROM to TO into OUT");
    renderCmd->add_option("pictures", render.pictures,
                          "FROM and TO: PNG or JPEG files; omitted ones (or :from, :to) are built-in pictures");
    AddOutput(renderCmd, render);

    FillJob gradient;
    CLI::App* gradientCmd = app.add_subcommand(
        "gradient", "a stepped gradient brought onto a background through a transition (Qor_EfxPaintTransition)");
    gradientCmd->add_option("style", gradient.style, "gradient geometry: " + GradientStyleList())->required();
    gradientCmd->add_option("--colors", gradient.colors, "start and end colour C1,C2 (default #000080,#00c0ff)");
    gradientCmd->add_option("--steps", gradient.steps, "number of bands, 2..256 (default 64)");
    gradientCmd->add_option("--background", gradient.background, "PICTURE or #rrggbb under it (default #000000)");
    AddOutput(gradientCmd, gradient.job);

    FillJob fill;
    // Set before anything runs: the flag is what makes the shared Fill read the style as a pattern
    // and not as a gradient.
    fill.gradient = false;
    CLI::App* fillCmd = app.add_subcommand(
        "fill", "a solid or hatched fill brought onto a background through a transition (Qor_EfxPaintTransition)");
    fillCmd->add_option("style", fill.style, "0 solid, 1..6 hatches: horizontal, vertical, /, \\, cross, x-cross")
        ->required();
    fillCmd->add_option("--colors", fill.colors, "back and hatch colour C1,C2 (default #ffffff,#000000)");
    fillCmd->add_option("--background", fill.background, "PICTURE or #rrggbb under it (default #000000)");
    AddOutput(fillCmd, fill.job);

    PaintJob paint;
    CLI::App* paintCmd = app.add_subcommand(
        "paint", "a picture as a kernel bitmap, painted into a rectangle through a transition (Qor_EfxPaintBitmap)");
    paintCmd->add_option("picture", paint.picture, "PNG or JPEG file")->required();
    paintCmd->add_option("--dest", paint.dest, "X,Y,W,H where it is shown, stretched (default: the whole output)");
    paintCmd->add_option("--src", paint.src, "X,Y,W,H of the picture to show (default: all of it)");
    paintCmd->add_option("--src-clip", paint.srcClip, "X,Y,W,H clip in picture coordinates");
    paintCmd->add_option("--dest-clip", paint.destClip, "X,Y,W,H clip in output coordinates");
    paintCmd->add_option("--background", paint.background, "PICTURE or #rrggbb under it (default #000000)");
    paintCmd->add_option("--depth", paint.depth, "bits per pixel of the kernel bitmap: 24 (default), 32 or 8 (grey)");
    AddOutput(paintCmd, paint.job);

    TextJob text;
    // Must come before AddOutput, which quotes this default in the help. Text is thus a still
    // picture unless --effect is given.
    text.job.effectText = "none";
    CLI::App* textCmd = app.add_subcommand(
        "text", "three-dimensional text, straight or rotated (Qor_EfxDrawRotated3dText, Qor_EfxDraw3dText)");
    textCmd->add_option("text", text.text, "the text, UTF-8; a newline in it breaks the line")->required();
    textCmd->add_option("--style", text.style,
                        "0..11: 1/2-pixel shadows, raised and sunken, drop shadow, extrusions (default 5)");
    textCmd->add_option("--font", text.font, "FACE[:bold][:italic]:SIZE (default \"DejaVu Sans:bold:64\")");
    textCmd->add_option("--angle", text.angle, "tenths of a degree, counter-clockwise (default 0)");
    textCmd->add_option("--offset", text.offset, "X,Y of the drop shadow or extrusion, styles 5-7 (default 4,4)");
    textCmd->add_option("--color", text.color, "face colour (default #3050c0)");
    textCmd->add_option("--highlight", text.highlight, "highlight colour (default #ffffff)");
    textCmd->add_option("--shadow", text.shadow, "shadow colour (default #404040)");
    textCmd->add_option("--align", text.align, "left|center|right[,top|center|bottom] (default center,center)");
    textCmd->add_flag("--wrap", text.wrap, "break lines between words");
    textCmd->add_option("--pattern", text.pattern, "PICTURE shown in the face instead of --color");
    textCmd->add_option("--background", text.background, "PICTURE or #rrggbb (default #c0c0c0)");
    AddOutput(textCmd, text.job);

    ShapeJob shape;
    shape.job.effectText = "none";
    CLI::App* shapeCmd = app.add_subcommand("shape", "one of the eighty three-dimensional shapes (Qor_EfxDraw3dShape)");
    shapeCmd->add_option("code", shape.code, "shape code (duvivu shapes -o sheet.png shows them all)")->required();
    AddShapeLook(shapeCmd, shape.look);
    AddOutput(shapeCmd, shape.job);

    SheetJob sheet;
    // As for text and shape, the sheet is drawn at once by default.
    sheet.job.effectText = "none";
    CLI::App* sheetCmd = app.add_subcommand("shapes", "every shape code on one contact sheet, labelled");
    sheetCmd->add_option("--cell", sheet.cell, "size of one cell WxH (default 112x112)");
    sheetCmd->add_option("--columns", sheet.columns, "cells per row (default 10)");
    AddShapeLook(sheetCmd, sheet.look);
    AddOutput(sheetCmd, sheet.job);

    std::string family;
    bool json = false;
    CLI::App* listCmd = app.add_subcommand("list", "list every effect code with its family and description");
    listCmd->add_option("--family", family, "only this family");
    listCmd->add_flag("--json", json, "JSON for scripts");

    // Only the few options below are offered, so the rest of the transition keeps RenderJob's
    // defaults; Demo replaces the effect and the output for each code.
    RenderJob demo;
    std::string demoDir = "out", format = "webp";
    CLI::App* demoCmd =
        app.add_subcommand("demo", "render one transition of every built family into DIR with an index.html");
    demoCmd->add_option("dir", demoDir, "where the showcase goes (default out/)");
    demoCmd->add_option("--format", format, "webp (default) or gif");
    demoCmd->add_option("--size", demo.sizeText, "size WxH (default 480x270)");
    demoCmd->add_option("--fps", demo.timing.fps, "frames per second (default 30)");
    demoCmd->add_option("--duration", demo.timing.duration, "seconds per transition (default 2)")
        ->each([&demo](const std::string&) { demo.durationGiven = true; });
    demoCmd->add_flag("-q,--quiet", demo.quiet, "no progress");

    // Looked at before CLI11 parses, so that a mistyped command gets one line naming the choices.
    const std::string first = argc > 1 ? argv[1] : "";
    // No argument, or one that begins with a dash, is left to the parser, which knows --help and
    // the message for a missing command.
    bool known = first.empty() || first[0] == '-';
    // The empty filter asks for the registered commands; without an argument the call would return
    // those already parsed, and there are none yet.
    for (const CLI::App* sub : app.get_subcommands({}))
        if (sub->get_name() == first) known = true;
    if (!known) {
        std::fprintf(stderr,
                     "duvivu: unknown command '%s' (render, gradient, fill, paint, text, shape, shapes, list or "
                     "demo; see duvivu --help)\n",
                     argv[1]);
        return kExitUsage;
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // Both help requests derive from ParseError, so they have to be caught ahead of it. exit
        // prints the help and gives the status for it.
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        // A message from the parser may span lines; trailing breaks are cut and inner ones become
        // blanks, so that an error stays on one line.
        std::string what = e.what();
        while (!what.empty() && (what.back() == '\n' || what.back() == ' ')) what.pop_back();
        for (char& c : what)
            if (c == '\n') c = ' ';
        std::fprintf(stderr, "duvivu: %s (see duvivu --help)\n", what.c_str());
        return kExitUsage;
    }

    std::optional<Failure> failure;
    // An App converts to true if it was named on the command line, and since one command is
    // required, one of these branches is taken.
    if (*renderCmd) {
        failure = Render(render);
    } else if (*gradientCmd) {
        failure = Fill(gradient);
    } else if (*fillCmd) {
        failure = Fill(fill);
    } else if (*paintCmd) {
        failure = PaintPicture(paint);
    } else if (*textCmd) {
        failure = Text(text);
    } else if (*shapeCmd) {
        failure = Shape(shape);
    } else if (*sheetCmd) {
        failure = Sheet(sheet);
    } else if (*listCmd) {
        // An unknown family would otherwise give an empty listing and status 0, which a script
        // could not tell from a real answer.
        if (!family.empty() && !IsFamily(family)) {
            std::string all;
            for (const std::string& f : Families()) all += (all.empty() ? "" : ", ") + f;
            failure = Usage("no family '" + family + "' (families: " + all + ")");
        } else if (json) {
            ListJson(std::cout, family);
        } else {
            ListText(std::cout, family);
        }
    } else if (*demoCmd) {
        // Filled in here and not as a default of the job, because an empty size would make Render
        // fall back to 640x360.
        if (demo.sizeText.empty()) demo.sizeText = "480x270";
        failure = Demo(demoDir, demo, format);
    }
    // Sends out the listing before a message goes to stderr, and before the process ends.
    std::cout.flush();
    if (failure) {
        std::fprintf(stderr, "duvivu: %s\n", failure->message.c_str());
        return failure->status;
    }
    return 0;
}
