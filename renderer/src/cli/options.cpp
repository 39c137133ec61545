/*
 * Turns option text into numbers, colours, raster codes, sizes, rectangles and points. ParseInt,
 * ParseColor and ParseRop only say whether a text is valid; the option parsers build on ParseInt,
 * ParseColor and Split and turn a bad text into a Usage failure that quotes it. An empty result
 * from an option parser means success. Out parameters are written only once the whole text has
 * passed, so a refused value leaves the caller's defaults as they were.
 */
#include "options.h"

#include <duvivu15r.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace duvivu::cli {

// The whole text must be one decimal number from lo to hi, both included. strtoll skips leading
// blanks and takes a sign, so "+5" passes, while "5px" fails because end stops at the p.
bool ParseInt(const std::string& s, long long lo, long long hi, long long& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old error would make
    // a good number look bad.
    errno = 0;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    if (errno || *end || v < lo || v > hi) return false;
    out = v;
    return true;
}

// Takes exactly # and six hex digits of either case; a short form like #fff is refused by its
// length. Each digit moves the earlier ones up four bits, so red ends in the high byte: #00c0ff
// gives 0x00C0FF.
std::optional<std::uint32_t> ParseColor(const std::string& s) {
    if (s.size() != 7 || s[0] != '#') return std::nullopt;
    std::uint32_t v = 0;
    for (std::size_t i = 1; i < 7; ++i) {
        const char c = char(std::tolower(static_cast<unsigned char>(s[i])));
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
        v = v * 16 + std::uint32_t(c <= '9' ? c - '0' : c - 'a' + 10);
    }
    return v;
}

namespace {

struct RopName {
    const char* name;
    std::uint32_t code;
};
constexpr RopName kRops[] = {
    {"SRCCOPY", 0x00CC0020},   {"SRCPAINT", 0x00EE0086},  {"SRCAND", 0x008800C6},     {"SRCINVERT", 0x00660046},
    {"SRCERASE", 0x00440328},  {"NOTSRCCOPY", 0x00330008}, {"NOTSRCERASE", 0x001100A6}, {"MERGECOPY", 0x00C000CA},
    {"MERGEPAINT", 0x00BB0226}, {"PATCOPY", 0x00F00021},  {"PATPAINT", 0x00FB0A09},   {"PATINVERT", 0x005A0049},
    {"DSTINVERT", 0x00550009}, {"BLACKNESS", 0x00000042}, {"WHITENESS", 0x00FF0062},
};

}  // namespace

// Names match in any case. Otherwise the text must be 0x and one to eight more characters, which
// is why the length runs from 3 to 10: 0x00CC0020 has ten and gives the same code as SRCCOPY.
std::optional<std::uint32_t> ParseRop(const std::string& s) {
    std::string upper;
    for (char c : s) upper += char(std::toupper(static_cast<unsigned char>(c)));
    for (const RopName& r : kRops)
        if (upper == r.name) return r.code;
    if (upper.size() > 2 && upper.size() <= 10 && upper[0] == '0' && upper[1] == 'X') {
        char* end = nullptr;
        const unsigned long v = std::strtoul(s.c_str() + 2, &end, 16);
        // Conversion stops at the first character that is no hex digit, so 0x12zz leaves end short
        // of the terminator and is refused.
        if (*end == '\0' && v <= 0xFFFFFFFFul) return std::uint32_t(v);
    }
    return std::nullopt;
}

// Empty parts are kept and the result has at least one part: "1,,2" gives three, "1," gives two,
// and an empty text gives one empty part. Callers can thus count parts to check the form, and may
// read the first without a check.
std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::size_t at = 0;
    for (;;) {
        const std::size_t end = s.find(sep, at);
        out.push_back(s.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos) return out;
        at = end + 1;
    }
}


