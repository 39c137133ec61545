// Spiral throws: the old picture is thrown off the rectangle along a
// widening spiral.  Frame k draws the whole old picture over the new one at
// an offset of length grain * k turned by k * 20 degrees, until the offset
// carries it completely off the rectangle to the side or downwards.
#include "common/effect/routines.h"
#include "common/effect/step_frame.h"
#include "offscreen.h"

#include <duvivu15r.h>

#include <algorithm>
#include <cmath>

namespace duv {

// 17000 turns clockwise on the screen, 17001 (mirrored) counter-clockwise.
int SpiralThrow(EffectBltContext& c, const EffectCode& effect) {
    const int W = c.width, H = c.height;
    if (W == 0 || H == 0) return ResultSuccess;
    const int g = std::clamp(c.grain, 1, 256);
    const bool mirrored = effect.offset == 1;

    MemorySurface old, frameBuffer;
    if (CreateComposition(c, old) != ResultSuccess) return ResultFailure;
    if (frameBuffer.Create(c.destDC, W, H) != ResultSuccess) return ResultFailure;

    // The frame count is fixed by the spiral; N is an estimate, usually
    // larger, so the reports end below 100.
    StepFrame frame;
    if (int r = frame.Begin(std::uint32_t((std::int64_t(g) + H + W - 1) / g)); r != kGoOn) return r;
    // Frame k: the new picture, and over it the old one at its offset; the
    // frame that carries the old picture off the rectangle is the last.
    std::int64_t t = 0, u = 0;
    return RunOffscreenSteps(
        c, frameBuffer.DC(), &frame, [&](std::int64_t k) { return k == 0 || (t <= W && u <= H); },
        [&](std::int64_t k) {
            const double angle = double(k) * 0.3490658503888889;  // k * pi / 9 with pi = 3.1415926535
            t = std::int64_t(std::cos(angle) * g * double(k));
            u = std::int64_t(std::sin(angle) * g * double(k));
            BitBlt(frameBuffer.DC(), 0, 0, W, H, c.srcDC, c.srcX, c.srcY, c.rop);
            BitBlt(frameBuffer.DC(), int(mirrored ? -t : t), int(u), W, H, old.DC(), 0, 0, SRCCOPY);
            return ResultSuccess;
        });
}

}  // namespace duv
