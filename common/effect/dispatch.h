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

// What a routine is told of its code: the offset from the first code it
// serves (the row's first code, or for a routine that serves several rows
// the first of them), and for a parametric row the four digits.
struct EffectCode {
    std::int32_t offset = 0;
    Digits digits;
};

using Routine = int (*)(EffectBltContext& c, const EffectCode& code);
// The bitmap-bits effects (18000-18003) receive only the request.
using BitmapRoutine = int (*)(const BitmapEffectRequest& request);

struct CodeRange {
    std::int32_t first = 0, last = -1;
};

// What the entry point, the tests and the renderer know of a row's codes
// besides their routine.
struct FamilyTraits {
    // pass and passCount are ignored: every call is a whole transition.
    bool singlePass = false;
    // The transition scrolls the destination's own pixels, so a pass other
    // than 1 is drawn as a single-pass transfer.
    bool scrolls = false;
    // The codes whose speed must lie in 1..256, refused at entry otherwise
    // (none by default).
    CodeRange checksSpeed{0, -1};
    // Progress goes to the status callback (0 percent first, 100 last).
    bool reportsProgress = true;
    // The codes with a meaning; a routine refuses the others of its row
    // with ResultInvalidParameter.  Empty: every code of the row.
    std::span<const CodeRange> defined{};
    // A step draws the same whatever the steps before it drew: after the
    // first pause, a run that draws only some of its steps shows, after each
    // step it draws, what a run that draws them all shows.
    bool independentSteps = false;
};

struct DispatchRow {
    std::int32_t first, last;
    Routine routine;
    bool parametric;   // the routine takes the digits of effect - first
    int digitOffset;   // 0, or 4 for the second range of a family
    const char* family;
    const char* description;
    FamilyTraits traits{};
    BitmapRoutine bitmapRoutine = nullptr;  // set instead of routine for the bitmap-bits effects
    std::int32_t base = first;              // what EffectCode::offset counts from

    // Whether code has a meaning in this row (see FamilyTraits::defined).
    bool Defines(std::int32_t code) const;
    // Whether the entry point checks the speed of code.
    bool ChecksSpeed(std::int32_t code) const;
};

std::span<const DispatchRow> DispatchTable();

// The row that serves code (after 0 has become 1000); the plain-copy row
// for codes no family claims.
const DispatchRow& FindRow(std::int32_t effect);
Digits DigitsOf(const DispatchRow& row, std::int32_t effect);
EffectCode CodeOf(const DispatchRow& row, std::int32_t effect);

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
int PlainCopy(EffectBltContext& c, const EffectCode&);
int DrawNothing(EffectBltContext& c, const EffectCode&);

}  // namespace duv
