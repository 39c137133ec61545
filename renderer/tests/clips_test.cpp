// Transitions between clips: generated lossless clips whose pixels carry
// their own frame number, run through the API and the tool.
#include "clip_files.h"
#include "tool.h"

#include <duvivu/media.h>

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <thread>

extern char** environ;

namespace duvivu::test {
namespace {

namespace fs = std::filesystem;

constexpr int kW = 32, kH = 24;

// Frame k of FROM and of TO: red is the frame number, green the column,
// blue tells the clips apart and carries the row.
std::uint32_t FromPixel(int k, int x, int y) {
    return 0xFF000000u | std::uint32_t((k * 8) & 0xFF) << 16 | std::uint32_t((x * 7) & 0xFF) << 8 |
           std::uint32_t(0x20 | (y & 0x1F));
}
std::uint32_t ToPixel(int k, int x, int y) {
    return 0xFF000000u | std::uint32_t((k * 8 + 3) & 0xFF) << 16 | std::uint32_t((x * 5) & 0xFF) << 8 |
           std::uint32_t(0xC0 | (y & 0x1F));
}
Image Picture(std::uint32_t (*pixel)(int, int, int), int k, int w = kW, int h = kH) {
    Image img;
    img.width = w;
    img.height = h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.pixels.push_back(pixel(k, x, y));
    return img;
}

ClipRecipe Numbered(std::uint32_t (*pixel)(int, int, int), int frames, int fps) {
    ClipRecipe s;
    s.frames = frames;
    s.fpsNum = fps;
    s.picture = [pixel](int k) { return Picture(pixel, k); };
    return s;
}

std::shared_ptr<const Media> OpenClip(const std::string& path, const ClipRecipe& recipe) {
    EXPECT_TRUE(WriteClip(path, recipe)) << path;
    std::string error;
    auto m = Media::Open(path, error);
    EXPECT_TRUE(m) << error;
    return m;
}

std::vector<Image> Collect(const Media& from, const Media& to, const ClipOptions& o, std::vector<double>* times,
                           ClipResult& r) {
    std::vector<Image> frames;
    r = RunClips(from, to, o, [&](const Frame& f) {
        EXPECT_EQ(f.index, std::int64_t(frames.size()));
        if (times) times->push_back(f.time);
        Image img;
        img.width = f.width;
        img.height = f.height;
        img.pixels.assign(f.pixels, f.pixels + std::size_t(f.width) * std::size_t(f.height));
        frames.push_back(std::move(img));
        return true;
    });
    return frames;
}

class Clips : public ::testing::Test {
protected:
    TempDir dir;
};

// FROM alone until the offset, then the wipe over FROM and TO both playing,
// then TO; TO runs at twice the output's rate and is resampled by time.
TEST_F(Clips, FromUntilTheOffsetTheWipeOverMovingPicturesThenTo) {
    auto from = OpenClip(dir / "from.mkv", Numbered(FromPixel, 12, 10));
    auto to = OpenClip(dir / "to.mkv", Numbered(ToPixel, 24, 20));
    ASSERT_TRUE(from && to);
    EXPECT_DOUBLE_EQ(from->info().fps, 10);
    EXPECT_NEAR(to->info().duration, 1.2, 1e-6);
    struct Case {
        std::optional<double> offset;
        std::int64_t offsetFrames, total;
    };
    for (const Case& c : {Case{0.5, 5, 17}, Case{std::nullopt, 8, 20}}) {  // default: ends with FROM's last frame
        ClipOptions o;
        o.transition.effect = 2000;
        o.offset = c.offset;
        o.duration = 0.4;  // 4 frames
        std::vector<double> times;
        ClipResult r;
        const std::vector<Image> frames = Collect(*from, *to, o, &times, r);
        ASSERT_TRUE(r.ok()) << r.error;
        ASSERT_EQ(std::int64_t(frames.size()), c.total);
        const std::int64_t O = c.offsetFrames, n = 4;
        std::int64_t lastRevealed = -1;
        for (std::int64_t k = 0; k < c.total; ++k) {
            EXPECT_DOUBLE_EQ(times[std::size_t(k)], double(k) / 10);
            const Image fromNow = Picture(FromPixel, int(std::min<std::int64_t>(k, 11)));
            const Image toNow = Picture(ToPixel, int(std::min<std::int64_t>(2 * (k - O), 23)));
            const Image& f = frames[std::size_t(k)];
            if (k < O) {
                EXPECT_TRUE(SameRgb(f, fromNow)) << k;
            } else if (k >= O + n) {
                EXPECT_TRUE(SameRgb(f, toNow)) << k;
            } else {
                // Every pixel is FROM's or TO's of this very moment.
                std::int64_t revealed = 0, other = 0;
                for (std::size_t p = 0; p < f.pixels.size(); ++p) {
                    const std::uint32_t v = f.pixels[p] & 0xFFFFFF;
                    if (v == (toNow.pixels[p] & 0xFFFFFF)) ++revealed;
                    else if (v != (fromNow.pixels[p] & 0xFFFFFF)) ++other;
                }
                EXPECT_EQ(other, 0) << "frame " << k;
                EXPECT_GE(revealed, lastRevealed) << k;
                if (k == O) EXPECT_EQ(revealed, 0);
                if (k == O + n - 1) EXPECT_EQ(revealed, std::int64_t(f.pixels.size()));
                if (k > O && k < O + n - 1) EXPECT_GT(revealed, 0) << k;
                lastRevealed = revealed;
            }
        }
    }
}

// Frame i of the transition over two moving clips is what a real run of the
// effect shows as frame i when it joins that moment's two pictures, in the
// families whose pixels are moved, where the effect combines pixels
// (a shrinking stretch), and where it composes colours (the fade).
TEST_F(Clips, TransitionFramesAreTheRealRunsForEachMomentsPair) {
    auto from = OpenClip(dir / "from.mkv", Numbered(FromPixel, 12, 10));
    auto to = OpenClip(dir / "to.mkv", Numbered(ToPixel, 10, 10));
    ASSERT_TRUE(from && to);
    struct Case {
        const char* name;
        int effect;
        std::uint32_t delay;
    };
    const Case cases[] = {
        {"wipe", 2000, 0},   {"dissolve", 12005, 0}, {"push", 5000, 0},   {"iris", 15000, 0},
        {"stretch", 8001, 0}, {"fade", 24000, 0},     {"slow steps", 6002, 40},
    };
    constexpr std::int64_t O = 3, n = 6;
    for (const Case& c : cases) {
        ClipOptions o;
        o.transition.effect = c.effect;
        o.transition.delay = c.delay;
        o.offset = 0.3;
        o.duration = 0.6;
        ClipResult r;
        const std::vector<Image> frames = Collect(*from, *to, o, nullptr, r);
        ASSERT_TRUE(r.ok()) << c.name << ": " << r.error;
        ASSERT_EQ(frames.size(), 13u) << c.name;
        for (std::int64_t i = 0; i < n; ++i) {
            const Image a = Picture(FromPixel, int(O + i)), b = Picture(ToPixel, int(i));
            Timing timing;
            timing.fps = 10;
            timing.duration = double(n) / timing.fps;
            Image real;
            ASSERT_TRUE(RunTransition(a, b, o.transition, timing, [&](const Frame& f) {
                            if (f.index < i) return true;
                            real = Image{f.width, f.height, {f.pixels, f.pixels + f.width * f.height}};
                            return false;
                        }).error.empty());
            EXPECT_TRUE(SameRgb(frames[std::size_t(O + i)], real)) << c.name << ", transition frame " << i;
        }
    }
}

// A numbered sequence of pictures is a clip at FFmpeg's 25 frames a second.
TEST_F(Clips, ANumberedSequenceOfPicturesIsAClip) {
    for (int k = 0; k < 6; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "shot-%03d.png", k + 1);
        ASSERT_TRUE(WritePngFile(dir / name, Picture(FromPixel, k)));
    }
    std::string error;
    auto from = Media::Open(dir / "shot-%03d.png", error);
    ASSERT_TRUE(from) << error;
    EXPECT_FALSE(from->info().still);
    EXPECT_DOUBLE_EQ(from->info().fps, 25);
    auto to = Media::FromImage(Picture(ToPixel, 0));
    ClipOptions o;
    o.transition.effect = 2000;
    o.duration = 0.08;  // 2 frames, ending with the sequence's last
    ClipResult r;
    const std::vector<Image> frames = Collect(*from, *to, o, nullptr, r);
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(frames.size(), 6u);
    for (int k = 0; k < 5; ++k) EXPECT_TRUE(SameRgb(frames[std::size_t(k)], Picture(FromPixel, k))) << k;
    EXPECT_TRUE(SameRgb(frames[5], Picture(ToPixel, 0)));
    EXPECT_FALSE(Media::Open(dir / "none-%03d.png", error));
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
    // The tool takes it for a clip by its name.
    const RunResult tool = RunTool({"render", "-q", dir / "shot-%03d.png", dir / "shot-001.png", "--duration", "0.08",
                                    "-o", dir / "seq.mkv"});
    EXPECT_EQ(tool.status, 0) << tool.err;
}

// The transition frames of two stills, whether encoded as clips or given as
// pictures, are render's frames of the two pictures.
TEST_F(Clips, StillsGiveRendersFrames) {
    const Image a = PatternA(kW, kH), b = PatternB(kW, kH);
    ClipRecipe sa, sb;
    sa.frames = 8;
    sa.picture = [&](int) { return a; };
    sb.frames = 6;
    sb.picture = [&](int) { return b; };
    auto clipA = OpenClip(dir / "a.mkv", sa), clipB = OpenClip(dir / "b.mkv", sb);
    ASSERT_TRUE(clipA && clipB);
    auto stillA = Media::FromImage(a), stillB = Media::FromImage(b);
    struct Case {
        const char* name;
        const Media *from, *to;
        std::int64_t offsetFrames, total;
        int effect;
        std::uint32_t delay;
    };
    const Case cases[] = {
        {"clips", clipA.get(), clipB.get(), 3, 9, 12005, 10},
        {"pictures", stillA.get(), stillB.get(), 0, 5, 12005, 10},
        {"clips, slow steps", clipA.get(), clipB.get(), 3, 9, 2000, 40},
    };
    for (const Case& c : cases) {
        Transition t;
        t.effect = c.effect;
        t.delay = c.delay;
        t.grain = 4;
        std::vector<Image> render;
        Timing timing;
        timing.fps = 10;
        timing.duration = 0.5;
        ASSERT_TRUE(RunTransition(a, b, t, timing, [&](const Frame& f) {
                        render.push_back(Image{f.width, f.height, {f.pixels, f.pixels + f.width * f.height}});
                        return true;
                    }).ok());
        ASSERT_EQ(render.size(), 5u);
        ClipOptions o;
        o.transition = t;
        o.duration = 0.5;
        o.fps = 10;
        ClipResult r;
        const std::vector<Image> frames = Collect(*c.from, *c.to, o, nullptr, r);
        ASSERT_TRUE(r.ok()) << c.name << ": " << r.error;
        ASSERT_EQ(std::int64_t(frames.size()), c.total) << c.name;
        for (std::int64_t i = 0; i < 5; ++i)
            EXPECT_TRUE(SameRgb(frames[std::size_t(c.offsetFrames + i)], render[std::size_t(i)]))
                << c.name << ", transition frame " << i;
    }
}

double Rms(const std::vector<float>& s, std::int64_t from, std::int64_t to) {
    double sum = 0;
    for (std::int64_t i = from; i < to; ++i) sum += double(s[std::size_t(2 * i)]) * s[std::size_t(2 * i)];
    return std::sqrt(sum / double(to - from));
}

// FROM's tone until the offset, both under cos/sin gains over the
// transition (each at 1/sqrt 2 in its middle), then TO's silence.
TEST_F(Clips, SoundCrossFadesWithEqualPower) {
    ClipRecipe sf = Numbered(FromPixel, 10, 10);
    sf.toneHz = 440;
    sf.toneAmplitude = 0.5;
    sf.soundSeconds = 1;
    auto from = OpenClip(dir / "from.mkv", sf);
    auto to = OpenClip(dir / "to.mkv", Numbered(ToPixel, 10, 10));  // no sound
    ASSERT_TRUE(from && to);
    ASSERT_TRUE(from->info().hasAudio);
    ASSERT_FALSE(to->info().hasAudio);
    ClipOptions o;
    o.offset = 0.3;
    o.duration = 0.4;
    std::vector<float> sound;
    std::int64_t next = 0;
    const ClipResult r = RunClips(
        *from, *to, o, [](const Frame&) { return true; },
        [&](const AudioBlock& b) {
            EXPECT_EQ(b.start, next);
            EXPECT_EQ(b.channels, 2);
            EXPECT_EQ(b.sampleRate, 48000);
            sound.insert(sound.end(), b.samples, b.samples + std::size_t(b.frames) * 2);
            next += b.frames;
            return true;
        });
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(r.frames, 13);                   // 3 + 10
    ASSERT_EQ(sound.size(), 2u * 62400u);      // 1.3 s at 48 kHz
    const double tone = 0.5 / std::sqrt(2.0);  // a sine's RMS
    EXPECT_NEAR(Rms(sound, 0, 14400), tone, 0.01 * tone);
    EXPECT_NEAR(Rms(sound, 24000 - 1200, 24000 + 1200), tone / std::sqrt(2.0), 0.02 * tone);
    EXPECT_EQ(Rms(sound, 33600, 62400), 0.0);

    o.audio = false;  // --no-audio
    bool heard = false;
    EXPECT_TRUE(RunClips(*from, *to, o, [](const Frame&) { return true; },
                         [&](const AudioBlock&) { return heard = true; })
                    .ok());
    EXPECT_FALSE(heard);
}

// Every container: the frames, their times, the codecs, the sound's length
// and the colour tags (BT.709 from 720 lines up).
TEST_F(Clips, VideoFilesHoldFramesTimesAndSound) {
    struct Case {
        const char* ext;
        int width, height;
        const char *video, *audio, *primaries;
    };
    const Case cases[] = {
        {".mp4", 1280, 720, "h264", "aac", "bt709"},
        {".webm", 64, 48, "vp9", "opus", "smpte170m"},
        {".mkv", kW, kH, "h264", "aac", "smpte170m"},  // the clips' own size: frames pass as decoded
        {".mov", 64, 48, "h264", "aac", "smpte170m"},
    };
    ClipRecipe sf = Numbered(FromPixel, 6, 10);
    sf.toneHz = 300;
    sf.toneAmplitude = 0.3;
    sf.soundSeconds = 0.6;
    auto from = OpenClip(dir / "from.mkv", sf);
    auto to = OpenClip(dir / "to.mkv", Numbered(ToPixel, 5, 10));
    ASSERT_TRUE(from && to);
    for (const Case& c : cases) {
        const std::string out = dir / (std::string("out") + c.ext);
        ClipOptions o;
        o.transition.effect = 2000;
        o.duration = 0.2;  // 2 frames, ending with FROM's last: 4 + 5 frames
        o.width = c.width;
        o.height = c.height;
        const ClipResult r = EncodeClips(*from, *to, o, out, EncodeOptions{});
        ASSERT_TRUE(r.ok()) << c.ext << ": " << r.error;
        VideoContents v;
        ASSERT_TRUE(ReadVideo(out, v, true)) << c.ext;
        EXPECT_EQ(v.videoCodec, c.video) << c.ext;
        EXPECT_EQ(v.audioCodec, c.audio) << c.ext;
        EXPECT_EQ(v.pixelFormat, "yuv420p") << c.ext;
        EXPECT_EQ(v.colorPrimaries, c.primaries) << c.ext;
        EXPECT_EQ(v.width, c.width);
        ASSERT_EQ(v.frameTimes.size(), 9u) << c.ext;
        for (std::size_t k = 0; k < 9; ++k) EXPECT_NEAR(v.frameTimes[k], double(k) / 10, 0.002) << c.ext << " " << k;
        EXPECT_NEAR(v.audioSeconds, 0.9, 0.05) << c.ext;  // encoders may pad their last block
        // FROM's first frame and TO's last, through the lossy codec and back.
        if (c.width < 1280) {
            EXPECT_LT(MeanDifference(v.frames.front(), FitImage(Picture(FromPixel, 0), c.width, c.height, Fit::Contain)),
                      6.0)
                << c.ext;
            EXPECT_LT(MeanDifference(v.frames.back(), FitImage(Picture(ToPixel, 4), c.width, c.height, Fit::Contain)),
                      6.0)
                << c.ext;
        }
    }
    for (const std::string& name : dir.List()) EXPECT_NE(name[0], '.') << name;  // no temporary left
}

// An HD clip stored with BT.601's matrix goes into a file tagged BT.709: the
// frames that pass as decoded and the transition's frames alike keep their
// colours for a player that reads the tags.
TEST_F(Clips, ColoursSurviveAnotherMatrix) {
    static constexpr std::uint32_t kColour = 0xFF20C040u;
    ClipRecipe s;
    s.width = 1280;
    s.height = 720;
    s.frames = 4;
    s.yuv601 = true;
    s.picture = [](int) {
        Image img;
        img.width = 1280;
        img.height = 720;
        img.pixels.assign(std::size_t(1280) * 720, kColour);
        return img;
    };
    auto clip = OpenClip(dir / "hd601.mkv", s);
    ASSERT_TRUE(clip);
    ClipOptions o;
    o.transition.effect = 2000;
    o.offset = 0.1;
    o.duration = 0.2;
    const std::string out = dir / "out.mp4";
    EncodeOptions e;
    e.preset = "ultrafast";
    const ClipResult r = EncodeClips(*clip, *clip, o, out, e);
    ASSERT_TRUE(r.ok()) << r.error;
    VideoContents v;
    ASSERT_TRUE(ReadVideo(out, v, true));
    EXPECT_EQ(v.colorSpace, "bt709");
    ASSERT_EQ(v.frames.size(), 5u);  // 1 + 4
    Image want;
    want.width = 1280;
    want.height = 720;
    want.pixels.assign(std::size_t(1280) * 720, kColour);
    for (std::size_t k = 0; k < v.frames.size(); ++k) EXPECT_LT(MeanDifference(v.frames[k], want), 2.0) << k;
}

// The API: progress over every output frame; a callback that says stop, or
// the cancel flag (in the middle of the transition, with the effect's
// threads at work), ends the run at once, and a file being written is not
// left behind.
TEST_F(Clips, ProgressCountsEveryFrameAndCancellingStopsCleanly) {
    ClipRecipe sf = Numbered(FromPixel, 12, 10);
    sf.toneHz = 440;
    sf.toneAmplitude = 0.3;
    sf.soundSeconds = 1.2;
    auto from = OpenClip(dir / "from.mkv", sf);
    auto to = OpenClip(dir / "to.mkv", Numbered(ToPixel, 10, 10));
    ASSERT_TRUE(from && to);
    ClipOptions o;
    o.transition.effect = 12005;
    o.offset = 0.4;
    o.duration = 0.6;  // frames 4..9 are the transition's; 14 in all
    std::vector<std::int64_t> counted;
    o.onProgress = [&](const Progress& p) {
        EXPECT_EQ(p.expectedFrames, 14);
        EXPECT_DOUBLE_EQ(p.fraction, double(p.frames) / 14);
        counted.push_back(p.frames);
    };
    ClipResult r = RunClips(*from, *to, o, [](const Frame&) { return true; });
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(counted.size(), 14u);
    for (std::size_t k = 0; k < counted.size(); ++k) EXPECT_EQ(counted[k], std::int64_t(k) + 1);
    o.onProgress = {};

    std::int64_t seen = 0;
    r = RunClips(*from, *to, o, [&](const Frame&) { return ++seen < 6; });
    EXPECT_TRUE(r.cancelled);
    EXPECT_TRUE(r.error.empty()) << r.error;
    EXPECT_EQ(seen, 6);
    EXPECT_EQ(r.frames, 5);

    bool heard = false;
    r = RunClips(*from, *to, o, [](const Frame&) { return true; }, [&](const AudioBlock&) { return !(heard = true); });
    EXPECT_TRUE(heard);
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(r.frames, 1);

    std::atomic<bool> cancel{false};
    o.cancel = &cancel;
    o.onProgress = [&](const Progress& p) {
        if (p.frames == 7) cancel = true;
    };
    const std::string out = dir / "out.mp4";
    r = EncodeClips(*from, *to, o, out, EncodeOptions{});
    EXPECT_TRUE(r.cancelled);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.frames, 7);
    EXPECT_FALSE(fs::exists(out));
    for (const std::string& name : dir.List()) EXPECT_NE(name[0], '.') << name;  // no temporary left
}

