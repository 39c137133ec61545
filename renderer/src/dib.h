// A 32-bpp top-down DIB section selected into a memory DC: a picture the
// GDI can draw from and into, and whose pixels the renderer reads directly.
#pragma once

#include <duvivu/render.h>

#include <gdi/gdi.h>

#include <cstdint>

namespace duvivu {

struct Dib {
    Dib() = default;
    Dib(const Dib&) = delete;
    Dib& operator=(const Dib&) = delete;
    gdi::HDC dc = nullptr;
    gdi::HBITMAP bitmap = nullptr;
    gdi::HGDIOBJ displaced = nullptr;
    std::uint32_t* bits = nullptr;
    int width = 0, height = 0;

    bool Create(int w, int h) {
        gdi::BITMAPINFO info{};
        info.bmiHeader = {sizeof(gdi::BITMAPINFOHEADER), w, -h, 1, 32, gdi::BI_RGB, 0, 0, 0, 0, 0};
        void* p = nullptr;
        dc = gdi::CreateCompatibleDC(nullptr);
        if (!dc) return false;
        bitmap = gdi::CreateDIBSection(dc, &info, gdi::DIB_RGB_COLORS, &p, nullptr, 0);
        if (!bitmap || !p) return false;
        displaced = gdi::SelectObject(dc, bitmap);
        bits = static_cast<std::uint32_t*>(p);
        width = w;
        height = h;
        return true;
    }
    // GDI keeps the fourth byte of a 32-bpp pixel 0, and compares whole
    // pixels when it turns colour into a mask: a transparent colour must not
    // miss because the picture carried an alpha byte.
    void Load(const Image& img) {
        for (std::size_t i = 0; i < img.pixels.size(); ++i) bits[i] = img.pixels[i] & 0x00FFFFFFu;
    }
    // width x height pixels B, G, R, X.
    void LoadRaw(const std::uint32_t* bgrx) {
        const std::size_t n = std::size_t(width) * std::size_t(height);
        for (std::size_t i = 0; i < n; ++i) bits[i] = bgrx[i] & 0x00FFFFFFu;
    }
    // Gives the bitmap and the DC back to the GDI; the Dib is empty after.
    void Release() {
        if (displaced) gdi::SelectObject(dc, displaced);
        if (bitmap) gdi::DeleteObject(bitmap);
        if (dc) gdi::DeleteDC(dc);
        dc = nullptr;
        bitmap = nullptr;
        displaced = nullptr;
        bits = nullptr;
        width = height = 0;
    }
    ~Dib() { Release(); }
};

}  // namespace duvivu
