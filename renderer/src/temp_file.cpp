/*
 * Puts an output in place under its target name only when Commit succeeds. A caller runs Create,
 * writes through the descriptor, then calls Commit, which closes the descriptor first. The path,
 * the descriptor and the committed flag record what is still to be cleaned up, and Discard, which
 * the destructor also runs, acts on them. Create discards earlier work, so an object can be
 * reused.
 */
#include "temp_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace duvivu {

TempFile& TempFile::operator=(TempFile&& other) noexcept {
    // A self-move must do nothing, since Discard would delete the file being kept.
    if (this != &other) {
        Discard();
        target_ = std::move(other.target_);
        temp_ = std::move(other.temp_);
        fd_ = other.fd_;
        committed_ = other.committed_;
        // The source lets go of both, so its destructor neither closes nor unlinks what now
        // belongs here.
        other.fd_ = -1;
        other.temp_.clear();
        other.committed_ = true;
    }
    return *this;
}

bool TempFile::Create(const std::string& target, std::string& error) {
    Discard();
    committed_ = false;
    target_ = target;
    const std::filesystem::path t(target);
    const std::filesystem::path dir = t.has_parent_path() ? t.parent_path() : std::filesystem::path(".");
    // For out/a.png this gives out/.a.png.XXXXXX; staying in one directory lets rename and link
    // work within one file system.
    std::string pattern = (dir / ("." + t.filename().string() + ".XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    fd_ = mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) {
        error = std::strerror(errno);
        return false;
    }
    temp_ = name.data();
    // mkstemp makes the file private; the finished output gets the usual mode.
    const mode_t mask = umask(0);
    // The mask can only be read by setting it, so it is put back; 022 gives mode 0644.
    umask(mask);
    fchmod(fd_, 0666 & ~mask);
    return true;
}

bool TempFile::Close(std::string& error) {
    if (fd_ < 0) return true;
    const int r = ::close(fd_);
    // Forgotten even when close fails, so Discard cannot close the same number again.
    fd_ = -1;
    if (r != 0) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

bool TempFile::Commit(bool overwrite, std::string& error) {
    if (!Close(error)) return false;
    if (temp_.empty()) {
        error = "nothing to write";
        return false;
    }
    if (overwrite) {
        if (std::rename(temp_.c_str(), target_.c_str()) != 0) {
            error = std::strerror(errno);
            return false;
        }
    } else {
        // link() refuses an existing target, so a file that appeared while
        // rendering is not overwritten either.
        if (::link(temp_.c_str(), target_.c_str()) != 0) {
            error = errno == EEXIST ? "the file exists (use -y to overwrite it)" : std::strerror(errno);
            return false;
        }
        ::unlink(temp_.c_str());
    }
    committed_ = true;
    temp_.clear();
    return true;
}

void TempFile::Discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!committed_ && !temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
}

bool PathExists(const std::string& path) {
    struct stat st;
    // lstat does not follow links, so a dangling symbolic link counts as existing.
    return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace duvivu
