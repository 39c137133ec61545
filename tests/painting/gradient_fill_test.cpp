// The stepped gradient fill: argument checks, the band layout of each
// geometry kind, the colour swap, the clip it puts in place of the
// caller's, resource failures, and one picture per style checked against
// the pictures Wine's GDI draws from the same code.
#include "painting/fills.h"
#include "effect/fixture.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>

namespace duvtest {
namespace {

// ---- helpers -----------------------------------------------------------------

// A canvas pixel as the DIB section stores a COLORREF.
std::uint32_t Px(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

// The three components differ, so this colour can never equal a grey of the ramp, and BandOfGrey
// answers -1 for a pixel that no band has painted.
constexpr std::uint32_t kBackground = 0x00123456;

// Black to white: with N <= 256 bands every band has its own grey, so a
// pixel names the band that painted it.
constexpr COLORREF kBlack = RGB(0, 0, 0), kWhite = RGB(255, 255, 255);
// Rebuilds the ramp and returns the first index whose grey matches. With N = 4 the greys are 0,
// 85, 170 and 255. N must be at least 2, or the division is by zero; above 256 neighbouring bands
// would share a grey and the first one would win.
int BandOfGrey(std::uint32_t px, int N) {
    for (int i = 0; i < N; ++i)
        if (Px(RGB(255 * i / (N - 1), 255 * i / (N - 1), 255 * i / (N - 1))) == px) return i;
    return -1;
}

// One canvas with a margin around the rectangle to be filled, so that a test can see both what the
// fill covers and what it spills. Two coordinate systems are in use: at() counts from the
// rectangle's corner, while canvas.at(), the recorded drawing operations and clip boxes count from
// the canvas corner, 3 pixels further out.
struct Fill {
    int width, height;
    Canvas canvas;
    RECT rect;
    // The rectangle sits 3 pixels in from every edge of the canvas.
    Fill(int w, int h) : width(w), height(h), canvas(w + 6, h + 6), rect{3, 3, 3 + w, 3 + h} {
        canvas.Fill([](int, int) { return kBackground; });
    }
    int Run(std::uint32_t style, COLORREF start, COLORREF end, std::uint32_t steps) {
        return Qor_EfxGradientFillRect(canvas.dc(), &rect, style, start, end, steps);
    }
    std::uint32_t at(int x, int y) const { return canvas.at(3 + x, 3 + y); }  // rectangle coordinates
    // Walks the whole canvas but looks only at the margin, so it says nothing about whether the
    // rectangle itself was completely painted.
    bool OutsideUntouched() const {
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x) {
                const bool inside = x >= 3 && x < 3 + width && y >= 3 && y < 3 + height;
                if (!inside && canvas.at(x, y) != kBackground) return false;
            }
        return true;
    }
    bool Untouched() const {
        for (std::uint32_t p : canvas.Pixels())
            if (p != kBackground) return false;
        return true;
    }
    // Collects the distinct pixel values of the rectangle. An unpainted pixel adds kBackground to
    // the set, so comparing it with the expected colours also detects gaps.
    std::set<std::uint32_t> InsideColors() const {
        std::set<std::uint32_t> out;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) out.insert(at(x, y));
        return out;
    }
};

// A compact SHA-1 (FIPS 180-1) of the pixels, each as four little-endian
// bytes with the unused high byte cleared, rows top-down.
std::string Sha1(const std::vector<std::uint32_t>& pixels) {
    std::vector<std::uint8_t> msg;
    // Padding adds at most 72 bytes: the 0x80 marker, up to 63 zeros and the 8-byte length.
    msg.reserve(pixels.size() * 4 + 72);
    for (std::uint32_t p : pixels) {
        p &= 0x00FFFFFF;
        for (int k = 0; k < 4; ++k) msg.push_back(std::uint8_t(p >> (8 * k)));
    }
    // The length has to be taken before the marker byte goes in, because SHA-1 records the size of
    // the unpadded message.
    const std::uint64_t bits = std::uint64_t(msg.size()) * 8;
    msg.push_back(0x80);
    while (msg.size() % 64 != 56) msg.push_back(0);
    // The zeros stop at 56 bytes into a block, so these eight bytes complete it and the loop below
    // never reads a partial block. The length is stored big-endian, unlike the pixel bytes above.
    for (int k = 7; k >= 0; --k) msg.push_back(std::uint8_t(bits >> (8 * k)));
    std::uint32_t h[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
    const auto rol = [](std::uint32_t v, int s) { return (v << s) | (v >> (32 - s)); };
    for (std::size_t off = 0; off < msg.size(); off += 64) {
        std::uint32_t w[80];
        for (int t = 0; t < 16; ++t)
            w[t] = std::uint32_t(msg[off + 4 * t]) << 24 | std::uint32_t(msg[off + 4 * t + 1]) << 16 |
                   std::uint32_t(msg[off + 4 * t + 2]) << 8 | msg[off + 4 * t + 3];
        // Each later schedule word mixes four earlier ones, the furthest 16 back, so the first 16
        // must be loaded from the block before this loop starts.
        for (int t = 16; t < 80; ++t) w[t] = rol(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);
        std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
        for (int t = 0; t < 80; ++t) {
            std::uint32_t f, k;
            if (t < 20) f = (b & c) | (~b & d), k = 0x5A827999;
            else if (t < 40) f = b ^ c ^ d, k = 0x6ED9EBA1;
            else if (t < 60) f = (b & c) | (b & d) | (c & d), k = 0x8F1BBCDC;
            else f = b ^ c ^ d, k = 0xCA62C1D6;
            const std::uint32_t tmp = rol(a, 5) + f + e + k + w[t];
            // The assignments run from e back to a so that each one still reads the old value of
            // its neighbour. tmp is computed first because it needs all five old values.
            e = d, d = c, c = rol(b, 30), b = a, a = tmp;
        }
        h[0] += a, h[1] += b, h[2] += c, h[3] += d, h[4] += e;
    }
    char out[41];
    // Each call writes eight digits and a terminator, and the next call overwrites that
    // terminator; the last one lands in out[40]. The zero padding in the format keeps a word with
    // leading zeros eight digits wide.
    for (int k = 0; k < 5; ++k) std::snprintf(out + 8 * k, 9, "%08x", unsigned(h[k]));
    return out;
}

// Takes the codes from the library's own table, so the tests that loop over them cover a newly
// added style without being edited.
std::vector<std::uint32_t> AllCodes() {
    std::vector<std::uint32_t> out;
    for (const duv::GradientStyle& s : duv::GradientStyles()) out.push_back(s.code);
    return out;
}

// ---- arguments -------------------------------------------------------------------

TEST(GradientFill, RefusesBadArgumentsWithoutDrawing) {
    struct Case {
        const char* name;
        bool nullDc, nullRect;
        std::uint32_t style, steps;
    };
    // Each row breaks a single argument and leaves the others valid, so a refusal can be put down
    // to that argument. The band counts sit just outside 2 to 256 and at the extremes, and most of
    // the unknown codes sit directly next to a run of valid ones, such as 999 before 1000 and 1016
    // after 1015.
    const Case cases[] = {
        {"steps 1", false, false, 1000, 1},        {"steps 257", false, false, 1000, 257},
        {"steps 0", false, false, 1000, 0},        {"steps huge", false, false, 1000, 0xFFFFFFFF},
        {"null dc", true, false, 1000, 4},         {"null rect", false, true, 1000, 4},
        {"unknown 999", false, false, 999, 4},     {"unknown 1016", false, false, 1016, 4},
        {"unknown 2008", false, false, 2008, 4},   {"unknown 3002", false, false, 3002, 4},
        {"unknown 4002", false, false, 4002, 4},   {"unknown 5008", false, false, 5008, 4},
        {"unknown 0", false, false, 0, 4},         {"unknown -1", false, false, 0xFFFFFFFF, 4},
    };
    for (const Case& c : cases) {
        Fill f(20, 10);
        // Read after the canvas has been made, so the comparison below covers the refused call
        // alone.
        const std::size_t live = dz::LiveCount();
        const int r = Qor_EfxGradientFillRect(c.nullDc ? nullptr : f.canvas.dc(), c.nullRect ? nullptr : &f.rect,
                                              c.style, kBlack, kWhite, c.steps);
        EXPECT_EQ(r, ResultInvalidParameter) << c.name;
        EXPECT_EQ(dz::LiveCount(), live) << c.name;
        EXPECT_TRUE(f.Untouched()) << c.name;
    }
}

TEST(GradientFill, AStaleDcIsRefused) {
    // A deleted DC leaves a handle that is not null but no longer names a DC, so a plain null test
    // would let it through.
    HDC stale = CreateCompatibleDC(nullptr);
    DeleteDC(stale);
    const RECT r{0, 0, 20, 10};
    EXPECT_EQ(Qor_EfxGradientFillRect(stale, &r, 1000, kBlack, kWhite, 4), ResultInvalidParameter);
    EXPECT_EQ(dz::LiveCount(), 0u);
}

TEST(GradientFill, EmptyRectangleSucceedsBeforeTheStyleIsExamined) {
    // Zero width, zero height and both at once. Style 777 and 0xFFFFFFFF are unknown codes, yet
    // they succeed here, which fixes the order of the checks: first the band count, then the empty
    // rectangle, then the style.
    for (const RECT r : {RECT{5, 5, 5, 9}, RECT{5, 5, 12, 5}, RECT{9, 9, 9, 9}}) {
        for (std::uint32_t style : {1000u, 777u, 0xFFFFFFFFu}) {
            Fill f(20, 10);
            EXPECT_EQ(Qor_EfxGradientFillRect(f.canvas.dc(), &r, style, kBlack, kWhite, 4), ResultSuccess);
            EXPECT_TRUE(f.Untouched());
        }
    }
    // The band count is still checked first.
    Fill f(20, 10);
    const RECT empty{5, 5, 5, 9};
    EXPECT_EQ(Qor_EfxGradientFillRect(f.canvas.dc(), &empty, 1000, kBlack, kWhite, 1), ResultInvalidParameter);
}

TEST(GradientFill, RefusesARectangleWhoseRightEdgeIsLeftOfItsLeft) {
    Fill f(20, 10);
    // The right edge, 5, lies left of the left edge, 15. IsRectEmpty would call such a rectangle
    // empty, but the fill must not take the successful early exit for it.
    const RECT inverted{15, 3, 5, 9};
    EXPECT_EQ(Qor_EfxGradientFillRect(f.canvas.dc(), &inverted, 1000, kBlack, kWhite, 4), ResultInvalidParameter);
    EXPECT_TRUE(f.Untouched());
}

// ---- what every style shares ------------------------------------------------------

TEST(GradientFill, TwoStepsPaintExactlyTheTwoColoursAndNothingOutside) {
    const COLORREF a = RGB(200, 30, 60), b = RGB(20, 220, 140);
    for (std::uint32_t code : AllCodes()) {
        // A wide and a tall rectangle, because several kinds derive their geometry from both sides
        // and could leave gaps in one proportion only. With two bands the ramp has no intermediate
        // colours, so a third value in the set means a wrong colour or an unpainted pixel.
        for (auto [w, h] : {std::pair{37, 23}, std::pair{12, 40}}) {
            Fill f(w, h);
            const std::size_t live = dz::LiveCount();
            ASSERT_EQ(f.Run(code, a, b, 2), ResultSuccess) << code;
            EXPECT_EQ(dz::LiveCount(), live) << code;
            EXPECT_EQ(f.InsideColors(), (std::set<std::uint32_t>{Px(a), Px(b)})) << code << " " << w << "x" << h;
            EXPECT_TRUE(f.OutsideUntouched()) << code;
        }
    }
}

TEST(GradientFill, SwapCodesEqualTheirPartnersWithTheColoursExchanged) {
    const COLORREF a = RGB(250, 10, 90), b = RGB(5, 120, 240);
    int pairs = 0;
    for (const duv::GradientStyle& s : duv::GradientStyles()) {
        if (!s.swap) continue;
        // The partner is the entry with the same kind and variant but without the swap flag.
        // Filling with it and the colours passed as b, a must give the swapped picture pixel for
        // pixel.
        const duv::GradientStyle* partner = nullptr;
        for (const duv::GradientStyle& p : duv::GradientStyles())
            if (!p.swap && p.kind == s.kind && p.variant == s.variant) partner = &p;
        ASSERT_NE(partner, nullptr) << s.code;
        Fill swapped(45, 29), plain(45, 29);
        ASSERT_EQ(swapped.Run(s.code, a, b, 9), ResultSuccess);
        ASSERT_EQ(plain.Run(partner->code, b, a, 9), ResultSuccess);
        EXPECT_EQ(swapped.canvas.Pixels(), plain.canvas.Pixels()) << s.code << " vs " << partner->code;
        ++pairs;
    }
    // 1001, 1003, 1005, 1007, 1009, 1011, 1013, 1015, 2004-2007, 3001, 4001.
    EXPECT_EQ(pairs, 14);
    // The examples' own pair, spelled out.
    Fill swapped(30, 12), plain(30, 12);
    swapped.Run(1001, a, b, 5);
    plain.Run(1000, b, a, 5);
    EXPECT_EQ(swapped.canvas.Pixels(), plain.canvas.Pixels());
}

TEST(GradientFill, BandColoursStepByTruncatingDivision) {
    // c(i) = s + (e - s) * i / (N - 1), each component on its own; falling
    // components truncate toward zero as well.
    const COLORREF s = RGB(10, 200, 0), e = RGB(250, 0, 7);
    // With a width equal to N, the edge W * i / N is simply i, so each band is one column wide and
    // column i shows colour i. For i = 1 the green is 200 - 200 / 6 = 200 - 33 = 167; rounding the
    // falling step down instead of toward zero would give 166.
    const int N = 7;
    Fill f(N, 3);
    ASSERT_EQ(f.Run(1000, s, e, N), ResultSuccess);
    for (int i = 0; i < N; ++i) {
        const COLORREF want = RGB(10 + 240 * i / 6, 200 - 200 * i / 6, 7 * i / 6);
        EXPECT_EQ(f.at(i, 1), Px(want)) << i;
    }
}

TEST(GradientFill, LeavesTheDcAsItWas) {
    Fill f(40, 30);
    HDC dc = f.canvas.dc();
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(4, 5, 6));
    // A brush and a pen of the test's own are selected, because with the stock ones a fill that
    // put back defaults instead of the previous objects would go unnoticed.
    SelectObject(dc, brush);
    SelectObject(dc, pen);
    for (std::uint32_t code : AllCodes()) {
        ASSERT_EQ(f.Run(code, kBlack, kWhite, 5), ResultSuccess) << code;
        EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), brush) << code;
        EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), pen) << code;
        RECT box{};
        EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION) << code;
        // 46 is the full canvas width, 40 plus the two margins; a clip left at the filled
        // rectangle would measure 40.
        EXPECT_EQ(box.right - box.left, 46) << code;
        // SaveDC returns the number of the new level, so 1 means the stack was empty. The
        // RestoreDC that follows removes this probe again, and without it the next style would see
        // 2.
        EXPECT_EQ(SaveDC(dc), 1) << code;  // no saved level left behind
        RestoreDC(dc, 1);
    }
    // The canvas, the brush and the pen are still alive, so a count of zero shows that it does not
    // include objects the test makes through GDI directly.
    EXPECT_EQ(dz::LiveCount(), 0u);
    // GDI does not delete a brush or pen properly while it is selected into a DC, so the stock
    // objects go back in before the two deletions.
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    SelectObject(dc, GetStockObject(BLACK_PEN));
    DeleteObject(brush);
    DeleteObject(pen);
}

