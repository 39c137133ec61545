// Glyph rendering and its cache.
//
// Grey glyphs are FreeType's hinted outlines (FT_LOAD_DEFAULT) rendered
// with 256 levels of coverage v and quantised to 16 classes:
//     L = 0 for v < 16, else (v - 16) / 15        (0 .. 15, 15 = full)
// Binary glyphs use the monochrome hinter and renderer (FT_LOAD_TARGET_MONO,
// FT_RENDER_MODE_MONO); their set pixels are class 15.  Turned fonts are
// rendered through FreeType's transform, the glyph's placement and advance
// coming back already turned.
//
// Each realised font (one face, size, angle and quality) keeps its glyphs
// by (glyph index, binary), so a warm line costs one hash look-up a glyph.
#include "glyph_cache.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

namespace gdi::detail::text {

namespace {

// The glyph transform: lfWidth's scale across, then the turn.
bool Transform(const Font& font, bool turned, double m[4]) {
    const double sx = font.widthDen > 0 ? double(font.widthNum) / double(font.widthDen) : 1.0;
    double c = 1.0, s = 0.0;
    if (turned && font.escapement % 3600 != 0) {
        const double a = font.escapement * (3.14159265358979323846 / 1800.0);
        c = std::cos(a), s = std::sin(a);
    }
    m[0] = c * sx, m[1] = -s, m[2] = s * sx, m[3] = c;
    return sx != 1.0 || s != 0.0 || c != 1.0;
}

void SetSize(Font& font, bool turned) {
    FT_Face face = font.face;
    FT_Set_Pixel_Sizes(face, FT_UInt(font.ppem), FT_UInt(font.ppem));
    double t[4];
    if (Transform(font, turned, t)) {
        FT_Matrix m;
        // A width scale alone is cut to 16.16, not rounded, as the
        // reference's glyphs have it (measured: the grey levels of glyphs
        // of fonts of the caller's width).
        m.xx = t[1] == 0.0 && t[2] == 0.0 ? FT_Fixed(t[0] * 65536.0) : FT_Fixed(std::lround(t[0] * 65536.0));
        m.xy = FT_Fixed(std::lround(t[1] * 65536.0));
        m.yx = FT_Fixed(std::lround(t[2] * 65536.0));
        m.yy = FT_Fixed(std::lround(t[3] * 65536.0));
        FT_Set_Transform(face, &m, nullptr);
    } else {
        FT_Set_Transform(face, nullptr, nullptr);
    }
}

}  // namespace

const Glyph& RenderGlyph(Font& font, char32_t ch, bool binary) {
    if (ch < 256 && font.latinGlyphs[binary][ch]) return *font.latinGlyphs[binary][ch];
    const std::uint64_t key = (std::uint64_t(ch) << 1) | (binary ? 1 : 0);
    if (auto it = font.glyphs.find(key); it != font.glyphs.end()) return it->second;
    Glyph g;
    FT_Face face = font.face;
    const FT_Int32 load = binary ? (FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO) : FT_LOAD_DEFAULT;
    // The glyph's box in its own unturned space, whole pixels, y up: its
    // hinted metrics cut to the font's cell (ascent above the baseline,
    // descent below).  Turned, the box's corners are turned and the glyph
    // keeps what falls in their bounding box.
    long boxLeft = 0, boxRight = 0, boxTop = 0, boxBottom = 0;
    SetSize(font, false);
    if (FT_Load_Char(face, ch, load) == 0) {
        const FT_Glyph_Metrics& m = face->glyph->metrics;
        boxLeft = m.horiBearingX >> 6;
        boxRight = (m.horiBearingX + m.width + 63) >> 6;
        boxTop = std::min<long>((m.horiBearingY + 63) >> 6, font.tm.tmAscent);
        boxBottom = std::max<long>((m.horiBearingY - m.height) >> 6, -long(font.tm.tmDescent));
    }
    double t[4];
    if (Transform(font, true, t)) {
        double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
        for (long cx : {boxLeft, boxRight}) {
            for (long cy : {boxBottom, boxTop}) {
                const double tx = cx * t[0] + cy * t[1], ty = cx * t[2] + cy * t[3];
                x0 = std::min(x0, tx), x1 = std::max(x1, tx), y0 = std::min(y0, ty), y1 = std::max(y1, ty);
            }
        }
        boxLeft = long(std::floor(x0)), boxRight = long(std::ceil(x1));
        boxBottom = long(std::floor(y0)), boxTop = long(std::ceil(y1));
    }
    SetSize(font, true);
    if (FT_Load_Char(face, ch, load) == 0 &&
        FT_Render_Glyph(face->glyph, binary ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) == 0) {
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        // Glyphs wider or taller than 65535 pixels are not drawn.
        const bool fits = bm.width < 0xFFFF && bm.rows < 0xFFFF;
        g.width = fits ? int(bm.width) : 0;
        g.height = fits ? int(bm.rows) : 0;
        g.advanceX = slot->advance.x;
        g.advanceY = slot->advance.y;
        // 16 bytes of padding: vector blends read a row's tail sixteen at a time.
        g.levels.assign(std::size_t(g.width) * std::size_t(g.height) + 16, 0);
        for (int y = 0; y < g.height; ++y) {
            const unsigned char* row = bm.buffer + std::ptrdiff_t(y) * bm.pitch;
            std::uint8_t* out = g.levels.data() + std::size_t(y) * std::size_t(g.width);
            const long up = g.top - y;  // the row's top edge above the baseline
            if (up > boxTop || up - 1 < boxBottom) continue;
            for (int x = 0; x < g.width; ++x) {
                const long px = g.left + x;
                if (px < boxLeft || px >= boxRight) continue;
                if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
                    out[x] = ((row[x >> 3] >> (7 - (x & 7))) & 1) ? kFullLevel : 0;
                } else {
                    out[x] = row[x] < 16 ? 0 : std::uint8_t((row[x] - 16) / 15);
                }
            }
        }
    }
    g.spanFirst.assign(std::size_t(g.height), 0);
    g.spanLast.assign(std::size_t(g.height), 0);
    for (int y = 0; y < g.height; ++y) {
        const std::uint8_t* row = g.levels.data() + std::size_t(y) * std::size_t(g.width);
        int first = 0, last = g.width;
        while (first < last && !row[first]) ++first;
        while (last > first && !row[last - 1]) --last;
        g.spanFirst[std::size_t(y)] = std::uint16_t(first);
        g.spanLast[std::size_t(y)] = std::uint16_t(last);
        for (int x = first; x < last; x += 8) {
            const int count = std::min(last - x, 8);
            std::uint64_t classes = 0;
            for (int k = 0; k < count; ++k) classes |= std::uint64_t(row[x + k]) << (8 * k);
            if (classes) g.groups.push_back({classes, std::uint16_t(y), std::uint16_t(x), std::uint8_t(count)});
        }
    }
    FT_Set_Transform(face, nullptr, nullptr);
    const Glyph& stored = font.glyphs.emplace(key, std::move(g)).first->second;
    if (ch < 256) font.latinGlyphs[binary][ch] = &stored;
    return stored;
}

}  // namespace gdi::detail::text
