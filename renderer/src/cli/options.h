// The values of the command line: numbers, colours, raster operations,
// sizes, rectangles and points, each checked with a one-line message that
// names the option.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <duvivu/render.h>

namespace duvivu::cli {

constexpr int kExitUsage = 2;
constexpr int kExitFailure = 1;
constexpr int kExitInterrupted = 130;

// A one-line error with the exit status it asks for.
struct Failure {
    int status;
    std::string message;
};

inline Failure Usage(std::string message) { return {kExitUsage, std::move(message)}; }

// An output that could not be written (a full disk, a file too large, an
// encoder that failed): exit status 2, as for an unwritable output.
inline Failure WriteFailure(const std::string& output, const std::string& why) {
    return {kExitUsage, "cannot write '" + output + "': " + why};
}

// What a command ends with: nothing, or the failure.
using Outcome = std::optional<Failure>;

bool ParseInt(const std::string& s, long long lo, long long hi, long long& out);
std::optional<std::uint32_t> ParseColor(const std::string& s);
std::optional<std::uint32_t> ParseRop(const std::string& s);
std::vector<std::string> Split(const std::string& s, char sep);

// WxH; each side 1..16384.
Outcome ParseSize(const std::string& s, int& w, int& h);
// X,Y,W,H.  inside: within the width x height picture, sides positive;
// otherwise any rectangle the library takes (negative sides mirror).
Outcome ParseRectOption(const std::string& text, const std::string& option, int width, int height, bool inside,
                        std::optional<Rect>& out);
Outcome ParsePoint(const std::string& text, const std::string& option, int limit, int& x, int& y);
Outcome ParseColorOption(const std::string& text, const std::string& option, std::uint32_t& out);
Outcome ParseColorPair(const std::string& text, const std::string& option, std::uint32_t& a, std::uint32_t& b);

// The library's result other than success, as a usage failure.
Failure Refused(const std::string& what, int result);

}  // namespace duvivu::cli
