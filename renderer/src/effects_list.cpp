#include "effects_list.h"

#include "common/effect/dispatch.h"

#include <duvivu/defaults.h>

#include <cstdio>

namespace duvivu {
namespace {

constexpr const char* kQuadrantKeys[4] = {"top_left", "top_right", "bottom_left", "bottom_right"};
constexpr const char* kQuadrantShort[4] = {"TL", "TR", "BL", "BR"};

// What a quadrant digit means in a parametric family.
const char* DigitMeaning(const duv::DispatchRow&, int digit) { return duv::QuadrantDigitMeaning(digit); }

std::string JsonString(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

bool Selected(const duv::DispatchRow& row, const std::string& family) {
    return family.empty() || family == row.family;
}

}  // namespace

std::vector<std::string> Families() {
    std::vector<std::string> out;
    for (const duv::DispatchRow& row : duv::DispatchTable()) {
        bool seen = false;
        for (const std::string& f : out) seen = seen || f == row.family;
        if (!seen) out.emplace_back(row.family);
    }
    return out;
}

bool IsFamily(const std::string& family) {
    for (const std::string& f : Families())
        if (f == family) return true;
    return false;
}

void ListText(std::ostream& out, const std::string& family) {
    for (const duv::DispatchRow& row : duv::DispatchTable()) {
        if (!Selected(row, family)) continue;
        for (int code = row.first; code <= row.last; ++code) {
            char head[128];
            std::snprintf(head, sizeof head, "%5d  %-15s ", code, row.family);
            out << head << row.description;
            if (row.parametric) {
                const duv::Digits d = duv::DigitsOf(row, code);
                out << " [";
                for (int q = 0; q < 4; ++q) {
                    const int digit = d.q[std::size_t(q)];
                    if (q) out << ' ';
                    out << kQuadrantShort[q] << '=';
                    if (const char* m = DigitMeaning(row, digit)) {
                        out << m;
                    } else {
                        out << digit;
                    }
                }
                out << ']';
            }
            out << '\n';
        }
    }
}

void ListJson(std::ostream& out, const std::string& family) {
    out << "{\"effects\": [";
    bool first = true;
    for (const duv::DispatchRow& row : duv::DispatchTable()) {
        if (!Selected(row, family)) continue;
        for (int code = row.first; code <= row.last; ++code) {
            out << (first ? "\n  " : ",\n  ");
            first = false;
            out << "{\"code\": " << code << ", \"family\": " << JsonString(row.family)
                << ", \"description\": " << JsonString(row.description)
                << ", \"built\": true, \"first\": " << row.first
                << ", \"last\": " << row.last << ", \"parametric\": " << (row.parametric ? "true" : "false");
            if (row.parametric) {
                const duv::Digits d = duv::DigitsOf(row, code);
                out << ", \"quadrants\": {";
                for (int q = 0; q < 4; ++q) {
                    const int digit = d.q[std::size_t(q)];
                    out << (q ? ", " : "") << '"' << kQuadrantKeys[q] << "\": {\"digit\": " << digit;
                    if (const char* m = DigitMeaning(row, digit)) out << ", \"moves\": " << JsonString(m);
                    out << '}';
                }
                out << '}';
            }
            // The defaults, with the grain of a 640x360 picture in 60 frames (2 s at 30 fps).
            const FamilyDefaults& d = DefaultsFor(code);
            out << ", \"defaults\": {\"grain\": " << DefaultGrain(d, 640, 360, 60)
                << ", \"grainDivisor\": " << d.grainDivisor << ", \"speed\": " << d.speed
                << ", \"cycles\": " << d.cycles << ", \"speedMin\": " << d.speedMin
                << ", \"speedMax\": " << d.speedMax << '}';
            out << '}';
        }
    }
    out << "\n]}\n";
}

std::vector<DemoCode> DemoCodes() {
    std::vector<DemoCode> out;
    for (const duv::DispatchRow& row : duv::DispatchTable()) {
        if (std::string(row.family) == "plain") continue;
        bool seen = false;
        for (const DemoCode& d : out) seen = seen || d.family == row.family;
        if (!seen) out.push_back({row.first, row.family, row.description});
    }
    return out;
}

}  // namespace duvivu
