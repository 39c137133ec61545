// AlphaBlend with a constant opacity, the built-in module registry that
// hands it out, and locking fixed memory.  The blend values are the
// reference's, measured on every (source, destination) byte pair.
#include "raster_util.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace raster_test;

BLENDFUNCTION Constant(BYTE a) { return BLENDFUNCTION{AC_SRC_OVER, 0, a, 0}; }

// One pixel of src blended onto one pixel of dst, both 32-bpp DIBs.
DWORD BlendOne(DWORD src, DWORD dst, BYTE a, int srcBpp = 32) {
    Canvas s, d;
    MakeDib(s, 1, 1, srcBpp);
    MakeDib(d, 1, 1, 32);
    s.Put(0, 0, src);
    d.Put(0, 0, dst);
    EXPECT_TRUE(AlphaBlend(d.dc, 0, 0, 1, 1, s.dc, 0, 0, 1, 1, Constant(a)));
    return d.Get(0, 0);
}

TEST(AlphaBlend, EveryByteIsTheRoundedWeightedMean) {
    struct Case {
        DWORD src, dst;
        BYTE a;
        DWORD want;
    };
    const Case cases[] = {
        {0x000D0000, 0x000E0000, 127, 0x000E0000},  // 13 over 14: 1777.5 / 255 rounds up
        {0x004E0000, 0x004D0000, 127, 0x004D0000},
        {0x000D0000, 0x000E0000, 128, 0x000D0000},
        {0x004E0000, 0x004D0000, 128, 0x004E0000},
        {0x5A0000FF, 0x3300FF00, 25, 0x3700E619},   // the fourth byte blends too
        {0x12345678, 0x9ABCDEF0, 0, 0x9ABCDEF0},
        {0x12345678, 0x9ABCDEF0, 255, 0x12345678},
    };
    for (const Case& c : cases) EXPECT_EQ(BlendOne(c.src, c.dst, c.a), c.want) << std::hex << c.src << " " << c.dst;
    // A source without a fourth byte counts as opaque there.
    EXPECT_EQ(BlendOne(0x00FF00, 0x00000000, 1, 24) >> 24, 1u);
}

TEST(AlphaBlend, RefusesWhatTheReferenceRefuses) {
    Canvas s, d;
    MakeDib(s, 10, 10, 32);
    MakeDib(d, 10, 10, 32);
    std::mt19937 rng(5);
    Randomise(d, rng);
    const auto before = Pixels(d);
    EXPECT_FALSE(AlphaBlend(d.dc, 0, 0, 5, 5, s.dc, 6, 0, 5, 5, Constant(9)));   // source beyond its bitmap
    EXPECT_FALSE(AlphaBlend(d.dc, 0, 0, 5, 5, s.dc, -1, 0, 5, 5, Constant(9)));  // source before it
    EXPECT_FALSE(AlphaBlend(d.dc, 5, 0, -5, 5, s.dc, 0, 0, 5, 5, Constant(9)));
    EXPECT_FALSE(AlphaBlend(d.dc, 0, 0, 5, 5, s.dc, 5, 0, -5, 5, Constant(9)));
    EXPECT_FALSE(AlphaBlend(d.dc, 0, 0, 5, 5, nullptr, 0, 0, 5, 5, Constant(9)));
    EXPECT_FALSE(AlphaBlend(d.dc, 2, 2, 5, 5, d.dc, 0, 0, 5, 5, Constant(9)));  // overlapping on one surface
    EXPECT_FALSE(AlphaBlend(d.dc, 0, 0, 8, 8, d.dc, 4, 4, 0, 3, Constant(9)));  // an empty source inside it
    EXPECT_FALSE(AlphaBlend(d.dc, 0, 0, 8, 8, d.dc, 4, 4, 3, 0, Constant(9)));
    EXPECT_EQ(Pixels(d), before);
    EXPECT_TRUE(AlphaBlend(d.dc, 5, 5, 5, 5, d.dc, 0, 0, 5, 5, Constant(9)));  // apart on one surface
    EXPECT_TRUE(AlphaBlend(d.dc, 0, 0, 0, 5, s.dc, 0, 0, 0, 5, Constant(9)));
    EXPECT_TRUE(AlphaBlend(d.dc, 0, 0, 8, 8, s.dc, 4, 4, 0, 3, Constant(9)));  // the same from another surface
    EXPECT_TRUE(AlphaBlend(d.dc, 8, 8, 5, 5, s.dc, 0, 0, 5, 5, Constant(9)));  // partly off the destination
}

