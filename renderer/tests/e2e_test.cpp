// End-to-end tests of the duvivu executable: what it writes decodes with the
// codec libraries, has the frames fps x duration asks for, starts on FROM and
// ends on TO; bad input gives one line, exit status 2 and no file.
#include "renderer_tool.h"

#include <duvivu15r_catalogue.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <thread>

namespace duvivu::test {
namespace {

namespace fs = std::filesystem;

// Every kind of output decodes with the library that reads it, and shows
// the transition from FROM to TO.
TEST_F(RendererTool, EveryOutputKindDecodes) {
    // 1.5 s at 10 fps gives 15 frames of 100 ms; the counts and durations in this test all follow
    // from that.
    const std::vector<std::string> timing = {"--effect", "2000", "--fps", "10", "--duration", "1.5"};
    // Adds to a copy, so the options of one output kind do not reach the next.
    const auto with = [&](std::initializer_list<std::string> extra) {
        std::vector<std::string> a = timing;
        a.insert(a.end(), extra);
        return a;
    };

    {  // the last frame, and a chosen one
        RunResult r = Render(with({"-o", dir / "last.png"}));
        ASSERT_EQ(r.status, 0) << r.err;
        Image img;
        ASSERT_TRUE(ReadPngFile(dir / "last.png", img));
        EXPECT_TRUE(SameRgb(img, to));
        // Frames are numbered from 0, so this picks the untouched FROM; without --frame a single
        // PNG shows the last frame, as checked just before.
        r = Render(with({"-o", dir / "first.png", "--frame", "0"}));
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_TRUE(ReadPngFile(dir / "first.png", img));
        EXPECT_TRUE(SameRgb(img, from));
    }
    // Two ways to ask for a sequence: a trailing slash gives a directory with the tool's own
    // names, and a printf pattern gives the caller's names.
    for (const std::string& target : {dir / "seq/", dir / "pat-%03d.png"}) {  // PNG sequences
        const RunResult r = Render(with({"-o", target}));
        ASSERT_EQ(r.status, 0) << r.err;
        std::vector<Image> frames;
        // Reads upwards from 0 and stops at the first number that cannot be read. A gap would end
        // the count early, so the 15 frames asserted below also show that the numbering is
        // unbroken.
        for (int i = 0;; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, target.back() == '/' ? "seq/frame-%04d.png" : "pat-%03d.png", i);
            Image img;
            if (!ReadPngFile(dir / name, img)) break;
            frames.push_back(std::move(img));
        }
        ASSERT_EQ(frames.size(), 15u) << target;
        EXPECT_TRUE(SameRgb(frames.front(), from));
        EXPECT_TRUE(SameRgb(frames.back(), to));
    }
    {  // animated WebP: lossless, per-frame durations adding up to the duration
        const RunResult r = Render(with({"-o", dir / "a.webp"}));
        ASSERT_EQ(r.status, 0) << r.err;
        Animation anim;
        ASSERT_TRUE(DecodeWebp(dir / "a.webp", anim));
        ASSERT_GE(anim.frames.size(), 2u);
        // Fewer than 15 is allowed, because a picture that does not change can be stored once with
        // a longer duration; the total time is checked instead.
        EXPECT_LE(anim.frames.size(), 15u);
        EXPECT_TRUE(SameRgb(anim.frames.front(), from));
        EXPECT_TRUE(SameRgb(anim.frames.back(), to));
        // For WebP, endMs holds running end times, so the last one is the length of the whole
        // animation.
        EXPECT_EQ(anim.endMs.back(), 1500);
    }
    {  // animated GIF: one palette, delays adding up to the duration
        const RunResult r = Render(with({"-o", dir / "a.gif"}));
        ASSERT_EQ(r.status, 0) << r.err;
        Animation anim;
        ASSERT_TRUE(DecodeGif(dir / "a.gif", anim));
        ASSERT_GE(anim.frames.size(), 2u);
        // For GIF the same field is read as each frame's own delay in hundredths of a second, so
        // the values are added up: 1.5 s is 150.
        int centis = 0;
        for (int d : anim.endMs) centis += d;
        EXPECT_EQ(centis, 150);
        // A GIF frame has at most 256 colours, so the match is by mean difference and not pixel by
        // pixel.
        EXPECT_LT(MeanDifference(anim.frames.front(), from), 8.0);
        EXPECT_LT(MeanDifference(anim.frames.back(), to), 8.0);
    }
    {  // raw frames on standard output
        const std::vector<Image> frames = RawFrames(timing);
        ASSERT_EQ(frames.size(), 15u);
        EXPECT_TRUE(SameRgb(frames.front(), from));
        EXPECT_TRUE(SameRgb(frames.back(), to));
        // The fourth byte of a raw pixel is alpha and ends up in the top byte here. It is checked
        // apart from the picture comparisons, which are about colour.
        for (const Image& f : frames) EXPECT_EQ(f.pixels[0] >> 24, 0xFFu);  // opaque
    }
    for (const char* ext : {".mp4", ".webm", ".mkv"}) {  // video through ffmpeg
        const std::string out = dir / (std::string("v") + ext);
        const RunResult r = Render(with({"-o", out}));
        ASSERT_EQ(r.status, 0) << ext << ": " << r.err;
        // The option -count_frames makes ffprobe decode the stream and count, so the number does
        // not come from what the container claims.
        const RunResult probe =
            RunProgram("ffprobe", {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                                   "stream=nb_read_frames,width,height", "-of", "csv=p=0", out});
        ASSERT_EQ(probe.status, 0) << probe.err;
        // ffprobe prints the fields in its own order, width, height, then frames, not in the order
        // they were asked for. Pixels are not compared, since the codec may change them.
        EXPECT_EQ(probe.out, "64,48,15\n") << ext;
    }
    // Nothing half-written stays behind.
    for (const std::string& name : dir.List()) EXPECT_NE(name[0], '.') << name;
}

// round(fps x duration) frames, the first FROM, the last the end of the
// transition, whatever the code and the number of passes.
TEST_F(RendererTool, FrameCountsAndEnds) {
    // The numbers are kept as text because they go to the command line as they stand; frames is
    // the count they must lead to.
    struct Case {
        const char* effect;
        const char* fps;
        const char* duration;
        const char* passes;
        std::size_t frames;
    };
    // Passes share the duration and do not multiply it: 10 fps for 1 s stays at 10 frames with
    // three passes. Half a second at 24 fps gives 12.
    const Case cases[] = {
        {"12005", "10", "1.5", "1", 15}, {"2000", "30", "1", "1", 30},  {"2004", "24", "0.5", "1", 12},
        {"12000", "25", "2", "1", 50},   {"12006", "10", "1", "3", 10}, {"2016", "12", "1", "2", 12},
        {"1000", "10", "1", "1", 10},  // a plain copy: FROM, then TO at once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.effect) + " at " + c.fps + " fps for " + c.duration + " s, passes " + c.passes);
        const std::vector<Image> frames =
            RawFrames({"--effect", c.effect, "--fps", c.fps, "--duration", c.duration, "--passes", c.passes});
        ASSERT_EQ(frames.size(), c.frames);
        EXPECT_TRUE(SameRgb(frames.front(), from));
        EXPECT_TRUE(SameRgb(frames.back(), to));
    }
    // Draw nothing: the screen keeps FROM.
    const std::vector<Image> nothing = RawFrames({"--effect", "1001", "--fps", "10", "--duration", "1"});
    // Even with nothing drawn the full 10 fps x 1 s must come out, so the count follows the timing
    // and not the number of changes on the screen.
    ASSERT_EQ(nothing.size(), 10u);
    EXPECT_TRUE(SameRgb(nothing.back(), from));
}

// Frames follow the transition's own clock: a strip wipe moves its edge at
// an even pace, so the share of TO in frame k is k / (frames - 1), give or
// take one step.
TEST_F(RendererTool, FramesSampleTheTransitionsClock) {
    const std::vector<Image> frames = RawFrames({"--effect", "2000", "--grain", "4", "--fps", "20", "--duration", "1"});
    ASSERT_EQ(frames.size(), 20u);
    for (std::size_t k = 0; k < frames.size(); ++k) {
        int columns = 0;  // columns already showing TO
        for (int x = 0; x < kW; ++x) {
            bool all = true;
            // The exclusive or is zero where the colours agree, with alpha masked off. A column
            // counts only if all 48 pixels are TO's, and the loop stops at the first that is not.
            for (int y = 0; y < kH && all; ++y) all = ((frames[k].at(x, y) ^ to.at(x, y)) & 0xFFFFFF) == 0;
            columns += all;
        }
        // Dividing by 19 and not 20 puts the last frame at the full width: frame 0 expects 0
        // columns, frame 10 expects 64 x 10 / 19 = 33.7, and frame 19 expects 64.
        const double expected = double(kW) * double(k) / double(frames.size() - 1);
        // The tolerance is one 4-column strip plus 64 / 20 = 3.2 columns, what the edge travels in
        // one frame: 7.2 in all.
        EXPECT_NEAR(columns, expected, 4 + kW / 20.0) << "frame " << k;
    }
}

// Without --duration, --delay is the library's pause: 16 steps of 50 ms are
// 0.8 s, 8 frames at 10 fps, then one for the end.
TEST_F(RendererTool, DelayKeepsTheLibrarysClock) {
    const std::vector<Image> frames = RawFrames({"--effect", "2000", "--grain", "4", "--delay", "50", "--fps", "10"});
    // The range allows one frame beyond the nine worked out above, as a step can fall on either
    // side of a sampling instant.
    EXPECT_GE(frames.size(), 9u);
    EXPECT_LE(frames.size(), 10u);
    EXPECT_TRUE(SameRgb(frames.front(), from));
    EXPECT_TRUE(SameRgb(frames.back(), to));
}

TEST_F(RendererTool, RectChangesOnlyThatPart) {
    const std::vector<Image> frames = RawFrames({"--rect", "8,4,20,30", "--fps", "5", "--duration", "1"});
    ASSERT_EQ(frames.size(), 5u);
    const Image& last = frames.back();
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // The rectangle is x, y, width and height: 8,4,20,30 covers columns 8 to 27 and rows 4
            // to 33.
            const bool inside = x >= 8 && x < 28 && y >= 4 && y < 34;
            // Checks both sides at once: inside must be TO in full, and outside must still be FROM
            // at the very end.
            ASSERT_EQ(last.at(x, y) & 0xFFFFFF, (inside ? to : from).at(x, y) & 0xFFFFFF) << x << "," << y;
        }
}

