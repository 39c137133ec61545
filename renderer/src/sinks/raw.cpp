// -: raw B, G, R, A frames on standard output.
#include "sink.h"
#include "write.h"

#include <unistd.h>

namespace duvivu {
namespace {

// Passes each frame to descriptor 1 through WriteBgra as it arrives, with no temporary file, so
// frames already written stay written when a later one fails.
class RawSink final : public FrameSink {
public:
    bool Add(const Frame& f, std::string& error) override { return WriteBgra(1, f, chunk_, error); }
    bool Finish(std::int64_t, std::string&) override { return true; }

private:
    // Lent to WriteBgra on each call.
    std::vector<std::uint32_t> chunk_;
};

}  // namespace

std::unique_ptr<FrameSink> OpenRawSink(const SinkConfig&, std::string& error) {
    if (::isatty(1)) {
        error = "standard output is a terminal; raw frames go to a pipe or a file";
        return nullptr;
    }
    return std::make_unique<RawSink>();
}

}  // namespace duvivu
