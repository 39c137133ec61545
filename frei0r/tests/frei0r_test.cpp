// The plugin through the frei0r interface, as a host loads it: its
// parameters, its frames against the renderer's, instances side by side,
// and values and frames it must not trip over.
#include "plugin.h"

#include <duvivu/render.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <random>
#include <set>
#include <thread>

namespace duvivu::test {
namespace {

using Frame32 = std::vector<std::uint32_t>;

// R, G, B, A bytes in memory: the word 0xAABBGGRR.
Frame32 NoiseRgba(int w, int h, std::uint32_t seed) {
    // The seed alone decides the frame, so a test can build the same input again for another
    // instance or for the renderer and compare results exactly.
    std::mt19937 rng(seed);
    Frame32 f(std::size_t(w) * std::size_t(h));
    // The top byte is alpha in this layout. It is forced to 0xFF and the three colour bytes stay
    // random.
    for (auto& p : f) p = rng() | 0xFF000000u;
    return f;
}

// Moves bytes 0 and 2 across and leaves green and alpha where they are: 0xFF112233 keeps
// 0xFF002200, takes 0x11 down and 0x33 up, and becomes 0xFF332211. Applied twice it gives the word
// back, so one function serves both directions.
std::uint32_t SwapRB(std::uint32_t p) { return (p & 0xFF00FF00u) | (p >> 16 & 0xFFu) | (p & 0xFFu) << 16; }

// The renderer takes its words with red and blue the other way round from the plugin, so each
// pixel is swapped on the way in, and RendererFrame swaps it back on the way out.
Image ToImage(const Frame32& rgba, int w, int h) {
    Image img{w, h, {}};
    img.pixels.reserve(rgba.size());
    for (std::uint32_t p : rgba) img.pixels.push_back(SwapRB(p));
    return img;
}

// Frame `index` of `frames` that the renderer shows for this pair.
Frame32 RendererFrame(const Frame32& a, const Frame32& b, int w, int h, const Transition& t, std::int64_t frames,
                      std::int64_t index) {
    // The duration is derived from the frame count so that the run has `frames` frames: 11 frames
    // at 25 per second are 0.44 s.
    Timing timing;
    timing.fps = 25;
    timing.duration = double(frames) / timing.fps;
    Frame32 out;
    // Frames before the wanted one are passed over with true. Once it is copied, false says that
    // no more are needed. If the index never comes up, the result stays empty and RgbDifferences
    // reports it as a mismatch.
    const Result r = RunTransition(ToImage(a, w, h), ToImage(b, w, h), t, timing, [&](const Frame& f) {
        if (f.index != index) return true;
        for (std::size_t i = 0; i < std::size_t(w) * std::size_t(h); ++i) out.push_back(SwapRB(f.pixels[i]));
        return false;
    });
    EXPECT_TRUE(r.error.empty()) << r.error;
    return out;
}

std::size_t RgbDifferences(const Frame32& x, const Frame32& y) {
    // Frames of different size must never count as equal, so the result is one more than the
    // larger pixel count: an empty frame against 851 pixels gives 852.
    if (x.size() != y.size()) return std::max(x.size(), y.size()) + 1;
    std::size_t n = 0;
    // Counts pixels, not channels: a pixel adds 1 however many of its colour bytes differ. The
    // mask drops alpha, so only the colours are held against the renderer.
    for (std::size_t i = 0; i < x.size(); ++i) n += ((x[i] ^ y[i]) & 0x00FFFFFFu) != 0;
    return n;
}

// Each test gets a fresh fixture and with it its own Plugin. The fatal assertion in SetUp keeps a
// test body from running when the plugin did not load.
class Frei0rPlugin : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(plugin.ok()) << dlerror(); }
    Frame32 Update(f0r_instance_t in, const Frame32& a, const Frame32& b, double time = 0) {
        // The fill value has alpha 0xDE, which no noise frame has, so a pixel the plugin leaves
        // unwritten cannot pass for a copied input pixel.
        Frame32 out(a.size(), 0xDEADBEEFu);
        plugin.update2(in, time, a.data(), b.data(), nullptr, out.data());
        return out;
    }
    Plugin plugin;
};

