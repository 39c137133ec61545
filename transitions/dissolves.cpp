// Pseudo-random dissolves: pieces uncovered in shift-register order, the
// same on every run, with no permutation built.
#include "common/effect/routines.h"
#include "common/effect/step_frame.h"
#include "lfsr.h"

#include <duvivu15r.h>
#include <kernel/dizazi15d.h>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace duv {
namespace {

struct Grid {
    std::int32_t cols, rows;
};
Grid GridOf(const EffectBltContext& c) { return {CeilDiv(c.width, c.grain), CeilDiv(c.height, c.grain)}; }

// The register holds 32 bits: a piece count beyond that cannot be ordered.
bool CountFits(std::uint64_t count) { return count <= std::numeric_limits<std::uint32_t>::max(); }

// A drawn value is one step; the last one (value 0) is reported but not
// followed by a pause.
int ValueDone(StepFrame& frame, std::uint32_t v, std::uint32_t delay) {
    const int r = frame.Report();
    if (r == kGoOn && v != 0) Delay(delay);
    return r;
}

// Releases the fill counters on every way out.
struct Counters {
    std::int32_t* p;
    ~Counters() {
        if (p) dz::TrackFreeZeroed(p, DUV_HERE);
    }
};

}  // namespace

// 12000-12003: a register value picks a row (12000, 12001) or a column
// (12002, 12003), which takes its next cell from the side the code names;
// each row or column is picked as often as it has cells, so each fills up.
int FillingDissolve(EffectBltContext& c, const EffectCode& effect) {
    const int code = effect.offset;
    const bool byColumn = code >= 2;
    const bool fromFarEdge = code % 2 == 0;  // from the right (12000) or the bottom (12002)
    const int W = c.width, H = c.height, g = c.grain;
    const Grid grid = GridOf(c);
    const std::uint64_t count = std::uint64_t(grid.cols) * std::uint64_t(grid.rows);
    if (!CountFits(count)) return ResultInvalidParameter;

    Counters filled{static_cast<std::int32_t*>(
        dz::TrackAllocZeroed(std::size_t(byColumn ? grid.cols : grid.rows), 4, DUV_HERE))};
    if (!filled.p) return ResultFailure;

    StepFrame frame;
    if (int r = frame.Begin(std::uint32_t(count)); r != kGoOn) return r;
    return WalkRegister(std::uint32_t(count), [&](std::uint32_t v) {
        const std::int32_t line = std::int32_t(byColumn ? v / std::uint32_t(grid.rows) : v / std::uint32_t(grid.cols));
        const std::int32_t k = filled.p[line]++;
        const std::int32_t across = line * g;
        if (!byColumn) {
            const int h = std::min(H - across, g);
            if (fromFarEdge) {
                const int R = W - k * g, w = std::min(R, g);
                Transfer(c, R - w, across, w, h);
            } else {
                const int x = k * g;
                Transfer(c, x, across, std::min(W - x, g), h);
            }
        } else {
            const int w = std::min(W - across, g);
            if (fromFarEdge) {
                const int B = H - k * g, h = std::min(B, g);
                Transfer(c, across, B - h, w, h);
            } else {
                const int y = k * g;
                Transfer(c, across, y, w, std::min(H - y, g));
            }
        }
        return ValueDone(frame, v, c.delay);
    });
}

// 12004: a value below cols is a full-height column strip, the others are
// full-width row strips.
int StripDissolve(EffectBltContext& c, const EffectCode& effect) {
    const int W = c.width, H = c.height, g = c.grain;
    const Grid grid = GridOf(c);
    const std::uint32_t count = std::uint32_t(grid.cols) + std::uint32_t(grid.rows);

    StepFrame frame;
    if (int r = frame.Begin(count); r != kGoOn) return r;
    return WalkRegister(count, [&](std::uint32_t v) {
        if (v < std::uint32_t(grid.cols)) {
            const int x = int(v) * g;
            Transfer(c, x, 0, std::min(W - x, g), H);
        } else {
            const int y = int(v - std::uint32_t(grid.cols)) * g;
            Transfer(c, 0, y, W, std::min(H - y, g));
        }
        return ValueDone(frame, v, c.delay);
    });
}

// 12005: a value is the cell in column v mod cols, row v / cols.
int CellDissolve(EffectBltContext& c, const EffectCode& effect) {
    const int W = c.width, H = c.height, g = c.grain;
    const Grid grid = GridOf(c);
    const std::uint64_t count = std::uint64_t(grid.cols) * std::uint64_t(grid.rows);
    if (!CountFits(count)) return ResultInvalidParameter;
    const std::uint32_t cols = std::uint32_t(grid.cols);

    StepFrame frame;
    if (int r = frame.Begin(std::uint32_t(count)); r != kGoOn) return r;
    return WalkRegister(std::uint32_t(count), [&](std::uint32_t v) {
        const int x = int(v % cols) * g, y = int(v / cols) * g;
        Transfer(c, x, y, std::min(W - x, g), std::min(H - y, g));
        return ValueDone(frame, v, c.delay);
    });
}

// 12006-12009: bands four cells wide sweep the rectangle, and inside each
// band the cells dissolve in register order.  Every cell is followed by a
// pause; a band is one step.
int BandDissolve(EffectBltContext& c, const EffectCode& effect) {
    const int code = effect.offset;
    const bool horizontal = code >= 2;        // 12008, 12009: bands of rows
    const bool fromNear = code % 2 == 1;      // 12007 from the left, 12009 from the top
    const int W = c.width, H = c.height, g = c.grain;
    const int swept = horizontal ? H : W;
    const int band = int(std::min<std::int64_t>(std::int64_t(4) * g, std::numeric_limits<std::int32_t>::max()));
    const Grid grid = GridOf(c);

    StepFrame frame;
    if (int r = frame.Begin(std::uint32_t(CeilDiv(swept, band))); r != kGoOn) return r;
    if (swept < 1) return ResultSuccess;

    // One band [start, start + e) of the swept axis.
    auto dissolveBand = [&](int start, int e) {
        const int bandCells = CeilDiv(e, g);
        const std::uint32_t across = std::uint32_t(horizontal ? grid.cols : bandCells);
        const std::uint64_t count = std::uint64_t(bandCells) * std::uint64_t(horizontal ? grid.cols : grid.rows);
        if (!CountFits(count)) return int(ResultInvalidParameter);
        const int r = WalkRegister(std::uint32_t(count), [&](std::uint32_t v) {
            int x = int(v % across) * g, y = int(v / across) * g;
            if (horizontal)
                y += start;
            else
                x += start;
            Transfer(c, x, y, std::min(g, W - x), std::min(g, H - y));
            Delay(c.delay);
            return kGoOn;
        });
        if (r != kGoOn) return r;
        return frame.StepDone(c.delay);
    };

    if (fromNear) {
        for (int s = 0; s < swept;) {
            const int e = std::min(swept - s, band);
            if (int r = dissolveBand(s, e); r != kGoOn) return r;
            s += e;
        }
    } else {
        for (int remaining = swept; remaining >= 1;) {
            const int e = std::min(remaining, band);
            remaining -= e;
            if (int r = dissolveBand(remaining, e); r != kGoOn) return r;
        }
    }
    return ResultSuccess;
}

}  // namespace duv
