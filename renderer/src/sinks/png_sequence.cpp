// A PNG sequence: DIR/frame-0000.png, ... or the frames of a name-%04d.png
// pattern.  Every frame goes to a temporary file beside its final name; all
// are renamed when the sequence is complete.
#include "sink.h"
#include "write.h"

#include "../temp_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace duvivu {
namespace {

namespace fs = std::filesystem;

class SequenceSink final : public FrameSink {
public:
    SequenceSink(const SinkConfig& c, std::string pattern, bool createdDir, std::string dir)
        : c_(c), pattern_(std::move(pattern)), createdDir_(createdDir), dir_(std::move(dir)) {}
    ~SequenceSink() override {
        files_.clear();
        if (createdDir_ && !done_) ::rmdir(dir_.c_str());
    }
    static std::string Name(const std::string& pattern, std::int64_t index) {
        char buf[4096];
        std::snprintf(buf, sizeof buf, pattern.c_str(), int(index));
        return buf;
    }
    bool Add(const Frame& f, std::string& error) override {
        TempFile file;
        if (!file.Create(Name(pattern_, f.index), error) || !WritePng(file.fd(), f, error) || !file.Close(error))
            return false;
        files_.push_back(std::move(file));
        return true;
    }
    bool Finish(std::int64_t, std::string& error) override {
        if (!c_.overwrite) {
            for (const TempFile& f : files_) {
                if (PathExists(f.target())) {
                    error = f.target() + " exists (use -y to overwrite it)";
                    return false;
                }
            }
        }
        for (TempFile& f : files_)
            if (!f.Commit(c_.overwrite, error)) return false;
        done_ = true;
        return true;
    }

private:
    SinkConfig c_;
    std::string pattern_;
    bool createdDir_;
    std::string dir_;
    std::vector<TempFile> files_;
    bool done_ = false;
};

// Accepts exactly one %d conversion (with optional zero padding and width).
bool ValidPattern(const std::string& p) {
    int conversions = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        if (p[i] != '%') continue;
        std::size_t j = i + 1;
        if (j < p.size() && p[j] == '0') ++j;
        while (j < p.size() && std::isdigit(static_cast<unsigned char>(p[j]))) ++j;
        if (j >= p.size() || p[j] != 'd' || j - i > 4) return false;
        ++conversions;
        i = j;
    }
    return conversions == 1;
}

}  // namespace

bool IsSequencePath(const std::string& path) {
    if (path.empty() || path == "-") return false;
    if (path.back() == '/' || path.find('%') != std::string::npos) return true;
    std::error_code ec;
    return fs::is_directory(path, ec);
}

std::unique_ptr<FrameSink> OpenPngSequenceSink(const SinkConfig& c, std::string& error) {
    std::string pattern;
    std::string dir;
    bool created = false;
    if (c.path.find('%') != std::string::npos) {
        if (!ValidPattern(c.path) || Extension(c.path) != ".png") {
            error = "a frame pattern has one %d (like name-%04d.png) and ends in .png";
            return nullptr;
        }
        pattern = c.path;
        dir = fs::path(c.path).parent_path().string();
    } else {
        dir = c.path;
        while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
        std::error_code ec;
        if (!fs::is_directory(dir, ec)) {
            if (::mkdir(dir.c_str(), 0777) != 0) {
                error = std::strerror(errno);
                return nullptr;
            }
            created = true;
        }
        std::string escaped;
        for (char ch : dir) {
            escaped += ch;
            if (ch == '%') escaped += '%';
        }
        pattern = escaped + "/frame-%04d.png";
    }
    const std::string firstName = SequenceSink::Name(pattern, 0);
    if (!c.overwrite && PathExists(firstName)) {
        if (created) ::rmdir(dir.c_str());
        error = firstName + " exists (use -y to overwrite it)";
        return nullptr;
    }
    // A first temporary file proves the place writable before rendering.
    TempFile probe;
    if (!probe.Create(firstName, error)) {
        if (created) ::rmdir(dir.c_str());
        return nullptr;
    }
    probe.Discard();
    return std::make_unique<SequenceSink>(c, pattern, created, dir);
}

}  // namespace duvivu
