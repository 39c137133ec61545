// DrawTextW's layout against the reference's, as read under Wine by
// watching what its DrawTextW drew line by line (DejaVu Sans, 20 pixels).
//
// Each case names the lines (and tab segments) the reference drew and where;
// the test draws those with ExtTextOutW on a second canvas and requires the
// two canvases to be identical, so a line cut one character off, moved by a
// pixel or drawn once too often is caught whatever the glyphs look like.
#include "raster_util.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using namespace gdi;
using raster_test::Canvas;

namespace {

constexpr int kW = 220, kH = 140;

struct Piece {
    std::u16string text;
    int dx = 0;  // from the line's start (a segment after a tab)
};
using Line = std::vector<Piece>;

class DrawTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        live_ = soft::LiveObjectCount();
        for (Canvas* c : {&a_, &b_}) {
            raster_test::MakeDib(*c, kW, kH, 32);
            PatBlt(c->dc, 0, 0, kW, kH, WHITENESS);
            SetBkMode(c->dc, TRANSPARENT);
            SetTextColor(c->dc, RGB(10, 20, 200));
        }
        LOGFONTW lf{};
        lf.lfHeight = -20;
        lf.lfQuality = NONANTIALIASED_QUALITY;
        const char16_t face[] = u"DejaVu Sans";
        for (int i = 0; face[i]; ++i) lf.lfFaceName[i] = face[i];
        font_ = CreateFontIndirectW(&lf);
        oldA_ = SelectObject(a_.dc, font_);
        oldB_ = SelectObject(b_.dc, font_);
        GetTextMetricsW(a_.dc, &tm_);
    }
    void TearDown() override {
        SelectObject(a_.dc, oldA_);
        SelectObject(b_.dc, oldB_);
        DeleteObject(font_);
    }
    int Ext(const std::u16string& s) {
        SIZE sz{};
        GetTextExtentPoint32W(a_.dc, s.data(), int(s.size()), &sz);
        return sz.cx;
    }
    int LineWidth(const Line& l) { return l.empty() ? 0 : l.back().dx + Ext(l.back().text); }
    // What the reference draws for these lines in rc with format's alignment.
    void Expect(const RECT& rc, UINT format, const std::vector<Line>& lines) {
        const UINT options = (format & DT_NOCLIP) ? 0 : ETO_CLIPPED;
        int y = rc.top;
        for (const Line& l : lines) {
            const int w = LineWidth(l);
            int x = rc.left;
            if (format & DT_CENTER) x = (rc.left + rc.right - w) / 2;
            else if (format & DT_RIGHT) x = rc.right - w;
            for (const Piece& p : l)
                ExtTextOutW(b_.dc, x + p.dx, y, options, &rc, p.text.data(), UINT(p.text.size()), nullptr);
            y += tm_.tmHeight;
        }
    }
    bool Same() {
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (a_.Get(x, y) != b_.Get(x, y)) {
                    first_ = {x, y};
                    return false;
                }
        return true;
    }
    bool Inked(const Canvas& c) {
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (c.Color(x, y) != 0xFFFFFF) return true;
        return false;
    }
    Canvas a_, b_;
    HFONT font_ = nullptr;
    HGDIOBJ oldA_ = nullptr, oldB_ = nullptr;
    TEXTMETRICW tm_{};
    POINT first_{};
    std::size_t live_ = 0;
};

struct LayoutCase {
    const char16_t* text;
    RECT rect;
    UINT format;
    std::vector<Line> lines;  // as the reference drew them
};

Line L(std::u16string s) { return {Piece{std::move(s), 0}}; }

