// Painting a kernel bitmap with a transition: the painted area and its
// agreement with the display library, the transparent colour's conversion,
// the region variant, argument faults and resource failures.
#include "common/effect/context.h"
#include "effect/fixture.h"
#include "painting/paint_bitmap.h"

#include <display/didada15d.h>

#include <optional>
#include <string>

namespace duvtest {
namespace {

using duv::PaintedArea;
using duv::PaintedTransparentColor;

constexpr std::uint32_t kBackground = 0x00404040;  // 0x00RRGGBB as the canvas holds it

// 0x00RRGGBB of a COLORREF, as a 32-bpp DIB stores it.
std::uint32_t Pixel(COLORREF c) { return std::uint32_t(GetRValue(c)) << 16 | GetGValue(c) << 8 | GetBValue(c); }

// A kernel bitmap whose pixels all differ: 24 bpp, or 8 bpp with a colour
// table of distinct colours.  Pixel (x, y) of the picture (y down) has
// colour index 1 + (x + y * width) % 200.
COLORREF IndexColor(int i) { return RGB(10 + i, 255 - i, (i * 37) & 0xFF); }

struct Picture {
    dz::BitmapHandle bm{};
    Picture(int width, int height, int bpp, int orientation = 1, std::optional<COLORREF> entry200 = {}) {
        RGBQUAD palette[256] = {};
        for (int i = 0; i < 256; ++i) {
            const COLORREF c = i == 200 && entry200 ? *entry200 : IndexColor(i);
            palette[i] = RGBQUAD{GetBValue(c), GetGValue(c), GetRValue(c), 0};
        }
        EXPECT_EQ(dz::AllocateBitmap(&bm, sizeof bm, 1, width, height, bpp, 2, palette, orientation, nullptr, 0),
                  dz::kOk);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                dz::SetBitmapPixel(&bm, x, orientation == 4 ? height - 1 - y : y, Color(x, y));
    }
    ~Picture() { dz::FreeBitmap(&bm); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    COLORREF Color(int x, int y) const {
        const int i = 1 + (x + y * bm.width) % 200;
        return bm.bitsPerPixel <= 8 ? PALETTEINDEX(i) : IndexColor(i);
    }
};

// Every argument of the painting entry point, with the defaults of
// Qor_PaintDCEffect.
struct Paint {
    Paint(HDC dc, dz::BitmapHandle* bm, std::optional<RECT> dest) : hdc(dc), bitmap(bm), destRect(dest) {}
    HDC hdc = nullptr;
    dz::BitmapHandle* bitmap = nullptr;
    std::optional<RECT> srcRect, srcClip;
    std::optional<RECT> destRect;
    std::optional<RECT> destClip;
    int effect = 1000, grain = 1;
    std::uint32_t delay = 0;
    int speed = 20, cycles = 1, pass = 1, passCount = 1;
    int transparent = 0;
    COLORREF transparentColor = 0;
    int edgeBarWidth = 0;
    COLORREF edgeBarColor = 0;
    std::uint32_t rop = SRCCOPY;

