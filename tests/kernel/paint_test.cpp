// The display library: painting kernel bitmaps with stretch, clips,
// orientation and lookup tables; paint palettes; display flags.
#include <display/didada15d.h>
#include <gdi/soft.h>
#include <kernel/dizazi15d.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace gdi;
using dz::BitmapHandle;
using Picture = std::vector<std::string>;

COLORREF ColorOf(char c) {
    // The capitals hold 255 minus each component of their small letters. C is therefore the colour
    // of d, and D that of c.
    switch (c) {
        case 'a': return RGB(255, 0, 0);
        case 'b': return RGB(0, 255, 0);
        case 'c': return RGB(0, 0, 255);
        case 'd': return RGB(255, 255, 0);
        case 'A': return RGB(0, 255, 255);  // the inverse of a, and so on
        case 'B': return RGB(255, 0, 255);
        case 'C': return RGB(255, 255, 0);
        case 'D': return RGB(0, 0, 255);
        default: return RGB(128, 128, 128);  // the destination's background
    }
}

char LetterOf(COLORREF c) {
    // C and D are left out because d and c have the same colours. A colour not in the list, such
    // as a blend from a smoothing stretch, gives '?'.
    for (char l : std::string("abcdAB.")) {
        if (ColorOf(l) == c) return l;
    }
    return '?';
}

int OrientationRow(const BitmapHandle& bm, int pictureRow) {
    return bm.orientation == 4 ? bm.height - 1 - pictureRow : pictureRow;
}

Picture Read(const BitmapHandle& bm) {
    Picture p(bm.height, std::string(bm.width, ' '));
    for (int y = 0; y < bm.height; ++y)
        for (int x = 0; x < bm.width; ++x) p[y][x] = LetterOf(dz::GetBitmapPixel(&bm, x, OrientationRow(bm, y)));
    return p;
}

// Inverted letters share colours (C = d, D = c); a picture of them reads
// back in the lower-case letters of the same colour.
Picture Inverted(Picture p) {
    for (auto& row : p)
        for (char& ch : row) {
            // This has to be one else-if chain: with separate tests a c would become d and then c
            // again.
            if (ch == 'a') ch = 'A';
            else if (ch == 'b') ch = 'B';
            else if (ch == 'c') ch = 'd';
            else if (ch == 'd') ch = 'c';
        }
    return p;
}

std::uint8_t kInvert[256];
// Runs the fill during static initialisation, before the tests start. Bitmaps keep only a pointer
// to kInvert, whose static storage outlives them.
const bool kInvertReady = [] {
    for (int i = 0; i < 256; ++i) kInvert[i] = std::uint8_t(255 - i);
    return true;
}();

// The 2 x 2 source picture "ab" / "cd" in a given format.
void MakeSource(BitmapHandle& bm, int bpp, int orientation, bool lookup) {
    RGBQUAD palette[256] = {};
    const std::string letters = ".abcd";
    for (int i = 0; i < 5; ++i) {
        const COLORREF c = ColorOf(letters[i]);
        palette[i] = RGBQUAD{GetBValue(c), GetGValue(c), GetRValue(c), 0};
    }
    ASSERT_EQ(dz::InitBitmap(&bm, sizeof bm, 2, 2, bpp), dz::kOk);
    ASSERT_EQ(dz::AllocateBitmap(&bm, sizeof bm, 1, 2, 2, bpp, 2, palette, orientation, nullptr, 0), dz::kOk);
    const Picture picture = {"ab", "cd"};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            ASSERT_EQ(dz::SetBitmapPixel(&bm, x, OrientationRow(bm, y), ColorOf(picture[y][x])), dz::kOk);
    // Attached after the pixels are written: the bitmap stores the plain letters, and the paint is
    // expected to show them inverted.
    if (lookup) {
        bm.lookupTable = kInvert;
        bm.flags |= dz::kBitmapLookupTable;
    }
}

// A 6 x 6 32-bpp destination filled with the background, with its DC.
HDC MakeDestination(BitmapHandle& bm) {
    // An EXPECT, because ASSERT does not compile in a function that returns a value; SetUp checks
    // the returned DC instead. No InitBitmap comes first, as AllocateBitmap accepts a zeroed
    // descriptor.
    EXPECT_EQ(dz::AllocateBitmap(&bm, sizeof bm, 1, 6, 6, 32, 2, nullptr, 1, nullptr, 0), dz::kOk);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) dz::SetBitmapPixel(&bm, x, y, ColorOf('.'));
    return dz::GetBitmapDC(&bm);
}

