// The C++ API: frames in order with their timestamps, cancellation, and
// the pictures' helpers.
#include "tool.h"

#include <duvivu/media.h>
#include <duvivu/render.h>

#include <duvivu15r.h>
#include <gdi/gdi.h>

#include <gtest/gtest.h>
#include <webp/encode.h>

#include <filesystem>
#include <fstream>

namespace duvivu::test {
namespace {

// Runs a whole transition and checks the count, times, end pictures and progress. At 25 frames a
// second, 0.8 seconds gives 20 frames, stamped 0, 0.04 and so on up to 0.76.
TEST(RenderApi, FramesArriveInOrderOnTheOutputClock) {
    const Image a = PatternA(40, 30), b = PatternB(40, 30);
    Transition t;
    t.effect = 12005;
    Timing timing;
    timing.fps = 25;
    timing.duration = 0.8;
    std::vector<double> times;
    std::vector<double> fractions;
    timing.onProgress = [&](const Progress& p) { fractions.push_back(p.fraction); };
    Image last;
    const Result r = RunTransition(a, b, t, timing, [&](const Frame& f) {
        // The size of times is the number of frames seen so far, so this check has to come before
        // the push.
        EXPECT_EQ(f.index, std::int64_t(times.size()));
        times.push_back(f.time);
        last.width = f.width;
        last.height = f.height;
        // The pixels are copied out so that the last frame can still be compared after the run
        // returns.
        last.pixels.assign(f.pixels, f.pixels + f.width * f.height);
        if (f.index == 0) {
            Image first = last;
            EXPECT_TRUE(SameRgb(first, a));
        }
        return true;
    });
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(r.frames, 20);
    EXPECT_DOUBLE_EQ(r.duration, 0.8);
    for (std::size_t i = 0; i < times.size(); ++i) EXPECT_DOUBLE_EQ(times[i], double(i) / 25);
    // The last frame must already show b in full, although its time is 0.76 and not 0.8.
    EXPECT_TRUE(SameRgb(last, b));
    ASSERT_FALSE(fractions.empty());
    // Sorted order allows repeated fractions but no step backwards.
    EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
    EXPECT_DOUBLE_EQ(fractions.back(), 1.0);
}

// A paced render measures the transition's length first, but its drawing
// reaches the pixels once: a witness pixel the transfer inverts before each
// call of the library changes once per pass, and the frames still run from
// FROM to TO.  The codes cover each clock: pauses, reports only (a fade at
// delay 0 is paced by its pauses too), and copies only (the waves).
TEST(RenderApi, OneRunDrawsPerRender) {
    using namespace gdi;
    const int w = 48, h = 32;
    const Image a = PatternA(w, h), b = PatternB(w, h);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* toBits = nullptr;
    void* witnessBits = nullptr;
    HDC toDc = CreateCompatibleDC(nullptr), witnessDc = CreateCompatibleDC(nullptr);
    HBITMAP toBmp = CreateDIBSection(toDc, &info, DIB_RGB_COLORS, &toBits, nullptr, 0);
    HBITMAP witnessBmp = CreateDIBSection(witnessDc, &info, DIB_RGB_COLORS, &witnessBits, nullptr, 0);
    ASSERT_TRUE(toBmp && witnessBmp);
    HGDIOBJ oldTo = SelectObject(toDc, toBmp), oldWitness = SelectObject(witnessDc, witnessBmp);
    std::copy(b.pixels.begin(), b.pixels.end(), static_cast<std::uint32_t*>(toBits));
    auto* witness = static_cast<volatile std::uint32_t*>(witnessBits);

    for (const int code : {24000, 12005, 2000, 5000, 18000}) {
        for (const int passes : {1, 2}) {
            SCOPED_TRACE(std::to_string(code) + " x" + std::to_string(passes));
            int calls = 0, drawn = 0;
            const Transfer transfer = [&](HDC screen, int sw, int sh, const EffectArgs& e) {
                ++calls;
                const std::uint32_t before = witness[0];
                PatBlt(witnessDc, 0, 0, 1, 1, DSTINVERT);
                GdiFlush();
                if (witness[0] != before) ++drawn;
                return Qor_EfxEffectBlt(screen, 0, 0, sw, sh, toDc, 0, 0, e.effect, e.grain, e.delay, e.speed,
                                        e.cycles, e.pass, e.passCount, e.transparent, e.transparentColor,
                                        e.edgeBarWidth, e.edgeBarColor, e.rop);
            };
            Transition t;
            t.effect = code;
            t.passes = passes;
            Timing timing;
            timing.fps = 20;
            timing.duration = 0.5;
            Image last;
            const Result r = RunTransfer(a, transfer, t, timing, [&](const Frame& f) {
                last.width = f.width;
                last.height = f.height;
                last.pixels.assign(f.pixels, f.pixels + f.width * f.height);
                return true;
            });
            ASSERT_TRUE(r.ok()) << r.error << " " << r.libraryResult;
            EXPECT_EQ(r.frames, 10);
            EXPECT_GT(calls, passes);  // the length was measured by a run of its own
            EXPECT_EQ(drawn, passes);
            if (code != 18000) EXPECT_TRUE(SameRgb(last, b));  // the waves end where they began
        }
    }
    SelectObject(toDc, oldTo);
    SelectObject(witnessDc, oldWitness);
    DeleteObject(toBmp);
    DeleteObject(witnessBmp);
    DeleteDC(toDc);
    DeleteDC(witnessDc);
}

TEST(RenderApi, TransparentPixelsMatchWhateverTheirAlphaByte) {
    // Pictures decoded from files carry an opaque alpha byte; the
    // transparent colour must still match every pixel that shows it.
    Image a, b;
    a.width = b.width = 8;
    a.height = b.height = 2;
    a.pixels.assign(16, 0xFFFF0000u);
    b.pixels.assign(16, 0xFF0A1E46u);
    // The one pixel of b that differs from the transparent colour, so it alone should replace a.
    b.pixels[5] = 0xFF00FF00u;
    Transition t;
    t.effect = 1000;
    // Given with a zero top byte, while the pixels of b carry 0xFF there; a comparison of all 32
    // bits would match nothing.
    t.transparentColor = 0x0A1E46;
    Timing timing;
    timing.fps = 10;
    timing.duration = 0.2;
    Image last;
    const Result r = RunTransition(a, b, t, timing, [&](const Frame& f) {
        last.width = f.width;
        last.height = f.height;
        last.pixels.assign(f.pixels, f.pixels + f.width * f.height);
        return true;
    });
    ASSERT_TRUE(r.ok()) << r.error;
    // Pixel 5 ends green from b; the other 15 keep the red of a. The mask leaves the alpha byte
    // out of the comparison.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(last.pixels[i] & 0xFFFFFFu, i == 5 ? 0x00FF00u : 0xFF0000u) << i;
}

TEST(RenderApi, CancelStopsAtOnce) {
    const Image a = PatternA(40, 30), b = PatternB(40, 30);
    Transition t;
    t.effect = 2000;
    t.grain = 1;
    Timing timing;
    timing.duration = 10;
    std::int64_t seen = 0;
    const Result r = RunTransition(a, b, t, timing, [&](const Frame& f) {
        ++seen;
        return f.index < 5;
    });
    EXPECT_TRUE(r.cancelled);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(seen, 6);
    EXPECT_EQ(r.frames, 6);

    // The cancel flag works as well, and the next run is unaffected.
    std::atomic<bool> stop{true};
    timing.cancel = &stop;
    EXPECT_TRUE(RunTransition(a, b, t, timing, [](const Frame&) { return true; }).cancelled);
    timing.cancel = nullptr;
    EXPECT_TRUE(RunTransition(a, b, t, timing, [](const Frame&) { return true; }).ok());

    // Stopped in the middle of pauses of 49 days between thousands of cells
    // that report nothing, the rest still end at once.
    t.effect = 12005;
    t.delay = 0xFFFFFFF0u;
    Timing own;
    own.duration = 0;  // the library's own clock
    own.fps = 1000;
    const Image c = PatternA(400, 300), d = PatternB(400, 300);
    seen = 0;
    const Result stopped = RunTransition(c, d, t, own, [&](const Frame&) { return ++seen < 3; });
    EXPECT_TRUE(stopped.cancelled);
    EXPECT_EQ(seen, 3);
}

// WebP stills are read by libwebp, alpha composed over black as for PNG;
// an animated WebP is refused with its reason, and a damaged still that
// FFmpeg's own decoder aborts on is read as libwebp reads it.
TEST(RenderApi, ReadsWebpStillsWithLibwebp) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "duvivu-webp-read";
    std::filesystem::create_directories(dir);
    const std::uint8_t bgra[] = {0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 128, 10, 20, 30, 0};
    std::uint8_t* encoded = nullptr;
    const std::size_t size = WebPEncodeLosslessBGRA(bgra, 2, 2, 8, &encoded);
    ASSERT_GT(size, 0u);
    const std::string still = (dir / "still.webp").string();
    {
        std::ofstream out(still, std::ios::binary);
        out.write(reinterpret_cast<const char*>(encoded), std::streamsize(size));
    }
    WebPFree(encoded);
    Image img;
    std::string error;
    ASSERT_TRUE(LoadImage(still, img, error)) << error;
    ASSERT_EQ(img.width, 2);
    ASSERT_EQ(img.height, 2);
    EXPECT_EQ(img.pixels, (std::vector<std::uint32_t>{0xFFFF0000u, 0xFF00FF00u, 0xFF000080u, 0xFF000000u}));
    EXPECT_TRUE(IsPictureFile(still));