// Bad input: one line naming the cause, exit status 2, nothing written.
TEST_F(Clips, BadInputIsRefusedWithOneLine) {
    ASSERT_TRUE(WriteClip(dir / "from.mkv", Numbered(FromPixel, 12, 10)));
    ASSERT_TRUE(WriteClip(dir / "to.mkv", Numbered(ToPixel, 6, 10)));
    ClipRecipe soundOnly;
    soundOnly.toneHz = 200;
    soundOnly.toneAmplitude = 0.2;
    soundOnly.soundSeconds = 0.5;
    ASSERT_TRUE(WriteClip(dir / "sound.mka", soundOnly));
    std::ofstream(dir / "corrupt.mkv") << "this is no clip, only words";
    const std::string out = dir / "out.mp4";
    struct Case {
        std::vector<std::string> args;
        const char* cause;
    };
    const Case cases[] = {
        {{dir / "missing.mkv", dir / "to.mkv", "-o", out}, "No such file"},
        {{dir / "corrupt.mkv", dir / "to.mkv", "-o", out}, "nor a clip"},
        {{dir / "from.mkv", dir / "sound.mka", "-o", out}, "no video stream"},
        {{dir / "from.mkv", dir / "to.mkv", "--offset", "5", "-o", out}, "beyond the end of FROM"},
        {{dir / "from.mkv", dir / "to.mkv", "--duration", "-1", "-o", out}, "--duration"},
        {{dir / "from.mkv", dir / "to.mkv", "--codec", "nonesuch", "-o", out}, "unknown video codec"},
        {{dir / "from.mkv", dir / "to.mkv", "--pix-fmt", "yuv9000", "-o", out}, "pixel format"},
        {{dir / "from.mkv", dir / "to.mkv", "-o", dir / "no/such/dir/out.mp4"}, "cannot write"},
    };
    const std::vector<std::string> before = dir.List();
    for (const Case& c : cases) {
        std::vector<std::string> args = {"render", "-q"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const RunResult r = RunTool(args);
        EXPECT_EQ(r.status, 2) << c.cause << ": " << r.err;
        EXPECT_NE(r.err.find(c.cause), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(dir.List(), before) << c.cause;
    }
}

// The tool end to end: a clip and a picture into MP4 with sound, and Ctrl-C
// in the middle of a long one leaves nothing.
TEST_F(Clips, ToolWritesVideoAndCtrlCLeavesNothing) {
    ClipRecipe sf = Numbered(FromPixel, 10, 10);
    sf.toneHz = 440;
    sf.toneAmplitude = 0.3;
    sf.soundSeconds = 1;
    ASSERT_TRUE(WriteClip(dir / "from.mkv", sf));
    ASSERT_TRUE(WritePngFile(dir / "to.png", PatternB(kW, kH)));
    {
        const RunResult r = RunTool({"render", "-q", dir / "from.mkv", dir / "to.png", "--effect", "2000",
                                     "--duration", "0.5", "--crf", "20", "--preset", "ultrafast", "--threads", "2", "-o",
                                     dir / "out.mp4"});
        ASSERT_EQ(r.status, 0) << r.err;
        VideoContents v;
        ASSERT_TRUE(ReadVideo(dir / "out.mp4", v));
        EXPECT_EQ(v.frameTimes.size(), 10u);  // FROM's 10 frames, the last 5 under the transition
        EXPECT_NEAR(v.audioSeconds, 1.0, 0.05);
    }
    // The picture outputs take a clip's frames too: FROM's first and TO's last.
    for (const char* ext : {".webp", ".gif"}) {
        const std::string out = dir / (std::string("out") + ext);
        const RunResult r = RunTool({"render", "-q", dir / "from.mkv", dir / "to.png", "--duration", "0.5", "-o", out});
        ASSERT_EQ(r.status, 0) << ext << ": " << r.err;
        Animation anim;
        ASSERT_TRUE(ext == std::string(".webp") ? DecodeWebp(out, anim) : DecodeGif(out, anim)) << ext;
        // One second: WebP's ten frames end at 1000 ms; GIF's delays (in
        // centiseconds) sum to 100, frames its palette makes equal merged.
        ASSERT_FALSE(anim.frames.empty()) << ext;
        if (ext == std::string(".webp")) {
            EXPECT_EQ(anim.frames.size(), 10u);
            EXPECT_EQ(anim.endMs.back(), 1000);
        } else {
            EXPECT_EQ(std::accumulate(anim.endMs.begin(), anim.endMs.end(), 0), 100);
        }
        EXPECT_LT(MeanDifference(anim.frames.front(), Picture(FromPixel, 0)), 8.0) << ext;
        EXPECT_LT(MeanDifference(anim.frames.back(), PatternB(kW, kH)), 8.0) << ext;
    }
    const std::string work = dir / "long";
    fs::create_directory(work);
    // Interrupted once the temporary file holds some of the video.
    const int status = InterruptTool({"render", "-q", dir / "to.png", dir / "from.mkv", "--size", "1280x720",
                                      "--offset", "600", "-o", work + "/long.mp4"},
                                     [&] {
                                         std::uintmax_t bytes = 0;
                                         for (const auto& e : fs::directory_iterator(work)) bytes += e.file_size();
                                         return bytes > 4096;
                                     });
    EXPECT_EQ(status, 130);
    EXPECT_TRUE(fs::is_empty(work));
}

}  // namespace
}  // namespace duvivu::test
