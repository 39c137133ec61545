// name.png: one frame, the last one or frame K.
#include "sink.h"
#include "write.h"

#include "../temp_file.h"

namespace duvivu {
namespace {

// Holds back one frame in memory and writes it only once the rendering is over. Add copies the
// pixels of each accepted frame over the ones before, so with a negative frameIndex the last frame
// remains; Finish encodes that copy into the temporary file and then commits it.
class PngSink final : public FrameSink {
public:
    PngSink(const SinkConfig& c, TempFile file) : c_(c), file_(std::move(file)) {}
    bool Add(const Frame& f, std::string&) override {
        if (c_.frameIndex >= 0 && f.index != c_.frameIndex) return true;
        kept_.assign(f.pixels, f.pixels + std::size_t(f.width) * std::size_t(f.height));
        keptFrame_ = f;
        // The copied Frame still points at the caller's pixels, so it is turned to kept_.
        keptFrame_.pixels = kept_.data();
        have_ = true;
        return true;
    }
    bool Finish(std::int64_t frames, std::string& error) override {
        // With frameIndex 12 and 10 frames no Add matches, and the message gives the range 0..9.
        if (!have_) {
            error = "no frame " + std::to_string(c_.frameIndex) + " (the animation has " +
                    std::to_string(frames) + " frames, 0.." + std::to_string(frames - 1) + ")";
            return false;
        }
        return WritePng(file_.fd(), keptFrame_, error) && file_.Commit(c_.overwrite, error);
    }

private:
    SinkConfig c_;
    TempFile file_;
    std::vector<std::uint32_t> kept_;
    Frame keptFrame_;
    bool have_ = false;
};

// A PNG sequence: every frame goes to a temporary file beside its final

}  // namespace

std::unique_ptr<FrameSink> OpenPngSink(const SinkConfig& c, std::string& error) {
    TempFile file;
    if (!file.Create(c.path, error)) return nullptr;
    return std::make_unique<PngSink>(c, std::move(file));
}

}  // namespace duvivu
