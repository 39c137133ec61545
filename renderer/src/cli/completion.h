// The bash completion of duvivu, written from the parser that the table of
// commands built: the commands, each command's options, and the values of
// the options that take one of a few words.
#pragma once

#include <CLI/CLI.hpp>

#include <string>

namespace duvivu::cli {

std::string BashCompletion(const CLI::App& app);

}  // namespace duvivu::cli
