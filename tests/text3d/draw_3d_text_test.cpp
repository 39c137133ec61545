// The straight three-dimensional text: refusals, the copies of every style
// (rectangles from the recorder, colours from a picture drawn copy by copy
// with DrawTextW), vertical alignment, the pattern face, the DC's state and
// the narrow variant.
#include "text3d_fixture.h"

#include <algorithm>
#include <cstdlib>

namespace {

using namespace t3d;

constexpr UINT kFormat = DT_NOPREFIX | DT_EXPANDTABS;
const WCHAR* const kText = u"Hi 3-D";
constexpr Box kRect{10, 8, 150, 70};

int Draw(HDC dc, const WCHAR* text, const Box& rect, std::uint32_t flags, int ox, int oy, HFONT font,
         HDC pattern = nullptr, COLORREF face = kFace) {
    const RECT r = rect.rect();
    return Qor_EfxDraw3dText(dc, text, &r, flags, ox, oy, face, kHighlight, kShadow, font, pattern);
}

// The height DrawTextW measures for text in box.
int Measured(HDC dc, HFONT font, const WCHAR* text, const Box& box, UINT format) {
    HGDIOBJ old = SelectObject(dc, font);
    RECT r = box.rect();
    DrawTextW(dc, text, -1, &r, format | DT_CALCRECT);
    SelectObject(dc, old);
    return std::abs(r.bottom - r.top);
}

enum Ink { H, S };
struct Copy {
    int dx, dy;
    Ink ink;
};

struct StyleCase {
    const char* name;
    std::uint32_t style;
    int ox, oy;
    Box face;  // the rectangle adjusted for the style, before the vertical move
    std::vector<Copy> copies;
};

// kRect adjusted by hand from the style table; the extrusions walked by hand.
const StyleCase kStyleCases[] = {
    {"0 under the face", 0, 4, 3, {10, 8, 150, 70}, {{0, 0, S}}},
    {"1 shadow", 1, 4, 3, {10, 8, 149, 69}, {{1, 1, S}}},
    {"2 raised", 2, 4, 3, {11, 9, 149, 69}, {{-1, -1, H}, {1, 1, S}}},
    {"3 shadow up-left", 3, 4, 3, {11, 9, 150, 70}, {{-1, -1, S}}},
    {"4 sunken", 4, 4, 3, {11, 9, 149, 69}, {{-1, -1, S}, {1, 1, H}}},
    {"5 drop shadow", 5, 4, 3, {10, 8, 146, 67}, {{4, 3, H}}},
    {"5 drop shadow up-left", 5, -4, -3, {14, 11, 150, 70}, {{-4, -3, H}}},
    {"6 extrusion along x", 6, 3, 2, {10, 8, 147, 68}, {{3, 2, H}, {2, 2, H}, {1, 1, H}}},
    {"6 extrusion along y", 6, -2, -4, {12, 12, 150, 70}, {{-2, -4, H}, {-2, -3, H}, {-1, -2, H}, {-1, -1, H}}},
    {"6 zero x offset: only the face", 6, 0, 5, {10, 8, 150, 65}, {}},
    {"6 zero y offset: only the face", 6, -6, 0, {16, 8, 150, 70}, {}},
    {"7 zero offsets", 7, 0, 0, {11, 9, 149, 69},
     {{1, 1, H}, {-1, 0, S}, {1, 0, S}, {0, -1, S}, {0, 1, S}}},
    {"7 enlarged offsets", 7, 2, -1, {11, 10, 147, 69},
     {{3, -2, H}, {2, -2, H}, {1, -1, H}, {-1, 0, S}, {1, 0, S}, {0, -1, S}, {0, 1, S}}},
    {"8 shadow 2", 8, 4, 3, {10, 8, 148, 68}, {{2, 2, S}}},
    {"9 raised 2", 9, 4, 3, {12, 10, 148, 68}, {{-2, -2, H}, {2, 2, S}}},
    {"10 shadow 2 up-left", 10, 4, 3, {12, 10, 150, 70}, {{-2, -2, S}}},
    {"11 sunken 2", 11, 4, 3, {12, 10, 148, 68}, {{-2, -2, S}, {2, 2, H}}},
};

class Draw3dText : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(dz::LiveCount(), 0u); }
    TestFont font_;
};

