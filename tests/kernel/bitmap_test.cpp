// Kernel bitmaps: allocation, pixels in every depth and orientation,
// rotation, flip, rectangle conversion, palettes.
#include <gdi/soft.h>
#include <kernel/dizazi15d.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace gdi;
using dz::BitmapHandle;
using Picture = std::vector<std::string>;

// Six colours that every depth stores exactly (5-5-5 included) and a
// background.
COLORREF ColorOf(char c) {
    // Each listed channel is 0 or 255, so a colour survives a round trip at any depth. '.' has no
    // case of its own and shares black with unknown letters.
    switch (c) {
        case 'a': return RGB(255, 0, 0);
        case 'b': return RGB(0, 255, 0);
        case 'c': return RGB(0, 0, 255);
        case 'd': return RGB(255, 255, 0);
        case 'e': return RGB(0, 255, 255);
        case 'f': return RGB(255, 0, 255);
        case 'w': return RGB(255, 255, 255);
        default: return RGB(0, 0, 0);
    }
}

// Inverse of ColorOf by search, so a letter added there must be added to this string too. A colour
// outside the set, CLR_INVALID included, gives '?', which occurs in no expected picture and so
// shows up as a mismatch.
char LetterOf(COLORREF c) {
    for (char l : std::string("abcdefw.")) {
        if (ColorOf(l) == c) return l;
    }
    return '?';
}

// The palette for 4 and 8 bpp: black, the six letters, white, then greys.
std::vector<RGBQUAD> FixturePalette() {
    std::vector<RGBQUAD> p(256);
    const std::string order = ".abcdefw";
    for (int i = 0; i < 256; ++i) {
        // From entry 8 on the greys run from 4 to 127, so none equals black, white or a letter's
        // colour and an exact search for those has one answer. The greys come in equal pairs:
        // entries 8 and 9 are both 4.
        const COLORREF c = i < 8 ? ColorOf(order[i]) : RGB(i / 2, i / 2, i / 2);
        // RGBQUAD stores blue first, the reverse of COLORREF's red in the low byte.
        p[i] = RGBQUAD{GetBValue(c), GetGValue(c), GetRValue(c), 0};
    }
    return p;
}

// Pixel coordinates are in the bitmap's orientation; these helpers speak of
// the picture (y = 0 at the top) so expectations read as pictures.
int OrientationRow(const BitmapHandle& bm, int pictureRow) {
    // Orientation 4 keeps the bottom row first: with height 2, picture row 0 is bitmap row 1. The
    // height is read at each call, so the mapping still holds after a quarter turn has changed it.
    return bm.orientation == 4 ? bm.height - 1 - pictureRow : pictureRow;
}

// ASSERT_EQ needs a void function and returns from this one only; a caller goes on after a failed
// pixel.
void Paint(BitmapHandle& bm, const Picture& picture) {
    for (int y = 0; y < int(picture.size()); ++y)
        for (int x = 0; x < int(picture[y].size()); ++x)
            ASSERT_EQ(dz::SetBitmapPixel(&bm, x, OrientationRow(bm, y), ColorOf(picture[y][x])), dz::kOk);
}

// The picture takes its size from the descriptor, so comparing it with an expected one also checks
// width and height: a 3 x 2 bitmap turned by a quarter must read as three rows of two letters.
Picture Read(const BitmapHandle& bm) {
    Picture p(bm.height, std::string(bm.width, ' '));
    for (int y = 0; y < bm.height; ++y)
        for (int x = 0; x < bm.width; ++x) p[y][x] = LetterOf(dz::GetBitmapPixel(&bm, x, OrientationRow(bm, y)));
    return p;
}

// Windows has 4-bpp DIB sections; a GDI without them makes AllocateBitmap
// fail for 4 bpp, and those formats are skipped rather than failed.
bool GdiHasFourBitDibs() {
    // The probe runs once, on the first call, and its answer is kept for the rest of the run.
    static const bool has = [] {
        BITMAPINFO info{{sizeof(BITMAPINFOHEADER), 1, 1, 1, 4, BI_RGB, 0, 0, 0, 0, 0}, {}};
        void* bits = nullptr;
        HBITMAP b = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (b) DeleteObject(b);
        return b != nullptr;
    }();
    return has;
}

