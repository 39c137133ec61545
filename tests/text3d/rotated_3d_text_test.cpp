// The turned three-dimensional text: angle 0 handed to the straight text,
// the relaxed flag checks, the lines of the block, the clip to the face
// rectangle, the pattern face, the turned font's life and the DC's state.
#include "text3d_fixture.h"

#include <algorithm>
#include <cmath>

namespace {

using namespace t3d;

constexpr Box kRect{10, 8, 190, 110};

int DrawTurned(HDC dc, const WCHAR* text, const Box& rect, int angle, std::uint32_t flags, int ox, int oy,
               HFONT font, HDC pattern = nullptr, COLORREF face = kFace) {
    const RECT r = rect.rect();
    return Qor_EfxDrawRotated3dText(dc, text, &r, angle, flags, ox, oy, face, kHighlight, kShadow, font, pattern);
}

// The height of "T" in font turned by angle: the line height of the block.
int LineHeight(HFONT font, int angle) {
    LOGFONTW lf{};
    GetObjectW(font, sizeof lf, &lf);
    lf.lfEscapement = lf.lfOrientation = angle;
    HFONT turned = CreateFontIndirectW(&lf);
    Canvas c(4, 4);
    HGDIOBJ old = SelectObject(c.dc(), turned);
    SIZE s{};
    GetTextExtentPoint32W(c.dc(), u"T", 1, &s);
    SelectObject(c.dc(), old);
    DeleteObject(turned);
    return s.cy;
}

class DrawRotated3dText : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(dz::LiveCount(), 0u); }
    TestFont font_{-16};
};

// Angle 0 is the straight text: the same refusals, word breaking and
// drawing, operation for operation.
TEST_F(DrawRotated3dText, AngleZeroIsTheStraightText) {
    const WCHAR* text = u"several words that break\r\nand a line";
    for (std::uint32_t flags : {0x1012u, 0x0211u, 0x0105u, 0x0030u, 0x0300u, 12u}) {
        SCOPED_TRACE(flags);
        Canvas turned(200, 120), straight(200, 120);
        Clear(turned);
        Clear(straight);
        duvtest::BltLog turnedLog(turned.dc()), straightLog(straight.dc());
        const RECT r = kRect.rect();
        const int a = DrawTurned(turned.dc(), text, kRect, 0, flags, 3, 2, font_.get());
        const int b = Qor_EfxDraw3dText(straight.dc(), text, &r, flags, 3, 2, kFace, kHighlight, kShadow,
                                        font_.get(), nullptr);
        EXPECT_EQ(a, b);
        EXPECT_EQ(DrawnTexts(turnedLog.ops()), DrawnTexts(straightLog.ops()));
        EXPECT_EQ(turned.Pixels(), straight.Pixels());
    }
}

// A nonzero angle checks only the style: other alignment values lay the
// block out from the left and top, and word breaking changes nothing.
TEST_F(DrawRotated3dText, NonzeroAngleChecksOnlyTheStyle) {
    const WCHAR* text = u"Ab\r\nCde";
    Canvas plain(200, 120);
    Clear(plain);
    duvtest::BltLog plainLog(plain.dc());
    ASSERT_EQ(DrawTurned(plain.dc(), text, kRect, 300, 2, 0, 0, font_.get()), ResultSuccess);
    for (std::uint32_t flags : {0x32u, 0x302u, 0x332u, 0x1002u, 0xF02u}) {
        SCOPED_TRACE(flags);
        Canvas c(200, 120);
        Clear(c);
        duvtest::BltLog log(c.dc());
        ASSERT_EQ(DrawTurned(c.dc(), text, kRect, 300, flags, 0, 0, font_.get()), ResultSuccess);
        EXPECT_EQ(TextOuts(log.ops()), TextOuts(plainLog.ops()));
        EXPECT_EQ(c.Pixels(), plain.Pixels());
    }
    Canvas c(20, 20);
    duvtest::BltLog log(c.dc());
    for (std::uint32_t style : {12u, 13u, 15u})
        EXPECT_EQ(DrawTurned(c.dc(), text, kRect, 300, style, 0, 0, font_.get()), ResultInvalidParameter);
    const RECT r = kRect.rect();
    EXPECT_EQ(Qor_EfxDrawRotated3dText(c.dc(), nullptr, &r, 300, 0, 0, 0, kFace, kHighlight, kShadow, font_.get(),
                                       nullptr),
              ResultInvalidParameter);
    EXPECT_EQ(Qor_EfxDrawRotated3dText(c.dc(), text, nullptr, 300, 0, 0, 0, kFace, kHighlight, kShadow, font_.get(),
                                       nullptr),
              ResultInvalidParameter);
    EXPECT_EQ(Qor_EfxDrawRotated3dText(nullptr, text, &r, 300, 0, 0, 0, kFace, kHighlight, kShadow, font_.get(),
                                       nullptr),
              ResultInvalidParameter);
    EXPECT_TRUE(log.ops().empty());
}

