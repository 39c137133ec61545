// Fonts as the text code sees them: a LOGFONTW resolved to a font file
// through fontconfig, opened once with FreeType, and sized by Windows'
// rules.
//
// Resolution follows what a GDI on fontconfig does with the same files:
//   * a face name that is an installed family (any of a file's family
//     names, compared without regard to case) is that family;
//   * any other name (Arial, System, MS Shell Dlg, the empty name) falls
//     back by pitch and family: FIXED_PITCH or FF_MODERN to the system's
//     "Courier New", FF_ROMAN to its "Times New Roman", everything else to
//     its "Arial", each as fontconfig substitutes them;
//   * within the family only two weights exist (regular below 550, bold
//     from there) and the upright or italic style.
//
// Sizes: lfHeight < 0 is the em height in pixels; > 0 is the cell height
// (usWinAscent + usWinDescent scaled), turned into the em height rounded
// to whole pixels; 0 is a cell height of 16.  Ascent and descent are
// usWinAscent and usWinDescent scaled to that em and rounded.  lfWidth
// scales the font across by lfWidth / (its natural tmAveCharWidth): the
// hinted advances scaled and rounded up, the outlines through FreeType's
// transform (SYSTEM_FONT, lfWidth 7, is the one that matters).
#pragma once

#include <gdi/gdi.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

typedef struct FT_FaceRec_* FT_Face;

namespace gdi::detail::text {

// One rendered glyph.  `levels` holds one coverage class per pixel, row by
// row: 0 .. 15 for antialiased text (the classes the blend uses), 0 or 15
// for binary text.  (left, top) place it from the pen position, top
// counted upwards from the baseline as FreeType does.
struct Glyph {
    int left = 0, top = 0;
    int width = 0, height = 0;
    std::vector<std::uint8_t> levels;
    // Per row, the columns [spanFirst, spanLast) outside which it is empty.
    std::vector<std::uint16_t> spanFirst, spanLast;
    // Each row's span cut into groups of eight columns from spanFirst on
    // (the last one shorter), row by row, the empty ones left out: what the
    // vector blend walks when nothing clips the glyph.  `classes` holds the
    // group's classes a byte each, first column lowest, zero past `count`.
    struct Group {
        std::uint64_t classes;
        std::uint16_t row, column;
        std::uint8_t count;
    };
    std::vector<Group> groups;
    // The pen's advance in 26.6 pixels along x and y (y up), for turned text.
    long advanceX = 0, advanceY = 0;
};

// A LOGFONTW realised: the face, its size and Windows' metrics.
struct Font {
    FT_Face face = nullptr;
    int ppem = 0;          // em height in pixels
    int widthNum = 0, widthDen = 0;  // lfWidth over the natural average width, when set
    TEXTMETRICW tm{};
    std::u16string faceName;  // what GetTextFaceW reports
    int escapement = 0;       // tenths of a degree
    // Underline and strikeout strokes, when the font has them: the first
    // row's offset below the baseline (negative: above) and the rows.
    bool underline = false, strikeOut = false;
    int underlineTop = 0, underlineRows = 1, strikeTop = 0, strikeRows = 1;
    // Grey glyphs, or binary ones: NONANTIALIASED_QUALITY, or a size whose
    // gasp entry asks for no grey (Liberation Sans from 9 to 17 pixels).
    bool antialiased = true;
    // Advances of the unturned font by character, grey and binary hinting.
    std::unordered_map<char32_t, int> advances, binaryAdvances;
    // Rendered glyphs by (character << 1) | binary; the first 256 characters
    // also straight from an array (map nodes never move).
    std::unordered_map<std::uint64_t, Glyph> glyphs;
    const Glyph* latinGlyphs[2][256] = {};
    int latinAdvances[2][256];
    Font() {
        for (auto& row : latinAdvances)
            for (int& a : row) a = -1;
    }
};

// Every use of FreeType and of the caches goes through this lock: FT_Face
// objects are not safe for concurrent use.
std::mutex& TextLock();

// The realised font of a LOGFONTW, cached for the life of the process;
// null only when no font at all is installed.  Call with TextLock held.
Font* Realize(const LOGFONTW& lf);

// Whole-pixel advance of a character in the unturned font, hinted: GDI
// measures every font with the grey hinter's advances (binary = false),
// and steps the pen of unturned binary glyphs by the monochrome hinter's
// (binary = true).  Call with TextLock held.  The first 256 characters come
// straight from the font's array once measured: every run width and pen
// step asks, a character at a time.
int MeasureAdvance(Font& font, char32_t ch, bool binary);
inline int Advance(Font& font, char32_t ch, bool binary = false) {
    if (ch < 256) {
        const int a = font.latinAdvances[binary][ch];
        if (a >= 0) return a;
    }
    return MeasureAdvance(font, ch, binary);
}

// The glyph of a character, rendered for `binary` (1-bpp targets and
// non-antialiased fonts) or grey.  Call with TextLock held.
const Glyph& RenderGlyph(Font& font, char32_t ch, bool binary);

}  // namespace gdi::detail::text