    static const RECT* Ptr(const std::optional<RECT>& r) { return r ? &*r : nullptr; }
    int Run() const {
        return Qor_EfxPaintBitmap(hdc, bitmap, Ptr(srcRect), Ptr(srcClip), Ptr(destRect), Ptr(destClip), effect,
                                  grain, delay, speed, cycles, pass, passCount, transparent, transparentColor,
                                  edgeBarWidth, edgeBarColor, rop);
    }
    int RunDC() const {
        return Qor_PaintDCEffect(hdc, bitmap, Ptr(srcRect), Ptr(srcClip), Ptr(destRect), Ptr(destClip), rop, effect);
    }
    int RunRgn() const {
        return Qor_PaintRgnDCEffect(hdc, bitmap, Ptr(srcRect), Ptr(srcClip), Ptr(destRect), Ptr(destClip), rop,
                                    effect);
    }
};

class PaintBitmapTest : public ::testing::Test {
protected:
    void SetUp() override {
        live_ = dz::LiveCount();
        dest_.Fill([](int, int) { return kBackground; });
    }
    void TearDown() override {
        dz::FailNthCreation(0);
        EXPECT_EQ(dz::LiveCount(), live_) << "tracked objects leaked";
    }
    bool Untouched() const {
        for (std::uint32_t p : dest_.Pixels())
            if (p != kBackground) return false;
        return true;
    }
    Canvas dest_{32, 24};
    std::size_t live_ = 0;
};

TEST_F(PaintBitmapTest, RefusesBadArgumentsBeforeMakingAnything) {
    Picture pic(4, 3, 24);
    dz::BitmapHandle unallocated{};
    ASSERT_EQ(dz::InitBitmap(&unallocated, sizeof unallocated, 4, 3, 24), dz::kOk);
    struct Case {
        const char* name;
        std::function<void(Paint&)> change;
    };
    const Case cases[] = {
        {"null DC", [](Paint& p) { p.hdc = nullptr; }},
        {"null bitmap", [](Paint& p) { p.bitmap = nullptr; }},
        {"no image", [&](Paint& p) { p.bitmap = &unallocated; }},
        {"null destination rectangle", [](Paint& p) { p.destRect.reset(); }},
        {"grain 0", [](Paint& p) { p.grain = 0; }},
    };
    const std::size_t live = dz::LiveCount();
    for (const Case& c : cases) {
        BltLog log(dest_.dc());
        Paint p(dest_.dc(), &pic.bm, RECT{0, 0, 4, 3});
        p.transparent = 1;
        c.change(p);
        // Any creation would fail: a refusal must come first.
        dz::FailNthCreation(1);
        EXPECT_EQ(p.Run(), ResultInvalidParameter) << c.name;
        dz::FailNthCreation(0);
        EXPECT_TRUE(log.ops().empty()) << c.name;
        EXPECT_TRUE(Untouched()) << c.name;
        EXPECT_EQ(dz::LiveCount(), live) << c.name;
    }
    // Without a bitmap the region variant has nothing to take a region
    // from, and says so.
    Paint p(dest_.dc(), nullptr, RECT{0, 0, 4, 3});
    EXPECT_EQ(p.RunDC(), ResultInvalidParameter);
    EXPECT_EQ(p.RunRgn(), ResultNoBitmap);
    p.bitmap = &pic.bm;
    p.destRect.reset();
    EXPECT_EQ(p.RunRgn(), ResultInvalidParameter);
    p.destRect = RECT{0, 0, 4, 3};
    p.bitmap = &unallocated;
    EXPECT_EQ(p.RunRgn(), ResultNoBitmap);  // the display library's answer
    EXPECT_TRUE(Untouched());
}

// The transition must bring exactly what the display library paints: the
// same calls straight through dd::PaintBitmap on a second canvas give the
// reference, and the one transfer covers the painted area.
struct AgreementCase {
    const char* name;
    int bpp, orientation;
    std::optional<RECT> srcRect, srcClip;
    RECT destRect;
    std::optional<RECT> destClip, dcClip;
    RECT area;  // the transfer rectangle; empty: no transfer
};

const AgreementCase kAgreement[] = {
    {"null source rectangle", 24, 1, {}, {}, {3, 2, 9, 7}, {}, {}, {3, 2, 9, 7}},
    {"twice the bitmap", 24, 1, {}, {}, {4, 3, 16, 13}, {}, {}, {4, 3, 16, 13}},
    {"twice the bitmap, 8 bpp bottom-up", 8, 4, {}, {}, {4, 3, 16, 13}, {}, {}, {4, 3, 16, 13}},
    {"source rectangle stretched", 24, 1, RECT{1, 1, 4, 3}, {}, {0, 0, 9, 8}, {}, {}, {0, 0, 9, 8}},
    // The clip's four edges count: columns 2.. and rows 1.. of the source.
    {"source clip inside", 24, 1, {}, RECT{2, 1, 5, 4}, {2, 2, 14, 12}, {}, {}, {6, 4, 12, 10}},
    {"source clip beyond the source", 24, 1, RECT{1, 0, 5, 4}, RECT{-3, 2, 9, 9}, {0, 0, 8, 8}, {}, {},
     {0, 4, 8, 8}},
    {"source clip, bottom-up", 24, 4, {}, RECT{0, 0, 6, 2}, {1, 1, 7, 6}, {}, {}, {1, 4, 7, 6}},
    {"source clip rounds up", 24, 1, {}, RECT{1, 1, 3, 4}, {0, 0, 15, 10}, {}, {}, {3, 2, 8, 8}},
    {"destination clip", 24, 1, {}, {}, {2, 2, 14, 12}, RECT{5, 0, 40, 7}, {}, {5, 2, 14, 7}},
    {"DC clip", 24, 1, {}, {}, {2, 2, 14, 12}, {}, RECT{0, 6, 9, 30}, {2, 6, 9, 12}},
    {"all clips", 8, 1, {}, RECT{0, 0, 5, 5}, {2, 2, 14, 12}, RECT{3, 3, 30, 30}, RECT{0, 0, 12, 11},
     {3, 3, 12, 11}},
    {"partly off the canvas", 24, 1, {}, {}, {26, 20, 38, 30}, {}, {}, {26, 20, 32, 24}},
    {"clip misses the rectangle", 24, 1, {}, {}, {2, 2, 14, 12}, {}, RECT{20, 0, 32, 24}, {0, 0, 0, 0}},
    {"destination clip misses", 24, 1, {}, {}, {2, 2, 14, 12}, RECT{0, 12, 32, 24}, {}, {0, 0, 0, 0}},
    {"source clip misses", 24, 1, {}, RECT{6, 0, 9, 5}, {2, 2, 14, 12}, {}, {}, {0, 0, 0, 0}},
    {"empty destination rectangle", 24, 1, {}, {}, {2, 2, 2, 12}, {}, {}, {0, 0, 0, 0}},
};

TEST_F(PaintBitmapTest, BringsWhatTheDisplayLibraryPaints) {
    for (const AgreementCase& c : kAgreement) {
        SCOPED_TRACE(c.name);
        Picture pic(6, 5, c.bpp, c.orientation);
        const std::size_t live = dz::LiveCount();
        Canvas reference(32, 24);
        reference.Fill([](int, int) { return kBackground; });
        dest_.Fill([](int, int) { return kBackground; });
        const RECT canvas{0, 0, 32, 24};
        RECT refClip = canvas;
        if (c.dcClip) {
            IntersectClipRect(dest_.dc(), c.dcClip->left, c.dcClip->top, c.dcClip->right, c.dcClip->bottom);
            IntersectRect(&refClip, &canvas, &*c.dcClip);
        }
        if (c.destClip) IntersectRect(&refClip, &refClip, &*c.destClip);
        ASSERT_EQ(dd::PaintBitmap(reference.dc(), &pic.bm, Paint::Ptr(c.srcRect), Paint::Ptr(c.srcClip), &c.destRect,
                                  &refClip, SRCCOPY),
                  1);

        Paint p(dest_.dc(), &pic.bm, c.destRect);
        p.srcRect = c.srcRect, p.srcClip = c.srcClip, p.destClip = c.destClip;
        BltLog log(dest_.dc());
        EXPECT_EQ(p.Run(), ResultSuccess);
        EXPECT_EQ(dz::LiveCount(), live);
        const std::vector<Xfer> blts = log.Blts();
        if (IsRectEmpty(&c.area)) {
            EXPECT_TRUE(blts.empty());
        } else {
            const Xfer whole{c.area.left, c.area.top, c.area.right - c.area.left, c.area.bottom - c.area.top, 0, 0};
            EXPECT_EQ(blts, std::vector<Xfer>{whole});
        }
        EXPECT_EQ(dest_.Pixels(), reference.Pixels());
        SelectClipRgn(dest_.dc(), nullptr);
    }
}

TEST_F(PaintBitmapTest, PassesTheTransferArgumentsOn) {
    Picture pic(6, 5, 24);
    const RECT destRect{4, 3, 16, 13};
    // passCount 0 is one pass: a single plain transfer.
    Paint p(dest_.dc(), &pic.bm, destRect);
    p.passCount = 0;
    {
        BltLog log(dest_.dc());
        EXPECT_EQ(p.Run(), ResultSuccess);
        ASSERT_EQ(log.ops().size(), 1u);
        EXPECT_EQ(log.ops()[0].rop, DWORD(SRCCOPY));
        EXPECT_EQ(dest_.at(15, 12), Pixel(pic.Color(5, 4)));
    }
    // Two passes: each goes through the pass brush.
    p.passCount = 2;
    for (p.pass = 1; p.pass <= 2; ++p.pass) {
        BltLog log(dest_.dc());
        EXPECT_EQ(p.Run(), ResultSuccess);
        ASSERT_FALSE(log.ops().empty());
        EXPECT_EQ(log.ops().back().rop, DWORD(duv::kPassRop));
    }
    EXPECT_EQ(dest_.at(4, 3), Pixel(pic.Color(0, 0)));

    // The status callback sees the transition's progress and can stop it;
    // its answer comes back unchanged.
    StatusLog stop(0, 7);
    p.pass = p.passCount = 1;
    p.effect = 2000;
    EXPECT_EQ(p.Run(), 7);
    EXPECT_EQ(stop.percents, std::vector<std::uint32_t>{0});
    // A pass the transfer refuses is refused, after the painting.
    p.pass = 3, p.passCount = 2;
    EXPECT_EQ(p.Run(), ResultInvalidParameter);
}

TEST_F(PaintBitmapTest, SetsColorOnColorOnTheDestination) {
    Picture pic(6, 5, 24);
    SetStretchBltMode(dest_.dc(), HALFTONE);
    Paint p(dest_.dc(), &pic.bm, RECT{0, 0, 6, 5});
    EXPECT_EQ(p.Run(), ResultSuccess);
    EXPECT_EQ(GetStretchBltMode(dest_.dc()), COLORONCOLOR);
}

TEST_F(PaintBitmapTest, TransparentColorOfAPalettisedBitmapBecomesAnIndex) {
    // (250, 0, 0) is in no colour table; its nearest entry, pure red at
    // index 200, is what turns transparent.
    Picture pic(4, 2, 8, 1, RGB(255, 0, 0));
    dz::SetBitmapPixel(&pic.bm, 1, 0, PALETTEINDEX(200));
    dz::SetBitmapPixel(&pic.bm, 2, 1, PALETTEINDEX(200));
    Paint p(dest_.dc(), &pic.bm, RECT{0, 0, 8, 4});
    p.transparent = 1;
    p.transparentColor = RGB(250, 0, 0);
    ASSERT_EQ(p.Run(), ResultSuccess);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool red = (x / 2 == 1 && y / 2 == 0) || (x / 2 == 2 && y / 2 == 1);
            // Pixel (x, y) shows picture pixel (x / 2, y / 2).
            const std::uint32_t want = red ? kBackground : Pixel(IndexColor(1 + (x / 2 + 4 * (y / 2)) % 200));
            EXPECT_EQ(dest_.at(x, y), want) << x << "," << y;
        }

