// Qor_EfxEffectBlt with any argument: every effect code (the first and last
// of each family's range more often), grain, passes, raster operation,
// transparent colour, edge bar and a callback that stops at a chosen step,
// between surfaces of every format and of 0, 1, odd and negative sizes, with
// rectangles partly or wholly outside them.  The pause is always 0.
#include "fuzz_input.h"

#include <duvivu15r.h>

#include <cstdio>
#include <cstdlib>


extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input in(data, size);
    fuzz::NothingLeft nothingLeft;
    fuzz::Surface dest(in), src(in);
    std::int32_t destX = in.Int(), destY = in.Int();
    const std::int32_t srcX = in.Int(), srcY = in.Int();
    std::int32_t width = in.Int(), height = in.Int();
    fuzz::CapExtents(width, height);
    const fuzz::TransferArgs t(in, std::max(std::llabs(width), std::llabs(height)));
    // The waves work on a surface from the destination's origin to the
    // rectangle's far corner, every frame of thousands: their destination
    // positions beyond kMaxExtent are folded.
    if (t.effect >= 18000 && t.effect <= 18003) {
        destX = fuzz::CapExtent(destX);
        destY = fuzz::CapExtent(destY);
    }
    fuzz::StopAtStep status(in);
    if (fuzz::Verbose()) {
        std::fprintf(stderr, "EffectBlt(dest %p, %d, %d, %d x %d, src %p, %d, %d)\n", static_cast<void*>(dest.dc()),
                     destX, destY, width, height, static_cast<void*>(src.dc()), srcX, srcY);
        t.Print();
    }
    Qor_EfxEffectBlt(dest.dc(), destX, destY, width, height, src.dc(), srcX, srcY, t.effect, t.grain, /*delay*/ 0,
                     t.speed, t.cycles, t.pass, t.passCount, t.transparent, t.transparentColor, t.edgeBarWidth,
                     t.edgeBarColor, t.rop);
    return 0;
}
