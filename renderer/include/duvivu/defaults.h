// The defaults of the effect families: what a code runs with when the
// caller leaves its grain, speed or cycles at 0, and the speeds the library
// takes.  One row per family of the dispatch table; the tool's --help and
// `list --json` show the same rows.
#pragma once

#include <duvivu/render.h>

#include <cstdint>
#include <span>

namespace duvivu {

struct FamilyDefaults {
    const char* family = "";
    // grain = the picture's shorter side / (grainDivisor x frames), at least
    // 1, so that every frame moves on by about one step.  0: the fixed
    // grain below (the waves' wavelength, not a step).
    int grainDivisor = 1;
    int grain = 0;
    int speed = 0, cycles = 0;  // 0: not used by the family
    // The speeds the library accepts (the waves refuse others); 0, 0 when
    // the family ignores speed.
    int speedMin = 0, speedMax = 0;
};

// Every row, in the order of the dispatch table.
std::span<const FamilyDefaults> FamilyDefaultsTable();

// The row of the family that runs code (a row of its own for codes no
// family claims).
const FamilyDefaults& DefaultsFor(int code);

// The grain the row gives for a width x height picture shown in `frames`
// frames.
int DefaultGrain(const FamilyDefaults& row, int width, int height, std::int64_t frames);

// t with grain, speed and cycles that are 0 filled in from the row of
// t.effect, for a width x height picture shown in `frames` frames.
Transition WithDefaults(Transition t, int width, int height, std::int64_t frames);

}  // namespace duvivu
