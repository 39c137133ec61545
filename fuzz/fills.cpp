// The fills and frames with any style, colours, steps and rectangle:
// Qor_EfxGradientFillRect, Qor_EfxPatternFillRect, Qor_EfxTileRect and
// Qor_EfxDrawFrame, chosen by the first byte.
#include "fuzz_input.h"

#include <duvivu15r.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input in(data, size);
    fuzz::NothingLeft nothingLeft;
    const unsigned entry = in.Below(4);
    fuzz::Surface dc(in);
    gdi::RECT rect;
    const gdi::RECT* r = in.RectOrNull(rect);
    // The diagonal gradients walk their rectangle row by row, whatever the
    // clip shows: a gradient's extents beyond kMaxExtent that int holds are
    // folded (positions stay anywhere; rectangles too wide for int, which
    // the entry point refuses, stay as they are).
    if (entry == 0 && r) {
        const auto fold = [](std::int32_t from, std::int32_t& to) {
            const std::int64_t extent = std::int64_t(to) - from;
            if (std::llabs(extent) > fuzz::kMaxExtent && std::llabs(extent) <= INT32_MAX)
                to = std::int32_t(std::uint32_t(from) + std::uint32_t(std::int32_t(extent % 257)));
        };
        fold(rect.left, rect.right);
        fold(rect.top, rect.bottom);
    }
    switch (entry) {
    case 0: {
        // Geometries 1000-1015, 2000-2007, 3000-3001, 4000-4001, 5000-5007, or anything.
        static constexpr std::uint32_t kStyles[] = {1000, 2000, 3000, 4000, 5000};
        const std::uint32_t style = in.Bool() ? kStyles[in.Below(5)] + in.Below(17) : in.Unsigned();
        const gdi::COLORREF from = in.Color(), to = in.Color();
        const std::uint32_t steps = in.Unsigned(300);
        if (fuzz::Verbose() && r)
            std::fprintf(stderr, "GradientFillRect(%d,%d,%d,%d style %u steps %u)\n", r->left, r->top, r->right,
                         r->bottom, style, steps);
        Qor_EfxGradientFillRect(dc.dc(), r, style, from, to, steps);
        break;
    }
    case 1: {
        const std::uint32_t style = in.Unsigned(8);
        const gdi::COLORREF back = in.Color(), hatch = in.Color();
        Qor_EfxPatternFillRect(dc.dc(), r, style, back, hatch);
        break;
    }
    case 2: {
        fuzz::Surface src(in);
        gdi::RECT srcRect;
        const gdi::RECT* sr = in.RectOrNull(srcRect);
        Qor_EfxTileRect(dc.dc(), r, src.dc(), sr);
        break;
    }
    default: {
        gdi::RECT* mr = r ? &rect : nullptr;
        const std::uint32_t flags = in.Unsigned(16);
        const std::int32_t frameWidth = in.Int(8), innerWidth = in.Int(8), outerWidth = in.Int(8);
        const gdi::COLORREF c1 = in.Color(), c2 = in.Color(), c3 = in.Color(), c4 = in.Color(), c5 = in.Color();
        if (fuzz::Verbose() && r)
            std::fprintf(stderr, "DrawFrame(%d,%d,%d,%d flags %u widths %d %d %d)\n", r->left, r->top, r->right,
                         r->bottom, flags, frameWidth, innerWidth, outerWidth);
        Qor_EfxDrawFrame(dc.dc(), mr, flags, frameWidth, c1, innerWidth, c2, c3, outerWidth, c4, c5);
        break;
    }
    }
    return 0;
}