// Carriage returns start lines; a line feed only ends a run, so "Ab\nC"
// is one line whose two runs are centred on the same point.
TEST_F(DrawRotated3dText, CarriageReturnsMakeLinesLineFeedsOnlyEndRuns) {
    Canvas c(200, 120);
    {
        duvtest::BltLog log(c.dc());
        ASSERT_EQ(DrawTurned(c.dc(), u"Ab\nC", kRect, 300, 1, 0, 0, font_.get()), ResultSuccess);
        const auto outs = TextOuts(log.ops());
        ASSERT_EQ(outs.size(), 4u);  // copy and face, two runs each
        EXPECT_EQ(outs[0].text, u"Ab");
        EXPECT_EQ(outs[1].text, u"C");
        EXPECT_EQ(outs[0].x, outs[1].x);
        EXPECT_EQ(outs[0].y, outs[1].y);
        // The style-1 copy is the same block one pixel right and down.
        EXPECT_EQ(outs[2], (TextAt{outs[0].x - 1, outs[0].y - 1, u"Ab"}));
    }
    {
        duvtest::BltLog log(c.dc());
        ASSERT_EQ(DrawTurned(c.dc(), u"Ab\r\nC", kRect, 300, 0, 0, 0, font_.get()), ResultSuccess);
        const auto outs = TextOuts(log.ops());
        ASSERT_EQ(outs.size(), 4u);
        EXPECT_EQ(outs[0].text, u"Ab");
        EXPECT_EQ(outs[1].text, u"C");
        EXPECT_NE(outs[0].x, outs[1].x);  // the second line steps across the turned baseline
        EXPECT_NE(outs[0].y, outs[1].y);
        EXPECT_EQ(outs[2], outs[0]);  // style 0: the copy lies under the face
    }
}

// At 900 tenths the block's lines are columns: each next line lies H to the
// right (H the height of "T").  The turn is computed with 22/7 for pi, so
// sin and cos are a hair off 1 and 0 and truncation can take one pixel.
TEST_F(DrawRotated3dText, QuarterTurnMovesLinesRightByTheLineHeight) {
    const int H = LineHeight(font_.get(), 900);
    ASSERT_GT(H, 0);
    Canvas c(200, 120);
    duvtest::BltLog log(c.dc());
    ASSERT_EQ(DrawTurned(c.dc(), u"one\rtwo\rthree", kRect, 900, 0, 0, 0, font_.get()), ResultSuccess);
    const auto outs = TextOuts(log.ops());
    ASSERT_EQ(outs.size(), 6u);
    for (int line = 1; line < 3; ++line) {
        SCOPED_TRACE(line);
        EXPECT_NEAR(outs[line].x - outs[0].x, line * H, 1);
        EXPECT_NEAR(outs[line].y, outs[0].y, 1);
    }
    EXPECT_EQ(outs[3], outs[0]);
}

// Only carriage returns: no run, nothing drawn, still a success.
TEST_F(DrawRotated3dText, OnlyCarriageReturnsDrawNothing) {
    Canvas c(200, 120);
    Clear(c);
    const auto before = c.Pixels();
    duvtest::BltLog log(c.dc());
    for (std::uint32_t style : {0u, 7u, 9u})
        EXPECT_EQ(DrawTurned(c.dc(), u"\r\r\r", kRect, 450, style, 3, 3, font_.get()), ResultSuccess);
    EXPECT_TRUE(TextOuts(log.ops()).empty());
    EXPECT_EQ(c.Pixels(), before);
}

// Every copy is clipped to the face rectangle, and the DC is left without
// a clip region.
TEST_F(DrawRotated3dText, CopiesStayInsideTheFaceAndTheClipIsRemoved) {
    Canvas c(200, 120);
    Clear(c);
    HRGN clip = CreateRectRgn(0, 0, 150, 100);
    SelectClipRgn(c.dc(), clip);
    DeleteObject(clip);
    const auto before = c.Pixels();
    // Style 5 with a large offset: the face rectangle loses 30 at the right
    // and 20 at the bottom; the copy falls mostly outside it.
    ASSERT_EQ(DrawTurned(c.dc(), u"Drop\rshadow", kRect, 200, 5, 30, 20, font_.get()), ResultSuccess);
    const Box face{10, 8, 160, 90};
    int changed = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 200; ++x) {
            const bool inside = x >= face.left && x < face.right && y >= face.top && y < face.bottom;
            if (c.at(x, y) != before[std::size_t(y) * 200 + x]) {
                ++changed;
                EXPECT_TRUE(inside) << x << "," << y;
            }
        }
    EXPECT_GT(changed, 0);
    HRGN probe = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetClipRgn(c.dc(), probe), 0);
    DeleteObject(probe);
}

