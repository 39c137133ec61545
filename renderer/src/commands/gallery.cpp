// gallery: a static web site of every listed effect code, each with a small
// animated preview, and pages of stills of the gradients, the pattern fills,
// the text styles and the shapes.  The site needs no server: plain HTML, one
// style sheet and one small script, opened from file:// as well as from a web
// server.
//
// The previews are rendered in this process on a pool of threads (the
// renderer's clock and status callback are each thread's own), one work item
// a picture.  The site is built in a hidden directory inside DIR and moved
// into place when complete, so a failure or an interrupt leaves nothing.
#include "commands.h"

#include "../cli/job.h"
#include "../cli/output_dir.h"
#include "../cli/progress_bar.h"
#include "../effects_list.h"
#include "../sinks/sink.h"
#include "../temp_file.h"
#include "gallery_assets.h"

#include <duvivu/drawings.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace duvivu::cli {
namespace {

namespace fs = std::filesystem;

// Checks the options, picks effects from the library's catalogue and turns each preview and still
// into a WorkItem whose closure draws the picture and writes it through a FrameSink. A pool of
// threads then takes the items from one vector by an atomic index; the vector must be complete
// before the pool starts, as it is read without a lock. After that the pages, style sheet and
// script are written beside the pictures, and the finished entries are renamed into the target
// directory. Errors travel as a string inside an item and as an optional Failure above it, where
// nullopt means success.
struct GalleryJob {
    std::string dir;
    std::vector<std::string> families;  // empty: every family
    std::string sizeText = "160x90";
    long long frames = 30;
    long long jobs = 0;  // 0: every core
    long long quality = -1;  // lossless; 0..100 lossy
    bool stills = true, overwrite = false, quiet = false;
};

// Escapes one input character at a time, so an ampersand it has just written is not escaped again.
// Single quotes pass through unchanged, which is why the pages put escaped text only between tags
// or inside double-quoted attributes.
std::string Html(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string Lower(std::string s) {
    // tolower is undefined for negative values other than EOF, and plain char may be signed, so
    // bytes above 127 must go through unsigned char first.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// One picture of the site: a preview or a still, written to `path`.
struct WorkItem {
    std::string path;
    // Returns false with `error` filled in on failure. It runs on whichever pool thread takes the
    // item, so what it captures must be its own copy or shared data that nobody changes.
    std::function<bool(const std::string& path, std::string& error)> make;
};

// Opens a sink for `path`, lets `run` push its frames through a callback into that sink, and
// finishes the file with the number of frames accepted. `error` must be empty on entry, because
// any text in it after the run counts as a failure.
bool WriteFrames(const std::string& path, int width, int height, double fps, int quality,
                 const std::function<Result(const FrameCallback&)>& run, std::string& error) {
    SinkConfig config;
    config.path = path;
    config.fps = fps;
    config.width = width;
    config.height = height;
    // Lossless previews are the smaller: a frame stores only the pixels that changed.
    config.webpQuality = quality;
    config.threads = 1;            // the previews are made side by side already
    std::unique_ptr<FrameSink> sink = OpenSink(config, error);
    if (!sink) return false;
    // Counts only frames the sink has accepted; Finish is given this number rather than the one in
    // the Result.
    std::int64_t frames = 0;
    const Result r = run([&](const Frame& f) {
        if (!sink->Add(f, error)) return false;
        ++frames;
        return true;
    });
    // The sink's own message is looked at before the Result: a refused frame also makes the
    // callback return false, and the run's outcome would then hide the real cause.
    if (!error.empty()) return false;
    if (!r.ok()) {
        // A run can fail with a library code and no text; the number is then put into words so
        // that the caller still gets a message.
        error = r.error.empty() ? "the library returned " + std::to_string(r.libraryResult) : r.error;
        return false;
    }
    return sink->Finish(frames, error);
}

// Draws the picture once and passes it to WriteFrames as a run of a single frame, so stills and
// previews share one path for opening, writing and finishing a file.
bool WriteStill(const std::string& path, const Image& background, const Drawing& drawing, std::string& error) {
    int result = 1;
    const Image picture = DrawPicture(background, drawing, result, error);
    if (picture.empty()) {
        // An empty picture is the sign of failure here; `result` matters only when DrawPicture
        // left no message of its own.
        if (error.empty()) error = "the library returned " + std::to_string(result);
        return false;
    }
    return WriteFrames(path, picture.width, picture.height, 1, -1, [&](const FrameCallback& onFrame) {
        Frame f;
        // The frame points into `picture` without copying it, which holds because WriteFrames
        // calls this lambda and returns before `picture` goes out of scope.
        f.pixels = picture.pixels.data();
        f.width = picture.width;
        f.height = picture.height;
        Result r;
        // A refusal by the sink shows up as 0 frames here, but WriteFrames detects it through the
        // error text that Add has set.
        r.frames = onFrame(f) ? 1 : 0;
        return r;
    }, error);
}

// Makes a one-colour image to draw a still on. The callers in this file pass 0xFF in the top byte,
// above the six colour digits.
Image Plain(int width, int height, std::uint32_t color) {
    Image img;
    img.width = width;
    img.height = height;
    // Both sides are widened before the multiplication, so the pixel count is not computed in int.
    img.pixels.assign(std::size_t(width) * std::size_t(height), color);
    return img;
}

// Runs every item on `jobs` threads, the progress on standard error; the
// first failure (or an interrupt) stops the others.
std::optional<Failure> RunAll(const std::vector<WorkItem>& items, int jobs, bool progress) {
    // `next` hands out indexes and `done` counts finished items. With 4 threads at work, `next`
    // can be 10 while `done` is 6, so progress must be taken from `done`.
    std::atomic<std::size_t> next{0}, done{0};
    std::atomic<bool> failed{false};
    std::mutex m;
    std::string firstError;
    ProgressBar bar(progress);
    const auto worker = [&] {
        for (;;) {
            // Tested between items only. A thread that is inside an item finishes it or, for a
            // preview, is stopped through the cancel flag in its Timing.
            if (failed.load() || Interrupted()) return;
            // fetch_add gives each index to exactly one thread. `next` may run past the end, by
            // one for each thread that finds no work left, so it is no count of items.
            const std::size_t i = next.fetch_add(1);
            if (i >= items.size()) return;
            std::string error;
            if (!items[i].make(items[i].path, error)) {
                std::lock_guard lock(m);
                // exchange returns the old value, so only the first thread to fail stores its
                // message; later failures are dropped. The file name in front tells which picture
                // it was.
                if (!failed.exchange(true)) firstError = fs::path(items[i].path).filename().string() + ": " + error;
                return;
            }
            // fetch_add returns the value before the addition, hence the + 1: the first of 40
            // items to finish reports 1 of 40, a fraction of 0.025.
            const std::size_t n = done.fetch_add(1) + 1;
            std::lock_guard lock(m);
            bar.Update(Progress{double(n) / double(items.size()), std::int64_t(n), std::int64_t(items.size())});
        }
    };
    std::vector<std::thread> threads;
    // Starts at 1 because the calling thread works too: 4 jobs start three threads, and 1 job
    // starts none and runs the items in order on the caller.
    for (int t = 1; t < jobs; ++t) threads.emplace_back(worker);
    worker();
    // After the joins no worker is left, so `firstError` can be read below without the mutex.
    for (std::thread& t : threads) t.join();
    bar.Clear();
    // Comes before the test of `failed`, because a preview cut short by the interrupt can also
    // report itself as a failure, and the exit code should name the interrupt.
    if (Interrupted()) return Failure{kExitInterrupted, "interrupted; nothing written"};
    if (failed.load()) return Failure{kExitFailure, firstError};
    return std::nullopt;
}

// ---- the pages ------------------------------------------------------------------------------------------------------

struct Page {
    // `file` is both the link target and the key by which PageHead recognises the current page, so
    // a page's name must be spelled the same here and where the page is written.
    const char* file;
    const char* title;
};
// The order of the entries is the order of the links in the navigation bar.
constexpr Page kPages[] = {
    {"index.html", "Transitions"}, {"gradients.html", "Gradients"}, {"fills.html", "Pattern fills"},
    {"text.html", "3-D text"},     {"shapes.html", "Shapes"},
};

// Returns the document from its start up to the opened main element; the caller must close main,
// body and html. The title comes from the kPages entry equal to `file`, so a name that is not in
// the table gives a page with an empty title and no current link.
std::string PageHead(const char* file, bool stills) {
    std::string title;
    std::string nav;
    for (const Page& p : kPages) {
        // Without stills only index.html is written, so links to the other pages would lead
        // nowhere.
        if (!stills && std::string(p.file) != "index.html") continue;
        // One side is made a std::string so that the text is compared; two char pointers would
        // compare addresses.
        const bool here = std::string(p.file) == file;
        if (here) title = p.title;
        nav += std::string("<a href=\"") + p.file + "\"" + (here ? " aria-current=\"page\"" : "") + ">" + p.title +
               "</a>";
    }
    return "<!doctype html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>DUVIVU15R: " +
           title + "</title>\n<link rel=\"stylesheet\" href=\"gallery.css\">\n</head>\n<body>\n<header>\n<h1>DUVIVU15R</h1>\n<nav>" +
           nav + "</nav>\n</header>\n<main>\n";
}

// The command sits inside a double-quoted attribute, so it has to pass through Html: a double
// quote in it would otherwise end the attribute early.
std::string CopyButton(const std::string& command) {
    return "<button type=\"button\" class=\"copy\" data-command=\"" + Html(command) +
           "\" title=\"copy the command line\">Copy command</button>";
}

// A page of stills: one tile per picture, its caption and its command.
struct Still {
    // `file` is relative to the site's root and goes into the page as it is; the caption and the
    // command are escaped when the page is built.
    std::string file, caption, command;
    int width, height;
};
// Builds a complete page, one tile per entry in the order given. It asks PageHead for the full
// navigation, since Gallery calls it only when the stills, and so all five pages, are being made.
std::string StillsPage(const char* file, const std::string& intro, const std::vector<Still>& stills) {
    std::string html = PageHead(file, true);
    html += "<div class=\"bar\"><p class=\"intro\">" + Html(intro) +
            "</p><p class=\"copied\">Copied: <output id=\"copied\"></output></p></div>\n<div class=\"tiles\">\n";
    for (const Still& s : stills) {
        // The width and height let a browser reserve the tile's space before the lazily loaded
        // picture arrives, so the page does not jump while scrolling.
        html += "<figure class=\"tile\"><img src=\"" + s.file + "\" width=\"" + std::to_string(s.width) +
                "\" height=\"" + std::to_string(s.height) + "\" loading=\"lazy\" alt=\"" + Html(s.caption) +
                "\"><figcaption>" + Html(s.caption) + "</figcaption>" + CopyButton(s.command) + "</figure>\n";
    }
    html += "</div>\n</main>\n"
            "<script src=\"gallery.js\"></script>\n</body>\n</html>\n";
    return html;
}

// Writes one section per family in the order of `families`, and goes through the whole of `codes`
// for each, which keeps the order of the catalogue within a section. `w` and `h` must be the size
// the previews are rendered at, as they go into the image tags.
std::string TransitionsPage(const std::vector<const DuvFamilyInfo*>& families,
                            const std::vector<const DuvEffectInfo*>& codes, int w, int h, bool stills) {
    std::string html = PageHead("index.html", stills);
    html += "<div class=\"bar\"><form class=\"filters\" role=\"search\" onsubmit=\"return false\">\n"
            "<label>Family <select id=\"family\"><option value=\"\">every family</option>";
    for (const DuvFamilyInfo* f : families)
        html += std::string("<option value=\"") + f->name + "\">" + Html(f->title) + " (" +
                std::to_string(f->codeCount) + ")</option>";
    html += "</select></label>\n<label>Search <input id=\"search\" type=\"search\" "
            "placeholder=\"code or words: 150, clockwise, closing\" autocomplete=\"off\"></label>\n"
            "<span id=\"count\" aria-live=\"polite\">" +
            std::to_string(codes.size()) + " codes</span>\n</form>\n"
            "<p class=\"copied\">Copied: <output id=\"copied\"></output></p></div>\n";
    for (const DuvFamilyInfo* f : families) {
        html += std::string("<section class=\"family\" data-family=\"") + f->name + "\">\n<h2>" + Html(f->title) +
                " <small>" + f->name + ", " + Html(RangesText(*f)) + "</small></h2>\n<div class=\"tiles\">\n";
        for (const DuvEffectInfo* e : codes) {
            // Compares addresses, not names: an effect's `family` points at the same DuvFamilyInfo
            // object that DuvFamilyAt returns. Gallery selects its codes by the same rule.
            if (e->family != f) continue;
            const std::string code = std::to_string(e->code);
            // For code 150 this gives "duvivu render --effect 150 -o 150.webp", and the tile's
            // picture is previews/150.webp, the name Gallery gives the work item.
            const std::string command = "duvivu render --effect " + code + " -o " + code + ".webp";
            html += "<figure class=\"tile\" id=\"e" + code + "\" data-code=\"" + code + "\" data-words=\"" +
                    Html(Lower(std::string(f->name) + " " + e->description)) + "\"><img src=\"previews/" +
                    code + ".webp\" width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) +
                    "\" loading=\"lazy\" alt=\"preview of effect " + code + "\"><figcaption><b>" + code + "</b> " +
                    (e->plain ? "plain: " : "") + Html(e->description) + "</figcaption>" + CopyButton(command) +
                    "</figure>\n";
        }
        html += "</div>\n</section>\n";
    }
    html += "<p id=\"none\" hidden>No code matches.</p>\n</main>\n<script src=\"gallery.js\"></script>\n</body>\n"
            "</html>\n";
    return html;
}

// Replaces the file's content with `text`. Binary mode keeps the line ends exactly as they are in
// the string.
bool WriteText(const fs::path& path, const std::string& text, std::string& error) {
    std::ofstream out(path, std::ios::trunc | std::ios::binary);
    out << text;
    // Closed before the test, because buffered text may reach the disk only now; a full disk would
    // otherwise go unnoticed until the destructor, which reports nothing.
    out.close();
    if (!out) error = "cannot write '" + path.string() + "'";
    return bool(out);
}

// Works in a fixed order: check the options, claim the directory, queue the items, run them, write
// the pages, move the result. Bad option values return before the directory is touched.
std::optional<Failure> Gallery(GalleryJob& g) {
    int w, h;
    if (auto f = ParseSize(g.sizeText, w, h)) return f;
    if (w > 1920 || h > 1080) return Usage("--size: previews are at most 1920x1080");
    if (g.frames < 2 || g.frames > 600) return Usage("--frames must be 2 to 600");
    if (g.jobs < 0 || g.jobs > 1024) return Usage("--jobs must be 0 (every core) to 1024");
    if (g.quality < -1 || g.quality > 100) return Usage("--quality must be 0 to 100 (or -1, lossless)");
    const int quality = int(g.quality);
    // Filled in the library's order, not that of the command line, so naming a family twice
    // neither doubles nor moves its section.
    std::vector<const DuvFamilyInfo*> families;
    for (int i = 0; i < DuvFamilyCount(); ++i) {
        const DuvFamilyInfo* f = DuvFamilyAt(i);
        if (g.families.empty() || std::find(g.families.begin(), g.families.end(), f->name) != g.families.end())
            families.push_back(f);
    }
    // The loop above simply passes over a name it does not find, so unknown names need this check
    // of their own; otherwise a misspelt family would just be missing from the site.
    for (const std::string& name : g.families) {
        if (!IsFamily(name)) {
            std::string all;
            for (const std::string& f : Families()) all += (all.empty() ? "" : ", ") + f;
            return Usage("no family '" + name + "' (families: " + all + ")");
        }
    }
    // DIR as demo takes it: new, empty, or written into with -y.  The site
    // is built in a hidden directory inside it and its files moved into
    // place at the end; files of other names in DIR are left alone.
    const bool existed = PathExists(g.dir);
    if (auto f = PrepareOutputDirectory(g.dir, g.overwrite)) return f;
    const fs::path target(g.dir);
    // mkdtemp replaces the six X in place, hence a writable string and not a path. Lying inside
    // the target keeps the later renames within one file system.
    std::string tmpl = (target / ".gallery-partial-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) return Usage("cannot write into '" + g.dir + "': " + std::strerror(errno));
    const fs::path work(tmpl);
    // Its destructor runs on each return from here on, after success as well as failure. The
    // error_code overloads keep a failed removal from throwing inside the destructor.
    struct Cleanup {
        fs::path work, created;  // created: DIR, when this run made it
        ~Cleanup() {
            std::error_code e;
            if (!work.empty()) fs::remove_all(work, e);
            if (!created.empty()) fs::remove(created, e);  // only if still empty
        }
    } cleanup{work, existed ? fs::path() : target};
    std::error_code ec;
    fs::create_directory(work / "previews", ec);
    if (g.stills) fs::create_directory(work / "stills", ec);
    if (ec) return Failure{kExitFailure, "cannot write in '" + work.string() + "': " + ec.message()};

    std::vector<const DuvEffectInfo*> codes;
    for (int i = 0; i < DuvCatalogueSize(); ++i) {
        const DuvEffectInfo* e = DuvCatalogueAt(i);
        if (std::find(families.begin(), families.end(), e->family) != families.end()) codes.push_back(e);
    }

    // The pictures every preview runs between, made once and shared (read only).
    const auto from = std::make_shared<const Image>(BuiltinPicture(1, w, h));
    const auto to = std::make_shared<const Image>(BuiltinPicture(2, w, h));
    const double fps = 15;
    // Chosen so that the frame count comes out as asked: 30 frames at 15 fps last 2 seconds.
    const double duration = double(g.frames) / fps;
    std::vector<WorkItem> items;
    for (const DuvEffectInfo* e : codes) {
        const int code = e->code;
        // The outer lambda captures by value because it runs long after this iteration is over.
        // The inner one may capture by reference, as WriteFrames is done with it before it
        // returns.
        items.push_back({(work / "previews" / (std::to_string(code) + ".webp")).string(),
                         [=](const std::string& path, std::string& error) {
                             Transition t;
                             t.effect = code;
                             Timing timing;
                             timing.fps = fps;
                             timing.duration = duration;
                             // Lets an interrupt end a preview midway; RunAll itself looks only
                             // between items.
                             timing.cancel = InterruptFlag();
                             return WriteFrames(path, w, h, fps, quality, [&](const FrameCallback& onFrame) {
                                 return RunTransition(*from, *to, t, timing, onFrame);
                             }, error);
                         }});
    }

    std::vector<Still> gradients, fills, texts, shapes;
    // A still on `page`: the picture `drawing` makes on `background`, and the
    // command that draws it (the name of its file follows the command's -o).
    const auto still = [&](std::vector<Still>& page, const std::string& name, const std::string& caption,
                           const std::string& command, const Image& background, const Drawing& drawing) {
        // The name "gradient-3" gives stills/gradient-3.png, used both as the page's link and as
        // the path below `work`, while the shown command ends in -o gradient-3.png.
        const std::string file = "stills/" + name + ".png";
        page.push_back({file, caption, command + " -o " + name + ".png", background.width, background.height});
        // Background and drawing are copied into the item: the plain images and the requests below
        // are gone by the time the pool runs.
        items.push_back({(work / file).string(), [background, drawing](const std::string& path, std::string& error) {
                             return WriteStill(path, background, drawing, error);
                         }});
    };
    if (g.stills) {
        // The size is repeated as text in the commands below; change both together, or the copied
        // command draws a picture of another size.
        const Image black = Plain(160, 90, 0xFF000000);
        for (int style : GradientStyles()) {
            const std::string n = std::to_string(style);
            FillRequest req;
            req.style = std::uint32_t(style);
            req.steps = 32;
            still(gradients, "gradient-" + n, "gradient " + n, "duvivu gradient " + n + " --steps 32 --size 160x90", black, FillDrawing(req));
        }
        // Indexed by style number. A new pattern style needs a name here: a missing one would
        // leave a null pointer that is then appended to a string.
        static constexpr const char* kFills[kPatternStyles] = {
            "solid", "horizontal hatch", "vertical hatch", "rising diagonal hatch", "falling diagonal hatch",
            "cross hatch", "diagonal cross hatch"};
        for (int style = 0; style < kPatternStyles; ++style) {
            const std::string n = std::to_string(style);
            FillRequest req;
            req.style = std::uint32_t(style);
            // These two colours must match the --colors text in the command below, where they are
            // written out again.
            req.color1 = 0xF0E0B0;
            req.color2 = 0x204080;
            still(fills, "fill-" + n, "fill " + n + ": " + kFills[style],
                  "duvivu fill " + n + " --colors '#f0e0b0,#204080' --size 160x90", black, FillDrawing(req));
        }
        const Image grey = Plain(320, 100, 0xFFC0C0C0);
        // The twelve styles are 0 to 11; the intro sentence of text.html states that number too.
        for (int style = 0; style <= 11; ++style) {
            const std::string n = std::to_string(style);
            TextRequest req;
            req.text = "Duvivu";
            req.style = style;
            // The same font as 'DejaVu Sans:bold:56' in the command: family, bold, not italic,
            // size 56.
            req.font = FontRequest{"DejaVu Sans", true, false, 56};
            still(texts, "text-" + n, "text style " + n, "duvivu text Duvivu --style " + n + " --font 'DejaVu Sans:bold:56' --size 320x100", grey, TextDrawing(req));
        }
        const Image canvas = Plain(120, 120, 0xFFC0C0C0);
        for (int shape : ShapeCodes()) {
            const std::string n = std::to_string(shape);
            ShapeRequest req;
            req.shape = std::uint32_t(shape);
            req.shadowX = req.shadowY = 4;
            still(shapes, "shape-" + n, "shape " + n, "duvivu shape " + n + " --shadow 4,4 --size 120x120", canvas,
                  ShapeDrawing(req));
        }
    }

    // hardware_concurrency may return 0 when the count is unknown; max turns that into one thread.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const int jobs = g.jobs > 0 ? int(g.jobs) : int(cores);
    if (!g.quiet && ::isatty(2))
        std::fprintf(stderr, "duvivu: %zu pictures on %d threads\n", items.size(), jobs);
    if (auto f = RunAll(items, jobs, !g.quiet && ::isatty(2))) return f;

    std::string error;
    // The chain of && stops at the first file that fails, so `error` holds that file's message.
    // With stills off, the last part is true at once and the four other pages are skipped.
    const bool written =
        WriteText(work / "index.html", TransitionsPage(families, codes, w, h, g.stills), error) &&
        WriteText(work / "gallery.css", GalleryCss(), error) && WriteText(work / "gallery.js", GalleryJs(), error) &&
        (!g.stills ||
         (WriteText(work / "gradients.html",
                    StillsPage("gradients.html",
                               "Every gradient geometry of Qor_EfxGradientFillRect, 32 bands from #000080 to #00c0ff.",
                               gradients),
                    error) &&
          WriteText(work / "fills.html",
                    StillsPage("fills.html", "The solid fill and the six hatches of Qor_EfxPatternFillRect.", fills),
                    error) &&
          WriteText(work / "text.html",
                    StillsPage("text.html", "The twelve styles of Qor_EfxDraw3dText.", texts), error) &&
          WriteText(work / "shapes.html",
                    StillsPage("shapes.html", "The eighty shapes of Qor_EfxDraw3dShape, with a drop shadow.",
                               shapes),
                    error)));
    if (!written) return Failure{kExitFailure, error};

    // Into place, entry by entry: an earlier site's pages and picture folders
    // are replaced whole.
    for (const auto& entry : fs::directory_iterator(work, ec)) {
        const fs::path to = target / entry.path().filename();
        // rename cannot replace a directory that has files in it, so an earlier site's entry is
        // removed first. Removing a path that does not exist is no error, which covers a new site.
        fs::remove_all(to, ec);
        fs::rename(entry.path(), to, ec);
        if (ec) return Failure{kExitFailure, "cannot move '" + to.string() + "' into place: " + ec.message()};
    }
    // Reached with an error when the directory could not be opened: the iterator then equals the
    // end and the loop body never runs.
    if (ec) return Failure{kExitFailure, "cannot read '" + work.string() + "': " + ec.message()};
    // From here the site is to stay, so removal of the new directory is called off. `work` remains
    // set, and the destructor still removes the emptied hidden directory.
    cleanup.created.clear();
    // The temporary strings behind both c_str() calls live until the end of the whole statement,
    // so printf can still read them.
    std::printf("%s: %zu transitions in %zu families%s\n", (target / "index.html").string().c_str(), codes.size(),
                families.size(),
                g.stills ? (", " + std::to_string(gradients.size() + fills.size() + texts.size() + shapes.size()) +
                            " stills")
                               .c_str()
                         : "");
    return std::nullopt;
}

}  // namespace

// Options that are not given keep the initial values in GalleryJob, so the defaults quoted in
// these help texts must follow that struct.
CommandRun GalleryOptions(CLI::App& cmd) {
    auto g = std::make_shared<GalleryJob>();
    cmd.add_option("dir", g->dir, "where the site goes: a new or empty directory (or -y to write into it)")->required();
    cmd.add_option("--family", g->families, "only this family (may be given more than once)");
    cmd.add_option("--size", g->sizeText, "preview size WxH (default 160x90)");
    cmd.add_option("--frames", g->frames, "frames per preview, at 15 fps (default 30)");
    cmd.add_option("--quality", g->quality, "lossy previews at this WebP quality, 0..100 (default: lossless)");
    cmd.add_option("-j,--jobs", g->jobs, "threads (default: every core)");
    // The leading ! is CLI11's mark for a negated flag: giving --no-stills stores false in
    // `stills`.
    cmd.add_flag("!--no-stills", g->stills, "leave out the pages of gradients, fills, text and shapes");
    cmd.add_flag("-y,--yes", g->overwrite, "write into DIR although it is not empty (an earlier site's files are replaced)");
    cmd.add_flag("-q,--quiet", g->quiet, "no progress");
    return [g] { return Gallery(*g); };
}

}  // namespace duvivu::cli