    // The rules on their own.
    HPALETTE palette = dd::CreatePaintPalette(dest_.dc(), &pic.bm);
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(PaintedTransparentColor(pic.bm, RGB(250, 0, 0), palette), 0x010000C8u);
    EXPECT_EQ(PaintedTransparentColor(pic.bm, RGB(250, 0, 0), nullptr), RGB(250, 0, 0));  // no palette
    EXPECT_EQ(PaintedTransparentColor(pic.bm, PALETTEINDEX(7), palette), PALETTEINDEX(7));
    EXPECT_EQ(PaintedTransparentColor(pic.bm, 0x02000010u, palette), 0x02000010u);

    std::uint8_t invert[256];
    for (int i = 0; i < 256; ++i) invert[i] = std::uint8_t(255 - i);
    pic.bm.lookupTable = invert;
    pic.bm.flags |= dz::kBitmapLookupTable;
    EXPECT_EQ(PaintedTransparentColor(pic.bm, PALETTEINDEX(200), palette), RGB(0, 255, 255));
    EXPECT_EQ(PaintedTransparentColor(pic.bm, RGB(10, 20, 30), palette), RGB(245, 235, 225));
    pic.bm.lookupTable = nullptr;  // the flag alone is no table
    EXPECT_EQ(PaintedTransparentColor(pic.bm, RGB(250, 0, 0), palette), 0x010000C8u);

