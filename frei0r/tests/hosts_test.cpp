// The plugin in the real hosts: MLT's melt puts it between two colour
// clips, GStreamer's frei0r wrapper makes it the element
// frei0r-mixer-duvivu; both find it through FREI0R_PATH.  The raw RGBA
// frames they write are checked against the renderer's frames.
#include <duvivu/render.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace duvivu::test {
namespace {

namespace fs = std::filesystem;

#ifndef DUVIVU_HOST_ENV
#define DUVIVU_HOST_ENV ""
#endif
using Frame32 = std::vector<std::uint32_t>;

constexpr int kW = 64, kH = 48;
constexpr std::uint32_t kRed = 0xFF0000FFu, kBlue = 0xFFFF0000u;  // R, G, B, A bytes in memory

class Scratch {
public:
    Scratch() {
        char pattern[] = "/tmp/duvivu-frei0r-XXXXXX";
        path_ = mkdtemp(pattern);
    }
    ~Scratch() { fs::remove_all(path_); }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Runs a shell command line with the plugin's directory on FREI0R_PATH and a
// registry of GStreamer's own in the scratch directory; its output goes to
// `log`.
int RunHost(const Scratch& dir, const std::string& command, std::string& log) {
    const std::string line = DUVIVU_HOST_ENV "FREI0R_PATH='" DUVIVU_FREI0R_DIR "' GST_REGISTRY='" +
                             dir / "registry.bin" + "' timeout 120 " + command + " >'" + dir / "log.txt" + "' 2>&1";
    const int status = std::system(line.c_str());
    std::ifstream in(dir / "log.txt");
    std::stringstream s;
    s << in.rdbuf();
    log = s.str();
    return status;
}

std::vector<Frame32> ReadFrames(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<Frame32> frames;
    Frame32 f(std::size_t(kW) * kH);
    while (in.read(reinterpret_cast<char*>(f.data()), std::streamsize(f.size() * 4))) frames.push_back(f);
    return frames;
}

std::uint32_t SwapRB(std::uint32_t p) { return (p & 0xFF00FF00u) | (p >> 16 & 0xFFu) | (p & 0xFFu) << 16; }

// The renderer's frames, in R, G, B, A words, from red to blue.
std::vector<Frame32> RendererFrames(int effect, int grain, std::int64_t frames) {
    Transition t;
    t.effect = effect;
    t.grain = grain;
    Image a{kW, kH, Frame32(std::size_t(kW) * kH, SwapRB(kRed))}, b{kW, kH, Frame32(std::size_t(kW) * kH, SwapRB(kBlue))};
    Timing timing;
    timing.fps = 25;
    timing.duration = double(frames) / timing.fps;
    std::vector<Frame32> out;
    const Result r = RunTransition(a, b, t, timing, [&](const Frame& f) {
        Frame32 rgba(std::size_t(kW) * kH);
        for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = SwapRB(f.pixels[i]) | 0xFF000000u;
        out.push_back(std::move(rgba));
        return true;
    });
    EXPECT_TRUE(r.ok()) << r.error;
    return out;
}

bool AllOf(const Frame32& f, std::uint32_t colour) {
    for (std::uint32_t p : f)
        if (p != colour) return false;
    return true;
}

std::size_t CountOf(const Frame32& f, std::uint32_t colour) {
    std::size_t n = 0;
    for (std::uint32_t p : f) n += p == colour;
    return n;
}

TEST(Frei0rHosts, MeltPutsTheTransitionBetweenTwoClips) {
    // Red for 30 frames on track 0, blue from frame 10 on track 1, our wipe
    // from frame 10 to 19 with its progress keyframed from 0 to 1.
    Scratch dir;
    {
        std::ofstream profile(dir / "profile");
        profile << "description=64x48 25 fps\nwidth=64\nheight=48\nprogressive=1\nsample_aspect_num=1\nsample_aspect_den=1\n"
                   "display_aspect_num=4\ndisplay_aspect_den=3\nframe_rate_num=25\nframe_rate_den=1\ncolorspace=601\n";
    }
    std::string log;
    const int status = RunHost(dir,
                           "melt -profile '" + dir / "profile" +
                               "' color:0xff0000ff out=29 -track -blank 9 color:0x0000ffff out=29"
                               " -transition frei0r.duvivu in=10 out=19 a_track=0 b_track=1 effect=2001 grain=3"
                               " 'progress=0=0;9=1' -consumer avformat:'" +
                               dir / "out.rgba" + "' f=rawvideo vcodec=rawvideo pix_fmt=rgba an=1",
                           log);
    ASSERT_EQ(status, 0) << log;
    const std::vector<Frame32> frames = ReadFrames(dir / "out.rgba");
    ASSERT_EQ(frames.size(), 40u) << log;
    const std::vector<Frame32> want = RendererFrames(2001, 3, 10);
    ASSERT_EQ(want.size(), 10u);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (i < 10) {
            EXPECT_TRUE(AllOf(frames[i], kRed)) << "before the transition, frame " << i;
        } else if (i < 20) {
            EXPECT_EQ(frames[i], want[i - 10]) << "transition frame " << i - 10;
        } else {
            EXPECT_TRUE(AllOf(frames[i], kBlue)) << "after the transition, frame " << i;
        }
    }
    // During: a mix that moves.
    for (std::size_t i = 11; i < 19; ++i) {
        EXPECT_GT(CountOf(frames[i], kBlue), CountOf(frames[i - 1], kBlue)) << i;
        EXPECT_GT(CountOf(frames[i], kRed), 0u) << i;
    }
}

TEST(Frei0rHosts, GStreamerMakesItAMixerElement) {
    // Two test sources at 10 frames a second; progress follows the buffers'
    // time over 0.2 s, so the three frames are the ends and the middle.
    Scratch dir;
    std::string log;
    const std::string caps = " ! video/x-raw,format=RGBA,width=64,height=48,framerate=10/1 ! ";
    int status = RunHost(dir, "gst-inspect-1.0 frei0r-mixer-duvivu", log);
    ASSERT_EQ(status, 0) << log;
    EXPECT_NE(log.find("effect"), std::string::npos) << log;
    status = RunHost(dir,
                 "gst-launch-1.0 -q frei0r-mixer-duvivu name=mix effect=5001 grain=5 duration=0.2"
                 " ! filesink location='" +
                     dir / "out.rgba" + "' videotestsrc num-buffers=3 pattern=red" + caps +
                     "mix.sink_0 videotestsrc num-buffers=3 pattern=blue" + caps + "mix.sink_1",
                 log);
    ASSERT_EQ(status, 0) << log;
    const std::vector<Frame32> frames = ReadFrames(dir / "out.rgba");
    ASSERT_EQ(frames.size(), 3u) << log;
    const std::vector<Frame32> want = RendererFrames(5001, 5, 3);
    EXPECT_TRUE(AllOf(frames[0], kRed));
    EXPECT_EQ(frames[1], want[1]);
    EXPECT_GT(CountOf(frames[1], kRed), 0u);
    EXPECT_GT(CountOf(frames[1], kBlue), 0u);
    EXPECT_TRUE(AllOf(frames[2], kBlue));
}

}  // namespace
}  // namespace duvivu::test
