// End-to-end tests of the renderer as a new user meets it: every code
// animates with its defaults, refused values are caught before the run,
// the conventions of a command-line tool hold.
#include "renderer_tool.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace duvivu::test