// ---- the caller's clip ---------------------------------------------------------------

TEST(GradientFill, CallersClipIsSetAsideForTheCallAndBackAfterwards) {
    for (std::uint32_t code : {1000u, 2000u, 5004u}) {
        Fill f(40, 30);
        HDC dc = f.canvas.dc();
        // These are canvas coordinates and cover only a 10 by 10 part of the 40 by 30 rectangle.
        // If the fill respected this clip, or intersected its own with it, most of the rectangle
        // would stay at the background colour.
        HRGN caller = CreateRectRgn(10, 10, 20, 20);
        SelectClipRgn(dc, caller);
        ASSERT_EQ(f.Run(code, kBlack, kWhite, 6), ResultSuccess);
        // The whole rectangle is painted (the sweep may leave a hairline where
        // its two sides meet), and only the rectangle: the corner and sweep
        // kinds draw past it.
        int unpainted = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) unpainted += f.at(x, y) == kBackground;
        // Only the sweep gets an allowance, 30 of its 1200 pixels; the other two codes must leave
        // no pixel unpainted.
        EXPECT_LE(unpainted, code == 5004 ? 30 : 0) << code;
        EXPECT_TRUE(f.OutsideUntouched()) << code;
        RECT box{};
        EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
        EXPECT_EQ(box.left, 10);
        EXPECT_EQ(box.right, 20);
        // Still in force: a later fill of the whole canvas keeps to it.
        PatBlt(dc, 0, 0, 46, 36, BLACKNESS);
        // Pixel (15, 15) is inside the caller's clip and turns black, while (25, 25) is outside
        // and must keep its band. For code 1000 that is rectangle column 22, in band 3 with grey
        // 153, so it cannot be mistaken for black.
        EXPECT_EQ(f.canvas.at(15, 15), 0u);
        EXPECT_NE(f.canvas.at(25, 25), 0u);
        SelectClipRgn(dc, nullptr);
        DeleteObject(caller);
    }
}