// Six different letters in a shape that is not square: each turn and the mirror give a different
// picture, so a wrong direction cannot pass for the right one.
const Picture kFixture = {"abc", "def"};

struct Format {
    int bpp;
    int orientation;
};
// 1 bpp is absent because two colours cannot hold six letters; LowDepthPackingAndPaletteChoice
// covers it.
const Format kFormats[] = {{4, 1}, {4, 4}, {8, 1}, {8, 4}, {16, 1}, {16, 4}, {24, 1}, {24, 4}, {32, 1}, {32, 4}};

// Compares the count of tracked objects before and after each test, so a test must free its
// bitmaps before it returns. An ASSERT that leaves a test early can therefore bring a leak message
// after the real failure.
class BitmapTest : public ::testing::Test {
protected:
    void SetUp() override { live_ = dz::LiveCount(); }
    void TearDown() override {
        // Disarms a creation failure that the test set but did not use up, which would otherwise
        // strike a later test.
        dz::FailNthCreation(0);
        EXPECT_EQ(dz::LiveCount(), live_) << "the test leaked tracked objects";
    }

    // A 3 x 2 bitmap holding kFixture.
    void MakeFixture(BitmapHandle& bm, const Format& f) {
        const std::vector<RGBQUAD> palette = FixturePalette();
        ASSERT_EQ(dz::InitBitmap(&bm, sizeof bm, 3, 2, f.bpp), dz::kOk);
        ASSERT_EQ(dz::AllocateBitmap(&bm, sizeof bm, 1, 3, 2, f.bpp, 2, palette.data(), f.orientation, nullptr, 0),
                  dz::kOk);
        Paint(bm, kFixture);
    }

    std::size_t live_ = 0;
};

TEST_F(BitmapTest, AllocationRecordsTheLayout) {
    BitmapHandle bm{};
    // A depth of 0 asks for the default, 24 bpp. InitBitmap prepares the descriptor only: until
    // AllocateBitmap succeeds, reading a pixel gives CLR_INVALID and writing one gives kNoImage.
    ASSERT_EQ(dz::InitBitmap(&bm, sizeof bm, 5, 3, 0), dz::kOk);
    EXPECT_EQ(bm.bitsPerPixel, 24);
    EXPECT_EQ(bm.flags & dz::kBitmapAllocated, 0u);
    EXPECT_EQ(dz::GetBitmapPixel(&bm, 0, 0), CLR_INVALID);
    EXPECT_EQ(dz::SetBitmapPixel(&bm, 0, 0, 0), dz::kNoImage);

    static const std::uint8_t table[256] = {};
    // The table and its flag are set before the allocation because AllocateBitmap must keep both
    // while it fills in the other fields.
    bm.lookupTable = table;
    bm.flags |= dz::kBitmapLookupTable;
    // The 7 must come back as memoryKind, and the depth of 0 again becomes 24. With no initial
    // data the pixels start out black.
    ASSERT_EQ(dz::AllocateBitmap(&bm, sizeof bm, 7, 5, 3, 0, 2, nullptr, 4, nullptr, 0), dz::kOk);
    EXPECT_EQ(bm.flags, dz::kBitmapAllocated | dz::kBitmapLookupTable);
    EXPECT_EQ(bm.lookupTable, table);
    EXPECT_EQ(bm.bitsPerPixel, 24);
    EXPECT_EQ(bm.memoryKind, 7);
    EXPECT_EQ(bm.orientation, 4);
    EXPECT_EQ(bm.stride, 16);  // 15 bytes padded to 32 bits
    EXPECT_EQ(dz::GetBitmapPixel(&bm, 4, 2), RGB(0, 0, 0));
    // Column 5 is one past the last of 5 columns, and row 3 below is one past the last of 3 rows.
    // With an image present, a write outside it is kBadArgument, not kNoImage.
    EXPECT_EQ(dz::GetBitmapPixel(&bm, 5, 2), CLR_INVALID);
    EXPECT_EQ(dz::GetBitmapPixel(&bm, 0, -1), CLR_INVALID);
    EXPECT_EQ(dz::SetBitmapPixel(&bm, 0, 3, 0), dz::kBadArgument);

    // Initial data: rows in the bitmap's orientation at the DIB stride.
    const std::uint8_t rows[16] = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};
    // Two 24-bpp pixels take 6 bytes, padded to 8, so two rows need 16; 15 is one byte short.
    EXPECT_EQ(dz::AllocateBitmap(&bm, sizeof bm, 1, 2, 2, 24, 2, nullptr, 1, rows, 15), dz::kBadArgument);
    // Allocates over the 5 x 3 image with no FreeBitmap between, so the count in TearDown also
    // covers the release of the old one.
    ASSERT_EQ(dz::AllocateBitmap(&bm, sizeof bm, 1, 2, 2, 24, 2, nullptr, 1, rows, sizeof rows), dz::kOk);
    // Bytes are blue, green, red: 1, 2, 3 read as RGB(3, 2, 1). Pixel (1, 1) starts at byte 8 + 3
    // = 11, which holds 10, 11, 12.
    EXPECT_EQ(dz::GetBitmapPixel(&bm, 0, 0), RGB(3, 2, 1));
    EXPECT_EQ(dz::GetBitmapPixel(&bm, 1, 1), RGB(12, 11, 10));

    ASSERT_EQ(dz::FreeBitmap(&bm), dz::kOk);
    EXPECT_EQ(bm.flags & dz::kBitmapAllocated, 0u);
    // Freeing an empty but prepared descriptor succeeds and changes nothing, so cleanup may run
    // twice.
    EXPECT_EQ(dz::FreeBitmap(&bm), dz::kOk);
    EXPECT_EQ(dz::GetBitmapPixel(&bm, 0, 0), CLR_INVALID);
}

