// Circle and ellipse sweeps: the source shows through a round shape that
// grows, shrinks or travels.  Each step clips the destination to the band
// between the previous and the current shape and copies the whole
// rectangle through that clip; a final unclipped copy completes the
// picture.  What moves where is told by a descriptor word per slot, two
// slots (A and B) per phase and two phases.
#include "common/effect/routines.h"
#include "common/effect/step_frame.h"

#include <duvivu15r.h>
#include <kernel/dizazi15d.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace duv {
namespace {

// The ShapeSweep descriptor bits.
enum : std::uint32_t {
    kCentred = 0x01,
    kRightward = 0x02,
    kLeftward = 0x04,
    kDownward = 0x08,
    kUpward = 0x10,
    kToVerticalMiddle = 0x20,
    kToHorizontalMiddle = 0x40,
    kEmpty = 0x100,
    kCircle = 0x200,
    kEllipse = 0x400,
    kReversed = 0x800,
    kForward = 0x1000,
    kAlternating = 0x2000,
    kSecondPhaseOnly = 0x4000,
    kEvenCounts = 0x8000,
    kOddCounts = 0x10000,
};
constexpr std::uint32_t kHorizontalPaths = kRightward | kLeftward | kToVerticalMiddle;
constexpr std::uint32_t kVerticalPaths = kDownward | kUpward | kToHorizontalMiddle;

// The circle descriptors of codes 15000 + k: phase 1 slots A and B, phase 2
// slots A and B.  The ellipse codes 16000 + k have kEllipse for kCircle.
constexpr std::uint32_t E = kEmpty;
constexpr std::uint32_t kShapeSweeps[36][4] = {
    {0xA01, E, E, E},           {0x1201, E, E, E},          {0xA02, E, E, E},           {0x1202, E, E, E},
    {0xA04, E, E, E},           {0x1204, E, E, E},          {0xA08, E, E, E},           {0x1208, E, E, E},
    {0xA10, E, E, E},           {0x1210, E, E, E},          {0xAA01, E, 0x12A01, E},    {0xB201, E, 0x13201, E},
    {0xAA01, E, 0x17201, E},    {0xB201, E, 0x16A01, E},    {0xAA02, E, 0x12A02, E},    {0xB202, E, 0x13202, E},
    {0xAA02, E, 0x17202, E},    {0xB202, E, 0x16A02, E},    {0xAA04, E, 0x12A04, E},    {0xB204, E, 0x13204, E},
    {0xAA04, E, 0x17204, E},    {0xB204, E, 0x16A04, E},    {0xAA08, E, 0x12A08, E},    {0xB208, E, 0x13208, E},
    {0xAA08, E, 0x17208, E},    {0xB208, E, 0x16A08, E},    {0xAA10, E, 0x12A10, E},    {0xB210, E, 0x13210, E},
    {0xAA10, E, 0x17210, E},    {0xB210, E, 0x16A10, E},    {0xB202, 0xB204, 0x13202, 0x13204},
    {0xB208, 0xB210, 0x13208, 0x13210}, {0x1220, 0x1220, E, E}, {0xA20, 0xA20, E, E},
    {0x1240, 0x1240, E, E},     {0xA40, 0xA40, E, E},
};

// The frame the shapes move in (relative to the rectangle) and a travelling
// shape's extents from its position: it covers (x - left, y - up) to
// (x + right, y + down).
struct Frame {
    std::int64_t W, H, ox, oy;
    std::int64_t left = 0, right = 0, up = 0, down = 0;
    std::int64_t radius = 0;  // centred circles: R
    std::int64_t A = 0, B = 0;  // centred ellipses
};

Frame FrameOf(std::uint32_t desc, int k, std::int64_t W, std::int64_t H, std::int64_t g) {
    const bool ellipse = desc & kEllipse;
    if (desc & kCentred) {
        Frame f{W, H, 0, 0};
        if (k >= 10) f = {W + 2 * g, H + 2 * g, -g, -g};
        if (!ellipse) {
            const std::int64_t D = std::int64_t(std::sqrt(double(f.W) * double(f.W) + double(f.H) * double(f.H) + 1));
            f.radius = D - D / 2;
        } else {
            f.A = std::int64_t(double(f.W) / std::sqrt(2.0)) + 1;
            f.B = std::int64_t(double(f.H) / std::sqrt(2.0)) + 1;
        }
        return f;
    }
    if (desc & kHorizontalPaths) {
        Frame f{W, H + 2 * g, 0, -g};
        f.up = f.H / 2;
        f.down = f.H - f.H / 2 + 1;
        f.left = ellipse ? W / 2 : f.up;
        f.right = ellipse ? W - W / 2 + 1 : f.down;
        return f;
    }
    Frame f{W + 2 * g, H, -g, 0};
    f.left = f.W / 2;
    f.right = f.W - f.W / 2 + 1;
    f.up = ellipse ? H / 2 : f.left;
    f.down = ellipse ? H - H / 2 + 1 : f.right;
    return f;
}

// One slot's walk along its path: position, end, the unit direction, the
// length still to go (-1 once finished or for an empty slot), the step
// count and the previous shape's region.
struct Walk {
    std::uint32_t desc = kEmpty;
    std::int64_t x = 0, y = 0, endX = 0, endY = 0;
    int dx = 0, dy = 0;
    std::int64_t remaining = -1;
    std::int64_t count = 0;
    TrackedRegion previous;