// Windows has 4-bpp DIB sections; a GDI without them makes AllocateBitmap
// fail for 4 bpp, and those formats are skipped rather than failed.
bool GdiHasFourBitDibs() {
    static const bool has = [] {
        BITMAPINFO info{{sizeof(BITMAPINFOHEADER), 1, 1, 1, 4, BI_RGB, 0, 0, 0, 0, 0}, {}};
        void* bits = nullptr;
        HBITMAP b = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (b) DeleteObject(b);
        return b != nullptr;
    }();
    return has;
}

// On kCentre the 2 x 2 source is doubled, so each source pixel becomes a 2 x 2 block inside a
// border of untouched background. This must stay defined above kPaintCases, whose initialisers
// copy it, because such objects in one file are initialised from top to bottom.
const Picture kWhole = {"......", ".aabb.", ".aabb.", ".ccdd.", ".ccdd.", "......"};

// srcRect and srcClip count rows in the source's orientation, destRect and destClip in the
// destination's. The source rectangle decides what is stretched over destRect; a clip only hides
// parts and leaves the scale alone. An empty optional becomes a null pointer, meaning the whole
// source or no clip.
struct PaintCase {
    const char* name;
    int bpp;
    int orientation;
    std::optional<RECT> srcRect, srcClip;
    RECT destRect;
    std::optional<RECT> destClip;
    DWORD rop;
    bool lookup;
    Picture expected;
};

const RECT kCentre{1, 1, 5, 5};

// Source column x lands on destination columns 1 + 2x and 2 + 2x, so a clip to column 1 leaves
// columns 3 and 4. With both clips, the destination clip covers columns 2 and 3, and the overlap
// is column 3 alone, b over d. As a source rectangle, a single column is widened to all four
// instead. In the mirrored bottom-up source, rows 1 and 0 trade places, so the clip to row 1, the
// picture's top "ab", shows at the bottom.
const PaintCase kPaintCases[] = {
    {"whole 24 bpp", 24, 1, {}, {}, kCentre, {}, SRCCOPY, false, kWhole},
    {"whole bottom-up 24 bpp", 24, 4, {}, {}, kCentre, {}, SRCCOPY, false, kWhole},
    {"whole 32 bpp", 32, 4, {}, {}, kCentre, {}, SRCCOPY, false, kWhole},
    {"whole 16 bpp", 16, 1, {}, {}, kCentre, {}, SRCCOPY, false, kWhole},
    {"whole 8 bpp", 8, 1, {}, {}, kCentre, {}, SRCCOPY, false, kWhole},
    {"whole 4 bpp bottom-up", 4, 4, {}, {}, kCentre, {}, SRCCOPY, false, kWhole},
    {"source clip: right column", 24, 1, {}, RECT{1, 0, 2, 2}, kCentre, {}, SRCCOPY, false,
     {"......", "...bb.", "...bb.", "...dd.", "...dd.", "......"}},
    {"source clip: row 1 is the bottom row", 24, 1, {}, RECT{0, 1, 2, 2}, kCentre, {}, SRCCOPY, false,
     {"......", "......", "......", ".ccdd.", ".ccdd.", "......"}},
    {"source clip: bottom-up row 1 is the top row", 24, 4, {}, RECT{0, 1, 2, 2}, kCentre, {}, SRCCOPY, false,
     {"......", ".aabb.", ".aabb.", "......", "......", "......"}},
    {"source clip beyond the source", 24, 1, {}, RECT{-5, -5, 1, 9}, kCentre, {}, SRCCOPY, false,
     {"......", ".aa...", ".aa...", ".cc...", ".cc...", "......"}},
    {"destination clip", 24, 1, {}, {}, kCentre, RECT{0, 0, 3, 6}, SRCCOPY, false,
     {"......", ".aa...", ".aa...", ".cc...", ".cc...", "......"}},
    {"both clips", 24, 1, {}, RECT{1, 0, 2, 2}, kCentre, RECT{2, 2, 4, 4}, SRCCOPY, false,
     {"......", "......", "...b..", "...d..", "......", "......"}},
    {"source rectangle: left column", 24, 1, RECT{0, 0, 1, 2}, {}, kCentre, {}, SRCCOPY, false,
     {"......", ".aaaa.", ".aaaa.", ".cccc.", ".cccc.", "......"}},
    {"source rectangle: bottom-up row 0 is the bottom row", 8, 4, RECT{0, 0, 1, 1}, {}, kCentre, {}, SRCCOPY, false,
     {"......", ".cccc.", ".cccc.", ".cccc.", ".cccc.", "......"}},
    {"source rectangle and clip", 24, 1, RECT{1, 0, 2, 2}, RECT{0, 0, 2, 1}, kCentre, {}, SRCCOPY, false,
     {"......", ".bbbb.", ".bbbb.", "......", "......", "......"}},
    {"one to one, partly off the destination", 24, 1, {}, {}, RECT{5, 4, 7, 6}, {}, SRCCOPY, false,
     {"......", "......", "......", "......", ".....a", ".....c"}},
    // An inverted rectangle mirrors and, like a negative StretchBlt extent,
    // counts back from its first edge: (5, 1, 1, 5) covers columns 2..5.
    {"mirrored destination", 24, 1, {}, {}, RECT{5, 1, 1, 5}, {}, SRCCOPY, false,
     {"......", "..bbaa", "..bbaa", "..ddcc", "..ddcc", "......"}},
    {"mirrored destination, source clip", 24, 1, {}, RECT{1, 0, 2, 2}, RECT{5, 1, 1, 5}, {}, SRCCOPY, false,
     {"......", "..bb..", "..bb..", "..dd..", "..dd..", "......"}},
    {"mirrored source, bottom-up", 24, 4, RECT{0, 1, 2, -1}, RECT{0, 1, 2, 2}, kCentre, {}, SRCCOPY, false,
     {"......", "......", "......", ".aabb.", ".aabb.", "......"}},
    {"lookup table 24 bpp", 24, 1, {}, {}, kCentre, {}, SRCCOPY, true, Inverted(kWhole)},
    {"lookup table 16 bpp", 16, 4, {}, {}, kCentre, {}, SRCCOPY, true, Inverted(kWhole)},
    {"lookup table 8 bpp", 8, 1, {}, {}, kCentre, {}, SRCCOPY, true, Inverted(kWhole)},
    {"raster operation", 24, 1, {}, {}, kCentre, {}, NOTSRCCOPY, false, Inverted(kWhole)},
    {"source clip misses the source", 24, 1, {}, RECT{2, 0, 4, 2}, kCentre, {}, SRCCOPY, false,
     {"......", "......", "......", "......", "......", "......"}},
    {"empty destination rectangle", 24, 1, {}, {}, RECT{1, 1, 1, 5}, {}, SRCCOPY, false,
     {"......", "......", "......", "......", "......", "......"}},
};

