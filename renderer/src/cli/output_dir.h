// A directory that a command fills with files of its own (demo, gallery).
#pragma once

#include "options.h"

#include <string>

namespace duvivu::cli {

// Makes `dir` (and its parents) when missing.  An existing directory that
// holds anything is refused without overwrite (-y), so that an earlier
// showcase, or files of someone else's, are not written over unasked; a
// path that is not a directory is refused always.  Usage failures (exit 2).
Outcome PrepareOutputDirectory(const std::string& dir, bool overwrite);

}  // namespace duvivu::cli
