// The image-utility library: interpolated tables and channel remapping.
#include <display/rireridur15i.h>
#include <kernel/dizazi15d.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace gdi;

TEST(FillTable, StraightLineRoundedToNearest) {
    struct Case {
        int count;
        std::int32_t first, last;
        std::vector<std::int32_t> expected;
    };
    // In the second case the step is -10 / 3, giving 10, 6.67, 3.33, 0. In the sixth the distance
    // between the ends is 2^32 - 1, more than a signed 32-bit value holds. A count of 1 yields the
    // first value alone.
    const Case cases[] = {
        {5, 0, 100, {0, 25, 50, 75, 100}},
        {4, 10, 0, {10, 7, 3, 0}},     // 6.67 and 3.33
        {3, 0, 1, {0, 1, 1}},          // 0.5 rounds up
        {3, 0, -1, {0, -1, -1}},       // -0.5 rounds away from zero
        {3, -7, 7, {-7, 0, 7}},
        {2, 2147483647, -2147483647 - 1, {2147483647, -2147483647 - 1}},  // no overflow on the way
        {1, 42, 99, {42}},
    };
    for (const Case& c : cases) {
        // One extra element holds a marker, so a write past count is caught inside the vector's
        // own memory.
        std::vector<std::int32_t> table(c.count + 1, 12345);
        ASSERT_EQ(ri::FillTable(table.data(), c.count, c.first, c.last, 0, 2), 1);
        EXPECT_EQ(std::vector<std::int32_t>(table.begin(), table.begin() + c.count), c.expected);
        EXPECT_EQ(table[c.count], 12345) << "wrote past count";
    }
    // 256 entries over a span of 255 make a step of exactly 1, so each entry equals its index.
    std::vector<std::int32_t> identity(256);
    ASSERT_EQ(ri::FillTable(identity.data(), 256, 0, 255, 0, 2), 1);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(identity[i], i);

    std::int32_t t[4];
    EXPECT_EQ(ri::FillTable(nullptr, 4, 0, 1, 0, 2), -13);
    EXPECT_EQ(ri::FillTable(t, 0, 0, 1, 0, 2), -13);
    // The last argument is 2 in each accepted call; 1 is refused like a null table or a zero
    // count.
    EXPECT_EQ(ri::FillTable(t, 4, 0, 1, 0, 1), -13);
}

class RemapChannelTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 256; ++i) table_[i] = i + 100;  // clamps to 255 from 155 up
    }
    void Make(dz::BitmapHandle& bm, int bpp, int orientation) {
        ASSERT_EQ(dz::AllocateBitmap(&bm, sizeof bm, 1, 2, 4, bpp, 2, nullptr, orientation, nullptr, 0), dz::kOk);
        // All eight pixels get the same colour, so the row order does not matter here.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 2; ++x) ASSERT_EQ(dz::SetBitmapPixel(&bm, x, y, RGB(10, 20, 200)), dz::kOk);
    }
    // The colour of the picture's row y (0 = top).
    static COLORREF Row(const dz::BitmapHandle& bm, int y) {
        const int row = bm.orientation == 4 ? bm.height - 1 - y : y;
        // Both columns are compared, so a remap that stops partway across a row is noticed.
        EXPECT_EQ(dz::GetBitmapPixel(&bm, 0, row), dz::GetBitmapPixel(&bm, 1, row));
        return dz::GetBitmapPixel(&bm, 0, row);
    }
    std::int32_t table_[256];
};

TEST_F(RemapChannelTest, RemapsOneChannelOfTheRowsInRange) {
    struct Case {
        int bpp, orientation, channel, from, to;
        COLORREF top2, bottom2;  // rows 0-1 and rows 2-3 afterwards
    };
    const COLORREF same = RGB(10, 20, 200);
    // Channels 1, 2 and 3 are red, green and blue. table_ adds 100, so 10 becomes 110, 20 becomes
    // 120, and 200 becomes 300, clamped to 255. With four rows, 0 to 50 percent covers rows 0 and
    // 1; an empty range such as 30 to 30 succeeds and changes nothing.
    const Case cases[] = {
        {24, 1, 1, 0, 100, RGB(110, 20, 200), RGB(110, 20, 200)},
        {32, 1, 2, 0, 100, RGB(10, 120, 200), RGB(10, 120, 200)},
        {24, 1, 3, 0, 100, RGB(10, 20, 255), RGB(10, 20, 255)},  // clamped
        {24, 1, 1, 0, 50, RGB(110, 20, 200), same},
        {24, 4, 1, 0, 50, RGB(110, 20, 200), same},  // percent of the picture from its top
        {32, 4, 2, 50, 100, same, RGB(10, 120, 200)},
        {24, 1, 1, 30, 30, same, same},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bpp << " bpp o" << c.orientation << " channel " << c.channel << " "
                                        << c.from << "-" << c.to);
        dz::BitmapHandle bm{};
        Make(bm, c.bpp, c.orientation);
        ASSERT_EQ(ri::RemapChannel(&bm, table_, 256, c.channel, c.from, c.to), 1);
        EXPECT_EQ(Row(bm, 0), c.top2);
        EXPECT_EQ(Row(bm, 1), c.top2);
        EXPECT_EQ(Row(bm, 2), c.bottom2);
        EXPECT_EQ(Row(bm, 3), c.bottom2);
        dz::FreeBitmap(&bm);
    }
}

TEST_F(RemapChannelTest, RefusesWhatItCannotRemap) {
    dz::BitmapHandle bm{};
    EXPECT_EQ(ri::RemapChannel(&bm, table_, 256, 1, 0, 100), -13);  // no image
    Make(bm, 24, 1);
    EXPECT_EQ(ri::RemapChannel(nullptr, table_, 256, 1, 0, 100), -13);
    EXPECT_EQ(ri::RemapChannel(&bm, nullptr, 256, 1, 0, 100), -13);
    EXPECT_EQ(ri::RemapChannel(&bm, table_, 0, 1, 0, 100), -13);
    for (int channel : {0, 4, -1}) EXPECT_EQ(ri::RemapChannel(&bm, table_, 256, channel, 0, 100), -13);
    // Both bounds must lie in 0 to 100, and from may not exceed to.
    EXPECT_EQ(ri::RemapChannel(&bm, table_, 256, 1, -1, 100), -13);
    EXPECT_EQ(ri::RemapChannel(&bm, table_, 256, 1, 0, 101), -13);
    EXPECT_EQ(ri::RemapChannel(&bm, table_, 256, 1, 60, 40), -13);
    // A short table leaves the values it does not reach.
    EXPECT_EQ(ri::RemapChannel(&bm, table_, 11, 1, 0, 100), 1);
    // With 11 entries the table reaches the values 0 to 10: red 10 becomes 110, while green 20
    // lies past its end and stays.
    EXPECT_EQ(ri::RemapChannel(&bm, table_, 11, 2, 0, 100), 1);
    EXPECT_EQ(Row(bm, 0), RGB(110, 20, 200));
    dz::FreeBitmap(&bm);
    dz::BitmapHandle low{};
    // The remap refuses a paletted bitmap, whose bytes are colour indexes and not channel values.
    ASSERT_EQ(dz::AllocateBitmap(&low, sizeof low, 1, 2, 2, 8, 2, nullptr, 1, nullptr, 0), dz::kOk);
    EXPECT_EQ(ri::RemapChannel(&low, table_, 256, 1, 0, 100), -13);
    dz::FreeBitmap(&low);
}

}  // namespace
