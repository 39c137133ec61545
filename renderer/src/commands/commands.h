// The commands of duvivu, in one table.  A command is a file of its own
// that defines NameOptions: it adds the command's arguments and options to
// its parser and returns what runs the command once they are parsed (the
// values live in what the run captures).  A new command is one such file
// and one row in the table of commands.cpp; the table feeds the dispatch,
// --help and the shell completion.
#pragma once

#include "../cli/options.h"

#include <CLI/CLI.hpp>

#include <functional>
#include <span>

namespace duvivu::cli {

using CommandRun = std::function<Outcome()>;
using CommandOptions = CommandRun(CLI::App& cmd);

struct Command {
    const char* name;
    const char* help;
    CommandOptions* options;
};

// Every command, in the order --help lists them.
std::span<const Command> Commands();

CommandOptions RenderOptions, GradientOptions, FillOptions, PaintOptions, TextOptions, ShapeOptions, ShapesOptions,
    ListOptions, DemoOptions, GalleryOptions;

}  // namespace duvivu::cli
