// A PNG sequence: DIR/frame-0000.png, ... or the frames of a name-%04d.png
// pattern.  Every frame goes to a temporary file beside its final name; all
// are renamed when the sequence is complete.  With overwrite, the frames of
// an earlier render that this one does not replace (the names the pattern
// makes, nothing else) are removed then, so the sequence is this render's.
#include "sink.h"
#include "write.h"

#include "../temp_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>

namespace duvivu {
namespace {

namespace fs = std::filesystem;

// Writes each frame as its own PNG and gives the set its final names only at the end. The opener
// settles on a printf pattern and a directory, tries the first name, then hands both to the sink.
// Add fills one temporary file per frame and keeps it in files_; Finish renames them in the order
// they came. done_ records that the renames succeeded, and the destructor takes back a directory
// made by the opener only while it is unset.
class SequenceSink final : public FrameSink {
public:
    SequenceSink(const SinkConfig& c, std::string pattern, bool createdDir, std::string dir)
        : c_(c), pattern_(std::move(pattern)), createdDir_(createdDir), dir_(std::move(dir)) {}
    ~SequenceSink() override {
        // The files go first because rmdir refuses a directory that still has entries.
        files_.clear();
        if (createdDir_ && !done_) ::rmdir(dir_.c_str());
    }
    // The pattern serves as a printf format, so it must hold a single %d, which ValidPattern
    // checks or the opener supplies. Index 7 with frame-%04d.png gives frame-0007.png.
    static std::string Name(const std::string& pattern, std::int64_t index) {
        char buf[4096];
        std::snprintf(buf, sizeof buf, pattern.c_str(), int(index));
        return buf;
    }
    bool Add(const Frame& f, std::string& error) override {
        TempFile file;
        // Closing each file here keeps a long sequence from holding a descriptor per frame until
        // Finish.
        if (!file.Create(Name(pattern_, f.index), error) || !WritePng(file.fd(), f, error) || !file.Close(error))
            return false;
        files_.push_back(std::move(file));
        return true;
    }
    bool Finish(std::int64_t, std::string& error) override {
        // All targets are checked before the first rename, so a name already taken stops the
        // sequence while none of its frames has moved.
        if (!c_.overwrite) {
            for (const TempFile& f : files_) {
                if (PathExists(f.target())) {
                    error = f.target() + " exists (use -y to overwrite it)";
                    return false;
                }
            }
        }
        std::set<std::string> made;
        for (TempFile& f : files_) {
            if (!f.Commit(c_.overwrite, error)) return false;
            made.insert(fs::path(f.target()).filename().string());
        }
        // Set before the earlier frames are removed: if that fails, the new ones are already in
        // place.
        done_ = true;
        return !c_.overwrite || RemoveEarlierFrames(made, error);
    }

private:
    // Files of the frames' directory that the pattern names (for some frame
    // number) and that are not in `keep`.
    bool RemoveEarlierFrames(const std::set<std::string>& keep, std::string& error) const {
        const fs::path first = Name(pattern_, 0);
        const std::string namePattern = fs::path(pattern_).filename().string();
        if (namePattern.find('%') == std::string::npos) return true;  // the number is in a directory's name
        // For name-%04d.png the prefix is "name-" and the suffix ".png"; the width between % and d
        // belongs to neither.
        const std::size_t at = namePattern.find('%');
        const std::size_t end = namePattern.find('d', at);
        const std::string prefix = namePattern.substr(0, at), suffix = namePattern.substr(end + 1);
        const fs::path dir = first.has_parent_path() ? first.parent_path() : fs::path(".");
        std::error_code ec;
        // Gathered first and removed after the walk, since it is unspecified whether a directory
        // iterator notices entries deleted meanwhile.
        std::vector<fs::path> stale;
        for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
            const std::string name = e.path().filename().string();
            // The name must be longer than prefix and suffix together, so they cannot overlap and
            // at least one character is left for the number.
            if (keep.count(name) || name.size() <= prefix.size() + suffix.size() || name.rfind(prefix, 0) != 0 ||
                name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
                continue;
            // With frame-%04d.png, frame-0012.png leaves 0012 and formats back to itself, while
            // frame-12.png would format to frame-0012.png and is passed over.
            const std::string number = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
            // A width without the zero, as in %4d, pads with spaces, so leading spaces are
            // skipped.
            const std::size_t digits = number.find_first_not_of(' ');
            // Nine digits at most keep the number within the int that Name casts to.
            if (digits == std::string::npos || number.size() - digits > 9 ||
                number.find_first_not_of("0123456789", digits) != std::string::npos)
                continue;
            // Exactly the name the pattern makes for that number.
            if (fs::path(Name(pattern_, std::stoll(number.substr(digits)))).filename() != name) continue;
            if (e.is_regular_file(ec) || e.is_symlink(ec)) stale.push_back(e.path());
        }
        if (ec) {
            error = "cannot list " + dir.string() + ": " + ec.message();
            return false;
        }
        for (const fs::path& p : stale) {
            // A false result without an error means the file was already gone, which is no
            // failure.
            if (!fs::remove(p, ec) && ec) {
                error = "cannot remove the earlier frame " + p.string() + ": " + ec.message();
                return false;
            }
        }
        return true;
    }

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
        // The length j - i counts the percent sign, the zero and the width: %04d gives 3, %0999d
        // gives 5 and is refused. A doubled percent sign fails here too, having no d.
        if (j >= p.size() || p[j] != 'd' || j - i > 4) return false;
        ++conversions;
        i = j;
    }
    return conversions == 1;
}

}  // namespace

// A final slash or a percent sign decides without a look at the disk; otherwise the directory must
// exist already.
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
            // Makes the last component only; a missing parent directory is an error.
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
    // Frame 0 stands for the sequence in this early check; Finish looks at the name of each frame
    // added.
    const std::string firstName = SequenceSink::Name(pattern, 0);
    if (!c.overwrite && PathExists(firstName)) {
        if (created) ::rmdir(dir.c_str());
        error = firstName + " exists (use -y to overwrite it)";
        return nullptr;
    }
    // A first temporary file proves the place writable before rendering.
    TempFile probe;
    if (!probe.Create(firstName, error)) {
        // No sink exists yet whose destructor would take the directory back.
        if (created) ::rmdir(dir.c_str());
        return nullptr;
    }
    probe.Discard();
    return std::make_unique<SequenceSink>(c, pattern, created, dir);
}

}  // namespace duvivu