// The pointer refers into the optional itself, so the optional has to outlive the call; the static
// table does.
const RECT* Ptr(const std::optional<RECT>& r) { return r ? &*r : nullptr; }

class PaintTest : public ::testing::Test {
protected:
    void SetUp() override {
        live_ = dz::LiveCount();
        dc_ = MakeDestination(dest_);
        ASSERT_NE(dc_, nullptr);
    }
    void TearDown() override {
        dz::FailNthCreation(0);
        // This also releases dc_, which belongs to dest_ and is not deleted separately.
        dz::FreeBitmap(&dest_);
        EXPECT_EQ(dz::LiveCount(), live_) << "tracked objects leaked";
    }
    BitmapHandle dest_{};
    HDC dc_ = nullptr;
    std::size_t live_ = 0;
};

TEST_F(PaintTest, StretchesWithinBothClips) {
    for (const PaintCase& c : kPaintCases) {
        SCOPED_TRACE(c.name);
        if (c.bpp == 4 && !GdiHasFourBitDibs()) continue;
        BitmapHandle src{};
        MakeSource(src, c.bpp, c.orientation, c.lookup);
        const Picture before = Read(src);
        // The cases share one destination, so it is cleared before each paint.
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x) dz::SetBitmapPixel(&dest_, x, y, ColorOf('.'));
        const std::size_t live = dz::LiveCount();

        // Cases that paint nothing also return 1: an empty overlap is not an error.
        EXPECT_EQ(dd::PaintBitmap(dc_, &src, Ptr(c.srcRect), Ptr(c.srcClip), &c.destRect, Ptr(c.destClip), c.rop), 1);
        EXPECT_EQ(Read(dest_), c.expected);
        EXPECT_EQ(Read(src), before) << "the source must not change";
        EXPECT_EQ(dz::LiveCount(), live);
        RECT box{};
        // If the paint narrows the clip of the caller's DC, it has to restore it: the box must be
        // the full 6 x 6 again.
        EXPECT_EQ(GetClipBox(dc_, &box), SIMPLEREGION);
        EXPECT_TRUE(box.left == 0 && box.top == 0 && box.right == 6 && box.bottom == 6) << "clip left behind";
        dz::FreeBitmap(&src);
    }
}

