#include "dispatch.h"

#include "routines.h"
#include "step_frame.h"

#include <duvivu15r.h>

namespace duv {
namespace {

// Families whose routines come later take the plain copy meanwhile.
constexpr DispatchRow Built(std::int32_t first, std::int32_t last, Routine r, const char* family,
                            const char* description) {
    return {first, last, r, false, 0, family, description, true};
}
constexpr DispatchRow Pending(std::int32_t first, std::int32_t last, bool parametric, int offset,
                              const char* family, const char* description) {
    return {first, last, PlainCopy, parametric, offset, family, description, false};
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
    Pending(2022, 2042, false, 0, "paired_wipes", "paired, mirrored and cross wipes"),
    Pending(2043, 2298, true, 0, "quadrant_wipes", "quadrant wipe"),
    Pending(2299, 2554, true, 4, "quadrant_wipes", "quadrant wipe, diagonal modes"),
    Pending(3000, 3005, false, 0, "box_wipes", "box wipe"),
    Pending(4000, 4029, false, 0, "radial_sweeps", "radial line sweep"),
    Pending(5000, 5007, false, 0, "pushes", "scrolling push"),
    Pending(5008, 5263, true, 0, "pushes", "quadrant scrolling push"),
    Pending(6000, 6013, false, 0, "slides", "covering slide"),
    Pending(6014, 6269, true, 0, "slides", "quadrant covering slide"),
    Pending(6270, 6525, true, 4, "slides", "quadrant covering slide, second set"),
    Pending(7000, 7007, false, 0, "folds", "folding wipe"),
    Pending(7008, 7263, true, 0, "folds", "quadrant folding wipe"),
    Pending(8000, 8003, false, 0, "stretches", "stretching reveal"),
    Pending(8004, 8259, true, 0, "stretches", "quadrant stretching reveal"),
    Pending(9000, 9001, false, 0, "stretches", "zoom"),
    Pending(10000, 10003, false, 0, "falling_bands", "falling bands"),
    Pending(11000, 11006, false, 0, "blinds", "interlaced blinds"),
    Built(12000, 12003, FillingDissolve, "dissolves", "dissolve filling rows or columns from one side"),
    Built(12004, 12004, StripDissolve, "dissolves", "dissolve of whole strips"),
    Built(12005, 12005, CellDissolve, "dissolves", "cell dissolve"),
    Built(12006, 12009, BandDissolve, "dissolves", "dissolve in sweeping bands"),
    Pending(13000, 13007, false, 0, "checkerboards", "checkerboard or snake"),
    Pending(14000, 14007, false, 0, "checkerboards", "spiral"),
    Pending(15000, 16999, false, 0, "iris", "circle and ellipse sweep"),
    Pending(17000, 17001, false, 0, "spiral_throws", "spiral throw"),
    Pending(18000, 18003, false, 0, "waves", "wave distortion"),
    Pending(19000, 19275, false, 0, "peels", "page peel"),
    Pending(20000, 20004, false, 0, "mirrored_peels", "page peel with a mirrored flap"),
    Pending(21000, 21003, false, 0, "swaps", "sliding swap"),
    Pending(22000, 22001, false, 0, "streaks", "streak reveal"),
    Pending(24000, 24002, false, 0, "fades", "alpha cross-fade"),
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

int RunEffect(EffectBltContext& c) {
    const DispatchRow& row = FindRow(c.effect);
    if (c.width == 0 || c.height == 0) return ResultSuccess;
    return row.routine(c, DigitsOf(row, c.effect));
}

int PlainCopy(EffectBltContext& c, const Digits&) {
    StepFrame frame;
    if (int r = frame.Begin(1); r != 1) return r;
    Transfer(c, 0, 0, c.width, c.height);
    return frame.HasCallback() ? frame.Notify(100) : ResultSuccess;
}

int DrawNothing(EffectBltContext&, const Digits&) { return ResultSuccess; }

}  // namespace duv
