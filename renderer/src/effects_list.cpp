/*
 * Reads the library's effect catalogue and prints the codes that pass a filter, either as lines of
 * text or as JSON. Select walks the catalogue and asks Matches about each entry; ListText and
 * ListJson both print what Select returns, so they agree on the codes and their order. The JSON
 * also carries each effect's default settings, taken from the family defaults table. Other
 * functions use the same catalogue to explain a refused code and to pick one demo effect per
 * family. The code keeps no changing state of its own.
 */
#include "effects_list.h"

#include <duvivu/defaults.h>

#include <cctype>
#include <cstdio>
#include <sstream>

namespace duvivu {
namespace {

// In the order of the catalogue's digits array, since ListJson uses one index for both.
constexpr const char* kQuadrantKeys[4] = {"top_left", "top_right", "bottom_left", "bottom_right"};

// The position in this list is the trait's bit number, from "reports" at bit 0 to
// "independent_steps" at bit 10. Moving a name would mislabel the traits.
constexpr const char* kTraitNames[] = {"reports",   "pauses", "multi_pass",   "edge_bar",
                                       "band_width", "tint",  "speed_cycles", "digits",
                                       "speed_range", "scrolls", "independent_steps"};

std::string Lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string w; in >> w;) out.push_back(Lower(w));
    return out;
}

bool AllDigits(const std::string& w) {
    // Without this test an empty word would pass the loop and count as a number.
    if (w.empty()) return false;
    for (char c : w)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

}  // namespace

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

std::vector<std::string> Families() {
    std::vector<std::string> out;
    for (int i = 0; i < DuvFamilyCount(); ++i) out.emplace_back(DuvFamilyAt(i)->name);
    return out;
}

bool IsFamily(const std::string& family) { return DuvFamilyNamed(family.c_str()) != nullptr; }

bool Matches(const DuvEffectInfo& e, const ListFilter& filter) {
    // The family must match exactly, case included, unlike the search words.
    if (!filter.family.empty() && filter.family != e.family->name) return false;
    const std::string code = std::to_string(e.code);
    // The space keeps a word from matching across the join, because search words hold no white
    // space themselves.
    const std::string text = Lower(std::string(e.description) + " " + e.family->name);
    // Every word has to match, and an empty search has no words, so it lets everything through.
    for (const std::string& w : Words(filter.search)) {
        // A word of digits is compared only with the start of the code, never with the
        // description. A word longer than the code cannot match.
        if (AllDigits(w) ? code.compare(0, w.size(), w) != 0 : text.find(w) == std::string::npos) return false;
    }
    return true;
}

// Returns the catalogue's own entries in catalogue order, not copies.
std::vector<const DuvEffectInfo*> Select(const ListFilter& filter) {
    std::vector<const DuvEffectInfo*> out;
    for (int i = 0; i < DuvCatalogueSize(); ++i)
        if (Matches(*DuvCatalogueAt(i), filter)) out.push_back(DuvCatalogueAt(i));
    return out;
}

std::vector<std::string> TraitNames(std::uint32_t traits) {
    std::vector<std::string> out;
    // Bits beyond the named ones are passed over in silence. A trait value of 5 gives "reports"
    // and "multi_pass".
    for (std::size_t bit = 0; bit < std::size(kTraitNames); ++bit)
        if (traits & (1u << bit)) out.emplace_back(kTraitNames[bit]);
    return out;
}

std::string RangesText(const DuvFamilyInfo& family) {
    std::string out;
    for (int r = 0; r < family.rangeCount; ++r) {
        const DuvCodeRange& range = family.ranges[r];
        out += (r ? ", " : "") + std::to_string(range.first);
        if (range.last != range.first) out += "-" + std::to_string(range.last);
    }
    return out;
}

std::string RefusedCodeMessage(int code) {
    const DuvFamilyInfo* family = DuvFamilyOfCode(code);
    // A code that belongs to no family also gives the empty string, so an empty result does not
    // prove that the code exists.
    if (!family || DuvCatalogueFind(code)) return "";
    return "effect " + std::to_string(code) + " is not a code of the " + family->name + " family, which runs " +
           RangesText(*family) + " (duvivu list --family " + family->name + ")";
}