TEST(AlphaBlend, DrawsOnlyInsideTheClip) {
    Canvas s, d;
    MakeDib(s, 8, 4, 32);
    MakeDib(d, 8, 4, 32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) s.Put(x, y, 0xFFFFFF), d.Put(x, y, 0);
    HRGN clip = CreateRectRgn(2, 1, 5, 3);
    SelectClipRgn(d.dc, clip);
    DeleteObject(clip);
    ASSERT_TRUE(AlphaBlend(d.dc, 0, 0, 8, 4, s.dc, 0, 0, 8, 4, Constant(128)));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(d.Get(x, y) & 0xFFFFFF, (x >= 2 && x < 5 && y >= 1 && y < 3) ? 0x808080u : 0u) << x << "," << y;
}

// The blend runs as 16-bit vector arithmetic (SSE2, or AVX2 where the
// processor has it) unless the generic path is forced; every width from 1
// to 64 pixels at every position of a 32-byte line, on both sides, on random
// bytes and a range of opacities, must give the generic path's pixels and
// leave the rest of the destination alone.  A 24-bit side takes the
// converting loop around the same kernels.
TEST(AlphaBlend, VectorKernelsEqualTheGenericPath) {
    struct Width {
        int bits;
        const char* name;
    };
    const Width widths[] = {{256, "avx2"}, {128, "sse2"}};
    const BYTE alphas[] = {0, 1, 2, 127, 128, 200, 254, 255};
    std::mt19937 rng(17);
    for (int srcBpp : {32, 24}) {
        for (int dstBpp : {32, 24}) {
            Canvas s, d, ref;
            MakeDib(s, 80, 2, srcBpp);
            MakeDib(d, 80, 2, dstBpp);
            MakeDib(ref, 80, 2, dstBpp);
            int failures = 0;
            for (int w = 1; w <= 64 && failures < 5; ++w) {
                for (int dx = 0; dx < 8; ++dx) {
                    for (int sx = 0; sx < 8; ++sx) {
                        if (srcBpp != 32 || dstBpp != 32) {
                            if ((dx + sx + w) % 7 != 0) continue;  // the converting loop: a sample
                        }
                        Randomise(s, rng);
                        Randomise(d, rng);
                        const BYTE a = alphas[(w + dx + sx) % 8];
                        std::vector<DWORD> start = Pixels(d);
                        for (int y = 0; y < 2; ++y)
                            for (int x = 0; x < 80; ++x) ref.Put(x, y, d.Get(x, y));
                        soft::ForceGenericPath(true);
                        ASSERT_TRUE(AlphaBlend(ref.dc, dx, 0, w, 2, s.dc, sx, 0, w, 2, Constant(a)));
                        soft::ForceGenericPath(false);
                        const std::vector<DWORD> want = Pixels(ref);
                        for (const Width& vw : widths) {
                            for (int y = 0; y < 2; ++y)
                                for (int x = 0; x < 80; ++x) d.Put(x, y, start[std::size_t(y) * 80 + x]);
                            soft::LimitVectorWidth(vw.bits);
                            EXPECT_TRUE(AlphaBlend(d.dc, dx, 0, w, 2, s.dc, sx, 0, w, 2, Constant(a)));
                            soft::LimitVectorWidth(256);
                            if (Pixels(d) != want) {
                                ADD_FAILURE() << vw.name << " " << srcBpp << " -> " << dstBpp << " bpp, width " << w
                                              << " at " << dx << " from " << sx << ", alpha " << int(a);
                                ++failures;
                            }
                        }
                    }
                }
            }
        }
    }
}

// Monochrome bitmaps are blended by colour, black and white, whatever the
// DCs' text and background colours (which BitBlt would apply).
TEST(AlphaBlend, MonochromeBitmapsAreBlackAndWhite) {
    Canvas mono, d;
    MakeMono(mono, 8, 1);
    MakeDib(d, 8, 1, 32);
    mono.Put(0, 0, 1);
    SetTextColor(d.dc, RGB(255, 0, 0));
    SetBkColor(d.dc, RGB(0, 0, 255));
    for (int x = 0; x < 8; ++x) d.Put(x, 0, 0x00204080);
    ASSERT_TRUE(AlphaBlend(d.dc, 0, 0, 8, 1, mono.dc, 0, 0, 8, 1, Constant(128)));
    EXPECT_EQ(d.Get(0, 0), 0x8090A0C0u);
    EXPECT_EQ(d.Get(1, 0), 0x80102040u);
    // Into a monochrome bitmap the blend takes the nearer of black and white.
    Canvas grey;
    MakeDib(grey, 8, 1, 32);
    for (int x = 0; x < 8; ++x) grey.Put(x, 0, 0x808080), mono.Put(x, 0, x < 4 ? 0 : 1);
    ASSERT_TRUE(AlphaBlend(mono.dc, 0, 0, 8, 1, grey.dc, 0, 0, 8, 1, Constant(200)));
    for (int x = 0; x < 8; ++x) EXPECT_EQ(mono.Get(x, 0), x < 4 ? 0u : 1u) << x;
    ASSERT_TRUE(AlphaBlend(mono.dc, 0, 0, 8, 1, grey.dc, 0, 0, 8, 1, Constant(255)));
    for (int x = 0; x < 8; ++x) EXPECT_EQ(mono.Get(x, 0), 1u) << x;
}