TEST_F(RendererTool, PicturesOfOtherSizesAreFitted) {
    ASSERT_TRUE(WriteJpegFile(dir / "wide.jpg", PatternB(128, 48)));
    // Calls RunTool itself because Render always passes to.png. No --fit is given, so this also
    // fixes what the default does.
    const RunResult r = RunTool({"render", dir / "from.png", dir / "wide.jpg", "-q", "--size", "64x48", "--fps", "5",
                                 "--duration", "1", "-o", dir / "fit.png"});
    ASSERT_EQ(r.status, 0) << r.err;
    Image img;
    ASSERT_TRUE(ReadPngFile(dir / "fit.png", img));
    ASSERT_EQ(img.width, 64);
    ASSERT_EQ(img.height, 48);
    // contain: a 64x24 band in the middle, black above and below.
    EXPECT_EQ(img.at(10, 2) & 0xFFFFFF, 0u);
    // The 128x48 picture is halved to fit the width, which makes it 24 rows high, on rows 12 to
    // 35. Rows 2 and 45 therefore lie in the bars, and (32, 24) in the picture.
    EXPECT_EQ(img.at(50, 45) & 0xFFFFFF, 0u);
    EXPECT_NE(img.at(32, 24) & 0xFFFFFF, 0u);
}

TEST_F(RendererTool, BuiltInPicturesNeedNoFiles) {
    // With no file named, the tool has to supply both pictures itself; --size sets the canvas.
    const RunResult r = RunTool({"render", "-q", "--size", "80x60", "--fps", "5", "--duration", "1", "-o",
                                 dir / "builtin.webp"});
    ASSERT_EQ(r.status, 0) << r.err;
    Animation anim;
    ASSERT_TRUE(DecodeWebp(dir / "builtin.webp", anim));
    ASSERT_GE(anim.frames.size(), 2u);
    EXPECT_GT(MeanDifference(anim.frames.front(), anim.frames.back()), 40.0);  // clearly different pictures
}

