// duvivu: renders a DUVIVU15R transition between two pictures into an
// animation, lists the effect codes, and makes a showcase of the built ones.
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
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

namespace {

using namespace duvivu;

constexpr int kExitUsage = 2;
constexpr int kExitFailure = 1;
constexpr int kExitInterrupted = 130;

std::atomic<bool> gInterrupted{false};

void OnSignal(int) { gInterrupted.store(true); }

void InstallSignalHandlers() {
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    signal(SIGPIPE, SIG_IGN);
}

// A one-line error with the exit status it asks for.
struct Failure {
    int status;
    std::string message;
};

Failure Usage(std::string message) { return {kExitUsage, std::move(message)}; }

// ---- option values ---------------------------------------------------------------
bool ParseInt(const std::string& s, long long lo, long long hi, long long& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    if (errno || *end || v < lo || v > hi) return false;
    out = v;
    return true;
}

std::optional<std::uint32_t> ParseColor(const std::string& s) {
    if (s.size() != 7 || s[0] != '#') return std::nullopt;
    std::uint32_t v = 0;
    for (std::size_t i = 1; i < 7; ++i) {
        const char c = char(std::tolower(static_cast<unsigned char>(s[i])));
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
        v = v * 16 + std::uint32_t(c <= '9' ? c - '0' : c - 'a' + 10);
    }
    return v;
}

struct RopName {
    const char* name;
    std::uint32_t code;
};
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
    if (upper.size() > 2 && upper.size() <= 10 && upper[0] == '0' && upper[1] == 'X') {
        char* end = nullptr;
        const unsigned long v = std::strtoul(s.c_str() + 2, &end, 16);
        if (*end == '\0' && v <= 0xFFFFFFFFul) return std::uint32_t(v);
    }
    return std::nullopt;
}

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
    explicit ProgressBar(bool on) : on_(on), start_(Clock::now()) {}
    void Update(const Progress& p) {
        if (!on_) return;
        const auto now = Clock::now();
        if (p.fraction < 1 && now - last_ < std::chrono::milliseconds(100)) return;
        last_ = now;
        const double elapsed = std::chrono::duration<double>(now - start_).count();
        constexpr int kWidth = 30;
        const int filled = int(p.fraction * kWidth + 0.5);
        std::string bar(std::size_t(filled), '#');
        bar.append(std::size_t(kWidth - filled), '-');
        char frames[64];
        if (p.expectedFrames > 0) {
            std::snprintf(frames, sizeof frames, "frame %lld/%lld", (long long)p.frames, (long long)p.expectedFrames);
        } else {
            std::snprintf(frames, sizeof frames, "frame %lld", (long long)p.frames);
        }
        char eta[32] = "ETA --";
        if (p.fraction > 0.01) std::snprintf(eta, sizeof eta, "ETA %.0fs", elapsed * (1 - p.fraction) / p.fraction);
        std::fprintf(stderr, "\r%3.0f%% [%s] %s  %s\033[K", p.fraction * 100, bar.c_str(), frames, eta);
        shown_ = true;
    }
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

// ---- one render ---------------------------------------------------------------------------
struct RenderJob {
    std::vector<std::string> pictures;  // FROM, TO; ":from"/":to" or missing for the built-ins
    std::string output;
    Transition transition;
    Timing timing;
    std::string sizeText, fitText = "contain", transparentText, edgeBarText, ropText, rectText;
    std::optional<long long> frame;
    bool delayGiven = false, durationGiven = false;
    bool overwrite = false, quiet = false;
};

