// shapes: every shape code on one contact sheet, labelled.
#include "commands.h"

#include "../cli/job.h"
#include "../cli/shape_look.h"

#include <algorithm>
#include <memory>

namespace duvivu::cli {
namespace {

// Draws the shapes in a grid of labelled cells. ShapesOptions binds the job, and Sheet works out
// the sheet's size from the cells and columns, hands it on as the job's size text and reveals the
// drawing on a canvas of that size.
struct SheetJob {
    RenderJob job;
    ShapeLook look;
    std::string cell = "112x112";
    long long columns = 10;
};

std::optional<Failure> Sheet(SheetJob& sj) {
    RenderJob& job = sj.job;
    if (auto f = CheckTransition(job)) return f;
    if (!job.sizeText.empty()) return Usage("--size: the sheet's size follows --cell and --columns");
    SheetRequest req;
    std::optional<Image> backPicture;
    KernelBitmap bitmap;
    if (auto f = ParseLook(sj.look, req.look, backPicture, bitmap)) return f;
    const auto parts = Split(sj.cell, 'x');
    long long cw, ch;
    // The count is tested first, so parts[0] and parts[1] exist when they are read.
    if (parts.size() != 2 || !ParseInt(parts[0], 24, 2048, cw) || !ParseInt(parts[1], 24, 2048, ch))
        return Usage("--cell '" + sj.cell + "': expected WIDTHxHEIGHT, each 24 to 2048, like 112x112");
    if (sj.columns < 1 || sj.columns > 80) return Usage("--columns must be 1 to 80");
    req.cellWidth = int(cw);
    req.cellHeight = int(ch);
    req.columns = int(sj.columns);
    // A ninth of the cell's height, held between 9 and 24: a height of 112 gives 12, 24 gives 9
    // and 2048 gives 24.
    req.labelFont.size = std::clamp(int(ch) / 9, 9, 24);
    int width, height;
    // Needs the cell size and the columns set above.
    SheetSize(req, width, height);
    if (width > kMaxSide || height > kMaxSide) return Usage("the sheet would be beyond 16384 pixels a side");
    // Canvas takes its size from the job, so the computed size is stored as though it had been
    // given with --size.
    job.sizeText = std::to_string(width) + "x" + std::to_string(height);
    Image canvas;
    if (auto f = Canvas(job, sj.look.canvas, "--canvas", nullptr, canvas)) return f;
    if (auto f = ParseRectOption(job.rectText, "--rect", canvas.width, canvas.height, true, job.transition.rect))
        return f;
    return Reveal(job, std::move(canvas), ShapeSheetDrawing(req), "shape sheet");
}

}  // namespace

CommandRun ShapesOptions(CLI::App& cmd) {
    auto sheet = std::make_shared<SheetJob>();
    sheet->job.effectText = "none";
    cmd.add_option("--cell", sheet->cell, "size of one cell WxH (default 112x112)");
    cmd.add_option("--columns", sheet->columns, "cells per row (default 10)");
    AddShapeLook(&cmd, sheet->look);
    AddOutput(&cmd, sheet->job);
    return [sheet] { return Sheet(*sheet); };
}

}  // namespace duvivu::cli
