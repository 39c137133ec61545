// duvivu: renders a DUVIVU15R transition between two pictures into an
// animation, lists the effect codes, makes a showcase of the built ones, and
// animates the library's drawing services (gradients, fills, bitmaps, 3-D
// text and shapes).  Every command is a file of its own under commands/,
// named in one table; this file builds the parser from that table and runs
// the one command given.
#include "cli/completion.h"
#include "cli/job.h"
#include "commands/commands.h"

#include <duvivu/render.h>

#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

using namespace duvivu::cli;

int main(int argc, char** argv) {
    InstallSignalHandlers();
    CLI::App app{"duvivu: renders DUVIVU15R transitions between two pictures, and the library's gradients, fills, "
                 "bitmaps, 3-D text and shapes, into pictures and animations",
                 "duvivu"};
    app.require_subcommand(1);
    // Asked for only when --version is given: it loads the media module.
    app.set_version_flag("--version", [] {
        std::string versions = duvivu::Versions();
        versions.pop_back();  // the parser ends the text with its own newline
        return "duvivu " + std::string(DUVIVU_VERSION) + "\n" + versions;
    });
    // Every command's options at once: what the man page is made from.
    app.set_help_all_flag("--help-all", "print the help of every command");

    std::vector<std::pair<CLI::App*, CommandRun>> commands;
    for (const Command& c : Commands()) {
        CLI::App* cmd = app.add_subcommand(c.name, c.help);
        commands.emplace_back(cmd, c.options(*cmd));
    }

    const std::string first = argc > 1 ? argv[1] : "";
    // The build writes the shell completion with this (it is not in --help).
    if (first == "--bash-completion" && argc == 2) {
        std::cout << BashCompletion(app);
        return 0;
    }
    bool known = first.empty() || first[0] == '-';
    std::string names;
    const auto all = Commands();
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i].name == first) known = true;
        names += (i == 0 ? "" : i + 1 == all.size() ? " or " : ", ") + std::string(all[i].name);
    }
    if (!known) {
        std::fprintf(stderr, "duvivu: unknown command '%s' (%s; see duvivu --help)\n", argv[1], names.c_str());
        return kExitUsage;
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::string what = e.what();
        while (!what.empty() && (what.back() == '\n' || what.back() == ' ')) what.pop_back();
        for (char& c : what)
            if (c == '\n') c = ' ';
        std::fprintf(stderr, "duvivu: %s (see duvivu --help)\n", what.c_str());
        return kExitUsage;
    }

    Outcome failure;
    for (const auto& [cmd, run] : commands)
        if (*cmd) failure = run();
    std::cout.flush();
    if (failure) {
        std::fprintf(stderr, "duvivu: %s\n", failure->message.c_str());
        return failure->status;
    }
    return 0;
}
