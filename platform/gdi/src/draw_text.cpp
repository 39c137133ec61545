// DrawTextW: text laid out in lines inside a rectangle, the way the
// reference lays it out, position for position.
//
// Lines.  A carriage return or a line feed ends a line, and the other one
// right after it belongs to the same break (CR LF and LF CR are one break,
// CR CR two).  A break at the very end starts no further line, so "a\n" is
// one line and "a\n\n" two.  DT_SINGLELINE makes the whole text one line,
// breaks and all.
//
// Prefixes.  Unless DT_NOPREFIX, "&&" shows one '&', '&' before another
// character vanishes and marks that character, and a '&' that ends the whole
// text stays.  Of the marks on a drawn line the last one is underlined: a
// one-pixel line in the text colour from the character's left edge to one
// pixel before its right edge, one row below the ascent.  Clipped text
// clips its underline to the rectangle (and draws none outside its rows).
//
// Tabs.  With DT_EXPANDTABS a line is cut into segments at its tabs; a tab
// moves to the next stop after the text before it, stops lying every eight
// average character widths (or DT_TABSTOP's count in bits 8-15) from the
// line's start.  Every segment is drawn on its own.  A mark is found in a
// segment by taking the lengths of the segments before it off its index in
// the line, but not their tabs, so a mark after a tab underlines the
// character after it (as measured).
//
// Word breaks.  With DT_WORDBREAK each segment is measured against the room
// left on the line (the rectangle's width minus the segment's start; a
// negative room never breaks).  When it does not fit:
//   - the line ends at the last line-break opportunity among the characters
//     that fit (the pair rules of the Unicode line-breaking algorithm, which
//     break after a run of spaces, never inside one), keeping a space it
//     ends with except when centred or right-aligned;
//   - with none, if the first character that does not fit is a space, the
//     line ends before it and the next line starts after it (only that one
//     space);
//   - else (a word longer than the room) the whole word up to the next
//     space stays on the line, and the next line starts after that space.
//
// Placement.  Lines step down by tmHeight (plus tmExternalLeading with
// DT_EXTERNALLEADING); a centred line starts at (left + right - width) / 2,
// a right-aligned one at right - width; a single line is moved to
// top + height / 2 - tmHeight / 2 by DT_VCENTER (each half truncated) or
// to bottom - tmHeight by DT_BOTTOM, the external leading left out.
// Drawing stops after the line that reaches below the rectangle unless
// DT_NOCLIP; DT_CALCRECT measures every line and draws none.  The result is the bottom of the last line less the
// rectangle's top (1 where that is 0).
#include "text.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace gdi {
using namespace detail;

