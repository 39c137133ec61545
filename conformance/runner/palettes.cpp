// Logical palettes, GetNearestColor and the display's colour capabilities.
//
// The reference display is 32 bpp (Wine's is, and a Windows desktop is), so
// the 8-bpp display of the software GDI has no reference to be compared
// with.  What a palette device does is compared where both builds have it:
// on 8-bpp DIB sections, whose colour table plays the system palette's part,
// and through the logical-palette calls, which do not depend on the display.
#include "runner.h"

namespace conf {
namespace {

struct Palette16 {
    WORD version, count;
    PALETTEENTRY e[16];
};

HPALETTE MakePalette() {
    Palette16 lp{0x300, 16, {}};
    for (int i = 0; i < 16; ++i) {
        const COLORREF c = kBaseColors[15 - i];
        lp.e[i] = PALETTEENTRY{GetRValue(c), GetGValue(c), GetBValue(c), BYTE(i == 3 ? PC_RESERVED : 0)};
    }
    lp.e[9] = PALETTEENTRY{1, 2, 3, PC_NOCOLLAPSE};
    return CreatePalette(reinterpret_cast<LOGPALETTE*>(&lp));
}

std::uint32_t Pack(const PALETTEENTRY& e) {
    return std::uint32_t(e.peRed) | (std::uint32_t(e.peGreen) << 8) | (std::uint32_t(e.peBlue) << 16) |
           (std::uint32_t(e.peFlags) << 24);
}

std::vector<COLORREF> ProbeColors() {
    std::vector<COLORREF> c(std::begin(kBaseColors), std::end(kBaseColors));
    for (COLORREF x : std::initializer_list<COLORREF>{RGB(1, 1, 1), RGB(130, 0, 0), RGB(100, 100, 100), RGB(254, 254, 254), RGB(7, 200, 33),
                       RGB(51, 102, 153), RGB(26, 77, 128), RGB(200, 201, 202), PALETTEINDEX(3), PALETTEINDEX(300),
                       PALETTERGB(130, 130, 130), PALETTERGB(1, 2, 3), 0x03000010u, 0x10FFFFFFu})
        c.push_back(x);
    return c;
}

}  // namespace

void RunPalettes(Sink& sink) {
    // The logical palette calls.
    {
        HPALETTE pal = MakePalette();
        ValueList v;
        PALETTEENTRY got[20]{};
        v << GetPaletteEntries(pal, 0, 0, nullptr);
        v << GetPaletteEntries(pal, 0, 20, got);
        for (const PALETTEENTRY& e : got) v << Pack(e);
        v << GetPaletteEntries(pal, 14, 5, got);
        v << GetPaletteEntries(pal, 16, 1, got);
        const PALETTEENTRY set[4] = {{9, 8, 7, 0}, {255, 0, 128, PC_EXPLICIT}, {0, 0, 0, 0}, {5, 5, 5, 0}};
        v << SetPaletteEntries(pal, 14, 4, set);
        v << GetPaletteEntries(pal, 0, 16, got);
        for (int i = 0; i < 16; ++i) v << Pack(got[i]);
        for (COLORREF c : ProbeColors()) v << GetNearestPaletteIndex(pal, c);
        sink.Values("palette/logical|values", v.v);
        DeleteObject(pal);
    }
    {
        ValueList v;
        PALETTEENTRY got[32]{};
        HPALETTE stock = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
        v << GetPaletteEntries(stock, 0, 0, nullptr);
        v << GetPaletteEntries(stock, 0, 32, got);
        for (const PALETTEENTRY& e : got) v << Pack(e);
        for (COLORREF c : ProbeColors()) v << GetNearestPaletteIndex(stock, c);
        sink.Values("palette/default|values", v.v);
    }

    // What the display reports.  Its size is the machine's, not compared.
    {
        HDC screen = CreateDCW(GDI_WIDE("DISPLAY"), nullptr, nullptr, nullptr);
        ValueList v;
        for (int cap : {BITSPIXEL, PLANES, NUMCOLORS, SIZEPALETTE, NUMRESERVED, COLORRES}) v << GetDeviceCaps(screen, cap);
        v << ((GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE) ? 1 : 0);
        PALETTEENTRY sys[256]{};
        v << GetSystemPaletteEntries(screen, 0, 256, sys);
        for (COLORREF c : ProbeColors()) v << GetNearestColor(screen, c);
        HPALETTE pal = MakePalette();
        HPALETTE old = SelectPalette(screen, pal, FALSE);
        v << (old == GetStockObject(DEFAULT_PALETTE) ? 1 : 0);
        v << RealizePalette(screen);
        for (COLORREF c : ProbeColors()) v << GetNearestColor(screen, c);
        SelectPalette(screen, old, FALSE);
        DeleteObject(pal);
        DeleteDC(screen);
        sink.Values("palette/display|values", v.v);
    }

    // Every surface format, without and with a logical palette selected.
    for (Format f : kAllFormats) {
        const std::string group = std::string("palette/") + FormatName(f);
        for (int withPalette = 0; withPalette < 2; ++withPalette) {
            const std::string sub = withPalette ? "/selected" : "/plain";
            Surface s(f, 16, 8, 91);
            HPALETTE pal = MakePalette();
            ValueList v;
            HPALETTE old = nullptr;
            if (withPalette) {
                old = SelectPalette(s.dc, pal, FALSE);
                v << (old == GetStockObject(DEFAULT_PALETTE) ? 1 : 0);
                v << RealizePalette(s.dc);
            }
            for (int cap : {BITSPIXEL, PLANES, NUMCOLORS, SIZEPALETTE}) v << GetDeviceCaps(s.dc, cap);
            for (COLORREF c : ProbeColors()) v << GetNearestColor(s.dc, c);
            // Index and palette-relative colours through a brush and SetPixel.
            const COLORREF paint[] = {PALETTEINDEX(5), PALETTEINDEX(9), PALETTERGB(130, 130, 130), RGB(26, 77, 128)};
            for (int i = 0; i < 4; ++i) {
                HBRUSH b = CreateSolidBrush(paint[i]);
                HGDIOBJ ob = SelectObject(s.dc, b);
                v << PatBlt(s.dc, i * 4, 0, 4, 4, PATCOPY);
                SelectObject(s.dc, ob);
                DeleteObject(b);
                v << SetPixel(s.dc, i * 4 + 1, 5, paint[i]);
                v << GetPixel(s.dc, i * 4 + 1, 5);
                SetTextColor(s.dc, paint[i]);
                v << GetTextColor(s.dc);
            }
            sink.Values(group + sub + "|values", v.v);
            s.Capture(sink, group + sub + "|painted");
            if (withPalette) SelectPalette(s.dc, old, FALSE);
            DeleteObject(pal);
        }
    }
}

}  // namespace conf
