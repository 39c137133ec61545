#include "composition.h"
#include "memory_surface.h"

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

    MemorySurface a, b;
    a.dc = dz::TrackCreateCompatibleDC(destDC, DUV_HERE);
    if (a.dc) b.dc = dz::TrackCreateCompatibleDC(destDC, DUV_HERE);
    if (b.dc) a.bitmap = dz::TrackCreateCompatibleBitmap(destDC, width, height, DUV_HERE);
    if (a.bitmap) b.bitmap = dz::TrackCreateCompatibleBitmap(destDC, width, height, DUV_HERE);
    if (!b.bitmap) {
        // Reverse order of creation: bitmaps, then DC B, then DC A.
        if (a.bitmap) dz::TrackDeleteObject(a.bitmap, DUV_HERE);
        if (b.dc) dz::TrackDeleteDC(b.dc, DUV_HERE);
        if (a.dc) dz::TrackDeleteDC(a.dc, DUV_HERE);
        return ResultFailure;
    }
    a.displaced = SelectObject(a.dc, a.bitmap);
    b.displaced = SelectObject(b.dc, b.bitmap);

    // A: the destination where the mask is white, black elsewhere.
    BitBlt(a.dc, 0, 0, width, height, destDC, destX, destY, SRCCOPY);
    BitBlt(a.dc, 0, 0, width, height, maskDC, 0, 0, SRCAND);
    // B: the source combined with the real destination where the mask is
    // black, black elsewhere.
    if (rop != SRCCOPY) BitBlt(b.dc, 0, 0, width, height, destDC, destX, destY, SRCCOPY);
    BitBlt(b.dc, 0, 0, width, height, srcDC, srcX, srcY, rop);
    BitBlt(b.dc, 0, 0, width, height, maskDC, 0, 0, kSrcAndNotMask);
    BitBlt(a.dc, 0, 0, width, height, b.dc, 0, 0, SRCPAINT);
    BitBlt(destDC, destX, destY, width, height, a.dc, 0, 0, SRCCOPY);

    SelectObject(b.dc, b.displaced);
    SelectObject(a.dc, a.displaced);
    dz::TrackDeleteObject(b.bitmap, DUV_HERE);
    dz::TrackDeleteObject(a.bitmap, DUV_HERE);
    dz::TrackDeleteDC(b.dc, DUV_HERE);
    dz::TrackDeleteDC(a.dc, DUV_HERE);
    return ResultSuccess;
}

int TransparentCompose(HDC destDC, int, int, int width, int height, HDC srcDC, int srcX, int srcY,
                       COLORREF transparentColor, std::uint32_t rop) {
    if (!destDC || !srcDC) return ResultInvalidParameter;

    MemorySurface mask;
    if (mask.CreateMonochrome(destDC, width, height) != ResultSuccess) return ResultFailure;

    // The work copy has the screen's colour format, so that the transparent
    // colour is compared in the form the display gives it.  A failure here
    // is reported like the mask's, after releasing what was made.
    HDC display = dz::TrackCreateDisplayDC(DUV_HERE);
    MemorySurface work;
    if (!display || work.Create(destDC, width, height, display) != ResultSuccess) {
        if (display) dz::TrackDeleteDC(display, DUV_HERE);
        mask.Release();
        return ResultFailure;
    }

    HPALETTE oldPalette = nullptr;
    const bool paletteIndex = (transparentColor & 0x01000000u) != 0;
    if (paletteIndex) {
        oldPalette = SelectPalette(work.dc, CurrentPalette(srcDC), TRUE);
        RealizePalette(work.dc);
    }
    BitBlt(work.dc, 0, 0, width, height, srcDC, srcX, srcY, SRCCOPY);
    ResolveDeviceColor(work.dc, transparentColor);

    // Colour to monochrome: pixels equal to the background colour become
    // white, all others black.
    const COLORREF oldBk = SetBkColor(work.dc, transparentColor);
    BitBlt(mask.dc, 0, 0, width, height, work.dc, 0, 0, SRCCOPY);
    SetBkColor(work.dc, oldBk);
    if (paletteIndex) SelectPalette(work.dc, oldPalette, TRUE);
    work.Release();
    dz::TrackDeleteDC(display, DUV_HERE);

    const int r = MaskedCopy(destDC, 0, 0, width, height, srcDC, srcX, srcY, mask.dc, 0, 0, rop);
    mask.Release();
    return r;
}

HPALETTE CurrentPalette(HDC dc) {
    // Selecting a throw-away palette is the one way to learn which palette
    // a DC holds.
    struct {
        WORD version, count;
        PALETTEENTRY entries[2];
    } lp{0x300, 2, {{0, 0, 0, 0}, {255, 255, 255, 0}}};
    HPALETTE probe = dz::TrackCreatePalette(reinterpret_cast<const LOGPALETTE*>(&lp), DUV_HERE);
    if (!probe) return nullptr;
    HPALETTE previous = SelectPalette(dc, probe, FALSE);
    SelectPalette(dc, previous, FALSE);
    dz::TrackDeleteObject(probe, DUV_HERE);
    return previous;
}

int ResolveDeviceColor(HDC dc, COLORREF& color) {
    if (color & 0xFF000000u) return 0;

    const COLORREF saved = GetPixel(dc, 0, 0);
    dz::BitmapHandle pixel{};
    dz::InitBitmap(&pixel, sizeof pixel, 1, 1, 24);
    dz::AllocateBitmap(&pixel, sizeof pixel, 1, 1, 1, 24, 2, nullptr, 1, nullptr, 0);
    dz::SetBitmapPixel(&pixel, 0, 0, color);

    HPALETTE current = CurrentPalette(dc);
    HPALETTE previous = nullptr;
    if (current) {
        previous = SelectPalette(dc, current, TRUE);
        RealizePalette(dc);
    }
    const std::uint32_t flags = dd::SetDisplayFlags(dd::kUseDcPalette, 0);
    const RECT whole{0, 0, 1, 1};
    dd::PaintBitmap(dc, &pixel, nullptr, nullptr, &whole, nullptr, SRCCOPY);
    dd::SetDisplayFlags(0xFFFFFFFFu, flags);
    dz::FreeBitmap(&pixel);

    color = GetPixel(dc, 0, 0);
    SetPixel(dc, 0, 0, saved);
    if (current) SelectPalette(dc, previous, TRUE);
    return 1;
}

}  // namespace duv
