// The solid and hatched fill, tiling and the bevelled frame.
#include "effect/fixture.h"

#include <array>

namespace duvtest {
namespace {

// COLORREF keeps red in its low byte, while a canvas pixel keeps it in bits 16 to 23, so red and
// blue change places: kHatch, RGB(10, 60, 200), becomes 0x0A3CC8.
std::uint32_t Px(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

// Differs from the pixel values of kBack (0xFAF078) and kHatch (0x0A3CC8), so a pixel that still
// holds it was not painted by a fill.
constexpr std::uint32_t kBackground = 0x00123456;
constexpr COLORREF kBack = RGB(250, 240, 120), kHatch = RGB(10, 60, 200);

struct Scene {
    Canvas canvas{40, 30};
    Scene() { canvas.Fill([](int, int) { return kBackground; }); }
    bool Untouched() const {
        for (std::uint32_t p : canvas.Pixels())
            if (p != kBackground) return false;
        return true;
    }
    // The right and bottom edges are exclusive, as in GDI: for {2, 3, 30, 20}, column 30 and row
    // 20 count as outside and must still hold the background.
    bool UntouchedOutside(const RECT& r) const {
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x)
                if (!(x >= r.left && x < r.right && y >= r.top && y < r.bottom) && canvas.at(x, y) != kBackground)
                    return false;
        return true;
    }
};

// ---- pattern fill ------------------------------------------------------------------

TEST(PatternFill, ArgumentsAndTheStylesThatDrawNothing) {
    const RECT r{2, 3, 30, 20};
    struct Case {
        const char* name;
        bool nullDc, nullRect;
        std::uint32_t style;
        int want;
    };
    // Style 7 is the last one accepted, so 8 is the first refused; 0xFFFFFFFF would slip through
    // an upper bound tested on a signed value, where it is -1. Style 1 succeeds and still paints
    // nothing, which is why status and pixels are checked separately.
    const Case cases[] = {
        {"null dc", true, false, 0, ResultInvalidParameter},
        {"null rect", false, true, 0, ResultInvalidParameter},
        {"style 8", false, false, 8, ResultInvalidParameter},
        {"style huge", false, false, 0xFFFFFFFF, ResultInvalidParameter},
        {"style 1 draws nothing", false, false, 1, ResultSuccess},
    };
    for (const Case& c : cases) {
        Scene s;
        EXPECT_EQ(Qor_EfxPatternFillRect(c.nullDc ? nullptr : s.canvas.dc(), c.nullRect ? nullptr : &r, c.style,
                                         kBack, kHatch),
                  c.want)
            << c.name;
        EXPECT_TRUE(s.Untouched()) << c.name;
        // Zero is expected while the Scene is still alive: the canvas's own DC and bitmap are not
        // in this count, so anything left over was made by the call.
        EXPECT_EQ(dz::LiveCount(), 0u) << c.name;
    }
}

TEST(PatternFill, SolidStyleFillsTheRectangle) {
    Scene s;
    const RECT r{2, 3, 30, 20};
    ASSERT_EQ(Qor_EfxPatternFillRect(s.canvas.dc(), &r, 0, kBack, kHatch), ResultSuccess);
    // ASSERT ends the test at the first wrong pixel; EXPECT could report all 28 x 17 = 476 of
    // them.
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) ASSERT_EQ(s.canvas.at(x, y), Px(kBack));
    EXPECT_TRUE(s.UntouchedOutside(r));
    // A fresh DC holds the white stock brush. Finding it again shows that the fill's own brush was
    // selected out, which GDI requires before a brush can be deleted.
    EXPECT_EQ(GetCurrentObject(s.canvas.dc(), OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(dz::LiveCount(), 0u);
}

TEST(PatternFill, HatchStylesDrawTheirLinesOverTheBackColour) {
    // From a hatch pixel, the next one along the line lies at (dx, dy); the
    // rising diagonal (style 4) goes up to the right, the falling one
    // (style 5) down.
    struct Case {
        std::uint32_t style;
        std::array<int, 2> along;
    };
    // Style 4, for example, needs a hatch pixel at (10, 10) to be followed by one at (11, 9), and
    // style 5 by one at (11, 11).
    const Case cases[] = {{2, {1, 0}}, {3, {0, 1}}, {4, {1, -1}}, {5, {1, 1}}};
    const RECT r{0, 0, 40, 30};
    for (const Case& c : cases) {
        Scene s;
        HDC dc = s.canvas.dc();
        // A transparent DC leaves the gaps of a GDI hatch brush unpainted, and an opaque one fills
        // them with the DC's background colour. Starting from the wrong mode and the wrong colour
        // proves that the fill does not depend on the caller's settings; the two checks after the
        // call prove that it puts them back.
        SetBkMode(dc, TRANSPARENT);
        SetBkColor(dc, RGB(1, 2, 3));
        ASSERT_EQ(Qor_EfxPatternFillRect(dc, &r, c.style, kBack, kHatch), ResultSuccess);
        EXPECT_EQ(GetBkMode(dc), TRANSPARENT) << c.style;
        EXPECT_EQ(GetBkColor(dc), RGB(1, 2, 3)) << c.style;
        int hatch = 0;
        // The loops stay one pixel inside the 40 x 30 canvas, because the neighbour looked up
        // below may lie one pixel to the right, above or below.
        for (int y = 1; y < 29; ++y)
            for (int x = 1; x < 39; ++x) {
                const std::uint32_t p = s.canvas.at(x, y);
                ASSERT_TRUE(p == Px(kBack) || p == Px(kHatch)) << c.style;  // opaque: no background left
                if (p != Px(kHatch)) continue;
                ++hatch;
                EXPECT_EQ(s.canvas.at(x + c.along[0], y + c.along[1]), Px(kHatch)) << c.style << " " << x << "," << y;
            }
        // One line in eight pixels.
        EXPECT_GT(hatch, 38 * 28 / 10) << c.style;
        // For the 38 x 28 = 1064 pixels visited, integer division gives the bounds 106 and 177
        // around the expected 133. The slack is needed because neither side is a multiple of
        // eight.
        EXPECT_LT(hatch, 38 * 28 / 6) << c.style;
    }
}

TEST(PatternFill, CrossHatchesAreTheUnionOfTheirLines) {
    const RECT r{0, 0, 40, 30};
    // Every style is drawn on a new Scene over the same rectangle, so the hatches share their
    // origin and can be compared pixel by pixel.
    const auto draw = [&](std::uint32_t style) {
        Scene s;
        Qor_EfxPatternFillRect(s.canvas.dc(), &r, style, kBack, kHatch);
        return s.canvas.Pixels();
    };
    const auto horizontal = draw(2), vertical = draw(3), rising = draw(4), falling = draw(5);
    const auto cross = draw(6), diagonalCross = draw(7);
    for (std::size_t i = 0; i < cross.size(); ++i) {
        const bool h = horizontal[i] == Px(kHatch), v = vertical[i] == Px(kHatch);
        // Comparing the two truth values tests both directions: no line of either hatch is missing
        // and no extra pixel is set.
        EXPECT_EQ(cross[i] == Px(kHatch), h || v) << i;
        const bool up = rising[i] == Px(kHatch), down = falling[i] == Px(kHatch);
        EXPECT_EQ(diagonalCross[i] == Px(kHatch), up || down) << i;
    }
}

TEST(PatternFill, BrushFailureDrawsNothing) {
    // One solid, one single hatch and one crossed hatch, so each kind of brush meets the failure.
    for (std::uint32_t style : {0u, 2u, 7u}) {
        Scene s;
        const RECT r{2, 3, 30, 20};
        // Armed after the Scene is built, so that the first creation counted is the fill's own.
        // The setting outlasts the call and has to be put back to 0 before other code creates
        // anything.
        dz::FailNthCreation(1);
        EXPECT_EQ(Qor_EfxPatternFillRect(s.canvas.dc(), &r, style, kBack, kHatch), ResultFailure) << style;
        dz::FailNthCreation(0);
        EXPECT_TRUE(s.Untouched()) << style;
        EXPECT_EQ(dz::LiveCount(), 0u) << style;
    }
}

// ---- tiling ------------------------------------------------------------------------------

struct Tiling {
    Canvas dest{120, 60}, src{40, 30};
    Tiling() {
        dest.Fill([](int, int) { return kBackground; });
        // Each source pixel encodes its own position, x from bit 16 up and y in the low bits, so a
        // copied pixel tells where it came from: (7, 8) holds 0x070008.
        src.Fill([](int x, int y) { return std::uint32_t(0x10000 * x + y); });
    }
};

TEST(TileRect, CoversTheRectangleRowByRowCuttingTheLastTiles) {
    Tiling t;
    const RECT dest{0, 0, 100, 50}, tile{2, 3, 32, 23};  // 100 x 50 by 30 x 20
    BltLog log(t.dest.dc());
    ASSERT_EQ(Qor_EfxTileRect(t.dest.dc(), &dest, t.src.dc(), &tile), ResultSuccess);
    // Built with y in the outer loop, so comparing the vectors also fixes the order, row by row.
    // Three full columns and one of 10 pixels, times two full rows and one of 10, give 12 copies,
    // all read from the tile's corner (2, 3).
    std::vector<Xfer> want;
    for (auto [y, h] : {std::pair{0, 20}, std::pair{20, 20}, std::pair{40, 10}})
        for (auto [x, w] : {std::pair{0, 30}, std::pair{30, 30}, std::pair{60, 30}, std::pair{90, 10}})
            want.push_back({x, y, w, h, 2, 3});
    EXPECT_EQ(log.Blts(), want);
    for (const auto& op : log.ops()) EXPECT_EQ(op.rop, SRCCOPY);
    // Every copy keeps the tile's top-left part.
    EXPECT_EQ(t.dest.at(95, 45), t.src.at(2 + 5, 3 + 5));
    // Column 100 is the exclusive right edge. The canvas goes on to 120, so a last tile that was
    // not cut would show here.
    EXPECT_EQ(t.dest.at(100, 45), kBackground);
}

TEST(TileRect, ArgumentsEmptyDestinationsAndTilesWithoutArea) {
    Tiling t;
    const RECT dest{0, 0, 50, 40}, tile{0, 0, 10, 10};
    EXPECT_EQ(Qor_EfxTileRect(nullptr, &dest, t.src.dc(), &tile), ResultInvalidParameter);
    EXPECT_EQ(Qor_EfxTileRect(t.dest.dc(), nullptr, t.src.dc(), &tile), ResultInvalidParameter);
    EXPECT_EQ(Qor_EfxTileRect(t.dest.dc(), &dest, nullptr, &tile), ResultInvalidParameter);
    EXPECT_EQ(Qor_EfxTileRect(t.dest.dc(), &dest, t.src.dc(), nullptr), ResultInvalidParameter);
    // Attached after the calls with null arguments, so the check for an empty log further down
    // covers the empty destinations and the refused tiles.
    BltLog log(t.dest.dc());
    // No width, no height, and both sides reversed: a destination without area is a success with
    // nothing to do, unlike a tile without area.
    for (const RECT empty : {RECT{5, 5, 5, 30}, RECT{5, 5, 30, 5}, RECT{30, 30, 5, 5}})
        EXPECT_EQ(Qor_EfxTileRect(t.dest.dc(), &empty, t.src.dc(), &tile), ResultSuccess);
    // A tile without area would never advance; it is refused.
    for (const RECT bad : {RECT{5, 5, 5, 20}, RECT{20, 5, 5, 20}, RECT{5, 5, 20, 5}})
        EXPECT_EQ(Qor_EfxTileRect(t.dest.dc(), &dest, t.src.dc(), &bad), ResultInvalidParameter);
    EXPECT_TRUE(log.ops().empty());
    // A tile given bottom first still has its height, read down from its top.
    const RECT upsideDown{4, 25, 14, 15};
    ASSERT_EQ(Qor_EfxTileRect(t.dest.dc(), &dest, t.src.dc(), &upsideDown), ResultSuccess);
    EXPECT_EQ(log.Blts().front(), (Xfer{0, 0, 10, 10, 4, 25}));
    // 50 x 40 covered by 10 x 10 tiles takes five columns and four rows, so the reversed tile
    // still advances by its positive height.
    EXPECT_EQ(log.Blts().size(), 5u * 4u);
}

// ---- frames -------------------------------------------------------------------------------

struct Frame {
    // Bits 0 to 3 hold the colour order of the inner bevel and bits 4 to 7 that of the outer one,
    // each 0 or 1. Bit 8, set here, asks for the shrunken rectangle to be written back.
    std::uint32_t flags = 0x100;
    // All widths start at zero, so a test switches on just the bands it is about. frameWidth is
    // the flat band between the two bevels.
    int frameWidth = 0, innerWidth = 0, outerWidth = 0;
    // The five colours differ from each other and from kBackground, so one pixel is enough to name
    // the band that painted it.
    COLORREF frameColor = RGB(120, 200, 40);
    COLORREF inner1 = RGB(250, 250, 250), inner2 = RGB(60, 60, 60);
    COLORREF outer1 = RGB(255, 200, 0), outer2 = RGB(0, 40, 160);
    int Run(HDC dc, RECT* r) const {
        return Qor_EfxDrawFrame(dc, r, flags, frameWidth, frameColor, innerWidth, inner1, inner2, outerWidth, outer1,
                                outer2);
    }
};

// An operation of another kind or rop is reported but still listed, so the comparison in the
// caller shows it in its place in the drawing order.
std::vector<std::array<int, 4>> PatBlts(const BltLog& log) {
    std::vector<std::array<int, 4>> out;
    for (const auto& op : log.ops()) {
        EXPECT_EQ(op.kind, soft::OpKind::PatBlt);
        EXPECT_EQ(op.rop, PATCOPY);
        out.push_back({op.x, op.y, op.width, op.height});
    }
    return out;
}

TEST(DrawFrame, ABevelIsFourLinesAndTheSecondColourOwnsTwoCorners) {
    Scene s;
    Frame f;
    f.outerWidth = 1;
    RECT r{3, 4, 8, 8};  // 5 x 4
    BltLog log(s.canvas.dc());
    ASSERT_EQ(f.Run(s.canvas.dc(), &r), ResultSuccess);
    // The first colour's top and left lines stop one pixel short, at 4 of 5 and 3 of 4. The second
    // colour's right and bottom lines run the full length, which gives it the corners (7, 4) and
    // (3, 7).
    EXPECT_EQ(PatBlts(log), (std::vector<std::array<int, 4>>{{3, 4, 4, 1}, {3, 4, 1, 3}, {7, 4, 1, 4}, {3, 7, 5, 1}}));
    // Outer order 0x00: outerColor1 top-left, outerColor2 bottom-right.
    EXPECT_EQ(s.canvas.at(3, 4), Px(f.outer1));
    EXPECT_EQ(s.canvas.at(7, 4), Px(f.outer2));
    EXPECT_EQ(s.canvas.at(3, 7), Px(f.outer2));
    EXPECT_EQ(s.canvas.at(7, 7), Px(f.outer2));
    EXPECT_EQ(s.canvas.at(5, 5), kBackground);
    EXPECT_EQ(r.left, 4);
    EXPECT_EQ(r.bottom, 7);
    EXPECT_EQ(dz::LiveCount(), 0u);
}

TEST(DrawFrame, BandsFromTheOutsideInWithTheirColourOrders) {
    struct Case {
        std::uint32_t flags;
        bool outerSwapped, innerSwapped;
    };
    // Inner bevel order 0 puts innerColor2 top-left; outer order 0x10 swaps.
    for (const Case c : {Case{0x100, false, true}, Case{0x111, true, false}, Case{0x101, false, false},
                         Case{0x110, true, true}}) {
        Scene s;
        Frame f;
        f.flags = c.flags;
        f.outerWidth = 2;
        f.frameWidth = 3;
        f.innerWidth = 2;
        RECT r{2, 1, 38, 29};
        ASSERT_EQ(f.Run(s.canvas.dc(), &r), ResultSuccess);
        const COLORREF outerTL = c.outerSwapped ? f.outer2 : f.outer1, outerBR = c.outerSwapped ? f.outer1 : f.outer2;
        const COLORREF innerTL = c.innerSwapped ? f.inner2 : f.inner1, innerBR = c.innerSwapped ? f.inner1 : f.inner2;
        // Along the left edge at mid height: outer 2, middle 3, inner 2.
        const COLORREF left[] = {outerTL, outerTL, f.frameColor, f.frameColor, f.frameColor, innerTL, innerTL};
        const COLORREF right[] = {outerBR, outerBR, f.frameColor, f.frameColor, f.frameColor, innerBR, innerBR};
        // k counts pixels inward from either side. The right edge, 38, is exclusive, so its
        // outermost pixel is column 37.
        for (int k = 0; k < 7; ++k) {
            EXPECT_EQ(s.canvas.at(2 + k, 15), Px(left[k])) << c.flags << " " << k;
            EXPECT_EQ(s.canvas.at(37 - k, 15), Px(right[k])) << c.flags << " " << k;
        }
        EXPECT_EQ(s.canvas.at(2 + 7, 15), kBackground);
        // All three bands add up to 7, and each side moves in by that much: 2 + 7 = 9 here, 38 - 7
        // = 31 on the right.
        EXPECT_EQ(r.left, 9);
        EXPECT_EQ(r.top, 8);
        EXPECT_EQ(r.right, 31);
        EXPECT_EQ(r.bottom, 22);
    }
}

TEST(DrawFrame, NullDcOnlyComputesTheInnerRectangle) {
    Frame f;
    f.outerWidth = 2;
    f.frameWidth = 3;
    f.innerWidth = 4;
    RECT r{10, 20, 60, 80};
    // A null DC is a valid request to measure: each side moves by 2 + 3 + 4 = 9, so left goes from
    // 10 to 19 and bottom from 80 to 71.
    ASSERT_EQ(f.Run(nullptr, &r), ResultSuccess);
    EXPECT_EQ(r.left, 19);
    EXPECT_EQ(r.top, 29);
    EXPECT_EQ(r.right, 51);
    EXPECT_EQ(r.bottom, 71);
    // Without bit 8 the rectangle is not written.
    f.flags = 0;
    RECT kept{10, 20, 60, 80};
    ASSERT_EQ(f.Run(nullptr, &kept), ResultSuccess);
    EXPECT_EQ(kept.left, 10);
    EXPECT_EQ(kept.bottom, 80);
}

TEST(DrawFrame, BandsWiderThanHalfTheRectangleDrawUntilTheRingsAreEmpty) {
    Scene s;
    Frame f;
    f.outerWidth = 3;
    f.frameWidth = 2;
    f.innerWidth = 2;
    RECT r{0, 0, 10, 8};
    BltLog log(s.canvas.dc());
    ASSERT_EQ(f.Run(s.canvas.dc(), &r), ResultSuccess);
    // Outer rings 10 x 8, 8 x 6, 6 x 4; the middle band starts on 4 x 2 and
    // its second ring is empty; the inner band finds R empty.
    EXPECT_EQ(log.ops().size(), 4u * 4u);
    EXPECT_EQ(PatBlts(log).back(), (std::array<int, 4>{3, 4, 4, 1}));
    // The four rings hold 32 + 24 + 16 + 8 = 80 pixels, exactly the 10 x 8 rectangle, so no
    // background may remain.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x) EXPECT_NE(s.canvas.at(x, y), kBackground) << x << "," << y;
    EXPECT_TRUE(s.UntouchedOutside(RECT{0, 0, 10, 8}));
    // R keeps shrinking past empty.
    EXPECT_EQ(r.left, 7);
    EXPECT_EQ(r.top, 7);
    EXPECT_EQ(r.right, 3);
    EXPECT_EQ(r.bottom, 1);
}

TEST(DrawFrame, AllWidthsZeroDrawNothingAndKeepTheRectangle) {
    Scene s;
    Frame f;
    RECT r{3, 4, 30, 20};
    BltLog log(s.canvas.dc());
    ASSERT_EQ(f.Run(s.canvas.dc(), &r), ResultSuccess);
    EXPECT_TRUE(log.ops().empty());
    EXPECT_EQ(r.left, 3);
    EXPECT_EQ(r.top, 4);
    EXPECT_EQ(r.right, 30);
    EXPECT_EQ(r.bottom, 20);
}

TEST(DrawFrame, RefusesBadOrdersAndANullRectangle) {
    Scene s;
    Frame f;
    f.outerWidth = 1;
    EXPECT_EQ(f.Run(s.canvas.dc(), nullptr), ResultInvalidParameter);
    // The first two have a bad inner order, the next two a bad outer one. 0x112 pairs a valid
    // outer order with inner order 2 and is the one case with bit 8 set, where a write to the
    // rectangle could be expected.
    for (std::uint32_t flags : {0x002u, 0x00Fu, 0x020u, 0x0F0u, 0x112u}) {
        f.flags = flags;
        RECT r{3, 4, 30, 20};
        EXPECT_EQ(f.Run(s.canvas.dc(), &r), ResultInvalidParameter) << flags;
        EXPECT_EQ(r.left, 3) << flags;
    }
    EXPECT_TRUE(s.Untouched());
}

TEST(DrawFrame, ABrushThatCannotBeMadeStopsTheFrame) {
    // Each ring needs two brushes, one for each colour, so a bevel of width 2 makes four:
    // creations 1 and 2 belong to the first ring, 3 and 4 to the second.
    for (int nth = 1; nth <= 4; ++nth) {
        Scene s;
        Frame f;
        f.outerWidth = 2;
        RECT r{3, 4, 30, 20};
        dz::FailNthCreation(nth);
        EXPECT_EQ(f.Run(s.canvas.dc(), &r), ResultFailure) << nth;
        dz::FailNthCreation(0);
        EXPECT_EQ(dz::LiveCount(), 0u) << nth;
        EXPECT_EQ(r.left, 3) << nth;  // not handed back
        // The rings before the failing one stay drawn.
        EXPECT_EQ(s.canvas.at(3, 4) != kBackground, nth > 2) << nth;
        // Still background when nth is 4, although the second ring's first brush was made by then:
        // both brushes of a ring must exist before its first line is drawn.
        EXPECT_EQ(s.canvas.at(4, 5), kBackground) << nth;
    }
}

TEST(PatternFillTileFrame, AStaleDcDrawsNothingAndLeaksNothing) {
    // Deleting the DC leaves a handle that is not null yet names no DC, so it gets past the null
    // checks and reaches the drawing calls.
    HDC stale = CreateCompatibleDC(nullptr);
    DeleteDC(stale);
    Canvas other(10, 10);
    RECT r{0, 0, 10, 10};
    for (std::uint32_t style : {0u, 3u}) Qor_EfxPatternFillRect(stale, &r, style, kBack, kHatch);
    // The status reflects the arguments and not whether the copies reached a surface, so a dead DC
    // on either side still gives success.
    EXPECT_EQ(Qor_EfxTileRect(stale, &r, other.dc(), &r), ResultSuccess);
    EXPECT_EQ(Qor_EfxTileRect(other.dc(), &r, stale, &r), ResultSuccess);
    Frame f;
    f.outerWidth = 2;
    EXPECT_EQ(f.Run(stale, &r), ResultSuccess);
    EXPECT_EQ(dz::LiveCount(), 0u);
}

}  // namespace
}  // namespace duvtest
