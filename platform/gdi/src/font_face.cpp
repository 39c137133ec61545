// Face resolution through fontconfig, FreeType faces shared per file, and
// the metrics of a realised font (see font_face.h for the rules).
#include "font_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_GASP_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>

namespace gdi::detail::text {

namespace {

// Turns a LOGFONTW into a realised Font, with face, ppem and text metrics, and measures its
// character advances. Realize looks in its cache first; on a miss it picks a file through
// fontconfig, opens or reuses the FreeType face for that file, and fills the metrics before the
// font is cached. MeasureAdvance then works on a realised font and caches per character. The
// caches are plain statics with no locking of their own, so callers hold TextLock across Realize
// and their use of the font.
FT_Library Library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        // A failed start is remembered as null for the life of the process; OpenFace tests for it
        // before opening a file.
        if (FT_Init_FreeType(&l) != 0) l = nullptr;
        return l;
    }();
    return lib;
}

std::u16string FromUtf8(const char* s) {
    std::u16string out;
    const auto* p = reinterpret_cast<const unsigned char*>(s);
    while (*p) {
        char32_t c = *p++;
        // The lead byte gives the number of continuation bytes, and the mask keeps its payload
        // bits: E2 82 AC starts as 2 and ends as 0x20AC. A sequence cut short stops at the first
        // byte that is no continuation, so the terminating NUL is never skipped.
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        if (extra) c &= (0x3F >> extra);
        for (int i = 0; i < extra && (*p & 0xC0) == 0x80; ++i) c = (c << 6) | (*p++ & 0x3F);
        // Above the 16-bit range a character becomes a surrogate pair: 0x1F600 less 0x10000 is
        // 0xF600, giving D83D and DE00.
        if (c >= 0x10000) {
            c -= 0x10000;
            out.push_back(char16_t(0xD800 + (c >> 10)));
            out.push_back(char16_t(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(char16_t(c));
        }
    }
    return out;
}

std::string ToUtf8(const std::u16string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size()) c = 0x10000 + ((c - 0xD800) << 10) + (s[++i] - 0xDC00);
        if (c < 0x80) {
            out.push_back(char(c));
        } else if (c < 0x800) {
            out.push_back(char(0xC0 | (c >> 6)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(char(0xE0 | (c >> 12)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (c >> 18)));
            out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// Folds ASCII letters only; other letters must match exactly. Map keys and lookups both have to go
// through here, or installed names are not found.
std::u16string Folded(std::u16string s) {
    for (auto& c : s)
        if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
    return s;
}

// Every family name of every installed file, folded, mapped to its spelling.
const std::map<std::u16string, std::u16string>& InstalledFamilies() {
    // Built once and never freed, so the references handed out stay valid; families installed
    // later are not seen by a running process.
    static const auto* families = [] {
        auto* m = new std::map<std::u16string, std::u16string>;
        // Without fontconfig the map is empty, and Resolve goes straight to its fallback families.
        if (!FcInit()) return m;
        FcPattern* pat = FcPatternCreate();
        FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, nullptr);
        FcFontSet* set = FcFontList(nullptr, pat, os);
        if (set) {
            for (int i = 0; i < set->nfont; ++i) {
                FcChar8* name = nullptr;
                // A font may carry several family names, so k runs until fontconfig reports no
                // further value.
                for (int k = 0; FcPatternGetString(set->fonts[i], FC_FAMILY, k, &name) == FcResultMatch; ++k) {
                    std::u16string n = FromUtf8(reinterpret_cast<const char*>(name));
                    // emplace keeps the first spelling met when two names fold to the same key.
                    m->emplace(Folded(n), n);
                }
            }
            FcFontSetDestroy(set);
        }
        FcObjectSetDestroy(os);
        FcPatternDestroy(pat);
        return m;
    }();
    return *families;
}

// An empty file means that nothing matched; Realize tests for that before opening a face.
struct Match {
    std::string file;
    int index = 0;
    std::u16string family;  // the family name the match is reported by
};

// The file fontconfig chooses for a family at a weight and slant.  With
// `exact`, the reported name is the family asked for; otherwise the file's
// first family name.
bool MatchFamily(const std::u16string& family, bool bold, bool italic, bool exact, Match& out) {
    FcPattern* pat = FcPatternCreate();
    std::string fam = ToUtf8(family);
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(fam.c_str()));
    FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddInteger(pat, FC_WIDTH, FC_WIDTH_NORMAL);
    FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
    // Both substitutions have to run before FcFontMatch, which expects a pattern completed by the
    // configuration's rules and the defaults.
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result;
    FcPattern* m = FcFontMatch(nullptr, pat, &result);
    bool ok = false;
    // fontconfig returns its nearest font, not necessarily the family asked for, so success here
    // does not prove that the family exists. Resolve checks the installed names itself.
    if (m) {
        FcChar8* file = nullptr;
        FcChar8* name = nullptr;
        int index = 0;
        if (FcPatternGetString(m, FC_FILE, 0, &file) == FcResultMatch) {
            FcPatternGetInteger(m, FC_INDEX, 0, &index);
            // The string belongs to the pattern m and has to be copied before m is destroyed.
            out.file = reinterpret_cast<const char*>(file);
            out.index = index;
            if (exact) {
                // at() throws for an unknown name, so exact may be passed only for a family
                // already found in InstalledFamilies, as Resolve does.
                out.family = InstalledFamilies().at(Folded(family));
            } else if (FcPatternGetString(m, FC_FAMILY, 0, &name) == FcResultMatch) {
                out.family = FromUtf8(reinterpret_cast<const char*>(name));
            }
            ok = true;
        }
        FcPatternDestroy(m);
    }
    FcPatternDestroy(pat);
    return ok;
}

// Uses the requested face if it is installed, else a family chosen from the pitch and family bits.
// If the fallback fails too, the returned file is empty.
Match Resolve(const LOGFONTW& lf) {
    std::u16string name;
    // The length bound matters: a face name that fills the whole array has no NUL.
    for (int i = 0; i < LF_FACESIZE && lf.lfFaceName[i]; ++i) name.push_back(char16_t(lf.lfFaceName[i]));
    // Only two weights are requested: FW_MEDIUM (500) asks for regular, FW_SEMIBOLD (600) for
    // bold.
    bool bold = lf.lfWeight >= 550;
    bool italic = lf.lfItalic != 0;
    Match m;
    const auto& installed = InstalledFamilies();
    if (!name.empty() && installed.count(Folded(name)) && MatchFamily(name, bold, italic, true, m)) return m;
    const BYTE pf = lf.lfPitchAndFamily;
    const char16_t* fallback = u"Arial";
    // The low two bits hold the pitch and the high four the family; either a fixed pitch or
    // FF_MODERN is enough for the monospaced fallback.
    if ((pf & 0x03) == FIXED_PITCH || (pf & 0xF0) == FF_MODERN) fallback = u"Courier New";
    else if ((pf & 0xF0) == FF_ROMAN) fallback = u"Times New Roman";
    MatchFamily(fallback, bold, italic, false, m);
    return m;
}

// One FT_Face per (file, index), never closed: fonts live for the process.
FT_Face OpenFace(const std::string& file, int index) {
    static std::map<std::pair<std::string, int>, FT_Face> faces;
    auto key = std::make_pair(file, index);
    if (auto it = faces.find(key); it != faces.end()) return it->second;
    FT_Face face = nullptr;
    // A failure is stored as null as well, so a file that cannot be opened is not tried again.
    if (!Library() || FT_New_Face(Library(), file.c_str(), index, &face) != 0) face = nullptr;
    faces.emplace(key, face);
    return face;
}

// v * ppem / upem rounded half up (v >= 0).
LONG Scale(long v, int ppem, int upem) { return LONG((v * ppem + upem / 2) / upem); }

// Evidence is taken in order: fixed width first, then the OS/2 family class, then PANOSE. The
// class sits in the high byte, so 0x0805 counts as 8 and gives FF_SWISS.
BYTE FamilyBits(FT_Face face, const TT_OS2* os2) {
    if (FT_IS_FIXED_WIDTH(face) || (os2 && os2->panose[0] == 2 && os2->panose[3] == 9)) return FF_MODERN;
    if (!os2) return FF_SWISS;
    switch (os2->sFamilyClass >> 8) {
    case 1: case 2: case 3: case 4: case 5: case 7: return FF_ROMAN;
    case 8: return FF_SWISS;
    case 9: case 12: return FF_DECORATIVE;
    case 10: return FF_SCRIPT;
    default: break;
    }
    if (os2->panose[0] == 2) return os2->panose[1] >= 11 && os2->panose[1] <= 13 ? FF_SWISS : FF_ROMAN;
    return FF_SWISS;
}

void FillMetrics(Font& f, const LOGFONTW& lf) {
    FT_Face face = f.face;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    const int upem = face->units_per_EM ? face->units_per_EM : 2048;
    long winAscent = os2 ? os2->usWinAscent : face->ascender;
    long winDescent = os2 ? os2->usWinDescent : -face->descender;
    if (winAscent + winDescent <= 0) winAscent = face->ascender, winDescent = -face->descender;
    const long cell = winAscent + winDescent;

    LONG height = lf.lfHeight;
    if (height == 0) height = 16;
    if (height < 0) {
        f.ppem = height == LONG(0x80000000) ? 0x7FFF : int(-height);
    } else {
        // A cell height: the em nearest height's share of the cell, one
        // smaller where the cell at that em would round above the height.
        const long long c = cell > 0 ? cell : 1;
        long long em = ((long long)height * upem + c / 2) / c;
        if (em > 1 && (c * em + upem / 2) / upem > height) --em;
        f.ppem = int(std::min<long long>(em, 0x7FFF));
    }
    if (f.ppem < 1) f.ppem = 1;
    if (f.ppem > 0x7FFF) f.ppem = 0x7FFF;

    TEXTMETRICW& tm = f.tm;
    tm.tmAscent = Scale(winAscent, f.ppem, upem);
    tm.tmDescent = Scale(winDescent, f.ppem, upem);
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    tm.tmInternalLeading = cell > upem ? Scale(cell - upem, f.ppem, upem) : 0;
    long gap = 0;
    if (hhea) gap = hhea->Line_Gap - (cell - (hhea->Ascender - hhea->Descender));
    tm.tmExternalLeading = gap > 0 ? Scale(gap, f.ppem, upem) : 0;

    long avg = os2 && os2->xAvgCharWidth > 0 ? os2->xAvgCharWidth : upem / 2;
    tm.tmAveCharWidth = Scale(avg, f.ppem, upem);
    tm.tmMaxCharWidth = Scale(face->bbox.xMax - face->bbox.xMin, f.ppem, upem);
    // lfWidth scales the font across by lfWidth over its natural average
    // width: advances are the hinted ones scaled and rounded up, the glyphs
    // are scaled through FreeType's transform, the widest glyph scaled in
    // double precision and rounded (55 x 23 / 10 gives 126: the ratio is a
    // hair under 2.3).
    if (lf.lfWidth > 0 && tm.tmAveCharWidth > 0 && lf.lfWidth != tm.tmAveCharWidth) {
        f.widthNum = lf.lfWidth;
        f.widthDen = tm.tmAveCharWidth;
        tm.tmMaxCharWidth = LONG(std::floor(tm.tmMaxCharWidth * (double(f.widthNum) / double(f.widthDen)) + 0.5));
        tm.tmAveCharWidth = lf.lfWidth;
    }
    tm.tmWeight = os2 ? os2->usWeightClass : ((face->style_flags & FT_STYLE_FLAG_BOLD) ? FW_BOLD : FW_NORMAL);
    tm.tmOverhang = 0;
    tm.tmDigitizedAspectX = 96;
    tm.tmDigitizedAspectY = 96;
    WCHAR first = os2 ? WCHAR(os2->usFirstCharIndex) : 32;
    WCHAR last = os2 ? WCHAR(os2->usLastCharIndex) : 0xFFFF;
    tm.tmFirstChar = first;
    tm.tmLastChar = last;
    tm.tmDefaultChar = WCHAR(first ? first - 1 : 0);
    tm.tmBreakChar = first > 32 ? first : 32;
    tm.tmItalic = (face->style_flags & FT_STYLE_FLAG_ITALIC) ? 255 : 0;
    tm.tmUnderlined = lf.lfUnderline ? 255 : 0;
    tm.tmStruckOut = lf.lfStrikeOut ? 255 : 0;
    // The strokes centre on the font's positions (the post table's
    // underline, OS/2's strikeout) scaled and rounded, as many rows as the
    // scaled thickness (at least one), the extra half above the centre.
    const auto* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST));
    auto scaled = [&](long v) { return v >= 0 ? Scale(v, f.ppem, upem) : -Scale(-v, f.ppem, upem); };
    f.underline = lf.lfUnderline != 0;
    f.strikeOut = lf.lfStrikeOut != 0;
    const long ulPos = post ? post->underlinePosition : -(upem / 10), ulThick = post ? post->underlineThickness : upem / 20;
    f.underlineRows = std::max<LONG>(1, scaled(ulThick));
    f.underlineTop = -scaled(ulPos) - f.underlineRows / 2;
    const long stPos = os2 ? os2->yStrikeoutPosition : upem / 4, stThick = os2 ? os2->yStrikeoutSize : upem / 20;
    f.strikeRows = std::max<LONG>(1, scaled(stThick));
    f.strikeTop = -scaled(stPos) - f.strikeRows / 2;
    // TMPF_FIXED_PITCH set means variable pitch; TMPF_VECTOR | TMPF_TRUETYPE for outline fonts.
    tm.tmPitchAndFamily = BYTE(FamilyBits(face, os2) | 0x04 | 0x02 | (FT_IS_FIXED_WIDTH(face) ? 0 : 0x01));
    tm.tmCharSet = ANSI_CHARSET;
}

}  // namespace

