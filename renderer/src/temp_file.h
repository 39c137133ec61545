// Outputs are written beside their target under a hidden temporary name and
// renamed into place only when complete, so an error or an interrupt never
// leaves a partial file.
#pragma once

#include <string>

namespace duvivu {

class TempFile {
public:
    TempFile() = default;
    ~TempFile() { Discard(); }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    TempFile(TempFile&& other) noexcept { *this = std::move(other); }
    TempFile& operator=(TempFile&& other) noexcept;

    // Creates the temporary file in target's directory; false with a reason.
    bool Create(const std::string& target, std::string& error);
    int fd() const { return fd_; }
    const std::string& path() const { return temp_; }
    const std::string& target() const { return target_; }
    // Closes the descriptor (the file stays).
    bool Close(std::string& error);
    // Renames the file onto the target; without overwrite an existing
    // target is left alone and the commit fails.
    bool Commit(bool overwrite, std::string& error);
    // Removes the temporary file, if it is still there.
    void Discard();

private:
    std::string target_, temp_;
    int fd_ = -1;
    bool committed_ = false;
};

// True when path names an existing file system object.
bool PathExists(const std::string& path);

}  // namespace duvivu
