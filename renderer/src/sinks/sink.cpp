// The choice of a sink by the output's name.
#include "sink.h"
#include "write.h"

#include "../temp_file.h"

namespace duvivu {
namespace {

// Outputs that are one file, by extension.
struct FileKind {
    const char* extension;
    SinkOpener open;
};
constexpr FileKind kFileKinds[] = {
    {".png", OpenPngSink},   {".webp", OpenWebpSink},  {".gif", OpenGifSink},
    {".mp4", OpenVideoSink}, {".mov", OpenVideoSink},  {".mkv", OpenVideoSink}, {".webm", OpenVideoSink},
};

}  // namespace

std::unique_ptr<FrameSink> OpenSink(const SinkConfig& c, std::string& error) {
    // Written as !(fps > 0) so that a NaN rate is refused too; fps <= 0 would let it through.
    if (c.width <= 0 || c.height <= 0 || !(c.fps > 0)) {
        error = "no picture size or frame rate";
        return nullptr;
    }
    if (c.path == "-") return OpenRawSink(c, error);
    // Comes before the extension is looked at, so an existing directory called shots.webp gets a
    // PNG sequence, not an animation.
    if (IsSequencePath(c.path)) return OpenPngSequenceSink(c, error);

    const std::string ext = Extension(c.path);
    for (const FileKind& kind : kFileKinds) {
        if (ext != kind.extension) continue;
        // Checked before the opener runs, so a refused output costs no rendering.
        if (!c.overwrite && PathExists(c.path)) {
            error = "the file exists (use -y to overwrite it)";
            return nullptr;
        }
        return kind.open(c, error);
    }
    std::string names;
    for (const FileKind& kind : kFileKinds) names += std::string(kind.extension) + ", ";
    // A path without an extension is quoted whole, as there is no ending to show.
    error = "unknown kind of output '" + (ext.empty() ? c.path : ext) + "' (use " + names +
            "a directory, a name-%04d.png pattern or -)";
    return nullptr;
}

}  // namespace duvivu