TEST_F(Frei0rPlugin, ParametersEnumerateWithNamesKindsAndDefaults) {
    f0r_plugin_info_t info{};
    plugin.info(&info);
    EXPECT_STREQ(info.name, "duvivu");
    EXPECT_EQ(info.plugin_type, F0R_PLUGIN_TYPE_MIXER2);
    EXPECT_EQ(info.color_model, F0R_COLOR_MODEL_RGBA8888);
    EXPECT_EQ(info.frei0r_version, FREI0R_MAJOR_VERSION);
    struct Expected {
        const char* name;
        int type;
    };
    // The order is part of the check: hosts set and get parameters by index, so moving an entry
    // changes what an index means.
    const Expected expected[] = {
        {"effect", F0R_PARAM_STRING},         {"grain", F0R_PARAM_STRING},
        {"progress", F0R_PARAM_DOUBLE},       {"start", F0R_PARAM_STRING},
        {"duration", F0R_PARAM_STRING},       {"edge-bar-width", F0R_PARAM_STRING},
        {"edge-bar-color", F0R_PARAM_COLOR},  {"transparent", F0R_PARAM_BOOL},
        {"transparent-color", F0R_PARAM_COLOR}, {"rop", F0R_PARAM_STRING},
        {"passes", F0R_PARAM_STRING},
    };
    // Fatal, because the loop below uses this count to index `expected` and a larger one would
    // read past its end.
    ASSERT_EQ(info.num_params, int(std::size(expected)));
    for (int i = 0; i < info.num_params; ++i) {
        f0r_param_info_t p{};
        plugin.paramInfo(&p, i);
        EXPECT_STREQ(p.name, expected[i].name);
        EXPECT_EQ(p.type, expected[i].type) << p.name;
        ASSERT_NE(p.explanation, nullptr);
        EXPECT_GT(std::strlen(p.explanation), 20u) << p.name;
    }
    f0r_instance_t in = plugin.construct(16, 16);
    EXPECT_EQ(plugin.GetString(in, "effect"), "12005");
    EXPECT_EQ(plugin.GetString(in, "rop"), "SRCCOPY");
    EXPECT_EQ(plugin.GetString(in, "passes"), "1");
    EXPECT_EQ(plugin.GetDouble(in, "progress"), 0.0);
    // Starts at zero, so a sum of 3 can only come from the plugin. Components are clamped to 0..1,
    // so that sum means each of them is 1.
    f0r_param_color_t bar{};
    plugin.get(in, &bar, plugin.Index("edge-bar-color"));
    EXPECT_EQ(bar.r + bar.g + bar.b, 3.0f);
    plugin.destruct(in);
}

TEST_F(Frei0rPlugin, FramesAreTheRenderersAtTheirProgress) {
    // Odd sizes, a new pair at every frame; the ends are the inputs
    // themselves, every byte, and each frame between is the renderer's.
    struct Case {
        const char* effect;
        int w, h;
    };
    const std::int64_t frames = 11;
    for (const Case c : {Case{"2000", 37, 23}, Case{"5001", 30, 17}, Case{"12005", 41, 29}, Case{"19002", 33, 33},
                         Case{"24000", 20, 12}}) {
        SCOPED_TRACE(c.effect);
        f0r_instance_t in = plugin.construct(unsigned(c.w), unsigned(c.h));
        plugin.SetString(in, "effect", c.effect);
        // The grain is given to both sides, so the comparison does not depend on how the plugin or
        // the renderer would pick one for itself.
        plugin.SetString(in, "grain", "3");
        Transition t;
        t.effect = std::atoi(c.effect);
        t.grain = 3;
        for (std::int64_t i = 0; i < frames; ++i) {
            // Seeds run from 10 to 20 for the first input and from 50 to 60 for the second, so no
            // two frames share pixels and one built from an earlier pair would show.
            const Frame32 a = NoiseRgba(c.w, c.h, 10 + std::uint32_t(i)), b = NoiseRgba(c.w, c.h, 50 + std::uint32_t(i));
            // The first frame is at 0 and the last at 1, hence the division by frames - 1: with 11
            // frames, frame 3 is at 0.3.
            plugin.SetDouble(in, "progress", double(i) / double(frames - 1));
            const Frame32 out = Update(in, a, b);
            if (i == 0) {
                EXPECT_EQ(out, a);
            }
            // The fade is left out of the check against the second input; its last frame is still
            // compared with the renderer's below.
            if (i == frames - 1 && t.effect != 24000) {
                EXPECT_EQ(out, b);
            }
            EXPECT_EQ(RgbDifferences(out, RendererFrame(a, b, c.w, c.h, t, frames, i)), 0u) << "frame " << i;
        }
        plugin.destruct(in);
    }
}