// A stretched blend samples as StretchBlt in COLORONCOLOR mode, except that
// a destination one pixel wide takes the source's last column.
TEST(AlphaBlend, StretchingSamplesNearestPixels) {
    Canvas s, d;
    MakeDib(s, 4, 1, 32);
    MakeDib(d, 9, 1, 32);
    for (int x = 0; x < 4; ++x) s.Put(x, 0, DWORD(x));
    struct Case {
        int width;
        std::vector<DWORD> want;
    };
    for (const Case& c : {Case{1, {3}}, Case{2, {1, 3}}, Case{3, {0, 2, 3}}, Case{7, {0, 0, 1, 1, 2, 3, 3}},
                          Case{9, {0, 0, 1, 1, 1, 2, 2, 3, 3}}}) {
        ASSERT_TRUE(AlphaBlend(d.dc, 0, 0, c.width, 1, s.dc, 0, 0, 4, 1, Constant(255)));
        for (int x = 0; x < c.width; ++x) EXPECT_EQ(d.Get(x, 0), c.want[x]) << c.width << " at " << x;
    }
}

TEST(AlphaBlend, IsRecorded) {
    Canvas s, d;
    MakeDib(s, 4, 4, 32);
    MakeDib(d, 4, 4, 32);
    soft::Recording ops;
    soft::SetRecorder(d.dc, &ops);
    AlphaBlend(d.dc, 1, 2, 3, 2, s.dc, 0, 1, 3, 2, Constant(77));
    soft::SetRecorder(d.dc, nullptr);
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0].kind, soft::OpKind::AlphaBlend);
    EXPECT_EQ(std::tuple(ops[0].x, ops[0].y, ops[0].width, ops[0].height, ops[0].srcX, ops[0].srcY, ops[0].srcWidth,
                         ops[0].srcHeight, ops[0].blend.SourceConstantAlpha),
              std::tuple(1, 2, 3, 2, 0, 1, 3, 2, BYTE(77)));
}

TEST(Modules, TheBlendLibraryIsBuiltInAndCounted) {
    HMODULE a = LoadLibraryW(GDI_WIDE("MSIMG32.DLL"));
    HMODULE b = LoadLibraryW(GDI_WIDE("msimg32"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(soft::ModuleLoadCount("msimg32.dll"), 2);
    EXPECT_EQ(LoadLibraryW(GDI_WIDE("kernel33.dll")), nullptr);
    EXPECT_EQ(LoadLibraryW(nullptr), nullptr);
    const FARPROC p = GetProcAddress(a, "AlphaBlend");
    EXPECT_EQ(reinterpret_cast<void (*)()>(p), reinterpret_cast<void (*)()>(&AlphaBlend));
    EXPECT_EQ(GetProcAddress(a, "alphablend"), nullptr);  // function names keep their case
    EXPECT_EQ(GetProcAddress(a, nullptr), nullptr);
    int notAModule = 0;
    EXPECT_EQ(GetProcAddress(reinterpret_cast<HMODULE>(&notAModule), "AlphaBlend"), nullptr);
    EXPECT_TRUE(FreeLibrary(b));
    EXPECT_TRUE(FreeLibrary(a));
    EXPECT_FALSE(FreeLibrary(a));  // freed as often as loaded
    EXPECT_EQ(GetProcAddress(a, "AlphaBlend"), nullptr);

    soft::SetModuleAvailable("MSIMG32.DLL", false);
    EXPECT_EQ(LoadLibraryW(GDI_WIDE("MSIMG32.DLL")), nullptr);
    soft::SetModuleAvailable("MSIMG32.DLL", true);
    soft::SetProcAvailable("msimg32.dll", "AlphaBlend", false);
    HMODULE c = LoadLibraryW(GDI_WIDE("MSIMG32.DLL"));
    EXPECT_EQ(GetProcAddress(c, "AlphaBlend"), nullptr);
    soft::SetProcAvailable("msimg32.dll", "AlphaBlend", true);
    EXPECT_NE(GetProcAddress(c, "AlphaBlend"), nullptr);
    FreeLibrary(c);
    EXPECT_EQ(soft::ModuleLoadCount("MSIMG32.DLL"), 0);
}

TEST(Memory, FixedBlocksLockToTheirAddress) {
    void* block = std::malloc(16);
    EXPECT_EQ(GlobalLock(block), block);
    EXPECT_TRUE(GlobalUnlock(block));
    EXPECT_EQ(GlobalLock(nullptr), nullptr);
    EXPECT_FALSE(GlobalUnlock(nullptr));
    std::free(block);
}

}  // namespace
