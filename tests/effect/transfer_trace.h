// One transition run under observation: the BitBlts it makes (relative to
// the transfer rectangle and the source origin), the percentages it
// reports, and the order of transfers, scrolls, reports and pauses as a
// string ('T' transfer, 'S' scroll, 'R' report, 'P' pause), so that a test
// can state where a family puts its pauses and reports.
#pragma once

#include "fixture.h"

#include <string>

namespace duvtest {

// The performance clock seen by the pauses: every pause reads the frequency
// once, so each read marks one pause; the count moves one millisecond per
// read, so a pause of 1 ms ends at once.
struct PauseMarkClock : soft::Clock {
    std::function<void()> onPause;
    LONGLONG ticks = 0;
    LONGLONG Frequency() override {
        if (onPause) onPause();
        return 1000;
    }
    LONGLONG Count() override { return ++ticks; }
};

struct Trace {
    int result = 0;
    std::vector<Xfer> blts;
    std::vector<std::uint32_t> reports;
    std::string order;
    bool finalIsSource = false;  // the rectangle shows the source, nothing outside it changed
};

// Runs effect on a width x height rectangle at (5, 3) of the destination,
// reading the source at (2, 1), with a pause of 1 ms after every step.
inline Trace RunTraced(int effect, int width, int height, int grain) {
    const int W = width + 10, H = height + 10;
    Canvas dest(W, H), src(W, H);
    dest.Fill([](int x, int y) { return std::uint32_t(0x400000 + y * 977 + x); });
    src.Fill([](int x, int y) { return std::uint32_t(0x800000 + y * 1031 + x * 7); });
    const std::vector<std::uint32_t> before = dest.Pixels();

    Trace t;
    std::vector<std::pair<std::size_t, char>> marks;  // (operations recorded so far, event)
    BltLog ops(dest.dc());
    StatusLog log;
    log.onCall = [&] { marks.push_back({ops.ops().size(), 'R'}); };
    PauseMarkClock clock;
    clock.onPause = [&] { marks.push_back({ops.ops().size(), 'P'}); };
    soft::SetClock(&clock);
    Blt b{dest.dc(), 5, 3, width, height, src.dc(), 2, 1};
    b.effect = effect;
    b.grain = grain;
    b.delay = 1;
    t.result = b.Run();
    soft::SetClock(nullptr);

    t.blts = ops.Blts(5, 3, src.dc(), 2, 1);
    t.reports = log.percents;
    std::size_t m = 0;
    for (std::size_t i = 0; i <= ops.ops().size(); ++i) {
        for (; m < marks.size() && marks[m].first == i; ++m) t.order += marks[m].second;
        if (i < ops.ops().size()) t.order += ops.ops()[i].kind == soft::OpKind::ScrollDC ? 'S' : 'T';
    }
    t.finalIsSource = true;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const bool inside = x >= 5 && x < 5 + width && y >= 3 && y < 3 + height;
            const std::uint32_t want = inside ? src.at(x - 3, y - 2) : before[std::size_t(y) * W + x];
            if (dest.at(x, y) != want) t.finalIsSource = false;
        }
    return t;
}

// An expected run: the exact transfers and, where given, the reports and
// the order of events.
struct TraceCase {
    const char* name;
    int effect, width, height, grain;
    std::vector<Xfer> blts;
    std::vector<std::uint32_t> reports;  // empty: not checked
    std::string order;                   // empty: not checked
};

inline void CheckTrace(const TraceCase& c) {
    const Trace t = RunTraced(c.effect, c.width, c.height, c.grain);
    EXPECT_EQ(t.result, 1) << c.name;
    EXPECT_EQ(t.blts, c.blts) << c.name;
    if (!c.reports.empty()) EXPECT_EQ(t.reports, c.reports) << c.name;
    if (!c.order.empty()) EXPECT_EQ(t.order, c.order) << c.name;
    EXPECT_TRUE(t.finalIsSource) << c.name;
}

}  // namespace duvtest
