// Progress distribution, stopping and pausing of the common step frame.
#include "common/effect/step_frame.h"
#include "fixture.h"

#include <numeric>

namespace duvtest {
namespace {

// Runs n steps of the frame and returns every reported percentage.
std::vector<std::uint32_t> Reports(std::uint32_t n, std::vector<int>* stepOfCall = nullptr) {
    StatusLog log;
    duv::StepFrame frame;
    EXPECT_EQ(frame.Begin(n), 1);
    for (std::uint32_t step = 1; step <= n; ++step) {
        const std::size_t before = log.percents.size();
        EXPECT_EQ(frame.Report(), 1);
        if (stepOfCall && log.percents.size() > before) stepOfCall->push_back(int(step));
    }
    return log.percents;
}

std::vector<std::uint32_t> Iota(std::uint32_t first, std::uint32_t last) {
    std::vector<std::uint32_t> v(last - first + 1);
    std::iota(v.begin(), v.end(), first);
    return v;
}

TEST(StepFrame, DistributesOneHundredPercentOverTheSteps) {
    struct Case {
        std::uint32_t n;
        std::vector<std::uint32_t> expected;
    };
    std::vector<std::uint32_t> upTo100 = Iota(0, 100);
    const Case cases[] = {
        {1, {0, 100}},
        {3, {0, 33, 66, 100}},
        {7, {0, 14, 28, 42, 57, 71, 85, 100}},
        {100, upTo100},
        {101, upTo100},  // nothing after the first step, then one unit per step
        {150, upTo100},
    };
    for (const Case& c : cases) EXPECT_EQ(Reports(c.n), c.expected) << "N = " << c.n;
}

TEST(StepFrame, AboveOneHundredStepsReportsOncePerUnitAndTheLastStep) {
    std::vector<int> steps;
    Reports(150, &steps);
    ASSERT_EQ(steps.size(), 100u);
    EXPECT_EQ(std::vector<int>(steps.begin(), steps.begin() + 4), (std::vector<int>{2, 3, 5, 6}));
    EXPECT_EQ(steps.back(), 150);

    steps.clear();
    Reports(101, &steps);
    ASSERT_EQ(steps.size(), 100u);
    EXPECT_EQ(steps.front(), 2);
    EXPECT_EQ(steps.back(), 101);
}

TEST(StepFrame, WithoutACallbackNothingIsReported) {
    duv::StepFrame frame;
    EXPECT_FALSE(frame.HasCallback());
    EXPECT_EQ(frame.Begin(7), 1);
    EXPECT_EQ(frame.Report(), 1);
}

// A clock that moves one millisecond every time it is read.
struct SteppingClock : soft::Clock {
    int reads = 0;
    LONGLONG Frequency() override { return 1000; }
    LONGLONG Count() override { return ++reads; }
};

class ClockScope {
public:
    ClockScope() { soft::SetClock(&clock); }
    ~ClockScope() { soft::SetClock(nullptr); }
    SteppingClock clock;
};

TEST(StepFrame, DelayReadsTheCounterOnlyWhenItWaits) {
    ClockScope scope;
    duv::Delay(0);
    EXPECT_EQ(scope.clock.reads, 0);
    duv::Delay(5);
    EXPECT_EQ(scope.clock.reads, 6);  // the start, then five reads one millisecond apart
}

TEST(StepFrame, AStopAfterAStepEndsWithoutItsPause) {
    ClockScope scope;
    Canvas dest(50, 4), src(50, 4);
    StatusLog log(/*stopAt=*/3, /*stopValue=*/5);  // calls: 0 %, step 1, step 2, step 3
    BltLog blts(dest.dc());
    Blt b{dest.dc(), 0, 0, 50, 4, src.dc()};
    b.effect = 2000;
    b.grain = 10;
    b.delay = 1;
    EXPECT_EQ(b.Run(), 5);
    EXPECT_EQ(blts.Blts().size(), 3u);
    EXPECT_EQ(log.percents, (std::vector<std::uint32_t>{0, 20, 40, 60}));
    EXPECT_EQ(scope.clock.reads, 4);  // two pauses of two reads each, none after step 3
}

TEST(StepFrame, AStopAtZeroPercentDrawsNothingAndReleasesTheBar) {
    Canvas dest(50, 4), src(50, 4);
    StatusLog log(/*stopAt=*/0, /*stopValue=*/0);
    BltLog blts(dest.dc());
    const std::size_t live = dz::LiveCount();
    Blt b{dest.dc(), 0, 0, 50, 4, src.dc()};
    b.effect = 2000;
    b.grain = 10;
    b.edgeBarWidth = 8;
    EXPECT_EQ(b.Run(), 0);
    EXPECT_TRUE(blts.Blts().empty());
    EXPECT_EQ(dz::LiveCount(), live);
}

}  // namespace
}  // namespace duvtest
