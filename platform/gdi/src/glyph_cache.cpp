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

void SetSize(Font& font, bool turned) {
    FT_Face face = font.face;
    FT_Set_Pixel_Sizes(face, FT_UInt(font.ppemX), FT_UInt(font.ppem));
    if (turned && font.escapement % 3600 != 0) {
        const double a = font.escapement * (3.14159265358979323846 / 1800.0);
        const double c = std::cos(a), s = std::sin(a);
        FT_Matrix m;
        m.xx = FT_Fixed(std::lround(c * 65536.0));
        m.xy = FT_Fixed(std::lround(-s * 65536.0));
        m.yx = FT_Fixed(std::lround(s * 65536.0));
        m.yy = FT_Fixed(std::lround(c * 65536.0));
        FT_Set_Transform(face, &m, nullptr);
    } else {
        FT_Set_Transform(face, nullptr, nullptr);
    }
}

}  // namespace

const Glyph& RenderGlyph(Font& font, char32_t ch, bool binary) {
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
    const bool turned = font.escapement % 3600 != 0;
    if (turned) {
        const double a = font.escapement * 3.14159265358979323846 / 1800.0;
        const double c = std::cos(a), s = std::sin(a);
        double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
        for (long cx : {boxLeft, boxRight}) {
            for (long cy : {boxBottom, boxTop}) {
                const double tx = cx * c - cy * s, ty = cx * s + cy * c;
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
        g.width = int(bm.width);
        g.height = int(bm.rows);
        g.advanceX = slot->advance.x;
        g.advanceY = slot->advance.y;
        g.levels.assign(std::size_t(g.width) * std::size_t(g.height), 0);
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
    FT_Set_Transform(face, nullptr, nullptr);
    return font.glyphs.emplace(key, std::move(g)).first->second;
}

}  // namespace gdi::detail::text
