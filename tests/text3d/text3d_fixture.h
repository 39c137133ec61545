// Shared pieces of the three-dimensional text tests: a binary (not
// antialiased) test font, so that a copy drawn twice covers the same pixels
// exactly, the text operations a recorder saw, and the DC state the calls
// must give back.
#pragma once

#include "effect/fixture.h"

#include <duvivu15r.h>
#include <gdi/soft.h>
#include <kernel/dizazi15d.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace t3d {

using namespace gdi;
using duvtest::Canvas;

constexpr COLORREF kBackground = RGB(192, 192, 192);
constexpr COLORREF kFace = RGB(200, 0, 0);
constexpr COLORREF kHighlight = RGB(255, 255, 255);
constexpr COLORREF kShadow = RGB(0, 0, 120);

// The 32-bpp pixel a COLORREF becomes in a top-down DIB (0x00RRGGBB).
inline std::uint32_t Pixel(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

class TestFont {
public:
    explicit TestFont(int height = -16, BYTE quality = NONANTIALIASED_QUALITY, const WCHAR* face = u"DejaVu Sans") {
        LOGFONTW lf{};
        lf.lfHeight = height;
        lf.lfWeight = FW_NORMAL;
        lf.lfQuality = quality;
        for (int i = 0; face[i] && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = face[i];
        font_ = CreateFontIndirectW(&lf);
    }
    ~TestFont() { DeleteObject(font_); }
    TestFont(const TestFont&) = delete;
    TestFont& operator=(const TestFont&) = delete;
    HFONT get() const { return font_; }

private:
    HFONT font_ = nullptr;
};

// A canvas cleared to the background colour.
inline void Clear(Canvas& c) { c.Fill([](int, int) { return Pixel(kBackground); }); }

// A rectangle the tests can compare and print.
struct Box {
    int left, top, right, bottom;
    Box() = default;
    constexpr Box(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
    Box(const RECT& r) : left(r.left), top(r.top), right(r.right), bottom(r.bottom) {}
    RECT rect() const { return RECT{left, top, right, bottom}; }
    Box Moved(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    bool operator==(const Box&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const Box& r) {
    return os << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
}

// Rectangles of the recorded text drawings.  Measurements with DT_CALCRECT
// draw nothing and are left out.
inline Box OpBox(const soft::RecordedOp& op) { return Box{op.x, op.y, op.x + op.width, op.y + op.height}; }

// A DrawTextW call: its rectangle, format and the DC's text colour.
struct TextIn {
    Box box;
    UINT format;
    COLORREF color;
    bool operator==(const TextIn&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const TextIn& t) {
    return os << t.box << " format " << std::hex << t.format << " colour " << t.color << std::dec;
}

inline std::vector<TextIn> DrawnTexts(const soft::Recording& ops) {
    std::vector<TextIn> out;
    for (const auto& op : ops)
        if (op.kind == soft::OpKind::DrawText && !(op.options & DT_CALCRECT))
            out.push_back({OpBox(op), op.options, op.color});
    return out;
}

struct TextAt {
    int x, y;
    std::u16string text;
    bool operator==(const TextAt&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const TextAt& t) {
    os << "(" << t.x << "," << t.y << " \"";
    for (char16_t ch : t.text) os << (ch < 128 ? char(ch) : '?');
    return os << "\")";
}

inline std::vector<TextAt> TextOuts(const soft::Recording& ops) {
    std::vector<TextAt> out;
    for (const auto& op : ops)
        if (op.kind == soft::OpKind::ExtTextOut) out.push_back({op.x, op.y, op.text});
    return out;
}

// What a call must leave as it found it.
struct DcState {
    HGDIOBJ font;
    COLORREF textColor;
    int bkMode;
    UINT textAlign;
    bool operator==(const DcState&) const = default;
};
inline DcState StateOf(HDC dc) {
    return {GetCurrentObject(dc, OBJ_FONT), GetTextColor(dc), GetBkMode(dc), GetTextAlign(dc)};
}
inline std::ostream& operator<<(std::ostream& os, const DcState& s) {
    return os << "{font " << s.font << ", colour " << std::hex << s.textColor << std::dec << ", mode " << s.bkMode
              << ", align " << s.textAlign << "}";
}

}  // namespace t3d