std::optional<Failure> LoadPicture(const std::string& name, std::optional<Image>& out) {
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

int BuiltinFor(const std::string& name, int position) {
    if (name == ":from") return 1;
    if (name == ":to") return 2;
    return position + 1;
}

std::optional<Failure> Render(RenderJob& job) {
    if (job.pictures.size() > 2) return Usage("at most two pictures, FROM and TO");
    while (job.pictures.size() < 2) job.pictures.emplace_back();
    if (job.output.empty()) return Usage("no output given (-o OUT)");

    Transition& t = job.transition;
    if (t.passes < 1 || t.passes > 1024) return Usage("--passes must be 1 to 1024");
    if (t.grain < 1) return Usage("--grain must be at least 1");
    if (!(job.timing.fps > 0) || job.timing.fps > 1000) return Usage("--fps must be above 0 and at most 1000");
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
    Fit fit;
    if (job.fitText == "contain") {
        fit = Fit::Contain;
    } else if (job.fitText == "cover") {
        fit = Fit::Cover;
    } else if (job.fitText == "stretch") {
        fit = Fit::Stretch;
    } else {
        return Usage("--fit '" + job.fitText + "': expected contain, cover or stretch");
    }
    int width = 0, height = 0;
    if (!job.sizeText.empty())
        if (auto f = ParseSize(job.sizeText, width, height)) return f;
    if (job.frame && *job.frame < 0) return Usage("--frame must be 0 or more");
    if (job.frame && (IsSequencePath(job.output) || std::filesystem::path(job.output).extension() != ".png"))
        return Usage("--frame K picks one frame for a .png output");

    std::optional<Image> from, to;
    if (auto f = LoadPicture(job.pictures[0], from)) return f;
    if (auto f = LoadPicture(job.pictures[1], to)) return f;
    if (width == 0) {
        const Image* basis = from ? &*from : to ? &*to : nullptr;
        width = basis ? basis->width : 640;
        height = basis ? basis->height : 360;
    }
    Image a = from ? FitImage(*from, width, height, fit) : BuiltinPicture(BuiltinFor(job.pictures[0], 0), width, height);
    from.reset();
    Image b = to ? FitImage(*to, width, height, fit) : BuiltinPicture(BuiltinFor(job.pictures[1], 1), width, height);
    to.reset();

    if (!job.rectText.empty()) {
        const auto parts = Split(job.rectText, ',');
        long long v[4];
        bool ok = parts.size() == 4;
        for (std::size_t i = 0; ok && i < 4; ++i) ok = ParseInt(parts[i], 0, kMaxSide, v[i]);
        if (!ok) return Usage("--rect '" + job.rectText + "': expected X,Y,W,H");
        if (v[2] < 1 || v[3] < 1 || v[0] + v[2] > width || v[1] + v[3] > height)
            return Usage("--rect " + job.rectText + ": the rectangle must lie inside the " + std::to_string(width) +
                         "x" + std::to_string(height) + " picture");
        t.rect = Rect{int(v[0]), int(v[1]), int(v[2]), int(v[3])};
    }

    if (job.frame && job.timing.duration > 0) {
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
    sc.paletteSources = {&a, &b};
    if (t.edgeBarWidth > 0) sc.fixedColors.push_back(t.edgeBarColor);
    std::string error;
    std::unique_ptr<FrameSink> sink = OpenSink(sc, error);
    if (!sink) return Usage("cannot write '" + job.output + "': " + error);

    if (RunsAsPlainCopy(t.effect) && !job.quiet) {
        const EffectInfo info = DescribeEffect(t.effect);
        if (info.known) {
            std::fprintf(stderr, "duvivu: warning: effect %d (%s) is not built yet; it runs as a plain copy\n",
                         t.effect, info.family);
        } else {
            std::fprintf(stderr, "duvivu: warning: effect %d is not a known code; it runs as a plain copy\n",
                         t.effect);
        }
    }

    ProgressBar bar(!job.quiet && ::isatty(2));
    job.timing.cancel = &gInterrupted;
    job.timing.onProgress = [&bar](const Progress& p) { bar.Update(p); };
    std::string sinkError;
    const Result r = RunTransition(std::move(a), std::move(b), t, job.timing, [&](const Frame& f) {
        if (sink->Add(f, sinkError)) return true;
        return false;
    });
    bar.Clear();
    if (!r.error.empty()) return Failure{kExitFailure, r.error};
    if (!sinkError.empty()) return Failure{kExitFailure, "cannot write '" + job.output + "': " + sinkError};
    if (gInterrupted.load()) return Failure{kExitInterrupted, "interrupted; nothing written"};
    if (r.libraryResult != 1) {
        const char* why = r.libraryResult == -13 ? "invalid parameter"
                          : r.libraryResult == -1 ? "a bitmap or DC could not be made"
                                                  : "failure";
        return Usage("the library refused the transition: " + std::string(why) + " (result " +
                     std::to_string(r.libraryResult) + ")");
    }
    if (!sink->Finish(r.frames, error)) {
        const bool exists = error.find("exists") != std::string::npos || error.rfind("no frame", 0) == 0;
        return Failure{exists ? kExitUsage : kExitFailure, "cannot write '" + job.output + "': " + error};
    }
    if (gInterrupted.load()) return Failure{kExitInterrupted, "interrupted"};
    if (!job.quiet && ::isatty(2) && job.output != "-")
        std::fprintf(stderr, "duvivu: wrote %s: %lld frames, %.2f s\n", job.output.c_str(), (long long)r.frames,
                     r.duration);
    return std::nullopt;
}

void AddTransitionOptions(CLI::App* cmd, RenderJob& job) {
    Transition& t = job.transition;
    cmd->add_option("--effect", t.effect, "effect code (duvivu list); default 12005, the cell dissolve");
    cmd->add_option("--grain", t.grain, "step size in pixels (default 8)");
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
    cmd->add_option("--size", job.sizeText, "output size WxH (default: the size of FROM)");
    cmd->add_option("--fit", job.fitText, "contain (on black, default), cover or stretch");
    cmd->add_flag("-y,--yes", job.overwrite, "overwrite an existing output");
    cmd->add_flag("-q,--quiet", job.quiet, "no progress bar and no warnings");
}

// ---- the showcase -------------------------------------------------------------------------------
std::optional<Failure> Demo(const std::string& dir, RenderJob& base, const std::string& format) {
    if (format != "webp" && format != "gif") return Usage("--format must be webp or gif");
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) return Usage("cannot write '" + dir + "': " + ec.message());
    const std::vector<DemoCode> codes = DemoCodes();
    std::string html =
        "<!doctype html>\n<meta charset=\"utf-8\">\n<title>DUVIVU15R transitions</title>\n"
        "<style>body{font-family:sans-serif;background:#222;color:#eee}figure{display:inline-block;margin:1em}"
        "img{display:block;border:1px solid #555}</style>\n<h1>DUVIVU15R transitions</h1>\n";
    for (const DemoCode& d : codes) {
        RenderJob job = base;
        job.pictures = {":from", ":to"};
        const std::string name = std::to_string(d.code) + "-" + d.family + "." + format;
        job.output = (std::filesystem::path(dir) / name).string();
        job.transition.effect = d.code;
        // The waves take their amplitude and length from speed and cycles.
        if (d.family == "waves" && job.transition.speed == 0) job.transition.speed = 20, job.transition.cycles = 1;
        job.overwrite = true;  // the showcase is remade in place
        if (!base.quiet && ::isatty(2)) std::fprintf(stderr, "duvivu: %d %s\n", d.code, d.family.c_str());
        if (auto f = Render(job)) return f;
        html += "<figure><img src=\"" + name + "\" alt=\"effect " + std::to_string(d.code) + "\"><figcaption>" +
                std::to_string(d.code) + " " + d.family + ": " + d.description + "</figcaption></figure>\n";
    }
    const std::string index = (std::filesystem::path(dir) / "index.html").string();
    std::ofstream out(index, std::ios::trunc);
    out << html;
    out.close();
    if (!out) return Failure{kExitFailure, "cannot write '" + index + "'"};
    std::printf("%s: %zu transitions\n", index.c_str(), codes.size());
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    InstallSignalHandlers();
    CLI::App app{"duvivu: renders DUVIVU15R transitions between two pictures into animations"};
    app.require_subcommand(1);

    RenderJob render;
    CLI::App* renderCmd = app.add_subcommand("render", "render a transition from FROM to TO into OUT");
    renderCmd->add_option("pictures", render.pictures,
                          "FROM and TO: PNG or JPEG files; omitted ones (or :from, :to) are built-in pictures");
    renderCmd->add_option("-o,--output", render.output,
                          "OUT: name.png (last frame, or --frame K), DIR/ or name-%04d.png (PNG sequence), "
                          "name.webp, name.gif, name.mp4/.webm/.mkv (through ffmpeg), - (raw BGRA on stdout)")
        ->required();
    AddTransitionOptions(renderCmd, render);
    long long frame = -1;
    renderCmd->add_option("--frame", frame, "for a .png output: write frame K (0 is FROM) instead of the last");

    std::string family;
    bool json = false;
    CLI::App* listCmd = app.add_subcommand("list", "list every effect code with its family and description");
    listCmd->add_option("--family", family, "only this family");
    listCmd->add_flag("--json", json, "JSON for scripts");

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

    const std::string first = argc > 1 ? argv[1] : "";
    if (!first.empty() && first[0] != '-' && first != "render" && first != "list" && first != "demo") {
        std::fprintf(stderr, "duvivu: unknown command '%s' (render, list or demo; see duvivu --help)\n", argv[1]);
        return kExitUsage;
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::string what = e.what();
        while (!what.empty() && (what.back() == '\n' || what.back() == ' ')) what.pop_back();
        for (char& c : what)
            if (c == '\n') c = ' ';
        std::fprintf(stderr, "duvivu: %s (see duvivu --help)\n", what.c_str());
        return kExitUsage;
    }

    std::optional<Failure> failure;
    if (*renderCmd) {
        if (frame >= 0 || renderCmd->count("--frame")) render.frame = frame;
        failure = Render(render);
    } else if (*listCmd) {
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
        if (demo.sizeText.empty()) demo.sizeText = "480x270";
        failure = Demo(demoDir, demo, format);
    }
    std::cout.flush();
    if (failure) {
        std::fprintf(stderr, "duvivu: %s\n", failure->message.c_str());
        return failure->status;
    }
    return 0;
}
