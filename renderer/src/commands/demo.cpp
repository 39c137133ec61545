// demo: one transition of every family into DIR, then a gradient, a fill,
// 3-D text and a shape each brought on through a transition, with an
// index.html.
#include "commands.h"

#include "../cli/fills.h"
#include "../cli/job.h"
#include "../cli/output_dir.h"
#include "../effects_list.h"
#include "../sinks/write.h"
#include "../temp_file.h"

#include <duvivu/drawings.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace duvivu::cli {
namespace {

// Uses base as a template: each picture works on its own copy, so what one render changes in its
// job does not reach the next. The first failure ends the run and the files finished before it
// stay in the directory.
std::optional<Failure> Demo(const std::string& dir, RenderJob& base, const std::string& format) {
    // The format also becomes the extension of each output name, so it is checked before the
    // directory is made.
    if (format != "webp" && format != "gif") return Usage("--format must be webp or gif");
    if (auto f = PrepareOutputDirectory(dir, base.overwrite)) return f;
    const std::vector<DemoCode> codes = DemoCodes();
    std::string html =
        "<!doctype html>\n<meta charset=\"utf-8\">\n<title>DUVIVU15R transitions</title>\n"
        "<style>body{font-family:sans-serif;background:#222;color:#eee}figure{display:inline-block;margin:1em}"
        "img{display:block;border:1px solid #555}</style>\n<h1>DUVIVU15R transitions</h1>\n";
    for (const DemoCode& d : codes) {
        RenderJob job = base;
        job.pictures = {":from", ":to"};
        // The page refers to the picture by this bare name, while job.output carries the
        // directory; the directory can therefore be moved as a whole.
        const std::string name = std::to_string(d.code) + "-" + d.family + "." + format;
        job.output = (std::filesystem::path(dir) / name).string();
        job.effectText = std::to_string(d.code);
        job.overwrite = true;  // the directory was new, empty or given with -y
        // Names are shown only when standard error is a terminal, so logs and pipes do not get
        // them.
        if (!base.quiet && ::isatty(2)) std::fprintf(stderr, "duvivu: %d %s\n", d.code, d.family.c_str());
        if (auto f = RenderPictures(job)) return f;
        html += "<figure><img src=\"" + name + "\" alt=\"effect " + std::to_string(d.code) + "\"><figcaption>" +
                std::to_string(d.code) + " " + d.family + ": " + d.description + "</figcaption></figure>\n";
    }
    // The drawing services, each through a transition of its own.
    struct Drawn {
        const char* name;
        int effect;
        const char* caption;
    };
    // The start of the name picks the branch below: gradient and fill go to Fill, text to
    // TextDrawing, and any other name draws the shape. The number in a name is not read; the
    // styles are set by hand in the branches, so name, caption and style must be changed together.
    static constexpr Drawn kDrawn[] = {
        {"gradient-1012", 12005, "gradient 1012 (corners to the diagonal), through the cell dissolve 12005"},
        {"fill-6", 2000, "fill 6 (diagonal cross hatch), through the wipe 2000"},
        {"text-10", 15001, "3-D text, style 10, through the circle iris 15001"},
        {"shape-2000", 3001, "shape 2000 with a bevel and a shadow, through the box wipe 3001"},
    };
    html += "<h2>Drawings</h2>\n";
    for (const Drawn& d : kDrawn) {
        RenderJob job = base;
        const std::string name = std::string(d.name) + "." + format;
        job.output = (std::filesystem::path(dir) / name).string();
        job.effectText = std::to_string(d.effect);
        job.overwrite = true;
        if (!base.quiet && ::isatty(2)) std::fprintf(stderr, "duvivu: %s\n", d.name);
        const std::string what = d.name;
        std::optional<Failure> f;
        if (what.starts_with("gradient") || what.starts_with("fill")) {
            FillJob fj;
            // job is given away here and must not be used again in this branch.
            fj.job = std::move(job);
            fj.gradient = what.starts_with("gradient");
            fj.style = fj.gradient ? "1012" : "6";
            fj.colors = fj.gradient ? "#000080,#00c0ff" : "#f0e0b0,#204080";
            f = Fill(fj);
        } else {
            // This branch draws its own canvas, so it has to check the options itself, before
            // Canvas and Reveal use them.
            if ((f = CheckTransition(job))) return f;
            Image canvas;
            if ((f = Canvas(job, "#c0c0c0", "--background", nullptr, canvas))) return f;
            if (what.starts_with("text")) {
                TextRequest req;
                req.text = "DUVIVU";
                req.style = 10;
                // The last value follows the canvas, with 12 as its floor: a height of 270 gives
                // 67. It is worked out before the canvas is moved into Reveal.
                req.font = FontRequest{"DejaVu Sans", true, false, std::max(12, canvas.height / 4)};
                f = Reveal(job, std::move(canvas), TextDrawing(req), "text");
            } else {
                ShapeRequest req;
                req.shape = 2000;
                // Three quarters of the shorter side, centred: on 480x270 the side is 202 and the
                // corner lies at 139,34.
                const int side = std::min(canvas.width, canvas.height) * 3 / 4;
                req.rect = Rect{(canvas.width - side) / 2, (canvas.height - side) / 2, side, side};
                // The bevel and the shadow scale with the side, 5 and 6 pixels for a side of 202.
                // The floor of 1 keeps them visible when the division gives 0 on a small canvas.
                req.outer = Bevel{1, std::max(1, side / 40), 0xFFFFFF, 0x404040};
                req.shadowX = req.shadowY = std::max(1, side / 30);
                f = Reveal(job, std::move(canvas), ShapeDrawing(req), "shape");
            }
        }
        if (f) return f;
        html += "<figure><img src=\"" + name + "\" alt=\"" + d.name + "\"><figcaption>" + d.caption +
                "</figcaption></figure>\n";
    }
    const std::string index = (std::filesystem::path(dir) / "index.html").string();
    TempFile out;
    std::string error;
    // The steps must run in this order, and the first to fail stops the chain and leaves its
    // reason in error. The page comes after all the pictures, so a run that failed earlier has not
    // touched index.html.
    if (!out.Create(index, error) || !WriteAll(out.fd(), html.data(), html.size(), error) || !out.Close(error) ||
        !out.Commit(true, error))
        return WriteFailure(index, error);
    std::printf("%s: %zu transitions and %zu drawings\n", index.c_str(), codes.size(), std::size(kDrawn));
    return std::nullopt;
}

}  // namespace