TEST_F(Draw3dText, RefusesBadFlagsAndNullsWithoutTouchingTheDc) {
    Canvas c(160, 80);
    Clear(c);
    SetTextColor(c.dc(), RGB(1, 2, 3));
    const DcState before = StateOf(c.dc());
    const auto pixels = c.Pixels();
    duvtest::BltLog log(c.dc());
    for (std::uint32_t flags : {0x30u, 0x40u, 0xF0u, 0x300u, 0x400u, 0xF00u, 12u, 13u, 15u, 0x1332u}) {
        SCOPED_TRACE(flags);
        EXPECT_EQ(Draw(c.dc(), kText, kRect, flags, 1, 1, font_.get()), ResultInvalidParameter);
    }
    const RECT r = kRect.rect();
    EXPECT_EQ(Qor_EfxDraw3dText(nullptr, kText, &r, 0, 0, 0, kFace, kHighlight, kShadow, font_.get(), nullptr),
              ResultInvalidParameter);
    EXPECT_EQ(Qor_EfxDraw3dText(c.dc(), nullptr, &r, 0, 0, 0, kFace, kHighlight, kShadow, font_.get(), nullptr),
              ResultInvalidParameter);
    EXPECT_EQ(Qor_EfxDraw3dText(c.dc(), kText, nullptr, 0, 0, 0, kFace, kHighlight, kShadow, font_.get(), nullptr),
              ResultInvalidParameter);
    EXPECT_TRUE(log.ops().empty());
    EXPECT_EQ(StateOf(c.dc()), before);
    EXPECT_EQ(c.Pixels(), pixels);
}

// Every style: the recorder shows the copies' rectangles and colours in
// drawing order, then the face; the pixels equal the same copies drawn one
// by one with DrawTextW on a transparent background.
TEST_F(Draw3dText, EveryStyleDrawsItsCopiesThenTheFace) {
    for (const StyleCase& sc : kStyleCases) {
        SCOPED_TRACE(sc.name);
        Canvas got(160, 80), want(160, 80);
        Clear(got);
        Clear(want);
        const int h = Measured(got.dc(), font_.get(), kText, sc.face, kFormat);
        ASSERT_GT(h, 0);
        const Box face{sc.face.left, sc.face.top, sc.face.right, sc.face.top + h};

        duvtest::BltLog log(got.dc());
        ASSERT_EQ(Draw(got.dc(), kText, kRect, sc.style, sc.ox, sc.oy, font_.get()), ResultSuccess);
        std::vector<TextIn> expected;
        for (const Copy& copy : sc.copies)
            expected.push_back({face.Moved(copy.dx, copy.dy), kFormat, copy.ink == H ? kHighlight : kShadow});
        expected.push_back({face, kFormat, kFace});
        EXPECT_EQ(DrawnTexts(log.ops()), expected);

        HGDIOBJ old = SelectObject(want.dc(), font_.get());
        SetBkMode(want.dc(), TRANSPARENT);
        auto drawIn = [&](const Box& b, COLORREF color) {
            RECT r = b.rect();
            SetTextColor(want.dc(), color);
            DrawTextW(want.dc(), kText, -1, &r, kFormat);
        };
        for (const Copy& copy : sc.copies) drawIn(face.Moved(copy.dx, copy.dy), copy.ink == H ? kHighlight : kShadow);
        drawIn(face, kFace);
        SelectObject(want.dc(), old);
        EXPECT_EQ(got.Pixels(), want.Pixels());
        EXPECT_EQ(dz::LiveCount(), 0u);
    }
}