TEST_F(BitmapTest, RefusesBadDescriptorsAndFormats) {
    BitmapHandle bm{};
    EXPECT_EQ(dz::InitBitmap(nullptr, sizeof bm, 1, 1, 24), dz::kBadArgument);
    // The size must match exactly: 4 bytes less is refused here, 1 byte more in the first case
    // below.
    EXPECT_EQ(dz::InitBitmap(&bm, sizeof bm - 4, 1, 1, 24), dz::kBadArgument);
    EXPECT_EQ(dz::InitBitmap(&bm, sizeof bm, -1, 1, 24), dz::kBadArgument);
    EXPECT_EQ(dz::InitBitmap(&bm, sizeof bm, 1, 1, 12), dz::kBadArgument);
    struct Case {
        std::uint32_t size;
        int width, height, bpp, orientation;
    };
    // Each case spoils one argument of an otherwise valid call. In the last, 1 << 30 pixels of 4
    // bytes make a row of 2^32 bytes, which 32-bit arithmetic would wrap to 0.
    const Case cases[] = {{sizeof bm + 1, 2, 2, 24, 1}, {sizeof bm, 0, 2, 24, 1},     {sizeof bm, 2, -2, 24, 1},
                          {sizeof bm, 2, 2, 2, 1},      {sizeof bm, 2, 2, 24, 2},     {sizeof bm, 2, 2, 24, 0},
                          {sizeof bm, 1 << 30, 4, 32, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(dz::AllocateBitmap(&bm, c.size, 1, c.width, c.height, c.bpp, 2, nullptr, c.orientation, nullptr, 0),
                  dz::kBadArgument)
            << c.width << "x" << c.height << " bpp " << c.bpp << " orientation " << c.orientation;
    }
    EXPECT_EQ(dz::AllocateBitmap(nullptr, sizeof bm, 1, 2, 2, 24, 2, nullptr, 1, nullptr, 0), dz::kBadArgument);
    // A handle that is still all zeros is a bad argument; one that was prepared and then freed
    // answers kNoImage, as the next test shows.
    EXPECT_EQ(dz::RotateBitmap(&bm, 9000), dz::kBadArgument);  // never prepared
    EXPECT_EQ(dz::FreeBitmap(nullptr), dz::kBadArgument);
}

TEST_F(BitmapTest, PixelsRotationAndFlipInEveryFormat) {
    struct Turn {
        // In hundredths of a degree, positive counter-clockwise: 9000 is a quarter turn and 36000
        // a full one.
        int angle;
        Picture expected;
    };
    const Turn turns[] = {
        {9000, {"cf", "be", "ad"}},    // counter-clockwise
        {-27000, {"cf", "be", "ad"}},  // the same quarter
        {-9000, {"da", "eb", "fc"}},   // clockwise
        {27000, {"da", "eb", "fc"}},
        {18000, {"fed", "cba"}},
        {-18000, {"fed", "cba"}},
        {0, {"abc", "def"}},
        {36000, {"abc", "def"}},
    };
    for (const Format& f : kFormats) {
        SCOPED_TRACE(testing::Message() << f.bpp << " bpp, orientation " << f.orientation);
        if (f.bpp == 4 && !GdiHasFourBitDibs()) continue;
        for (const Turn& t : turns) {
            SCOPED_TRACE(t.angle);
            BitmapHandle bm{};
            MakeFixture(bm, f);
            // Checks painting and reading first, so that a fault there is not taken for a fault of
            // the turn.
            ASSERT_EQ(Read(bm), kFixture);
            ASSERT_EQ(dz::RotateBitmap(&bm, t.angle), dz::kOk);
            EXPECT_EQ(Read(bm), t.expected);
            EXPECT_EQ(bm.bitsPerPixel, f.bpp);
            // A bottom-up bitmap must stay bottom-up: the turn may not change the layout to make
            // its work easier.
            EXPECT_EQ(bm.orientation, f.orientation);
            dz::FreeBitmap(&bm);
        }
        BitmapHandle bm{};
        MakeFixture(bm, f);
        // The mirror swaps left and right within each row; the rows keep their places.
        ASSERT_EQ(dz::FlipBitmap(&bm), dz::kOk);
        EXPECT_EQ(Read(bm), (Picture{"cba", "fed"}));
        // Only multiples of a quarter turn are accepted, and a refused angle must leave the
        // picture as it was.
        EXPECT_EQ(dz::RotateBitmap(&bm, 4500), dz::kBadArgument);
        EXPECT_EQ(Read(bm), (Picture{"cba", "fed"}));
        dz::FreeBitmap(&bm);
        EXPECT_EQ(dz::RotateBitmap(&bm, 9000), dz::kNoImage);
        EXPECT_EQ(dz::FlipBitmap(&bm), dz::kNoImage);
    }
}

// The turns and the mirror of pictures larger than the turn's 64-pixel tiles
// (and of odd width), pixel by pixel against where each pixel must go.  The
// pixel calls address memory rows; the turns are of the picture (y down).
TEST_F(BitmapTest, LargeTurnsAndFlipsMovePixelsWhereTheyBelong) {
    // 150 is two tiles and 22 pixels, 71 is one tile and 7, so both directions end in a partial
    // tile. At 24 bpp rows of either length need padding (450 to 452 bytes, 213 to 216), which
    // exposes a stride confused with the row's length.
    constexpr int W = 150, H = 71;
    // The mask clears the top byte, so the value is a plain RGB and not a palette index. Both
    // multipliers are odd, so no two pixels of one row or one column share a colour.
    auto colour = [](int x, int y) { return COLORREF((x * 2654435761u ^ y * 40503u) & 0xFFFFFFu); };
    for (const int bpp : {24, 32}) {
        for (const int orientation : {1, 4}) {
            SCOPED_TRACE(testing::Message() << bpp << " bpp, orientation " << orientation);
            for (const int angle : {9000, 18000, 27000, 0}) {  // 0: the mirror image
                BitmapHandle bm{};
                ASSERT_EQ(dz::InitBitmap(&bm, sizeof bm, W, H, bpp), dz::kOk);
                ASSERT_EQ(dz::AllocateBitmap(&bm, sizeof bm, 1, W, H, bpp, 0, nullptr, orientation, nullptr, 0), dz::kOk);
                for (int y = 0; y < H; ++y)
                    for (int x = 0; x < W; ++x) ASSERT_EQ(dz::SetBitmapPixel(&bm, x, y, colour(x, y)), dz::kOk);
                ASSERT_EQ(angle ? dz::RotateBitmap(&bm, angle) : dz::FlipBitmap(&bm), dz::kOk);
                // Quarter turns swap the sides. Deriving nh from nw works because W and H differ.
                const int nw = angle == 18000 || angle == 0 ? W : H, nh = nw == W ? H : W;
                ASSERT_EQ(bm.width, nw);
                ASSERT_EQ(bm.height, nh);
                // Counted instead of expected one by one: a broken turn would otherwise print up
                // to 10650 messages.
                int wrong = 0;
                for (int y = 0; y < nh; ++y) {
                    for (int x = 0; x < nw; ++x) {
                        // (sx, sy) is the place in the old picture from which the pixel now at (x,
                        // y) must come.
                        int sx = W - 1 - x, sy = y;  // the mirror image
                        // Counter-clockwise, the right column becomes the top row: (0, 0) comes
                        // from (149, 0). Clockwise, on the next line, it comes from (0, 70), the
                        // bottom left.
                        if (angle == 9000) sx = W - 1 - y, sy = x;
                        if (angle == 27000) sx = y, sy = H - 1 - x;
                        if (angle == 18000) sx = W - 1 - x, sy = H - 1 - y;
                        const bool up = orientation == 4;
                        // Old and new rows are mirrored with their own heights. For a bottom-up
                        // quarter turn, picture row 0 is memory row 149 of the result, while
                        // source row 0 was memory row 70.
                        const int row = up ? nh - 1 - y : y;
                        wrong += dz::GetBitmapPixel(&bm, x, row) != colour(sx, up ? H - 1 - sy : sy);
                        // The fourth byte of a 32-bpp pixel must be 0 after a turn; the mirror
                        // image is not held to this.
                        if (bpp == 32 && angle) wrong += bm.data[std::size_t(row) * bm.stride + 4 * x + 3] != 0;
                    }
                }
                EXPECT_EQ(wrong, 0) << "angle " << angle;
                dz::FreeBitmap(&bm);
            }
        }
    }
}

TEST_F(BitmapTest, FailedRotationKeepsTheImage) {
    BitmapHandle bm{};
    MakeFixture(bm, {24, 1});
    // Makes the next creation fail. The turn must obtain its new image before it gives up the old
    // one, or the picture could not survive.
    dz::FailNthCreation(1);
    EXPECT_EQ(dz::RotateBitmap(&bm, 9000), dz::kNoMemory);
    EXPECT_EQ(Read(bm), kFixture);
    dz::FailNthCreation(1);
    // A failed replacement must leave the descriptor alone as well: Read goes by its width and
    // height, so a stray 4 x 4 would show.
    EXPECT_EQ(dz::AllocateBitmap(&bm, sizeof bm, 1, 4, 4, 24, 2, nullptr, 1, nullptr, 0), dz::kNoMemory);
    EXPECT_EQ(Read(bm), kFixture);
    dz::FreeBitmap(&bm);
}

TEST_F(BitmapTest, LowDepthPackingAndPaletteChoice) {
    const RGBQUAD bw[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    BitmapHandle bm{};
    // A zeroed handle is enough here; AllocateBitmap does not need InitBitmap first. Ten pixels at
    // 1 bpp reach into a second byte.
    ASSERT_EQ(dz::AllocateBitmap(&bm, sizeof bm, 1, 10, 1, 1, 2, bw, 1, nullptr, 0), dz::kOk);
    // The squared distance is 3 * 55 * 55 = 9075 to white and 3 * 200 * 200 = 120000 to black.
    EXPECT_EQ(dz::SetBitmapPixel(&bm, 0, 0, RGB(200, 200, 200)), dz::kOk);  // nearest: white
    EXPECT_EQ(dz::SetBitmapPixel(&bm, 9, 0, PALETTEINDEX(1)), dz::kOk);
    EXPECT_EQ(dz::SetBitmapPixel(&bm, 5, 0, PALETTEINDEX(2)), dz::kBadArgument);  // no such entry
    // Had the refused write to pixel 5 set its bit, this byte would be 0x84.
    EXPECT_EQ(bm.data[0], 0x80);  // leftmost pixel in the high bit
    // Pixel 9 is the second of byte 1, so its bit is 0x80 >> 1.
    EXPECT_EQ(bm.data[1], 0x40);
    EXPECT_EQ(dz::GetBitmapPixel(&bm, 9, 0), RGB(255, 255, 255));

    dz::FreeBitmap(&bm);

    const std::vector<RGBQUAD> palette = FixturePalette();
    if (GdiHasFourBitDibs()) {
        ASSERT_EQ(dz::AllocateBitmap(&bm, sizeof bm, 1, 3, 1, 4, 2, palette.data(), 1, nullptr, 0), dz::kOk);
        EXPECT_EQ(dz::SetBitmapPixel(&bm, 0, 0, ColorOf('a')), dz::kOk);
        EXPECT_EQ(dz::SetBitmapPixel(&bm, 1, 0, ColorOf('b')), dz::kOk);
        EXPECT_EQ(dz::SetBitmapPixel(&bm, 2, 0, ColorOf('w')), dz::kOk);
        // The palette has 'a' at 1, 'b' at 2 and 'w' at 7. The third pixel fills only the high
        // nibble of the second byte, hence 0x70.
        EXPECT_EQ(bm.data[0], 0x12);  // leftmost pixel in the high nibble
        EXPECT_EQ(bm.data[1], 0x70);
        // 256 entries were offered, but a 4-bpp table keeps 16.
        EXPECT_EQ(bm.paletteCount, 16);
        dz::FreeBitmap(&bm);
    }

    RGBQUAD out[256] = {};
    ASSERT_EQ(dz::AllocateBitmap(&bm, sizeof bm, 1, 3, 1, 8, 2, palette.data(), 1, nullptr, 0), dz::kOk);
    EXPECT_EQ(dz::GetBitmapPaletteEntries(&bm, 250, 20, out), 6);  // an 8-bpp table has 256
    // Entries are written from the start of the output, whatever the first index: out[0] is entry
    // 250.
    EXPECT_EQ(out[0].rgbRed, palette[250].rgbRed);
    // A start outside the table, past the end or negative, yields a count of 0 and not an error
    // code.
    EXPECT_EQ(dz::GetBitmapPaletteEntries(&bm, 256, 1, out), 0);
    EXPECT_EQ(dz::GetBitmapPaletteEntries(&bm, -1, 1, out), 0);
    // A caller's descriptor may declare more entries than it holds: reads,
    // nearest-colour searches and turns stop at the 256 there are.
    bm.paletteCount = 300;
    EXPECT_EQ(dz::GetBitmapPaletteEntries(&bm, 250, 20, out), 6);
    EXPECT_EQ(dz::GetBitmapPaletteEntries(&bm, 256, 1, out), 0);
    EXPECT_EQ(dz::SetBitmapPixel(&bm, 0, 0, RGB(1, 2, 3)), dz::kOk);
    EXPECT_EQ(dz::RotateBitmap(&bm, 9000), dz::kOk);
    bm.paletteCount = 256;
    dz::FreeBitmap(&bm);

    // Without a palette the table is a grey ramp.
    ASSERT_EQ(dz::AllocateBitmap(&bm, sizeof bm, 1, 1, 1, 8, 2, nullptr, 1, nullptr, 0), dz::kOk);
    EXPECT_EQ(dz::GetBitmapPaletteEntries(&bm, 0, 256, out), 256);
    EXPECT_EQ(out[17].rgbGreen, 17);
    dz::FreeBitmap(&bm);
    ASSERT_EQ(dz::AllocateBitmap(&bm, sizeof bm, 1, 1, 1, 24, 2, nullptr, 1, nullptr, 0), dz::kOk);
    // A 24-bpp bitmap has no colour table, so there is nothing to copy.
    EXPECT_EQ(dz::GetBitmapPaletteEntries(&bm, 0, 256, out), 0);
    dz::FreeBitmap(&bm);
}

TEST(NearestPaletteEntry, SquaredDistanceFirstOfEquals) {
    const RGBQUAD p[] = {{0, 0, 0, 0}, {0, 0, 100, 0}, {100, 0, 0, 0}, {0, 0, 100, 0}, {75, 75, 75, 0}};
    struct Case {
        COLORREF color;
        int index;
    };
    // Worked distances: (50, 0, 0) lies 2500 from both entry 0 and entry 1. (55, 55, 55) lies 3 *
    // 20 * 20 = 1200 from entry 4, 8075 from entry 1 and 9075 from entry 0.
    const Case cases[] = {
        {RGB(0, 0, 0), 0},   {RGB(90, 0, 0), 1},   {RGB(0, 0, 90), 2},  // RGBQUAD is blue first
        {RGB(50, 0, 0), 0},  // a tie between 0 and 1 goes to 0
        {RGB(55, 55, 55), 4}, {RGB(100, 0, 0), 1},                          // entry 3 equals 1; 1 wins
        {0x01000002, 0},     // a palette index is taken as its RGB part (2, 0, 0)
    };
    for (const Case& c : cases) EXPECT_EQ(dz::NearestPaletteEntry(p, 5, c.color), c.index) << std::hex << c.color;
    // With no table or no entries there is no index to return.
    EXPECT_EQ(dz::NearestPaletteEntry(nullptr, 5, 0), dz::kBadArgument);
    EXPECT_EQ(dz::NearestPaletteEntry(p, 0, 0), dz::kBadArgument);
}

TEST(RectToOrientation1, FlipsRowsOfBottomUpBitmaps) {
    struct Case {
        int orientation;
        RECT in, out;
    };
    // The bitmap is 10 rows high. For orientation 4 the new top is 10 - bottom and the new bottom
    // 10 - top, so {1, 2, 3, 5} gets 5 and 8. Exchanging the two edges keeps an upright rectangle
    // upright; left and right do not change.
    const Case cases[] = {
        {1, {1, 2, 3, 5}, {1, 2, 3, 5}},
        {4, {1, 2, 3, 5}, {1, 5, 3, 8}},
        {4, {0, 0, 4, 10}, {0, 0, 4, 10}},
        {4, {0, 9, 1, 10}, {0, 0, 1, 1}},  // the last orientation row is the picture's top
        {4, {0, 7, 1, 3}, {0, 7, 1, 3}},   // inverted stays inverted
    };
    for (const Case& c : cases) {
        BitmapHandle bm{};
        ASSERT_EQ(dz::InitBitmap(&bm, sizeof bm, 4, 10, 24), dz::kOk);
        // Set by hand because InitBitmap takes no orientation. The conversion needs only the
        // descriptor, so no image is allocated.
        bm.orientation = c.orientation;
        RECT r = c.in;
        ASSERT_EQ(dz::RectToOrientation1(&bm, &r), dz::kOk);
        EXPECT_EQ(r.left, c.out.left);
        EXPECT_EQ(r.top, c.out.top);
        EXPECT_EQ(r.right, c.out.right);
        EXPECT_EQ(r.bottom, c.out.bottom);
    }
    BitmapHandle bm{};
    RECT r{};
    EXPECT_EQ(dz::RectToOrientation1(&bm, &r), dz::kBadArgument);  // not a descriptor
    ASSERT_EQ(dz::InitBitmap(&bm, sizeof bm, 4, 10, 24), dz::kOk);
    EXPECT_EQ(dz::RectToOrientation1(&bm, nullptr), dz::kBadArgument);
}

TEST_F(BitmapTest, BitmapDCShowsThePictureAndFollowsRotation) {
    // Through a DC the GDI sees the picture: row 0 at the top in either
    // orientation, and drawing lands in the same memory.
    for (const Format& f : {Format{24, 1}, Format{24, 4}, Format{8, 4}}) {
        SCOPED_TRACE(testing::Message() << f.bpp << " bpp, orientation " << f.orientation);
        BitmapHandle bm{};
        MakeFixture(bm, f);
        HDC dc = dz::GetBitmapDC(&bm);
        ASSERT_NE(dc, nullptr);
        // A second request returns the DC already handed out, so one release is enough.
        EXPECT_EQ(dz::GetBitmapDC(&bm), dc);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) EXPECT_EQ(GetPixel(dc, x, y), ColorOf(kFixture[y][x])) << x << "," << y;
        // Turned while the DC is out: the same handle must then show the new 2 x 3 image, "cf",
        // "be", "ad", without being fetched again.
        ASSERT_EQ(dz::RotateBitmap(&bm, 9000), dz::kOk);
        EXPECT_EQ(GetPixel(dc, 0, 0), ColorOf('c'));
        EXPECT_EQ(GetPixel(dc, 1, 2), ColorOf('d'));
        // Overwrites the 'a' at the bottom left through the DC; Read then finds the change in the
        // bitmap's own memory.
        SetPixel(dc, 0, 2, ColorOf('w'));
        EXPECT_EQ(Read(bm), (Picture{"cf", "be", "wd"}));
        dz::ReleaseBitmapDC(&bm);
        EXPECT_EQ(bm.dc, nullptr);
        dz::FreeBitmap(&bm);
    }
    // FreeBitmap also releases a DC still handed out.
    BitmapHandle bm{};
    MakeFixture(bm, {32, 1});
    ASSERT_NE(dz::GetBitmapDC(&bm), nullptr);
    dz::FreeBitmap(&bm);
    EXPECT_EQ(bm.dc, nullptr);
}

}  // namespace
