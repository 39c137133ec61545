// Alpha cross-fades: the new picture is blended over the old one with a
// rising constant opacity through the system's AlphaBlend, looked up at run
// time on every call.  Each step composes its blend off screen (the
// snapshot of the destination at the start of the fade, blended with the
// picture faded towards) and copies it to the destination in one piece.
//
// 24000 fades once; 24001 fades first towards the new picture, stopping
// short of full opacity, and then from that mixture to the new picture;
// 24002 fades first towards a copy of the new picture tinted with
// edgeBarColor and then resolves the tint.  No progress is reported, and
// the copies into the destination are plain copies whatever the context's
// raster operation, so every pass of a multi-pass transfer draws the whole
// fade.
#include "common/effect/routines.h"
#include "common/effect/step_frame.h"

#include <display/rireridur15i.h>
#include <duvivu15r.h>
#include <kernel/dizazi15d.h>

#include <algorithm>
#include <cstdint>

namespace duv {
namespace {

using AlphaBlendProc = decltype(&AlphaBlend);

// One of the three off-screen pictures: a bitmap made before its DC.
struct Picture {
    HBITMAP bitmap = nullptr;
    HDC dc = nullptr;
    HGDIOBJ displaced = nullptr;

    bool Create(HDC like, int width, int height) {
        bitmap = dz::TrackCreateCompatibleBitmap(like, width, height, DUV_HERE);
        if (!bitmap) return false;
        dc = dz::TrackCreateCompatibleDC(like, DUV_HERE);
        if (!dc) return false;
        displaced = SelectObject(dc, bitmap);
        return true;
    }
};

// The three pictures, released in the order the fade's clean-up takes: the
// prepared DC with its bitmap still selected, the work and the snapshot
// pictures each with their previous bitmap back, the prepared bitmap last.
struct Pictures {
    Picture prepared, work, snapshot;

    ~Pictures() {
        if (prepared.dc) dz::TrackDeleteDC(prepared.dc, DUV_HERE);
        for (Picture* p : {&work, &snapshot}) {
            if (p->dc) {
                SelectObject(p->dc, p->displaced);
                dz::TrackDeleteDC(p->dc, DUV_HERE);
            }
            if (p->bitmap) dz::TrackDeleteObject(p->bitmap, DUV_HERE);
        }
        if (prepared.bitmap) dz::TrackDeleteObject(prepared.bitmap, DUV_HERE);
    }
};

// The library that holds AlphaBlend, freed on every way out.
struct BlendLibrary {
    HMODULE module = LoadLibraryW(GDI_WIDE("MSIMG32.DLL"));
    AlphaBlendProc blend = nullptr;

    BlendLibrary() {
        if (!module) return;
        if (FARPROC p = GetProcAddress(module, "AlphaBlend"))
            blend = reinterpret_cast<AlphaBlendProc>(reinterpret_cast<void (*)()>(p));
    }
    ~BlendLibrary() {
        if (module) FreeLibrary(module);
    }
};

// The picture the first fade goes towards: the new picture through a kernel
// bitmap (24001), or its tinted copy (24002): reduced to 8 bits, brought back
// to 24 and each channel remapped by a table from 0 to the tint's component.
int Prepare(const EffectBltContext& c, HDC prepared, bool tinted) {
    const int W = c.width, H = c.height;
    dz::BitmapHandle bm{};
    if (int r = dz::AllocateBitmap(&bm, sizeof bm, 1, W, H, 0, 2, nullptr, 1, nullptr, 0); r != ResultSuccess) return r;
    auto release = [&](int result) {
        if (bm.flags & dz::kBitmapAllocated) dz::FreeBitmap(&bm);
        return result;
    };
    HDC image = dz::GetBitmapDC(&bm);
    if (!image) return release(ResultFailure);
    BitBlt(image, 0, 0, W, H, c.srcDC, c.srcX, c.srcY, SRCCOPY);
    if (!tinted) {
        BitBlt(prepared, 0, 0, W, H, image, 0, 0, SRCCOPY);
        return release(ResultSuccess);
    }

    dz::ReleaseBitmapDC(&bm);
    if (int r = dz::ReduceBitmap(&bm, 8); r != ResultSuccess) return release(r);
    dz::ConvertColorResolution(&bm, &bm, sizeof bm, 24, 4);
    const BYTE components[3] = {GetRValue(c.edgeBarColor), GetGValue(c.edgeBarColor), GetBValue(c.edgeBarColor)};
    std::int32_t table[256] = {};
    for (int channel = 1; channel <= 3; ++channel) {
        table[0] = 0;
        table[255] = components[channel - 1];
        ri::FillTable(table, 256, table[0], table[255], 0, 2);
        if (int r = ri::RemapChannel(&bm, table, 256, channel, 0, 100); r != ResultSuccess) return release(r);
    }
    image = dz::GetBitmapDC(&bm);
    if (!image) return release(ResultFailure);
    BitBlt(prepared, 0, 0, W, H, image, 0, 0, SRCCOPY);
    dz::ReleaseBitmapDC(&bm);
    return release(ResultSuccess);
}

}  // namespace

// 24000-24002.
int AlphaCrossFade(EffectBltContext& c, const EffectCode& effect) {
    const int W = c.width, H = c.height;
    const bool twoFades = effect.offset != 0;

    // A picture that cannot be made leaves the destination as it is, and
    // the transfer counts as done.
    Pictures pics;
    if (!pics.prepared.Create(c.destDC, W, H) || !pics.work.Create(c.destDC, W, H) ||
        !pics.snapshot.Create(c.destDC, W, H))
        return ResultSuccess;
    if (twoFades) {
        if (int r = Prepare(c, pics.prepared.dc, effect.offset == 2); r != ResultSuccess) return r;
    }
    const BlendLibrary library;
    if (!library.blend) return ResultBlendUnavailable;

    // One fade: the snapshot of the destination blended with (from, fromX,
    // fromY) at each opacity, copied to the destination, then the pause.
    // False when a blend fails, which ends the transition.
    auto fade = [&](HDC from, int fromX, int fromY, int first, int last, int step) {
        BitBlt(pics.snapshot.dc, 0, 0, W, H, c.destDC, c.destX, c.destY, SRCCOPY);
        for (int k = first; k <= last; k += step) {
            const BLENDFUNCTION blend{AC_SRC_OVER, 0, BYTE(std::min(k, 255)), 0};
            BitBlt(pics.work.dc, 0, 0, W, H, pics.snapshot.dc, 0, 0, SRCCOPY);
            if (!library.blend(pics.work.dc, 0, 0, W, H, from, fromX, fromY, W, H, blend)) return false;
            BitBlt(c.destDC, c.destX, c.destY, W, H, pics.work.dc, 0, 0, SRCCOPY);
            Delay(c.delay);
        }
        return true;
    };
    // The first fade stops at 240, so a little of the old picture is still
    // there when the second begins; the second ends at 275, clamped to 255.
    if (twoFades && !fade(pics.prepared.dc, 0, 0, 0, 240, 20)) return ResultSuccess;
    fade(c.srcDC, c.srcX, c.srcY, 0, 275, 25);
    return ResultSuccess;
}

}  // namespace duv
