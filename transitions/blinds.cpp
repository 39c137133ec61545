// Interlaced blinds: the rectangle is cut into blinds grain lines wide that
// open one-pixel line by line, all in step or in a staggered wave.
#include "common/effect/routines.h"
#include "common/effect/step_frame.h"

#include <algorithm>
#include <cstdint>

namespace duv {
namespace {

void RowLine(const EffectBltContext& c, int y) { Transfer(c, 0, y, c.width, 1); }
void ColumnLine(const EffectBltContext& c, int x) { Transfer(c, x, 0, 1, c.height); }

}  // namespace

// 11000 rows, 11001 columns, 11006 both like a grid: phase i opens line i
// of every blind, each line followed by the pause, the phase by the report.
int BlindsInStep(EffectBltContext& c, const EffectCode& effect) {
    const bool rows = effect.offset != 1, columns = effect.offset != 0;  // 11000 rows, 11001 columns, 11006 both
    const int g = c.grain;

    // Phase i draws nothing once i is past both extents, and neither does
    // any later phase; the lines pause, not the phases, so the rest are
    // only their reports.
    const int lines = std::max(rows ? c.height : 0, columns ? c.width : 0);

    StepFrame frame;
    if (int r = frame.Begin(g); r != kGoOn) return r;
    for (int i = 0; i < g; ++i) {
        if (i >= lines) {
            const int r = frame.ReportSteps(std::uint64_t(g - i));
            return r == kGoOn ? ResultSuccess : r;
        }
        if (rows)
            for (std::int64_t y = i; y < c.height; y += g) {
                RowLine(c, int(y));
                Delay(c.delay);
            }
        if (columns)
            for (std::int64_t x = i; x < c.width; x += g) {
                ColumnLine(c, int(x));
                Delay(c.delay);
            }
        if (int r = frame.Report(); r != kGoOn) return r;
    }
    return ResultSuccess;
}

// 11002-11005: line i of every blind opens i steps after the blind's first
// line, so the opening runs across the blinds as a diagonal wave.  Step s
// draws the lines v = s - i (g - 1) for i = 0, 1, ... while v >= 0.
int StaggeredBlinds(EffectBltContext& c, const EffectCode& effect) {
    const int code = effect.offset;
    const bool rows = code >= 2, backward = code % 2 == 1;
    const int E = rows ? c.height : c.width, g = c.grain;
    const std::int64_t L = E + std::int64_t(g) * (g - 1);

    // The lines v >= E are skipped: they start past (s - E) / (g - 1).  A
    // step that draws nothing is followed only by steps that draw nothing
    // (the first line of step s/g grows with s); without a pause those are
    // only their reports.
    StepFrame frame;
    const std::int64_t steps = (L + g - 1) / g;
    if (int r = frame.Begin(std::uint32_t(steps)); r != kGoOn) return r;
    for (std::int64_t s = 0; s < L; s += g) {
        const std::int64_t first = g > 1 && s >= E ? (s - E) / (g - 1) + 1 : 0;
        bool drawn = false;
        for (std::int64_t i = first; i < g; ++i) {
            const std::int64_t v = s - i * (g - 1);
            if (v < 0) break;
            if (v >= E) continue;
            const int line = backward ? E - int(v) - 1 : int(v);
            if (rows)
                RowLine(c, line);
            else
                ColumnLine(c, line);
            drawn = true;
        }
        if (!drawn && c.delay == 0) {
            const int r = frame.ReportSteps(std::uint64_t(steps - s / g));
            return r == kGoOn ? ResultSuccess : r;
        }
        if (int r = frame.StepDone(c.delay); r != kGoOn) return r;
    }
    return ResultSuccess;
}

}  // namespace duv
