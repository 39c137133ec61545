// A memory DC with a bitmap of its own selected: the off-screen copy, the
// mask and work surfaces of the composition, the edge bar.  Made and
// released through the tracked operations.
#pragma once

#include "context.h"

#include <kernel/dizazi15d.h>

namespace duv {

struct MemorySurface {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ displaced = nullptr;

    // A DC compatible with like and a bitmap compatible with bitmapLike
    // (like when null) of width x height, selected.  ResultFailure, with
    // nothing left made, when either cannot be created.
    int Create(HDC like, int width, int height, HDC bitmapLike = nullptr) {
        dc = dz::TrackCreateCompatibleDC(like, DUV_HERE);
        if (!dc) return ResultFailure;
        bitmap = dz::TrackCreateCompatibleBitmap(bitmapLike ? bitmapLike : like, width, height, DUV_HERE);
        return Adopt();
    }
    // The same with a monochrome bitmap.
    int CreateMonochrome(HDC like, int width, int height) {
        dc = dz::TrackCreateCompatibleDC(like, DUV_HERE);
        if (!dc) return ResultFailure;
        bitmap = dz::TrackCreateBitmap(width, height, 1, 1, nullptr, DUV_HERE);
        return Adopt();
    }
    // Undoes what was made, in reverse order; harmless on an empty surface.
    void Release() {
        if (displaced) SelectObject(dc, displaced);
        if (bitmap) dz::TrackDeleteObject(bitmap, DUV_HERE);
        if (dc) dz::TrackDeleteDC(dc, DUV_HERE);
        *this = {};
    }

private:
    int Adopt() {
        if (!bitmap) {
            Release();
            return ResultFailure;
        }
        displaced = SelectObject(dc, bitmap);
        return ResultSuccess;
    }
};

}  // namespace duv
