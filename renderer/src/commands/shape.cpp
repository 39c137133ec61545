// shape: one of the eighty three-dimensional shapes (Qor_EfxDraw3dShape).
#include "commands.h"

#include "../cli/job.h"
#include "../cli/shape_look.h"

#include <memory>

namespace duvivu::cli {
namespace {

// Draws one shape on a canvas and reveals it. ShapeOptions binds the job, and Shape then checks
// the code, reads the look into a request, makes the canvas and parses --rect against its size.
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
    // IsShapeCode is reached only when ParseInt has set `code`, and the upper limit makes the cast
    // below lossless.
    if (!ParseInt(sj.code, 0, UINT32_MAX, code) || !IsShapeCode(code))
        return Usage("shape '" + sj.code + "': not a shape code (duvivu shapes draws them all)");
    req.shape = std::uint32_t(code);
    // Declared at function level so that what ParseLook puts into them lasts until Reveal has
    // returned.
    std::optional<Image> backPicture;
    KernelBitmap bitmap;
    if (auto f = ParseLook(sj.look, req, backPicture, bitmap)) return f;
    Image canvas;
    if (auto f = Canvas(job, sj.look.canvas, "--canvas", nullptr, canvas, true)) return f;
    if (auto f = ParseRectOption(job.rectText, "--rect", canvas.width, canvas.height, true, job.transition.rect))
        return f;
    return Reveal(job, std::move(canvas), ShapeDrawing(req), "shape");
}

}  // namespace

CommandRun ShapeOptions(CLI::App& cmd) {
    auto shape = std::make_shared<ShapeJob>();
    // Set before parsing, so it holds only when no effect is given.
    shape->job.effectText = "none";
    cmd.add_option("code", shape->code, "shape code (duvivu shapes -o sheet.png shows them all)")->required();
    AddShapeLook(&cmd, shape->look);
    AddOutput(&cmd, shape->job);
    return [shape] { return Shape(*shape); };
}

}  // namespace duvivu::cli
