// A memory DC with a bitmap of its own selected: the off-screen copy, the
// mask and work surfaces of the composition, the edge bar.  Made and
// released through the tracked operations; the surface owns all three
// handles and gives them back when it goes out of scope.
#pragma once

#include "context.h"
#include "tracked.h"

#include <kernel/dizazi15d.h>

#include <utility>

namespace duv {

class MemorySurface {
public:
    MemorySurface() = default;
    ~MemorySurface() { Release(); }
    MemorySurface(MemorySurface&& o) noexcept
        : dc_(std::exchange(o.dc_, nullptr)),
          bitmap_(std::exchange(o.bitmap_, nullptr)),
          displaced_(std::exchange(o.displaced_, nullptr)) {}
    MemorySurface& operator=(MemorySurface&& o) noexcept {
        if (this != &o) {
            Release();
            dc_ = std::exchange(o.dc_, nullptr);
            bitmap_ = std::exchange(o.bitmap_, nullptr);
            displaced_ = std::exchange(o.displaced_, nullptr);
        }
        return *this;
    }
    MemorySurface(const MemorySurface&) = delete;
    MemorySurface& operator=(const MemorySurface&) = delete;

    // A DC compatible with like and a bitmap compatible with bitmapLike
    // (like when null) of width x height, selected.  ResultFailure, with
    // nothing left made, when either cannot be created.
    int Create(HDC like, int width, int height, HDC bitmapLike = nullptr) {
        HDC made = dz::TrackCreateCompatibleDC(like, DUV_HERE);
        if (!made) return ResultFailure;
        return Adopt(made, dz::TrackCreateCompatibleBitmap(bitmapLike ? bitmapLike : like, width, height, DUV_HERE));
    }
    // The same with a monochrome bitmap.
    int CreateMonochrome(HDC like, int width, int height) {
        HDC made = dz::TrackCreateCompatibleDC(like, DUV_HERE);
        if (!made) return ResultFailure;
        return Adopt(made, dz::TrackCreateBitmap(width, height, 1, 1, nullptr, DUV_HERE));
    }
    // Takes a DC and a bitmap made elsewhere (the bitmap may be null, when
    // its creation failed) and selects the bitmap; ResultFailure, with both
    // given back, when the bitmap is missing.
    int Adopt(HDC madeDC, HBITMAP madeBitmap) {
        Release();
        dc_ = madeDC;
        bitmap_ = madeBitmap;
        if (!bitmap_) {
            Release();
            return ResultFailure;
        }
        displaced_ = SelectObject(dc_, bitmap_);
        return ResultSuccess;
    }
    // Gives everything back now, in reverse order: the displaced bitmap is
    // selected back, the bitmap deleted, then the DC.  Harmless on an empty
    // surface; the destructor does the same.
    void Release() {
        if (displaced_) SelectObject(dc_, displaced_);
        if (bitmap_) dz::TrackDeleteObject(bitmap_, DUV_HERE);
        if (dc_) dz::TrackDeleteDC(dc_, DUV_HERE);
        dc_ = nullptr;
        bitmap_ = nullptr;
        displaced_ = nullptr;
    }

    HDC DC() const { return dc_; }
    HBITMAP Bitmap() const { return bitmap_; }
    HGDIOBJ Displaced() const { return displaced_; }

private:
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ displaced_ = nullptr;
};

}  // namespace duv
