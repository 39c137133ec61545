// The listing of effect codes, read from the library's one dispatch table.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace duvivu {

// Families in table order, each once.
std::vector<std::string> Families();
bool IsFamily(const std::string& family);

// One line per code: code, family, description, and for parametric codes
// what each quadrant does.  An empty family lists every code.
void ListText(std::ostream& out, const std::string& family);
// {"effects": [{"code", "family", "description", "built", "first", "last",
//   "parametric", "quadrants": {...}}, ...]}: stable for scripts.
void ListJson(std::ostream& out, const std::string& family);

// One code from every built family (other than the plain copies), for the demo.
struct DemoCode {
    int code;
    std::string family, description;
};
std::vector<DemoCode> DemoCodes();

}  // namespace duvivu
