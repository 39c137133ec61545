// AlphaBlend with a constant opacity on every pair of formats, its clipping
// and refusals, the system-module look-up that finds it, and locking a
// fixed memory block.
#include "runner.h"

#include <kernel/dizazi15d.h>

#include <cstring>

namespace conf {
namespace {

// Seventeen columns leave partial rows in the packed formats: a 24-bpp row is 51 bytes in a stride
// of 52, and a monochrome row spills one bit into a second 16-bit word.
constexpr int W = 17, H = 9;
// Dib1 is left out, so a two-colour table is not tried as a source in this sweep.
constexpr Format kSourceFormats[] = {Format::Dib32, Format::Dib24, Format::Dib16, Format::Dib565, Format::Dib8,
                                     Format::Ddb,   Format::Mono};
// Both ends with their neighbours and the two values around the middle, where a rounding
// difference in the blend shows most easily.
constexpr BYTE kOpacities[] = {0, 1, 25, 127, 128, 200, 240, 254, 255};

// The last field, AlphaFormat, is 0, so the source's fourth byte is not taken as per-pixel alpha
// and the constant alone weighs the pixels.
BLENDFUNCTION Constant(BYTE alpha) { return BLENDFUNCTION{AC_SRC_OVER, 0, alpha, 0}; }

// A 32-bpp surface whose fourth bytes are not 0, to show how they blend.
void FillWithFourthBytes(Surface& s, std::uint32_t seed) {
    // GDI may still hold batched drawing for this bitmap, which has to land before the memory is
    // written directly.
    GdiFlush();
    auto* p = static_cast<std::uint32_t*>(s.bits);
    // Needs a Dib32 surface: only a DIB section sets bits, and 32-bpp rows have no padding, so
    // width * height words cover the buffer exactly.
    for (int i = 0; i < s.width * s.height; ++i) p[i] = Hash(std::uint32_t(i), seed, 7);
}

}  // namespace

void RunAlphaBlend(Sink& sink) {
    // Every pair of formats at every opacity.
    for (Format df : kAllFormats) {
        for (Format sf : kSourceFormats) {
            for (BYTE a : kOpacities) {
                // The source format comes first in the name: "alpha/d24-ddb" blends a Dib24
                // surface onto a Ddb one.
                const std::string group = std::string("alpha/") + FormatName(sf) + "-" + FormatName(df);
                // Made anew for each opacity with fixed seeds, so no result builds on an earlier
                // blend and each opacity starts from the same pixels.
                Surface src(sf, W, H, 301), dest(df, W, H, 302);
                const BOOL ok = AlphaBlend(dest.dc, 0, 0, W, H, src.dc, 0, 0, W, H, Constant(a));
                dest.Capture(sink, group + "|a=" + std::to_string(a));
                sink.Values(group + "|a=" + std::to_string(a) + "/result", {ok});
            }
        }
    }

    // The fourth byte of 32-bpp pixels, on both sides.
    for (BYTE a : kOpacities) {
        Surface src(Format::Dib32, W, H), dest(Format::Dib32, W, H);
        FillWithFourthBytes(src, 1);
        FillWithFourthBytes(dest, 2);
        AlphaBlend(dest.dc, 0, 0, W, H, src.dc, 0, 0, W, H, Constant(a));
        GdiFlush();
        // Copied straight from the DIB memory, not through Capture, to record the stored fourth
        // bytes. The section is bottom-up, so the first row written here is the bottom line,
        // whereas Capture writes the top line first.
        std::vector<std::uint32_t> raw(static_cast<std::uint32_t*>(dest.bits),
                                       static_cast<std::uint32_t*>(dest.bits) + W * H);
        sink.Write("alpha/fourth-byte|a=" + std::to_string(a), W, H, raw.data());
    }

    // Offsets, clipping and the calls that are refused.
    struct Place {
        const char* name;
        // The destination rectangle, then the source rectangle, in AlphaBlend's argument order.
        int x, y, w, h, sx, sy, sw, sh;
    };
    // The cases are measured against the 17 x 9 surface: "dest-partly-outside" reaches column 12 +
    // 9 = 21 and row 6 + 5 = 11, and "src-outside" reads up to column 10 + 9 = 19.
    const Place places[] = {
        {"offset", 3, 2, 9, 5, 6, 3, 9, 5},
        {"dest-partly-outside", 12, 6, 9, 5, 0, 0, 9, 5},
        {"dest-negative", -4, -3, 9, 5, 2, 1, 9, 5},
        {"src-outside", 0, 0, 9, 5, 10, 0, 9, 5},
        {"src-negative", 0, 0, 9, 5, -1, 0, 9, 5},
        {"negative-width", 9, 0, -5, 5, 0, 0, 5, 5},
        {"negative-src-width", 0, 0, 5, 5, 6, 0, -5, 5},
        {"empty", 0, 0, 0, 5, 0, 0, 0, 5},
        {"stretch-up", 1, 1, 15, 7, 2, 2, 5, 3},
        {"stretch-down", 0, 0, 7, 4, 0, 0, 17, 9},
        {"stretch-odd", 2, 0, 11, 9, 1, 1, 4, 7},
        {"stretch-to-one-column", 3, 0, 1, 9, 2, 0, 6, 9},
        {"stretch-to-one-row", 0, 4, 17, 1, 0, 1, 9, 5},
        {"stretch-partly-outside", 10, 5, 12, 8, 1, 1, 6, 4},
    };
    for (const Place& p : places) {
        for (Format f : {Format::Dib32, Format::Ddb, Format::Dib24}) {
            const std::string group = std::string("alpha/place/") + p.name + "/" + FormatName(f);
            Surface src(f, W, H, 311), dest(f, W, H, 312);
            const BOOL ok = AlphaBlend(dest.dc, p.x, p.y, p.w, p.h, src.dc, p.sx, p.sy, p.sw, p.sh, Constant(100));
            dest.Capture(sink, group + "|final");
            sink.Values(group + "|result", {ok});
        }
    }

    // The destination's clip region.
    {
        Surface src(Format::Ddb, W, H, 321), dest(Format::Ddb, W, H, 322);
        // Right and bottom edges are exclusive: this covers columns 2 to 7 and rows 1 to 5. The
        // second rectangle is apart from it, so the combined region is not a single box.
        HRGN clip = CreateRectRgn(2, 1, 8, 6);
        HRGN more = CreateRectRgn(10, 3, 15, 8);
        CombineRgn(clip, clip, more, RGN_OR);
        SelectClipRgn(dest.dc, clip);
        const BOOL ok = AlphaBlend(dest.dc, 0, 0, W, H, src.dc, 0, 0, W, H, Constant(150));
        SelectClipRgn(dest.dc, nullptr);
        // SelectClipRgn works with a copy, so both regions still belong to this block.
        DeleteObject(more);
        DeleteObject(clip);
        dest.Capture(sink, "alpha/clip|final");
        sink.Values("alpha/clip|result", {ok});
    }

    // One surface on both sides: refused when the rectangles overlap.
    for (int dx : {0, 3, 9}) {
        Surface s(Format::Ddb, W, H, 331);
        // The source is columns 0 to 7, rows 2 to 6. With dx 0 or 3 the destination overlaps it;
        // with dx 9 it takes columns 9 to 16, the last that fit, and is disjoint.
        const BOOL ok = AlphaBlend(s.dc, dx, 0, 8, 5, s.dc, 0, 2, 8, 5, Constant(90));
        const std::string group = "alpha/same-surface/dx=" + std::to_string(dx);
        s.Capture(sink, group + "|final");
        sink.Values(group + "|result", {ok});
    }

    // A null source DC.
    {
        Surface dest(Format::Ddb, W, H, 341);
        const BOOL ok = AlphaBlend(dest.dc, 0, 0, 5, 5, nullptr, 0, 0, 5, 5, Constant(90));
        dest.Capture(sink, "alpha/null-source|final");
        sink.Values("alpha/null-source|result", {ok});
    }

    // The system module: names, look-ups, and the load count FreeLibrary drops.
    {
        ValueList v;
        HMODULE upper = LoadLibraryW(GDI_WIDE("MSIMG32.DLL"));
        HMODULE lower = LoadLibraryW(GDI_WIDE("msimg32"));
        HMODULE unknown = LoadLibraryW(GDI_WIDE("NOSUCHMODULE.DLL"));
        v << (upper != nullptr) << (upper == lower) << (unknown != nullptr);
        v << (GetProcAddress(upper, "AlphaBlend") != nullptr) << (GetProcAddress(upper, "NoSuchFunction") != nullptr);
        // One FreeLibrary for each of the two successful loads, so the count returns to where it
        // began.
        v << FreeLibrary(lower) << FreeLibrary(upper);
        sink.Values("module|msimg32", v.v);
    }

    // Locking fixed memory from the kernel library's allocation.
    {
        ValueList v;
        void* block = dz::TrackAlloc(64, 4, __LINE__, "alpha.cpp");
        void* locked = GlobalLock(block);
        // For fixed memory the lock is the pointer itself. One lock is followed by two unlocks, so
        // the second answer is for a block with no lock outstanding.
        v << (locked == block) << (GlobalLock(nullptr) != nullptr) << GlobalUnlock(block) << GlobalUnlock(block)
          << GlobalUnlock(nullptr);
        dz::TrackFree(block, __LINE__, "alpha.cpp");
        sink.Values("global|lock", v.v);
    }
}

}  // namespace conf
