// End-to-end tests of the renderer as a new user meets it: every code
// animates with its defaults, refused values are caught before the run,
// the conventions of a command-line tool hold.
#include "renderer_tool.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <set>

namespace duvivu::test {
namespace {

// Consecutive equal frames folded into one.
std::vector<Image> Runs(const std::vector<Image>& frames) {
    std::vector<Image> runs;
    for (const Image& f : frames)
        if (runs.empty() || !SameRgb(runs.back(), f)) runs.push_back(f);
    return runs;
}

// The waves neither pause nor report: each copy to the screen is a frame.
// Speed 8, one cycle and no delay are seven wave frames (phases 0 to -6)
// after the plain copy of TO, then TO settled; on the library's clock and
// paced to a duration alike.
TEST_F(RendererTool, EveryWaveFrameIsSeen) {
    const std::vector<std::string> wave = {"--effect", "18000", "--speed", "8", "--cycles", "1", "--delay", "0"};
    for (const bool paced : {false, true}) {
        SCOPED_TRACE(paced ? "paced to 2 s" : "the library's clock");
        std::vector<std::string> args = wave;
        if (paced) args.insert(args.end(), {"--duration", "2", "--fps", "30"});
        const std::vector<Image> frames = RawFrames(args);
        if (paced) EXPECT_EQ(frames.size(), 60u);
        const std::vector<Image> runs = Runs(frames);
        ASSERT_EQ(runs.size(), 10u);
        EXPECT_TRUE(SameRgb(runs[0], from));
        EXPECT_TRUE(SameRgb(runs[1], to));
        for (std::size_t i = 2; i < 9; ++i) {
            EXPECT_FALSE(SameRgb(runs[i], to)) << "wave frame " << i - 2;
            for (std::size_t j = 2; j < i; ++j) EXPECT_FALSE(SameRgb(runs[i], runs[j])) << i << " " << j;
        }
        EXPECT_TRUE(SameRgb(runs.back(), to));
    }
}

// With no argument but the code, one code of every built family animates
// (more than two distinct frames) and ends on TO.
TEST_F(RendererTool, EveryFamilyAnimatesWithItsDefaults) {
    const RunResult list = RunTool({"list", "--json"});
    ASSERT_EQ(list.status, 0);
    const auto effects = nlohmann::json::parse(list.out)["effects"];
    std::set<std::string> families;
    for (const auto& e : effects) {
        const std::string family = e["family"];
        if (!e["built"] || family == "plain" || !families.insert(family).second) continue;
        const int code = e["code"];
        SCOPED_TRACE(std::to_string(code) + " " + family);
        const std::vector<Image> frames = RawFrames({"--effect", std::to_string(code)});
        ASSERT_EQ(frames.size(), 60u);
        EXPECT_GT(Runs(frames).size(), 2u);
        EXPECT_TRUE(SameRgb(frames.back(), to));
    }
    EXPECT_GT(families.size(), 10u);
}

// Values the library would refuse are caught before anything runs, with a
// message that names the option and the range; exit status 2, no output.
TEST_F(RendererTool, RefusedValuesNameTheirRange) {
    const std::string out = dir / "out.webp";
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--effect", "18000", "--speed", "0"}, "--speed 0: effect 18000 (waves) takes a speed of 1 to 256"},
        {{"--effect", "18002", "--speed", "257"}, "--speed 257: effect 18002 (waves) takes a speed of 1 to 256"},
        {{"--grain", "0"}, "--grain 0: the step size must be 1 to 16384 pixels"},
        {{"--grain", "16385"}, "--grain 16385: the step size must be 1 to 16384 pixels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"-o", out});
        const RunResult r = Render(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, std::string("duvivu: ") + c.message + "\n");
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

// The stretching reveal squeezes TO into the part shown so far.  Under the
// default stretch mode (halftone) a horizontal grey ramp stays a ramp: every
// shown pixel lies between the source pixels of the span it samples.  Under
// blackonwhite (the DC's own default) the pixels of a span are ANDed, which
// falls below them.
TEST_F(RendererTool, ShrinkingStretchesStaySmooth) {
    Image red, ramp;
    red.width = ramp.width = kW;
    red.height = ramp.height = kH;
    red.pixels.assign(std::size_t(kW) * kH, 0xFFFF0000u);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) ramp.pixels.push_back(0xFF000000u | 0x010101u * std::uint32_t(x * 4 + 1));
    ASSERT_TRUE(WritePngFile(dir / "red.png", red));
    ASSERT_TRUE(WritePngFile(dir / "ramp.png", ramp));
    // Pixels outside the sampled spans, over the frames where TO is squeezed.
    const auto outliers = [&](const char* mode) {
        const std::vector<Image> frames = RawFramesOf({"render", dir / "red.png", dir / "ramp.png", "-q", "--effect",
                                                       "8000", "--grain", "4", "--stretch-mode", mode, "--fps", "16",
                                                       "--duration", "1"});
        int bad = 0;
        for (const Image& f : frames) {
            int shown = 0;
            while (shown < kW && (f.at(shown, 0) & 0xFFFFFF) != 0xFF0000) ++shown;
            if (shown == 0 || shown == kW) continue;
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < shown; ++x) {
                    const int lo = x * kW / shown, hi = std::min(kW - 1, ((x + 1) * kW + shown - 1) / shown);
                    const int v = int(f.at(x, y) & 0xFF);
                    bad += v < int(ramp.at(lo, y) & 0xFF) - 1 || v > int(ramp.at(hi, y) & 0xFF) + 1;
                }
        }
        return bad;
    };
    EXPECT_EQ(outliers("halftone"), 0);
    EXPECT_GT(outliers("blackonwhite"), 0);
}

// --version names this library and the libraries it runs with; the bash
// completion knows the commands and a command's options.
TEST(RendererConventions, VersionAndCompletion) {
    const RunResult v = RunTool({"--version"});
    EXPECT_EQ(v.status, 0);
    EXPECT_EQ(v.out.rfind("duvivu " DUVIVU_VERSION "\nDUVIVU15R " DUVIVU_VERSION "\n", 0), 0u) << v.out;
    for (const char* lib : {"libpng 1.", "libjpeg-turbo ", "libwebp 1.", "giflib 5.", "libimagequant ", "FFmpeg ",
                            "libavformat ", "libavcodec ", "libswscale "})
        EXPECT_NE(v.out.find(lib), std::string::npos) << lib;

    const RunResult c = RunTool({"--bash-completion"});
    ASSERT_EQ(c.status, 0);
    TempDir dir;
    {
        std::ofstream(dir / "duvivu.bash") << c.out;
    }
    const auto complete = [&](const std::string& words, int at) {
        const RunResult r = RunProgram(
            "bash", {"-c", "source '" + (dir / "duvivu.bash") + "'; COMP_WORDS=(" + words + "); COMP_CWORD=" +
                               std::to_string(at) + "; _duvivu; echo \"${COMPREPLY[*]}\""});
        EXPECT_EQ(r.status, 0) << r.err;
        return r.out;
    };
    EXPECT_EQ(complete("duvivu sh", 1), "shape shapes\n");
    EXPECT_EQ(complete("duvivu render --stretch", 2), "--stretch-mode\n");
    EXPECT_EQ(complete("duvivu render --fit co", 3), "contain cover\n");
    EXPECT_EQ(complete("duvivu list --family wa", 3), "waves\n");
}

}  // namespace
}  // namespace duvivu::test