// Line breaks, word breaks, alignment and the stop below the rectangle.
TEST_F(DrawTextTest, LinesLandWhereTheReferencePutsThem) {
    const RECT wide{10, 20, 210, 130}, narrow{10, 20, 80, 130};
    const LayoutCase cases[] = {
        {u"Hello", wide, 0, {L(u"Hello")}},
        {u"Hello\nWorld", wide, DT_CENTER, {L(u"Hello"), L(u"World")}},
        {u"Hello\r\nWorld", wide, DT_RIGHT, {L(u"Hello"), L(u"World")}},
        // CR LF and LF CR are one break each; CR CR two.
        {u"a\n\rb\r\rc", wide, 0, {L(u"a"), L(u"b"), L(u""), L(u"c")}},
        {u"a\r\n\nb", wide, 0, {L(u"a"), L(u""), L(u"b")}},
        {u"A\nB", wide, DT_SINGLELINE, {L(u"A\nB")}},
        // Word breaks: after a space or a hyphen, never inside a number or
        // before a comma; a word longer than the line stays whole.
        {u"aaaa/bbbb?cccc!dddd", narrow, DT_WORDBREAK, {L(u"aaaa/"), L(u"bbbb?"), L(u"cccc!"), L(u"dddd")}},
        {u"aa bb\ncc dd ee ff", narrow, DT_WORDBREAK, {L(u"aa bb"), L(u"cc dd "), L(u"ee ff")}},
        {u"Hello World\r\n\r\nwide", narrow, DT_WORDBREAK, {L(u"Hello "), L(u"World"), L(u""), L(u"wide")}},
        {u"abcdefghij klm", narrow, DT_WORDBREAK, {L(u"abcdefghij"), L(u"klm")}},
        {u"1234-5678-9012", narrow, DT_WORDBREAK, {L(u"1234-5678-9012")}},
        {u"aaaa,bbbb.cccc;dddd", narrow, DT_WORDBREAK, {L(u"aaaa,bbbb.cccc;dddd")}},
        {u"Hello-World", narrow, DT_WORDBREAK | DT_CENTER, {L(u"Hello-"), L(u"World")}},
        // Spaces: the one that does not fit is dropped, the rest stay; a
        // centred or right-aligned line loses the space it broke after.
        {u"Hello     World", narrow, DT_WORDBREAK, {L(u"Hello   "), L(u" World")}},
        {u"abc  def     \nd", narrow, DT_WORDBREAK, {L(u"abc  "), L(u"def     "), L(u"d")}},
        {u"abc      \nd", narrow, DT_WORDBREAK, {L(u"abc     "), L(u""), L(u"d")}},
        {u"Hi   Hello World", narrow, DT_WORDBREAK | DT_RIGHT, {L(u"Hi  "), L(u"Hello"), L(u"World")}},
        {u"aa\n   bbbbbbbbbbbbbbbbb", narrow, DT_WORDBREAK, {L(u"aa"), L(u"   "), L(u"bbbbbbbbbbbbbbbbb")}},
        {u"Hello World", {10, 20, 61, 130}, DT_WORDBREAK, {L(u"Hello"), L(u"World")}},
        // The last opportunity among what fits wins over a space just after it.
        {u"   Hello World", narrow, DT_WORDBREAK, {L(u"   "), L(u"Hello "), L(u"World")}},
        {u"lazy dog. The quick brown fox.", wide, DT_WORDBREAK, {L(u"lazy dog. The "), L(u"quick brown fox.")}},
        {u"Hello World", {100, 30, 20, 20}, DT_WORDBREAK, {L(u"Hello World")}},  // no room: no break
        // Drawing stops after the first line whose top lies below the bottom.
        {u"A\nB\nC\nD", {10, 20, 80, 68}, 0, {L(u"A"), L(u"B"), L(u"C")}},
        {u"A\nB\nC\nD", {10, 20, 80, 67}, 0, {L(u"A"), L(u"B")}},
        {u"A\nB\nC\nD", {10, 20, 80, 67}, DT_NOCLIP, {L(u"A"), L(u"B"), L(u"C"), L(u"D")}},
        // Centring truncates toward zero.
        {u"Hello", {10, 20, 56, 130}, DT_CENTER, {L(u"Hello")}},
        {u"Hello", {-60, 20, -14, 130}, DT_CENTER | DT_NOCLIP, {L(u"Hello")}},
        // Tabs: stops every 8 average widths from the line's start; a segment
        // after a tab has only the room left to it.
        {u"a\tb", wide, DT_EXPANDTABS, {{{u"a", 0}, {u"b", 80}}}},
        {u"abcdefghijkl\tX", wide, DT_EXPANDTABS | DT_RIGHT, {{{u"abcdefghijkl", 0}, {u"X", 160}}}},
        {u"\t\tZ", wide, DT_EXPANDTABS, {{{u"", 0}, {u"", 80}, {u"Z", 160}}}},
        {u"Hello\tW", wide, DT_EXPANDTABS | DT_TABSTOP | 0x100, {{{u"Hello", 0}, {u"W", 60}}}},
        {u"ab\tcd ef gh", {10, 20, 110, 130}, DT_EXPANDTABS | DT_WORDBREAK, {{{u"ab", 0}, {u"cd", 80}}, L(u"ef gh")}},
        {u"ab cd\tef gh ij", narrow, DT_EXPANDTABS | DT_WORDBREAK, {{{u"ab cd", 0}, {u"ef gh ij", 80}}}},
        {u"a\tb", wide, 0, {L(u"a\tb")}},
        // Prefix characters go; "&&" is one '&', a final '&' stays.
        {u"&&x&", wide, DT_SINGLELINE, {L(u"&x&")}},
        {u"a&b", wide, DT_NOPREFIX, {L(u"a&b")}},
        {u"ab&\ncd", wide, 0, {L(u"ab"), L(u"cd")}},
    };
    for (const LayoutCase& c : cases) {
        PatBlt(a_.dc, 0, 0, kW, kH, WHITENESS);
        PatBlt(b_.dc, 0, 0, kW, kH, WHITENESS);
        RECT rc = c.rect;
        const int height = DrawTextW(a_.dc, reinterpret_cast<const WCHAR*>(c.text), -1, &rc, c.format);
        Expect(c.rect, c.format, c.lines);
        const std::string what = "text #" + std::to_string(&c - cases) + " format " + std::to_string(c.format);
        EXPECT_TRUE(Same()) << what << ": first difference at " << first_.x << "," << first_.y;
        EXPECT_EQ(height, int(c.lines.size()) * tm_.tmHeight) << what;
        // The measure, where every line fits: as wide as the widest line, as
        // tall as all of them.
        // (With DT_TABSTOP the DT_CALCRECT bit is part of the tab count.)
        if (c.rect.bottom - c.rect.top < int(c.lines.size()) * tm_.tmHeight || (c.format & DT_TABSTOP)) continue;
        RECT calc = c.rect;
        EXPECT_EQ(DrawTextW(a_.dc, reinterpret_cast<const WCHAR*>(c.text), -1, &calc, c.format | DT_CALCRECT),
                  height)
            << what;
        int widest = 0;
        for (const Line& l : c.lines) widest = std::max(widest, LineWidth(l));
        EXPECT_EQ(calc.right, c.rect.left + widest) << what;
        EXPECT_EQ(calc.bottom, c.rect.top + height) << what;
    }
}

