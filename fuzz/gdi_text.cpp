// The GDI's text layout and output: DrawTextW with any format, rectangle
// and string, ExtTextOutW with any position, options, clip and advances,
// and text measurement, in any font.
#include "fuzz_input.h"

#include <vector>

namespace {

using namespace gdi;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input in(data, size);
    fuzz::NothingLeft nothingLeft;
    fuzz::Surface surface(in, false);
    fuzz::Font font(in);
    const HDC dc = surface.dc();
    HGDIOBJ oldFont = font.get() ? SelectObject(dc, font.get()) : nullptr;
    SetTextAlign(dc, in.Bool() ? 0 : in.Unsigned(32));
    for (int op = 0; op < 6 && !in.empty(); ++op) {
        const std::u16string text = in.Text(40);
        // A count of -1 asks DrawTextW to measure a terminated string.
        const int count = in.Bool() ? int(text.size()) : in.Bool() ? -1 : in.Int(64);
        const int safeCount = count < 0 || std::size_t(count) > text.size() ? int(text.size()) : count;
        switch (in.Below(3)) {
        case 0: {
            RECT rect = in.Rect();
            const UINT format = in.U32();
            DrawTextW(dc, text.c_str(), count < 0 ? -1 : safeCount, &rect, format);
            break;
        }
        case 1: {
            RECT clip = in.Rect();
            std::vector<INT> dx(text.size());
            for (INT& d : dx) d = in.Int(16);
            ExtTextOutW(dc, in.Int(), in.Int(), in.Unsigned(8), in.Bool() ? &clip : nullptr, text.c_str(),
                        UINT(safeCount), in.Bool() ? dx.data() : nullptr);
            break;
        }
        default: {
            SIZE extent;
            GetTextExtentPoint32W(dc, text.c_str(), safeCount, &extent);
            TEXTMETRICW tm;
            GetTextMetricsW(dc, &tm);
            break;
        }
        }
    }
    if (oldFont) SelectObject(dc, oldFont);
    return 0;
}
