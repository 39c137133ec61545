// TransitionMap against the real thing: for pictures that change at every
// frame, frame i composed through the map must be RunTransition's frame i
// for that frame's pair, in every family, by index and by progress, in both
// byte orders; and transitions on several threads must not disturb each other.
#include "tool.h"

#include <duvivu/render.h>
#include <duvivu/transition_map.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <thread>

namespace duvivu::test {
namespace {

// A picture of pixels drawn from a seed: every pair differs almost everywhere.
Image Noise(int w, int h, std::uint32_t seed) {
    std::mt19937 rng(seed);
    Image img;
    img.width = w;
    img.height = h;
    img.pixels.resize(std::size_t(w) * std::size_t(h));
    for (auto& p : img.pixels) p = 0xFF000000u | (rng() & 0x00FFFFFFu);
    return img;
}

// Frame `index` of a real run on this pair.
Image RealFrame(const Image& a, const Image& b, const Transition& t, std::int64_t frames, std::int64_t index) {
    Timing timing;
    timing.fps = 30;
    timing.duration = double(frames) / timing.fps;
    Image out;
    const Result r = RunTransition(a, b, t, timing, [&](const Frame& f) {
        if (f.index != index) return true;
        out.width = f.width;
        out.height = f.height;
        out.pixels.assign(f.pixels, f.pixels + std::size_t(f.width) * std::size_t(f.height));
        return false;
    });
    EXPECT_TRUE(r.error.empty()) << r.error;
    return out;
}

// The first pixel whose colour differs, as text ("" when the same).
std::string FirstDifference(const Image& want, const std::vector<std::uint32_t>& got) {
    if (want.pixels.size() != got.size()) return "sizes differ";
    for (std::size_t i = 0; i < got.size(); ++i) {
        if ((want.pixels[i] ^ got[i]) & 0x00FFFFFFu) {
            char text[96];
            std::snprintf(text, sizeof text, "pixel (%d, %d): want %06x, got %06x", int(i % want.width),
                          int(i / want.width), want.pixels[i] & 0xFFFFFFu, got[i] & 0xFFFFFFu);
            return text;
        }
    }
    return "";
}

std::uint32_t SwapRB(std::uint32_t p) { return (p & 0xFF00FF00u) | (p >> 16 & 0xFFu) | (p & 0xFFu) << 16; }

// How the frames are made: through the map; by real runs where decoding
// finds pixels the effect combined (a shrinking stretch ANDs pixels); by
// real runs from the start (the transition composes colours).
enum Way { Replays, Detects, Composes };
struct Case {
    const char* name;
    Transition t;
    Way way;
};

Transition Make(int effect, int grain = 4) {
    Transition t;
    t.effect = effect;
    t.grain = grain;
    return t;
}

std::vector<Case> Cases() {
    std::vector<Case> cases = {
        {"strip wipe", Make(2000), Replays},
        {"paired wipe", Make(2010), Replays},
        {"quadrant wipe", Make(2100), Replays},
        {"box wipe", Make(3002), Replays},
        {"radial sweep", Make(4003), Replays},
        {"push", Make(5001), Replays},
        {"slide", Make(6002), Replays},
        {"fold", Make(7001), Replays},
        {"stretch", Make(8001), Detects},
        {"zoom", Make(9000), Detects},
        {"falling bands", Make(10001), Replays},
        {"blinds", Make(11002), Replays},
        {"dissolve grain 1", Make(12005, 1), Replays},
        {"dissolve grain 3", Make(12003, 3), Replays},
        {"checkerboard", Make(13002), Replays},
        {"spiral", Make(14001), Replays},
        {"iris", Make(15010), Replays},
        {"spiral throw", Make(17000), Replays},
        {"wave", Make(18001), Replays},
        {"wave of bits", Make(18003), Replays},
        {"peel", Make(19000), Replays},
        {"mirrored peel", Make(20002), Replays},
        {"swap", Make(21001), Replays},
        {"streak", Make(22000), Detects},
        {"fade", Make(24000), Composes},
        {"plain copy", Make(1000), Replays},
    };
    for (Case& c : cases)
        if (c.t.effect >= 18000 && c.t.effect <= 18003) c.t.speed = 6, c.t.cycles = 2;
    Transition bar = Make(2001);
    bar.edgeBarWidth = 3;
    bar.edgeBarColor = 0x20C0FF;
    cases.push_back({"strip wipe with edge bar", bar, Replays});
    Transition passes = Make(2002);
    passes.passes = 3;
    cases.push_back({"three passes", passes, Replays});
    Transition transparent = Make(2000);
    transparent.transparentColor = 0x000000;
    cases.push_back({"transparent colour", transparent, Composes});
    Transition rop = Make(5000);
    rop.rop = 0x00660046;  // SRCINVERT
    cases.push_back({"raster operation", rop, Composes});
    Transition rect = Make(3001);
    rect.rect = Rect{5, 3, 20, 14};
    cases.push_back({"part of the picture", rect, Replays});
    return cases;
}

TEST(TransitionMap, EveryFrameIsTheRealRunsFrameForItsPair) {
    const int w = 36, h = 24;
    const std::int64_t frames = 9;
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        TransitionMap map(c.t, w, h);
        ASSERT_TRUE(map.error().empty()) << map.error();
        for (std::int64_t i = 0; i < frames; ++i) {
            // A new pair at every frame, as two playing clips give.
            const Image a = Noise(w, h, 100 + std::uint32_t(i)), b = Noise(w, h, 200 + std::uint32_t(i));
            std::vector<std::uint32_t> out(a.pixels.size());
            ASSERT_TRUE(map.Compose(i, frames, a.pixels.data(), b.pixels.data(), out.data())) << map.error();
            EXPECT_EQ(FirstDifference(RealFrame(a, b, c.t, frames, i), out), "") << "frame " << i;
        }
        const TransitionMap::Stats s = map.stats();
        if (c.way == Replays) {
            EXPECT_EQ(s.replayed, frames - 1) << "every frame after the first comes through the map";
            EXPECT_EQ(s.restarts, 1) << "frames in order reuse one held run";
        } else if (c.way == Detects) {
            EXPECT_GT(s.realRuns, 0);
        } else {
            EXPECT_EQ(s.replayed, 0);
            EXPECT_EQ(s.restarts, 0);
        }
    }
}

TEST(TransitionMap, ProgressOrderAndByteOrderGiveTheSameFrames) {
    // Progress i / (n - 1) is frame i; frames asked for out of order restart
    // the held runs and still agree; frei0r's R, G, B, A order comes back
    // in that order.
    const int w = 40, h = 28;
    const std::int64_t frames = 13;
    for (const Transition& t : {Make(12005, 1), Make(5003), Make(19001)}) {
        SCOPED_TRACE(t.effect);
        const Image a = Noise(w, h, 7), b = Noise(w, h, 8);
        TransitionMap byIndex(t, w, h), byProgress(t, w, h);
        std::vector<std::uint32_t> want(a.pixels.size()), got(a.pixels.size());
        std::vector<std::uint32_t> ra(a.pixels.size()), rb(a.pixels.size());
        for (std::size_t i = 0; i < ra.size(); ++i) {
            ra[i] = SwapRB(a.pixels[i]);
            rb[i] = SwapRB(b.pixels[i]);
        }
        for (const std::int64_t i : {0, 3, 6, 12, 2, 9, 8, 1}) {
            ASSERT_TRUE(byIndex.Compose(i, frames, a.pixels.data(), b.pixels.data(), want.data()));
            EXPECT_EQ(FirstDifference(RealFrame(a, b, t, frames, i), want), "") << "frame " << i;
            ASSERT_TRUE(byProgress.ComposeAt(double(i) / double(frames - 1), ra.data(), rb.data(), got.data(),
                                             PixelOrder::RGBA));
            for (auto& p : got) p = SwapRB(p);
            Image wantImage{w, h, want};
            EXPECT_EQ(FirstDifference(wantImage, got), "") << "progress of frame " << i;
        }
        EXPECT_GE(byIndex.stats().restarts, 2);
    }
}

TEST(TransitionMap, RefusesWhatCannotRun) {
    EXPECT_FALSE(TransitionMap(Make(2000), 0, 10).error().empty());
    EXPECT_FALSE(TransitionMap(Make(2000), 20000, 10).error().empty());
    Transition outside = Make(2000);
    outside.rect = Rect{5, 5, 20, 20};
    EXPECT_FALSE(TransitionMap(outside, 10, 10).error().empty());
    // A transition the library refuses (a wave's speed beyond 256) fails at
    // its first frame after the first picture, and says why.
    Transition wave = Make(18000);
    wave.speed = 300;
    TransitionMap refused(wave, 8, 8);
    std::vector<std::uint32_t> a(64, 1), b(64, 2), out(64);
    EXPECT_TRUE(refused.Compose(0, 5, a.data(), b.data(), out.data()));
    EXPECT_FALSE(refused.Compose(2, 5, a.data(), b.data(), out.data()));
    EXPECT_NE(refused.error().find("-13"), std::string::npos) << refused.error();
}

TEST(TransitionMap, TransitionsOnSeveralThreadsRunSideBySide) {
    // Each thread installs its own clock and status callback: four
    // transitions at once give exactly the frames they give one by one.
    const int w = 48, h = 32;
    const Transition kinds[] = {Make(2000), Make(12005, 2), Make(5002), Make(19003)};
    auto runAll = [&](const Transition& t, std::vector<Image>& frames) {
        Timing timing;
        timing.fps = 30;
        timing.duration = 0.5;
        const Result r = RunTransition(Noise(w, h, 1), Noise(w, h, 2), t, timing, [&](const Frame& f) {
            Image img{f.width, f.height, {}};
            img.pixels.assign(f.pixels, f.pixels + std::size_t(f.width) * std::size_t(f.height));
            frames.push_back(std::move(img));
            return true;
        });
        EXPECT_TRUE(r.ok()) << r.error;
    };
    std::vector<Image> alone[4], together[4];
    for (int k = 0; k < 4; ++k) runAll(kinds[k], alone[k]);
    std::vector<std::thread> threads;
    for (int k = 0; k < 4; ++k) threads.emplace_back([&, k] { runAll(kinds[k], together[k]); });
    for (auto& th : threads) th.join();
    for (int k = 0; k < 4; ++k) {
        ASSERT_EQ(alone[k].size(), together[k].size()) << kinds[k].effect;
        for (std::size_t i = 0; i < alone[k].size(); ++i)
            EXPECT_EQ(FirstDifference(alone[k][i], together[k][i].pixels), "") << kinds[k].effect << " frame " << i;
    }
}

}  // namespace
}  // namespace duvivu::test