namespace {

// ---- line-break classes ----------------------------------------------------
// The classes of the line-breaking algorithm that matter for the pair rules
// below; every other character is alphabetic.
enum class Lb : std::uint8_t { AL, NU, SP, BA, HY, EX, SY, IS, OP, CL, CP, QU, PR, PO, GL, ID, IN, BB, NS };

Lb Classify(WCHAR c) {
    if (c >= u'0' && c <= u'9') return Lb::NU;
    switch (c) {
    case u' ': return Lb::SP;
    case u'\t': case u'|': case 0x00AD: case 0x2010: case 0x2013: case 0x2002: case 0x2003: case 0x2009:
        return Lb::BA;
    case u'-': return Lb::HY;
    case u'!': case u'?': return Lb::EX;
    case u'/': return Lb::SY;
    case u',': case u'.': case u':': case u';': return Lb::IS;
    case u'(': case u'[': case u'{': case 0x00A1: case 0x00BF: return Lb::OP;
    case u'}': return Lb::CL;
    case u')': case u']': return Lb::CP;
    case u'"': case u'\'': case 0x00AB: case 0x00BB: case 0x2018: case 0x2019: case 0x201C: case 0x201D:
        return Lb::QU;
    case u'$': case u'+': case u'\\': case 0x00A3: case 0x00A5: case 0x20AC: return Lb::PR;
    case u'%': case 0x00A2: case 0x00B0: case 0x2030: return Lb::PO;
    case 0x00A0: case 0x2007: case 0x202F: case 0x2011: return Lb::GL;
    case 0x2026: return Lb::IN;
    case 0x00B4: return Lb::BB;
    case 0x3001: case 0x3002: return Lb::CL;
    default: break;
    }
    if ((c >= 0x3040 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
        (c >= 0xAC00 && c <= 0xD7A3))
        return Lb::ID;
    return Lb::AL;
}

// Whether a line may break between s[i - 1] and s[i] (0 < i < n).
bool BreakBefore(const WCHAR* s, int i) {
    const Lb b = Classify(s[i]);
    const Lb a = Classify(s[i - 1]);
    if (b == Lb::SP) return false;
    if (b == Lb::CL || b == Lb::CP || b == Lb::EX || b == Lb::IS || b == Lb::SY) return false;
    // The class before a run of spaces decides the rules written "X SP* x".
    int j = i - 1;
    while (j > 0 && Classify(s[j]) == Lb::SP) --j;
    const Lb before = Classify(s[j]);
    if (before == Lb::OP) return false;
    if (before == Lb::QU && b == Lb::OP) return false;
    if ((before == Lb::CL || before == Lb::CP) && b == Lb::NS) return false;
    if (a == Lb::SP) return true;
    if (a == Lb::GL) return false;
    if (b == Lb::GL) return a == Lb::BA || a == Lb::HY;
    if (a == Lb::QU || b == Lb::QU) return false;
    if (b == Lb::BA || b == Lb::HY || b == Lb::NS || a == Lb::BB) return false;
    if (b == Lb::IN) return false;
    if ((a == Lb::AL && b == Lb::NU) || (a == Lb::NU && b == Lb::AL)) return false;
    if ((a == Lb::PR || a == Lb::PO) && b == Lb::AL) return false;
    if ((a == Lb::CL || a == Lb::CP || a == Lb::NU) && (b == Lb::PO || b == Lb::PR)) return false;
    if ((a == Lb::PO || a == Lb::PR) && b == Lb::OP) return false;
    if ((a == Lb::PO || a == Lb::PR || a == Lb::HY || a == Lb::IS || a == Lb::NU || a == Lb::SY) && b == Lb::NU)
        return false;
    if (a == Lb::AL && b == Lb::AL) return false;
    if (a == Lb::IS && b == Lb::AL) return false;
    if ((a == Lb::AL || a == Lb::NU) && b == Lb::OP) return false;
    if (a == Lb::CP && (b == Lb::AL || b == Lb::NU)) return false;
    return true;
}

bool IsLineBreak(WCHAR c) { return c == u'\r' || c == u'\n'; }

// ---- measuring -------------------------------------------------------------
// Positions are kept in 64 bits: a rectangle may span the whole int32 range,
// and its width, centre or a tab stop beyond it must not overflow.
using Coord = long long;

int ToInt(Coord v) { return int(std::clamp<Coord>(v, INT_MIN, INT_MAX)); }

// Pen positions along a run, as GetTextExtentPoint32W would measure every
// prefix of it: at[k] is the width of s[0 .. k).
struct Positions {
    std::vector<Coord> at;
    void Measure(text::Font* font, const WCHAR* s, int n) {
        at.assign(std::size_t(n) + 1, 0);
        for (int i = 0; i < n;) {
            const bool pair = s[i] >= 0xD800 && s[i] < 0xDC00 && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000;
            const int units = pair ? 2 : 1;
            const LONG w = font ? RunWidth(*font, s + i, units) : 0;
            at[std::size_t(i) + 1] = at[std::size_t(i)] + (pair ? 0 : w);
            if (pair) at[std::size_t(i) + 2] = at[std::size_t(i)] + w;
            i += units;
        }
    }
    // How many characters from `from` fit in `room` pixels.
    int Fit(int from, int n, Coord room) const {
        int m = 0;
        while (m < n && at[std::size_t(from + m + 1)] - at[std::size_t(from)] <= room) ++m;
        return m;
    }
    Coord Width(int from, int n) const { return at[std::size_t(from + n)] - at[std::size_t(from)]; }
};

struct Segment {
    int start = 0, length = 0;  // in the stripped line
    Coord x = 0;                // from the line's start
};

// One laid-out line: its text with the prefixes taken out, the segments
// drawn, its width and where the next line starts in the caller's text.
struct Line {
    std::u16string text;
    std::vector<int> source;  // text[k] came from the caller's text at source[k] (source[size] = end)
    std::vector<int> marks;   // characters marked by '&'
    std::vector<Segment> segments;
    Positions pos;
    Coord width = 0;
    int next = 0;
};

struct Layout {
    const WCHAR* str;
    int count;
    UINT format;
    Coord room;  // the rectangle's width
    Coord tabWidth;
    text::Font* font;

    bool Has(UINT f) const { return (format & f) != 0; }

    // The logical line from `at`: up to a line break (or the end), prefixes
    // taken out.
    void Strip(int at, Line& line) const {
        const bool single = Has(DT_SINGLELINE), prefixes = !Has(DT_NOPREFIX);
        line.text.clear();
        line.source.clear();
        line.marks.clear();
        int i = at;
        while (i < count && (single || !IsLineBreak(str[i]))) {
            const int from = i;
            if (prefixes && str[i] == u'&' && i + 1 < count) {
                if (str[i + 1] == u'&') {
                    i += 2;
                    line.source.push_back(from);
                    line.text.push_back(u'&');
                    continue;
                }
                ++i;
                if (!single && IsLineBreak(str[i])) break;
                if (!(str[i] == u'\t' && Has(DT_EXPANDTABS))) line.marks.push_back(int(line.text.size()));
            }
            line.source.push_back(from);
            line.text.push_back(str[i]);
            ++i;
        }
        line.source.push_back(i);
    }

    // Lays out the line that starts at `at`.
    void Next(int at, Line& line) const {
        Strip(at, line);
        const int n = int(line.text.size());
        const WCHAR* s = line.text.data();
        line.pos.Measure(font, s, n);
        line.segments.clear();
        const bool wordBreak = Has(DT_WORDBREAK) && !Has(DT_SINGLELINE);
        const bool trimSpace = Has(DT_CENTER) || Has(DT_RIGHT);
        Coord x = 0;
        int k = 0;
        for (;;) {
            int end = k;
            while (end < n && !(Has(DT_EXPANDTABS) && s[end] == u'\t')) ++end;
            const int len = end - k;
            if (wordBreak) {
                const Coord left = room - x;
                const int fit = left < 0 ? len : line.pos.Fit(k, len, left);
                if (fit < len) {
                    int keep, resume;
                    int p = fit;
                    while (p > 0 && !BreakBefore(s + k, p)) --p;
                    if (p > 0) {
                        keep = (trimSpace && s[k + p - 1] == u' ') ? p - 1 : p;
                        resume = p;
                    } else if (s[k + fit] == u' ') {
                        keep = fit;
                        resume = fit + 1;
                    } else {
                        keep = fit;
                        while (keep < len && s[k + keep] != u' ') ++keep;
                        resume = keep < len ? keep + 1 : keep;
                    }
                    line.segments.push_back({k, keep, x});
                    line.width = x + line.pos.Width(k, keep);
                    line.next = line.source[std::size_t(k + resume)];
                    return;
                }
            }
            line.segments.push_back({k, len, x});
            const Coord w = line.pos.Width(k, len);
            if (end == n) {
                line.width = x + w;
                break;
            }
            x = ((x + w) / tabWidth + 1) * tabWidth;
            k = end + 1;
        }
        // The whole logical line was laid out: its break goes with it.
        int i = line.source.back();
        if (i < count && IsLineBreak(str[i]) && !Has(DT_SINGLELINE)) {
            const WCHAR first = str[i++];
            if (i < count && IsLineBreak(str[i]) && str[i] != first) ++i;
        }
        line.next = i;
    }
};

// The underline of a marked character at (x0, x1) on row y.
void Underline(HDC dc, const RECT& rc, bool clip, Coord x0, Coord x1, Coord y) {
    if (clip) {
        if (y < rc.top || y > rc.bottom) return;
        x0 = std::max<Coord>(x0, rc.left);
        x1 = std::min<Coord>(x1, rc.right);
        if (x0 >= x1) return;
    }
    HPEN pen = CreatePen(PS_SOLID, 1, GetTextColor(dc));
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, ToInt(x0), ToInt(y), nullptr);
    LineTo(dc, ToInt(x1), ToInt(y));
    SelectObject(dc, old);
    DeleteObject(pen);
}

}  // namespace