// ---- band layouts ----------------------------------------------------------------------

TEST(GradientFill, ColumnsAndRowsSplitTheSideIntoNBands) {
    // x(i) = W * i / N: with W = 10 and N = 4 the edges are 0, 2, 5, 7, 10.
    Fill f(10, 5);
    // Records the drawing operations on the DC, so the test can check the exact rectangles drawn
    // and not just the resulting pixels.
    BltLog log(f.canvas.dc());
    ASSERT_EQ(f.Run(1000, kBlack, kWhite, 4), ResultSuccess);
    std::vector<std::array<int, 4>> got;
    for (const auto& op : log.ops()) {
        EXPECT_EQ(op.kind, soft::OpKind::PatBlt);
        EXPECT_EQ(op.rop, PATCOPY);
        got.push_back({op.x, op.y, op.width, op.height});
    }
    // The recorded positions are canvas coordinates, so the edges 0, 2, 5 and 7 appear as 3, 5, 8
    // and 10. The widths 2, 3, 2, 3 come from the truncated edges and add up to 10, with no gap or
    // overlap.
    EXPECT_EQ(got, (std::vector<std::array<int, 4>>{{3, 3, 2, 5}, {5, 3, 3, 5}, {8, 3, 2, 5}, {10, 3, 3, 5}}));

    Fill rows(5, 10);
    ASSERT_EQ(rows.Run(1003, kWhite, kBlack, 4), ResultSuccess);  // swapped: band 0 black, at the top
    const int edges[] = {0, 2, 5, 7, 10};
    for (int i = 0; i < 4; ++i)
        for (int y = edges[i]; y < edges[i + 1]; ++y) EXPECT_EQ(BandOfGrey(rows.at(2, y), 4), i) << y;
}

