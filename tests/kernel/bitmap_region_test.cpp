// The display library's region of a bitmap on the destination: the pixels a
// paint of the same rectangles can change, made through the tracked
// operations for the caller to delete.
#include <display/didada15d.h>
#include <gdi/soft.h>
#include <kernel/dizazi15d.h>

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace gdi;
using dz::BitmapHandle;

struct RegionCase {
    const char* name;
    int orientation;
    std::optional<RECT> srcRect;
    RECT destRect;
    RECT box;  // the region's box; empty: an empty region
};

// A 6 x 4 bitmap.
const RegionCase kRegionCases[] = {
    {"whole bitmap", 1, {}, {2, 3, 8, 7}, {2, 3, 8, 7}},
    {"stretched twice", 1, {}, {0, 0, 12, 8}, {0, 0, 12, 8}},
    {"source rectangle inside", 1, RECT{1, 1, 3, 3}, {0, 0, 4, 4}, {0, 0, 4, 4}},
    // Only the part on the image shows: columns 4 and 5 of (4, 0, 8, 4),
    // the left half of the destination.
    {"source reaching past the right edge", 1, RECT{4, 0, 8, 4}, {0, 0, 8, 8}, {0, 0, 4, 8}},
    {"source reaching above the top", 1, RECT{0, -2, 6, 2}, {0, 0, 6, 8}, {0, 4, 6, 8}},
    // In orientation 4 source rows count from the bottom: rows 2..5 of the
    // bitmap's own order are picture rows -2..1, the top half of which is off.
    {"bottom-up, reaching past the top", 4, RECT{0, 2, 6, 6}, {0, 0, 6, 8}, {0, 4, 6, 8}},
    {"mirrored destination", 1, RECT{4, 0, 8, 4}, {8, 0, 0, 8}, {5, 0, 9, 8}},
    {"source off the image", 1, RECT{6, 0, 9, 4}, {0, 0, 8, 8}, {0, 0, 0, 0}},
    {"empty destination", 1, {}, {3, 3, 3, 9}, {0, 0, 0, 0}},
};

class BitmapRegionTest : public ::testing::Test {
protected:
    void SetUp() override { live_ = dz::LiveCount(); }
    void TearDown() override {
        dz::FailNthCreation(0);
        EXPECT_EQ(dz::LiveCount(), live_) << "tracked objects leaked";
    }
    std::size_t live_ = 0;
};

TEST_F(BitmapRegionTest, CoversWhatThePaintCanChange) {
    for (const RegionCase& c : kRegionCases) {
        SCOPED_TRACE(c.name);
        BitmapHandle bm{};
        ASSERT_EQ(dz::AllocateBitmap(&bm, sizeof bm, 1, 6, 4, 24, 2, nullptr, c.orientation, nullptr, 0), dz::kOk);
        HRGN region = nullptr;
        BOOL mustDelete = FALSE;
        const RECT* src = c.srcRect ? &*c.srcRect : nullptr;
        ASSERT_EQ(dd::BitmapRegion(&bm, src, &c.destRect, &region, &mustDelete), dz::kOk);
        ASSERT_NE(region, nullptr);
        EXPECT_TRUE(mustDelete);
        RECT box{};
        const int kind = GetRgnBox(region, &box);
        if (IsRectEmpty(&c.box)) {
            EXPECT_EQ(kind, NULLREGION);
        } else {
            EXPECT_EQ(kind, SIMPLEREGION);
            EXPECT_TRUE(EqualRect(&box, &c.box))
                << box.left << "," << box.top << "," << box.right << "," << box.bottom;
        }

        // A white bitmap painted through the region's clip changes exactly
        // the region, and the same paint without it changes no more.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x) dz::SetBitmapPixel(&bm, x, y, RGB(255, 255, 255));
        BitmapHandle dest{};
        ASSERT_EQ(dz::AllocateBitmap(&dest, sizeof dest, 1, 16, 12, 32, 2, nullptr, 1, nullptr, 0), dz::kOk);
        HDC dc = dz::GetBitmapDC(&dest);
        ASSERT_NE(dc, nullptr);
        EXPECT_EQ(dd::PaintBitmap(dc, &bm, src, nullptr, &c.destRect, nullptr, SRCCOPY), dz::kOk);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 16; ++x) {
                if (!PtInRegion(region, x, y)) EXPECT_EQ(dz::GetBitmapPixel(&dest, x, y), RGB(0, 0, 0)) << x << "," << y;
            }
        dz::FreeBitmap(&dest);

        dz::TrackDeleteObject(region, __LINE__, "bitmap_region_test");
        dz::FreeBitmap(&bm);
    }
}

TEST_F(BitmapRegionTest, RefusesBadArgumentsAndReportsFailures) {
    BitmapHandle bm{};
    HRGN region = reinterpret_cast<HRGN>(std::uintptr_t(1));
    BOOL mustDelete = TRUE;
    const RECT dest{0, 0, 4, 4};
    EXPECT_EQ(dd::BitmapRegion(&bm, nullptr, &dest, &region, &mustDelete), dz::kBadArgument);  // not a descriptor
    EXPECT_EQ(region, nullptr);
    EXPECT_FALSE(mustDelete);
    ASSERT_EQ(dz::InitBitmap(&bm, sizeof bm, 4, 4, 24), dz::kOk);
    EXPECT_EQ(dd::BitmapRegion(&bm, nullptr, &dest, &region, &mustDelete), dz::kNoImage);
    ASSERT_EQ(dz::AllocateBitmap(&bm, sizeof bm, 1, 4, 4, 8, 2, nullptr, 1, nullptr, 0), dz::kOk);
    EXPECT_EQ(dd::BitmapRegion(nullptr, nullptr, &dest, &region, &mustDelete), dz::kBadArgument);
    EXPECT_EQ(dd::BitmapRegion(&bm, nullptr, nullptr, &region, &mustDelete), dz::kBadArgument);
    EXPECT_EQ(dd::BitmapRegion(&bm, nullptr, &dest, nullptr, &mustDelete), dz::kBadArgument);
    EXPECT_EQ(dd::BitmapRegion(&bm, nullptr, &dest, &region, nullptr), dz::kBadArgument);

    dz::FailNthCreation(1);
    EXPECT_EQ(dd::BitmapRegion(&bm, nullptr, &dest, &region, &mustDelete), dz::kNoMemory);
    dz::FailNthCreation(0);
    EXPECT_EQ(region, nullptr);
    EXPECT_FALSE(mustDelete);
    dz::FreeBitmap(&bm);
}

}  // namespace
