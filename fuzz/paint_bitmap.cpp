// Qor_EfxPaintBitmap, Qor_PaintDCEffect and Qor_PaintRgnDCEffect with any
// bitmap descriptor the kernel library can make (and some it would not),
// any source, clip and destination rectangles, raster operation and
// transition.
#include "fuzz_input.h"

#include <duvivu15r.h>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input in(data, size);
    fuzz::NothingLeft nothingLeft(fuzz::kCachedPalettes);
    const unsigned entry = in.Below(3);
    fuzz::Surface dc(in);
    fuzz::KernelBitmap bitmap(in);
    gdi::RECT src, srcClip, dest, destClip;
    const gdi::RECT* s = in.RectOrNull(src);
    const gdi::RECT* sc = in.RectOrNull(srcClip);
    const gdi::RECT* d = in.RectOrNull(dest);
    const gdi::RECT* dc2 = in.RectOrNull(destClip);
    if (d) {  // the picture is stretched over dest: keep that within reach
        std::int32_t w = std::int32_t(std::uint32_t(dest.right) - std::uint32_t(dest.left));
        std::int32_t h = std::int32_t(std::uint32_t(dest.bottom) - std::uint32_t(dest.top));
        fuzz::CapExtents(w, h);
        dest.right = std::int32_t(std::uint32_t(dest.left) + std::uint32_t(w));
        dest.bottom = std::int32_t(std::uint32_t(dest.top) + std::uint32_t(h));
    }
    const fuzz::TransferArgs t(in, 1 << 16);
    fuzz::StopAtStep status(in);
    if (fuzz::Verbose()) {
        std::fprintf(stderr, "Paint entry %u bitmap %p\n", entry, static_cast<void*>(bitmap.get()));
        t.Print();
    }
    switch (entry) {
    case 0:
        Qor_EfxPaintBitmap(dc.dc(), bitmap.get(), s, sc, d, dc2, t.effect, t.grain, 0, t.speed, t.cycles, t.pass,
                           t.passCount, t.transparent, t.transparentColor, t.edgeBarWidth, t.edgeBarColor, t.rop);
        break;
    case 1:
        Qor_PaintDCEffect(dc.dc(), bitmap.get(), s, sc, d, dc2, t.rop, t.effect);
        break;
    default:
        Qor_PaintRgnDCEffect(dc.dc(), bitmap.get(), s, sc, d, dc2, t.rop, t.effect);
        break;
    }
    return 0;
}
