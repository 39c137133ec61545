// render: a transition between two pictures.
#include "commands.h"

#include "../cli/job.h"

#include <memory>

namespace duvivu::cli {

CommandRun RenderOptions(CLI::App& cmd) {
    auto job = std::make_shared<RenderJob>();
    cmd.add_option("pictures", job->pictures,
                   "FROM and TO: PNG or JPEG files; omitted ones (or :from, :to) are built-in pictures");
    AddOutput(&cmd, *job);
    return [job] { return RenderPictures(*job); };
}

}  // namespace duvivu::cli