TEST_F(PaintTest, PaintsFromTheBitmapsOwnDC) {
    // A DIB section held by the bitmap's DC cannot go into another; the
    // paint uses that DC.
    BitmapHandle src{};
    MakeSource(src, 24, 1, false);
    ASSERT_NE(dz::GetBitmapDC(&src), nullptr);
    EXPECT_EQ(dd::PaintBitmap(dc_, &src, nullptr, nullptr, &kCentre, nullptr, SRCCOPY), 1);
    EXPECT_EQ(Read(dest_), kWhole);
    dz::FreeBitmap(&src);
}

TEST_F(PaintTest, RefusesBadArgumentsAndFailsCleanly) {
    BitmapHandle src{};
    EXPECT_EQ(dd::PaintBitmap(dc_, &src, nullptr, nullptr, &kCentre, nullptr, SRCCOPY), -13);  // not a descriptor
    ASSERT_EQ(dz::InitBitmap(&src, sizeof src, 2, 2, 24), dz::kOk);
    // A descriptor that is prepared but has no image gives -2, distinct from the -13 for bad
    // arguments.
    EXPECT_EQ(dd::PaintBitmap(dc_, &src, nullptr, nullptr, &kCentre, nullptr, SRCCOPY), -2);
    // The lookup table makes the paint create a copy besides its memory DC, so there are two
    // creations to fail.
    MakeSource(src, 8, 1, true);
    EXPECT_EQ(dd::PaintBitmap(nullptr, &src, nullptr, nullptr, &kCentre, nullptr, SRCCOPY), -13);
    EXPECT_EQ(dd::PaintBitmap(dc_, nullptr, nullptr, nullptr, &kCentre, nullptr, SRCCOPY), -13);
    EXPECT_EQ(dd::PaintBitmap(dc_, &src, nullptr, nullptr, nullptr, nullptr, SRCCOPY), -13);

    // Every creation the paint makes may fail: it reports -1, leaves the
    // destination and the ledger as they were, and then succeeds.
    const Picture blank = Read(dest_);
    const std::size_t live = dz::LiveCount();
    int failures = 0;
    // n = 1 fails the lookup copy and n = 2 the memory DC; at n = 3 no creation is left to fail,
    // the paint returns 1 and the loop ends. The bound of 20 stops it if the paint never succeeds.
    for (int n = 1; n < 20; ++n) {
        dz::FailNthCreation(n);
        const int r = dd::PaintBitmap(dc_, &src, nullptr, nullptr, &kCentre, nullptr, SRCCOPY);
        // Disarmed at once: at n = 3 the countdown still has one creation to go and would hit a
        // later one.
        dz::FailNthCreation(0);
        if (r == 1) break;
        ++failures;
        EXPECT_EQ(r, -1) << n;
        EXPECT_EQ(Read(dest_), blank) << n;
        EXPECT_EQ(dz::LiveCount(), live) << n;
    }
    EXPECT_EQ(failures, 2);  // the lookup copy and the memory DC
    EXPECT_EQ(Read(dest_), Inverted(kWhole));
    dz::FreeBitmap(&src);
}

TEST(PaintPalette, SelectedForThePaintOnAPalettisedScreenOnly) {
    ASSERT_TRUE(soft::SetScreenFormat(8, 16, 16));
    HDC screen = dz::TrackCreateDisplayDC(__LINE__, "paint_test");
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE);
    // Both flag settings must give the same pixels and hand the DC back with its own palette.
    for (const std::uint32_t flags : {0u, dd::kUseDcPalette}) {
        SCOPED_TRACE(flags);
        const std::uint32_t saved = dd::SetDisplayFlags(0xFFFFFFFFu, flags);
        BitmapHandle src{};
        MakeSource(src, 8, 1, false);
        const HGDIOBJ palette = GetCurrentObject(screen, OBJ_PAL);
        const RECT dest{0, 0, 4, 4};
        EXPECT_EQ(dd::PaintBitmap(screen, &src, nullptr, nullptr, &dest, nullptr, SRCCOPY), 1);
        EXPECT_EQ(GetCurrentObject(screen, OBJ_PAL), palette) << "the DC's palette must come back";
        // Pure primaries and yellow are among the static colours, so they
        // show exactly either way.
        EXPECT_EQ(GetPixel(screen, 0, 0), ColorOf('a'));
        EXPECT_EQ(GetPixel(screen, 3, 0), ColorOf('b'));
        EXPECT_EQ(GetPixel(screen, 0, 3), ColorOf('c'));
        EXPECT_EQ(GetPixel(screen, 3, 3), ColorOf('d'));
        dz::FreeBitmap(&src);
        dd::SetDisplayFlags(0xFFFFFFFFu, saved);
    }
    dz::TrackDeleteDC(screen, __LINE__, "paint_test");
    // Leaves the screen at 32 bpp, since the format is a global setting that later tests would
    // inherit.
    soft::SetScreenFormat(32);
    dd::ReleasePaintPalettes();
}