TEST_F(Frei0rPlugin, WithADurationProgressFollowsTheHostsTime) {
    const int w = 24, h = 18;
    const Frame32 a = NoiseRgba(w, h, 1), b = NoiseRgba(w, h, 2);
    // `timed` derives its progress from the time passed to update, while `keyed` is given the same
    // progress as a parameter.
    f0r_instance_t timed = plugin.construct(w, h), keyed = plugin.construct(w, h);
    for (f0r_instance_t in : {timed, keyed}) plugin.SetString(in, "effect", "2003");
    plugin.SetString(timed, "start", "2");
    // The spaces are deliberate: the plugin trims the text before it reads the number.
    plugin.SetString(timed, "duration", " 0.8 ");
    plugin.SetDouble(timed, "progress", 0.9);  // not used while a duration is set
    for (const double time : {0.0, 2.0, 2.2, 2.4, 2.6, 2.8, 9.0}) {
        // The same expression the plugin uses, so both sides round alike. Time 2.4 gives 0.4 /
        // 0.8, about 0.5; times up to 2.0 give 0 and 9.0 is clamped to 1.
        plugin.SetDouble(keyed, "progress", std::clamp((time - 2.0) / 0.8, 0.0, 1.0));
        EXPECT_EQ(Update(timed, a, b, time), Update(keyed, a, b)) << "time " << time;
    }
    plugin.destruct(timed);
    plugin.destruct(keyed);
}

// The threads of this process: a transition held between frames keeps the
// threads its runs stand on, one started again gets new ones.
std::set<std::string> Threads() {
    // Thread ids are collected rather than counted, so a run that ends and is replaced by another
    // shows even when the number of threads stays the same.
    std::set<std::string> ids;
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/task")) ids.insert(e.path().filename());
    return ids;
}

// The threads once those joined have left the list: the kernel may still
// list a thread for a moment after its join has returned.
std::set<std::string> ThreadsOnceGone(const std::set<std::string>& expected) {
    std::set<std::string> ids = Threads();
    // Waits at most 400 times 5 ms, about two seconds, then returns the last list as it is, so the
    // caller's comparison fails instead of hanging.
    for (int i = 0; i < 400 && ids != expected; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ids = Threads();
    }
    return ids;
}