// Not recursive: a caller already holding it must not lock again, and Realize and MeasureAdvance
// do not take it themselves.
std::mutex& TextLock() {
    static std::mutex m;
    return m;
}

Font* Realize(const LOGFONTW& lf) {
    // Cached by the whole LOGFONTW (its face name cut at the first NUL).
    LOGFONTW key = lf;
    bool ended = false;
    for (auto& c : key.lfFaceName) {
        if (ended) c = 0;
        if (!c) ended = true;
    }
    std::array<unsigned char, sizeof(LOGFONTW)> bytes;
    std::memcpy(bytes.data(), &key, sizeof key);
    static std::map<std::array<unsigned char, sizeof(LOGFONTW)>, std::unique_ptr<Font>> cache;
    static const std::array<unsigned char, sizeof(LOGFONTW)>* lastKey = nullptr;
    static Font* lastFont = nullptr;
    if (lastKey && *lastKey == bytes) return lastFont;
    auto it = cache.find(bytes);
    if (it == cache.end()) {
        // At most kRealisedFonts are kept with their glyphs: a program that
        // makes ever new fonts (every size and angle of an animation) would
        // otherwise keep every glyph it ever drew.  Retired fonts live on
        // until the next retirement, so that a caller still holding one
        // (callers hold a font only for one call, under TextLock, and a call
        // realises a font or two) never sees it freed.
        constexpr std::size_t kRealisedFonts = 256;
        static std::vector<std::unique_ptr<Font>> retired;
        if (cache.size() >= kRealisedFonts) {
            retired.clear();
            for (auto& entry : cache) retired.push_back(std::move(entry.second));
            cache.clear();
            lastKey = nullptr;
            lastFont = nullptr;
        }
        Match m = Resolve(key);
        FT_Face face = m.file.empty() ? nullptr : OpenFace(m.file, m.index);
        if (!face) return nullptr;
        auto f = std::make_unique<Font>();
        f->face = face;
        f->faceName = m.family;
        f->escapement = key.lfEscapement;
        f->antialiased = key.lfQuality != NONANTIALIASED_QUALITY;
        FillMetrics(*f, key);
        const FT_Int gasp = FT_Get_Gasp(face, FT_UInt(f->ppem));
        if (gasp != FT_GASP_NO_TABLE && !(gasp & FT_GASP_DO_GRAY)) f->antialiased = false;
        it = cache.emplace(bytes, std::move(f)).first;
    }
    lastKey = &it->first;
    lastFont = it->second.get();
    return lastFont;
}

