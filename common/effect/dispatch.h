// The one dispatch table: every effect code maps to one routine of the
// EffectBltContext.  The renderer's listing, the entry point and the tests
// read the same rows.
#pragma once

#include "context.h"

#include <array>
#include <cstdint>
#include <span>

namespace duv {

// The four base-4 digits of a parametric code, one per quadrant: top-left,
// top-right, bottom-left, bottom-right (0..3, or 4..7 for the +4 ranges).
struct Digits {
    std::array<int, 4> q{0, 0, 0, 0};
};

using Routine = int (*)(EffectBltContext& c, const Digits& d);
// The bitmap-bits effects (18000-18003) receive only the request.
using BitmapRoutine = int (*)(const BitmapEffectRequest& request);

struct DispatchRow {
    std::int32_t first, last;
    Routine routine;
    bool parametric;   // the routine takes the digits of effect - first
    int digitOffset;   // 0, or 4 for the second range of a family
    const char* family;
    const char* description;
    bool built;        // false: the family's routine is not there yet, the code copies plainly
    BitmapRoutine bitmapRoutine = nullptr;  // set instead of routine for the bitmap-bits effects
};

std::span<const DispatchRow> DispatchTable();

// The row that serves code (after 0 has become 1000); the plain-copy row
// for codes no family claims.
const DispatchRow& FindRow(std::int32_t effect);
Digits DigitsOf(const DispatchRow& row, std::int32_t effect);

// What a quadrant digit means, the same in every parametric family: the
// edge (0-3) or corner (4-7) the quadrant's new picture comes in from.
const char* QuadrantDigitMeaning(int digit);

// Runs the routine of c.effect.  An empty rectangle draws nothing and, with
// or without a status callback, returns ResultSuccess without a report.
int RunEffect(EffectBltContext& c);
// The same for the entry point, which also has the request: a bitmap-bits
// row first copies the whole rectangle, then checks the request (also for
// an empty rectangle) and hands it to its routine.
int RunEffect(EffectBltContext& c, const BitmapEffectRequest& request);

// Routines the engine itself provides.
int PlainCopy(EffectBltContext& c, const Digits&);
int DrawNothing(EffectBltContext& c, const Digits&);

}  // namespace duv