TEST_F(Frei0rPlugin, ParametersSetAgainEveryFrameKeepTheTransitionGoing) {
    // MLT sets every parameter before every frame.  The same values must not
    // start the transition again (each frame would then cost the transition
    // up to it); a changed one must.
    const int w = 32, h = 20, frames = 12;
    f0r_instance_t in = plugin.construct(w, h);
    // Progress, start and duration do not mark the transition as changed in the plugin; the other
    // parameters do. The next update then compares the new transition with the held one and keeps
    // the map when they are equal.
    auto setAll = [&](const char* grain, double progress) {
        plugin.SetString(in, "effect", "2002");
        plugin.SetString(in, "grain", grain);
        plugin.SetString(in, "start", "0");
        plugin.SetString(in, "duration", "0");
        plugin.SetString(in, "edge-bar-width", "2");
        plugin.SetColour(in, "edge-bar-color", 1, 0.5f, 0);
        plugin.SetDouble(in, "transparent", 0);
        plugin.SetColour(in, "transparent-color", 0, 0, 0);
        plugin.SetString(in, "rop", "SRCCOPY");
        plugin.SetString(in, "passes", "1");
        plugin.SetDouble(in, "progress", progress);
    };
    // Taken after construct and still without the runs' threads, because the map is only made in
    // the first update.
    const std::set<std::string> before = Threads();
    std::set<std::string> held;
    for (int i = 1; i < frames - 1; ++i) {
        setAll("2", double(i) / (frames - 1));
        Update(in, NoiseRgba(w, h, std::uint32_t(i)), NoiseRgba(w, h, 99 + std::uint32_t(i)));
        if (i == 1) {
            held = Threads();
            // Without threads to watch, the comparisons below would hold whether or not the
            // transition was restarted.
            ASSERT_GT(held.size(), before.size()) << "the runs stand on threads of their own";
        }
        EXPECT_EQ(Threads(), held) << "frame " << i;
    }
    // Only the grain differs from the values before, which is enough for the plugin to drop its
    // map and make another.
    setAll("3", 0.5);
    Update(in, NoiseRgba(w, h, 1), NoiseRgba(w, h, 2));
    EXPECT_NE(Threads(), held) << "a new grain starts the transition again";
    plugin.destruct(in);
    EXPECT_EQ(ThreadsOnceGone(before), before) << "destruct ends the runs";
}

TEST_F(Frei0rPlugin, InstancesKeepToThemselvesOnOneThreadOrMany) {
    // Two instances with different codes, asked in turn and then on four
    // threads at once, give exactly what each gives alone.
    const int w = 40, h = 30, frames = 16;
    const char* codes[] = {"2000", "12005", "5002", "19001"};
    // The input seeds depend on the frame and not on the code, so results for one code can be
    // compared across the three ways of running, and results for two codes differ only through the
    // code.
    auto run = [&](int k, std::vector<Frame32>& got, f0r_instance_t in) {
        for (int i = 0; i < frames; ++i) {
            plugin.SetDouble(in, "progress", double(i) / (frames - 1));
            got.push_back(Update(in, NoiseRgba(w, h, 3 * std::uint32_t(i)), NoiseRgba(w, h, 7 * std::uint32_t(i) + 1)));
        }
    };
    auto make = [&](int k) {
        f0r_instance_t in = plugin.construct(w, h);
        plugin.SetString(in, "effect", codes[k]);
        plugin.SetString(in, "grain", "2");
        return in;
    };
    std::vector<Frame32> alone[4], inTurn[4], threaded[4];
    for (int k = 0; k < 4; ++k) {
        f0r_instance_t in = make(k);
        run(k, alone[k], in);
        plugin.destruct(in);
    }
    {
        // The two instances alternate on one thread at every frame, so state shared between them
        // would disturb one or the other.
        f0r_instance_t x = make(0), y = make(1);
        for (int i = 0; i < frames; ++i) {
            for (int k = 0; k < 2; ++k) {
                f0r_instance_t in = k == 0 ? x : y;
                plugin.SetDouble(in, "progress", double(i) / (frames - 1));
                inTurn[k].push_back(
                    Update(in, NoiseRgba(w, h, 3 * std::uint32_t(i)), NoiseRgba(w, h, 7 * std::uint32_t(i) + 1)));
            }
        }
        plugin.destruct(x);
        plugin.destruct(y);
    }
    std::vector<std::thread> threads;
    for (int k = 0; k < 4; ++k)
        threads.emplace_back([&, k] {
            // Each thread makes, runs and destroys its own instance and fills only its own element
            // of `threaded`, so the test needs no lock. The index is captured by value because the
            // loop variable moves on.
            f0r_instance_t in = make(k);
            run(k, threaded[k], in);
            plugin.destruct(in);
        });
    for (auto& th : threads) th.join();
    for (int k = 0; k < 4; ++k) {
        for (int i = 0; i < frames; ++i) {
            // Only the first two codes were run in turn; the other two vectors are empty and must
            // not be indexed.
            if (k < 2) {
                EXPECT_EQ(inTurn[k][std::size_t(i)], alone[k][std::size_t(i)]) << codes[k] << " frame " << i;
            }
            EXPECT_EQ(threaded[k][std::size_t(i)], alone[k][std::size_t(i)]) << codes[k] << " frame " << i;
        }
        // Guards the comparisons above, which would also hold if the effect were ignored. Each
        // code is compared with the next at frame 8, and the last wraps round to the first.
        EXPECT_NE(alone[k][frames / 2], alone[(k + 1) % 4][frames / 2]) << "the codes differ";
    }
}

