// fill: a solid or hatched fill through Qor_EfxPaintTransition.
#include "commands.h"

#include "../cli/fills.h"

#include <memory>

namespace duvivu::cli {

// Binds the command line to a FillJob and returns the closure that runs Fill on it. The shared
// pointer in the closure keeps the job alive, since CLI11 stores references to its fields.
CommandRun FillOptions(CLI::App& cmd) {
    auto fill = std::make_shared<FillJob>();
    // GradientOptions hands Fill the same job type, so this flag tells the two commands apart.
    fill->gradient = false;
    cmd.add_option("style", fill->style, "0 solid, 1..6 hatches: horizontal, vertical, /, \\, cross, x-cross")
        ->required();
    cmd.add_option("--colors", fill->colors, "back and hatch colour C1,C2 (default #ffffff,#000000)");
    cmd.add_option("--background", fill->background, "PICTURE or #rrggbb under it (default #000000)");
    AddOutput(&cmd, fill->job);
    return [fill] { return Fill(*fill); };
}

}  // namespace duvivu::cli
