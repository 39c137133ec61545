/*
 * Makes sure a command has a directory to write into, creating it or refusing it before any file
 * is made.
 */
#include "output_dir.h"

#include <filesystem>

namespace duvivu::cli {

Outcome PrepareOutputDirectory(const std::string& dir, bool overwrite) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status st = fs::status(dir, ec);
    if (fs::exists(st)) {
        if (!fs::is_directory(st)) return Usage("cannot write into '" + dir + "': not a directory");
        // A directory that cannot be opened yields the end iterator and so looks empty; ec must be
        // checked before empty is used.
        const bool empty = fs::directory_iterator(dir, ec) == fs::directory_iterator();
        if (ec) return Usage("cannot write into '" + dir + "': " + ec.message());
        if (!empty && !overwrite) return Usage("'" + dir + "' is not empty (use -y to write into it)");
        return std::nullopt;
    }
    fs::create_directories(dir, ec);
    if (ec) return Usage("cannot write into '" + dir + "': " + ec.message());
    return std::nullopt;
}

}  // namespace duvivu::cli
