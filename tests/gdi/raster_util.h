// Helpers of the raster tests: DIB sections of every format on memory DCs,
// direct pixel access, and hashes of images in one canonical 32-bpp form.
#pragma once

#include <gdi/gdi.h>
#include <gdi/soft.h>

#include "objects.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <random>
#include <vector>

namespace raster_test {

using namespace gdi;

// A bitmap selected into its own memory DC; frees both.
struct Canvas {
    HDC dc = nullptr;
    HBITMAP bmp = nullptr;
    HGDIOBJ old = nullptr;
    Canvas() = default;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    ~Canvas() {
        if (dc) {
            SelectObject(dc, old);
            DeleteDC(dc);
        }
        if (bmp) DeleteObject(bmp);
    }
    detail::Surface& S() const { return detail::LookupBitmap(bmp)->surface; }
    int W() const { return S().width; }
    int H() const { return S().height; }
    DWORD Get(int x, int y) const { return detail::ReadPixel(S(), x, y); }
    void Put(int x, int y, DWORD v) const { detail::WritePixel(S(), x, y, v); }
    COLORREF Color(int x, int y) const { return detail::PixelToColor(S(), Get(x, y)); }
};

inline void Attach(Canvas& c, HBITMAP b) {
    c.bmp = b;
    c.dc = CreateCompatibleDC(nullptr);
    c.old = SelectObject(c.dc, b);
}

// A top-down DIB section (bottom-up when asked).  <= 8 bpp take `table`,
// or a deterministic table of distinct colours when it is empty; 16 and 32
// bpp the red, green and blue `masks` when given.
inline void MakeDib(Canvas& c, int w, int h, int bpp, std::initializer_list<RGBQUAD> table = {}, bool bottomUp = false,
                    const DWORD* masks = nullptr) {
    struct {
        BITMAPINFOHEADER h;
        RGBQUAD colors[256];
    } bi{};
    bi.h.biSize = sizeof(BITMAPINFOHEADER);
    bi.h.biWidth = w;
    bi.h.biHeight = bottomUp ? h : -h;
    bi.h.biPlanes = 1;
    bi.h.biBitCount = WORD(bpp);
    bi.h.biCompression = masks ? BI_BITFIELDS : BI_RGB;
    if (masks) std::memcpy(bi.colors, masks, 3 * sizeof(DWORD));
    if (bpp <= 8) {
        if (table.size()) {
            int i = 0;
            for (const RGBQUAD& q : table) bi.colors[i++] = q;
            bi.h.biClrUsed = DWORD(table.size());
        } else {
            for (int i = 0; i < (1 << bpp); ++i)
                bi.colors[i] = RGBQUAD{BYTE(i * 5), BYTE(i * 11), BYTE(i * 37), 0};
        }
    }
    void* bits = nullptr;
    Attach(c, CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS, &bits, nullptr, 0));
}

inline void MakeMono(Canvas& c, int w, int h) { Attach(c, CreateBitmap(w, h, 1, 1, nullptr)); }

// Random physical pixels over the whole surface (all bits of the format).
inline void Randomise(const Canvas& c, std::mt19937& rng) {
    const DWORD mask = c.S().bpp >= 32 ? 0xFFFFFFFFu : (DWORD(1) << c.S().bpp) - 1;
    for (int y = 0; y < c.H(); ++y)
        for (int x = 0; x < c.W(); ++x) c.Put(x, y, DWORD(rng()) & mask);
}

inline std::vector<DWORD> Pixels(const Canvas& c) {
    std::vector<DWORD> v;
    v.reserve(std::size_t(c.W()) * c.H());
    for (int y = 0; y < c.H(); ++y)
        for (int x = 0; x < c.W(); ++x) v.push_back(c.Get(x, y));
    return v;
}

// FNV-1a of the image as 0x00RRGGBB pixels, rows top to bottom.
inline std::uint32_t CanonicalHash(const Canvas& c, std::uint32_t h = 2166136261u) {
    for (int y = 0; y < c.H(); ++y)
        for (int x = 0; x < c.W(); ++x) {
            const COLORREF v = c.Color(x, y);
            for (int k = 0; k < 4; ++k) h = (h ^ ((v >> (8 * k)) & 0xFF)) * 16777619u;
        }
    return h;
}

inline std::uint32_t Mix(std::uint32_t h, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) h = (h ^ ((v >> (8 * k)) & 0xFF)) * 16777619u;
    return h;
}

// f(P, S, D) one bit at a time, straight from the truth table.
inline DWORD BitwiseRop(unsigned op, DWORD p, DWORD s, DWORD d, int bits) {
    DWORD r = 0;
    for (int b = 0; b < bits; ++b) {
        const unsigned idx = (((p >> b) & 1) << 2) | (((s >> b) & 1) << 1) | ((d >> b) & 1);
        r |= DWORD((op >> idx) & 1) << b;
    }
    return r;
}

}  // namespace raster_test
