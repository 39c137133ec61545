// name.mp4, .webm, .mkv: raw frames piped into the ffmpeg program.
#include "sink.h"
#include "write.h"

#include "../temp_file.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace duvivu {
namespace {

std::string FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string p = path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t at = 0;
    while (at <= p.size()) {
        const std::size_t end = std::min(p.find(':', at), p.size());
        std::string dir = p.substr(at, end - at);
        if (dir.empty()) dir = ".";
        const std::string candidate = dir + "/" + name;
        struct stat st;
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        at = end + 1;
    }
    return {};
}

std::string FormatNumber(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

class VideoSink final : public FrameSink {
public:
    VideoSink(const SinkConfig& c, TempFile file) : c_(c), file_(std::move(file)) {}
    ~VideoSink() override {
        if (pipe_ >= 0) ::close(pipe_);
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status;
            ::waitpid(pid_, &status, 0);
        }
    }
    bool Open(const std::string& program, std::string& error) {
        // A reader that stops early must give an error here, not a signal.
        ::signal(SIGPIPE, SIG_IGN);
        const std::string ext = Extension(c_.path);
        std::vector<std::string> args = {program, "-hide_banner", "-loglevel", "error", "-y", "-f", "rawvideo",
                                         "-pix_fmt", "bgra", "-s",
                                         std::to_string(c_.width) + "x" + std::to_string(c_.height), "-framerate",
                                         FormatNumber(c_.fps), "-i", "pipe:0", "-an",
                                         // 4:2:0 video needs even sides.
                                         "-vf", "pad=ceil(iw/2)*2:ceil(ih/2)*2"};
        if (ext == ".webm") {
            args.insert(args.end(), {"-c:v", "libvpx-vp9", "-pix_fmt", "yuv420p", "-b:v", "0", "-crf", "32",
                                     "-deadline", "realtime", "-cpu-used", "8", "-row-mt", "1", "-f", "webm"});
        } else {
            args.insert(args.end(), {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-preset", "veryfast", "-crf", "18"});
            if (ext == ".mp4") {
                args.insert(args.end(), {"-movflags", "+faststart", "-f", "mp4"});
            } else {
                args.insert(args.end(), {"-f", "matroska"});
            }
        }
        args.push_back(file_.path());

        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            error = std::strerror(errno);
            return false;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        // Its own process group: a Ctrl-C at the terminal reaches only us,
        // and we decide what becomes of the half-written file.
        sigset_t defaults, none;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        sigaddset(&defaults, SIGINT);
        sigaddset(&defaults, SIGTERM);
        sigemptyset(&none);
        posix_spawnattr_setsigdefault(&attr, &defaults);
        posix_spawnattr_setsigmask(&attr, &none);
        posix_spawnattr_setpgroup(&attr, 0);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const int r = posix_spawn(&pid_, program.c_str(), &actions, &attr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attr);
        ::close(fds[0]);
        if (r != 0) {
            ::close(fds[1]);
            pid_ = -1;
            error = "cannot start " + program + ": " + std::strerror(r);
            return false;
        }
        pipe_ = fds[1];
        return true;
    }
    bool Add(const Frame& f, std::string& error) override {
        if (WriteBgra(pipe_, f, chunk_, error)) return true;
        error = "ffmpeg stopped reading frames";
        return false;
    }
    bool Finish(std::int64_t, std::string& error) override {
        ::close(pipe_);
        pipe_ = -1;
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            error = WIFEXITED(status) ? "ffmpeg failed (exit status " + std::to_string(WEXITSTATUS(status)) + ")"
                                      : "ffmpeg was killed by signal " + std::to_string(WTERMSIG(status));
            return false;
        }
        return file_.Commit(c_.overwrite, error);
    }

private:
    SinkConfig c_;
    TempFile file_;
    pid_t pid_ = -1;
    int pipe_ = -1;
    std::vector<std::uint32_t> chunk_;
};

}  // namespace

std::unique_ptr<FrameSink> OpenVideoSink(const SinkConfig& c, std::string& error) {
    const std::string program = FindProgram("ffmpeg");
    if (program.empty()) {
        error = "the program ffmpeg is not on PATH (it encodes " + Extension(c.path) + " video)";
        return nullptr;
    }
    TempFile file;
    if (!file.Create(c.path, error)) return nullptr;
    auto sink = std::make_unique<VideoSink>(c, std::move(file));
    if (!sink->Open(program, error)) return nullptr;
    return sink;
}

}  // namespace duvivu