TEST(GradientFill, FewerColumnsThanBandsLeaveSomeBandsEmpty) {
    const int W = 5, N = 12;
    Fill f(W, 4);
    ASSERT_EQ(f.Run(1000, kBlack, kWhite, N), ResultSuccess);
    // Column x takes the last band i with W * i / N <= x: bands whose range
    // is empty show nowhere, the last band is never empty.
    for (int x = 0; x < W; ++x) {
        // Keeps the last band whose left edge is at or before x. The edges 5 * i / 12 are 0 for
        // bands 0 to 2, 1 for 3 and 4, 2 for 5 to 7, 3 for 8 and 9, and 4 for 10 and 11, so the
        // five columns show bands 2, 4, 7, 9 and 11.
        int want = 0;
        for (int i = 0; i < N; ++i)
            if (W * i / N <= x) want = i;
        EXPECT_EQ(BandOfGrey(f.at(x, 2), N), want) << x;
    }
    EXPECT_EQ(f.at(W - 1, 0), Px(kWhite));
    EXPECT_EQ(f.at(0, 0), Px(RGB(46, 46, 46)));  // band 2: bands 0 and 1 are empty
}

TEST(GradientFill, CentredColumnsNarrowToTheCentreLine) {
    const int W = 41, N = 6;
    Fill f(W, 7);
    ASSERT_EQ(f.Run(1008, kBlack, kWhite, N), ResultSuccess);
    // Band i covers [W i / 2N, W - W i / 2N); the narrowest is the last.
    for (int x = 0; x < W; ++x) {
        // The ranges are nested, so the highest band containing x is the one on top. For W = 41
        // and N = 6 the insets are 0, 3, 6, 10, 13 and 17, which leaves the last band columns 17
        // to 23 around the centre column 20.
        int want = 0;
        for (int i = 0; i < N; ++i)
            if (x >= W * i / (2 * N) && x < W - W * i / (2 * N)) want = i;
        EXPECT_EQ(BandOfGrey(f.at(x, 3), N), want) << x;
    }
    EXPECT_EQ(f.at(0, 0), Px(kBlack));
    EXPECT_EQ(f.at(W - 1, 6), Px(kBlack));
    EXPECT_EQ(f.at(W / 2, 0), Px(kWhite));
}