TEST_F(RendererTool, DemoRendersEveryBuiltFamily) {
    const RunResult r = RunTool({"demo", dir / "show", "-q", "--size", "64x40", "--fps", "5", "--duration", "0.6"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::ifstream in(dir / "show/index.html");
    std::string html((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const RunResult list = RunTool({"list", "--json"});
    const auto effects = nlohmann::json::parse(list.out)["effects"];
    std::set<std::string> families;
    for (const auto& e : effects)
        if (e["family"] != "plain") families.insert(e["family"].get<std::string>());
    ASSERT_FALSE(families.empty());
    for (const std::string& f : families) {
        EXPECT_NE(html.find(f), std::string::npos) << f;
        bool found = false;
        for (const auto& entry : fs::directory_iterator(dir / "show")) {
            const std::string name = entry.path().filename().string();
            if (name.find(f) == std::string::npos) continue;
            Animation anim;
            EXPECT_TRUE(DecodeWebp(entry.path().string(), anim)) << name;
            EXPECT_NE(html.find(name), std::string::npos) << name;
            found = true;
        }
        EXPECT_TRUE(found) << f;
    }
    // The drawing services too, each through its transition.
    for (const char* name : {"gradient-1012.webp", "fill-6.webp", "text-10.webp", "shape-2000.webp"}) {
        Animation anim;
        ASSERT_TRUE(DecodeWebp(dir / ("show/" + std::string(name)), anim)) << name;
        EXPECT_GE(anim.frames.size(), 2u) << name;
        EXPECT_GT(MeanDifference(anim.frames.front(), anim.frames.back()), 5.0) << name;
        EXPECT_NE(html.find(name), std::string::npos) << name;
    }
}

// Bad input: one line naming the cause, exit status 2, nothing written.
TEST_F(RendererTool, BadInputIsRefusedWithOneLine) {
    {
        std::ofstream(dir / "text.png") << "not a picture at all";
        std::ofstream(dir / "exists.png") << "keep me";
        std::ofstream(dir / "file") << "x";
        // A PNG cut short in its image data.
        std::ifstream in(dir / "to.png", std::ios::binary);
        std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream(dir / "cut.png", std::ios::binary) << png.substr(0, png.size() / 2);
        ASSERT_TRUE(WriteJpegFile(dir / "good.jpg", to));
        std::ifstream jin(dir / "good.jpg", std::ios::binary);
        std::string jpg((std::istreambuf_iterator<char>(jin)), std::istreambuf_iterator<char>());
        std::ofstream(dir / "cut.jpg", std::ios::binary) << jpg.substr(0, jpg.size() / 2);
    }
    const std::string out = dir / "out.webp";
    struct Case {
        std::vector<std::string> args;
        const char* cause;
    };
    const Case cases[] = {
        {{"render", dir / "missing.png", dir / "to.png", "-o", out}, "No such file"},
        {{"render", dir / "text.png", dir / "to.png", "-o", out}, "neither a PNG nor a JPEG"},
        {{"render", dir / "from.png", dir / "cut.png", "-o", out}, "PNG"},
        {{"render", dir / "cut.jpg", dir / "to.png", "-o", out}, "JPEG"},
        {{"render", "--bogus", "-o", out}, "--bogus"},
        {{"render", "-o", dir / "file/x.webp"}, "cannot write"},
        {{"render", "-o", dir / "no/such/dir/x.webp"}, "cannot write"},
        {{"render", "-o", dir / "x.bmp"}, "unknown kind of output"},
        {{"render", "--size", "0x10", "-o", out}, "16384"},
        {{"render", "--size", "16385x10", "-o", out}, "16384"},
        {{"render", "--size", "big", "-o", out}, "--size"},
        {{"render", "-o", dir / "exists.png"}, "exists"},
        {{"render", dir / "from.png", dir / "to.png", "--rect", "60,40,10,10", "-o", out}, "rectangle"},
        {{"render", "--transparent", "green", "-o", out}, "colour"},
        {{"render", "--rop", "NOSUCHROP", "-o", out}, "--rop"},
        {{"render", "--fit", "squeeze", "-o", out}, "--fit"},
        {{"render", "--grain", "-3", "-o", out}, "--grain"},
        {{"render", "--frame", "99", "--fps", "5", "--duration", "1", "-o", dir / "f.png"}, "no frame 99"},
        {{"list", "--family", "nonesuch"}, "nonesuch"},
        {{"frobnicate"}, "frobnicate"},
        {{"render", "--frame", "3", "-o", dir / "f.webp"}, "--frame"},
        // What the library would refuse is caught first, with the range: a wave needs a speed of 1..256.
        {{"render", "-q", "--effect", "18000", "--speed", "0", "-o", out}, "--speed 0: effect 18000 (waves) takes a speed of 1 to 256"},
    };
    const std::vector<std::string> before = dir.List();
    for (const Case& c : cases) {
        std::string joined;
        for (const std::string& a : c.args) joined += a + " ";
        SCOPED_TRACE(joined);
        const RunResult r = RunTool(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.cause), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.err.rfind("duvivu: ", 0), 0u) << r.err;
        EXPECT_EQ(dir.List(), before);
    }
    std::ifstream kept(dir / "exists.png");
    std::string content((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "keep me");
    // -y overwrites.
    const RunResult r = Render({"-y", "--fps", "5", "--duration", "1", "-o", dir / "exists.png"});
    EXPECT_EQ(r.status, 0) << r.err;
    Image img;
    EXPECT_TRUE(ReadPngFile(dir / "exists.png", img));
}

// A lossless WebP shows, at each frame's instant, exactly the raw frame,
// whatever the number of threads encoding it (which does not change a
// byte); a frame that changes nothing lengthens the one before.  Lossy is
// close.
TEST_F(RendererTool, WebpIsTheRawFramesOnAnyThreads) {
    struct Case {
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {{"--effect", "12005", "--grain", "3"}},                 // scattered changes: blended sub-frames
        {{"--effect", "2000"}},                                   // a moving edge: small rectangles
        {{"--effect", "24000"}},                                  // every pixel changes every frame
        {{"--effect", "12005", "--delay", "40", "--rect", "9,7,31,20"}},  // odd offsets, on the library's clock
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const std::string& a : c.args) joined += a + " ";
        SCOPED_TRACE(joined);
        std::vector<std::string> args = c.args;
        if (std::find(args.begin(), args.end(), "--delay") == args.end())
            args.insert(args.end(), {"--fps", "20", "--duration", "1.5"});
        const std::vector<Image> raw = RawFrames(args);
        ASSERT_GE(raw.size(), 2u);
        std::string first;
        for (const char* threads : {"1", "3", "8"}) {
            std::vector<std::string> a = args;
            a.insert(a.end(), {"--threads", threads, "-y", "-o", dir / "t.webp"});
            const RunResult r = Render(a);
            ASSERT_EQ(r.status, 0) << r.err;
            std::ifstream in(dir / "t.webp", std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (first.empty()) first = bytes;
            EXPECT_EQ(bytes, first) << threads << " threads";
            Animation anim;
            ASSERT_TRUE(DecodeWebp(dir / "t.webp", anim));
            ASSERT_FALSE(anim.frames.empty());
            const double fps = std::find(args.begin(), args.end(), "--delay") == args.end() ? 20 : 30;
            EXPECT_EQ(anim.endMs.back(), int(std::lround(raw.size() * 1000 / fps)));
            std::size_t shown = 0;
            for (std::size_t i = 0; i < raw.size(); ++i) {
                const int at = int(std::lround(i * 1000 / fps));
                while (shown + 1 < anim.frames.size() && anim.endMs[shown] <= at) ++shown;
                EXPECT_TRUE(SameRgb(anim.frames[shown], raw[i])) << "frame " << i;
            }
        }
        std::vector<std::string> a = args;
        a.insert(a.end(), {"--quality", "80", "-y", "-o", dir / "lossy.webp"});
        const RunResult r = Render(a);
        ASSERT_EQ(r.status, 0) << r.err;
        Animation anim;
        ASSERT_TRUE(DecodeWebp(dir / "lossy.webp", anim));
        // The patterns change at every pixel, the worst case of a lossy code.
        const double lost = MeanDifference(anim.frames.back(), raw.back());
        EXPECT_GT(lost, 0.0);
        EXPECT_LT(lost, 20.0);
    }
    for (const auto& bad : std::vector<std::vector<std::string>>{
             {"--quality", "101", "-o", dir / "q.webp"},
             {"--quality", "50", "-o", dir / "q.gif"},
             {"--lossy", "-o", dir / "q.mp4"},
             {"--threads", "-1", "-o", dir / "q.webp"},
         }) {
        const RunResult r = Render(bad);
        EXPECT_EQ(r.status, 2) << bad[0];
        EXPECT_NE(r.err.find(bad[0]), std::string::npos) << r.err;
    }
}

// A GIF's colour of a pixel is a function of its colour in the frame alone
// (one palette, no dithering), in every frame at its instant: a pixel whose
// index were kept from an older frame would break it.  The file is the
// same on one thread.
TEST_F(RendererTool, GifColoursDependOnTheFramesColoursAlone) {
    for (const char* effect : {"12005", "2000", "24000"}) {
        SCOPED_TRACE(effect);
        const std::vector<std::string> args = {"--effect", effect, "--grain", "3", "--fps", "20", "--duration", "1.5"};
        const std::vector<Image> raw = RawFrames(args);
        std::vector<std::string> a = args;
        a.insert(a.end(), {"-y", "-o", dir / "c.gif"});
        const RunResult r = Render(a);
        ASSERT_EQ(r.status, 0) << r.err;
        Animation anim;
        ASSERT_TRUE(DecodeGif(dir / "c.gif", anim));
        ASSERT_FALSE(anim.frames.empty());
        std::map<std::uint32_t, std::uint32_t> shownAs;
        int broken = 0;
        std::size_t shown = 0;
        int shownEnd = anim.endMs[0];  // GIF: delays in centiseconds
        for (std::size_t i = 0; i < raw.size(); ++i) {
            while (int(i) * 5 >= shownEnd && shown + 1 < anim.frames.size()) shownEnd += anim.endMs[++shown];
            for (std::size_t k = 0; k < raw[i].pixels.size(); ++k) {
                const std::uint32_t in = raw[i].pixels[k] & 0xFFFFFFu;
                const std::uint32_t out = anim.frames[shown].pixels[k] & 0xFFFFFFu;
                const auto [it, fresh] = shownAs.emplace(in, out);
                if (!fresh && it->second != out) ++broken;
            }
        }
        EXPECT_EQ(broken, 0);
        // The pictures are compressed side by side; the file does not show it.
        std::vector<std::string> single = args;
        single.insert(single.end(), {"--threads", "1", "-y", "-o", dir / "c1.gif"});
        ASSERT_EQ(Render(single).status, 0);
        std::ifstream one(dir / "c1.gif", std::ios::binary), many(dir / "c.gif", std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(one), {}), std::string(std::istreambuf_iterator<char>(many), {}));
    }
}

// A code the library runs as a plain copy says so once, however many passes.
TEST_F(RendererTool, PlainCopyWarnsOnce) {
    struct Case {
        const char* effect;
        bool warns;
    };
    // Code 1000 is a plain copy by choice and must stay silent; 2555 and 99999 only end up as one,
    // which is what the warning is for.
    for (const Case c : {Case{"2555", true}, Case{"99999", true}, Case{"12005", false}, Case{"1000", false}}) {
        SCOPED_TRACE(c.effect);
        // Does not go through Render, whose -q is left out here because the text on standard error
        // is what gets counted. The frames go to a file, out of the way.
        const RunResult r = RunTool({"render", "--effect", c.effect, "--passes", "3", "--size", "32x24", "--fps",
                                     "5", "--duration", "1", "-o", "-"},
                                    dir / "raw");
        EXPECT_EQ(r.status, 0) << r.err;
        std::size_t count = 0;
        // Counts every occurrence by searching on from one past the last match. With three passes,
        // a warning given per pass would count 3 and not 1.
        for (std::size_t at = r.err.find("plain copy"); at != std::string::npos; at = r.err.find("plain copy", at + 1))
            ++count;
        EXPECT_EQ(count, c.warns ? 1u : 0u) << r.err;
    }
}

TEST_F(RendererTool, ListJsonParsesAndMatchesTheText) {
    const RunResult json = RunTool({"list", "--json"});
    ASSERT_EQ(json.status, 0);
    const auto doc = nlohmann::json::parse(json.out);
    const auto& effects = doc.at("effects");
    std::set<int> codes;
    for (const auto& e : effects) {
        const int code = e.at("code").get<int>();
        // insert reports false for a code already in the set, so a code listed twice fails here.
        EXPECT_TRUE(codes.insert(code).second) << code;
        EXPECT_LE(e.at("first").get<int>(), code);
        EXPECT_GE(e.at("last").get<int>(), code);
        ASSERT_TRUE(e.at("family").is_string());
        ASSERT_TRUE(e.at("description").is_string());
        if (e.at("parametric").get<bool>()) {
            // For these codes the distance from the start of the range holds four base-4 digits,
            // one for each quadrant, with the top left one the highest.
            const int v = code - e.at("first").get<int>();
            const auto& q = e.at("quadrants");
            // The digits run either from 0 to 3 or from 4 to 7, and the top left one tells which;
            // the other three must use the same offset. For v = 27 = 0 x 64 + 1 x 16 + 2 x 4 + 3
            // the quadrants read 0, 1, 2, 3 or 4, 5, 6, 7.
            const int offset = q.at("top_left").at("digit").get<int>() - v / 64;
            EXPECT_TRUE(offset == 0 || offset == 4) << code;
            EXPECT_EQ(q.at("top_right").at("digit").get<int>(), (v / 16) % 4 + offset) << code;
            EXPECT_EQ(q.at("bottom_left").at("digit").get<int>(), (v / 4) % 4 + offset) << code;
            EXPECT_EQ(q.at("bottom_right").at("digit").get<int>(), v % 4 + offset) << code;
        }
    }
    EXPECT_TRUE(codes.count(12005));
    EXPECT_TRUE(codes.count(2043));
    const RunResult text = RunTool({"list"});
    // The text form has one line per code and no heading, so its line ends must equal the number
    // of JSON entries.
    EXPECT_EQ(std::size_t(std::count(text.out.begin(), text.out.end(), '\n')), effects.size());
    // The family filter keeps only that family's codes.
    const auto dissolves = nlohmann::json::parse(RunTool({"list", "--json", "--family", "dissolves"}).out);
    // Fixes the size of the family, so a code added to or dropped from it needs a change here; it
    // also keeps the loop below from running over nothing.
    ASSERT_EQ(dissolves.at("effects").size(), 10u);
    for (const auto& e : dissolves.at("effects")) EXPECT_EQ(e.at("family"), "dissolves");
}

// list --json is the library's catalogue: the same codes in the same order,
// the same words, the plain codes marked and the families' valid ranges.
TEST_F(RendererTool, ListJsonAgreesWithTheLibrarysCatalogue) {
    const auto doc = nlohmann::json::parse(RunTool({"list", "--json"}).out);
    const auto& effects = doc.at("effects");
    ASSERT_EQ(effects.size(), std::size_t(DuvCatalogueSize()));
    for (int i = 0; i < DuvCatalogueSize(); ++i) {
        const DuvEffectInfo* want = DuvCatalogueAt(i);
        const auto& got = effects[std::size_t(i)];
        ASSERT_EQ(got.at("code").get<int>(), want->code);
        EXPECT_EQ(got.at("family").get<std::string>(), want->family->name);
        EXPECT_EQ(got.at("description").get<std::string>(), want->description);
        EXPECT_EQ(got.at("plain").get<bool>(), bool(want->plain)) << want->code;
        EXPECT_TRUE(got.at("traits").is_array());
    }
    const auto& families = doc.at("families");
    ASSERT_EQ(families.size(), std::size_t(DuvFamilyCount()));
    const auto& iris = families[std::size_t(DuvFamilyNamed("iris") - DuvFamilyAt(0))];
    EXPECT_EQ(iris.at("name"), "iris");
    EXPECT_EQ(iris.at("count").get<int>(), 72);
    EXPECT_EQ(iris.at("ranges").dump(), R"([{"first":15000,"last":15035},{"first":16000,"last":16035}])");
    // The refused circle codes are not listed; the plain codes are, marked.
    std::set<int> codes;
    for (const auto& e : effects) codes.insert(e.at("code").get<int>());
    EXPECT_FALSE(codes.count(15036));
    EXPECT_FALSE(codes.count(16999));
    EXPECT_TRUE(codes.count(1000) && codes.count(1001));
    const RunResult text = RunTool({"list", "--family", "plain"});
    EXPECT_NE(text.out.find(" 1000  plain           plain: "), std::string::npos) << text.out;
}

TEST_F(RendererTool, ListSearchNarrowsByNumberAndWords) {
    const struct {
        std::vector<std::string> args;
        std::vector<int> codes;  // every code listed, in order
    } cases[] = {
        {{"--search", "2004"}, {2004}},
        {{"--search", "1500"}, {15000, 15001, 15002, 15003, 15004, 15005, 15006, 15007, 15008, 15009}},
        {{"--search", "ellipse", "CLOSING", "iris"}, {16000, 16010, 16012, 16013}},
        {{"--search", "counterclockwise", "four"}, {}},
        {{"--family", "radial_sweeps", "--search", "four", "hands"}, {4028, 4029}},
        {{"--search", "tinted"}, {24002}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"list", "--json"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const RunResult r = RunTool(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const auto doc = nlohmann::json::parse(r.out);
        std::vector<int> got;
        for (const auto& e : doc.at("effects")) got.push_back(e.at("code").get<int>());
        EXPECT_EQ(got, c.codes) << c.args.back();
    }
}

// A code the library refuses ends the render with the family's ranges;
// codes without a routine still copy plainly (with a warning).
TEST_F(RendererTool, RenderOfARefusedCodeNamesTheValidRanges) {
    for (const char* code : {"15036", "16500"}) {
        const RunResult r = RunTool({"render", "--effect", code, "--size", "32x24", "-o", dir / "x.png"});
        EXPECT_EQ(r.status, 2) << code;
        EXPECT_NE(r.err.find("15000-15035, 16000-16035"), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(dir / "x.png"));
    }
    const RunResult fill = RunTool({"fill", "5", "--effect", "15999", "--size", "32x24", "-o", dir / "f.png"});
    EXPECT_EQ(fill.status, 2);
    EXPECT_NE(fill.err.find("iris"), std::string::npos) << fill.err;
}

TEST_F(RendererTool, HelpForEverySubcommand) {
    for (const char* sub : {"render", "list", "demo", "gallery"}) {
        const RunResult r = RunTool({sub, "--help"});
        EXPECT_EQ(r.status, 0) << sub;
        EXPECT_NE(r.out.find("--"), std::string::npos) << sub;
    }
    EXPECT_EQ(RunTool({"--help"}).status, 0);
}

// Ctrl-C while frames are being written leaves no file and no temporary one.
TEST_F(RendererTool, InterruptLeavesNothing) {
    const std::string outDir = dir / "seq";
    fs::create_directory(outDir);
    // Interrupted once it has written some frames (under their temporary names).
    const int status = InterruptTool({"render", "-q", "--size", "1280x720", "--fps", "60", "--duration", "60", "-o",
                                      outDir + "/"},
                                     [&] {
                                         std::size_t n = 0;
                                         for (const auto& e : fs::directory_iterator(outDir))
                                             n += e.path().filename().string()[0] == '.';
                                         return n >= 3;
                                     });
    EXPECT_EQ(status, 130);
    EXPECT_TRUE(fs::is_empty(outDir));
}

// The same while encoder threads are at work on a WebP or a GIF.
TEST_F(RendererTool, InterruptStopsTheEncoders) {
    constexpr auto kBusy = std::chrono::milliseconds(400);
    for (const char* name : {"a.webp", "a.gif"}) {
        SCOPED_TRACE(name);
        const std::string outDir = dir / (std::string("out-") + name);
        fs::create_directory(outDir);
        // Interrupted 400 ms in, with the encoders busy.
        const auto start = std::chrono::steady_clock::now();
        const int status = InterruptTool({"render", "-q", "--size", "640x360", "--fps", "60", "--duration", "60",
                                          "-o", outDir + "/" + name},
                                         [&] { return std::chrono::steady_clock::now() - start >= kBusy; });
        EXPECT_EQ(status, 130);
        EXPECT_TRUE(fs::is_empty(outDir));
    }
}

// Frames are streamed: a run ten times as long needs no more memory, and a
// 1080p run stays within the two pictures plus four frames.
TEST_F(RendererTool, FramesAreStreamed) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer keeps freed memory in quarantine; peak memory says nothing here";
#endif
    constexpr int w = 1920, h = 1080;
    ASSERT_TRUE(WritePngFile(dir / "big-from.png", PatternA(w, h)));
    ASSERT_TRUE(WritePngFile(dir / "big-to.png", PatternB(w, h)));
    // Returns the highest memory use of one run. Raw output into /dev/null leaves encoders and
    // files out of the measurement; 0.5 s and 5 s at 30 fps are 15 and 150 frames.
    const auto peak = [&](const char* duration) {
        const RunResult r = RunTool({"render", dir / "big-from.png", dir / "big-to.png", "-q", "--effect", "2000",
                                     "--fps", "30", "--duration", duration, "-o", "-"},
                                    "/dev/null");
        EXPECT_EQ(r.status, 0) << r.err;
        return r.maxRssKb;
    };
    // A listing renders nothing, so its peak stands for the program and its libraries alone and is
    // subtracted below.
    const long baseline = RunTool({"list", "--family", "plain"}).maxRssKb;
    const long shortRun = peak("0.5");
    const long longRun = peak("5");
    // One frame is 1920 x 1080 x 4 / 1024 = 8100 KB, the unit for both limits.
    const long frameKb = long(w) * h * 4 / 1024;
    RecordProperty("peak_kb_beyond_baseline", std::to_string(longRun - baseline));
    // Half a frame, 4050 KB, leaves room for noise. Keeping the 135 extra frames would cost more
    // than a million KB, and keeping even one would go over the limit.
    EXPECT_LT(longRun - shortRun, frameKb / 2);
    EXPECT_LT(longRun - baseline, 6 * frameKb);  // two pictures + four frames
}

}  // namespace
}  // namespace duvivu::test