int DrawTextW(HDC dc, const WCHAR* str, int count, RECT* rect, UINT format) {
    Dc* d = LookupDc(dc);
    if (!d || !str || !rect) return 0;
    TEXTMETRICW tm{};
    if (!GetTextMetricsW(dc, &tm)) return 0;
    int tabChars = 8;
    if (format & DT_TABSTOP) {
        // The tab count takes the place of the flags in bits 8-15.
        if ((format >> 8) & 0xFF) tabChars = int((format >> 8) & 0xFF);
        format &= ~0xFF00u;
    }
    const Coord lineHeight = tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
    if (count == 0) return int(lineHeight);
    if (count < 0) {
        count = 0;
        while (str[count]) ++count;
    }
    const bool calc = format & DT_CALCRECT, single = format & DT_SINGLELINE, noClip = format & DT_NOCLIP;
    if (count == 0) {
        if (calc) {
            rect->right = rect->left;
            rect->bottom = ToInt(rect->top + (single ? lineHeight : 0));
        }
        return int(lineHeight);
    }

    if (!calc && d->recorder) {
        soft::RecordedOp op = TransferRecord(soft::OpKind::DrawText, rect->left, rect->top,
                                             rect->right - rect->left, rect->bottom - rect->top, 0);
        op.text.assign(str, str + count);
        op.options = format;
        op.color = d->state.textColor;
        RecordOp(*d, op);
    }

    const RECT rc = *rect;
    const Coord tabWidth = std::max<Coord>(1, Coord(tabChars) * tm.tmAveCharWidth);
    Layout layout{str, count, format, Coord(rc.right) - rc.left, tabWidth, nullptr};
    const UINT options = noClip ? 0 : ETO_CLIPPED;
    Coord y = rc.top, widest = 0;
    Line line;
    int at = 0;
    do {
        {
            std::lock_guard lock(text::TextLock());
            layout.font = SelectedFont(*d);
            layout.Next(at, line);
        }
        at = line.next;
        widest = std::max(widest, line.width);
        Coord lineY = y;
        if (single) {
            // Placed by the text's own height; the external leading only
            // follows the line.
            if (format & DT_VCENTER) {
                lineY = rc.top + (Coord(rc.bottom) - rc.top) / 2 - Coord(tm.tmHeight) / 2;
            } else if (format & DT_BOTTOM) {
                lineY = rc.bottom - Coord(tm.tmHeight);
            }
        }
        y = lineY + lineHeight;
        if (calc) continue;
        Coord lineX = rc.left;
        if (format & DT_CENTER) lineX = (Coord(rc.left) + rc.right - line.width) / 2;
        else if (format & DT_RIGHT) lineX = rc.right - line.width;
        // The last mark within what is drawn; each segment passed takes its
        // length (not its tab) off the mark's index.
        const int drawnEnd = line.segments.back().start + line.segments.back().length;
        int mark = -1;
        for (int m : line.marks)
            if (m < drawnEnd) mark = m;
        for (std::size_t i = 0; i < line.segments.size(); ++i) {
            const Segment& seg = line.segments[i];
            const bool last = i + 1 == line.segments.size();
            if (!last || seg.length > 0) {
                DrawTextRun(*d, ToInt(lineX + seg.x), ToInt(lineY), options, &rc, line.text.data() + seg.start,
                            UINT(seg.length));
            }
            if (mark < 0) continue;
            if (mark < seg.length) {
                const Coord x0 = lineX + seg.x + line.pos.Width(seg.start, mark);
                const Coord x1 = lineX + seg.x + line.pos.Width(seg.start, mark + 1) - 1;
                Underline(dc, rc, !noClip, x0, x1, lineY + tm.tmAscent + 1);
                mark = -1;
            } else {
                mark -= seg.length;
            }
        }
    } while (at < count && (calc || noClip || y <= rc.bottom));

    if (calc) {
        rect->right = ToInt(rect->left + widest);
        rect->bottom = ToInt(y);
    }
    // A height of zero would read as failure: the reference answers 1.
    const int height = ToInt(y - rc.top);
    return height ? height : 1;
}

}  // namespace gdi
