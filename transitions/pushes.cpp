// Scrolling pushes: the new picture slides in from an edge while the old one
// slides out at the opposite edge.  These are the only transitions that
// move the destination's own pixels: each step scrolls an area of the
// destination by the step width and paints the strip the scroll uncovered
// from the source.
#include "common/effect/routines.h"
#include "common/effect/step_frame.h"
#include "quadrant.h"

#include <algorithm>

namespace duv {
namespace {

// Where the new picture enters an area, numbered as the quadrant digits.
enum Entry { FromRight = 0, FromLeft = 1, FromBottom = 2, FromTop = 3 };

bool Horizontal(int entry) { return entry == FromRight || entry == FromLeft; }

// One step of a push of area a (rectangle coordinates) by s pixels, pos
// pixels of the source having entered already: scroll the area, which is
// both the scrolled and the clipping rectangle, so the pixels pushed out of
// it are lost; then paint the uncovered strip.
void PushStep(const EffectBltContext& c, const Quadrant& a, int entry, int pos, int s) {
    // The area in destination coordinates, held within int: no pixel lies
    // beyond it, and the area is its own clip.
    const auto held = [](std::int64_t v) { return LONG(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX)); };
    const RECT area{held(std::int64_t(c.destX) + a.qx), held(std::int64_t(c.destY) + a.qy),
                    held(std::int64_t(c.destX) + a.qx + a.qw), held(std::int64_t(c.destY) + a.qy + a.qh)};
    const int dx = entry == FromRight ? -s : entry == FromLeft ? s : 0;
    const int dy = entry == FromBottom ? -s : entry == FromTop ? s : 0;
    ScrollDC(c.destDC, dx, dy, &area, &area, nullptr, nullptr);
    switch (entry) {
        case FromRight: Transfer(c, a.qx + a.qw - s, a.qy, s, a.qh, a.qx + pos, a.qy); break;
        case FromLeft: Transfer(c, a.qx, a.qy, s, a.qh, a.qx + a.qw - pos - s, a.qy); break;
        case FromBottom: Transfer(c, a.qx, a.qy + a.qh - s, a.qw, s, a.qx, a.qy + pos); break;
        case FromTop: Transfer(c, a.qx, a.qy, a.qw, s, a.qx, a.qy + a.qh - pos - s); break;
    }
}

}  // namespace

// 5000-5003 push the whole rectangle in from the right, left, bottom or
// top; 5004-5007 push two halves in opposite directions, each half scrolled
// and painted before the other.  The halves share the position, since they
// have the same extent.
int ScrollingPush(EffectBltContext& c, const EffectCode& effect) {
    const int code = effect.offset;
    const int W = c.width, H = c.height;
    const Quadrant whole{0, 0, W, H};
    struct Part {
        Quadrant area;
        int entry;
    };
    Part parts[2] = {{whole, code}, {}};
    int count = 1;
    switch (code) {
        case 4: case 5:
            parts[0] = {{0, 0, W, H / 2}, code == 4 ? FromRight : FromLeft};
            parts[1] = {{0, H / 2, W, H - H / 2}, code == 4 ? FromLeft : FromRight};
            count = 2;
            break;
        case 6: case 7:
            parts[0] = {{0, 0, W / 2, H}, code == 6 ? FromBottom : FromTop};
            parts[1] = {{W / 2, 0, W - W / 2, H}, code == 6 ? FromTop : FromBottom};
            count = 2;
            break;
    }
    const int extent = Horizontal(parts[0].entry) ? W : H;
    if (extent < 1) return ResultSuccess;

    StepFrame frame;
    if (int r = frame.Begin(CeilDiv(extent, c.grain)); r != kGoOn) return r;
    for (int pos = 0; pos < extent;) {
        const int s = std::min(c.grain, extent - pos);
        for (int k = 0; k < count; ++k) PushStep(c, parts[k].area, parts[k].entry, pos, s);
        pos += s;
        if (int r = frame.StepDone(c.delay); r != kGoOn) return r;
    }
    return ResultSuccess;
}

// 5008-5263: each quadrant pushed by itself in the direction of its digit,
// the quadrants taking turns; every scroll-and-paint is one step.
int QuadrantPush(EffectBltContext& c, const EffectCode& effect) {
    const Digits& d = effect.digits;
    const std::array<Quadrant, 4> quads = QuadrantsOf(c.width, c.height);
    std::array<int, 4> extent{}, pos{};
    std::uint32_t n = 0;
    for (int i = 0; i < 4; ++i) {
        extent[i] = Horizontal(d.q[i]) ? quads[i].qw : quads[i].qh;
        n += CeilDiv(extent[i], c.grain);
    }

    StepFrame frame;
    if (int r = frame.Begin(n); r != kGoOn) return r;
    return TakeTurns([&](int i) { return pos[i] >= extent[i]; },
                     [&](int i) {
                         const int s = std::min(c.grain, extent[i] - pos[i]);
                         PushStep(c, quads[i], d.q[i], pos[i], s);
                         pos[i] += s;
                         return frame.StepDone(c.delay);
                     });
}

}  // namespace duv