// A single line moved by DT_VCENTER (rounding down) or DT_BOTTOM; the result
// is the line's bottom less the rectangle's top.  Neither moves a text of
// several lines.
TEST_F(DrawTextTest, SingleLineMovesAndTheResultFollows) {
    const struct {
        RECT rect;
        UINT format;
        int y;
    } cases[] = {
        {{10, 20, 210, 120}, DT_SINGLELINE | DT_VCENTER, 58},
        {{10, 20, 210, 31}, DT_SINGLELINE | DT_VCENTER, 13},
        {{10, -20, 56, -9}, DT_SINGLELINE | DT_VCENTER | DT_NOCLIP, -27},
        {{10, 20, 210, 120}, DT_SINGLELINE | DT_BOTTOM, 96},
        {{10, 20, 210, 120}, DT_SINGLELINE | DT_VCENTER | DT_BOTTOM, 58},
        {{10, 20, 210, 120}, DT_VCENTER, 20},
        {{10, 20, 210, 120}, DT_BOTTOM, 20},
    };
    for (const auto& c : cases) {
        PatBlt(a_.dc, 0, 0, kW, kH, WHITENESS);
        PatBlt(b_.dc, 0, 0, kW, kH, WHITENESS);
        RECT rc = c.rect;
        EXPECT_EQ(DrawTextW(a_.dc, reinterpret_cast<const WCHAR*>(u"Ag"), -1, &rc, c.format), c.y + 24 - c.rect.top);
        ExtTextOutW(b_.dc, c.rect.left, c.y, (c.format & DT_NOCLIP) ? 0 : ETO_CLIPPED, &c.rect,
                    reinterpret_cast<const WCHAR*>(u"Ag"), 2, nullptr);
        EXPECT_TRUE(Same()) << c.format << " " << c.rect.top;
        RECT calc = c.rect;
        DrawTextW(a_.dc, reinterpret_cast<const WCHAR*>(u"Ag"), -1, &calc, c.format | DT_CALCRECT);
        EXPECT_EQ(calc.bottom, c.y + 24);
    }
    // A line ending at the top of a rectangle with no height answers 1, not 0.
    RECT flat{5, 5, 5, 5};
    const UINT flatFormat = DT_SINGLELINE | DT_BOTTOM | DT_CALCRECT;
    EXPECT_EQ(DrawTextW(a_.dc, reinterpret_cast<const WCHAR*>(u"Ag"), -1, &flat, flatFormat), 1);
    EXPECT_EQ(flat.bottom, 5);
}