TEST_F(Frei0rPlugin, BadValuesFallBackToTheirDefaults) {
    // Each value no transition takes, set alone on an instance of the
    // defaults, gives the frames of the defaults.
    const int w = 20, h = 14;
    const Frame32 a = NoiseRgba(w, h, 5), b = NoiseRgba(w, h, 6);
    struct Case {
        const char* name;
        const char* value;
    };
    const Case cases[] = {
        {"effect", "banana"},    {"effect", "99999"},        {"effect", "12005x"},  {"grain", "-4"},
        {"grain", "1025"},       {"edge-bar-width", "99999"}, {"edge-bar-width", "-1"}, {"rop", "0xNOPE"},
        {"rop", "MERGE_ALL"},    {"passes", "0"},            {"passes", "1000"},    {"duration", "-3"},
        {"duration", "soon"},    {"duration", "nan"},
    };
    // One reference serves all cases. Its progress goes back from 1.0 to 0.3 at each new case, so
    // it is also asked for frames out of order.
    f0r_instance_t reference = plugin.construct(w, h);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.value);
        f0r_instance_t bad = plugin.construct(w, h);
        plugin.SetString(bad, c.name, c.value);
        // The plugin stores the text as given and replaces a bad value only when it builds the
        // transition, so reading it back shows no default.
        EXPECT_EQ(plugin.GetString(bad, c.name), c.value) << "kept as the host set it";
        for (const double p : {0.3, 0.6, 1.0}) {
            plugin.SetDouble(reference, "progress", p);
            plugin.SetDouble(bad, "progress", p);
            // The time is not zero and matches none of the progress values, so a bad duration that
            // was taken as valid would move the frame away from the reference.
            EXPECT_EQ(Update(bad, a, b, 0.1), Update(reference, a, b, 0.1)) << "progress " << p;
        }
        plugin.destruct(bad);
    }
    plugin.destruct(reference);

    // Fractions and colours are clamped to 0..1, NaN taken as 0.
    f0r_instance_t in = plugin.construct(w, h);
    plugin.SetDouble(in, "progress", 7.5);
    EXPECT_EQ(plugin.GetDouble(in, "progress"), 1.0);
    plugin.SetDouble(in, "progress", -2);
    EXPECT_EQ(plugin.GetDouble(in, "progress"), 0.0);
    plugin.SetDouble(in, "progress", std::nan(""));
    EXPECT_EQ(plugin.GetDouble(in, "progress"), 0.0);
    EXPECT_EQ(Update(in, a, b), a);
    plugin.SetColour(in, "edge-bar-color", 3.0f, -1.0f, std::nanf(""));
    f0r_param_color_t c{};
    plugin.get(in, &c, plugin.Index("edge-bar-color"));
    EXPECT_EQ(c.r, 1.0f);
    EXPECT_EQ(c.g, 0.0f);
    EXPECT_EQ(c.b, 0.0f);
    // Indices and pointers that do not exist are ignored.
    double d = 0.5;
    plugin.set(in, &d, 99);
    plugin.set(in, &d, -1);
    // A null parameter pointer is turned away before it reaches the instance. The later case
    // differs: a valid pointer to a null string is accepted and clears the text.
    plugin.set(in, nullptr, 0);
    plugin.get(in, &d, 99);
    char* none = nullptr;
    plugin.set(in, &none, plugin.Index("effect"));
    EXPECT_EQ(plugin.GetString(in, "effect"), "");
    plugin.destruct(in);
}