TEST(GradientFill, ConcentricRectanglesNestInwards) {
    const int W = 30, H = 17, N = 5;
    Fill f(W, H);
    ASSERT_EQ(f.Run(3000, kBlack, kWhite, N), ResultSuccess);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            int want = 0;
            for (int i = 0; i < N; ++i) {
                // The horizontal and vertical insets are truncated separately, and a pixel must
                // pass both to belong to the band. Here they are 0, 3, 6, 9, 12 across and 0, 1,
                // 3, 5, 6 down, so the innermost rectangle spans columns 12 to 17 and rows 6 to
                // 10.
                const int a = W * i / (2 * N), b = H * i / (2 * N);
                if (x >= a && x < W - a && y >= b && y < H - b) want = i;
            }
            ASSERT_EQ(BandOfGrey(f.at(x, y), N), want) << x << "," << y;
        }
}

// The band of the anti-diagonal kinds as a function of x + y; the doubling
// after the division puts every inner edge on an even diagonal.
int DiagonalBand(int sum, int D, int N, bool pair) {
    int band = -1;
    for (int i = 0; i < N; ++i) {
        // For D = 34 and N = 5 the quotients are 0, 3, 6, 10, 13 and 17. A pair uses them as they
        // are, so its bands end at the centre and larger sums return -1. A single run doubles them
        // to 0, 6, 12, 20, 26 and 34 and spans the whole rectangle. Multiplying by 2 before
        // dividing would give different edges, for instance 27 instead of 26.
        const int n0 = pair ? D * i / (2 * N) : 2 * (D * i / (2 * N));
        const int n1 = pair ? D * (i + 1) / (2 * N) : 2 * (D * (i + 1) / (2 * N));
        if (sum >= n0 && sum < n1) band = i;
    }
    return band;
}

TEST(GradientFill, DiagonalBandsFollowXPlusY) {
    struct Case {
        std::uint32_t code;
        bool mirrorX;  // the band is measured from the right edge
    };
    for (const Case c : {Case{1004, false}, Case{1006, true}}) {
        // A wide, a tall and a square rectangle, the last with the minimum of two bands: there D
        // is 32 and the only inner edge is 16, so the pixels with x + y = 15 belong to band 0 and
        // those with 16 to band 1.
        for (auto [W, H, N] : {std::array{23, 11, 5}, std::array{9, 30, 7}, std::array{16, 16, 2}}) {
            Fill f(W, H);
            ASSERT_EQ(f.Run(c.code, kBlack, kWhite, N), ResultSuccess);
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    // Flipping x turns the code measured from the right edge into the other one,
                    // so the same band function serves both.
                    const int xx = c.mirrorX ? W - 1 - x : x;
                    ASSERT_EQ(BandOfGrey(f.at(x, y), N), DiagonalBand(xx + y, W + H, N, false))
                        << c.code << " " << W << "x" << H << " at " << x << "," << y;
                }
        }
    }
}

TEST(GradientFill, DiagonalPairsMeetOnTheDiagonalThroughTheCentre) {
    for (auto [W, H, N] : {std::array{23, 11, 5}, std::array{10, 20, 3}}) {
        Fill f(W, H);
        ASSERT_EQ(f.Run(1012, kBlack, kWhite, N), ResultSuccess);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                // A pixel takes the later of its own band and its point mirror's.
                const int own = DiagonalBand(x + y, W + H, N, true);
                // Turning a pixel about the centre changes its sum s into W + H - 2 - s, so in a
                // 23 by 11 rectangle the corner (0, 0) has sum 0 and its mirror has 32.
                const int mirror = DiagonalBand((W - 1 - x) + (H - 1 - y), W + H, N, true);
                // The helper returns -1 beyond its half, so the maximum picks the one valid band
                // there. In the 23 by 11 case both are valid only for the sum 16, which is its own
                // mirror, and both give band 4.
                const int want = std::max(own, mirror);
                if (want < 0) continue;  // on neither band: the background stays
                ASSERT_EQ(BandOfGrey(f.at(x, y), N), want) << W << "x" << H << " at " << x << "," << y;
            }
    }
}