// The last marked character of a line is underlined one row below the
// ascent, to one pixel short of its right edge, in the text colour;
// clipped text clips the underline too.
TEST_F(DrawTextTest, PrefixUnderlinesTheMarkedCharacter) {
    const COLORREF ink = RGB(10, 20, 200);
    auto underline = [&](int x0, int x1, int y) {
        for (int x = x0; x < x1; ++x) SetPixel(b_.dc, x, y, ink);
    };
    RECT rc{10, 20, 210, 120};
    DrawTextW(a_.dc, reinterpret_cast<const WCHAR*>(u"&a&Hb"), -1, &rc, 0);
    ExtTextOutW(b_.dc, 10, 20, ETO_CLIPPED, &rc, reinterpret_cast<const WCHAR*>(u"aHb"), 3, nullptr);
    const int xH = 10 + Ext(u"a");
    underline(xH, xH + Ext(u"H") - 1, 20 + tm_.tmAscent + 1);
    EXPECT_TRUE(Same()) << first_.x << "," << first_.y;
    // The position is left where the underline ended.
    POINT at{};
    MoveToEx(a_.dc, 0, 0, &at);
    EXPECT_EQ(at.x, xH + Ext(u"H") - 1);
    EXPECT_EQ(at.y, 20 + tm_.tmAscent + 1);

    // Cut at the rectangle's right edge; nothing when the row is below it.
    PatBlt(a_.dc, 0, 0, kW, kH, WHITENESS);
    PatBlt(b_.dc, 0, 0, kW, kH, WHITENESS);
    const RECT small{10, 20, 44, 60}, shallow{10, 60, 100, 79};
    rc = small;
    DrawTextW(a_.dc, reinterpret_cast<const WCHAR*>(u"ab&cdefgh"), -1, &rc, 0);
    rc = shallow;
    DrawTextW(a_.dc, reinterpret_cast<const WCHAR*>(u"a&bc"), -1, &rc, 0);
    ExtTextOutW(b_.dc, 10, 20, ETO_CLIPPED, &small, reinterpret_cast<const WCHAR*>(u"abcdefgh"), 8, nullptr);
    ExtTextOutW(b_.dc, 10, 60, ETO_CLIPPED, &shallow, reinterpret_cast<const WCHAR*>(u"abc"), 3, nullptr);
    underline(10 + Ext(u"ab"), 44, 20 + tm_.tmAscent + 1);
    EXPECT_TRUE(Same()) << first_.x << "," << first_.y;

    // A mark after an expanded tab lands one character further on.
    PatBlt(a_.dc, 0, 0, kW, kH, WHITENESS);
    PatBlt(b_.dc, 0, 0, kW, kH, WHITENESS);
    rc = RECT{10, 20, 210, 120};
    DrawTextW(a_.dc, reinterpret_cast<const WCHAR*>(u"ab\t&cd"), -1, &rc, DT_EXPANDTABS);
    ExtTextOutW(b_.dc, 10, 20, ETO_CLIPPED, &rc, reinterpret_cast<const WCHAR*>(u"ab"), 2, nullptr);
    ExtTextOutW(b_.dc, 90, 20, ETO_CLIPPED, &rc, reinterpret_cast<const WCHAR*>(u"cd"), 2, nullptr);
    underline(90 + Ext(u"c"), 90 + Ext(u"cd") - 1, 20 + tm_.tmAscent + 1);
    EXPECT_TRUE(Same()) << first_.x << "," << first_.y;
    EXPECT_EQ(soft::LiveObjectCount(), live_ + 5) << "the underline's pen is deleted";
}

