// Three-dimensional text, straight and turned: every style at four angles on
// 32- and 8-bpp surfaces, the alignments, word breaking, the offsets of the
// drop shadow and the extrusions, the caller's font or the DC's own, a
// pattern for the face, and the state the DC is left in.
#include "runner.h"

#include <duvivu15r.h>

#include <string>

namespace conf {
namespace {

// Colours the 8-bpp table holds exactly (the base colours), so that the
// surfaces of both depths show the same text.
const COLORREF kBackground = RGB(192, 192, 192);
const COLORREF kFace = RGB(255, 0, 0);
const COLORREF kHighlight = RGB(255, 255, 255);
const COLORREF kShadow = RGB(18, 52, 86);

constexpr int kAngles[] = {0, 900, 300, -450};

struct FontChoice {
    const char* name;
    const WCHAR* face;
    int height;
    int weight;
    BYTE quality;
};

const FontChoice kSans{"sans20", GDI_WIDE("DejaVu Sans"), -20, FW_NORMAL, NONANTIALIASED_QUALITY};
// Whole-pixel advances that do not depend on hinting, so that this font's
// runs measure the same on every GDI and the block layout can be compared
// apart from the measuring.
const FontChoice kMono{"mono18bold", GDI_WIDE("DejaVu Sans Mono"), -18, FW_BOLD, NONANTIALIASED_QUALITY};
const FontChoice kFonts[] = {
    kSans,
    {"serif16aa", GDI_WIDE("DejaVu Serif"), -16, FW_NORMAL, DEFAULT_QUALITY},
    kMono,
    {"sans24aa", GDI_WIDE("DejaVu Sans"), -24, FW_NORMAL, ANTIALIASED_QUALITY},
};

HFONT MakeFont(const FontChoice& choice) {
    LOGFONTW lf{};
    lf.lfHeight = choice.height;
    lf.lfWeight = choice.weight;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = choice.quality;
    for (int i = 0; choice.face[i] && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = choice.face[i];
    return CreateFontIndirectW(&lf);
}

// One call of either function; angle 0 goes to the straight one unless
// turned is set (the turned function hands angle 0 on itself).
struct Call {
    const WCHAR* text = GDI_WIDE("3-D Text\r\nline two");
    RECT rect{8, 6, 172, 94};
    int angle = 0;
    bool turned = false;
    std::uint32_t flags = 0;
    int offsetX = 4, offsetY = 3;
    COLORREF textColor = kFace;
    HFONT font = nullptr;
    HDC patternDC = nullptr;
    // The DC's text alignment before the call: the turned text sets its
    // own and restores this one; DrawTextW lays out from it.
    UINT presetAlign = TA_TOP;

    int Run(HDC dc) const {
        if (!turned && angle == 0)
            return Qor_EfxDraw3dText(dc, text, &rect, flags, offsetX, offsetY, textColor, kHighlight, kShadow, font,
                                     patternDC);
        return Qor_EfxDrawRotated3dText(dc, text, &rect, angle, flags, offsetX, offsetY, textColor, kHighlight,
                                        kShadow, font, patternDC);
    }
};

constexpr int kWidth = 180, kHeight = 100;

void Clear(const Surface& s) {
    HBRUSH b = CreateSolidBrush(kBackground);
    HGDIOBJ old = SelectObject(s.dc, b);
    PatBlt(s.dc, 0, 0, s.width, s.height, PATCOPY);
    SelectObject(s.dc, old);
    DeleteObject(b);
}

// Runs the call on a fresh surface and records its result, what the DC
// holds afterwards and the pixels.
void Record(Sink& sink, const std::string& group, const Call& call, Format format = Format::Dib32,
            HFONT selected = nullptr) {
    Surface s(format, kWidth, kHeight);
    Clear(s);
    HGDIOBJ before = selected ? SelectObject(s.dc, selected) : GetCurrentObject(s.dc, OBJ_FONT);
    SetTextColor(s.dc, RGB(0, 255, 0));
    SetBkMode(s.dc, OPAQUE);
    SetTextAlign(s.dc, call.presetAlign);
    // A clip region the turned text removes and the straight text keeps.
    HRGN clip = CreateRectRgn(0, 0, kWidth - 2, kHeight - 1);
    SelectClipRgn(s.dc, clip);
    DeleteObject(clip);

    ValueList v;
    v << call.Run(s.dc);
    const HGDIOBJ after = GetCurrentObject(s.dc, OBJ_FONT);
    v << (after == (selected ? HGDIOBJ(selected) : before)) << GetTextColor(s.dc) << GetBkMode(s.dc)
      << GetTextAlign(s.dc);
    HRGN probe = CreateRectRgn(0, 0, 0, 0);
    v << GetClipRgn(s.dc, probe);
    DeleteObject(probe);
    if (selected) SelectObject(s.dc, before);
    sink.Values(group + "|results", v.v);
    s.Capture(sink, group + "|pixels");
}

std::string AngleName(int angle) { return "angle=" + std::to_string(angle); }

void Styles(Sink& sink, HFONT font) {
    for (Format f : {Format::Dib32, Format::Dib8}) {
        for (int angle : kAngles) {
            for (std::uint32_t style = 0; style < 12; ++style) {
                Call c;
                c.angle = angle;
                c.flags = style | 0x10 | 0x100;  // centred both ways
                c.font = font;
                Record(sink, std::string("text3d/styles/") + FormatName(f) + "/" + AngleName(angle) +
                                 "/style=" + std::to_string(style), c, f);
            }
        }
    }
}

void Alignments(Sink& sink, HFONT font) {
    for (int angle : {0, 300, 900}) {
        for (std::uint32_t h : {0x00u, 0x10u, 0x20u, 0x30u}) {
            for (std::uint32_t v : {0x000u, 0x100u, 0x200u, 0x300u}) {
                Call c;
                c.angle = angle;
                c.flags = 2 | h | v;
                c.font = font;
                Record(sink, "text3d/align/" + AngleName(angle) + "/h=" + Hex(h, 2) + "/v=" + Hex(v, 3), c);
            }
        }
    }
    // The turned text with angle 0 is the straight one, refusals included.
    for (std::uint32_t flags : {0x32u, 0x302u, 0x112u, 12u}) {
        Call c;
        c.turned = true;
        c.flags = flags;
        c.font = font;
        Record(sink, "text3d/align/turned-angle0/flags=" + Hex(flags, 4), c);
    }
}

void WordBreaks(Sink& sink, HFONT font) {
    for (int angle : {0, 900}) {
        for (std::uint32_t wrap : {0u, 0x1000u}) {
            for (std::uint32_t h : {0x00u, 0x10u, 0x20u}) {
                Call c;
                c.text = GDI_WIDE("A longer text that breaks between its words\tand a tab");
                c.rect = {10, 4, 120, 96};
                c.angle = angle;
                c.flags = 1 | h | wrap | 0x200;
                c.font = font;
                Record(sink, "text3d/wordbreak/" + AngleName(angle) + "/flags=" + Hex(c.flags, 4), c);
            }
        }
    }
    // Taller than its rectangle: the whole rectangle, clipped at the bottom.
    for (std::uint32_t v : {0x000u, 0x100u, 0x200u}) {
        Call c;
        c.text = GDI_WIDE("one\r\ntwo\r\nthree\r\nfour\r\nfive");
        c.rect = {20, 10, 160, 60};
        c.flags = 1 | v;
        c.font = font;
        Record(sink, "text3d/tall/v=" + Hex(v, 3), c);
    }
}

void Offsets(Sink& sink, HFONT font) {
    const POINT offsets[] = {{0, 0}, {6, 0}, {0, -5}, {-7, 4}, {10, 10}, {-3, -9}, {25, -2}, {1, 1}};
    for (int angle : {0, 300, -450}) {
        for (std::uint32_t style : {5u, 6u, 7u}) {
            for (const POINT& o : offsets) {
                Call c;
                c.angle = angle;
                c.flags = style | 0x10 | 0x100;
                c.offsetX = o.x;
                c.offsetY = o.y;
                c.font = font;
                Record(sink, "text3d/offsets/" + AngleName(angle) + "/style=" + std::to_string(style) + "/" +
                                 std::to_string(o.x) + "," + std::to_string(o.y), c);
            }
        }
    }
}

// Other faces, given as the argument or already selected in the DC, and the
// DC's own default font.
void Fonts(Sink& sink) {
    for (const FontChoice& choice : kFonts) {
        HFONT font = MakeFont(choice);
        for (int angle : {0, 300}) {
            for (bool given : {true, false}) {
                Call c;
                c.angle = angle;
                c.flags = 9 | 0x10 | 0x100;
                c.font = given ? font : nullptr;
                Record(sink, std::string("text3d/fonts/") + choice.name + "/" + AngleName(angle) +
                                 (given ? "/argument" : "/selected"), c, Format::Dib32, given ? nullptr : font);
            }
        }
        DeleteObject(font);
    }
    for (int angle : kAngles) {
        Call c;
        c.angle = angle;
        c.flags = 1;
        Record(sink, "text3d/fonts/default/" + AngleName(angle), c);
    }
}

// The face filled from a pattern whose origin is the caller's rectangle.
void Patterns(Sink& sink, HFONT font) {
    Surface pattern(Format::Dib32, kWidth, kHeight, 77);
    for (Format f : {Format::Dib32, Format::Dib8}) {
        for (int angle : {0, 900, -450}) {
            for (std::uint32_t style : {0u, 5u, 7u, 9u}) {
                for (std::uint32_t align : {0x000u, 0x210u}) {
                    Call c;
                    c.angle = angle;
                    c.flags = style | align;
                    c.patternDC = pattern.dc;
                    c.font = font;
                    Record(sink, std::string("text3d/pattern/") + FormatName(f) + "/" + AngleName(angle) +
                                     "/style=" + std::to_string(style) + "/align=" + Hex(align, 3), c, f);
                }
            }
        }
    }
    // Without a font argument the mask is drawn in the mask DC's own font.
    Call c;
    c.flags = 2;
    c.patternDC = pattern.dc;
    Record(sink, "text3d/pattern/no-font", c, Format::Dib32, font);
}

// Lines of the turned block: carriage returns start lines, line feeds only
// end runs.
void Blocks(Sink& sink, HFONT font) {
    const struct {
        const char* name;
        const WCHAR* text;
    } texts[] = {
        {"two-lines", GDI_WIDE("Ab\r\nC")},
        {"lf-only", GDI_WIDE("Ab\nC")},
        {"cr-only", GDI_WIDE("\r\r\r")},
        {"three", GDI_WIDE("first\rsecond line\rthird")},
        {"empty", GDI_WIDE("")},
    };
    for (const auto& t : texts) {
        for (int angle : {900, 300, -450, 1800}) {
            Call c;
            c.text = t.text;
            c.angle = angle;
            c.flags = 1 | 0x10 | 0x100;
            c.font = font;
            Record(sink, std::string("text3d/blocks/") + t.name + "/" + AngleName(angle), c);
        }
    }
}

// The block layout with a font whose runs measure alike everywhere, at the
// quarter turns, where a turned glyph is the upright one turned exactly.
void Layout(Sink& sink) {
    HFONT font = MakeFont(kMono);
    for (int angle : {900, 1800, 2700, -900}) {
        for (std::uint32_t style = 0; style < 12; ++style) {
            Call c;
            c.text = GDI_WIDE("Mono\r\nblock\nruns\rend");
            c.angle = angle;
            c.flags = style | 0x10 | 0x100;
            c.font = font;
            Record(sink, "text3d/layout/" + AngleName(angle) + "/style=" + std::to_string(style), c);
        }
        for (std::uint32_t align : {0x000u, 0x010u, 0x020u, 0x100u, 0x200u, 0x220u}) {
            Call c;
            c.text = GDI_WIDE("Mono\r\nblock");
            c.angle = angle;
            c.flags = 1 | align;
            c.font = font;
            Record(sink, "text3d/layout/" + AngleName(angle) + "/align=" + Hex(align, 3), c);
        }
    }
    DeleteObject(font);
}

// The DC's state: alignment, colour and mode come back, the turned text
// leaves no clip region.
void State(Sink& sink, HFONT font) {
    for (int angle : {0, 300}) {
        Call c;
        c.angle = angle;
        c.flags = 7;
        c.font = font;
        c.presetAlign = TA_BASELINE | TA_RIGHT;
        Record(sink, "text3d/state/" + AngleName(angle), c);
    }
}

void Narrow(Sink& sink, HFONT font) {
    for (int angle : {0, 300}) {
        Surface s(Format::Dib32, kWidth, kHeight);
        Clear(s);
        const RECT r{8, 6, 172, 94};
        ValueList v;
        v << (angle == 0 ? Qor_EfxDraw3dTextA(s.dc, "Narrow 3-D", &r, 4 | 0x10, 0, 0, kFace, kHighlight, kShadow,
                                              font, nullptr)
                         : Qor_EfxDrawRotated3dTextA(s.dc, "Narrow 3-D", &r, angle, 4 | 0x10, 0, 0, kFace,
                                                     kHighlight, kShadow, font, nullptr));
        v << Qor_EfxDraw3dTextA(s.dc, nullptr, &r, 0, 0, 0, kFace, kHighlight, kShadow, font, nullptr);
        sink.Values("text3d/narrow/" + AngleName(angle) + "|results", v.v);
        s.Capture(sink, "text3d/narrow/" + AngleName(angle) + "|pixels");
    }
}

}  // namespace

void RunText3d(Sink& sink) {
    HFONT font = MakeFont(kSans);
    Styles(sink, font);
    Alignments(sink, font);
    WordBreaks(sink, font);
    Offsets(sink, font);
    Fonts(sink);
    Patterns(sink, font);
    Blocks(sink, font);
    Layout(sink);
    State(sink, font);
    Narrow(sink, font);
    DeleteObject(font);
}

}  // namespace conf