std::optional<Failure> ParseSize(const std::string& s, int& w, int& h) {
    const auto parts = Split(s, 'x');
    long long a, b;
    // The bounds are far wider than a side may be, so that 20000x100 gets past here and is refused
    // below for its range, not for its form.
    if (parts.size() != 2 || !ParseInt(parts[0], 0, 1LL << 40, a) || !ParseInt(parts[1], 0, 1LL << 40, b))
        return Usage("--size '" + s + "': expected WIDTHxHEIGHT, like 640x360");
    if (a < 1 || b < 1 || a > kMaxSide || b > kMaxSide)
        return Usage("--size " + s + ": each side must be 1 to 16384 pixels");
    w = int(a);
    h = int(b);
    return std::nullopt;
}

// An empty text means the option was not given: it succeeds and leaves out untouched. width and
// height matter only with inside.
std::optional<Failure> ParseRectOption(const std::string& text, const std::string& option, int width, int height,
                                       bool inside, std::optional<Rect>& out) {
    if (text.empty()) return std::nullopt;
    const auto parts = Split(text, ',');
    long long v[4];
    bool ok = parts.size() == 4;
    // Values are bounded before they are added, so the sums below cannot overflow. Without inside,
    // negative positions and sides pass.
    const long long lo = inside ? 0 : -4LL * kMaxSide, hi = 4LL * kMaxSide;
    for (std::size_t i = 0; ok && i < 4; ++i) ok = ParseInt(parts[i], lo, hi, v[i]);
    if (!ok) return Usage(option + " '" + text + "': expected X,Y,W,H");
    // The far edges may touch the border: in a 640 wide picture X 600 with W 40 passes, and W 41
    // does not.
    if (inside && (v[2] < 1 || v[3] < 1 || v[0] + v[2] > width || v[1] + v[3] > height))
        return Usage(option + " " + text + ": the rectangle must lie inside the " + std::to_string(width) + "x" +
                     std::to_string(height) + " picture");
    out = Rect{int(v[0]), int(v[1]), int(v[2]), int(v[3])};
    return std::nullopt;
}

// limit is included on both sides and must be positive, since it is negated for the lower bound.
// Both numbers are read before x or y changes.
std::optional<Failure> ParsePoint(const std::string& text, const std::string& option, int limit, int& x, int& y) {
    const auto parts = Split(text, ',');
    long long a, b;
    if (parts.size() != 2 || !ParseInt(parts[0], -limit, limit, a) || !ParseInt(parts[1], -limit, limit, b))
        return Usage(option + " '" + text + "': expected X,Y (each -" + std::to_string(limit) + " to " +
                     std::to_string(limit) + ")");
    x = int(a);
    y = int(b);
    return std::nullopt;
}

std::optional<Failure> ParseColorOption(const std::string& text, const std::string& option, std::uint32_t& out) {
    const auto c = ParseColor(text);
    if (!c) return Usage(option + " '" + text + "': expected a colour like #00ff00");
    out = *c;
    return std::nullopt;
}
std::optional<Failure> ParseColorPair(const std::string& text, const std::string& option, std::uint32_t& a,
                                      std::uint32_t& b) {
    const auto parts = Split(text, ',');
    // The count is tested before each part is read, so a text without a comma becomes a missing
    // colour and not a read past the end.
    const auto c1 = parts.size() == 2 ? ParseColor(parts[0]) : std::nullopt;
    const auto c2 = parts.size() == 2 ? ParseColor(parts[1]) : std::nullopt;
    if (!c1 || !c2) return Usage(option + " '" + text + "': expected two colours like #000080,#00c0ff");
    a = *c1;
    b = *c2;
    return std::nullopt;
}

namespace {

std::string Why(int result) {
    switch (result) {
    case ResultInvalidParameter: return "invalid parameter";
    case ResultFailure: return "a bitmap or DC could not be made";
    case ResultNoBitmap: return "no bitmap";
    case ResultBlendUnavailable: return "blending is not available";
    default: return "failure";
    }
}

}  // namespace

// The number is put beside the words because Why gives the same "failure" for every result it does
// not list.
Failure Refused(const std::string& what, int result) {
    return Usage("the library refused the " + what + ": " + Why(result) + " (result " + std::to_string(result) + ")");
}

}  // namespace duvivu::cli
