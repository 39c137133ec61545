// Stretching reveals and zooms: the picture is scaled with StretchBlt in
// the destination's own stretch mode.  A reveal squeezes the whole new
// picture of an area into the part shown so far; the zooms shrink the old
// picture into the middle or grow the new one out of it.
#include "common/effect/routines.h"
#include "common/effect/step_frame.h"
#include "quadrant.h"

#include <algorithm>
#include <cstdint>

namespace duv {
namespace {

// (x, y, w, h) of the rectangle from (sx, sy, sw, sh) of the source.
void StretchTransfer(const EffectBltContext& c, int x, int y, int w, int h, int sx, int sy, int sw, int sh) {
    std::int32_t dx, dy, srcX, srcY;
    if (Corner(c.destX, x, dx) && Corner(c.destY, y, dy) && Corner(c.srcX, sx, srcX) && Corner(c.srcY, sy, srcY))
        StretchBlt(c.destDC, dx, dy, w, h, c.srcDC, srcX, srcY, sw, sh, c.rop);
}

// Edges, numbered as the quadrant digits: 0 right, 1 left, 2 bottom, 3 top.
class Reveal {
public:
    Reveal(const Quadrant& area, int edge) : q_(area), edge_(edge), extent_(edge < 2 ? area.qw : area.qh) {}

    bool Finished() const { return shown_ >= extent_; }
    std::uint32_t Steps(int g) const { return extent_ > 0 ? CeilDiv(extent_, g) : 0; }

    // Shows g more of the extent and squeezes the whole area into it.
    void Next(const EffectBltContext& c, int g) {
        shown_ += std::min(g, extent_ - shown_);
        const int qx = q_.qx, qy = q_.qy, qw = q_.qw, qh = q_.qh, s = shown_;
        switch (edge_) {
        case 1: StretchTransfer(c, qx, qy, s, qh, qx, qy, qw, qh); break;
        case 0: StretchTransfer(c, qx + qw - s, qy, s, qh, qx, qy, qw, qh); break;
        case 3: StretchTransfer(c, qx, qy, qw, s, qx, qy, qw, qh); break;
        case 2: StretchTransfer(c, qx, qy + qh - s, qw, s, qx, qy, qw, qh); break;
        }
    }

private:
    Quadrant q_;
    int edge_, extent_, shown_ = 0;
};

}  // namespace

// 8000-8003: the whole rectangle grows from the left, right, top or bottom
// edge; each step is the stretch, the report, the pause.
int StretchingReveal(EffectBltContext& c, const EffectCode& effect) {
    constexpr int kEdges[4] = {1, 0, 3, 2};
    Reveal reveal({0, 0, c.width, c.height}, kEdges[effect.offset]);

    StepFrame frame;
    if (int r = frame.Begin(reveal.Steps(c.grain)); r != kGoOn) return r;
    while (!reveal.Finished()) {
        reveal.Next(c, c.grain);
        if (int r = frame.StepDone(c.delay); r != kGoOn) return r;
    }
    return ResultSuccess;
}

// 8004-8259: each quadrant grows from the edge of its digit; the quadrants
// take turns, and here each step pauses before it reports.
int QuadrantStretchingReveal(EffectBltContext& c, const EffectCode& effect) {
    const Digits& d = effect.digits;
    const auto quadrants = QuadrantsOf(c.width, c.height);
    Reveal reveals[4] = {{quadrants[0], d.q[0]}, {quadrants[1], d.q[1]}, {quadrants[2], d.q[2]},
                         {quadrants[3], d.q[3]}};
    std::uint32_t n = 0;
    for (const Reveal& r : reveals) n += r.Steps(c.grain);

    StepFrame frame;
    if (int r = frame.Begin(n); r != kGoOn) return r;
    return TakeTurns([&](int i) { return reveals[i].Finished(); },
                     [&](int i) {
                         reveals[i].Next(c, c.grain);
                         Delay(c.delay);
                         return frame.Report();
                     });
}

// 9000: the box that still holds the old picture loses up to g on every
// side per step: the old picture is shrunk into the smaller box, on the
// destination itself, and the margins it gave up take the new picture.
int ShrinkingZoom(EffectBltContext& c, const EffectCode& effect) {
    const int g = c.grain;
    StepFrame frame;
    // The box loses up to 2g of width and of height per step.
    if (int r = frame.Begin((std::uint32_t(CeilDiv(std::min(c.width, c.height), g)) + 1) / 2); r != kGoOn) return r;
    int l = 0, t = 0, r = c.width, b = c.height;
    while (l < r && t < b) {
        const int w = r - l;
        const int ml = std::min(w, g), mr = std::min(w - ml, g);
        const int mt = std::min(b - t, g), mb = std::min(b - t - mt, g);
        const int nh = (b - mb) - (t + mt);
        // Source and target overlap on one DC; the target lies inside the source.
        std::int32_t dx, dy, sx, sy;
        if (Corner(c.destX, l + ml, dx) && Corner(c.destY, t + mt, dy) && Corner(c.destX, l, sx) && Corner(c.destY, t, sy))
            StretchBlt(c.destDC, dx, dy, r - mr - l - ml, nh, c.destDC, sx, sy, w, b - t, c.rop);
        Transfer(c, l, t, w, mt);
        Transfer(c, l, b - mb, w, mb);
        Transfer(c, l, t + mt, ml, nh);
        Transfer(c, r - mr, t + mt, mr, nh);
        l += ml;
        t += mt;
        r -= mr;
        b -= mb;
        if (int res = frame.StepDone(c.delay); res != kGoOn) return res;
    }
    return ResultSuccess;
}

// 9001: the whole new picture grows out of a thin box at the centre, g
// wider on every side per step, until it fills the rectangle.
int GrowingZoom(EffectBltContext& c, const EffectCode& effect) {
    const int W = c.width, H = c.height, g = c.grain;
    // Taken wide: the box's far sides pass W and H by up to g.
    std::int64_t e = std::min(W, H) / 2, a = W - e, b = H - e;
    StepFrame frame;
    if (int r = frame.Begin(std::uint32_t((e + 2 * std::int64_t(g) - 1) / g)); r != kGoOn) return r;
    for (; e > -g; e -= g, a += g, b += g) {
        const int m = int(std::max<std::int64_t>(e, 0));
        StretchTransfer(c, m, m, int(std::min<std::int64_t>(a, W) - m), int(std::min<std::int64_t>(b, H) - m), 0, 0, W,
                        H);
        if (int r = frame.StepDone(c.delay); r != kGoOn) return r;
    }
    return ResultSuccess;
}

}  // namespace duv
