// Radial line sweeps: thick lines of grain-sized cells from one origin cell
// to the cells of the ring around the rectangle, one, two or four hands
// moving on by one ring cell per step.  Eight base walks make every code;
// the others are the base walks mirrored or with the axes exchanged.
#include "cell_line.h"
#include "common/effect/routines.h"
#include "common/effect/step_frame.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>

namespace duv {

void CopyCellLine(const EffectBltContext& c, int xa, int ya, int xb, int yb) {
    const int g = c.grain;
    // One cell, clipped to the rectangle; its corner may lie before it.
    auto cell = [&](std::int64_t x, std::int64_t y) {
        const std::int64_t left = std::max<std::int64_t>(x, 0), top = std::max<std::int64_t>(y, 0);
        Transfer(c, int(left), int(top), int(std::min<std::int64_t>(x + g, c.width) - left),
                 int(std::min<std::int64_t>(y + g, c.height) - top));
    };
    if (xa == xb && ya == yb) {
        cell(xa, ya);
        return;
    }
    // Walks the major axis from the end with the smaller major coordinate;
    // the minor coordinate advances by g * dMinor / dMajor per cell, the
    // remainder carried until it makes a whole pixel.
    auto walk = [&](std::int64_t majorA, std::int64_t minorA, std::int64_t majorB, std::int64_t minorB, auto place) {
        if (majorB < majorA) {
            std::swap(majorA, majorB);
            std::swap(minorA, minorB);
        }
        const std::int64_t dMajor = majorB - majorA, gMinor = std::int64_t(g) * (minorB - minorA);
        const std::int64_t q = gMinor / dMajor, r = gMinor % dMajor;
        std::int64_t acc = 0, minor = minorA;
        for (std::int64_t major = majorA; major <= majorB; major += g) {
            place(major, minor);
            minor += q;
            acc += r;
            if (r >= 0 && acc >= dMajor) {
                acc -= dMajor;
                minor += 1;
            }
            if (r < 0 && acc <= -dMajor) {
                acc += dMajor;
                minor -= 1;
            }
        }
    };
    const std::int64_t dx = std::int64_t(xb) - xa, dy = std::int64_t(yb) - ya;
    if ((dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy))
        walk(xa, ya, xb, yb, [&](std::int64_t x, std::int64_t y) { cell(x, y); });
    else
        walk(ya, xa, yb, xb, [&](std::int64_t y, std::int64_t x) { cell(x, y); });
}

namespace {

// The origin cell and the ring of the grid through it: x0, x1 are the grid
// columns that hold the first and the last pixel column, y0, y1 the rows.
struct Ring {
    int ox, oy, cx, cy, x0, x1, y0, y1;
};
Ring RingOf(int W, int H, int g, bool edgeOrigin) {
    Ring k{};
    k.cx = (W - g) / 2;
    k.cy = (H - g) / 2;
    k.ox = edgeOrigin ? W - g : k.cx;
    k.oy = k.cy;
    // The sums are taken wide: W + g may pass 2^31.
    auto lowEdge = [g](std::int64_t o) { return int(o - g * ((g + o - 1) / g)); };
    auto highEdge = [g](std::int64_t o, std::int64_t E) { return int(o + g * ((g + E - o - 1) / g) - g); };
    k.x0 = lowEdge(k.ox);
    k.x1 = highEdge(k.ox, W);
    k.y0 = lowEdge(k.oy);
    k.y1 = highEdge(k.oy, H);
    return k;
}

// One hand's run of ring cells within a phase: (fixed, v) or (v, fixed) for
// v = start, start + delta, ... while v has not passed last.
struct Run {
    bool alongY;
    int fixed;
    std::int64_t start, delta, last;
    bool Has(std::int64_t v) const { return delta > 0 ? v <= last : v >= last; }
};
// Run ends given as the walks state them: "while v <= b" or "while v < b",
// and downwards "while v >= b" or "while v > b".
Run Up(bool alongY, int fixed, std::int64_t start, int g, std::int64_t last) { return {alongY, fixed, start, g, last}; }
Run UpBefore(bool alongY, int fixed, std::int64_t start, int g, std::int64_t bound) {
    return {alongY, fixed, start, g, bound - 1};
}
Run Down(bool alongY, int fixed, std::int64_t start, int g, std::int64_t last) {
    return {alongY, fixed, start, -g, last};
}
Run DownAfter(bool alongY, int fixed, std::int64_t start, int g, std::int64_t bound) {
    return {alongY, fixed, start, -g, bound + 1};
}
constexpr bool kY = true, kX = false;  // which coordinate a run varies

struct Phase {
    std::array<Run, 4> hands;
    int count;
};
struct Walk {
    int ox, oy;
    std::array<Phase, 5> phases;
    int count;
};

enum class Base { Turn, TurnBack, HalfDown, HalfUp, TwoHands, Close, Open, FourHands };

// The eight base walks on a W x H rectangle.
Walk BaseWalk(Base base, int W, int H, int g) {
    const bool edge = base == Base::HalfDown || base == Base::HalfUp || base == Base::Close || base == Base::Open;
    const Ring k = RingOf(W, H, g, edge);
    const int x0 = k.x0, x1 = k.x1, y0 = k.y0, y1 = k.y1, cx = k.cx, cy = k.cy;
    const std::int64_t right = std::int64_t(W) - g;
    Walk w{k.ox, k.oy, {}, 0};
    auto phase = [&](std::initializer_list<Run> hands) {
        Phase& p = w.phases[w.count++];
        p.count = 0;
        for (const Run& r : hands) p.hands[p.count++] = r;
    };
    switch (base) {
    case Base::Turn:  // 4000: clockwise from pointing left, one turn
        phase({Down(kY, x0, cy, g, y0)});
        phase({Up(kX, y0, std::int64_t(x0) + g, g, x1)});
        phase({Up(kY, x1, std::int64_t(y0) + g, g, y1)});
        phase({Down(kX, y1, std::int64_t(x1) - g, g, x0)});
        phase({DownAfter(kY, x0, std::int64_t(y1) - g, g, cy)});
        break;
    case Base::TurnBack:  // 4001: counterclockwise from pointing left
        phase({Up(kY, x0, cy, g, y1)});
        phase({Up(kX, y1, std::int64_t(x0) + g, g, x1)});
        phase({Down(kY, x1, std::int64_t(y1) - g, g, y0)});
        phase({Down(kX, y0, std::int64_t(x1) - g, g, x0)});
        phase({UpBefore(kY, x0, std::int64_t(y0) + g, g, cy)});
        break;
    case Base::HalfDown:  // 4010: from the right edge, down over left to up
        phase({Down(kX, y1, right, g, x0)});
        phase({Down(kY, x0, std::int64_t(y1) - g, g, y0)});
        phase({UpBefore(kX, y0, std::int64_t(x0) + g, g, W)});
        break;
    case Base::HalfUp:  // 4011: from the right edge, up over left to down
        phase({Down(kX, y0, right, g, x0)});
        phase({Up(kY, x0, std::int64_t(y0) + g, g, y1)});
        phase({UpBefore(kX, y1, std::int64_t(x0) + g, g, W)});
        break;
    case Base::TwoHands:  // 4017: hands from left and right, counterclockwise
        phase({Up(kY, x0, cy, g, y1), Down(kY, x1, cy, g, y0)});
        phase({Up(kX, y1, std::int64_t(x0) + g, g, x1), Down(kX, y0, std::int64_t(x1) - g, g, x0)});
        phase({DownAfter(kY, x1, std::int64_t(y1) - g, g, cy), UpBefore(kY, x0, std::int64_t(y0) + g, g, cy)});
        break;
    case Base::Close:  // 4022: from up and down, closing to pointing left
        phase({Down(kX, y0, right, g, x0), Down(kX, y1, right, g, x0)});
        // The origin's row belongs to the lower hand.
        phase({UpBefore(kY, x0, std::int64_t(y0) + g, g, cy), Down(kY, x0, std::int64_t(y1) - g, g, cy)});
        break;
    case Base::Open:  // 4023: from pointing left, opening to up and down
        phase({Down(kY, x0, cy, g, y0), Up(kY, x0, std::int64_t(cy) + g, g, y1)});
        phase({UpBefore(kX, y0, std::int64_t(x0) + g, g, W), UpBefore(kX, y1, std::int64_t(x0) + g, g, W)});
        break;
    case Base::FourHands:  // 4028: from left and right, closing to up and down
        phase({Down(kY, x0, cy, g, y0), Down(kY, x1, cy, g, y0), Up(kY, x0, cy, g, y1), Up(kY, x1, cy, g, y1)});
        // The centre's column belongs to the right-hand pair.
        phase({UpBefore(kX, y0, std::int64_t(x0) + g, g, cx), UpBefore(kX, y1, std::int64_t(x0) + g, g, cx),
               Down(kX, y0, std::int64_t(x1) - g, g, cx), Down(kX, y1, std::int64_t(x1) - g, g, cx)});
        break;
    }
    return w;
}

struct Line {
    int xa, ya, xb, yb;
};

enum class Op : std::uint8_t { None, MirrorX, MirrorY, Exchange };

// A code: its base walk and the transforms applied to it, first to last.
struct Code {
    Base base;
    std::array<Op, 2> ops;
};
constexpr Op Id = Op::None, MX = Op::MirrorX, MY = Op::MirrorY, EX = Op::Exchange;
constexpr Code kCodes[30] = {
    {Base::Turn, {Id, Id}},       {Base::TurnBack, {Id, Id}},   // 4000, 4001
    {Base::TurnBack, {MX, Id}},   {Base::Turn, {MX, Id}},       // 4002, 4003
    {Base::TurnBack, {EX, Id}},   {Base::Turn, {EX, Id}},       // 4004, 4005
    {Base::Turn, {EX, MY}},       {Base::TurnBack, {EX, MY}},   // 4006, 4007
    {Base::HalfDown, {MX, Id}},   {Base::HalfUp, {MX, Id}},     // 4008, 4009
    {Base::HalfDown, {Id, Id}},   {Base::HalfUp, {Id, Id}},     // 4010, 4011
    {Base::HalfUp, {MX, EX}},     {Base::HalfDown, {MX, EX}},   // 4012, 4013
    {Base::HalfUp, {EX, Id}},     {Base::HalfDown, {EX, Id}},   // 4014, 4015
    {Base::TwoHands, {MX, Id}},   {Base::TwoHands, {Id, Id}},   // 4016, 4017
    {Base::TwoHands, {EX, Id}},   {Base::TwoHands, {EX, MY}},   // 4018, 4019
    {Base::Close, {MX, Id}},      {Base::Open, {MX, Id}},       // 4020, 4021
    {Base::Close, {Id, Id}},      {Base::Open, {Id, Id}},       // 4022, 4023
    {Base::Close, {EX, MY}},      {Base::Open, {EX, MY}},       // 4024, 4025
    {Base::Close, {EX, Id}},      {Base::Open, {EX, Id}},       // 4026, 4027
    {Base::FourHands, {Id, Id}},  {Base::FourHands, {EX, Id}},  // 4028, 4029
};

// Runs the walk of a code on W x H: step(lines) receives the lines of each
// step, already transformed; a result other than kGoOn ends the walk with it.
template <class Step>
int RunWalk(const Code& code, int W, int H, int g, Step&& step) {
    // The size of the space before each transform: an exchange swaps it.
    std::array<std::array<int, 2>, 3> size{};
    size[2] = {W, H};
    for (int i = 1; i >= 0; --i)
        size[i] = code.ops[i] == Op::Exchange ? std::array<int, 2>{size[i + 1][1], size[i + 1][0]} : size[i + 1];
    auto transform = [&](int& x, int& y) {
        for (int i = 0; i < 2; ++i) {
            switch (code.ops[i]) {
            case Op::None: break;
            case Op::MirrorX: x = size[i + 1][0] - g - x; break;
            case Op::MirrorY: y = size[i + 1][1] - g - y; break;
            case Op::Exchange: std::swap(x, y); break;
            }
        }
    };

    const Walk w = BaseWalk(code.base, size[0][0], size[0][1], g);
    int ox = w.ox, oy = w.oy;
    transform(ox, oy);
    for (int p = 0; p < w.count; ++p) {
        const Phase& phase = w.phases[p];
        for (std::int64_t k = 0;; ++k) {
            std::array<Line, 4> lines;
            int n = 0;
            for (int h = 0; h < phase.count; ++h) {
                const Run& run = phase.hands[h];
                const std::int64_t v = run.start + k * run.delta;
                if (!run.Has(v)) continue;
                int x = run.alongY ? run.fixed : int(v), y = run.alongY ? int(v) : run.fixed;
                transform(x, y);
                lines[n++] = {ox, oy, x, y};
            }
            if (n == 0) break;
            if (int r = step(std::span<const Line>(lines.data(), n)); r != kGoOn) return r;
        }
    }
    return kGoOn;
}

}  // namespace

// 4000-4029: the walk is run once without drawing to count its steps, so
// that the last step reports 100, then once more drawing.
int RadialSweep(EffectBltContext& c, const EffectCode& effect) {
    const Code& code = kCodes[effect.offset];
    const int W = c.width, H = c.height, g = c.grain;
    std::uint32_t steps = 0;
    RunWalk(code, W, H, g, [&](std::span<const Line>) {
        ++steps;
        return kGoOn;
    });

    StepFrame frame;
    if (int r = frame.Begin(steps); r != kGoOn) return r;
    return RunWalk(code, W, H, g, [&](std::span<const Line> lines) {
        for (const Line& l : lines) CopyCellLine(c, l.xa, l.ya, l.xb, l.yb);
        return frame.StepDone(c.delay);
    });
}

}  // namespace duv