TEST(PaintPalette, CachedPerColourTableAndBounded) {
    // Empties the cache first, or palettes from earlier tests would count in the baseline.
    dd::ReleasePaintPalettes();
    const std::size_t objects = soft::LiveObjectCount();
    HDC dc = CreateCompatibleDC(nullptr);

    BitmapHandle bm{};
    MakeSource(bm, 8, 1, false);
    HPALETTE p = dd::CreatePaintPalette(dc, &bm);
    ASSERT_NE(p, nullptr);
    // The cache owns the palettes: a caller gets the same handle again and does not delete it.
    EXPECT_EQ(dd::CreatePaintPalette(dc, &bm), p);  // same colours, same palette
    PALETTEENTRY e[256];
    ASSERT_EQ(GetPaletteEntries(p, 0, 256, e), 256u);
    EXPECT_EQ(RGB(e[1].peRed, e[1].peGreen, e[1].peBlue), ColorOf('a'));
    RGBQUAD q[256];
    EXPECT_EQ(dz::GetPaletteHandleEntries(p, 0, 256, q), 256);
    EXPECT_EQ(RGB(q[4].rgbRed, q[4].rgbGreen, q[4].rgbBlue), ColorOf('d'));

    // With a lookup table the palette holds the colours as shown.
    bm.lookupTable = kInvert;
    bm.flags |= dz::kBitmapLookupTable;
    HPALETTE shown = dd::CreatePaintPalette(dc, &bm);
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(shown, p);
    // One entry is read from index 1, so the bitmap's a arrives in e[0], inverted to A.
    ASSERT_EQ(GetPaletteEntries(shown, 1, 1, e), 1u);
    EXPECT_EQ(RGB(e[0].peRed, e[0].peGreen, e[0].peBlue), ColorOf('A'));

    // Deep images get none; many colour tables do not pile up.
    BitmapHandle deep{};
    MakeSource(deep, 24, 1, false);
    EXPECT_EQ(dd::CreatePaintPalette(dc, &deep), nullptr);
    EXPECT_EQ(dd::CreatePaintPalette(nullptr, &bm), nullptr);
    // Entry 7 is not used by the picture. Changing its red makes a new colour table in each round
    // except i = 0, which leaves it as it was. With p and shown that makes 21 tables, so the cache
    // has to drop some, and a handle such as p cannot be relied on afterwards.
    for (int i = 0; i < 20; ++i) {
        bm.palette[7].rgbRed = BYTE(i);
        EXPECT_NE(dd::CreatePaintPalette(dc, &bm), nullptr);
    }
    EXPECT_LE(soft::LiveObjectCount(), objects + 1 + 8 + 4);  // the DC, the cache, two bitmaps' images
    dz::FreeBitmap(&bm);
    dz::FreeBitmap(&deep);
    DeleteDC(dc);
    dd::ReleasePaintPalettes();
    EXPECT_EQ(soft::LiveObjectCount(), objects);
}

TEST(DisplayFlags, SetTakesTheMaskedBitsAndReturnsThePrevious) {
    const std::uint32_t saved = dd::SetDisplayFlags(0xFFFFFFFFu, 0);
    // Only bits in the mask are taken: of 0xFF, kUseDcPalette and 1 are set and the rest dropped.
    // The return value is the word before the call, here 0.
    EXPECT_EQ(dd::SetDisplayFlags(dd::kUseDcPalette | 1, 0xFF), 0u);
    EXPECT_EQ(dd::GetDisplayFlags(), dd::kUseDcPalette | 1);
    EXPECT_EQ(dd::SetDisplayFlags(dd::kUseDcPalette, 0), dd::kUseDcPalette | 1);
    EXPECT_EQ(dd::GetDisplayFlags(), 1u);
    dd::SetDisplayFlags(0xFFFFFFFFu, saved);
}

}  // namespace
