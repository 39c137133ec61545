// DrawTextW: the rectangle DT_CALCRECT gives and the height returned for a
// table of texts, widths and formats, and the pixels of a few layouts drawn
// on 32-bpp and monochrome bitmaps.  Texts of runs of one letter show where
// every line and segment lands.
#include "runner.h"

#include <string>
#include <vector>

namespace conf {
namespace {

// A negative height asks GDI for that character height in pixels rather than a cell height, so -20
// gives 20-pixel characters. The face is fixed by name so that measurements do not hang on the
// system's default font. The caller owns the font and must select it out of the DC before deleting
// it.
HFONT MakeFont(LONG height, BYTE quality, LONG weight = FW_NORMAL) {
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfQuality = quality;
    const char16_t face[] = u"DejaVu Sans";
    // The loop stops before the terminator; the zeroes from lf{} end the name.
    for (int i = 0; face[i]; ++i) lf.lfFaceName[i] = WCHAR(face[i]);
    return CreateFontIndirectW(&lf);
}

// Copies unit by unit and appends the terminator that a count of -1 relies on. An empty text still
// yields one element, so data() points at a readable zero.
std::vector<WCHAR> Wide(const char16_t* s) {
    std::vector<WCHAR> w;
    for (; *s; ++s) w.push_back(WCHAR(*s));
    w.push_back(0);
    return w;
}

// The texts go from line breaks through runs of spaces, long words, punctuation and tabs to
// ampersand prefixes. Each text is also part of its record's name, so a duplicate would give two
// records the same name.
const char16_t* const kTexts[] = {
    u"Hello",
    u"Hello, World",
    u"Hello\nWorld wide",
    u"Hello\rWorld\r\nand\n\rmore",
    u"a\r\rb\n\nc",
    u"Hello\n",
    u"Hello\n\n",
    u"\nHello",
    u"\n",
    u"",
    u"Hello World wide text here",
    u"Hello     World",
    u"   Hello World",
    u"abc      \nd",
    u"Hi   Hello World",
    u"abcdefghijklmnopqrstuvwxyz",
    u"Hi abcdefghijklmnopqrstuvwxyz yo",
    u"Hello-World-wide 1234-5678",
    u"aaaa/bbbb?cccc!dddd,eeee.ffff",
    u"(aaaa) [bbbb] {cccc} $100 50% \"q\" x|y",
    u"ab cd\u00A0ef gh",
    u"a\tb",
    u"abcdefghijkl\tX\tY",
    u"\t\tZ",
    u"ab\tcd ef gh ij",
    u"Hello\tWorld wide text",
    u"&Hello && b&",
    u"a&&&b &c",
    u"Hel&lo Wor&ld wide",
    u"ab&\ncd",
    u"x&\ty",
    u"The quick brown fox jumps over the lazy dog. The quick brown fox.",
    u"Line one\r\nLine two is longer\r\nthree",
};

// Measures adds DT_CALCRECT to each of these. In the last entry DT_TABSTOP makes bits 8 to 15 a
// tab width, here 3 characters, so 0x0300 does not act as DT_NOCLIP and DT_EXTERNALLEADING there.
const UINT kFormats[] = {
    0,
    DT_CENTER,
    DT_RIGHT,
    DT_WORDBREAK,
    DT_WORDBREAK | DT_CENTER,
    DT_WORDBREAK | DT_RIGHT,
    DT_SINGLELINE,
    DT_SINGLELINE | DT_VCENTER,
    DT_SINGLELINE | DT_BOTTOM | DT_RIGHT,
    DT_EXPANDTABS,
    DT_EXPANDTABS | DT_WORDBREAK,
    DT_NOPREFIX,
    DT_NOPREFIX | DT_EXPANDTABS | DT_WORDBREAK,  // the three-dimensional text's format
    DT_NOPREFIX | DT_EXPANDTABS | DT_WORDBREAK | DT_CENTER,
    DT_EXTERNALLEADING | DT_WORDBREAK,
    DT_EXPANDTABS | DT_TABSTOP | 0x0300,
};

// In order: a roomy box of 200 by 100, one 70 wide, one a single pixel wide, an empty one, one
// with both sides reversed, and one with a negative origin.
const RECT kRects[] = {
    {10, 20, 210, 120},
    {10, 20, 80, 68},
    {0, 0, 1, 10},
    {5, 5, 5, 5},
    {100, 100, 20, 20},
    {-30, -11, 41, 0},
};

// Makes a text printable for use in a record name: "Hello World" becomes "Hello~32World". The
// slash and the bar are escaped too, as ~47 and ~124, because record names use them as separators.
std::string Name(const char16_t* s) {
    std::string n;
    for (; *s; ++s) {
        const char16_t c = *s;
        if (c >= 0x21 && c < 0x7F && c != u'|' && c != u'/') n.push_back(char(c));
        else n += "~" + std::to_string(unsigned(c));
    }
    return n;
}

void Measures(Sink& sink) {
    for (LONG height : {-20, -13}) {
        // The bitmap can be tiny because this function records return values and rectangles, not
        // pixels.
        Surface s(Format::Dib32, 8, 8, 1);
        HFONT font = MakeFont(height, DEFAULT_QUALITY);
        HGDIOBJ old = SelectObject(s.dc, font);
        for (const char16_t* text : kTexts) {
            const std::vector<WCHAR> w = Wide(text);
            for (UINT format : kFormats) {
                ValueList v;
                for (const RECT& r : kRects) {
                    // DT_CALCRECT rewrites the rectangle, so each call gets a fresh copy of the
                    // table's entry.
                    RECT rc = r;
                    v << DrawTextW(s.dc, w.data(), -1, &rc, format | DT_CALCRECT);
                    v.Rect(rc);
                }
                // One record holds the answers for all of kRects in table order, so reordering
                // that table changes every record.
                sink.Values("calc/h=" + std::to_string(-height) + "/" + Name(text) + "/fmt=" + Hex(format, 4), v.v);
            }
        }
        // Counts: a part of a text, an explicit NUL inside, and none.
        {
            const std::vector<WCHAR> w = Wide(u"Hello World");
            ValueList v;
            // The counts take nothing, "H", "Hello", "Hello W" and the whole text, wrapped in a
            // box 50 pixels wide.
            for (int count : {0, 1, 5, 7, 11}) {
                RECT rc{10, 20, 60, 120};
                v << DrawTextW(s.dc, w.data(), count, &rc, DT_CALCRECT | DT_WORDBREAK);
                v.Rect(rc);
            }
            sink.Values("calc/h=" + std::to_string(-height) + "/counts", v.v);
        }
        // What drawing calls answer for empty texts and flat rectangles.
        {
            // The two kinds of empty text differ: one ends at its terminator under a count of -1,
            // the other has letters but a count of 0.
            const std::vector<WCHAR> empty = Wide(u""), hi = Wide(u"Hi\nthere");
            ValueList v;
            const UINT formats[] = {0, DT_SINGLELINE | DT_BOTTOM, DT_SINGLELINE | DT_VCENTER, DT_WORDBREAK};
            for (UINT format : formats) {
                for (const RECT& r : {RECT{5, 5, 5, 5}, RECT{5, 5, 60, 6}, RECT{5, 9, 60, 5}}) {
                    // The three calls share one copy, recorded after the last, so the record also
                    // shows the rectangle they leave behind.
                    RECT rc = r;
                    v << DrawTextW(s.dc, empty.data(), -1, &rc, format);
                    v << DrawTextW(s.dc, hi.data(), 0, &rc, format);
                    v << DrawTextW(s.dc, hi.data(), -1, &rc, format);
                    v.Rect(rc);
                }
            }
            sink.Values("draw-results/h=" + std::to_string(-height), v.v);
        }
        // The font has to leave the DC first, since GDI does not delete a font that is still
        // selected.
        SelectObject(s.dc, old);
        DeleteObject(font);
    }
}

struct DrawCase {
    const char16_t* text;
    RECT rect;
    UINT format;
};

// A case is named by its position, so an entry inserted in the middle renames those after it. The
// two four-line texts form a pair: 18-pixel characters need at least 72 pixels in a box 47 high,
// once clipped and once with DT_NOCLIP.
const DrawCase kDraws[] = {
    {u"HH HHH H HHHH HH H", {4, 3, 84, 120}, DT_WORDBREAK},
    {u"HH HHH H HHHH HH H", {4, 3, 84, 120},
     DT_WORDBREAK | DT_CENTER},
    {u"HH HHH H HHHH HH H", {4, 3, 84, 120},
     DT_WORDBREAK | DT_RIGHT},
    {u"H\tHH\tH\nHHHHHHHHHH\tH", {2, 2, 150, 60},
     DT_EXPANDTABS},
    {u"H&HH\n&&H", {6, 4, 120, 70}, DT_CENTER},
    {u"HHH", {10, 10, 100, 80}, DT_SINGLELINE | DT_VCENTER | DT_CENTER},
    {u"HHH", {10, 10, 100, 80}, DT_SINGLELINE | DT_BOTTOM | DT_RIGHT},
    {u"H\nHH\nHHH\nHHHH", {10, 10, 60, 57}, 0},
    {u"H\nHH\nHHH\nHHHH", {10, 10, 30, 57}, DT_NOCLIP},
    {u"Hello World wide text here", {8, 6, 100, 110}, DT_WORDBREAK | DT_CENTER},
    {u"The &quick brown\tfox", {4, 4, 150, 60}, DT_EXPANDTABS | DT_WORDBREAK},
    {u"Clipped to the box", {20, 10, 70, 30}, 0},
    {u"a&bcdefgh", {10, 20, 44, 60}, 0},
};

void Draws(Sink& sink) {
    constexpr int kW = 160, kH = 120;
    for (Format f : {Format::Dib32, Format::Mono}) {
        for (BYTE quality : {NONANTIALIASED_QUALITY, DEFAULT_QUALITY}) {
            // One bit per pixel has no shades for smoothed edges, so monochrome runs with the
            // unsmoothed quality alone.
            if (f == Format::Mono && quality == DEFAULT_QUALITY) continue;
            int i = 0;
            for (const DrawCase& c : kDraws) {
                // A fresh surface for each case keeps one case's pixels, font and current position
                // out of the next.
                Surface s(f, kW, kH, 2);
                PatBlt(s.dc, 0, 0, kW, kH, WHITENESS);
                HFONT font = MakeFont(-18, quality);
                HGDIOBJ old = SelectObject(s.dc, font);
                SetBkMode(s.dc, TRANSPARENT);
                SetTextColor(s.dc, f == Format::Mono ? RGB(0, 0, 0) : RGB(20, 40, 200));
                const std::vector<WCHAR> w = Wide(c.text);
                RECT rc = c.rect;
                ValueList v;
                v << DrawTextW(s.dc, w.data(), -1, &rc, c.format);
                v.Rect(rc);
                POINT p{};
                // The call is made for the old position it hands back; the move to the origin
                // affects nothing, as no drawing follows on this surface.
                MoveToEx(s.dc, 0, 0, &p);  // where an underline leaves the position
                v << p.x << p.y;
                const std::string name = std::string("draw/") + FormatName(f) + "/q=" + std::to_string(quality) + "/" +
                                         std::to_string(i);
                sink.Values(name + "|result", v.v);
                SelectObject(s.dc, old);
                DeleteObject(font);
                s.Capture(sink, name + "|pixels");
                ++i;
            }
        }
    }
    // DrawTextW hands the DC's text alignment through to its lines.
    for (UINT align : {UINT(TA_CENTER | TA_BASELINE), UINT(TA_RIGHT | TA_BOTTOM)}) {
        Surface s(Format::Dib32, kW, kH, 5);
        PatBlt(s.dc, 0, 0, kW, kH, WHITENESS);
        HFONT font = MakeFont(-16, NONANTIALIASED_QUALITY);
        HGDIOBJ old = SelectObject(s.dc, font);
        SetBkMode(s.dc, TRANSPARENT);
        // The alignment value also names the record: centre with baseline is 6 + 24 = 30, right
        // with bottom is 2 + 8 = 10.
        SetTextAlign(s.dc, align);
        const std::vector<WCHAR> w = Wide(u"Two lines\nof text");
        RECT rc{60, 40, 150, 110};
        ValueList v;
        // DT_NOCLIP keeps the parts that the alignment shifts out of the rectangle visible in the
        // capture.
        v << DrawTextW(s.dc, w.data(), -1, &rc, DT_NOCLIP | DT_CENTER);
        sink.Values("draw/align=" + std::to_string(align) + "|result", v.v);
        SelectObject(s.dc, old);
        DeleteObject(font);
        s.Capture(sink, "draw/align=" + std::to_string(align) + "|pixels");
    }
    // An opaque background behind wrapped, centred lines.
    Surface s(Format::Dib32, kW, kH, 7);
    HFONT font = MakeFont(-16, NONANTIALIASED_QUALITY);
    HGDIOBJ old = SelectObject(s.dc, font);
    // This surface is not whitened first, so the extent of the yellow background shows against the
    // seed picture.
    SetBkMode(s.dc, OPAQUE);
    SetBkColor(s.dc, RGB(250, 240, 10));
    SetTextColor(s.dc, RGB(0, 90, 0));
    const std::vector<WCHAR> w = Wide(u"HH HHHH HHH H");
    RECT rc{12, 8, 92, 100};
    ValueList v;
    v << DrawTextW(s.dc, w.data(), -1, &rc, DT_WORDBREAK | DT_CENTER);
    sink.Values("draw/opaque|result", v.v);
    SelectObject(s.dc, old);
    DeleteObject(font);
    s.Capture(sink, "draw/opaque|pixels");
}

}  // namespace

// The two halves share nothing but the sink; their order decides the order of the records.
void RunDrawText(Sink& sink) {
    Measures(sink);
    Draws(sink);
}

}  // namespace conf
