// Qor_EfxDraw3dText, Qor_EfxDrawRotated3dText and their narrow variants
// with any string, rectangle, style, offsets, angle, font height and
// colours, with or without a picture for the face.
#include "fuzz_input.h"

#include <duvivu15r.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input in(data, size);
    fuzz::NothingLeft nothingLeft;
    const unsigned entry = in.Below(4);
    fuzz::Surface dc(in);
    fuzz::Font font(in);
    const bool withPattern = in.Byte() % 4 == 0;
    fuzz::Surface pattern(in);
    gdi::RECT rect;
    const gdi::RECT* r = in.RectOrNull(rect);
    fuzz::CapRect(rect);  // the glyph masks are of the rectangle's size
    const std::uint32_t flags = in.Bool() ? in.Below(12) | (in.Bool() ? 0u : std::uint32_t(in.Byte()) << 8) : in.U32();
    // The extruded styles draw one copy of the text per pixel of offset:
    // offsets beyond kMaxExtent are folded (the copies are in proportion
    // to what was asked, whatever part of them the DC shows).
    const std::int32_t offsetX = fuzz::CapExtent(in.Int(8)), offsetY = fuzz::CapExtent(in.Int(8)),
                       angle = in.Int(3600);
    const gdi::COLORREF text = in.Color(), high = in.Color(), shadow = in.Color();
    const gdi::HDC patternDC = withPattern ? pattern.dc() : nullptr;
    const std::u16string wide = in.Text(24);
    const std::string narrow = in.Narrow(24);
    const bool nullText = in.Byte() % 16 == 0;
    switch (entry) {
    case 0:
        Qor_EfxDraw3dText(dc.dc(), nullText ? nullptr : wide.c_str(), r, flags, offsetX, offsetY, text, high,
                          shadow, font.get(), patternDC);
        break;
    case 1:
        Qor_EfxDraw3dTextA(dc.dc(), nullText ? nullptr : narrow.c_str(), r, flags, offsetX, offsetY, text, high,
                           shadow, font.get(), patternDC);
        break;
    case 2:
        Qor_EfxDrawRotated3dText(dc.dc(), nullText ? nullptr : wide.c_str(), r, angle, flags, offsetX, offsetY,
                                 text, high, shadow, font.get(), patternDC);
        break;
    default:
        Qor_EfxDrawRotated3dTextA(dc.dc(), nullText ? nullptr : narrow.c_str(), r, angle, flags, offsetX, offsetY,
                                  text, high, shadow, font.get(), patternDC);
        break;
    }
    return 0;
}
