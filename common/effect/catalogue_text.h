// What each family's routine does with each of its codes, in words: the
// text of the catalogue.  One describer per family; it answers for every
// code of the family's dispatch rows, and an empty answer means the
// family's routine refuses that code.
#pragma once

#include <cstdint>
#include <string>

namespace duv {

struct FamilyText {
    const char* family;  // the dispatch rows' family name
    const char* title;
    // The code's description, or "" when the routine refuses the code.
    std::string (*describe)(std::int32_t code);
    // What a quadrant digit does to its quadrant; null when the family
    // reads no digits.
    const char* (*digitMeaning)(int digit);
};

// The text of `family`, or null for a family the catalogue does not know.
const FamilyText* TextOfFamily(const char* family);

}  // namespace duv
