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
    SetSize(font, true);
    const FT_Int32 load = binary ? (FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO) : FT_LOAD_DEFAULT;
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
            if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
                for (int x = 0; x < g.width; ++x) out[x] = ((row[x >> 3] >> (7 - (x & 7))) & 1) ? kFullLevel : 0;
            } else {
                for (int x = 0; x < g.width; ++x) out[x] = row[x] < 16 ? 0 : std::uint8_t((row[x] - 16) / 15);
            }
        }
    }
    FT_Set_Transform(face, nullptr, nullptr);
    return font.glyphs.emplace(key, std::move(g)).first->second;
}

}  // namespace gdi::detail::text