    bool Alive() const { return !(desc & kEmpty) && remaining >= 0; }
    void Move(std::int64_t by) {
        x += dx * by;
        y += dy * by;
    }
    // One step of g towards the end; the step that would pass it lands on it.
    void Advance(std::int64_t g) {
        ++count;
        remaining -= g;
        if (remaining <= 0) {
            remaining = 0;
            x = endX;
            y = endY;
        } else {
            Move(g);
        }
    }
};

// The path of a slot, from start to end, in frame positions.  A centred
// shape's position is its (half-width, half-height).
Walk PathOf(std::uint32_t desc, bool slotB, const Frame& f) {
    Walk w;
    w.desc = desc;
    if (desc & kEmpty) return w;
    std::int64_t sx = 0, sy = 0, ex = 0, ey = 0;
    if (desc & kCentred) {
        const std::int64_t a = (desc & kEllipse) ? f.A : f.radius, b = (desc & kEllipse) ? f.B : f.radius;
        if (f.W > f.H)
            sx = 0, sy = b, ex = a, ey = b;
        else
            sx = a, sy = 0, ex = a, ey = b;
    } else if (desc & kRightward) {
        sx = -f.right, sy = f.up, ex = f.W, ey = f.up;
    } else if (desc & kLeftward) {
        sx = f.W + f.right, sy = f.up, ex = 0, ey = f.up;
    } else if (desc & kDownward) {
        sx = f.left, sy = -f.down, ex = f.left, ey = f.H;
    } else if (desc & kUpward) {
        sx = f.left, sy = f.H + f.down, ex = f.left, ey = 0;
    } else if (desc & kToVerticalMiddle) {
        sx = slotB ? f.W + f.right : -f.right, sy = f.up, ex = f.W / 2, ey = f.up;
    } else {
        sx = f.left, sy = slotB ? f.H + f.down : -f.down, ex = f.left, ey = f.H / 2;
    }
    if (desc & kReversed) std::swap(sx, ex), std::swap(sy, ey);
    w.x = sx, w.y = sy, w.endX = ex, w.endY = ey;
    w.dx = ex > sx ? 1 : ex < sx ? -1 : 0;
    w.dy = ey > sy ? 1 : ey < sy ? -1 : 0;
    w.remaining = std::llabs(ex - sx) + std::llabs(ey - sy);
    return w;
}

// The walk's start as the descriptor's phase rules set it.
void PrepareWalk(Walk& w, std::int64_t g) {
    if (!w.Alive()) return;
    if (w.desc & kSecondPhaseOnly) {
        // Back from the end past the start, then forward again from the point
        // reached after the largest odd number of steps.
        const std::int64_t steps = w.remaining / g + 1;  // the first that goes below 0
        const std::int64_t odd = steps % 2 == 1 ? steps : steps - 1;
        w.x = w.endX - w.dx * odd * g;
        w.y = w.endY - w.dy * odd * g;
        w.remaining = odd * g;
        w.count = 0;
    } else if (w.desc & kOddCounts) {
        w.Move(g);
        w.remaining -= g;
        w.count = 1;
    }
}

struct Sweep {
    EffectBltContext& c;
    Frame frame;
    StepFrame& steps;

