// A small demo: runs a few transitions between two built-in pictures and
// writes every reported step as a PNG frame under out/<code>/.
#include <duvivu15r.h>
#include <kernel/dizazi15d.h>

#include <png.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using namespace gdi;

namespace {

constexpr int kWidth = 320, kHeight = 200;

// Owns a memory DC with a 32-bit bitmap selected into it. GDI draws through dc while the program
// reads and writes the same pixels through bits, which stays valid only as long as the bitmap.
// Copying a Picture would release the same handles twice.
struct Picture {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    std::uint32_t* bits = nullptr;

    bool Create() {
        BITMAPINFO info{};
        // The negative height makes the bitmap top-down, so pixel (x, y) is bits[y * kWidth + x];
        // 32-bit rows need no padding.
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), kWidth, -kHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* p = nullptr;
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &p, nullptr, 0);
        // A partial failure leaves old null, and the destructor then frees whichever handle was
        // made.
        if (!dc || !bitmap) return false;
        old = SelectObject(dc, bitmap);
        bits = static_cast<std::uint32_t*>(p);
        return true;
    }
    ~Picture() {
        // The bitmap has to leave the DC first, since GDI does not delete a bitmap that is still
        // selected.
        if (old) SelectObject(dc, old);
        if (bitmap) DeleteObject(bitmap);
        if (dc) DeleteDC(dc);
    }
};

// The old picture: a warm diagonal gradient.  The new one: blue rings.
void PaintPictures(Picture& from, Picture& to) {
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // Integer division keeps both channels within a byte: x = 319 gives r = 254, and y =
            // 199 gives g = 128 + 126 = 254.
            const unsigned r = 255 * x / kWidth, g = 128 + 127 * y / kHeight;
            from.bits[y * kWidth + x] = (r << 16) | (g << 8) | 40;
            const double d = std::hypot(x - kWidth / 2.0, y - kHeight / 2.0);
            // The cosine is scaled to 0..255, and the rings repeat about every 38 pixels (6 times
            // 2 pi).
            const unsigned ring = unsigned(127.5 + 127.5 * std::cos(d / 6.0));
            to.bits[y * kWidth + x] = (ring / 4 << 16) | (ring / 2 << 8) | ring;
        }
    }
}

bool WritePng(const std::string& path, const std::uint32_t* bits) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // An error in a later libpng call jumps back here, so this branch does the cleanup for all of
    // them.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(kWidth * 3);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const std::uint32_t p = bits[y * kWidth + x];
            // Pixels hold red in bits 16-23 and blue in the lowest byte, so 0x00FF8028 is written
            // as 255, 128, 40.
            row[x * 3] = png_byte(p >> 16);
            row[x * 3 + 1] = png_byte(p >> 8);
            row[x * 3 + 2] = png_byte(p);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return true;
}

struct Capture {
    const std::uint32_t* bits;
    std::string dir;
    int frame = 0;
};

// user carries the address of a Capture. The frame number advances even when the write fails.
int SaveFrame(std::uint32_t, std::uintptr_t user) {
    auto* cap = reinterpret_cast<Capture*>(user);
    char name[32];
    std::snprintf(name, sizeof name, "/frame_%03d.png", cap->frame++);
    return WritePng(cap->dir + name, cap->bits) ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string outDir = argc > 1 ? argv[1] : "out";
    Picture from, to, screen;
    if (!from.Create() || !to.Create() || !screen.Create()) {
        std::fprintf(stderr, "duvivu-demo: cannot create the pictures\n");
        return 1;
    }
    PaintPictures(from, to);

    struct Run {
        int effect, grain;
    };
    const Run runs[] = {{2000, 16}, {2004, 20}, {2016, 16}, {2020, 20}, {12005, 10}, {12007, 8}};
    for (const Run& run : runs) {
        // The previous run has drawn over screen, so each run starts again from the old picture.
        BitBlt(screen.dc, 0, 0, kWidth, kHeight, from.dc, 0, 0, SRCCOPY);
        Capture cap{screen.bits, outDir + "/" + std::to_string(run.effect)};
        // fopen creates no directories, so this one must exist before the first frame.
        std::filesystem::create_directories(cap.dir);
        dz::SetStatusCallback(SaveFrame, reinterpret_cast<std::uintptr_t>(&cap));
        const int r = Qor_EfxEffectBlt(screen.dc, 0, 0, kWidth, kHeight, to.dc, 0, 0, run.effect, run.grain, 0, 0, 0,
                                       1, 1, 0, 0, 12, RGB(255, 255, 255), SRCCOPY);
        // cap dies with this iteration, so the callback holding its address is removed first.
        dz::SetStatusCallback(nullptr, 0);
        std::printf("effect %d: result %d, %d frames in %s\n", run.effect, r, cap.frame, cap.dir.c_str());
        if (r != ResultSuccess) return 1;
    }
    return 0;
}