CommandRun DemoOptions(CLI::App& cmd) {
    struct DemoJob {
        RenderJob job;
        std::string dir = "out", format = "webp";
    };
    // The options refer to fields of this object, and parsing happens after this function has
    // returned. The returned run shares ownership and so keeps the object alive for as long as it
    // is held itself.
    auto demo = std::make_shared<DemoJob>();
    cmd.add_option("dir", demo->dir, "where the showcase goes (default out/)");
    cmd.add_option("--format", demo->format, "webp (default) or gif");
    cmd.add_option("--size", demo->job.sizeText, "size WxH (default 480x270)");
    cmd.add_option("--fps", demo->job.timing.fps, "frames per second (default 30)");
    // The callback notes that the option was given, which the number alone cannot tell when it
    // equals the default. It holds a plain pointer, so the run must still be held while the
    // command line is parsed.
    cmd.add_option("--duration", demo->job.timing.duration, "seconds per transition (default 2)")
        ->each([demo = demo.get()](const std::string&) { demo->job.durationGiven = true; });
    cmd.add_flag("-y,--yes", demo->job.overwrite, "write into a directory that is not empty (its files of the same names are replaced)");
    cmd.add_flag("-q,--quiet", demo->job.quiet, "no progress");
    return [demo] {
        // Filled in after parsing, when an empty text means that --size was not given. Every
        // picture then has the same size.
        if (demo->job.sizeText.empty()) demo->job.sizeText = "480x270";
        return Demo(demo->dir, demo->job, demo->format);
    };
}

}  // namespace duvivu::cli
