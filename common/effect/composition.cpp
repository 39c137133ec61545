#include "composition.h"
#include "memory_surface.h"
#include "tracked.h"

#include <display/didada15d.h>
#include <duvivu15r.h>
#include <kernel/dizazi15d.h>

namespace duv {
namespace {

constexpr DWORD kSrcAndNotMask = 0x00220326;  // D = D & ~S

}  // namespace

int MaskedCopy(HDC destDC, int destX, int destY, int width, int height, HDC srcDC, int srcX, int srcY, HDC maskDC,
               int, int, std::uint32_t rop) {
    if (!destDC || !srcDC || !maskDC) return ResultInvalidParameter;

    // Made in the order DC A, DC B, bitmap A, bitmap B and given back in
    // the reverse order on every way out: the selections ended, the
    // bitmaps deleted, then DC B, then DC A.
    TrackedDC a(dz::TrackCreateCompatibleDC(destDC, DUV_HERE));
    TrackedDC b(a ? dz::TrackCreateCompatibleDC(destDC, DUV_HERE) : nullptr);
    TrackedBitmap aBitmap(b ? dz::TrackCreateCompatibleBitmap(destDC, width, height, DUV_HERE) : nullptr);
    TrackedBitmap bBitmap(aBitmap ? dz::TrackCreateCompatibleBitmap(destDC, width, height, DUV_HERE) : nullptr);
    if (!bBitmap) return ResultFailure;
    const Selection aSelected(a, aBitmap);
    const Selection bSelected(b, bBitmap);

    // A: the destination where the mask is white, black elsewhere.
    BitBlt(a, 0, 0, width, height, destDC, destX, destY, SRCCOPY);
    BitBlt(a, 0, 0, width, height, maskDC, 0, 0, SRCAND);
    // B: the source combined with the real destination where the mask is
    // black, black elsewhere.
    if (rop != SRCCOPY) BitBlt(b, 0, 0, width, height, destDC, destX, destY, SRCCOPY);
    BitBlt(b, 0, 0, width, height, srcDC, srcX, srcY, rop);
    BitBlt(b, 0, 0, width, height, maskDC, 0, 0, kSrcAndNotMask);
    BitBlt(a, 0, 0, width, height, b, 0, 0, SRCPAINT);
    BitBlt(destDC, destX, destY, width, height, a, 0, 0, SRCCOPY);
    return ResultSuccess;
}

int TransparentCompose(HDC destDC, int, int, int width, int height, HDC srcDC, int srcX, int srcY,
                       COLORREF transparentColor, std::uint32_t rop) {
    if (!destDC || !srcDC) return ResultInvalidParameter;

    MemorySurface mask;
    if (mask.CreateMonochrome(destDC, width, height) != ResultSuccess) return ResultFailure;

    {
        // The work copy has the screen's colour format, so that the
        // transparent colour is compared in the form the display gives it.
        // A failure here is reported like the mask's.  The work copy goes
        // before the display DC, both before the masked copy.
        TrackedDC display(dz::TrackCreateDisplayDC(DUV_HERE));
        MemorySurface work;
        if (!display || work.Create(destDC, width, height, display) != ResultSuccess) return ResultFailure;

        HPALETTE oldPalette = nullptr;
        const bool paletteIndex = (transparentColor & 0x01000000u) != 0;
        if (paletteIndex) {
            oldPalette = SelectPalette(work.DC(), CurrentPalette(srcDC), TRUE);
            RealizePalette(work.DC());
        }
        BitBlt(work.DC(), 0, 0, width, height, srcDC, srcX, srcY, SRCCOPY);
        ResolveDeviceColor(work.DC(), transparentColor);

        // Colour to monochrome: pixels equal to the background colour become
        // white, all others black.
        const COLORREF oldBk = SetBkColor(work.DC(), transparentColor);
        BitBlt(mask.DC(), 0, 0, width, height, work.DC(), 0, 0, SRCCOPY);
        SetBkColor(work.DC(), oldBk);
        if (paletteIndex) SelectPalette(work.DC(), oldPalette, TRUE);
    }

    return MaskedCopy(destDC, 0, 0, width, height, srcDC, srcX, srcY, mask.DC(), 0, 0, rop);
}

HPALETTE CurrentPalette(HDC dc) {
    // Selecting a throw-away palette is the one way to learn which palette
    // a DC holds.
    struct {
        WORD version, count;
        PALETTEENTRY entries[2];
    } lp{0x300, 2, {{0, 0, 0, 0}, {255, 255, 255, 0}}};
    const Tracked<HPALETTE> probe(dz::TrackCreatePalette(reinterpret_cast<const LOGPALETTE*>(&lp), DUV_HERE));
    if (!probe) return nullptr;
    HPALETTE previous = SelectPalette(dc, probe, FALSE);
    SelectPalette(dc, previous, FALSE);
    return previous;
}

bool ResolveDeviceColor(HDC dc, COLORREF& color) {
    if (color & 0xFF000000u) return false;

    const COLORREF saved = GetPixel(dc, 0, 0);
    KernelBitmap pixel;
    dz::InitBitmap(&pixel.bm, sizeof pixel.bm, 1, 1, 24);
    dz::AllocateBitmap(&pixel.bm, sizeof pixel.bm, 1, 1, 1, 24, 2, nullptr, 1, nullptr, 0);
    dz::SetBitmapPixel(&pixel.bm, 0, 0, color);

    HPALETTE current = CurrentPalette(dc);
    HPALETTE previous = nullptr;
    if (current) {
        previous = SelectPalette(dc, current, TRUE);
        RealizePalette(dc);
    }
    const std::uint32_t flags = dd::SetDisplayFlags(dd::kUseDcPalette, 0);
    const RECT whole{0, 0, 1, 1};
    dd::PaintBitmap(dc, &pixel.bm, nullptr, nullptr, &whole, nullptr, SRCCOPY);
    dd::SetDisplayFlags(0xFFFFFFFFu, flags);
    pixel.Free();

    color = GetPixel(dc, 0, 0);
    SetPixel(dc, 0, 0, saved);
    if (current) SelectPalette(dc, previous, TRUE);
    return true;
}

}  // namespace duv