TEST_F(Draw3dText, StyleZeroHidesItsShadowUnderTheFace) {
    Canvas got(160, 80), plain(160, 80);
    Clear(got);
    Clear(plain);
    ASSERT_EQ(Draw(got.dc(), kText, kRect, 0, 0, 0, font_.get()), ResultSuccess);
    // The same with a shadow the colour of the background: only the face shows.
    const RECT r = kRect.rect();
    ASSERT_EQ(Qor_EfxDraw3dText(plain.dc(), kText, &r, 0, 0, 0, kFace, kHighlight, kBackground, font_.get(),
                                nullptr),
              ResultSuccess);
    const auto px = got.Pixels();
    EXPECT_EQ(px, plain.Pixels());
    EXPECT_NE(std::count(px.begin(), px.end(), Pixel(kFace)), 0);
    EXPECT_EQ(std::count(px.begin(), px.end(), Pixel(kShadow)), 0);
}

// The format follows the alignment bits; the rectangle moves vertically
// onto the measured text.
TEST_F(Draw3dText, AlignmentGivesTheFormatAndMovesTheRectangle) {
    const WCHAR* twoLines = u"first line\r\nsecond";
    struct Case {
        std::uint32_t flags;
        UINT format;
    };
    const Case cases[] = {
        {0x000, kFormat},           {0x010, kFormat | DT_CENTER},  {0x020, kFormat | DT_RIGHT},
        {0x100, kFormat},           {0x200, kFormat},              {0x1000, kFormat | DT_WORDBREAK},
        {0x1210, kFormat | DT_CENTER | DT_WORDBREAK},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.flags);
        Canvas c(160, 80);
        const Box face{10, 8, 149, 69};  // style 1
        const int h = Measured(c.dc(), font_.get(), twoLines, face, k.format);
        ASSERT_GT(h, 0);
        ASSERT_LT(h, 61);
        int top = face.top;
        if ((k.flags & 0xF00) == 0x100) top = (face.top + face.bottom - h) / 2;
        if ((k.flags & 0xF00) == 0x200) top = face.bottom - h;
        duvtest::BltLog log(c.dc());
        ASSERT_EQ(Draw(c.dc(), twoLines, kRect, 1 | k.flags, 0, 0, font_.get()), ResultSuccess);
        const Box moved{face.left, top, face.right, top + h};
        const std::vector<TextIn> expected = {{moved.Moved(1, 1), k.format, kShadow}, {moved, k.format, kFace}};
        EXPECT_EQ(DrawnTexts(log.ops()), expected);
    }
}

// A text taller than the rectangle keeps the whole rectangle whatever the
// alignment, so its first line starts at the top even when aligned to the
// bottom.
TEST_F(Draw3dText, TallTextKeepsTheWholeRectangle) {
    const WCHAR* tall = u"one\r\ntwo\r\nthree\r\nfour";
    const Box small{20, 10, 140, 40};
    ASSERT_GT(Measured(Canvas(4, 4).dc(), font_.get(), tall, small, kFormat), 30);
    for (std::uint32_t v : {0x000u, 0x100u, 0x200u}) {
        SCOPED_TRACE(v);
        Canvas c(160, 80);
        duvtest::BltLog log(c.dc());
        ASSERT_EQ(Draw(c.dc(), tall, small, v, 0, 0, font_.get()), ResultSuccess);
        const std::vector<TextIn> expected = {{small, kFormat, kShadow}, {small, kFormat, kFace}};
        EXPECT_EQ(DrawnTexts(log.ops()), expected);
    }
}

// With a pattern the face shows the pattern's pixel (x - left, y - top) of
// the caller's rectangle wherever a glyph is, whatever the alignment moved
// the face to, and the face colour is never used.
TEST_F(Draw3dText, PatternFaceIsAnchoredAtTheCallersRectangle) {
    Canvas pattern(160, 80);
    pattern.Fill([](int x, int y) { return std::uint32_t(0x100000 + y * 256 + x); });
    const COLORREF unused = RGB(1, 254, 3);
    for (std::uint32_t flags : {0x000u, 0x110u, 0x220u, 0x200u}) {
        SCOPED_TRACE(flags);
        Canvas c(160, 80);
        Clear(c);
        ASSERT_EQ(Draw(c.dc(), kText, kRect, flags, 0, 0, font_.get(), pattern.dc(), unused), ResultSuccess);
        int glyphPixels = 0;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 160; ++x) {
                const std::uint32_t p = c.at(x, y);
                EXPECT_NE(p, Pixel(unused));
                if (p == Pixel(kBackground)) continue;
                ++glyphPixels;
                ASSERT_EQ(p, pattern.at(x - kRect.left, y - kRect.top)) << x << "," << y;
            }
        EXPECT_GT(glyphPixels, 20);
        EXPECT_EQ(dz::LiveCount(), 0u);
    }
}

