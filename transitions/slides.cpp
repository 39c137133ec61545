// Covering slides: the new picture slides over the old one from an edge or
// a corner of an area, the part that has entered so far placed against that
// edge or corner.  One slide of a kind serves the whole rectangle, its
// halves and, taking turns, its quadrants.
#include "common/effect/routines.h"
#include "common/effect/step_frame.h"
#include "quadrant.h"

#include <algorithm>
#include <cstdint>

namespace duv {
namespace {

// Kinds, by where the picture enters: 0 right edge, 1 left edge, 2 bottom
// edge, 3 top edge, 4 bottom-right corner, 5 top-right, 6 bottom-left,
// 7 top-left.
class Slide {
public:
    Slide(const Quadrant& area, int kind, int g) : area_(area), kind_(kind), g_(g) {
        if (kind < 4) {
            t_ = kind < 2 ? area_.qw : area_.qh;
            return;
        }
        // The corner slides grow the major side by g per transfer and the
        // minor side in proportion, the remainder carried as in a line
        // drawing, so that both reach the full size in the same transfer.
        a_ = -std::int64_t(area_.qw);
        b_ = -std::int64_t(area_.qh);
        if (area_.qw < area_.qh) {
            q_ = std::int64_t(area_.qw) * g / area_.qh;
            r_ = std::int64_t(area_.qw) * g % area_.qh;
        } else if (area_.qw > 0) {
            q_ = std::int64_t(g) * area_.qh / area_.qw;
            r_ = std::int64_t(g) * area_.qh % area_.qw;
        }
    }

    // Number of transfers the slide makes.
    static std::uint32_t Transfers(const Quadrant& area, int kind, int g) {
        if (kind < 2) return CeilDiv(area.qw, g);
        if (kind < 4) return CeilDiv(area.qh, g);
        if (area.qw == 0 || area.qh == 0) return 0;
        return CeilDiv(std::max(area.qw, area.qh), g);
    }

    bool Finished() const { return kind_ < 4 ? t_ < 1 : !(a_ < 0 && b_ < 0); }