TEST(GradientFill, CornerBandsTakeTheCellWhereTheNeighboursMeet) {
    // Rows of bands j and columns of bands k from the anchor corner: cell
    // (j, k) shows band min(j, k), except next to the diagonal, where the
    // later of the two L's strips lies on top.
    const int W = 40, H = 24, N = 8;
    for (std::uint32_t code : {2000u, 2001u, 2002u, 2003u}) {
        Fill f(W, H);
        ASSERT_EQ(f.Run(code, kBlack, kWhite, N), ResultSuccess);
        // The two flags name the anchor corner: bottom right for 2000, top right for 2001, bottom
        // left for 2002 and top left for 2003. Measuring from that corner lets one rule check all
        // four codes.
        const bool fromRight = code == 2000 || code == 2001, fromBottom = code == 2000 || code == 2002;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const int xx = fromRight ? W - 1 - x : x, yy = fromBottom ? H - 1 - y : y;
                int j = 0, k = 0;
                for (int i = 0; i < N; ++i) {
                    if (H * i / N <= yy) j = i;
                    if (W * i / N <= xx) k = i;
                }
                // Columns are 5 pixels wide and rows 3 high here. For 2003, pixel (12, 4) lies in
                // k = 2 and j = 1, which are neighbours, so it shows band 2. Pixel (12, 1) lies in
                // k = 2 and j = 0 and shows band 0.
                const int want = std::abs(j - k) == 1 ? std::max(j, k) : std::min(j, k);
                ASSERT_EQ(BandOfGrey(f.at(x, y), N), want) << code << " at " << x << "," << y;
            }
    }
}

TEST(GradientFill, ConcentricEllipsesKeepBandZeroInTheCorners) {
    const int W = 50, H = 30, N = 6;
    Fill f(W, H);
    ASSERT_EQ(f.Run(4000, kBlack, kWhite, N), ResultSuccess);
    // An ellipse inscribed in the rectangle does not reach its corners, so they have the start
    // colour only if band 0 covers more than an ellipse.
    for (auto [x, y] : {std::pair{0, 0}, std::pair{W - 1, 0}, std::pair{0, H - 1}, std::pair{W - 1, H - 1}})
        EXPECT_EQ(f.at(x, y), Px(kBlack)) << x << "," << y;
    EXPECT_EQ(f.at(W / 2, H / 2), Px(kWhite));
    // Along the middle row the bands increase toward the centre.
    for (int x = 1; x <= W / 2; ++x) EXPECT_GE(BandOfGrey(f.at(x, H / 2), N), BandOfGrey(f.at(x - 1, H / 2), N));
}

TEST(GradientFill, SweepWedgesTurnFromTheStartDirection) {
    // Every band is two triangles from the centre, drawn with Polygon.
    const int W = 40, H = 20, N = 4;
    Fill f(W, H);
    BltLog log(f.canvas.dc());
    ASSERT_EQ(f.Run(5001, kBlack, kWhite, N), ResultSuccess);
    // The assertion has to stop the test on a wrong count, since the code below reads the first
    // recorded operation and its points directly.
    ASSERT_EQ(log.ops().size(), std::size_t(2 * N));
    for (const auto& op : log.ops()) {
        ASSERT_EQ(op.kind, soft::OpKind::Polygon);
        ASSERT_EQ(op.points.size(), 3u);
        EXPECT_EQ(op.points[0].x, 3 + W / 2);
        EXPECT_EQ(op.points[0].y, 3 + H / 2);
    }
    // Band 0 of 5001 starts pointing right: (cx + R, cy), R the longer side.
    EXPECT_EQ(log.ops()[0].points[1].x, 3 + W / 2 + W);
    EXPECT_EQ(log.ops()[0].points[1].y, 3 + H / 2);
    // Start colour at the right edge, end colour at the left.
    EXPECT_EQ(f.at(W - 1, H / 2), Px(kBlack));
    EXPECT_EQ(f.at(0, H / 2), Px(kWhite));
    EXPECT_TRUE(f.OutsideUntouched());
}

// ---- resource failures ------------------------------------------------------------------

TEST(GradientFill, CreationFailuresReleaseEverythingAndRestoreTheDc) {
    // Creation 1 is the clip region, 2 .. N + 1 the bands' brushes.
    const int N = 5;
    for (int nth = 1; nth <= N + 1; ++nth) {
        Fill f(30, 20);
        HDC dc = f.canvas.dc();
        HRGN caller = CreateRectRgn(0, 0, 8, 8);
        SelectClipRgn(dc, caller);
        // Armed only after the canvas and the caller's region exist, so the counting starts with
        // the fill's own creations. The call with 0 follows directly so that the failure does not
        // carry over into the checks.
        dz::FailNthCreation(nth);
        const int r = f.Run(1000, kBlack, kWhite, N);
        dz::FailNthCreation(0);
        EXPECT_EQ(r, ResultFailure) << nth;
        EXPECT_EQ(dz::LiveCount(), 0u) << nth;
        RECT box{};
        GetClipBox(dc, &box);
        EXPECT_EQ(box.right, 8) << nth;
        EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH)) << nth;
        EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN)) << nth;
        EXPECT_EQ(SaveDC(dc), 1) << nth;
        RestoreDC(dc, 1);
        // The bands drawn before the failure stay (outside the caller's clip).
        const int drawn = nth >= 2 ? nth - 2 : 0;
        for (int i = 0; i < N; ++i) {
            const int x = 30 * i / N;
            // The probe is the first column of each band: 0, 6, 12, 18 and 24. Row 15 lies below
            // the caller's 8-pixel clip, so a painted probe also shows that the fill had replaced
            // that clip. Band 0 is black, which still differs from the background.
            EXPECT_EQ(f.at(x, 15) != kBackground, i < drawn) << nth << " band " << i;
        }
        SelectClipRgn(dc, nullptr);
        DeleteObject(caller);
    }
}

