// Box wipes: the source uncovered in concentric rectangular frames, closing
// in from the border, opening out from the centre, or in two interleaved
// passes.  The outward boxes and the boxes grown back out reach past the
// rectangle, so every transfer here is clipped to it.
#include "common/effect/routines.h"
#include "common/effect/step_frame.h"

#include <algorithm>

namespace duv {
namespace {

// Wide: with a grain near the end of int the outward boxes reach more than
// 2^31 past the rectangle.
struct Box {
    std::int64_t l, t, r, b;
    bool Empty() const { return !(l < r && t < b); }
};

// The transfer (x, y, w, h) cut to the rectangle; nothing when no part of
// it lies inside (a negative size is an empty strip).
void ClippedTransfer(const EffectBltContext& c, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h) {
    const std::int64_t x0 = std::max<std::int64_t>(x, 0), y0 = std::max<std::int64_t>(y, 0);
    const std::int64_t x1 = std::min<std::int64_t>(x + w, c.width), y1 = std::min<std::int64_t>(y + h, c.height);
    if (x0 < x1 && y0 < y1) Transfer(c, int(x0), int(y0), int(x1 - x0), int(y1 - y0));
}

// The frame of box drawn inwards with thickness g: top, bottom, left,
// right.  Returns the frame's inner box.
Box InwardFrame(const EffectBltContext& c, Box box, int g) {
    const std::int64_t width = std::int64_t(box.r) - box.l;
    const int ch = int(std::min<std::int64_t>(g, std::int64_t(box.b) - box.t));
    ClippedTransfer(c, box.l, box.t, width, ch);
    box.t += ch;
    const int ch2 = int(std::min<std::int64_t>(g, std::int64_t(box.b) - box.t));
    box.b -= ch2;
    ClippedTransfer(c, box.l, box.b, width, ch2);
    const int cw = int(std::min<std::int64_t>(g, width));
    ClippedTransfer(c, box.l, box.t, cw, std::int64_t(box.b) - box.t);
    box.l += cw;
    const int cw2 = int(std::min<std::int64_t>(g, std::int64_t(box.r) - box.l));
    box.r -= cw2;
    ClippedTransfer(c, box.r, box.t, cw2, std::int64_t(box.b) - box.t);
    return box;
}

// The same area as InwardFrame, in the outward codes' form: the sides are
// b - t - 2 ch high from t + ch, the right side at r - min(g, r - l).  Only
// a box thinner than 2g tells the two apart (a degenerate centre box draws
// its middle line twice).
void OutwardFrame(const EffectBltContext& c, Box box, int g) {
    const std::int64_t width = std::int64_t(box.r) - box.l, height = std::int64_t(box.b) - box.t;
    const std::int64_t ch = std::min<std::int64_t>(g, height);
    ClippedTransfer(c, box.l, box.t, width, ch);
    const std::int64_t ch2 = std::min<std::int64_t>(g, height - ch);
    ClippedTransfer(c, box.l, box.b - ch2, width, ch2);
    const std::int64_t cw = std::min<std::int64_t>(g, width);
    ClippedTransfer(c, box.l, box.t + ch, cw, height - 2 * ch);
    ClippedTransfer(c, box.r - cw, box.t + ch, cw, height - 2 * ch);
}

// Stepping over a frame without drawing it.
Box SkipFrame(Box box, int g) {
    box.t += std::min<std::int64_t>(g, box.b - box.t);
    box.b -= std::min<std::int64_t>(g, box.b - box.t);
    box.l += std::min<std::int64_t>(g, box.r - box.l);
    box.r -= std::min<std::int64_t>(g, box.r - box.l);
    return box;
}

Box Grow(Box box, int g) { return {box.l - g, box.t - g, box.r + g, box.b + g}; }

// The outward boxes: O_j is inset e_j = e0 - j g from every side, O_0 the
// centre line or point; used while e_j > -g.
struct OutwardBoxes {
    int W, H, g, e0;
    OutwardBoxes(int w, int h, int grain) : W(w), H(h), g(grain), e0(std::min(w, h) / 2) {}
    std::int64_t Inset(int j) const { return std::int64_t(e0) - std::int64_t(j) * g; }
    bool Used(int j) const { return Inset(j) > -g; }
    Box Of(int j) const {
        const std::int64_t e = Inset(j);
        return {e, e, W - e, H - e};
    }
    std::uint32_t Steps() const { return std::uint32_t((std::int64_t(e0) + 2 * std::int64_t(g) - 1) / g); }
};

}  // namespace

// 3000 frames from the border inwards; 3001 from the centre out; 3002 and
// 3003 the even frames, then the odd ones; 3004 the even frames inwards,
// then the odd ones from the centre back out; 3005 the even frames outwards,
// then the odd ones from the border back in.
int BoxWipe(EffectBltContext& c, const EffectCode& effect) {
    const int code = effect.offset;
    const int W = c.width, H = c.height, g = c.grain;
    const bool outward = code % 2 == 1;
    const OutwardBoxes out(W, H, g);
    const std::uint32_t n = outward ? out.Steps() : (CeilDiv(std::min(W, H), g) + 1) / 2;

    StepFrame frame;
    if (int r = frame.Begin(n); r != kGoOn) return r;

    if (outward) {
        const int stride = code == 1 ? 1 : 2;
        int lastDrawn = 0;
        std::uint32_t steps = 0;
        for (int j = 0; out.Used(j); j += stride, ++steps) {
            OutwardFrame(c, out.Of(j), g);
            lastDrawn = j;
            if (int r = frame.StepDone(c.delay); r != kGoOn) return r;
        }
        if (code == 3) {
            for (int j = 1; out.Used(j); j += 2) {
                OutwardFrame(c, out.Of(j), g);
                if (int r = frame.StepDone(c.delay); r != kGoOn) return r;
            }
        } else if (code == 5) {
            // From the box just outside the last frame of pass 1 (that frame's
            // box grown by g on every side, the next outward box) back in over
            // the odd frames.  Growing the degenerate centre box by less than
            // g would leave the border undrawn on rectangles of at most 2g.
            // The steps can outnumber n: once the n-th step has reported 100
            // the rest follow without reports or pauses.
            for (Box box = Grow(out.Of(lastDrawn), g); !box.Empty();) {
                box = SkipFrame(InwardFrame(c, box, g), g);
                if (steps < n) {
                    ++steps;
                    if (int r = frame.StepDone(c.delay); r != kGoOn) return r;
                }
            }
        }
        return ResultSuccess;
    }

    // Inward codes: 3000 every frame, 3002 and 3004 every other one.
    const bool skipping = code != 0;
    for (Box box{0, 0, W, H}; !box.Empty();) {
        box = InwardFrame(c, box, g);
        if (skipping) box = SkipFrame(box, g);
        if (int r = frame.StepDone(c.delay); r != kGoOn) return r;
    }
    const Box box1 = SkipFrame(Box{0, 0, W, H}, g);  // the inner box of the first frame
    if (code == 2) {
        for (Box box = box1; !box.Empty();) {
            box = SkipFrame(InwardFrame(c, box, g), g);
            if (int r = frame.StepDone(c.delay); r != kGoOn) return r;
        }
    } else if (code == 4) {
        // The innermost odd box: step two frames at a time from box 1 while
        // the box has height and width.  When box 1 is already empty the
        // first frame covered the whole rectangle, and growing frames of
        // nothing back out would only report past 100.
        bool found = false;
        Box start{};
        for (Box box = box1; !box.Empty(); box = SkipFrame(SkipFrame(box, g), g)) {
            start = box;
            found = true;
        }
        if (!found) return ResultSuccess;
        for (Box box = start; box.l > -g;) {
            InwardFrame(c, box, g);
            box = Grow(box, g);
            if (box.l > -g) box = Grow(box, g);  // over the frame pass 1 drew
            if (int r = frame.StepDone(c.delay); r != kGoOn) return r;
        }
    }
    return ResultSuccess;
}

}  // namespace duv