int MeasureAdvance(Font& font, char32_t ch, bool binary) {
    auto& cache = binary ? font.binaryAdvances : font.advances;
    if (auto it = cache.find(ch); it != cache.end()) return it->second;
    FT_Face face = font.face;
    // The face is shared by all fonts from the same file, so transform and size left by another
    // font have to be reset before loading.
    FT_Set_Transform(face, nullptr, nullptr);
    FT_Set_Pixel_Sizes(face, FT_UInt(font.ppem), FT_UInt(font.ppem));
    const FT_Int32 load = binary ? (FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO) : FT_LOAD_DEFAULT;
    int adv = 0;
    // Advances are in 1/64 pixel and rounded to the nearest: 480 (7.5 pixels) gives 8. A glyph
    // that fails to load measures 0, and that is cached too.
    if (FT_Load_Char(face, ch, load) == 0) adv = int((face->glyph->advance.x + 32) >> 6);
    // Rounds up: an advance of 7 at ratio 7/6 is (49 + 5) / 6 = 9.
    if (font.widthDen > 0 && adv > 0) adv = int((1LL * adv * font.widthNum + font.widthDen - 1) / font.widthDen);
    cache.emplace(ch, adv);
    // Mirrors the first 256 characters in a flat array, with separate rows for binary and smoothed
    // advances, as hinting can make them differ.
    if (ch < 256) font.latinAdvances[binary][ch] = adv;
    return adv;
}

}  // namespace gdi::detail::text
