// Font objects, the stock fonts, and the measuring calls: face name,
// metrics, extents and the DC's text alignment.
//
// A font object holds only its LOGFONTW; the face, size and glyphs are
// realised on first use and shared by every font object with the same
// LOGFONTW (font_face.cpp).  Extents are sums of hinted whole-pixel
// advances without kerning, as GDI measures them; turned fonts measure as
// their unturned selves.
#include "font_face.h"
#include "state.h"
#include "text.h"

#include <cstring>

namespace gdi::detail {

namespace {

LOGFONTW StockLogFont(int which) {
    struct Row {
        int which;
        LONG height, width, weight;
        BYTE charSet, pitchAndFamily;
        const char16_t* face;
    };
    // As a GDI on this kind of system reports them (GetObjectW of each stock font).
    static constexpr Row rows[] = {
        {OEM_FIXED_FONT, 12, 0, FW_NORMAL, OEM_CHARSET, FIXED_PITCH | FF_MODERN, u""},
        {ANSI_FIXED_FONT, 12, 0, FW_NORMAL, ANSI_CHARSET, FIXED_PITCH | FF_MODERN, u"Courier"},
        {ANSI_VAR_FONT, 12, 0, FW_NORMAL, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS, u"MS Sans Serif"},
        {SYSTEM_FONT, 16, 7, FW_BOLD, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS, u"System"},
        {DEVICE_DEFAULT_FONT, 16, 0, FW_BOLD, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS, u"System"},
        {SYSTEM_FIXED_FONT, 16, 0, FW_NORMAL, ANSI_CHARSET, FIXED_PITCH | FF_MODERN, u"Courier"},
        {DEFAULT_GUI_FONT, -11, 0, FW_NORMAL, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS, u"MS Shell Dlg"},
    };
    LOGFONTW lf{};
    for (const Row& r : rows) {
        if (r.which != which) continue;
        lf.lfHeight = r.height;
        lf.lfWidth = r.width;
        lf.lfWeight = r.weight;
        lf.lfCharSet = r.charSet;
        lf.lfPitchAndFamily = r.pitchAndFamily;
        for (int i = 0; r.face[i] && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = WCHAR(r.face[i]);
    }
    return lf;
}

}  // namespace

std::unique_ptr<FontObj> MakeStockFont(int which) {
    auto f = std::make_unique<FontObj>();
    f->logfont = StockLogFont(which);
    return f;
}

const LOGFONTW* SelectedLogFont(const Dc& dc) {
    if (const FontObj* f = LookupFont(dc.state.font)) return &f->logfont;
    if (const FontObj* f = LookupFont(static_cast<HFONT>(Stock(SYSTEM_FONT)))) return &f->logfont;
    return nullptr;
}

text::Font* SelectedFont(const Dc& dc) {
    const LOGFONTW* lf = SelectedLogFont(dc);
    return lf ? text::Realize(*lf) : nullptr;
}

}  // namespace gdi::detail

namespace gdi {
using namespace detail;

HFONT CreateFontIndirectW(const LOGFONTW* lf) {
    if (!lf) return nullptr;
    auto f = std::make_unique<FontObj>();
    f->logfont = *lf;
    return static_cast<HFONT>(Register(std::move(f)));
}

int GetTextFaceW(HDC dc, int count, WCHAR* face) {
    Dc* d = LookupDc(dc);
    if (!d) return 0;
    std::lock_guard lock(text::TextLock());
    text::Font* f = SelectedFont(*d);
    if (!f) return 0;
    const std::u16string& name = f->faceName;
    if (!face) return int(name.size()) + 1;
    if (count <= 0) return 0;
    int n = std::min(int(name.size()), count - 1);
    for (int i = 0; i < n; ++i) face[i] = WCHAR(name[std::size_t(i)]);
    face[n] = 0;
    return n + 1;
}

BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* tm) {
    Dc* d = LookupDc(dc);
    if (!d || !tm) return FALSE;
    std::lock_guard lock(text::TextLock());
    text::Font* f = SelectedFont(*d);
    if (!f) return FALSE;
    *tm = f->tm;
    return TRUE;
}

BOOL GetTextExtentPoint32W(HDC dc, const WCHAR* str, int count, SIZE* size) {
    Dc* d = LookupDc(dc);
    if (!d || !size || count < 0 || (count > 0 && !str)) return FALSE;
    std::lock_guard lock(text::TextLock());
    text::Font* f = SelectedFont(*d);
    if (!f) return FALSE;
    // Nothing measured is nothing high: an empty run is 0 by 0.
    size->cx = count ? RunWidth(*f, str, count) : 0;
    size->cy = count ? f->tm.tmHeight : 0;
    return TRUE;
}

UINT SetTextAlign(HDC dc, UINT align) { return ExchangeAttribute(dc, &DcState::textAlign, align, GDI_ERROR); }
UINT GetTextAlign(HDC dc) { return ReadAttribute(dc, &DcState::textAlign, GDI_ERROR); }

}  // namespace gdi
