#include "dispatch.h"

#include "routines.h"
#include "step_frame.h"

#include <duvivu15r.h>

namespace duv {
namespace {

constexpr DispatchRow Built(std::int32_t first, std::int32_t last, Routine r, const char* family,
                            const char* description) {
    return {first, last, r, false, 0, family, description, true};
}
// A parametric range: the routine takes the digits of effect - first, each
// increased by offset.
constexpr DispatchRow BuiltDigits(std::int32_t first, std::int32_t last, Routine r, int offset, const char* family,
                                  const char* description) {
    return {first, last, r, true, offset, family, description, true};
}
// A bitmap-bits range: the routine takes the request, not the context.
constexpr DispatchRow BuiltBits(std::int32_t first, std::int32_t last, BitmapRoutine r, const char* family,
                                const char* description) {
    return {first, last, PlainCopy, false, 0, family, description, true, r};
}

constexpr DispatchRow kPlainRow{1000, 1000, PlainCopy, false, 0, "plain", "copy at once", true};

constexpr DispatchRow kTable[] = {
    kPlainRow,
    Built(1001, 1001, DrawNothing, "plain", "draw nothing"),
    Built(2000, 2003, StripWipe, "strip_wipes", "strip wipe with edge bar"),
    Built(2004, 2007, StaircaseWipe, "strip_wipes", "staircase wipe from a corner"),
    Built(2008, 2011, TwoPassCellWipe, "strip_wipes", "two-pass cell wipe"),
    Built(2012, 2019, InterleavedWipe, "strip_wipes", "interleaved strip wipe"),
    Built(2020, 2021, CrossCombWipe, "strip_wipes", "comb wipe from both sides"),
    Built(2022, 2022, BothEdgeComb, "paired_wipes", "comb closing in from both edges"),
    Built(2023, 2023, CentreOutComb, "paired_wipes", "comb opening out from the centre"),
    Built(2024, 2024, BothEdgeComb, "paired_wipes", "comb of rows closing in from both edges"),
    Built(2025, 2025, CentreOutComb, "paired_wipes", "comb of rows opening out from the centre"),
    Built(2026, 2029, MirroredComb, "paired_wipes", "mirrored comb"),
    Built(2030, 2037, DiagonalPairWipe, "paired_wipes", "staircase from two corners"),
    Built(2038, 2039, SplitWipe, "paired_wipes", "halves wiped in opposite directions"),
    Built(2040, 2040, PlusOpening, "paired_wipes", "plus opening from the centre"),
    Built(2041, 2041, BandOpening, "paired_wipes", "band opening"),
    Built(2042, 2042, BandClosing, "paired_wipes", "band closing"),
    BuiltDigits(2043, 2298, QuadrantWipe, 0, "quadrant_wipes", "quadrant wipe"),
    BuiltDigits(2299, 2554, QuadrantWipe, 4, "quadrant_wipes", "quadrant wipe, diagonal modes"),
    Built(3000, 3005, BoxWipe, "box_wipes", "box wipe"),
    Built(4000, 4029, RadialSweep, "radial_sweeps", "radial line sweep"),
    Built(5000, 5007, ScrollingPush, "pushes", "scrolling push"),
    BuiltDigits(5008, 5263, QuadrantPush, 0, "pushes", "quadrant scrolling push"),
    Built(6000, 6013, CoveringSlide, "slides", "covering slide"),
    BuiltDigits(6014, 6269, QuadrantSlide, 0, "slides", "quadrant covering slide"),
    BuiltDigits(6270, 6525, QuadrantSlide, 4, "slides", "quadrant covering slide, second set"),
    Built(7000, 7007, FoldingWipe, "folds", "folding wipe"),
    BuiltDigits(7008, 7263, QuadrantFold, 0, "folds", "quadrant folding wipe"),
    Built(8000, 8003, StretchingReveal, "stretches", "stretching reveal"),
    BuiltDigits(8004, 8259, QuadrantStretchingReveal, 0, "stretches", "quadrant stretching reveal"),
    Built(9000, 9000, ShrinkingZoom, "stretches", "zoom, the old picture shrinking"),
    Built(9001, 9001, GrowingZoom, "stretches", "zoom, the new picture growing"),
    Built(10000, 10003, FallingBands, "falling_bands", "falling bands"),
    Built(11000, 11001, BlindsInStep, "blinds", "interlaced blinds in step"),
    Built(11002, 11005, StaggeredBlinds, "blinds", "staggered interlaced blinds"),
    Built(11006, 11006, BlindsInStep, "blinds", "interlaced blinds of rows and columns in step"),
    Built(12000, 12003, FillingDissolve, "dissolves", "dissolve filling rows or columns from one side"),
    Built(12004, 12004, StripDissolve, "dissolves", "dissolve of whole strips"),
    Built(12005, 12005, CellDissolve, "dissolves", "cell dissolve"),
    Built(12006, 12009, BandDissolve, "dissolves", "dissolve in sweeping bands"),
    Built(13000, 13007, Checkerboard, "checkerboards", "checkerboard"),
    Built(14000, 14003, Snake, "checkerboards", "snake"),
    Built(14004, 14004, InwardSpiral, "checkerboards", "spiral inwards"),
    Built(14005, 14005, OutwardSpiralWipe, "checkerboards", "spiral outwards"),
    Built(14006, 14006, InwardSpiral, "checkerboards", "spiral inwards, mirrored"),
    Built(14007, 14007, OutwardSpiralWipe, "checkerboards", "spiral outwards, mirrored"),
    Built(15000, 16999, IrisSweep, "iris", "circle and ellipse sweep"),
    Built(17000, 17001, SpiralThrow, "spiral_throws", "spiral throw"),
    BuiltBits(18000, 18001, WaveRows, "waves", "wave distortion of rows"),
    BuiltBits(18002, 18003, WaveColumns, "waves", "wave distortion of columns"),
    Built(19000, 19275, PagePeel, "peels", "page peel"),
    Built(20000, 20004, MirroredPagePeel, "mirrored_peels", "page peel with a mirrored flap"),
    Built(21000, 21003, SlidingSwap, "swaps", "sliding swap"),
    Built(22000, 22001, StreakReveal, "streaks", "streak reveal"),
    Built(24000, 24002, AlphaCrossFade, "fades", "alpha cross-fade"),
};

}  // namespace

std::span<const DispatchRow> DispatchTable() { return kTable; }

const DispatchRow& FindRow(std::int32_t effect) {
    for (const DispatchRow& row : kTable)
        if (effect >= row.first && effect <= row.last) return row;
    return kTable[0];
}

Digits DigitsOf(const DispatchRow& row, std::int32_t effect) {
    Digits d;
    if (!row.parametric) return d;
    std::int32_t v = effect - row.first;
    d.q = {(v / 64) % 4 + row.digitOffset, (v / 16) % 4 + row.digitOffset, (v / 4) % 4 + row.digitOffset,
           v % 4 + row.digitOffset};
    return d;
}

const char* QuadrantDigitMeaning(int digit) {
    static constexpr const char* kMeaning[8] = {
        "from the right edge",        "from the left edge",        "from the bottom edge",
        "from the top edge",          "from the bottom-right corner", "from the top-right corner",
        "from the bottom-left corner", "from the top-left corner",
    };
    return digit >= 0 && digit < 8 ? kMeaning[digit] : nullptr;
}

int RunEffect(EffectBltContext& c) {
    const DispatchRow& row = FindRow(c.effect);
    if (c.width == 0 || c.height == 0) return ResultSuccess;
    return row.routine(c, DigitsOf(row, c.effect));
}

int RunEffect(EffectBltContext& c, const BitmapEffectRequest& request) {
    const DispatchRow& row = FindRow(c.effect);
    if (!row.bitmapRoutine) return RunEffect(c);
    Transfer(c, 0, 0, c.width, c.height);
    if (request.width < 1 || request.height < 1 || !request.destDC || request.grain == 0 || request.speed == 0)
        return ResultInvalidParameter;
    return row.bitmapRoutine(request);
}

int PlainCopy(EffectBltContext& c, const Digits&) {
    StepFrame frame;
    if (int r = frame.Begin(1); r != kGoOn) return r;
    Transfer(c, 0, 0, c.width, c.height);
    return frame.HasCallback() ? frame.Notify(100) : ResultSuccess;
}

int DrawNothing(EffectBltContext&, const Digits&) { return ResultSuccess; }

}  // namespace duv