    // The region of the slot's shape at its current position.
    HRGN ShapeAt(const Walk& w) const {
        std::int64_t l, t, r, b;
        if (w.desc & kCentred) {
            const bool widthMoves = frame.W > frame.H;
            std::int64_t hw = widthMoves ? w.x : w.y, hh = hw;
            if (w.desc & kEllipse) {
                if (widthMoves)
                    hh = hw * frame.H / frame.W;
                else
                    hw = hh * frame.W / frame.H;
            }
            l = frame.W / 2 - hw, t = frame.H / 2 - hh;
            r = frame.W - frame.W / 2 + hw, b = frame.H - frame.H / 2 + hh;
        } else {
            l = w.x - frame.left, t = w.y - frame.up, r = w.x + frame.right, b = w.y + frame.down;
        }
        const std::int64_t px = c.destX + frame.ox, py = c.destY + frame.oy;
        return dz::TrackCreateEllipticRgn(int(l + px), int(t + py), int(r + px), int(b + py), DUV_HERE);
    }

    // Steps 1-4 of a slot: the band between the previous and the current
    // shape as the clip, and the copy through it where the parity allows.
    void DrawBand(Walk& w) const {
        HRGN shape = ShapeAt(w);
        const bool parityAllows = !(w.desc & kAlternating) ||
                                  ((w.desc & kEvenCounts) ? w.count % 2 == 0 : w.count % 2 != 0);
        // A shape that cannot be made leaves its band undrawn; the final copy
        // completes the picture.
        bool draw = false;
        if (shape && !w.previous) {
            SelectClipRgn(c.destDC, shape);
            draw = (w.desc & kForward) != 0;
        } else if (shape) {
            if (w.desc & kForward)
                CombineRgn(w.previous, shape, w.previous, RGN_DIFF);
            else if (!((w.desc & kCentred) && w.remaining == 0))  // the last centred ring stays whole
                CombineRgn(w.previous, w.previous, shape, RGN_DIFF);
            SelectClipRgn(c.destDC, w.previous);
            draw = true;
        }
        if (draw && parityAllows) Transfer(c, 0, 0, c.width, c.height);
        w.previous.Reset(shape);
    }

    // One phase: the slots step in turn until both are finished.  kGoOn, or
    // the callback's stopping value.
    int RunPhase(Walk& a, Walk& b) const {
        int result = kGoOn;
        while (result == kGoOn && (a.Alive() || b.Alive())) {
            for (Walk* w : {&a, &b}) {
                if (!w->Alive()) continue;
                DrawBand(*w);
                if (w->remaining == 0) {
                    w->remaining = -1;
                    break;  // the other slot does not step in this cycle
                }
                w->Advance(c.grain);
                result = steps.StepDone(c.delay);
                if (result != kGoOn) break;
            }
        }
        for (Walk* w : {&a, &b}) w->previous.Reset();
        return result;
    }
};

}  // namespace

// 15000-15035 with circles, 16000-16035 with ellipses; the other codes of
// 15000-16999 are not defined.
int IrisSweep(EffectBltContext& c, const EffectCode& effect) {
    const bool ellipse = effect.offset >= 1000;
    const int k = effect.offset - (ellipse ? 1000 : 0);
    if (k < 0 || k > 35) return ResultInvalidParameter;
    if (c.grain < 1) return ResultInvalidParameter;  // the walks would not advance
    if (c.width == 0 || c.height == 0) return ResultSuccess;
    const std::int64_t g = c.grain;

    std::uint32_t desc[4];
    for (int i = 0; i < 4; ++i) {
        desc[i] = kShapeSweeps[k][i];
        if (ellipse && !(desc[i] & kEmpty)) desc[i] = (desc[i] & ~kCircle) | kEllipse;
    }
    const Frame frame = FrameOf(desc[0], k, c.width, c.height, g);
    Walk walks[4];
    std::int64_t n = 0;
    for (int i = 0; i < 4; ++i) {
        walks[i] = PathOf(desc[i], i % 2 == 1, frame);
        if (walks[i].desc & kEmpty) continue;
        if (walks[i].remaining == 0) return ResultSuccess;  // nothing to sweep
        PrepareWalk(walks[i], g);
        n += (walks[i].remaining + g - 1) / g;
    }

    StepFrame steps;
    int result = steps.Begin(std::uint32_t(n));
    if (result == kGoOn) {
        const int savedSrc = SaveDC(c.srcDC), savedDest = SaveDC(c.destDC);
        const Sweep sweep{c, frame, steps};
        result = sweep.RunPhase(walks[0], walks[1]);
        if (result == kGoOn) result = sweep.RunPhase(walks[2], walks[3]);
        RestoreDC(c.destDC, savedDest);
        RestoreDC(c.srcDC, savedSrc);
    }
    // Also after a stop: the destination ends on the whole source.
    Transfer(c, 0, 0, c.width, c.height);
    return result;
}

}  // namespace duv