    const std::string fuzz = DUVIVU_SOURCE_DIR "/fuzz";
    EXPECT_FALSE(LoadImage(fuzz + "/corpus/clip_reader/webp-animated", img, error));
    EXPECT_NE(error.find("animated WebP"), std::string::npos) << error;
    const auto damaged = Media::Open(fuzz + "/regressions/clip_reader/webp-ffmpeg-decoder-aborts", error);
    ASSERT_TRUE(damaged) << error;
    EXPECT_TRUE(damaged->info().still);
    std::filesystem::remove_all(dir);
}

TEST(RenderApi, RefusesMismatchedPictures) {
    // The widths differ by one pixel, 10 against 11, and the refusal must also carry a reason.
    const Result r = RunTransition(PatternA(10, 10), PatternB(11, 10), Transition{}, Timing{},
                                   [](const Frame&) { return true; });
    EXPECT_FALSE(r.ok());
    EXPECT_FALSE(r.error.empty());
    Transition outside;
    // Both pictures are 10 by 10 here, which leaves the rectangle as the only cause of the error.
    outside.rect = Rect{5, 5, 10, 10};
    EXPECT_FALSE(RunTransition(PatternA(10, 10), PatternB(10, 10), outside, Timing{},
                               [](const Frame&) { return true; })
                     .error.empty());
}

// Fits a white 40 by 10 picture into a 20 by 20 square, so any pixel that is not white was added
// by the fit.
TEST(RenderApi, FitKeepsTheAspectOrFills) {
    Image white;
    white.width = 40;
    white.height = 10;
    white.pixels.assign(400, 0xFFFFFFFFu);
    // Halving the picture to 20 by 5 keeps its shape and leaves 15 rows to fill: row 0 is black,
    // while row 10 falls inside the picture.
    const Image contain = FitImage(white, 20, 20, Fit::Contain);
    EXPECT_EQ(contain.at(10, 0) & 0xFFFFFF, 0u);  // letterbox
    EXPECT_EQ(contain.at(10, 10) & 0xFFFFFF, 0xFFFFFFu);
    // Filling the height needs a scale of 2, giving 80 by 20 with the extra width cut off, so no
    // black remains.
    const Image cover = FitImage(white, 20, 20, Fit::Cover);
    const Image stretch = FitImage(white, 20, 20, Fit::Stretch);
    for (std::uint32_t p : cover.pixels) ASSERT_EQ(p & 0xFFFFFF, 0xFFFFFFu);
    for (std::uint32_t p : stretch.pixels) ASSERT_EQ(p & 0xFFFFFF, 0xFFFFFFu);
    // A picture that already has the wanted size must come back with the same colours.
    const Image same = FitImage(PatternA(20, 20), 20, 20, Fit::Contain);
    EXPECT_TRUE(SameRgb(same, PatternA(20, 20)));
}

TEST(RenderApi, DescribesCodesFromTheDispatchTable) {
    const EffectInfo dissolve = DescribeEffect(12005);
    EXPECT_STREQ(dissolve.family, "dissolves");
    EXPECT_TRUE(dissolve.built);
    EXPECT_FALSE(RunsAsPlainCopy(12005));
    EXPECT_FALSE(RunsAsPlainCopy(0));
    EXPECT_FALSE(RunsAsPlainCopy(1000));
    EXPECT_TRUE(RunsAsPlainCopy(99999));
    // The offset packs four two-bit digits, highest pair first: 10, 01, 11, 00 is 156, making code
    // 2199 and digits 2, 1, 3, 0.
    const EffectInfo quadrant = DescribeEffect(2043 + 0b10'01'11'00);
    EXPECT_TRUE(quadrant.parametric);
    EXPECT_EQ(quadrant.digits[0], 2);
    EXPECT_EQ(quadrant.digits[1], 1);
    EXPECT_EQ(quadrant.digits[2], 3);
    EXPECT_EQ(quadrant.digits[3], 0);
    // Ties the two queries together without fixing whether the effect is built: the base code,
    // with all digits zero, runs as a plain copy exactly when code 2199 reports not built.
    EXPECT_EQ(RunsAsPlainCopy(2043), !quadrant.built);
}

}  // namespace
}  // namespace duvivu::test
