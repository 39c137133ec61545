// Narrow to wide (UTF-16) text.  The narrow text is in the system's own
// narrow encoding: UTF-8 on Linux, the ANSI code page on Windows.  Either
// way the conversion is strict: a text that is not well formed in that
// encoding is refused whole rather than shown with replacement characters,
// so callers can report it.
#include "dizazi15d.h"

#if defined(_WIN32) && !defined(DUVIVU15R_SOFT_GDI)
#define DUV_A2W_ANSI_CODE_PAGE 1
#include <windows.h>
#endif

namespace dz {

#ifndef DUV_A2W_ANSI_CODE_PAGE
namespace {

// Well-formed UTF-8 by lead byte: the number of continuation bytes and the
// smallest code point that this length may carry (anything smaller is an
// overlong form).
struct LeadForm {
    int continuation;
    char32_t minimum;
};

bool DecodeLead(unsigned char c, LeadForm& form, char32_t& cp) {
    if (c < 0x80) form = {0, 0}, cp = c;
    else if ((c & 0xE0) == 0xC0) form = {1, 0x80}, cp = c & 0x1F;
    else if ((c & 0xF0) == 0xE0) form = {2, 0x800}, cp = c & 0x0F;
    else if ((c & 0xF8) == 0xF0) form = {3, 0x10000}, cp = c & 0x07;
    else return false;  // a stray continuation byte or 0xF8..0xFF
    return true;
}

}  // namespace
#endif

Qor_A2W::Qor_A2W() = default;
Qor_A2W::~Qor_A2W() = default;

#ifdef DUV_A2W_ANSI_CODE_PAGE
int Qor_A2W::Convert(const char* narrow) {
    value_.clear();
    if (!narrow) return 0;
    if (!*narrow) return 1;
    // -1: the length includes the terminating NUL, which is dropped below.
    const int units = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, narrow, -1, nullptr, 0);
    if (units <= 0) return 0;
    std::u16string out(std::size_t(units), u'\0');
    if (MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, narrow, -1, reinterpret_cast<wchar_t*>(out.data()),
                            units) != units)
        return 0;
    out.pop_back();
    value_ = std::move(out);
    return 1;
}
#else
int Qor_A2W::Convert(const char* narrow) {
    value_.clear();
    if (!narrow) return 0;
    std::u16string out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(narrow); *p;) {
        LeadForm form;
        char32_t cp;
        if (!DecodeLead(*p++, form, cp)) return 0;
        for (int i = 0; i < form.continuation; ++i, ++p) {
            if ((*p & 0xC0) != 0x80) return 0;  // also stops at the terminating NUL
            cp = (cp << 6) | (*p & 0x3F);
        }
        if (cp < form.minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
        if (cp < 0x10000) {
            out.push_back(char16_t(cp));
        } else {
            cp -= 0x10000;
            out.push_back(char16_t(0xD800 + (cp >> 10)));
            out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
        }
    }
    value_ = std::move(out);
    return 1;
}
#endif

// WCHAR is char16_t here and wchar_t (also 16 bits, UTF-16) on Windows.
const WCHAR* Qor_A2W::Value() const { return reinterpret_cast<const WCHAR*>(value_.c_str()); }

}  // namespace dz