TEST_F(Frei0rPlugin, FramesItCannotMixComeBackAsTheFirstInput) {
    // A frame of no size, one too large for the library, and a missing
    // second input: the first input, unchanged, and no crash.
    for (const auto& [w, h] : {std::pair{0u, 10u}, std::pair{10u, 0u}, std::pair{20000u, 1u}}) {
        f0r_instance_t in = plugin.construct(w, h);
        // Construction accepts any size; whether the size can be used is decided at each update.
        ASSERT_NE(in, nullptr);
        plugin.SetDouble(in, "progress", 0.5);
        const Frame32 a = NoiseRgba(int(w), int(h), 1), b = NoiseRgba(int(w), int(h), 2);
        EXPECT_EQ(Update(in, a, b), a) << w << "x" << h;
        plugin.destruct(in);
    }
    f0r_instance_t in = plugin.construct(8, 8);
    plugin.SetDouble(in, "progress", 0.5);
    const Frame32 a = NoiseRgba(8, 8, 1);
    // Zeroed, so it cannot equal the noise frame until the plugin has copied the input into it.
    Frame32 out(64);
    plugin.update2(in, 0, a.data(), nullptr, nullptr, out.data());
    EXPECT_EQ(out, a);
    // With no first input there is nothing to fall back on, and with no output nowhere to write;
    // both calls return without touching a frame.
    plugin.update2(in, 0, nullptr, a.data(), nullptr, out.data());
    plugin.update2(in, 0, a.data(), a.data(), nullptr, nullptr);
    plugin.destruct(in);
    plugin.destruct(nullptr);
}

TEST_F(Frei0rPlugin, HostsThatMixInPlaceGetTheSameFrames) {
    // The output buffer is one of the inputs: through the map (a wipe, a
    // dissolve) and through real runs (a fade) alike, the frame is the one
    // a separate output gets.
    const int w = 26, h = 18, frames = 6;
    for (const char* code : {"2001", "12005", "24000"}) {
        SCOPED_TRACE(code);
        f0r_instance_t separate = plugin.construct(w, h), inPlace = plugin.construct(w, h);
        for (f0r_instance_t in : {separate, inPlace}) plugin.SetString(in, "effect", code);
        for (int i = 1; i < frames; ++i) {
            const Frame32 a = NoiseRgba(w, h, 40 + std::uint32_t(i)), b = NoiseRgba(w, h, 80 + std::uint32_t(i));
            for (f0r_instance_t in : {separate, inPlace}) plugin.SetDouble(in, "progress", double(i) / (frames - 1));
            const Frame32 want = Update(separate, a, b);
            // The in-place calls overwrite these copies. `want` comes from the untouched pair, and
            // the input that is not the output is passed as it was.
            Frame32 first = a, second = b;
            // Odd frames overwrite the first input and even ones the second, so one instance meets
            // both kinds of aliasing in the course of a transition.
            if (i % 2) {
                plugin.update2(inPlace, 0, first.data(), b.data(), nullptr, first.data());
                EXPECT_EQ(first, want) << "into the first input, frame " << i;
            } else {
                plugin.update2(inPlace, 0, a.data(), second.data(), nullptr, second.data());
                EXPECT_EQ(second, want) << "into the second input, frame " << i;
            }
        }
        plugin.destruct(separate);
        plugin.destruct(inPlace);
    }
}

}  // namespace
}  // namespace duvivu::test
