// The listing of effect codes, read from the library's catalogue: exactly
// the codes the library runs, plus the plain codes, marked.
#pragma once

#include <duvivu15r_catalogue.h>

#include <ostream>
#include <string>
#include <vector>

namespace duvivu {

// Families in code order, each once.
std::vector<std::string> Families();
bool IsFamily(const std::string& family);

// What the listing shows: one family (or all), and the codes every search
// word matches.  A word of digits matches the codes that start with it
// ("150" finds 15000-15035); any other word matches, ignoring case, a part
// of the description or the family's name.
struct ListFilter {
    std::string family;
    std::string search;
};
bool Matches(const DuvEffectInfo& e, const ListFilter& filter);
std::vector<const DuvEffectInfo*> Select(const ListFilter& filter);

// One line per code: code, family, description ("plain:" before the plain
// codes).
void ListText(std::ostream& out, const ListFilter& filter);
// {"families": [{"name", "title", "ranges": [{"first", "last"}], "count",
//   "traits"}], "effects": [{"code", "family", "description", "plain",
//   "built", "traits", "first", "last", "parametric", "quadrants": {...},
//   "defaults"}]}: stable for scripts.  "first" and "last" are the dispatch
// row that runs the code; "built" is always true (every listed code runs).
void ListJson(std::ostream& out, const ListFilter& filter);

// The names of a trait set, in bit order ("reports", "pauses", ...).
std::vector<std::string> TraitNames(std::uint32_t traits);

// The valid ranges of a family as "15000-15035, 16000-16035".
std::string RangesText(const DuvFamilyInfo& family);

// The message for a code the library refuses (its family's routine does not
// run it), or "" for a code it runs or copies plainly.
std::string RefusedCodeMessage(int code);

// One code from every family (other than the plain copies), for the demo.
struct DemoCode {
    int code;
    std::string family, description;
};
std::vector<DemoCode> DemoCodes();

// JSON string literal of s.
std::string JsonString(const std::string& s);

}  // namespace duvivu
