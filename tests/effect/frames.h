// Runs one effect and keeps what the destination rectangle showed at every
// pause and every status report, for the families that compose off screen
// and copy whole steps: their steps are best stated as pictures.
#pragma once

#include "transfer_trace.h"

#include <string>

namespace duvtest {

// The old picture and the source of the frame tests: distinct, so that a
// pixel tells which picture it came from and where.
inline std::uint32_t OldPixel(int x, int y) { return 0x400000u + std::uint32_t(y) * 256 + std::uint32_t(x); }
inline std::uint32_t NewPixel(int x, int y) { return 0x800000u + std::uint32_t(y) * 256 + std::uint32_t(x); }

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> px;
    std::uint32_t at(int x, int y) const { return px[std::size_t(y) * width + x]; }
};

struct FrameRun {
    int result = 0;
    std::vector<Picture> pauses;   // the rectangle at each pause
    std::vector<Picture> reports;  // the rectangle at each report
    std::vector<std::uint32_t> percents;
    std::string order;             // 'R' report, 'P' pause
    Picture final;
    bool outsideUnchanged = true;
};

// Runs effect on a width x height rectangle at (5, 3) of the destination,
// reading the source at (2, 1): rectangle pixel (x, y) shows OldPixel(x, y)
// before and NewPixel(x, y) in the source.  stopAt: the report (0-based) at
// which the callback answers 0.
inline FrameRun RunFrames(int effect, int width, int height, int grain, int stopAt = -1) {
    const int W = width + 10, H = height + 10;
    Canvas dest(W, H), src(W, H);
    dest.Fill([](int x, int y) { return OldPixel(x - 5, y - 3); });
    src.Fill([](int x, int y) { return NewPixel(x - 2, y - 1); });
    const std::vector<std::uint32_t> before = dest.Pixels();
    auto grab = [&] {
        Picture p{width, height, {}};
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) p.px.push_back(dest.at(x + 5, y + 3));
        return p;
    };
    FrameRun run;
    StatusLog log(stopAt, 0);
    log.onCall = [&] {
        run.reports.push_back(grab());
        run.order += 'R';
    };
    PauseMarkClock clock;
    clock.onPause = [&] {
        run.pauses.push_back(grab());
        run.order += 'P';
    };
    soft::SetClock(&clock);
    const std::size_t live = dz::LiveCount();
    Blt b{dest.dc(), 5, 3, width, height, src.dc(), 2, 1};
    b.effect = effect;
    b.grain = grain;
    b.delay = 1;
    run.result = b.Run();
    soft::SetClock(nullptr);
    EXPECT_EQ(dz::LiveCount(), live) << "effect " << effect;
    run.percents = log.percents;
    run.final = grab();
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const bool inside = x >= 5 && x < 5 + width && y >= 3 && y < 3 + height;
            if (!inside && dest.at(x, y) != before[std::size_t(y) * W + x]) run.outsideUnchanged = false;
        }
    return run;
}

// The pixels where a picture differs from f(x, y), as a count.
template <class F>
int Mismatches(const Picture& p, F&& f) {
    int n = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (p.at(x, y) != f(x, y)) ++n;
    return n;
}

inline bool IsSource(const Picture& p) { return Mismatches(p, NewPixel) == 0; }
inline bool IsOld(const Picture& p) { return Mismatches(p, OldPixel) == 0; }

}  // namespace duvtest
