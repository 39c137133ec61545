// Fonts and glyph text: metrics and extents of several faces, heights and
// weights, the stock fonts, and ExtTextOutW drawn with every alignment,
// background mode, quality and turn on every surface format.
#include "runner.h"

#include <string>

namespace conf {
namespace {

// Builds the LOGFONTW that the font tests here start from. A negative height asks for a character
// height, a positive one for a cell height with internal leading, and 0 for the mapper's default.
// Escapement is in tenths of a degree, so 900 is a quarter turn counterclockwise, and it is copied
// to lfOrientation so that both angles agree. lfWidth stays 0, the natural width, unless the
// caller sets it afterwards.
LOGFONTW Font(const char16_t* face, LONG height, LONG weight = FW_NORMAL, BYTE italic = 0, BYTE quality = 0,
              LONG escapement = 0, BYTE pitchAndFamily = 0) {
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfQuality = quality;
    lf.lfEscapement = escapement;
    lf.lfOrientation = escapement;
    lf.lfPitchAndFamily = pitchAndFamily;
    // Copies at most LF_FACESIZE - 1 units (31), so the last element keeps the zero from lf{} and
    // the name is terminated even when it is cut short.
    for (int i = 0; face[i] && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = WCHAR(face[i]);
    return lf;
}

// Keeps only the low byte of each UTF-16 unit, which is exact for the ASCII face names used in
// record names; two names differing only in high bytes would collide.
std::string Narrow(const char16_t* s) {
    std::string out;
    for (; *s; ++s) out.push_back(char(*s));
    return out;
}

// Records whatever font is selected in dc, as three entries: metrics, face and extents. The caller
// selects the font beforehand and puts the old one back afterwards.
void Metrics(Sink& sink, HDC dc, const std::string& name) {
    TEXTMETRICW tm{};
    ValueList v;
    v << GetTextMetricsW(dc, &tm);
    v << tm.tmHeight << tm.tmAscent << tm.tmDescent << tm.tmInternalLeading << tm.tmExternalLeading
      << tm.tmAveCharWidth << tm.tmMaxCharWidth << tm.tmWeight << tm.tmOverhang << tm.tmDigitizedAspectX
      << tm.tmDigitizedAspectY << tm.tmFirstChar << tm.tmLastChar << tm.tmDefaultChar << tm.tmBreakChar
      << tm.tmItalic << tm.tmUnderlined << tm.tmStruckOut << tm.tmPitchAndFamily << tm.tmCharSet;
    sink.Values(name + "|metrics", v.v);
    // Starts zeroed because the loop below records all LF_FACESIZE units, not just the returned
    // length; units the call leaves alone must not hold stack garbage.
    WCHAR face[LF_FACESIZE] = {};
    ValueList f;
    f << GetTextFaceW(dc, LF_FACESIZE, face);
    for (WCHAR c : face) f << c;
    sink.Values(name + "|face", f.v);
    static const char16_t* const strings[] = {u"Hello, World", u"AVATAR To WAV", u"iiiiWWWW", u"T", u"0123456789",
                                               u"The quick brown fox jumps over the lazy dog."};
    ValueList e;
    for (const char16_t* s : strings) {
        // A call that fails without touching size is recorded as -1,-1, which cannot be mistaken
        // for a real extent.
        SIZE size{-1, -1};
        int n = 0;
        while (s[n]) ++n;
        e << GetTextExtentPoint32W(dc, reinterpret_cast<const WCHAR*>(s), n, &size) << size.cx << size.cy;
    }
    sink.Values(name + "|extents", e.v);
}

// Measures without drawing, on a single memory DC. Each step puts back the font it found, and the
// "stock/fresh-dc" entry depends on that: a font left selected by an earlier loop would be
// measured there instead.
void FontMetrics(Sink& sink) {
    HDC dc = CreateCompatibleDC(nullptr);
    for (const char16_t* face : {u"Arial", u"DejaVu Sans", u"Courier New", u"Times New Roman", u"", u"Tahoma"}) {
        for (LONG h : {-8, -11, -12, -13, -16, -20, -24, -36, -48, 12, 20, 30, 0}) {
            for (LONG weight : {FW_NORMAL, FW_BOLD}) {
                for (BYTE italic : {0, 1}) {
                    // Bold and italic are tried at two heights only. Each face gives 11 heights
                    // with one variant and 2 heights with four, so 19 fonts, or 114 for the six
                    // faces.
                    if ((weight != FW_NORMAL || italic) && h != -20 && h != 12) continue;
                    LOGFONTW lf = Font(face, h, weight, italic);
                    HFONT f = CreateFontIndirectW(&lf);
                    HGDIOBJ old = SelectObject(dc, f);
                    Metrics(sink, dc,
                            "metrics/" + Narrow(face) + "/h=" + std::to_string(h) + "/w=" + std::to_string(weight) +
                                "/i=" + std::to_string(italic));
                    // The font has to leave the DC before DeleteObject, since GDI does not delete
                    // a font that is still selected.
                    SelectObject(dc, old);
                    DeleteObject(f);
                }
            }
        }
    }
    // Widths: the font scaled across by lfWidth over its natural average width.
    for (LONG width : {3, 5, 7, 10, 20, 40}) {
        LOGFONTW lf = Font(u"Arial", -20);
        lf.lfWidth = width;
        HFONT f = CreateFontIndirectW(&lf);
        HGDIOBJ old = SelectObject(dc, f);
        Metrics(sink, dc, "width/" + std::to_string(width));
        SelectObject(dc, old);
        DeleteObject(f);
    }
    // Fallbacks by pitch and family.
    for (BYTE pf : {BYTE(FIXED_PITCH | FF_MODERN), BYTE(FF_ROMAN), BYTE(FF_SWISS), BYTE(FIXED_PITCH)}) {
        // The pitch and family byte is the only thing that varies, and its number goes into the
        // name: FIXED_PITCH | FF_MODERN is 1 | 48, recorded as pf=49.
        LOGFONTW lf = Font(u"No Such Face", -20, FW_NORMAL, 0, 0, 0, pf);
        HFONT f = CreateFontIndirectW(&lf);
        HGDIOBJ old = SelectObject(dc, f);
        Metrics(sink, dc, "fallback/pf=" + std::to_string(pf));
        SelectObject(dc, old);
        DeleteObject(f);
    }
    // A fresh DC holds SYSTEM_FONT (lfWidth 7: the font scaled across).
    Metrics(sink, dc, "stock/fresh-dc");
    for (int stock : {SYSTEM_FONT, DEFAULT_GUI_FONT, ANSI_VAR_FONT, DEVICE_DEFAULT_FONT}) {
        // Stock objects belong to the system, so this loop has no DeleteObject.
        HGDIOBJ f = GetStockObject(stock);
        LOGFONTW lf{};
        ValueList v;
        v << GetObjectW(f, sizeof lf, &lf) << GetObjectType(f);
        v << lf.lfHeight << lf.lfWidth << lf.lfEscapement << lf.lfOrientation << lf.lfWeight << lf.lfItalic
          << lf.lfUnderline << lf.lfStrikeOut << lf.lfCharSet << lf.lfOutPrecision << lf.lfClipPrecision
          << lf.lfQuality << lf.lfPitchAndFamily;
        for (WCHAR c : lf.lfFaceName) v << c;
        const std::string name = "stock/" + std::to_string(stock);
        sink.Values(name + "|logfont", v.v);
        HGDIOBJ old = SelectObject(dc, f);
        Metrics(sink, dc, name);
        SelectObject(dc, old);
    }
    DeleteDC(dc);
}

// Text drawn on a filled picture: the whole surface is the record.
struct TextCase {
    const char16_t* face;
    LONG height;
    LONG weight;
    BYTE quality;
    LONG escapement;
    UINT align;
    int bkMode;
    COLORREF text, back;
    // The reference point handed to ExtTextOutW; align decides which part of the text lands on it.
    int x, y;
};

// Draws one string on a new surface, so nothing carries over between cases, and records the call's
// result and then the pixels. A surface that is not Ok leaves no record at all. The caller keeps
// ownership of clip, because SelectClipRgn works on a copy.
void Draw(Sink& sink, Format fmt, const TextCase& c, const std::string& name, const char16_t* str,
          UINT options = 0, const RECT* rect = nullptr, HRGN clip = nullptr) {
    Surface s(fmt, 96, 64, 7);
    if (!s.Ok()) return;
    LOGFONTW lf = Font(c.face, c.height, c.weight, 0, c.quality, c.escapement);
    HFONT f = CreateFontIndirectW(&lf);
    HGDIOBJ old = SelectObject(s.dc, f);
    SetTextAlign(s.dc, c.align);
    SetBkMode(s.dc, c.bkMode);
    SetTextColor(s.dc, c.text);
    SetBkColor(s.dc, c.back);
    if (clip) SelectClipRgn(s.dc, clip);
    int n = 0;
    while (str[n]) ++n;
    ValueList v;
    v << ExtTextOutW(s.dc, c.x, c.y, options, rect, reinterpret_cast<const WCHAR*>(str), UINT(n), nullptr);
    sink.Values(name + "|result", v.v);
    // Lifts the clip before the surface is captured; with no clip set this changes nothing.
    SelectClipRgn(s.dc, nullptr);
    SelectObject(s.dc, old);
    DeleteObject(f);
    s.Capture(sink, name + "|pixels");
}

void Renders(Sink& sink) {
    // Each block below copies this case and changes only the fields it varies.
    const TextCase base{u"DejaVu Sans", -20, FW_NORMAL, DEFAULT_QUALITY, 0, TA_LEFT | TA_TOP, TRANSPARENT,
                        RGB(20, 40, 200), RGB(250, 240, 10), 4, 4};
    // Alignments, both background modes, both qualities, on 32 bpp.
    for (UINT h : {UINT(TA_LEFT), UINT(TA_CENTER), UINT(TA_RIGHT)}) {
        for (UINT v : {UINT(TA_TOP), UINT(TA_BASELINE), UINT(TA_BOTTOM)}) {
            for (int mode : {TRANSPARENT, OPAQUE}) {
                for (BYTE q : {DEFAULT_QUALITY, NONANTIALIASED_QUALITY}) {
                    TextCase c = base;
                    c.align = h | v;
                    c.bkMode = mode;
                    c.quality = q;
                    // The reference point follows the alignment to keep the text on the 96 x 64
                    // surface: left-aligned text starts at 3, centred text sits on 48, half the
                    // width, and right-aligned text ends at 92. The next line does the same
                    // downwards.
                    c.x = h == TA_LEFT ? 3 : h == TA_CENTER ? 48 : 92;
                    c.y = v == TA_TOP ? 5 : v == TA_BASELINE ? 30 : 60;
                    Draw(sink, Format::Dib32, c,
                         "align/" + std::to_string(h | v) + "/mode=" + std::to_string(mode) + "/q=" + std::to_string(q),
                         u"Wag, 3!");
                }
            }
        }
    }
    // Faces, sizes and weights.
    for (const char16_t* face : {u"Arial", u"DejaVu Sans", u"Courier New", u"Times New Roman"}) {
        for (LONG h : {-8, -13, -20, -27, 12}) {
            for (LONG weight : {FW_NORMAL, FW_BOLD}) {
                TextCase c = base;
                c.face = face;
                c.height = h;
                c.weight = weight;
                Draw(sink, Format::Dib32, c,
                     "faces/" + Narrow(face) + "/h=" + std::to_string(h) + "/w=" + std::to_string(weight),
                     u"Rag@&%8");
            }
        }
    }
    // Colours: the blend toward light and dark text over light and dark ground.
    const COLORREF colours[] = {RGB(0, 0, 0), RGB(255, 255, 255), RGB(128, 128, 128), RGB(200, 30, 90),
                                RGB(10, 250, 120)};
    for (COLORREF t : colours) {
        TextCase c = base;
        // The name uses the COLORREF value, which holds blue in the high byte: RGB(200, 30, 90) is
        // 0x5A1EC8.
        c.text = t;
        Draw(sink, Format::Dib32, c, "colours/" + Hex(t, 6), u"Sog&@");
    }
    // Every surface format, grey and binary, opaque and transparent.
    for (Format fmt : kAllFormats) {
        for (BYTE q : {DEFAULT_QUALITY, NONANTIALIASED_QUALITY}) {
            for (int mode : {TRANSPARENT, OPAQUE}) {
                TextCase c = base;
                c.quality = q;
                c.bkMode = mode;
                Draw(sink, fmt, c,
                     std::string("formats/") + FormatName(fmt) + "/q=" + std::to_string(q) + "/mode=" +
                         std::to_string(mode),
                     u"Wag, 3!");
            }
        }
    }
    // Options: an opaque rectangle, a clipping rectangle, and the DC's clip.
    {
        // The text starts at (4, 4), above and left of this rectangle, so ETO_CLIPPED cuts into
        // it. The base case's background mode is TRANSPARENT, so the fill comes from ETO_OPAQUE
        // alone.
        const RECT r{10, 8, 60, 30};
        Draw(sink, Format::Dib32, base, "options/opaque", u"Wag, 3!", ETO_OPAQUE, &r);
        Draw(sink, Format::Dib32, base, "options/clipped", u"Wag, 3!", ETO_CLIPPED, &r);
        Draw(sink, Format::Dib32, base, "options/both", u"Wag, 3!", ETO_OPAQUE | ETO_CLIPPED, &r);
        HRGN clip = CreateRectRgn(12, 0, 40, 18);
        Draw(sink, Format::Dib32, base, "options/dc-clip", u"Wag, 3!", 0, nullptr, clip);
        DeleteObject(clip);
    }
}

// Draws directly instead of through Draw, as TextCase carries no lfWidth, and records pixels only.
void Widths(Sink& sink) {
    for (LONG width : {5, 7, 20}) {
        for (LONG esc : {0, 900, 300}) {
            Surface s(Format::Dib32, 96, 64, 3);
            // Leaves the whole function, so the system font drawing at the end is skipped too.
            if (!s.Ok()) return;
            LOGFONTW lf = Font(u"DejaVu Sans", -16, FW_BOLD, 0, 0, esc);
            lf.lfWidth = width;
            HFONT f = CreateFontIndirectW(&lf);
            HGDIOBJ old = SelectObject(s.dc, f);
            SetBkMode(s.dc, TRANSPARENT);
            SetTextColor(s.dc, RGB(30, 60, 90));
            // Turned text climbs from its origin, so it starts near the bottom at (40, 60); level
            // text starts at (2, 4). The count 7 is the length of the literal and must change with
            // it.
            ExtTextOutW(s.dc, esc ? 40 : 2, esc ? 60 : 4, 0, nullptr, reinterpret_cast<const WCHAR*>(u"Wide 8@"), 7,
                        nullptr);
            SelectObject(s.dc, old);
            DeleteObject(f);
            s.Capture(sink, "widths/" + std::to_string(width) + "/esc=" + std::to_string(esc) + "|pixels");
        }
    }
    // The stock SYSTEM_FONT a fresh DC holds.
    Surface s(Format::Dib32, 96, 32, 3);
    if (!s.Ok()) return;
    SetBkMode(s.dc, TRANSPARENT);
    // No font is selected here, which is what makes the DC's initial font the one drawn.
    ExtTextOutW(s.dc, 2, 2, 0, nullptr, reinterpret_cast<const WCHAR*>(u"System @8"), 9, nullptr);
    s.Capture(sink, "widths/system-font|pixels");
}

// Anchors the text at (48, 32), the middle of Draw's surface, so that it has room whichever way it
// runs. An escapement of -300 turns it 30 degrees clockwise. Six angles, three alignments and two
// qualities make 36 drawings.
void Turned(Sink& sink) {
    for (LONG esc : {900, 450, 300, 1800, 2700, -300}) {
        for (UINT align : {UINT(TA_LEFT | TA_TOP), UINT(TA_CENTER | TA_TOP), UINT(TA_RIGHT | TA_BASELINE)}) {
            for (BYTE q : {DEFAULT_QUALITY, NONANTIALIASED_QUALITY}) {
                TextCase c{u"DejaVu Sans", -16, FW_NORMAL, q, esc, align, TRANSPARENT, RGB(0, 0, 0),
                           RGB(255, 255, 255), 48, 32};
                Draw(sink, Format::Dib32, c,
                     "turned/" + std::to_string(esc) + "/align=" + std::to_string(align) + "/q=" + std::to_string(q),
                     u"Turn 7");
            }
        }
    }
}

}  // namespace

// The four groups share only the sink, so their order here settles just the order in which records
// reach it.
void RunText(Sink& sink) {
    FontMetrics(sink);
    Renders(sink);
    Widths(sink);
    Turned(sink);
}

}  // namespace conf