    // An index the bitmap's colour table does not have stays as it is.
    dz::BitmapHandle mono{};
    ASSERT_EQ(dz::AllocateBitmap(&mono, sizeof mono, 1, 2, 2, 1, 2, nullptr, 1, nullptr, 0), dz::kOk);
    mono.lookupTable = invert;
    mono.flags |= dz::kBitmapLookupTable;
    EXPECT_EQ(PaintedTransparentColor(mono, PALETTEINDEX(1), nullptr), RGB(0, 0, 0));
    EXPECT_EQ(PaintedTransparentColor(mono, PALETTEINDEX(5), nullptr), PALETTEINDEX(5));
    dz::FreeBitmap(&mono);

    Picture deep(4, 2, 24);
    EXPECT_EQ(PaintedTransparentColor(deep.bm, RGB(250, 0, 0), palette), RGB(250, 0, 0));
}

TEST_F(PaintBitmapTest, TransparentColorThroughTheLookupTable) {
    // The picture shows inverted colours; the caller names the colour of
    // the bitmap, and the shown colour turns transparent.
    std::uint8_t invert[256];
    for (int i = 0; i < 256; ++i) invert[i] = std::uint8_t(255 - i);
    Picture pic(3, 2, 24);
    pic.bm.lookupTable = invert;
    pic.bm.flags |= dz::kBitmapLookupTable;
    const COLORREF hidden = pic.Color(1, 1);
    Paint p(dest_.dc(), &pic.bm, RECT{0, 0, 3, 2});
    p.transparent = 1;
    p.transparentColor = hidden;
    ASSERT_EQ(p.Run(), ResultSuccess);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            const COLORREF c = pic.Color(x, y);
            const std::uint32_t shown = Pixel(RGB(255 - GetRValue(c), 255 - GetGValue(c), 255 - GetBValue(c)));
            EXPECT_EQ(dest_.at(x, y), x == 1 && y == 1 ? kBackground : shown) << x << "," << y;
        }
}

TEST_F(PaintBitmapTest, RegionVariantClipsToTheBitmapAndRestoresTheClip) {
    Picture pic(6, 5, 24);
    // The caller's own clip: the left 20 columns.
    HRGN callers = CreateRectRgn(0, 0, 20, 24);
    SelectClipRgn(dest_.dc(), callers);
    // A source rectangle reaching past the image: only the image's part
    // may change, (2, 2) .. (2 + 2 * 4, 2 + 2 * 5).
    Paint p(dest_.dc(), &pic.bm, RECT{2, 2, 14, 12});
    p.srcRect = RECT{2, 0, 8, 5};
    BltLog log(dest_.dc());
    EXPECT_EQ(p.RunRgn(), ResultSuccess);
    EXPECT_EQ(log.Blts(), (std::vector<Xfer>{{2, 2, 8, 10, 0, 0}}));
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 32; ++x) {
            const bool shown = x >= 2 && x < 10 && y >= 2 && y < 12;
            if (shown) EXPECT_EQ(dest_.at(x, y), Pixel(pic.Color(2 + (x - 2) / 2, (y - 2) / 2))) << x << "," << y;
            else EXPECT_EQ(dest_.at(x, y), kBackground) << x << "," << y;
        }
    HRGN after = CreateRectRgn(0, 0, 0, 0);
    ASSERT_EQ(GetClipRgn(dest_.dc(), after), 1);
    EXPECT_TRUE(EqualRgn(after, callers));
    // Without a clip of the caller's, none afterwards.
    SelectClipRgn(dest_.dc(), nullptr);
    EXPECT_EQ(p.RunRgn(), ResultSuccess);
    EXPECT_EQ(GetClipRgn(dest_.dc(), after), 0);
    DeleteObject(after);
    DeleteObject(callers);
}

