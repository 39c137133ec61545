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
        {{"--stretch-mode", "smooth"},
         "--stretch-mode 'smooth': expected halftone, coloroncolor, blackonwhite or whiteonblack"},
        {{"--background", "blue"}, "--background 'blue': expected a colour like #00ff00"},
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

// -y into an earlier PNG sequence leaves this render's frames: the frames
// of the earlier, longer render are removed, other files are not (nor names
// the pattern does not make, like frame-12.png beside frame-%04d.png).
TEST_F(RendererTool, OverwrittenSequenceHoldsOnlyTheNewFrames) {
    const struct {
        std::string output, first, other, prefix;
    } cases[] = {
        {dir / "seq/", "seq/frame-0000.png", "seq/frame-12.png", "frame-"},
        {dir / "pat-%03d.png", "pat-000.png", "pat-0012.png", "pat-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        const std::string seqDir = std::filesystem::path(dir / c.first).parent_path();
        ASSERT_EQ(Render({"--fps", "10", "--duration", "2", "-o", c.output}).status, 0);
        std::ofstream(dir / c.other) << "not a frame of ours";
        std::ofstream(seqDir + "/notes.txt") << "mine";
        const RunResult again = Render({"--fps", "10", "--duration", "2", "-o", c.output});
        EXPECT_EQ(again.status, 2);
        EXPECT_NE(again.err.find("exists (use -y"), std::string::npos) << again.err;
        ASSERT_EQ(Render({"-y", "--fps", "5", "--duration", "1", "-o", c.output}).status, 0);
        int frames = 0;
        for (const auto& e : std::filesystem::directory_iterator(seqDir)) {
            const std::string name = e.path().filename().string();
            if (e.path() == dir / c.other || name.rfind(c.prefix, 0) != 0) continue;
            Image img;
            EXPECT_TRUE(ReadPngFile(e.path().string(), img)) << name;
            ++frames;
        }
        EXPECT_EQ(frames, 5);
        EXPECT_TRUE(std::filesystem::exists(dir / c.other));
        EXPECT_TRUE(std::filesystem::exists(seqDir + "/notes.txt"));
    }
}

// demo fills a directory of its own: one that holds anything is refused
// without -y (exit 2, untouched), and written into with it.
TEST_F(RendererTool, DemoRefusesAFullDirectoryWithoutYes) {
    std::filesystem::create_directory(dir / "show");
    std::ofstream(dir / "show/notes.txt") << "mine";
    const std::vector<std::string> demo = {"demo", dir / "show", "-q", "--size", "32x20", "--fps", "2",
                                           "--duration", "0.5"};
    const RunResult refused = RunTool(demo);
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err, "duvivu: '" + (dir / "show") + "' is not empty (use -y to write into it)\n");
    std::vector<std::string> yes = demo;
    yes.push_back("-y");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "show"), {}), 1);
    const RunResult written = RunTool(yes);
    EXPECT_EQ(written.status, 0) << written.err;
    EXPECT_TRUE(std::filesystem::exists(dir / "show/index.html"));
    EXPECT_TRUE(std::filesystem::exists(dir / "show/notes.txt"));
}

