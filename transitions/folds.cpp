// Folding wipes: the new picture is revealed strip by strip from one edge,
// and ahead of every strip a flap shows it folded back at the moving edge:
// the lines just beyond the fold line mirrored onto the lines before it.
// After the pause the true strip replaces the start of the flap.
#include "common/effect/routines.h"
#include "common/effect/step_frame.h"
#include "quadrant.h"

#include <algorithm>
#include <cstdint>

namespace duv {
namespace {

// The band the flap is cut from: twice the edge-bar width when one is given,
// otherwise a fifth of the longer side, at most 80.  Taken wide: twice a
// large edge-bar width does not fit 32 bits.
std::int64_t BandWidth(const EffectBltContext& c) {
    if (c.edgeBarWidth != 0) return 2 * std::int64_t(c.edgeBarWidth);
    const int band = std::max(c.width, c.height) / 5;
    return band >= 80 ? 80 : band;
}

// Directions, by the edge the wipe starts from: 0 right, 1 left, 2 bottom,
// 3 top.
class Fold {
public:
    Fold(const Quadrant& area, int direction)
        : q_(area), dir_(direction), extent_(direction < 2 ? area.qw : area.qh) {}

    bool Finished() const { return done_ >= extent_; }
    // The number of fold steps, ceil(extent / g).
    std::uint32_t Steps(int g) const { return extent_ > 0 ? CeilDiv(extent_, g) : 0; }

    // The flap of this step is m lines wide: half the band or of what is left.
    int FlapLines(std::int64_t band) const { return int(std::min<std::int64_t>(extent_ - done_, band) / 2); }

    // Flap line j of m: the line m + j beyond the revealed part, mirrored to
    // m - 1 - j, so the flap's fold line is m lines ahead.
    void FlapLine(const EffectBltContext& c, int m, int j) const {
        const int qx = q_.qx, qy = q_.qy, qw = q_.qw, qh = q_.qh, d = done_;
        switch (dir_) {
        case 1: Column(c, qx + d + m - 1 - j, qx + d + m + j); break;
        case 0: Column(c, qx + qw - d - m + j, qx + qw - d - m - 1 - j); break;
        case 3: Row(c, qy + d + m - 1 - j, qy + d + m + j); break;
        case 2: Row(c, qy + qh - d - m + j, qy + qh - d - m - 1 - j); break;
        }
    }
    void Flap(const EffectBltContext& c, int m) const {
        for (int j = 0; j < m; ++j) FlapLine(c, m, j);
    }

    // The strip of this step, min(g, what is left) lines, from its own place.
    void Strip(const EffectBltContext& c, int g) {
        const int s = std::min(g, extent_ - done_);
        const int qx = q_.qx, qy = q_.qy, qw = q_.qw, qh = q_.qh, d = done_;
        switch (dir_) {
        case 1: Transfer(c, qx + d, qy, s, qh); break;
        case 0: Transfer(c, qx + qw - d - s, qy, s, qh); break;
        case 3: Transfer(c, qx, qy + d, qw, s); break;
        case 2: Transfer(c, qx, qy + qh - d - s, qw, s); break;
        }
        done_ += s;
    }

private:
    void Column(const EffectBltContext& c, int x, int sx) const { Transfer(c, x, q_.qy, 1, q_.qh, sx, q_.qy); }
    void Row(const EffectBltContext& c, int y, int sy) const { Transfer(c, q_.qx, y, q_.qw, 1, q_.qx, sy); }

    Quadrant q_;
    int dir_, extent_, done_ = 0;
};

// The areas and directions of 7000-7007: the whole rectangle, or two halves
// that fold together from opposite edges.
struct FoldCode {
    int dirs[2];
    int halves;  // 0 whole rectangle, 1 top and bottom, 2 left and right
};
constexpr FoldCode kFoldCodes[8] = {
    {{1, 0}, 0}, {{0, 0}, 0}, {{3, 0}, 0}, {{2, 0}, 0},  // 7000-7003
    {{0, 1}, 1}, {{1, 0}, 1}, {{2, 3}, 2}, {{3, 2}, 2},  // 7004-7007
};

}  // namespace

// 7000-7007: each step shows the flap, pauses, then copies the strip and
// reports; the pause sits inside the step, so none follows the last strip.
// The halves share their progress (their extents are equal) and interleave
// their flap lines.
int FoldingWipe(EffectBltContext& c, const EffectCode& effect) {
    const FoldCode& code = kFoldCodes[effect.offset];
    const int W = c.width, H = c.height, g = c.grain;
    const std::int64_t band = BandWidth(c);
    Quadrant areas[2];
    const int count = HalvesOf(code.halves, W, H, areas);
    Fold folds[2] = {{areas[0], code.dirs[0]}, {areas[1], code.dirs[1]}};

    StepFrame frame;
    if (int r = frame.Begin(folds[0].Steps(g)); r != kGoOn) return r;
    while (!folds[0].Finished()) {
        const int m = folds[0].FlapLines(band);
        for (int j = 0; j < m; ++j)
            for (int i = 0; i < count; ++i) folds[i].FlapLine(c, m, j);
        Delay(c.delay);
        for (int i = 0; i < count; ++i) folds[i].Strip(c, g);
        if (int r = frame.Report(); r != kGoOn) return r;
    }
    return ResultSuccess;
}

// 7008-7263: each quadrant folds by itself in the direction of its digit,
// with the band of the whole rectangle; the quadrants take turns, one fold
// step each: flap, pause, report, then the strip (so 100 is reported before
// the last strip is copied).
int QuadrantFold(EffectBltContext& c, const EffectCode& effect) {
    const Digits& d = effect.digits;
    const auto quadrants = QuadrantsOf(c.width, c.height);
    const int g = c.grain;
    const std::int64_t band = BandWidth(c);
    Fold folds[4] = {{quadrants[0], d.q[0]}, {quadrants[1], d.q[1]}, {quadrants[2], d.q[2]}, {quadrants[3], d.q[3]}};
    std::uint32_t n = 0;
    for (const Fold& f : folds) n += f.Steps(g);

    StepFrame frame;
    if (int r = frame.Begin(n); r != kGoOn) return r;
    return TakeTurns([&](int i) { return folds[i].Finished(); },
                     [&](int i) {
                         folds[i].Flap(c, folds[i].FlapLines(band));
                         Delay(c.delay);
                         if (int r = frame.Report(); r != kGoOn) return r;
                         folds[i].Strip(c, g);
                         return kGoOn;
                     });
}

}  // namespace duv
