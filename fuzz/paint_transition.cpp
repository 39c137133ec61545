// Qor_EfxPaintTransition: any gradient or pattern style, colours, steps and
// rectangle, revealed by any transition (as Qor_EfxEffectBlt is fuzzed).
#include "fuzz_input.h"

#include <duvivu15r.h>

#include <cstdlib>

// Decodes one set of arguments and makes a single painting call with it. The rectangle is folded
// before the transfer arguments are read, because its extent is passed to them. Without a
// rectangle, r is null and extent stays 0, so kMaxSide is passed instead.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input in(data, size);
    fuzz::NothingLeft nothingLeft;
    fuzz::Surface dc(in);
    static constexpr std::uint32_t kStyles[] = {0, 1000, 2000, 3000, 4000, 5000};
    // Either a listed base plus 0 to 16, such as 3000 + 16 = 3016, or an unrestricted value.
    const std::uint32_t style = in.Bool() ? kStyles[in.Below(6)] + in.Below(17) : in.Unsigned();
    const gdi::COLORREF from = in.Color(), to = in.Color();
    const std::uint32_t steps = in.Unsigned(300);
    gdi::RECT rect;
    const gdi::RECT* r = in.RectOrNull(rect);
    std::int64_t extent = 0;
    if (r) {
        // Unsigned subtraction wraps where signed would overflow: left -2147483648 and right
        // 2147483647 give w = -1.
        std::int32_t w = std::int32_t(std::uint32_t(rect.right) - std::uint32_t(rect.left));
        std::int32_t h = std::int32_t(std::uint32_t(rect.bottom) - std::uint32_t(rect.top));
        fuzz::CapExtents(w, h);
        rect.right = std::int32_t(std::uint32_t(rect.left) + std::uint32_t(w));
        rect.bottom = std::int32_t(std::uint32_t(rect.top) + std::uint32_t(h));
        // Widened to 64 bits because a rebuilt edge may have wrapped: left 2147483640 with w 100
        // gives right -2147483556, a distance of 4294967196.
        extent = std::max(std::llabs(std::int64_t(rect.right) - rect.left), std::llabs(std::int64_t(rect.bottom) - rect.top));
    }
    const fuzz::TransferArgs t(in, std::max<std::int64_t>(extent, fuzz::kMaxSide));
    fuzz::StopAtStep status(in);
    if (fuzz::Verbose()) {
        if (r) std::fprintf(stderr, "PaintTransition(style %u steps %u rect %d,%d,%d,%d)\n", style, steps, r->left, r->top, r->right, r->bottom);
        t.Print();
    }
    Qor_EfxPaintTransition(dc.dc(), style, from, to, steps, r, t.effect, t.grain, 0, t.speed, t.cycles, t.pass,
                           t.passCount, t.transparent, t.transparentColor, t.edgeBarWidth, t.edgeBarColor, t.rop);
    return 0;
}
