// The tool under faults: a disk that fills up mid-render, for every kind of
// output (a file size limit stands in for a small filesystem: the writes
// past it fail with EFBIG, SIGXFSZ ignored) and a full device on stdout.
// Each ends with one line naming the output and the cause, exit status 2,
// and the earlier output of the same name exactly as it was.
#include "tool.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>


namespace duvivu::test {
namespace {

namespace fs = std::filesystem;

// Pictures that do not compress: the output outgrows the limit at once.
Image Noise(int w, int h, std::uint32_t seed) {
    Image img;
    img.width = w;
    img.height = h;
    img.pixels.resize(std::size_t(w) * std::size_t(h));
    for (std::uint32_t& p : img.pixels) {
        seed = seed * 1664525u + 1013904223u;
        p = 0xFF000000u | (seed >> 8);
    }
    return img;
}

// Every file under dir with its bytes.
std::map<std::string, std::string> Snapshot(const std::string& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        if (!e.is_regular_file()) continue;
        std::ifstream in(e.path(), std::ios::binary);
        files[fs::relative(e.path(), dir).string()] =
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return files;
}

// duvivu args with a file size limit of `kb` KiB and SIGXFSZ ignored.
RunResult RunLimited(int kb, const std::vector<std::string>& args) {
    std::vector<std::string> all = {"-c", "ulimit -f " + std::to_string(kb) + "; trap '' XFSZ; exec \"$0\" \"$@\"",
                                    DUVIVU_EXE};
    all.insert(all.end(), args.begin(), args.end());
    return RunProgram("sh", all);
}

TEST(Faults, AFullDiskFailsEveryOutputAndKeepsTheEarlierOne) {
    TempDir dir;
    ASSERT_TRUE(WritePngFile(dir / "from.png", Noise(320, 240, 1)));
    ASSERT_TRUE(WritePngFile(dir / "to.png", Noise(320, 240, 2)));
    // A short clip of noise, for the run between clips.
    ASSERT_EQ(RunTool({"render", dir / "from.png", dir / "to.png", "-o", dir / "clip.mp4", "-q", "--duration",
                       "0.5", "--crf", "0"})
                  .status,
              0);
    struct Case {
        std::string output, from;
    } cases[] = {
        {"out/a.png", "from.png"},  {"out/a.webp", "from.png"}, {"out/a.gif", "from.png"},
        {"out/a.mp4", "from.png"},  {"out/a.webm", "from.png"}, {"out/seq/", "from.png"},
        {"out/f-%04d.png", "from.png"}, {"out/b.mp4", "clip.mp4"}, {"out/b.gif", "clip.mp4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        fs::remove_all(dir / "out");
        fs::create_directories(dir / "out");
        const std::string out = dir / c.output;
        // The earlier output: small built-in pictures, well within the limit.
        ASSERT_EQ(RunTool({"render", "-o", out, "--size", "32x24", "-q", "--duration", "0.2"}).status, 0);
        const auto before = Snapshot(dir / "out");
        ASSERT_FALSE(before.empty());
        const RunResult r =
            RunLimited(16, {"render", dir / c.from, dir / "to.png", "-o", out, "-q", "--duration", "1", "-y"});
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        const std::string named = c.output.back() == '/' ? "seq" : fs::path(c.output).filename().string();
        EXPECT_NE(r.err.find(named), std::string::npos) << r.err;
        EXPECT_EQ(Snapshot(dir / "out"), before) << "the earlier output changed, or something was left behind";
    }
    // Raw frames into a full device.
    const RunResult raw = RunTool({"render", dir / "from.png", dir / "to.png", "-o", "-", "-q"}, "/dev/full");
    EXPECT_EQ(raw.status, 2) << raw.err;
    EXPECT_NE(raw.err.find("No space left"), std::string::npos) << raw.err;
}

TEST(Faults, AbsurdDelaysAreRefusedBeforeTheRun) {
    TempDir dir;
    for (const char* delay : {"4294967295", "60001", "-1", "3600000"}) {
        const RunResult r = RunTool({"render", "-o", dir / "a.png", "--size", "16x16", "--delay", delay});
        EXPECT_EQ(r.status, 2) << delay;
        EXPECT_NE(r.err.find("--delay"), std::string::npos) << r.err;
    }
    EXPECT_TRUE(dir.List().empty());
}

// Pictures and clips declaring more pixels than --max-pixels are refused
// before they are read, the message naming the declared size; within the
// limit the same files render.
TEST(Faults, PicturesBeyondMaxPixelsAreRefusedWithTheirSize) {
    TempDir dir;
    ASSERT_TRUE(WritePngFile(dir / "a.png", PatternA(40, 30)));
    ASSERT_TRUE(WriteJpegFile(dir / "a.jpg", PatternB(40, 30)));
    ASSERT_EQ(RunTool({"render", dir / "a.png", dir / "a.jpg", "-o", dir / "clip.mp4", "-q", "--duration", "0.3"})
                  .status,
              0);
    for (const char* input : {"a.png", "a.jpg", "clip.mp4"}) {
        const RunResult r =
            RunTool({"render", dir / input, dir / "a.png", "-o", dir / "out.png", "--max-pixels", "1199"});
        EXPECT_EQ(r.status, 2) << input;
        EXPECT_NE(r.err.find("40x30 (1200 pixels)"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("--max-pixels"), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(dir / "out.png")) << input;
        EXPECT_EQ(
            RunTool({"render", dir / input, dir / "a.png", "-o", dir / "out.png", "-q", "--max-pixels", "1200"}).status,
            0)
            << input;
        fs::remove(dir / "out.png");
    }
    EXPECT_EQ(RunTool({"render", "-o", dir / "out.png", "--max-pixels", "0"}).status, 2);
}

// SIGINT and SIGTERM during a render paced by the library's longest pauses
// end it at once (the pauses read the renderer's clock, which ends them on
// cancellation), with status 130 and nothing left behind.
TEST(Faults, SignalsEndTheLongestPausesAtOnce) {
    for (int sig : {SIGINT, SIGTERM}) {
        TempDir dir;
        // Signalled 400 ms in, well inside the first minute-long pause.
        const auto start = std::chrono::steady_clock::now();
        auto sent = start;
        const int status = InterruptTool({"render", "-q", "--size", "320x240", "--delay", "60000", "--effect", "2000",
                                          "-o", dir / "a.mp4"},
                                         [&] {
                                             sent = std::chrono::steady_clock::now();
                                             return sent - start >= std::chrono::milliseconds(400);
                                         },
                                         sig);
        EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(3)) << sig;
        EXPECT_EQ(status, 130) << sig;
        EXPECT_TRUE(dir.List().empty()) << sig;
    }
}

}  // namespace
}  // namespace duvivu::test
