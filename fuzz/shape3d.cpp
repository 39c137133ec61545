// Qor_EfxDraw3dShape with any shape code, rectangle, brush, pen, bevels,
// shadow, background picture and shape bitmap.
#include "fuzz_input.h"

#include <duvivu15r.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input in(data, size);
    fuzz::NothingLeft nothingLeft;
    fuzz::Surface dc(in);
    const bool withBack = in.Byte() % 4 == 0;
    fuzz::Surface back(in);
    fuzz::KernelBitmap shapeBitmap(in);
    // Shape codes come in thousands (1000-1001, ..., 11000-11014) or anything.
    const std::uint32_t shape = in.Bool() ? 1000 * (1 + in.Below(11)) + in.Below(16) : in.Unsigned();
    gdi::RECT rect, backRect;
    const gdi::RECT* r = in.RectOrNull(rect);
    const gdi::RECT* br = in.RectOrNull(backRect);
    // The shape is composed on surfaces of its rectangle's size, however
    // little of it the DC shows: extents beyond kMaxExtent are folded, so a
    // shape a billion pixels tall is not drawn row by row.  Positions stay
    // anywhere.
    fuzz::CapRect(rect);
    fuzz::CapRect(backRect);
    const gdi::COLORREF backColor = in.Color(), brushColor = in.Color(), penColor = in.Color();
    const std::uint32_t backStyle = in.Unsigned(4), brushStyle = in.Unsigned(8), penStyle = in.Unsigned(8);
    // Pens, bevels and shadows grow the composition: folded like the extents.
    const std::int32_t penWidth = fuzz::CapExtent(in.Int(8));
    const gdi::COLORREF inner1 = in.Color(), inner2 = in.Color(), outer1 = in.Color(), outer2 = in.Color();
    const std::int32_t innerStyle = in.Int(4), innerWidth = fuzz::CapExtent(in.Int(8)), outerStyle = in.Int(4),
                       outerWidth = fuzz::CapExtent(in.Int(8));
    const std::int32_t shadowX = fuzz::CapExtent(in.Int(8)), shadowY = fuzz::CapExtent(in.Int(8));
    const gdi::COLORREF shadowColor = in.Color();
    if (fuzz::Verbose() && r)
        std::fprintf(stderr, "Draw3dShape(%u rect %d,%d,%d,%d pen %d inner %d/%d outer %d/%d shadow %d,%d)\n", shape,
                     r->left, r->top, r->right, r->bottom, penWidth, innerStyle, innerWidth, outerStyle, outerWidth,
                     shadowX, shadowY);
    Qor_EfxDraw3dShape(dc.dc(), shape, r, backColor, withBack ? back.dc() : nullptr, br, backStyle, brushColor,
                       brushStyle, penColor, penStyle, penWidth, inner1, inner2, innerStyle, innerWidth, outer1,
                       outer2, outerStyle, outerWidth, shadowX, shadowY, shadowColor, shapeBitmap.get());
    return 0;
}
