// render: a transition between two pictures.
#include "commands.h"

#include "../cli/job.h"

#include <memory>

namespace duvivu::cli {

// Binds the command line of a transition to a RenderJob and returns the closure that runs
// RenderPictures on it. AddOutput adds the options shared with the other commands; those
// registered here directly concern the two inputs, the sound and the statistics. No value is
// checked at this point, because parsing has not happened yet.
CommandRun RenderOptions(CLI::App& cmd) {
    auto job = std::make_shared<RenderJob>();
    cmd.add_option("pictures", job->pictures,
                   "FROM and TO: clips (MP4, MKV, WebM, MOV, GIF, ...) or PNG/JPEG pictures; omitted ones (or "
                   ":from, :to) are built-in pictures");
    AddOutput(&cmd, *job);
    cmd.add_option("--offset", job->offset,
                   "seconds into FROM where the transition starts (default: it ends with FROM's last frame)");
    cmd.add_option("--background", job->backgroundText,
                   "#rrggbb that transparent pixels of the pictures and the bands around a contained one show "
                   "(default #000000)");
    cmd.add_flag("--no-audio", job->noAudio, "no sound in the output, even if a clip has some");
    cmd.add_flag("--stats", job->stats, "between clips: print the CPU time the transition's frames took");
    cmd.footer(FamilyDefaultsHelp());
    return [job] { return RenderPictures(*job); };
}

}  // namespace duvivu::cli
