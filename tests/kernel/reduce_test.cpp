// Reducing a kernel bitmap to 8-bit grey levels and converting its colour
// resolution back: the depths, the grey level of each colour, and the
// arguments refused.
#include <gdi/soft.h>
#include <kernel/dizazi15d.h>

#include <gtest/gtest.h>

namespace {

using namespace gdi;
using dz::BitmapHandle;

// kColors and kGrey are read with the same index, so an entry added to one needs its partner in
// the other. The last colour mixes all three weights: 770 + 30000 + 870 + 128 = 31768, and 31768
// >> 8 is 124.
constexpr COLORREF kColors[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 255),
                                RGB(0, 0, 0),   RGB(10, 200, 30)};
// (77 R + 150 G + 29 B + 128) >> 8 of each.
constexpr int kGrey[] = {77, 149, 29, 255, 0, 124};

TEST(ReduceBitmap, GreyLevelsAndBackTo24) {
    for (int orientation : {1, 4}) {
        BitmapHandle bm{};
        ASSERT_EQ(dz::AllocateBitmap(&bm, sizeof bm, 1, 6, 2, 0, 2, nullptr, orientation, nullptr, 0), 1);
        for (int x = 0; x < 6; ++x) ASSERT_EQ(dz::SetBitmapPixel(&bm, x, 1, kColors[x]), 1);
        const std::size_t live = dz::LiveCount();
        ASSERT_EQ(dz::ReduceBitmap(&bm, 8), 1);
        EXPECT_EQ(bm.bitsPerPixel, 8);
        EXPECT_EQ(bm.paletteCount, 256);
        EXPECT_EQ(dz::LiveCount(), live);  // the old image went with the new one's arrival
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(dz::GetBitmapPixel(&bm, x, 1), RGB(kGrey[x], kGrey[x], kGrey[x])) << x;
        EXPECT_EQ(dz::GetBitmapPixel(&bm, 0, 0), RGB(0, 0, 0));

        ASSERT_EQ(dz::ConvertColorResolution(&bm, &bm, sizeof bm, 24, 4), 1);
        EXPECT_EQ(bm.bitsPerPixel, 24);
        // Six pixels of 3 bytes take 18 bytes, which padded to a multiple of 4 makes 20.
        EXPECT_EQ(bm.stride, 20);
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(dz::GetBitmapPixel(&bm, x, 1), RGB(kGrey[x], kGrey[x], kGrey[x])) << x;
        // A DC drawing into the converted image sees the same pixels.
        HDC dc = dz::GetBitmapDC(&bm);
        ASSERT_NE(dc, nullptr);
        // Row 1 of the descriptor is row 1 of the DC for orientation 1. For orientation 4 the rows
        // run the other way, so in this two-row image it is row 0.
        const int row = orientation == 1 ? 1 : 0;
        EXPECT_EQ(GetPixel(dc, 5, row), RGB(124, 124, 124));
        EXPECT_EQ(dz::FreeBitmap(&bm), 1);
        // live was read while the bitmap held its image, so freeing must end one below it; a DC or
        // an intermediate image left behind would show up here.
        EXPECT_EQ(dz::LiveCount(), live - 1);
    }
}

TEST(ReduceBitmap, ConvertsIntoAnotherDescriptor) {
    BitmapHandle src{}, dst{};
    ASSERT_EQ(dz::AllocateBitmap(&src, sizeof src, 1, 3, 1, 8, 2, nullptr, 1, nullptr, 0), 1);
    // The pixel is stored as a palette index, and the check below compares the colours read from
    // both bitmaps, so it holds whatever colour entry 200 has.
    ASSERT_EQ(dz::SetBitmapPixel(&src, 1, 0, PALETTEINDEX(200)), 1);
    ASSERT_EQ(dz::ConvertColorResolution(&src, &dst, sizeof dst, 32, 0), 1);
    EXPECT_EQ(src.bitsPerPixel, 8);
    EXPECT_EQ(dst.bitsPerPixel, 32);
    EXPECT_EQ(dz::GetBitmapPixel(&dst, 1, 0), dz::GetBitmapPixel(&src, 1, 0));
    dz::FreeBitmap(&src);
    dz::FreeBitmap(&dst);
}

TEST(ReduceBitmap, RefusesBadArguments) {
    BitmapHandle bm{};
    EXPECT_EQ(dz::ReduceBitmap(nullptr, 8), dz::kBadArgument);
    EXPECT_EQ(dz::ReduceBitmap(&bm, 8), dz::kBadArgument);  // never prepared
    ASSERT_EQ(dz::InitBitmap(&bm, sizeof bm, 4, 4, 24), 1);
    EXPECT_EQ(dz::ReduceBitmap(&bm, 8), dz::kNoImage);
    EXPECT_EQ(dz::ConvertColorResolution(&bm, &bm, sizeof bm, 24, 4), dz::kNoImage);
    // Once an image exists, the refusals below can come only from the argument: an unsupported
    // depth, a descriptor size one byte short, or a null destination.
    ASSERT_EQ(dz::AllocateBitmap(&bm, sizeof bm, 1, 4, 4, 24, 2, nullptr, 1, nullptr, 0), 1);
    EXPECT_EQ(dz::ReduceBitmap(&bm, 4), dz::kBadArgument);
    EXPECT_EQ(dz::ConvertColorResolution(&bm, &bm, sizeof bm, 8, 4), dz::kBadArgument);
    EXPECT_EQ(dz::ConvertColorResolution(&bm, &bm, sizeof bm - 1, 24, 4), dz::kBadArgument);
    EXPECT_EQ(dz::ConvertColorResolution(&bm, nullptr, sizeof bm, 24, 4), dz::kBadArgument);
    dz::FreeBitmap(&bm);
}

}  // namespace