// ---- the pictures Wine's GDI draws -----------------------------------------------------------

// SHA-1 of each style's picture on a white 32-bpp surface filled edge to
// edge with RGB(200, 30, 60) -> RGB(20, 220, 140): 61 x 37 with 7 bands and
// 200 x 120 with 24 bands.  Printed by tools/gradient-hashes.py from the
// reference records of the conformance family "fills" (the Windows build of
// the library run under Wine, groups "gradient-hash/*").
struct Picture {
    std::uint32_t code;
    int width, height;
    std::uint32_t steps;
    // Lower-case hex, as Sha1 prints it; the comparison is case-sensitive.
    const char* sha1;
};
// BEGIN GENERATED
const std::vector<Picture> kPictures = {
    {1000, 61, 37, 7, "7336b86025f26d99e3deaff34c5b385b77cfce6d"},
    {1000, 200, 120, 24, "20cf102595b87b22737f36be6e00fc611fab7a2f"},
    {1001, 61, 37, 7, "b5c934bd514e6b78218bb03145f355072675437e"},
    {1001, 200, 120, 24, "b36ecb17bf3a99c832cd0478cd4a1382bd96c05d"},
    {1002, 61, 37, 7, "7e7e88504e04dc6c0ba6a5f6ea492f38f41e08a5"},
    {1002, 200, 120, 24, "ed25996541f113ba7eb220b4911b7f45d3ff0020"},
    {1003, 61, 37, 7, "b84be112addb83567c37432e7d8f5650746c0fe3"},
    {1003, 200, 120, 24, "bc0c04881e56c9432bc4fdafff685f8f058a2657"},
    {1004, 61, 37, 7, "4c12e7f6af92264950da75a0061255066e1874c5"},
    {1004, 200, 120, 24, "e44b720400f7fec1a893b9290078fdea3031fcd0"},
    {1005, 61, 37, 7, "06275a3d85f01e5df53dd36feea0d60cf2948ac9"},
    {1005, 200, 120, 24, "3a5ac095a02606d6b356c6d739a57ec899c74f62"},
    {1006, 61, 37, 7, "cd4630c96f988ddd96935e9414648ad1bdca05d1"},
    {1006, 200, 120, 24, "0f0505dfa6ad6c9cc7914cae93f96b22dea7116b"},
    {1007, 61, 37, 7, "3edad93ef28d1cca0bc65ba167293ac695efc9dd"},
    {1007, 200, 120, 24, "7427e738204986e08afbadf4685eadd497b6cfc5"},
    {1008, 61, 37, 7, "8c77c459d99bd973174ff2fc264ef85016568043"},
    {1008, 200, 120, 24, "9ab29d8dd979db6c193d2bc87003478a4d6c9b34"},
    {1009, 61, 37, 7, "ac5401f48543492827f1f1ddcb59c621d69ff95b"},
    {1009, 200, 120, 24, "ddfd85fd141633a5a636bce5cd1da4b206ac1c2b"},
    {1010, 61, 37, 7, "586a2ae2e74da370896f84446d644065fea54491"},
    {1010, 200, 120, 24, "9be28f044ee715b217d33469feed97f01e3ba89a"},
    {1011, 61, 37, 7, "aea1251ac188acc071f8204d3a6a62369da4690d"},
    {1011, 200, 120, 24, "666bf172bdf084ad3acbd106da90a238c58dc4ca"},
    {1012, 61, 37, 7, "3acf971f9a8da767d17acd385de51eb32bf01872"},
    {1012, 200, 120, 24, "933103be2e0b7c2cb77940a1194bc79301de4a45"},
    {1013, 61, 37, 7, "931db43d355cb4d130da97c3304c7aa8af22a044"},
    {1013, 200, 120, 24, "6096d327c8bc6336146a8f8c4e57025bce890f80"},
    {1014, 61, 37, 7, "6503f108a33bbab461fd07261dd39b9cdadcfd37"},
    {1014, 200, 120, 24, "2ef1e0db4329aad116e3fe2aa2daecb1d1844b87"},
    {1015, 61, 37, 7, "a04beb27db8d7c4e65b5515052488f2a5fb39728"},
    {1015, 200, 120, 24, "195f0e1cc5ad337d828c0af9e6a885137ededd9e"},
    {2000, 61, 37, 7, "494254e17a5a909695fa4e3e7e908d8ec212a042"},
    {2000, 200, 120, 24, "feeafc8853c966d55602207a692fca0ad844ed9a"},
    {2001, 61, 37, 7, "59f8069ed6befff913a2f5ffd15659a118fa4070"},
    {2001, 200, 120, 24, "a510b6c0745062c633d662c1c0c30c563bda16e8"},
    {2002, 61, 37, 7, "374468cc011fcb2f761d9586728a007f36ba8c2a"},
    {2002, 200, 120, 24, "0ae65e98a900cc8243bb2303d6cd8e1904ff6e81"},
    {2003, 61, 37, 7, "9230e6a7b49552142bc23a7e307f174bda88d499"},
    {2003, 200, 120, 24, "808bae02febccb0e1adee7a78a95752313970f8d"},
    {2004, 61, 37, 7, "52b4265fc02662abb2ca54349a13c03bad67ff0a"},
    {2004, 200, 120, 24, "73a9ed35125d5318ab8de28fc096ff1984acda74"},
    {2005, 61, 37, 7, "6a10a0b5ffb2029a3d3fddeb9a3b75d8c23d7ad8"},
    {2005, 200, 120, 24, "4f25a558db03412aa991c98ef1d2069f7d79740e"},
    {2006, 61, 37, 7, "b0e7d9e4a455ceb1a3d1270c38c2b4777979698c"},
    {2006, 200, 120, 24, "ceb9268f9d7412bcf31bf0d8642663c96e708e86"},
    {2007, 61, 37, 7, "8f4d096e1e4d2d0a655dd34e26bfb86d3642b0a4"},
    {2007, 200, 120, 24, "eca33f82bd087abfaaf5b2d5884438b5cb0c3464"},
    {3000, 61, 37, 7, "083f7cc0264258c371ac6b199d0ca39098a1f738"},
    {3000, 200, 120, 24, "bc65c56004d52c0dfad637d0f9049d7fc8b7f9d6"},
    {3001, 61, 37, 7, "8fd66255d440a48f6b74260e05066df3486975c5"},
    {3001, 200, 120, 24, "3fd50a9a9cc5d4b93419f526d4b17de4b6b6910b"},
    {4000, 61, 37, 7, "6a38eaaad7f2afc995984e0571cfc786c236d1d2"},
    {4000, 200, 120, 24, "51706c0c52eb542b7e4b7d6de7661c311657b38b"},
    {4001, 61, 37, 7, "c2221689bf1c82499f2550d5aa654d6503870b78"},
    {4001, 200, 120, 24, "d8f2d1efa1932e16ff4ae231a40b69f27bbbeae0"},
    {5000, 61, 37, 7, "01572534d56b09e2bd374d58373ea9260c409862"},
    {5000, 200, 120, 24, "1561cca266c0d3bbb2ddcd46e9a75ee27a9f53de"},
    {5001, 61, 37, 7, "fd16fb9b5ed5e6ad6cd4070b588b91a486224695"},
    {5001, 200, 120, 24, "7ecc8424d6c2b5ccecd21153c2ae670ac3eccffc"},
    {5002, 61, 37, 7, "daad8788095819a57fc038ef4f019bf62432ecc3"},
    {5002, 200, 120, 24, "f4ab03572a2dfecaaab4e23daf4fd718e0f4c559"},
    {5003, 61, 37, 7, "0481db9b4e314f901d889813308548174325737e"},
    {5003, 200, 120, 24, "cbbcda4863ac48a5b9bb77cf8573974edfbc522f"},
    {5004, 61, 37, 7, "c83a9cb52d8dd3fa851c9f85200a5c5d2a84088f"},
    {5004, 200, 120, 24, "3812b31ec77a89f643d00d7557da53c1748d7215"},
    {5005, 61, 37, 7, "62a7c7c8b2ca0bb6eebd4ea6a8321148319d4236"},
    {5005, 200, 120, 24, "511f9874d9123bac7c672ffedfa7e656399260e0"},
    {5006, 61, 37, 7, "b5e51fb9dc4509bff155d5d87748bf56761a01c5"},
    {5006, 200, 120, 24, "ceb66538669cc2006f8a6e2294fc042250adc64a"},
    {5007, 61, 37, 7, "c4d3c77a353fcd3f9e40098a99a148d191138e27"},
    {5007, 200, 120, 24, "87243782accbbaff6e12d1b2b338bc49615816ba"},
};
// END GENERATED

