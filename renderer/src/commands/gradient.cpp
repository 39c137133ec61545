// gradient: a stepped gradient through Qor_EfxPaintTransition.
#include "commands.h"

#include "../cli/fills.h"

#include <memory>

namespace duvivu::cli {

// Binds the gradient's options to a FillJob and returns a closure that passes it to Fill, as the
// fill command does. The `gradient` flag keeps its default here, and --steps is offered only by
// this command. The closure shares ownership of the fields CLI11 writes to.
CommandRun GradientOptions(CLI::App& cmd) {
    auto gradient = std::make_shared<FillJob>();
    cmd.add_option("style", gradient->style, "gradient geometry: " + GradientStyleList())->required();
    cmd.add_option("--colors", gradient->colors, "start and end colour C1,C2 (default #000080,#00c0ff)");
    cmd.add_option("--steps", gradient->steps, "number of bands, 2..256 (default 64)");
    cmd.add_option("--background", gradient->background, "PICTURE or #rrggbb under it (default #000000)");
    AddOutput(&cmd, gradient->job);
    return [gradient] { return Fill(*gradient); };
}

}  // namespace duvivu::cli