TEST(PaintedArea, MapsOutwardAndFallsBackToDoublesForHugeScales) {
    dz::BitmapHandle bm{};
    ASSERT_EQ(dz::InitBitmap(&bm, sizeof bm, 4, 4, 24), dz::kOk);
    struct Case {
        const char* name;
        std::optional<RECT> srcRect, srcClip;
        RECT destRect;
        std::optional<RECT> destClip;
        RECT area;
    };
    constexpr std::int32_t kBig = 0x7FFFFFF8;  // width of a destination no 32-bit product with 4 holds
    const Case cases[] = {
        {"whole", {}, {}, {10, 20, 14, 24}, {}, {10, 20, 14, 24}},
        // Every edge rounds up, the vertical ones measured from the bottom.
        {"thirds", RECT{0, 0, 3, 3}, RECT{1, 1, 2, 2}, {0, 0, 10, 10}, {}, {4, 3, 7, 6}},
        {"bottom row", RECT{0, 0, 3, 3}, RECT{0, 2, 3, 3}, {0, 0, 10, 10}, {}, {0, 6, 10, 10}},
        // The clip's left and top edges count as much as the others.
        {"clip's left and top edges", {}, RECT{2, 1, 4, 4}, {0, 0, 8, 8}, {}, {4, 2, 8, 8}},
        {"clip beyond the source rectangle", RECT{2, 2, 4, 4}, RECT{0, 0, 3, 3}, {0, 0, 4, 4}, {}, {0, 0, 2, 2}},
        {"destination clip", {}, {}, {0, 0, 8, 8}, RECT{2, -5, 20, 3}, {2, 0, 8, 3}},
        // 0x7FFFFFFF / 4 < kBig: the products (up to 4 * kBig) go through
        // doubles; the clip's left edge lands at ceil(kBig / 4).
        {"huge horizontal scale", {}, RECT{1, 0, 4, 4}, {-kBig / 2, 0, kBig / 2, 4}, RECT{-100, 0, 100, 4},
         {-100, 0, 100, 4}},
        {"huge scale, clip edge mapped", {}, RECT{1, 0, 4, 4}, {-kBig / 2, 0, kBig / 2, 4}, {},
         {-kBig / 2 + kBig / 4, 0, kBig / 2, 4}},
        {"huge vertical scale", {}, RECT{0, 3, 4, 4}, {0, -kBig / 2, 4, kBig / 2}, {},
         {0, kBig / 2 - kBig / 4, 4, kBig / 2}},
        {"empty source rectangle", RECT{1, 1, 1, 3}, {}, {0, 0, 8, 8}, {}, {0, 0, 0, 0}},
        {"clip misses the source", RECT{0, 0, 2, 2}, RECT{2, 0, 4, 2}, {0, 0, 8, 8}, {}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RECT a = PaintedArea(bm, Paint::Ptr(c.srcRect), Paint::Ptr(c.srcClip), c.destRect,
                                   Paint::Ptr(c.destClip));
        EXPECT_EQ(a.left, c.area.left);
        EXPECT_EQ(a.top, c.area.top);
        EXPECT_EQ(a.right, c.area.right);
        EXPECT_EQ(a.bottom, c.area.bottom);
    }
    // Bottom-up bitmaps clip in their own orientation: row 0 is the bottom.
    bm.orientation = 4;
    const RECT clip{0, 0, 4, 1};
    const RECT a = PaintedArea(bm, nullptr, &clip, RECT{0, 0, 8, 8}, nullptr);
    EXPECT_TRUE(a.left == 0 && a.top == 6 && a.right == 8 && a.bottom == 8);
}

TEST_F(PaintBitmapTest, EveryCreationFailureReleasesWhatWasMade) {
    for (int bpp : {24, 8}) {
        for (int transparent : {0, 1}) {
            SCOPED_TRACE(std::to_string(bpp) + " bpp, transparent " + std::to_string(transparent));
            Picture pic(6, 5, bpp);
            Paint p(dest_.dc(), &pic.bm, RECT{4, 3, 16, 13});
            p.transparent = transparent;
            p.transparentColor = RGB(1, 2, 3);
            p.rop = transparent ? SRCINVERT : SRCCOPY;
            // Some creations of the composition are not checked (its
            // result is then a plain success), so every n is tried.
            const std::size_t live = dz::LiveCount();
            int failures = 0;
            for (int n = 1; n < 40; ++n) {
                dest_.Fill([](int, int) { return kBackground; });
                dz::FailNthCreation(n);
                const int r = p.Run();
                dz::FailNthCreation(0);
                EXPECT_EQ(dz::LiveCount(), live) << n;
                EXPECT_TRUE(r == ResultSuccess || r == ResultFailure) << n << ": " << r;
                if (r == ResultFailure) {
                    ++failures;
                    EXPECT_TRUE(Untouched()) << n;
                }
            }
            EXPECT_GE(failures, 2) << "the memory DC and its bitmap at least";
            dest_.Fill([](int, int) { return kBackground; });
            EXPECT_EQ(p.Run(), ResultSuccess);
            EXPECT_FALSE(Untouched());
        }
    }
    // The region variant: the region, then what the painting makes.
    Picture pic(6, 5, 24);
    Paint p(dest_.dc(), &pic.bm, RECT{4, 3, 16, 13});
    const std::size_t live = dz::LiveCount();
    for (int n = 1; n < 10; ++n) {
        dz::FailNthCreation(n);
        const int r = p.RunRgn();
        dz::FailNthCreation(0);
        EXPECT_EQ(dz::LiveCount(), live) << n;
        RECT box{};
        EXPECT_EQ(GetClipBox(dest_.dc(), &box), SIMPLEREGION);
        EXPECT_TRUE(box.left == 0 && box.top == 0 && box.right == 32 && box.bottom == 24) << n;
        if (r == ResultSuccess) break;
        EXPECT_EQ(r, ResultFailure) << n;
    }
}

}  // namespace
}  // namespace duvtest
