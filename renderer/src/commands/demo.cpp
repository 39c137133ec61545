// demo: one transition of every built family into DIR, with an index.html.
#include "commands.h"

#include "../cli/job.h"
#include "../cli/output_dir.h"
#include "../effects_list.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

namespace duvivu::cli {
namespace {

std::optional<Failure> Demo(const std::string& dir, RenderJob& base, const std::string& format) {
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
        const std::string name = std::to_string(d.code) + "-" + d.family + "." + format;
        job.output = (std::filesystem::path(dir) / name).string();
        job.effectText = std::to_string(d.code);
        job.overwrite = true;  // the directory was new, empty or given with -y
        if (!base.quiet && ::isatty(2)) std::fprintf(stderr, "duvivu: %d %s\n", d.code, d.family.c_str());
        if (auto f = RenderPictures(job)) return f;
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

CommandRun DemoOptions(CLI::App& cmd) {
    struct DemoJob {
        RenderJob job;
        std::string dir = "out", format = "webp";
    };
    auto demo = std::make_shared<DemoJob>();
    cmd.add_option("dir", demo->dir, "where the showcase goes (default out/)");
    cmd.add_option("--format", demo->format, "webp (default) or gif");
    cmd.add_option("--size", demo->job.sizeText, "size WxH (default 480x270)");
    cmd.add_option("--fps", demo->job.timing.fps, "frames per second (default 30)");
    cmd.add_option("--duration", demo->job.timing.duration, "seconds per transition (default 2)")
        ->each([demo = demo.get()](const std::string&) { demo->job.durationGiven = true; });
    cmd.add_flag("-y,--yes", demo->job.overwrite, "write into a directory that is not empty (its files of the same names are replaced)");
    cmd.add_flag("-q,--quiet", demo->job.quiet, "no progress");
    return [demo] {
        if (demo->job.sizeText.empty()) demo->job.sizeText = "480x270";
        return Demo(demo->dir, demo->job, demo->format);
    };
}

}  // namespace duvivu::cli
