// Narrow (UTF-8) to wide (UTF-16) text.  The decoder is strict: a text that
// is not well-formed UTF-8 is refused whole rather than shown with
// replacement characters, so callers can report it.
#include "dizazi15d.h"

namespace dz {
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

Qor_A2W::Qor_A2W() = default;
Qor_A2W::~Qor_A2W() = default;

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

// WCHAR is char16_t here and wchar_t (also 16 bits, UTF-16) on Windows.
const WCHAR* Qor_A2W::Value() const { return reinterpret_cast<const WCHAR*>(value_.c_str()); }

}  // namespace dz