// When the mask or the masked copy's work surfaces cannot be made the call
// still succeeds, draws the copies, leaves the face out and leaks nothing.
TEST_F(Draw3dText, PatternFaceLeftOutWhenItsSurfacesFail) {
    Canvas pattern(160, 80);
    pattern.Fill([](int, int) { return 0x123456u; });
    for (int nth = 1; nth <= 6; ++nth) {
        SCOPED_TRACE(nth);
        Canvas c(160, 80);
        Clear(c);
        dz::FailNthCreation(nth);
        EXPECT_EQ(Draw(c.dc(), kText, kRect, 2, 0, 0, font_.get(), pattern.dc()), ResultSuccess);
        dz::FailNthCreation(0);
        const auto px = c.Pixels();
        EXPECT_EQ(std::count(px.begin(), px.end(), 0x123456u), 0);
        EXPECT_NE(std::count(px.begin(), px.end(), Pixel(kHighlight)), 0);
        EXPECT_EQ(dz::LiveCount(), 0u);
    }
}

TEST_F(Draw3dText, DcStateIsRestored) {
    Canvas pattern(160, 80);
    TestFont selected(-12);
    for (bool withFont : {false, true}) {
        for (bool withPattern : {false, true}) {
            SCOPED_TRACE(testing::Message() << "font " << withFont << " pattern " << withPattern);
            Canvas c(160, 80);
            HGDIOBJ old = SelectObject(c.dc(), selected.get());
            SetTextColor(c.dc(), RGB(9, 8, 7));
            SetBkMode(c.dc(), OPAQUE);
            SetTextAlign(c.dc(), TA_BASELINE);
            const DcState before = StateOf(c.dc());
            ASSERT_EQ(Draw(c.dc(), kText, kRect, 7, 2, 2, withFont ? font_.get() : nullptr,
                           withPattern ? pattern.dc() : nullptr),
                      ResultSuccess);
            EXPECT_EQ(StateOf(c.dc()), before);
            SelectObject(c.dc(), old);
        }
    }
}

TEST_F(Draw3dText, NarrowTextIsConvertedFirst) {
    Canvas narrow(160, 80), wide(160, 80);
    Clear(narrow);
    Clear(wide);
    const RECT r = kRect.rect();
    ASSERT_EQ(Qor_EfxDraw3dTextA(narrow.dc(), "caf\xC3\xA9 3-D", &r, 9, 0, 0, kFace, kHighlight, kShadow,
                                 font_.get(), nullptr),
              ResultSuccess);
    ASSERT_EQ(Draw(wide.dc(), u"caf\u00E9 3-D", kRect, 9, 0, 0, font_.get()), ResultSuccess);
    EXPECT_EQ(narrow.Pixels(), wide.Pixels());

    // Malformed text is a conversion failure; a null text an argument fault.
    duvtest::BltLog log(narrow.dc());
    EXPECT_EQ(Qor_EfxDraw3dTextA(narrow.dc(), "bad \xC3(", &r, 0, 0, 0, kFace, kHighlight, kShadow, font_.get(),
                                 nullptr),
              ResultFailure);
    EXPECT_EQ(Qor_EfxDraw3dTextA(narrow.dc(), nullptr, &r, 0, 0, 0, kFace, kHighlight, kShadow, font_.get(),
                                 nullptr),
              ResultInvalidParameter);
    EXPECT_EQ(Qor_EfxDraw3dTextA(narrow.dc(), "ok", &r, 12, 0, 0, kFace, kHighlight, kShadow, font_.get(), nullptr),
              ResultInvalidParameter);
    EXPECT_TRUE(log.ops().empty());
}

}  // namespace
