// Rendered glyphs, cached per realised font (see glyph_cache.cpp).
#pragma once

#include "font_face.h"

namespace gdi::detail::text {

// The coverage class of a fully covered pixel; classes run 0 .. 15.
inline constexpr std::uint8_t kFullLevel = 15;

}  // namespace gdi::detail::text
