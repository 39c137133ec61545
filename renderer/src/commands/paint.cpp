// paint: a picture as a kernel bitmap through Qor_EfxPaintBitmap.
#include "commands.h"

#include "../cli/job.h"

#include <duvivu/bitmap_handle.h>
#include <duvivu/drawings.h>

#include <memory>

namespace duvivu::cli {
namespace {

// Shows a picture file through a kernel bitmap on a canvas. The closure from PaintOptions calls
// PaintPicture, which checks the options, loads the picture, makes the canvas, parses the
// rectangles, fills the bitmap and plays the painting call. The order matters: the canvas is made
// with the picture at hand, and the rectangles are parsed against the canvas's size.
struct PaintJob {
    RenderJob job;
    std::string picture, dest, src, srcClip, destClip, background = "#000000";
    int depth = 24;
};

std::optional<Failure> PaintPicture(PaintJob& pj) {
    RenderJob& job = pj.job;
    if (auto f = CheckTransition(job)) return f;
    // The output options shared with other commands include --rect, so it is refused here rather
    // than ignored.
    if (!job.rectText.empty()) return Usage("--rect: paint places the picture with --dest X,Y,W,H");
    if (pj.depth != 8 && pj.depth != 24 && pj.depth != 32) return Usage("--depth must be 8, 24 or 32");
    Image picture;
    std::string error;
    if (!LoadImage(pj.picture, picture, error)) return Usage("cannot read '" + pj.picture + "': " + error);
    Image background;
    if (auto f = Canvas(job, pj.background, "--background", &picture, background)) return f;
    PaintRequest req;
    const int w = background.width, h = background.height;
    if (auto f = ParseRectOption(pj.dest, "--dest", w, h, false, req.dest)) return f;
    if (auto f = ParseRectOption(pj.src, "--src", w, h, false, req.src)) return f;
    if (auto f = ParseRectOption(pj.srcClip, "--src-clip", w, h, false, req.srcClip)) return f;
    if (auto f = ParseRectOption(pj.destClip, "--dest-clip", w, h, false, req.destClip)) return f;
    KernelBitmap bitmap;
    const int r = bitmap.Assign(picture, pj.depth);
    if (r != dz::kOk) return Failure{kExitFailure, "the kernel cannot make a bitmap of '" + pj.picture + "' (result " +
                                                 std::to_string(r) + ")"};
    // The request holds only a pointer, so `bitmap` must stay alive until Play has returned.
    req.bitmap = &bitmap;
    // The stretched copy is made only for a job that needs a palette; otherwise an empty image is
    // passed.
    const Image preview = NeedsPalette(job) ? FitImage(picture, w, h, Fit::Stretch) : Image{};
    // Frees the decoded pixels before the long run. It has to come after Assign and FitImage,
    // which both read them.
    picture = Image{};
    return Play(job, background, PaintBitmapCall(req), &preview, "painting");
}


}  // namespace

CommandRun PaintOptions(CLI::App& cmd) {
    auto paint = std::make_shared<PaintJob>();
    cmd.add_option("picture", paint->picture, "PNG or JPEG file")->required();
    cmd.add_option("--dest", paint->dest, "X,Y,W,H where it is shown, stretched (default: the whole output)");
    cmd.add_option("--src", paint->src, "X,Y,W,H of the picture to show (default: all of it)");
    cmd.add_option("--src-clip", paint->srcClip, "X,Y,W,H clip in picture coordinates");
    cmd.add_option("--dest-clip", paint->destClip, "X,Y,W,H clip in output coordinates");
    cmd.add_option("--background", paint->background, "PICTURE or #rrggbb under it (default #000000)");
    cmd.add_option("--depth", paint->depth, "bits per pixel of the kernel bitmap: 24 (default), 32 or 8 (grey)");
    AddOutput(&cmd, paint->job);
    return [paint] { return PaintPicture(*paint); };
}

}  // namespace duvivu::cli