// Four-channel JPEGs come in as their colours: plain CMYK, Adobe's inverted
// CMYK and Adobe's YCCK.  Quadrants of four inks, the last with black.
TEST_F(RendererTool, CmykJpegsAreConverted) {
    constexpr int kSide = 32;
    const std::uint8_t inks[4][4] = {{0, 255, 255, 0}, {255, 255, 0, 0}, {0, 0, 0, 128}, {64, 128, 192, 32}};
    const std::uint32_t rgb[4] = {0xFF0000, 0x0000FF, 0x7F7F7F, 0xA76F37};
    const struct {
        const char* name;
        bool ycck, adobe;
    } cases[] = {{"cmyk", false, false}, {"adobe-cmyk", false, true}, {"adobe-ycck", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> samples;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                for (const std::uint8_t ink : inks[(y / 16) * 2 + x / 16])
                    samples.push_back(c.adobe ? std::uint8_t(255 - ink) : ink);  // Adobe stores 0 for full ink
        const std::string jpeg = dir / (std::string(c.name) + ".jpg"), png = dir / (std::string(c.name) + ".png");
        ASSERT_TRUE(WriteCmykJpegFile(jpeg, kSide, kSide, samples, c.ycck, c.adobe));
        const RunResult r = RunTool({"render", ":from", jpeg, "--effect", "none", "-q", "-o", png});
        ASSERT_EQ(r.status, 0) << r.err;
        Image out;
        ASSERT_TRUE(ReadPngFile(png, out));
        ASSERT_EQ(out.width, kSide);
        for (int q = 0; q < 4; ++q) {
            const std::uint32_t got = out.at((q % 2) * 16 + 8, (q / 2) * 16 + 8);
            for (const int shift : {0, 8, 16})
                EXPECT_NEAR(int((got >> shift) & 0xFF), int((rgb[q] >> shift) & 0xFF), 4)
                    << "quadrant " << q << " shift " << shift;
        }
    }
}

// Transparent pixels show --background (black unless given), and so do the
// bands around a contained picture.
TEST_F(RendererTool, AlphaIsFlattenedOnTheBackground) {
    Image half;
    half.width = 16;
    half.height = 32;
    half.pixels.assign(16 * 32, 0x80FF0000u);  // half-transparent red
    ASSERT_TRUE(WritePngFile(dir / "half.png", half));
    const struct {
        std::vector<std::string> args;
        std::uint32_t centre, band;
    } cases[] = {{{}, 0x800000, 0x000000}, {{"--background", "#0000ff"}, 0x80007F, 0x0000FF}};
    for (const auto& c : cases) {
        std::vector<std::string> args = {"render", ":from", dir / "half.png", "--size", "32x32", "--effect", "none",
                                         "-q", "-y", "-o", dir / "flat.png"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const RunResult r = RunTool(args);
        ASSERT_EQ(r.status, 0) << r.err;
        Image out;
        ASSERT_TRUE(ReadPngFile(dir / "flat.png", out));
        EXPECT_EQ(out.at(16, 16) & 0xFFFFFF, c.centre);
        EXPECT_EQ(out.at(0, 16) & 0xFFFFFF, c.band);
    }
}

// What a user needs to know on stderr: the raw frames' size and format, and
// the face that stands in for a font that is not installed.
TEST_F(RendererTool, StderrNamesRawFormatAndSubstituteFont) {
    const RunResult quiet = Render({"--fps", "10", "--duration", "0.5", "-o", "-"}, dir / "frames.raw");
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.err, "");
    const RunResult loud = RunTool({"render", dir / "from.png", dir / "to.png", "--fps", "10", "--duration", "0.5",
                                    "-o", "-"},
                                   dir / "frames.raw");
    EXPECT_EQ(loud.status, 0);
    EXPECT_EQ(loud.err,
              "duvivu: raw frames on stdout: 64x48 bgra, 10 fps (ffmpeg -f rawvideo -pixel_format bgra -video_size "
              "64x48 -framerate 10 -i -)\n");
    const struct {
        const char* font;
        bool warns;
    } fonts[] = {{"Nonesuch Grotesk:24", true}, {"dejavu sans:24", false}};
    for (const auto& f : fonts) {
        SCOPED_TRACE(f.font);
        const RunResult r = RunTool({"text", "Hi", "--font", f.font, "-y", "-o", dir / "text.png"});
        EXPECT_EQ(r.status, 0) << r.err;
        if (f.warns) {
            EXPECT_EQ(r.err.rfind("duvivu: warning: no font 'Nonesuch Grotesk' is installed; fontconfig chose '", 0),
                      0u)
                << r.err;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
        } else {
            EXPECT_EQ(r.err, "");
        }
    }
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
