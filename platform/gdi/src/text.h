// What the text calls share inside the library: the font a DC holds,
// run widths as GetTextExtentPoint32W measures them, and ExtTextOutW's
// drawing without the recorder (DrawTextW records itself once and draws
// its lines through this).
#pragma once

#include "font_face.h"
#include "objects.h"

namespace gdi::detail {

// The LOGFONTW of the DC's font (SYSTEM_FONT's if the handle went stale).
const LOGFONTW* SelectedLogFont(const Dc& dc);
// The realised font of the DC; call with text::TextLock() held.
text::Font* SelectedFont(const Dc& dc);

// Sum of the whole-pixel advances of str[0 .. count), UTF-16 surrogate
// pairs taken as one character; call with text::TextLock() held.
LONG RunWidth(text::Font& font, const WCHAR* str, int count);

// ExtTextOutW's work on a looked-up DC: the DC's font, text and background
// colours, background mode, alignment and clip; nothing is recorded.
// Takes the text lock itself.
BOOL DrawTextRun(Dc& dc, int x, int y, UINT options, const RECT* rect, const WCHAR* str, UINT count);

}  // namespace gdi::detail
