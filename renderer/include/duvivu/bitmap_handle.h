// Pictures as kernel bitmaps (dz::BitmapHandle), for the library calls that
// paint one: Qor_EfxPaintBitmap and the bitmap outline of Qor_EfxDraw3dShape.
#pragma once

#include <duvivu/render.h>

#include <kernel/dizazi15d.h>

#include <string>

namespace duvivu {

// A kernel bitmap that owns its image: the image is freed with the object.
class KernelBitmap {
public:
    KernelBitmap();
    ~KernelBitmap();
    KernelBitmap(const KernelBitmap&) = delete;
    KernelBitmap& operator=(const KernelBitmap&) = delete;

    // Makes the image from img, rows top-down (orientation 1), at 24 or 32
    // bits per pixel, or 8 as grey levels; a previous image is freed.
    // Returns the kernel's result (1 = success, -13 for a bad depth or an
    // empty picture).
    int Assign(const Image& img, int bitsPerPixel = 24);
    void Reset();

    bool allocated() const { return (bm_.flags & dz::kBitmapAllocated) != 0; }
    dz::BitmapHandle* handle() { return &bm_; }
    const dz::BitmapHandle* handle() const { return &bm_; }
    int width() const { return bm_.width; }
    int height() const { return bm_.height; }

private:
    dz::BitmapHandle bm_;
};

// Reads a PNG or JPEG file (LoadImage) into a kernel bitmap; false with a
// one-line reason.
bool LoadKernelBitmap(const std::string& path, KernelBitmap& out, std::string& error, int bitsPerPixel = 24);

}  // namespace duvivu
