// The defaults of the effect families.  Most families move on by `grain`
// pixels a step, so the grain that shows one step a frame follows from the
// picture and the frame count; families whose steps meet from two sides
// (box and paired wipes) take half of it.  The waves read grain as their
// wavelength and speed as their amplitude, and run two cycles.
#include <duvivu/defaults.h>

#include <algorithm>
#include <string_view>

namespace duvivu {
namespace {

constexpr FamilyDefaults kFamilies[] = {
    {"plain"},
    {"strip_wipes"},
    {"paired_wipes", 2},
    {"quadrant_wipes"},
    {"box_wipes", 2},
    {"radial_sweeps"},
    {"pushes"},
    {"slides"},
    {"folds"},
    {"stretches"},
    {"falling_bands"},
    {"blinds"},
    {"dissolves"},
    {"checkerboards"},
    {"iris"},
    {"spiral_throws"},
    {"waves", 0, 12, 12, 2, 1, 256},
    {"peels"},
    {"mirrored_peels"},
    {"swaps"},
    {"streaks"},
    {"fades"},
};

constexpr FamilyDefaults kUnclaimed{"plain"};

}  // namespace

std::span<const FamilyDefaults> FamilyDefaultsTable() { return kFamilies; }

const FamilyDefaults& DefaultsFor(int code) {
    const std::string_view family = DescribeEffect(code).family;
    for (const FamilyDefaults& row : kFamilies)
        if (family == row.family) return row;
    return kUnclaimed;
}

int DefaultGrain(const FamilyDefaults& row, int width, int height, std::int64_t frames) {
    if (row.grainDivisor <= 0) return std::max(1, row.grain);
    const std::int64_t side = std::max(1, std::min(width, height));
    const std::int64_t steps = std::max<std::int64_t>(1, frames) * row.grainDivisor;
    return int(std::clamp<std::int64_t>(side / steps, 1, 256));
}

Transition WithDefaults(Transition t, int width, int height, std::int64_t frames) {
    const FamilyDefaults& row = DefaultsFor(t.effect);
    if (t.grain == 0) t.grain = DefaultGrain(row, width, height, frames);
    if (t.speed == 0) t.speed = row.speed;
    if (t.cycles == 0) t.cycles = row.cycles;
    return t;
}

}  // namespace duvivu
