/*
 * Turns an effect code into the routine that draws it and runs that routine. FindRow searches one
 * constant table, in order, for the inclusive code range holding the code; CodeOf then reduces the
 * code to an offset and, for parametric rows, four quadrant digits. RunEffect passes both to the
 * row's routine together with the context. Its second form also takes a request, which the
 * bitmap-bits rows need: it draws the picture first and then lets the row's bitmap routine work
 * from the request. A code that no range holds ends at the plain copy, so every code has a row.
 */
#include "dispatch.h"

#include "routines.h"
#include "step_frame.h"

#include <duvivu15r.h>

namespace duv {
namespace {

// The traits of the families: most step through the rectangle reporting
// progress; the off-screen families from the spiral throws to the streaks
// run once whatever the pass arguments say, and some of them report
// nothing.
constexpr FamilyTraits kSteps{};
constexpr FamilyTraits kScrolls{.scrolls = true};
// Silent, but singlePass keeps its default here, unlike in kSinglePassSilent.
constexpr FamilyTraits kSilent{.reportsProgress = false};
constexpr FamilyTraits kSinglePassSilent{.singlePass = true, .reportsProgress = false};
constexpr FamilyTraits kIndependentSteps{.independentSteps = true};
constexpr FamilyTraits kIndependentSinglePass{.singlePass = true, .independentSteps = true};
constexpr FamilyTraits kIndependentSilent{.singlePass = true, .reportsProgress = false, .independentSteps = true};
// The wave distortions check their speed at entry, all but the last code.
constexpr FamilyTraits kWaveRows{
    .singlePass = true, .checksSpeed = {EffectWaveFirst, EffectWaveFirst + 1}, .reportsProgress = false};
// The range stops one short of the row's own last code, so ChecksSpeed answers false for
// EffectWaveLast.
constexpr FamilyTraits kWaveColumns{
    .singlePass = true, .checksSpeed = {EffectWaveFirst + 2, EffectWaveLast - 1}, .reportsProgress = false};
// Of the circle and ellipse range only two runs of 36 codes are defined.
constexpr CodeRange kIrisCodes[] = {{EffectShapeSweepFirst, EffectShapeSweepFirst + 35},
                                    {EffectShapeSweepFirst + 1000, EffectShapeSweepFirst + 1035}};
// The codes from EffectShapeSweepFirst + 36 to + 999 lie inside the row's range but in neither
// run. FindRow still returns the iris row for them, and Defines answers false.
constexpr FamilyTraits kIris{.defined = kIrisCodes};

// An ordinary row: not parametric, so its routine gets no digits worked out from the code, and
// stepping traits unless others are given.
constexpr DispatchRow Row(std::int32_t first, std::int32_t last, Routine r, const char* family,
                          const char* description, FamilyTraits traits = kSteps) {
    return {first, last, r, false, 0, family, description, traits};
}
// A row of a routine that serves several rows: its offsets count from base.
constexpr DispatchRow From(std::int32_t base, DispatchRow row) {
    // The row came in by value, so only this copy changes. Example: the row for kWipe + 24 is
    // based at kWipe + 22, so BothEdgeComb receives offset 2 and can tell the comb of rows from
    // the code kWipe + 22.
    row.base = base;
    return row;
}
// A parametric range: the routine takes the digits of effect - first, each
// increased by offset.
constexpr DispatchRow Digits4(std::int32_t first, std::int32_t last, Routine r, int offset, const char* family,
                              const char* description, FamilyTraits traits = kSteps) {
    return {first, last, r, true, offset, family, description, traits};
}
// A bitmap-bits range: the routine takes the request, not the context.
constexpr DispatchRow Bits(std::int32_t first, std::int32_t last, BitmapRoutine r, const char* family,
                           const char* description, FamilyTraits traits) {
    // PlainCopy fills the ordinary routine's place, so a bitmap-bits code run without a request
    // still shows the new picture, undistorted.
    return {first, last, PlainCopy, false, 0, family, description, traits, r};
}

constexpr DispatchRow kPlainRow = Row(EffectPlainCopy, EffectPlainCopy, PlainCopy, "plain", "copy at once");

constexpr std::int32_t kWipe = EffectWipeFirst, kBlind = EffectBlindFirst, kSpiral = EffectSpiralFirst;

// Order matters twice. The plain copy must stay first, because FindRow falls back on entry 0, and
// where ranges overlap the earlier row wins. The ranges include both ends.
constexpr DispatchRow kTable[] = {
    kPlainRow,
    Row(EffectNothing, EffectNothing, DrawNothing, "plain", "draw nothing", kSilent),
    Row(kWipe + 0, kWipe + 3, StripWipe, "strip_wipes", "strip wipe with edge bar"),
    Row(kWipe + 4, kWipe + 7, StaircaseWipe, "strip_wipes", "staircase wipe from a corner"),
    Row(kWipe + 8, kWipe + 11, TwoPassCellWipe, "strip_wipes", "two-pass cell wipe"),
    Row(kWipe + 12, kWipe + 19, InterleavedWipe, "strip_wipes", "interleaved strip wipe"),
    Row(kWipe + 20, kWipe + 21, CrossCombWipe, "strip_wipes", "comb wipe from both sides"),
    Row(kWipe + 22, kWipe + 22, BothEdgeComb, "paired_wipes", "comb closing in from both edges"),
    Row(kWipe + 23, kWipe + 23, CentreOutComb, "paired_wipes", "comb opening out from the centre"),
    From(kWipe + 22, Row(kWipe + 24, kWipe + 24, BothEdgeComb, "paired_wipes",
                         "comb of rows closing in from both edges")),
    From(kWipe + 23, Row(kWipe + 25, kWipe + 25, CentreOutComb, "paired_wipes",
                         "comb of rows opening out from the centre")),
    Row(kWipe + 26, kWipe + 29, MirroredComb, "paired_wipes", "mirrored comb"),
    Row(kWipe + 30, kWipe + 37, DiagonalPairWipe, "paired_wipes", "staircase from two corners"),
    Row(kWipe + 38, kWipe + 39, SplitWipe, "paired_wipes", "halves wiped in opposite directions"),
    Row(kWipe + 40, kWipe + 40, PlusOpening, "paired_wipes", "plus opening from the centre"),
    Row(kWipe + 41, kWipe + 41, BandOpening, "paired_wipes", "band opening"),
    Row(kWipe + 42, EffectWipeLast, BandClosing, "paired_wipes", "band closing"),
    Digits4(EffectQuadrantWipeFirst, EffectQuadrantWipeLast, QuadrantWipe, 0, "quadrant_wipes", "quadrant wipe"),
    Digits4(EffectQuadrantWipe4First, EffectQuadrantWipe4Last, QuadrantWipe, 4, "quadrant_wipes",
            "quadrant wipe, diagonal modes"),
    Row(EffectBoxWipeFirst, EffectBoxWipeLast, BoxWipe, "box_wipes", "box wipe"),
    Row(EffectRadialSweepFirst, EffectRadialSweepLast, RadialSweep, "radial_sweeps", "radial line sweep"),
    Row(EffectPushFirst, EffectPushLast, ScrollingPush, "pushes", "scrolling push", kScrolls),
    Digits4(EffectQuadrantPushFirst, EffectQuadrantPushLast, QuadrantPush, 0, "pushes", "quadrant scrolling push",
            kScrolls),
    Row(EffectSlideFirst, EffectSlideLast, CoveringSlide, "slides", "covering slide", kIndependentSteps),
    Digits4(EffectQuadrantSlideFirst, EffectQuadrantSlideLast, QuadrantSlide, 0, "slides",
            "quadrant covering slide"),
    Digits4(EffectQuadrantSlide4First, EffectQuadrantSlide4Last, QuadrantSlide, 4, "slides",
            "quadrant covering slide, second set"),
    Row(EffectFoldFirst, EffectFoldLast, FoldingWipe, "folds", "folding wipe"),
    Digits4(EffectQuadrantFoldFirst, EffectQuadrantFoldLast, QuadrantFold, 0, "folds", "quadrant folding wipe"),
    Row(EffectStretchFirst, EffectStretchLast, StretchingReveal, "stretches", "stretching reveal", kIndependentSteps),
    Digits4(EffectQuadrantStretchFirst, EffectQuadrantStretchLast, QuadrantStretchingReveal, 0, "stretches",
            "quadrant stretching reveal"),
    Row(EffectZoomFirst, EffectZoomFirst, ShrinkingZoom, "stretches", "zoom, the old picture shrinking"),
    Row(EffectZoomLast, EffectZoomLast, GrowingZoom, "stretches", "zoom, the new picture growing"),
    Row(EffectFallingBandFirst, EffectFallingBandLast, FallingBands, "falling_bands", "falling bands"),
    Row(kBlind + 0, kBlind + 1, BlindsInStep, "blinds", "interlaced blinds in step"),
    Row(kBlind + 2, kBlind + 5, StaggeredBlinds, "blinds", "staggered interlaced blinds"),
    From(kBlind, Row(kBlind + 6, EffectBlindLast, BlindsInStep, "blinds",
                     "interlaced blinds of rows and columns in step")),
    Row(EffectDissolveFirst + 0, EffectDissolveFirst + 3, FillingDissolve, "dissolves",
        "dissolve filling rows or columns from one side"),
    Row(EffectDissolveFirst + 4, EffectDissolveFirst + 4, StripDissolve, "dissolves", "dissolve of whole strips"),
    Row(EffectDissolveFirst + 5, EffectDissolveFirst + 5, CellDissolve, "dissolves", "cell dissolve"),
    Row(EffectDissolveFirst + 6, EffectDissolveLast, BandDissolve, "dissolves", "dissolve in sweeping bands"),
    Row(EffectCheckerFirst, EffectCheckerLast, Checkerboard, "checkerboards", "checkerboard"),
    Row(kSpiral + 0, kSpiral + 3, Snake, "checkerboards", "snake"),
    Row(kSpiral + 4, kSpiral + 4, InwardSpiral, "checkerboards", "spiral inwards"),
    Row(kSpiral + 5, kSpiral + 5, OutwardSpiralWipe, "checkerboards", "spiral outwards"),
    From(kSpiral + 4, Row(kSpiral + 6, kSpiral + 6, InwardSpiral, "checkerboards", "spiral inwards, mirrored")),
    From(kSpiral + 5, Row(kSpiral + 7, EffectSpiralLast, OutwardSpiralWipe, "checkerboards",
                          "spiral outwards, mirrored")),
    Row(EffectShapeSweepFirst, EffectShapeSweepLast, IrisSweep, "iris", "circle and ellipse sweep", kIris),
    Row(EffectSpiralThrowFirst, EffectSpiralThrowLast, SpiralThrow, "spiral_throws", "spiral throw", kIndependentSinglePass),
    Bits(EffectWaveFirst, EffectWaveFirst + 1, WaveRows, "waves", "wave distortion of rows", kWaveRows),
    Bits(EffectWaveFirst + 2, EffectWaveLast, WaveColumns, "waves", "wave distortion of columns", kWaveColumns),
    Row(EffectPeelFirst, EffectPeelLast, PagePeel, "peels", "page peel", kIndependentSilent),
    Row(EffectMirrorPeelFirst, EffectMirrorPeelLast, MirroredPagePeel, "mirrored_peels",
        "page peel with a mirrored flap", kIndependentSilent),
    Row(EffectSwapFirst, EffectSwapLast, SlidingSwap, "swaps", "sliding swap", kIndependentSilent),
    Row(EffectStreakFirst, EffectStreakLast, StreakReveal, "streaks", "streak reveal", kSinglePassSilent),
    Row(EffectFadeFirst, EffectFadeLast, AlphaCrossFade, "fades", "alpha cross-fade", kSilent),
};

}  // namespace

std::span<const DispatchRow> DispatchTable() { return kTable; }

// The reference points into the constant table, so it stays valid for the whole run. Only the
// range decides; whether the row defines the code is left to Defines.
const DispatchRow& FindRow(std::int32_t effect) {
    for (const DispatchRow& row : kTable)
        if (effect >= row.first && effect <= row.last) return row;
    // No range holds the code: the picture is copied at once instead of the call failing.
    return kTable[0];
}

bool DispatchRow::Defines(std::int32_t code) const {
    if (code < first || code > last) return false;
    // An empty list means that the whole range is defined, so only rows with gaps need to name
    // their runs.
    if (traits.defined.empty()) return true;
    for (const CodeRange& r : traits.defined)
        if (code >= r.first && code <= r.last) return true;
    return false;
}

// Both ends count. A range whose first lies above its last matches no code.
bool DispatchRow::ChecksSpeed(std::int32_t code) const {
    return code >= traits.checksSpeed.first && code <= traits.checksSpeed.last;
}

// The offset wraps as 32-bit arithmetic does: only the plain copy's row
// takes codes far from its base (every unknown one), and it reads no offset.
EffectCode CodeOf(const DispatchRow& row, std::int32_t effect) {
    return {std::int32_t(std::uint32_t(effect) - std::uint32_t(row.base)), DigitsOf(row, effect)};
}

Digits DigitsOf(const DispatchRow& row, std::int32_t effect) {
    Digits d;
    // Other rows get the digits as Digits makes them by default; the code is not read.
    if (!row.parametric) return d;
    std::int32_t v = effect - row.first;
    // Base-4 digits, the most significant first. Example: v = 27 is 0*64 + 1*16 + 2*4 + 3, giving
    // 0, 1, 2, 3, or 4, 5, 6, 7 with offset 4. The code must not lie below row.first, since a
    // negative v would give negative remainders.
    d.q = {(v / 64) % 4 + row.digitOffset, (v / 16) % 4 + row.digitOffset, (v / 4) % 4 + row.digitOffset,
           v % 4 + row.digitOffset};
    return d;
}

const char* QuadrantDigitMeaning(int digit) {
    // Digits 0 to 3 name edges and 4 to 7 corners, which is why the second quadrant sets add 4 to
    // their digits.
    static constexpr const char* kMeaning[8] = {
        "from the right edge",        "from the left edge",        "from the bottom edge",
        "from the top edge",          "from the bottom-right corner", "from the top-right corner",
        "from the bottom-left corner", "from the top-left corner",
    };
    // Null for a digit outside 0 to 7, so the caller must test before using the text.
    return digit >= 0 && digit < 8 ? kMeaning[digit] : nullptr;
}

int RunEffect(EffectBltContext& c) {
    const DispatchRow& row = FindRow(c.effect);
    // An empty rectangle is a success with nothing drawn, and the routines reached from here need
    // not handle a zero extent. Negative extents are passed on.
    if (c.width == 0 || c.height == 0) return ResultSuccess;
    return row.routine(c, CodeOf(row, c.effect));
}

int RunEffect(EffectBltContext& c, const BitmapEffectRequest& request) {
    const DispatchRow& row = FindRow(c.effect);
    // Rows without a bitmap routine ignore the request and run from the context alone.
    if (!row.bitmapRoutine) return RunEffect(c);
    // The whole picture goes to the destination before the request is checked, so a refused
    // request still leaves the new picture drawn. The row comes from the context's effect, not the
    // request's.
    Transfer(c, 0, 0, c.width, c.height);
    // Only zero is refused for grain and speed; negative values reach the routine.
    if (request.width < 1 || request.height < 1 || !request.destDC || request.grain == 0 || request.speed == 0)
        return ResultInvalidParameter;
    return row.bitmapRoutine(request);
}

int PlainCopy(EffectBltContext& c, const EffectCode&) {
    StepFrame frame;
    // A stop at this point returns before anything is drawn, with the callback's value unchanged.
    if (int r = frame.Begin(1); r != kGoOn) return r;
    Transfer(c, 0, 0, c.width, c.height);
    // The picture is already complete here, yet the callback's answer to 100 percent becomes the
    // result, so a stopping value still reaches the caller.
    return frame.HasCallback() ? frame.Notify(100) : ResultSuccess;
}

// Needs its own row in the table: without one, its code would fall back to the plain copy and
// overwrite the destination.
int DrawNothing(EffectBltContext&, const EffectCode&) { return ResultSuccess; }

}  // namespace duv
