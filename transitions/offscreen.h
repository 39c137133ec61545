// The off-screen families (page peels, peels with a mirrored flap, sliding
// swaps, spiral throws) compose every step in a buffer of the rectangle's
// size and copy it whole to the destination, so the destination only ever
// shows finished steps.  This is their buffer and their one step loop.
#pragma once

#include "common/effect/context.h"
#include "common/effect/memory_surface.h"
#include "common/effect/step_frame.h"

#include <cstdint>

namespace duv {

// One area of a peel or swap, in rectangle coordinates, and where its
// pixels are read in the source.
struct EffectArea {
    std::int32_t x, y, width, height;
    std::int32_t srcX, srcY;
};

// The composition buffer: a memory DC and bitmap compatible with the
// destination, of the rectangle's size, filled with what the destination
// rectangle shows.  ResultFailure when it cannot be made.
inline int CreateComposition(const EffectBltContext& c, MemorySurface& buffer) {
    if (int r = buffer.Create(c.destDC, c.width, c.height); r != ResultSuccess) return r;
    BitBlt(buffer.DC(), 0, 0, c.width, c.height, c.destDC, c.destX, c.destY, SRCCOPY);
    return ResultSuccess;
}

// One finished step: the whole buffer to the destination rectangle.
inline void ShowComposition(const EffectBltContext& c, HDC composition) {
    BitBlt(c.destDC, c.destX, c.destY, c.width, c.height, composition, 0, 0, c.rop);
}

// The step loop.  While more(k) holds (k = 0, 1, 2, ...), compose(k) draws
// step k into the composition and returns ResultSuccess to have it shown;
// anything else ends the loop with that value, the step unshown.  A shown
// step is followed by the report, when the family reports (frame not
// null), which may stop the loop with its value before the pause, and then
// by the pause.  ResultSuccess when more() ends the loop.
template <class More, class Compose>
int RunOffscreenSteps(const EffectBltContext& c, HDC composition, StepFrame* frame, More&& more, Compose&& compose) {
    for (std::int64_t k = 0; more(k); ++k) {
        if (int r = compose(k); r != ResultSuccess) return r;
        ShowComposition(c, composition);
        if (frame)
            if (int r = frame->Report(); r != kGoOn) return r;
        Delay(c.delay);
    }
    return ResultSuccess;
}

// The sweep of the peels and the swaps: one step at every sweep position
// d = 0, grain, 2 grain, ... below limit, composed by compose(d); nothing
// is reported.  grain is at least 1.
template <class Compose>
int SweepOffscreen(const EffectBltContext& c, HDC composition, std::int64_t limit, Compose&& compose) {
    const std::int64_t g = c.grain;
    return RunOffscreenSteps(
        c, composition, nullptr, [&](std::int64_t k) { return k * g < limit; },
        [&](std::int64_t k) { return compose(k * g); });
}

}  // namespace duv