    // The next transfer: the slide shows g more of its extent.
    void Next(const EffectBltContext& c) {
        const int qx = area_.qx, qy = area_.qy, qw = area_.qw, qh = area_.qh;
        if (kind_ < 4) {
            t_ -= std::min(t_, g_);
            switch (kind_) {
            case 0: Transfer(c, qx + t_, qy, qw - t_, qh, qx, qy); break;
            case 1: Transfer(c, qx, qy, qw - t_, qh, qx + t_, qy); break;
            case 2: Transfer(c, qx, qy + t_, qw, qh - t_, qx, qy); break;
            case 3: Transfer(c, qx, qy, qw, qh - t_, qx, qy + t_); break;
            }
            return;
        }
        if (qw < qh) {
            b_ += g_;
            a_ += q_;
            acc_ += r_;
            if (acc_ >= qh) {
                acc_ -= qh;
                a_ += 1;
            }
        } else {
            a_ += g_;
            b_ += q_;
            acc_ += r_;
            if (acc_ >= qw) {
                acc_ -= qw;
                b_ += 1;
            }
        }
        a_ = std::min<std::int64_t>(a_, 0);
        b_ = std::min<std::int64_t>(b_, 0);
        const int a = int(a_), b = int(b_), w = qw + a, h = qh + b;
        switch (kind_) {
        case 7: Transfer(c, qx, qy, w, h, qx - a, qy - b); break;
        case 5: Transfer(c, qx - a, qy, w, h, qx, qy - b); break;
        case 6: Transfer(c, qx, qy - b, w, h, qx - a, qy); break;
        case 4: Transfer(c, qx - a, qy - b, w, h, qx, qy); break;
        }
    }

private:
    Quadrant area_;
    int kind_, g_;
    int t_ = 0;                             // edge kinds: the extent not yet shown
    std::int64_t a_ = 0, b_ = 0;            // corner kinds: the offsets, up to 0
    std::int64_t q_ = 0, r_ = 0, acc_ = 0;  // and the minor side's step
};

// The areas and kinds of 6000-6007 and 6010-6013.
struct SlideCode {
    int kinds[2];
    int halves;  // 0 whole rectangle, 1 top and bottom, 2 left and right
};
constexpr SlideCode kSlideCodes[14] = {
    {{0, 0}, 0}, {{1, 0}, 0}, {{2, 0}, 0}, {{3, 0}, 0},  // 6000-6003
    {{7, 0}, 0}, {{5, 0}, 0}, {{6, 0}, 0}, {{4, 0}, 0},  // 6004-6007
    {{0, 0}, 0}, {{0, 0}, 0},                            // 6008, 6009: the bands
    {{0, 1}, 1}, {{1, 0}, 1}, {{2, 3}, 2}, {{3, 2}, 2},  // 6010-6013
};

// 6008, 6009: bands g thick across the sliding axis, the odd ones sliding
// in from one side and the even ones from the other.
int BandSlide(EffectBltContext& c, bool vertical) {
    const int W = c.width, H = c.height, g = c.grain;
    const int E = vertical ? H : W, F = vertical ? W : H;

    StepFrame frame;
    if (int r = frame.Begin(CeilDiv(E, g)); r != kGoOn) return r;
    for (int shown = 0; shown < E;) {
        shown += std::min(g, E - shown);
        int band = 0;
        for (int p = 0; p < F; p += std::min(g, F - p), ++band) {
            const int len = std::min(g, F - p);
            const bool nearSide = band % 2 == 0;
            if (!vertical)
                Transfer(c, nearSide ? 0 : W - shown, p, shown, len, nearSide ? W - shown : 0, p);
            else
                Transfer(c, p, nearSide ? 0 : H - shown, len, shown, p, nearSide ? H - shown : 0);
        }
        if (int r = frame.StepDone(c.delay); r != kGoOn) return r;
    }
    return ResultSuccess;
}

}  // namespace

// 6000-6013: one slide over the whole rectangle, or two over its halves that
// advance together (their extents are equal), or the bands.
int CoveringSlide(EffectBltContext& c, const EffectCode& effect) {
    if (effect.offset == 8 || effect.offset == 9) return BandSlide(c, effect.offset == 9);
    const SlideCode& code = kSlideCodes[effect.offset];
    const int W = c.width, H = c.height, g = c.grain;
    Quadrant areas[2];
    const int count = HalvesOf(code.halves, W, H, areas);
    Slide slides[2] = {{areas[0], code.kinds[0], g}, {areas[1], code.kinds[1], g}};

    StepFrame frame;
    if (int r = frame.Begin(Slide::Transfers(areas[0], code.kinds[0], g)); r != kGoOn) return r;
    while (!slides[0].Finished()) {
        for (int i = 0; i < count; ++i)
            if (!slides[i].Finished()) slides[i].Next(c);
        if (int r = frame.StepDone(c.delay); r != kGoOn) return r;
    }
    return ResultSuccess;
}

// 6014-6525: each quadrant slides in by itself, in the kind of its digit;
// the quadrants take turns, one transfer per step.
int QuadrantSlide(EffectBltContext& c, const EffectCode& effect) {
    const Digits& d = effect.digits;
    const auto quadrants = QuadrantsOf(c.width, c.height);
    const int g = c.grain;
    std::uint32_t n = 0;
    for (int i = 0; i < 4; ++i) n += Slide::Transfers(quadrants[i], d.q[i], g);
    Slide slides[4] = {{quadrants[0], d.q[0], g}, {quadrants[1], d.q[1], g}, {quadrants[2], d.q[2], g},
                       {quadrants[3], d.q[3], g}};

    StepFrame frame;
    if (int r = frame.Begin(n); r != kGoOn) return r;
    return TakeTurns([&](int i) { return slides[i].Finished(); },
                     [&](int i) {
                         slides[i].Next(c);
                         return frame.StepDone(c.delay);
                     });
}

}  // namespace duv