// DT_CALCRECT draws nothing; clipped text stays in its rectangle.
TEST_F(DrawTextTest, MeasuringDrawsNothingAndClippingHoldsTheRectangle) {
    RECT rc{20, 10, 70, 30};
    const WCHAR* text = reinterpret_cast<const WCHAR*>(u"Clipped to the box\nand more");
    DrawTextW(a_.dc, text, -1, &rc, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_FALSE(Inked(a_));
    rc = RECT{20, 10, 70, 30};
    DrawTextW(a_.dc, text, -1, &rc, 0);
    EXPECT_TRUE(Inked(a_));
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if (x < 20 || x >= 70 || y < 10 || y >= 30) {
                ASSERT_EQ(a_.Color(x, y), 0xFFFFFFu) << x << "," << y;
            }
}

// The recorder sees one DrawText with its text, format, rectangle and the
// text colour, and nothing of the lines inside it; measuring is no drawing.
TEST_F(DrawTextTest, RecorderSeesOneDrawTextPerCall) {
    soft::Recording rec;
    soft::SetRecorder(a_.dc, &rec);
    RECT rc{5, 6, 105, 66};
    DrawTextW(a_.dc, reinterpret_cast<const WCHAR*>(u"a&b\tc\nd e f"), 8, &rc, DT_EXPANDTABS | DT_WORDBREAK);
    DrawTextW(a_.dc, reinterpret_cast<const WCHAR*>(u"measure"), -1, &rc, DT_CALCRECT);
    soft::SetRecorder(a_.dc, nullptr);
    ASSERT_EQ(rec.size(), 1u);
    const soft::RecordedOp& op = rec[0];
    EXPECT_EQ(op.kind, soft::OpKind::DrawText);
    EXPECT_EQ(op.text, u"a&b\tc\nd ");
    EXPECT_EQ(op.options, UINT(DT_EXPANDTABS | DT_WORDBREAK));
    EXPECT_EQ(op.x, 5);
    EXPECT_EQ(op.y, 6);
    EXPECT_EQ(op.width, 100);
    EXPECT_EQ(op.height, 60);
    EXPECT_EQ(op.color, RGB(10, 20, 200));
}

// Faults and empty texts answer as the reference does.
TEST_F(DrawTextTest, BadArgumentsAndEmptyTexts) {
    RECT rc{10, 20, 80, 68};
    const WCHAR* hi = reinterpret_cast<const WCHAR*>(u"Hi");
    EXPECT_EQ(DrawTextW(nullptr, hi, -1, &rc, 0), 0);
    EXPECT_EQ(DrawTextW(a_.dc, nullptr, -1, &rc, 0), 0);
    EXPECT_EQ(DrawTextW(a_.dc, hi, -1, nullptr, 0), 0);
    HDC gone = CreateCompatibleDC(nullptr);
    DeleteDC(gone);
    EXPECT_EQ(DrawTextW(gone, hi, -1, &rc, 0), 0);
    // No characters: the line height, the rectangle untouched.
    EXPECT_EQ(DrawTextW(a_.dc, hi, 0, &rc, DT_CALCRECT), 24);
    EXPECT_EQ(rc.right, 80);
    EXPECT_EQ(rc.bottom, 68);
    // An empty string measures as no line, or one with DT_SINGLELINE.
    const WCHAR* empty = reinterpret_cast<const WCHAR*>(u"");
    EXPECT_EQ(DrawTextW(a_.dc, empty, -1, &rc, DT_CALCRECT), 24);
    EXPECT_EQ(rc.right, 10);
    EXPECT_EQ(rc.bottom, 20);
    rc = RECT{10, 20, 80, 68};
    EXPECT_EQ(DrawTextW(a_.dc, empty, -1, &rc, DT_CALCRECT | DT_SINGLELINE | DT_BOTTOM), 24);
    EXPECT_EQ(rc.bottom, 44);
    EXPECT_FALSE(Inked(a_));
    // Rectangles over the whole coordinate range lay out without overflow.
    for (UINT format : {UINT(DT_CENTER | DT_WORDBREAK), UINT(DT_SINGLELINE | DT_VCENTER | DT_RIGHT),
                        UINT(DT_SINGLELINE | DT_BOTTOM)}) {
        format |= DT_CALCRECT;
        RECT huge{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
        EXPECT_NE(DrawTextW(a_.dc, hi, -1, &huge, format), 0);
        RECT inverted{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
        EXPECT_NE(DrawTextW(a_.dc, hi, -1, &inverted, format | DT_EXPANDTABS), 0);
    }
    // An explicit count reads no further, NULs included.
    rc = RECT{10, 20, 200, 68};
    const WCHAR* withNul = reinterpret_cast<const WCHAR*>(u"ab\0cd");
    DrawTextW(a_.dc, withNul, 5, &rc, DT_CALCRECT);
    EXPECT_EQ(rc.right, 10 + Ext(std::u16string(u"ab\0cd", 5)));
}

}  // namespace