TEST_F(DrawRotated3dText, PatternFaceIsAnchoredAtTheCallersRectangle) {
    Canvas pattern(200, 120);
    pattern.Fill([](int x, int y) { return std::uint32_t(0x200000 + y * 256 + x); });
    const COLORREF unused = RGB(1, 254, 3);
    for (int angle : {900, -450}) {
        for (std::uint32_t style : {0u, 3u}) {
            SCOPED_TRACE(testing::Message() << angle << " style " << style);
            Canvas c(200, 120);
            Clear(c);
            ASSERT_EQ(DrawTurned(c.dc(), u"Pat\rtern", kRect, angle, style | 0x110, 0, 0, font_.get(), pattern.dc(),
                                 unused),
                      ResultSuccess);
            int glyphPixels = 0;
            for (int y = 0; y < 120; ++y)
                for (int x = 0; x < 200; ++x) {
                    const std::uint32_t p = c.at(x, y);
                    EXPECT_NE(p, Pixel(unused));
                    if (p == Pixel(kBackground) || p == Pixel(kShadow)) continue;
                    ++glyphPixels;
                    ASSERT_EQ(p, pattern.at(x - kRect.left, y - kRect.top)) << x << "," << y;
                }
            EXPECT_GT(glyphPixels, 20);
            EXPECT_EQ(dz::LiveCount(), 0u);
        }
    }
}

TEST_F(DrawRotated3dText, DcStateIsRestoredAndTheTurnedFontReleased) {
    Canvas pattern(200, 120);
    for (bool withFont : {false, true}) {
        for (bool withPattern : {false, true}) {
            SCOPED_TRACE(testing::Message() << "font " << withFont << " pattern " << withPattern);
            Canvas c(200, 120);
            HGDIOBJ old = SelectObject(c.dc(), font_.get());
            SetTextColor(c.dc(), RGB(9, 8, 7));
            SetBkMode(c.dc(), OPAQUE);
            SetTextAlign(c.dc(), TA_BASELINE | TA_RIGHT);
            const DcState before = StateOf(c.dc());
            const std::size_t objects = soft::LiveObjectCount();
            ASSERT_EQ(DrawTurned(c.dc(), u"State\rback", kRect, 450, 7, 2, 2, withFont ? font_.get() : nullptr,
                                 withPattern ? pattern.dc() : nullptr),
                      ResultSuccess);
            EXPECT_EQ(StateOf(c.dc()), before);
            EXPECT_EQ(soft::LiveObjectCount(), objects);
            EXPECT_EQ(dz::LiveCount(), 0u);
            SelectObject(c.dc(), old);
        }
    }
}

// Without the turned font the block is drawn in the DC's own font, and the
// call still succeeds.
TEST_F(DrawRotated3dText, FailedTurnedFontDrawsInTheDcsFont) {
    Canvas c(200, 120);
    Clear(c);
    HGDIOBJ old = SelectObject(c.dc(), font_.get());
    duvtest::BltLog log(c.dc());
    dz::FailNthCreation(1);
    EXPECT_EQ(DrawTurned(c.dc(), u"Still\rdrawn", kRect, 450, 0, 0, 0, nullptr), ResultSuccess);
    dz::FailNthCreation(0);
    EXPECT_EQ(TextOuts(log.ops()).size(), 4u);
    EXPECT_EQ(GetCurrentObject(c.dc(), OBJ_FONT), HGDIOBJ(font_.get()));
    SelectObject(c.dc(), old);
}

TEST_F(DrawRotated3dText, NarrowTextIsConvertedFirst) {
    Canvas narrow(200, 120), wide(200, 120);
    Clear(narrow);
    Clear(wide);
    const RECT r = kRect.rect();
    ASSERT_EQ(Qor_EfxDrawRotated3dTextA(narrow.dc(), "na\xC3\xAFve\rtext", &r, 300, 2, 0, 0, kFace, kHighlight,
                                        kShadow, font_.get(), nullptr),
              ResultSuccess);
    ASSERT_EQ(DrawTurned(wide.dc(), u"na\u00EFve\rtext", kRect, 300, 2, 0, 0, font_.get()), ResultSuccess);
    EXPECT_EQ(narrow.Pixels(), wide.Pixels());
    duvtest::BltLog log(narrow.dc());
    EXPECT_EQ(Qor_EfxDrawRotated3dTextA(narrow.dc(), "\xFF", &r, 300, 0, 0, 0, kFace, kHighlight, kShadow,
                                        font_.get(), nullptr),
              ResultFailure);
    EXPECT_EQ(Qor_EfxDrawRotated3dTextA(narrow.dc(), nullptr, &r, 300, 0, 0, 0, kFace, kHighlight, kShadow,
                                        font_.get(), nullptr),
              ResultInvalidParameter);
    EXPECT_EQ(Qor_EfxDrawRotated3dTextA(narrow.dc(), nullptr, &r, 0, 0, 0, 0, kFace, kHighlight, kShadow,
                                        font_.get(), nullptr),
              ResultInvalidParameter);
    EXPECT_TRUE(log.ops().empty());
}

}  // namespace
