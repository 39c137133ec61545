// Page peels with a mirrored flap: the fold and flap of the single-area
// peels, but the flap shows the old picture mirrored about the fold, as the
// back of a printed page seen through.  The mirror image is made once, as
// the transpose or anti-transpose of the old picture in a kernel bitmap,
// and each step copies it into the flap at a place that follows the fold.
#include "common/effect/routines.h"
#include "common/effect/step_frame.h"
#include "peel_geometry.h"

#include <duvivu15r.h>
#include <kernel/dizazi15d.h>

namespace duv {
namespace {

// Where the mirror image's origin goes for a code at sweep position d, so
// that flap pixel (X, Y) shows M(X + h - d, Y + w - d) (20000), M(X + h - d,
// Y - h + d) (20001), M(X - w + d, Y + w - d) (20002) or M(X - w + d, Y - h
// + d) (20003): every flap pixel then shows the old pixel mirrored about
// the fold line.
// code is the offset from 20000.
POINT MirrorOrigin(int code, int w, int h, std::int64_t d) {
    const bool left = code == 0 || code == 1, top = code == 0 || code == 2;
    const std::int64_t ox = left ? std::int64_t(h) - d : d - w;
    const std::int64_t oy = top ? std::int64_t(w) - d : d - h;
    return {LONG(-ox), LONG(-oy)};
}

// The kernel's quarter turn and mirror, in the code's order, give the
// anti-transpose M(u, v) = old(w - 1 - v, h - 1 - u) for the top-left and
// bottom-right corners and the transpose M(u, v) = old(v, u) for the others.
int TransformMirror(int code, dz::BitmapHandle& bm) {
    switch (code) {
    case 0:
        if (int r = dz::RotateBitmap(&bm, 9000); r != ResultSuccess) return r;
        return dz::FlipBitmap(&bm);
    case 1:
        if (int r = dz::FlipBitmap(&bm); r != ResultSuccess) return r;
        return dz::RotateBitmap(&bm, 9000);
    case 2:
        if (int r = dz::RotateBitmap(&bm, -9000); r != ResultSuccess) return r;
        return dz::FlipBitmap(&bm);
    case 3:
        if (int r = dz::FlipBitmap(&bm); r != ResultSuccess) return r;
        return dz::RotateBitmap(&bm, -9000);
    default:
        return ResultSuccess;  // 20004 draws no step
    }
}

// One step: the box from the source, then the mirror image through the
// flap's triangle.
int PeelCornerMirrored(const EffectBltContext& c, int code, const EffectArea& a, HDC composition, HDC mirror,
                       int corner, std::int64_t d) {
    const PeelCorner k = PeelCornerAt(corner, a.width, a.height, d);
    const Flap flap(c, a, composition, k);
    if (!flap) return ResultFailure;
    const POINT at = MirrorOrigin(code, c.width, c.height, d);
    BitBlt(composition, a.x + at.x, a.y + at.y, c.height, c.width, mirror, 0, 0, SRCCOPY);
    return ResultSuccess;
}

}  // namespace

// 20000-20003 peel from the top-left, bottom-left, top-right and
// bottom-right corner; 20004 only copies the source.
int MirroredPagePeel(EffectBltContext& c, const EffectCode& effect) {
    if (c.grain < 1) return ResultInvalidParameter;  // the sweep would not advance
    constexpr int kCorner[4] = {kTopLeft, kBottomLeft, kTopRight, kBottomRight};
    const int w = c.width, h = c.height;
    const EffectArea area{0, 0, w, h, 0, 0};

    // The mirror's image goes first, the composition after it.
    MemorySurface composition;
    KernelBitmap mirrorImage;
    dz::BitmapHandle& mirror = mirrorImage.bm;
    dz::InitBitmap(&mirror, sizeof mirror, w, h, 24);
    if (CreateComposition(c, composition) != ResultSuccess) return ResultFailure;

    int result = dz::AllocateBitmap(&mirror, sizeof mirror, 0, w, h, 24, 2, nullptr, 1, nullptr, 0);
    if (result == ResultSuccess) {
        HDC old = dz::GetBitmapDC(&mirror);
        if (old) {
            BitBlt(old, 0, 0, w, h, c.destDC, c.destX, c.destY, SRCCOPY);
            dz::ReleaseBitmapDC(&mirror);
        }
        if (int r = TransformMirror(effect.offset, mirror); r != ResultSuccess) result = r;
        // Without a DC onto the mirror nothing is drawn and the old picture stays.
        HDC mirrorDC = result == ResultSuccess && old ? dz::GetBitmapDC(&mirror) : nullptr;
        if (mirrorDC) {
            const std::int64_t limit = effect.offset == 4 ? 0 : std::int64_t(w) + h + 1;
            result = SweepOffscreen(c, composition.DC(), limit, [&](std::int64_t d) {
                return PeelCornerMirrored(c, effect.offset, area, composition.DC(), mirrorDC,
                                          kCorner[effect.offset % 4], d);
            });
            Transfer(c, 0, 0, w, h);
            dz::ReleaseBitmapDC(&mirror);
        }
    }
    return result;
}

}  // namespace duv