TEST(GradientFill, PicturesMatchTheReference) {
    // Each style needs its two pictures, so a style added to the library's table without new
    // reference hashes fails here instead of going unchecked.
    ASSERT_EQ(kPictures.size(), 2 * duv::GradientStyles().size());
    for (const Picture& p : kPictures) {
        Canvas c(p.width, p.height);
        // The surface must be white, as it was for the reference, because the hash also covers
        // pixels that a style leaves unpainted. For the same reason the rectangle has no margin
        // here, so the Fill helper is not used.
        c.Fill([](int, int) { return 0x00FFFFFFu; });
        const RECT r{0, 0, p.width, p.height};
        ASSERT_EQ(Qor_EfxGradientFillRect(c.dc(), &r, p.code, RGB(200, 30, 60), RGB(20, 220, 140), p.steps),
                  ResultSuccess);
        EXPECT_EQ(Sha1(c.Pixels()), p.sha1) << p.code << " " << p.width << "x" << p.height;
    }
}

TEST(GradientFillHelpers, Sha1OfKnownMessages) {
    // An empty message exercises the padding alone: one block made of the marker, the zeros and a
    // length of 0.
    EXPECT_EQ(Sha1({}), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    // The 0xFF in the high byte checks that Sha1 clears it. The remaining bytes, taken lowest
    // first, are 61, 62, 63 and 00, so this also pins the byte order.
    EXPECT_EQ(Sha1({0xFF636261}), "686483805ac47ca14e03514f7481a7973b401762");  // "abc\0"
}

}  // namespace
}  // namespace duvtest