void ListText(std::ostream& out, const ListFilter& filter) {
    for (const DuvEffectInfo* e : Select(filter)) {
        // Only the fixed columns go through the buffer. The description is streamed separately, so
        // its length is not limited.
        char head[128];
        std::snprintf(head, sizeof head, "%5d  %-15s %s", e->code, e->family->name, e->plain ? "plain: " : "");
        out << head << e->description << '\n';
    }
}

namespace {

std::string JsonTraits(std::uint32_t traits) {
    std::string out = "[";
    bool first = true;
    for (const std::string& t : TraitNames(traits)) {
        out += (first ? "" : ", ") + JsonString(t);
        first = false;
    }
    return out + "]";
}

}  // namespace

void ListJson(std::ostream& out, const ListFilter& filter) {
    out << "{\"families\": [";
    bool first = true;
    for (int i = 0; i < DuvFamilyCount(); ++i) {
        const DuvFamilyInfo& f = *DuvFamilyAt(i);
        // Only the family filter applies here, not the search. A family can thus be listed with no
        // effects below it, and its count is the family's own total.
        if (!filter.family.empty() && filter.family != f.name) continue;
        // The separator goes before each item, so no comma trails after the last one.
        out << (first ? "\n  " : ",\n  ");
        first = false;
        out << "{\"name\": " << JsonString(f.name) << ", \"title\": " << JsonString(f.title) << ", \"ranges\": [";
        for (int r = 0; r < f.rangeCount; ++r)
            out << (r ? ", " : "") << "{\"first\": " << f.ranges[r].first << ", \"last\": " << f.ranges[r].last
                << "}";
        out << "], \"count\": " << f.codeCount << ", \"traits\": " << JsonTraits(f.traits) << "}";
    }
    out << "\n],\n\"effects\": [";
    first = true;
    for (const DuvEffectInfo* e : Select(filter)) {
        out << (first ? "\n  " : ",\n  ");
        first = false;
        out << "{\"code\": " << e->code << ", \"family\": " << JsonString(e->family->name)
            << ", \"description\": " << JsonString(e->description) << ", \"plain\": " << (e->plain ? "true" : "false") << ", \"built\": true"
            << ", \"traits\": " << JsonTraits(e->traits) << ", \"first\": " << e->rowFirst
            << ", \"last\": " << e->rowLast << ", \"parametric\": " << (e->digitCount ? "true" : "false");
        if (e->digitCount) {
            out << ", \"quadrants\": {";
            for (int q = 0; q < 4; ++q) {
                out << (q ? ", " : "") << '"' << kQuadrantKeys[q] << "\": {\"digit\": " << e->digits[q];
                // "moves" is left out when the library has no meaning for the digit, so scripts
                // must treat it as optional.
                if (const char* m = DuvQuadrantDigitMeaning(e->family, e->digits[q]))
                    out << ", \"moves\": " << JsonString(m);
                out << '}';
            }
            out << '}';
        }
        // The defaults, with the grain of a 640x360 picture in 60 frames (2 s at 30 fps).
        const FamilyDefaults& d = DefaultsFor(e->code);
        // The shorter side, 360, is divided by the 60 frames times the divisor, so box_wipes with
        // a divisor of 2 shows 3. The waves have divisor 0 and show their fixed grain of 12.
        out << ", \"defaults\": {\"grain\": " << DefaultGrain(d, 640, 360, 60) << ", \"grainDivisor\": " << d.grainDivisor
            << ", \"speed\": " << d.speed << ", \"cycles\": " << d.cycles << ", \"speedMin\": " << d.speedMin
            << ", \"speedMax\": " << d.speedMax << '}';
        out << '}';
    }
    out << "\n]}\n";
}

std::vector<DemoCode> DemoCodes() {
    std::vector<DemoCode> out;
    for (int i = 0; i < DuvFamilyCount(); ++i) {
        const DuvFamilyInfo& f = *DuvFamilyAt(i);
        if (std::string(f.name) == "plain" || f.rangeCount == 0) continue;
        // Takes the first code of the family's first range. This relies on that code being in the
        // catalogue, as the entry is read straight away.
        const DuvEffectInfo* e = DuvCatalogueFind(f.ranges[0].first);
        out.push_back({e->code, f.name, e->description});
    }
    return out;
}

}  // namespace duvivu
