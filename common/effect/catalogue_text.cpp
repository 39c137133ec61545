// The words of the catalogue, family by family.  Each line says what the
// family's routine does with that code: which way the picture moves, from
// which edge or corner, opening or closing, in one pass or two, and for the
// quadrant codes what each digit does to its quadrant.
#include "catalogue_text.h"

#include "dispatch.h"

#include <array>
#include <cstring>

namespace duv {
namespace {

// A code's text from a table indexed by code - first; "" outside it.
template <std::size_t N>
std::string FromTable(const std::array<const char*, N>& table, std::int32_t code, std::int32_t first) {
    // Widened to 64 bits before subtracting, because a code near the bottom of the 32-bit range
    // minus a positive first would overflow. A code two above first gives i = 2, the third line of
    // the table.
    const std::int64_t i = std::int64_t(code) - first;
    // The lower bound has to be tested before the cast, as -1 turned into a std::size_t would be a
    // huge index. The chosen literal is copied into the returned string. N must equal the number
    // of strings listed: a missing comma joins two neighbouring literals, moves every later line
    // down one code and leaves a null pointer in the last slot, from which no std::string can be
    // built.
    return i >= 0 && i < std::int64_t(N) ? table[std::size_t(i)] : "";
}

// Row by row, the order of the four digits in Digits::q, so index i here and digit i there speak
// of the same quadrant. Peels uses the same names for its quarters. kPeelCorner further down runs
// column by column instead, so the two tables can't be exchanged.
constexpr const char* kQuadrantNames[4] = {"top-left", "top-right", "bottom-left", "bottom-right"};

// The four quadrants of a parametric code, each with what its digit does:
// "every quadrant M" when the four digits agree, else one clause each.
std::string Quadrants(std::int32_t code, const char* verb, const char* (*meaning)(int)) {
    // The row tells DigitsOf how to split the code. FindRow may hand back a row that does not
    // cover the code, which is why DuvFamilyOfCode tests the range afterwards; there is no such
    // test here, so the code has to come from a parametric row, as it does when Build walks the
    // rows.
    const DispatchRow& row = FindRow(code);
    // Build fills DuvEffectInfo::digits through the same call, so the sentence and the numeric
    // digits of an entry agree.
    const Digits d = DigitsOf(row, code);
    const auto& q = d.q;
    // Held as a std::string from the start so that the + and += below join text; two plain
    // literals could not be added.
    std::string out = verb;
    // With the verb "push" and four digits 0 this gives "push in every quadrant at once, each in
    // from its right edge". The digits must lie in the range of the meaning function, since its
    // nullptr for other digits can't be appended to a string.
    if (q[0] == q[1] && q[1] == q[2] && q[2] == q[3]) return out + " in every quadrant at once, each " + meaning(q[0]);
    out += " in the four quadrants at once: ";
    // Folds with the digits 0, 1, 2, 3 gives "top-left leftwards from its right edge, top-right
    // rightwards from its left edge, bottom-left upwards from its bottom edge, bottom-right
    // downwards from its top edge" after the colon.
    for (int i = 0; i < 4; ++i) {
        // The separator goes before each clause but the first, so the list ends without a trailing
        // comma.
        if (i) out += ", ";
        out += kQuadrantNames[i];
        out += ' ';
        // The wording of each digit function has to read on from a quadrant's name and also from
        // the word "each" above, which is why the meanings are phrases with "its" and no subject.
        out += meaning(q[std::size_t(i)]);
    }
    return out;
}

// ---- plain ------------------------------------------------------------------------------------------------------

std::string Plain(std::int32_t code) {
    // Code 0 has no branch of its own: DuvCatalogueFind and DuvFamilyOfCode turn it into
    // EffectPlainCopy before they search. The codes are compared by name instead of indexing a
    // table, so nothing here depends on how far apart they are.
    if (code == EffectPlainCopy) return "copies the new picture at once (also code 0 and every code without a routine)";
    if (code == EffectNothing) return "draws nothing";
    // An empty string is the signal for "no words for this code" in all the describe functions;
    // Build then falls back to the description of the dispatch row, so an entry is not left blank
    // by a gap here.
    return "";
}

// ---- strip, staircase and comb wipes ------------------------------------------------------------------------------

constexpr std::array<const char*, 22> kStripWipes = {
    "wipe from the left edge to the right, a column strip a step, the edge bar ahead of the edge",
    "wipe from the right edge to the left, a column strip a step, the edge bar ahead of the edge",
    "wipe from the top edge down, a row strip a step, the edge bar ahead of the edge",
    "wipe from the bottom edge up, a row strip a step, the edge bar ahead of the edge",
    "staircase of cells from the top-left corner, one anti-diagonal a step",
    "staircase of cells from the bottom-left corner, one anti-diagonal a step",
    "staircase of cells from the top-right corner, one anti-diagonal a step",
    "staircase of cells from the bottom-right corner, one anti-diagonal a step",
    "two-pass cell wipe of columns, left to right: the cells of the even rows, then those of the odd rows",
    "two-pass cell wipe of rows, top to bottom: the cells of the even columns, then those of the odd columns",
    "two-pass cell wipe of columns: the even rows' cells left to right, then the odd rows' cells back from the "
    "right edge",
    "two-pass cell wipe of rows: the even columns' cells top to bottom, then the odd columns' cells back up from the "
    "bottom edge",
    "interleaved columns from the left edge: the even ones left to right, then the odd ones left to right",
    "interleaved columns from the right edge: the even ones right to left, then the odd ones right to left",
    "interleaved rows from the top edge: the even ones top to bottom, then the odd ones top to bottom",
    "interleaved rows from the bottom edge: the even ones bottom to top, then the odd ones bottom to top",
    "interleaved columns from the left edge: the even ones left to right, then the odd ones back right to left",
    "interleaved columns from the right edge: the even ones right to left, then the odd ones back left to right",
    "interleaved rows from the top edge: the even ones top to bottom, then the odd ones back bottom to top",
    "interleaved rows from the bottom edge: the even ones bottom to top, then the odd ones back top to bottom",
    "comb of columns from both sides at once: the even rows wiped from the left, the odd rows from the right, each "
    "right across, passing in the middle",
    "comb of rows from both ends at once: the even columns wiped from the top, the odd columns from the bottom, each "
    "right across, passing in the middle",
};
// The lines stand in code order, so EffectWipeFirst + 4 is the staircase from the top-left corner.
// To add a code in the middle is to renumber all the lines after it.
std::string StripWipes(std::int32_t code) { return FromTable(kStripWipes, code, EffectWipeFirst); }

// ---- paired, mirrored and cross wipes -----------------------------------------------------------------------------

constexpr std::array<const char*, 21> kPairedWipes = {
    "comb of columns closing in from the left and right edges: every other strip, then the strips between",
    "comb of columns opening out from the centre to the left and right edges: every other strip, then the strips "
    "between",
    "comb of rows closing in from the top and bottom edges: every other strip, then the strips between",
    "comb of rows opening out from the centre to the top and bottom edges: every other strip, then the strips "
    "between",
    "mirrored column strips in from both side edges to the middle, then the skipped strips back out to the edges",
    "mirrored column strips out from the middle to both side edges, then the skipped strips back in to the middle",
    "mirrored row strips in from the top and bottom edges to the middle, then the skipped strips back out to the "
    "edges",
    "mirrored row strips out from the middle to the top and bottom edges, then the skipped strips back in to the "
    "middle",
    "staircases from the top-left and bottom-right corners, meeting at the diagonal through the centre",
    "staircases from the bottom-left and top-right corners, meeting at the diagonal through the centre",
    "staircases from the diagonal through the centre out to the top-left and bottom-right corners",
    "staircases from the diagonal through the centre out to the bottom-left and top-right corners",
    "staircases from both bottom corners, meeting at the middle column",
    "staircases from both top corners, meeting at the middle column",
    "staircases from both right corners, meeting at the middle row",
    "staircases from both left corners, meeting at the middle row",
    "split wipe: the left half wiped downwards, the right half upwards",
    "split wipe: the top half wiped to the right, the bottom half to the left",
    "plus opening: a vertical and a horizontal band through the centre widen to the edges",
    "band opening: the middle band opens from the centre to the sides, then the top and bottom quarters open out "
    "from it",
    "band closing: the top and bottom quarters close in on the middle band, then the band closes from both ends to "
    "the centre",
};
// The numbering runs on from the strip wipes: kStripWipes takes offsets 0 to 21 from
// EffectWipeFirst and this table 22 to 42. The 22 is the size of that table, so the two have to
// change together. EffectWipeFirst + 24 is entry 2, the comb of rows closing in.
std::string PairedWipes(std::int32_t code) { return FromTable(kPairedWipes, code, EffectWipeFirst + 22); }

// ---- quadrant wipes -----------------------------------------------------------------------------------------------

const char* WipeDigit(int digit) {
    // Digits 0 to 3 start from an edge, 4 to 7 from a corner. The edges come in the order right,
    // left, bottom, top, while the first four lines of kStripWipes go left, right, top, bottom, so
    // a digit can't be looked up in that table.
    static constexpr const char* kMeaning[8] = {
        "leftwards from its right edge",         "rightwards from its left edge",
        "upwards from its bottom edge",          "downwards from its top edge",
        "by a staircase from its bottom-right corner", "by a staircase from its top-right corner",
        "by a staircase from its bottom-left corner",  "by a staircase from its top-left corner",
    };
    // Outside 0 to 7 the answer is nullptr, not the "" of FromTable, and DuvQuadrantDigitMeaning
    // passes it straight on to its caller. The strings are literals and live as long as the
    // program, so a C caller may keep the pointer.
    return digit >= 0 && digit < 8 ? kMeaning[digit] : nullptr;
}
// This family needs no threshold like the one in Pushes or Slides: all its codes are spelled by
// digits.
std::string QuadrantWipes(std::int32_t code) { return Quadrants(code, "wipe", WipeDigit); }

// ---- box wipes ----------------------------------------------------------------------------------------------------

constexpr std::array<const char*, 6> kBoxWipes = {
    "box closing: concentric frames from the border in to the centre",
    "box opening: concentric frames from the centre out to the border",
    "box closing in two passes: every other frame from the border in, then the frames between, again from the "
    "border in",
    "box opening in two passes: every other frame from the centre out, then the frames between, again from the "
    "centre out",
    "every other frame closing from the border in, then the frames between opening from the centre back out",
    "every other frame opening from the centre out, then the frames between closing from the border back in",
};
// Entries 0 and 1 are single-pass, 2 and 3 repeat one direction for the frames between, 4 and 5
// turn round for the second pass. An offset of 4 thus closes first and then opens.
std::string BoxWipes(std::int32_t code) { return FromTable(kBoxWipes, code, EffectBoxWipeFirst); }

// ---- radial line sweeps -------------------------------------------------------------------------------------------

constexpr std::array<const char*, 30> kRadialSweeps = {
    "one hand from the centre, starting pointing left, one clockwise turn",
    "one hand from the centre, starting pointing left, one counterclockwise turn",
    "one hand from the centre, starting pointing right, one clockwise turn",
    "one hand from the centre, starting pointing right, one counterclockwise turn",
    "one hand from the centre, starting pointing up, one clockwise turn",
    "one hand from the centre, starting pointing up, one counterclockwise turn",
    "one hand from the centre, starting pointing down, one clockwise turn",
    "one hand from the centre, starting pointing down, one counterclockwise turn",
    "one hand from the middle of the left edge, half a turn counterclockwise from down over right to up",
    "one hand from the middle of the left edge, half a turn clockwise from up over right to down",
    "one hand from the middle of the right edge, half a turn clockwise from down over left to up",
    "one hand from the middle of the right edge, half a turn counterclockwise from up over left to down",
    "one hand from the middle of the top edge, half a turn counterclockwise from left over down to right",
    "one hand from the middle of the top edge, half a turn clockwise from right over down to left",
    "one hand from the middle of the bottom edge, half a turn clockwise from left over up to right",
    "one hand from the middle of the bottom edge, half a turn counterclockwise from right over up to left",
    "two hands from the centre, starting pointing right and left, half a clockwise turn each",
    "two hands from the centre, starting pointing left and right, half a counterclockwise turn each",
    "two hands from the centre, starting pointing up and down, half a clockwise turn each",
    "two hands from the centre, starting pointing down and up, half a counterclockwise turn each",
    "two hands from the middle of the left edge, closing from up and down to pointing right",
    "two hands from the middle of the left edge, opening from pointing right to up and down",
    "two hands from the middle of the right edge, closing from up and down to pointing left",
    "two hands from the middle of the right edge, opening from pointing left to up and down",
    "two hands from the middle of the top edge, closing from left and right to pointing down",
    "two hands from the middle of the top edge, opening from pointing down to left and right",
    "two hands from the middle of the bottom edge, closing from left and right to pointing up",
    "two hands from the middle of the bottom edge, opening from pointing up to left and right",
    "four hands from the centre, closing from pointing left and right to pointing up and down",
    "four hands from the centre, closing from pointing up and down to pointing left and right",
};
// Grouped by the number of hands: offsets 0 to 15 have one, 16 to 27 two, 28 and 29 four. Within
// the first eight, even offsets turn clockwise and odd ones counterclockwise, but that parity does
// not hold for the hands on the edges, so each line has to be read from the table.
std::string RadialSweeps(std::int32_t code) { return FromTable(kRadialSweeps, code, EffectRadialSweepFirst); }

// ---- scrolling pushes ---------------------------------------------------------------------------------------------

constexpr std::array<const char*, 8> kPushes = {
    "push from the right edge: the new picture scrolls in leftwards, the old one out at the left",
    "push from the left edge: the new picture scrolls in rightwards, the old one out at the right",
    "push from the bottom edge: the new picture scrolls in upwards, the old one out at the top",
    "push from the top edge: the new picture scrolls in downwards, the old one out at the bottom",
    "split push: the top half pushed in from the right edge, the bottom half from the left edge",
    "split push: the top half pushed in from the left edge, the bottom half from the right edge",
    "split push: the left half pushed in from the bottom edge, the right half from the top edge",
    "split push: the left half pushed in from the top edge, the right half from the bottom edge",
};
// Serves two callers: Quadrants, for the sentence of a code, and DuvQuadrantDigitMeaning, through
// the kFamilies row, for one digit by itself. Both therefore use the same words.
const char* PushDigit(int digit) {
    static constexpr const char* kMeaning[4] = {
        "in from its right edge", "in from its left edge", "in from its bottom edge", "in from its top edge"};
    // Four meanings where wipes and slides have eight, as a pushed quadrant has no corner
    // directions. A digit from 4 up gives nullptr.
    return digit >= 0 && digit < 4 ? kMeaning[digit] : nullptr;
}
// Joins two kinds of code in one family: eight listed by number and the rest spelled by four
// digits.
std::string Pushes(std::int32_t code) {
    // From this code up the number is read as digits and the table is not consulted, so the test
    // has to come before FromTable, which would give "" for such an offset.
    if (code >= EffectQuadrantPushFirst) return Quadrants(code, "push", PushDigit);
    // Offsets 0 to 7 have a line. A lower code beyond them gets "" and with it the description of
    // its row.
    return FromTable(kPushes, code, EffectPushFirst);
}

// ---- covering slides ----------------------------------------------------------------------------------------------

constexpr std::array<const char*, 14> kSlides = {
    "the new picture slides in from the right edge over the old one",
    "the new picture slides in from the left edge over the old one",
    "the new picture slides in from the bottom edge over the old one",
    "the new picture slides in from the top edge over the old one",
    "the new picture slides in from the top-left corner over the old one",
    "the new picture slides in from the top-right corner over the old one",
    "the new picture slides in from the bottom-left corner over the old one",
    "the new picture slides in from the bottom-right corner over the old one",
    "horizontal bands slide in, alternately from the left and from the right",
    "vertical bands slide in, alternately from the top and from the bottom",
    "split slide: the top half slides in from the right edge, the bottom half from the left edge",
    "split slide: the top half slides in from the left edge, the bottom half from the right edge",
    "split slide: the left half slides in from the bottom edge, the right half from the top edge",
    "split slide: the left half slides in from the top edge, the right half from the bottom edge",
};
// The first four digits mean the same edges as in PushDigit; 4 to 7 add the corners.
const char* SlideDigit(int digit) {
    // The corners run bottom-right, top-right, bottom-left, top-left. In kSlides the offsets 4 to
    // 7 run top-left, top-right, bottom-left, bottom-right, so the outer two are exchanged: digit
    // 4 is the bottom-right corner, but EffectSlideFirst + 4 comes from the top-left.
    static constexpr const char* kMeaning[8] = {
        "in from its right edge",         "in from its left edge",        "in from its bottom edge",
        "in from its top edge",           "in from its bottom-right corner", "in from its top-right corner",
        "in from its bottom-left corner", "in from its top-left corner",
    };
    // The range test guards the array index; the int parameter may be negative when it comes in
    // through DuvQuadrantDigitMeaning.
    return digit >= 0 && digit < 8 ? kMeaning[digit] : nullptr;
}
// Works like Pushes, with fourteen listed codes in front of the quadrant ones.
std::string Slides(std::int32_t code) {
    if (code >= EffectQuadrantSlideFirst) return Quadrants(code, "slide", SlideDigit);
    // The listed codes hold three groups: 0 to 7 move the whole picture, 8 and 9 slide in bands,
    // 10 to 13 move two halves against each other.
    return FromTable(kSlides, code, EffectSlideFirst);
}

// ---- folding wipes ------------------------------------------------------------------------------------------------

constexpr std::array<const char*, 8> kFolds = {
    "fold from the left edge to the right, a mirrored flap ahead of the edge",
    "fold from the right edge to the left, a mirrored flap ahead of the edge",
    "fold from the top edge down, a mirrored flap ahead of the edge",
    "fold from the bottom edge up, a mirrored flap ahead of the edge",
    "split fold: the top half folded from the right edge, the bottom half from the left edge",
    "split fold: the top half folded from the left edge, the bottom half from the right edge",
    "split fold: the left half folded from the bottom edge, the right half from the top edge",
    "split fold: the left half folded from the top edge, the right half from the bottom edge",
};
// Names the edge a quadrant's fold starts from and the way it runs.
const char* FoldDigit(int digit) {
    // Opposite in each pair to kFolds: digit 0 starts at the right edge, while EffectFoldFirst
    // itself starts at the left. Copying lines from one table to the other would reverse the
    // direction told.
    static constexpr const char* kMeaning[4] = {"leftwards from its right edge", "rightwards from its left edge",
                                                "upwards from its bottom edge", "downwards from its top edge"};
    return digit >= 0 && digit < 4 ? kMeaning[digit] : nullptr;
}
// Split like Pushes at the first quadrant code. Below it offsets 0 to 3 fold the whole picture and
// 4 to 7 its halves.
std::string Folds(std::int32_t code) {
    if (code >= EffectQuadrantFoldFirst) return Quadrants(code, "fold", FoldDigit);
    return FromTable(kFolds, code, EffectFoldFirst);
}

// ---- stretching reveals and zooms ---------------------------------------------------------------------------------

constexpr std::array<const char*, 4> kStretches = {
    "the whole new picture squeezed in at the left edge, widening to the right to its true size",
    "the whole new picture squeezed in at the right edge, widening to the left to its true size",
    "the whole new picture squeezed in at the top edge, growing down to its true size",
    "the whole new picture squeezed in at the bottom edge, growing up to its true size",
};
// Gives just the edge; the verb "stretch" that Stretches passes to Quadrants carries the movement,
// as in "each from its left edge" for four digits 1.
const char* StretchDigit(int digit) {
    static constexpr const char* kMeaning[4] = {"from its right edge", "from its left edge", "from its bottom edge",
                                                "from its top edge"};
    // The same four edges in the same order as PushDigit and FoldDigit, so a digit names one edge
    // across these three families.
    return digit >= 0 && digit < 4 ? kMeaning[digit] : nullptr;
}
// Three kinds of code meet here: two zooms, the quadrant stretches and four stretches of the whole
// picture. The tests run from the most particular to the most general.
std::string Stretches(std::int32_t code) {
    // The zooms are compared by equality before the threshold below, so neither can be taken for a
    // set of quadrant digits, wherever its number lies.
    if (code == EffectZoomFirst) return "zoom out: the old picture shrinks to the centre while the new one takes the border";
    if (code == EffectZoomLast) return "zoom in: the whole new picture grows out of the centre";
    // Reached by codes that are not zooms, so the value handed to Quadrants must be one that
    // DigitsOf can split.
    if (code >= EffectQuadrantStretchFirst) return Quadrants(code, "stretch", StretchDigit);
    // Offsets 0 to 3 start at the left, right, top and bottom edge, the reverse within each pair
    // of StretchDigit's right, left, bottom, top.
    return FromTable(kStretches, code, EffectStretchFirst);
}

// ---- falling bands ------------------------------------------------------------------------------------------------

constexpr std::array<const char*, 4> kFallingBands = {
    "bands of rows fall from the top edge, leaving copies of themselves on the way, and pile up from the bottom",
    "bands of rows rise from the bottom edge, leaving copies of themselves on the way, and pile up from the top",
    "bands of columns travel rightwards from the left edge, leaving copies of themselves on the way, and pile up "
    "from the right",
    "bands of columns travel leftwards from the right edge, leaving copies of themselves on the way, and pile up "
    "from the left",
};
// Offsets 0 and 1 move bands of rows, 2 and 3 bands of columns. In each line the bands pile up at
// the edge opposite the one they start from.
std::string FallingBands(std::int32_t code) { return FromTable(kFallingBands, code, EffectFallingBandFirst); }

// ---- interlaced blinds --------------------------------------------------------------------------------------------

constexpr std::array<const char*, 7> kBlinds = {
    "horizontal blinds open line by line, all in step",
    "vertical blinds open line by line, all in step",
    "vertical blinds open in a staggered wave from the left edge to the right",
    "vertical blinds open in a staggered wave from the right edge to the left",
    "horizontal blinds open in a staggered wave from the top edge down",
    "horizontal blinds open in a staggered wave from the bottom edge up",
    "horizontal and vertical blinds open together like a grid, all in step",
};
// Offsets 0, 1 and 6 open all blinds in step; 2 to 5 are the staggered waves, first the vertical
// blinds and then the horizontal ones.
std::string Blinds(std::int32_t code) { return FromTable(kBlinds, code, EffectBlindFirst); }

// ---- pseudo-random dissolves --------------------------------------------------------------------------------------

constexpr std::array<const char*, 10> kDissolves = {
    "dissolve into rows that fill cell by cell from the right edge",
    "dissolve into rows that fill cell by cell from the left edge",
    "dissolve into columns that fill cell by cell from the bottom edge",
    "dissolve into columns that fill cell by cell from the top edge",
    "dissolve of whole column and row strips",
    "dissolve of single cells over the whole picture",
    "dissolve in vertical bands four cells wide, band after band from the right edge to the left",
    "dissolve in vertical bands four cells wide, band after band from the left edge to the right",
    "dissolve in horizontal bands four cells high, band after band from the bottom edge up",
    "dissolve in horizontal bands four cells high, band after band from the top edge down",
};
// Offsets 0 to 3 fill rows or columns from an edge, 4 and 5 scatter strips or cells over the
// picture, and 6 to 9 work through bands four cells thick.
std::string Dissolves(std::int32_t code) { return FromTable(kDissolves, code, EffectDissolveFirst); }

// ---- checkerboards, snakes and spirals ----------------------------------------------------------------------------

constexpr std::array<const char*, 16> kCheckerboards = {
    "checkerboard by rows from the top down: every other square, then the squares between, again from the top",
    "checkerboard by rows from the bottom up: every other square, then the squares between, again from the bottom",
    "checkerboard by columns from the left: every other square, then the squares between, again from the left",
    "checkerboard by columns from the right: every other square, then the squares between, again from the right",
    "checkerboard by rows: every other square from the top down, then the squares between from the bottom back up",
    "checkerboard by rows: every other square from the bottom up, then the squares between from the top back down",
    "checkerboard by columns: every other square from the left, then the squares between from the right back",
    "checkerboard by columns: every other square from the right, then the squares between from the left back",
    "snake along the rows from the top: left to right, then right to left, square by square",
    "snake along the rows from the bottom: left to right, then right to left, square by square",
    "snake down and up the columns from the left: top to bottom, then bottom to top, square by square",
    "snake down and up the columns from the right: top to bottom, then bottom to top, square by square",
    "spiral of squares winding inwards, clockwise from the top-left corner",
    "spiral of squares winding outwards from the middle, clockwise",
    "spiral of squares winding inwards, counterclockwise from the top-right corner",
    "spiral of squares winding outwards from the middle, counterclockwise",
};
// One table serves two separate code ranges: entries 0 to 7 count from EffectCheckerFirst, entries
// 8 to 15 from EffectSpiralFirst.
std::string Checkerboards(std::int32_t code) {
    // The index is worked out here, hence the first of 0 passed to FromTable, which still checks
    // the upper and lower bound. EffectSpiralFirst gives 8, the first snake, and EffectSpiralFirst
    // + 4 gives 12, the first real spiral. The 8 is the number of checkerboard lines and has to
    // grow with them.
    return FromTable(kCheckerboards, code >= EffectSpiralFirst ? code - EffectSpiralFirst + 8 : code - EffectCheckerFirst, 0);
}

// ---- circle and ellipse sweeps ------------------------------------------------------------------------------------

// %a is the shape with its article ("a circle"), %p its plural.
constexpr std::array<const char*, 36> kIris = {
    "iris closing: %a shrinks to the centre, revealing from the outside in",
    "iris opening: %a grows from the centre out",
    "%a travels from the right edge to the left, the new picture following behind it with a hollow round front",
    "%a rolls in from the left edge, its round front leading",
    "%a travels from the left edge to the right, the new picture following behind it with a hollow round front",
    "%a rolls in from the right edge, its round front leading",
    "%a travels from the bottom edge to the top, the new picture following behind it with a hollow round front",
    "%a rolls in from the top edge, its round front leading",
    "%a travels from the top edge to the bottom, the new picture following behind it with a hollow round front",
    "%a rolls in from the bottom edge, its round front leading",
    "iris of %a closing in alternate rings: every other ring, then the rings between, both passes closing",
    "iris of %a opening in alternate rings: every other ring, then the rings between, both passes opening",
    "iris of %a in alternate rings: every other ring closing, then the rings between opening",
    "iris of %a in alternate rings: every other ring opening, then the rings between closing",
    "%a travels from the right edge to the left in alternate bands, then again over the bands between",
    "%a rolls in from the left edge in alternate bands, then again over the bands between",
    "%a travels from the right edge to the left in alternate bands, then rolls back in from the left over the bands "
    "between",
    "%a rolls in from the left edge in alternate bands, then travels back from the right over the bands between",
    "%a travels from the left edge to the right in alternate bands, then again over the bands between",
    "%a rolls in from the right edge in alternate bands, then again over the bands between",
    "%a travels from the left edge to the right in alternate bands, then rolls back in from the right over the bands "
    "between",
    "%a rolls in from the right edge in alternate bands, then travels back from the left over the bands between",
    "%a travels from the bottom edge to the top in alternate bands, then again over the bands between",
    "%a rolls in from the top edge in alternate bands, then again over the bands between",
    "%a travels from the bottom edge to the top in alternate bands, then rolls back in from the top over the bands "
    "between",
    "%a rolls in from the top edge in alternate bands, then travels back from the bottom over the bands between",
    "%a travels from the top edge to the bottom in alternate bands, then again over the bands between",
    "%a rolls in from the bottom edge in alternate bands, then again over the bands between",
    "%a travels from the top edge to the bottom in alternate bands, then rolls back in from the bottom over the bands "
    "between",
    "%a rolls in from the bottom edge in alternate bands, then travels back from the top over the bands between",
    "two %p roll in from the left and right edges and cross, in alternate bands over two passes",
    "two %p roll in from the top and bottom edges and cross, in alternate bands over two passes",
    "two %p roll in from the left and right edges and meet in the middle",
    "two %p travel from the middle out to the left and right edges, the new picture following",
    "two %p roll in from the top and bottom edges and meet in the middle",
    "two %p travel from the middle out to the top and bottom edges, the new picture following",
};
// The ellipse codes repeat the circle codes 1000 higher, so both share the 36 lines of kIris and
// differ in the shape put in for the markers.
std::string Iris(std::int32_t code) {
    const bool ellipse = code >= EffectShapeSweepFirst + 1000;
    // Taking off the matching base brings both kinds to offsets 0 to 35: EffectShapeSweepFirst + 1
    // and + 1001 both pick "iris opening". Offsets from 36 to 999 belong to the circle branch and
    // find no line, so the text is empty and the loop below does nothing.
    const std::string text = FromTable(kIris, code, ellipse ? EffectShapeSweepFirst + 1000 : EffectShapeSweepFirst);
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A marker needs a letter after it; a '%' at the very end of a line would be copied as it
        // stands instead of reading past the text.
        if (text[i] == '%' && i + 1 < text.size()) {
            // The increment steps over the marker's letter, so that it is not copied on the next
            // turn of the loop.
            const char c = text[++i];
            // Any letter but 'a' yields the plural, so a third kind of marker needs a test of its
            // own here. "two %p roll in" becomes "two ellipses roll in" for the upper range and
            // "two circles roll in" for the lower.
            out += c == 'a' ? (ellipse ? "an ellipse" : "a circle") : (ellipse ? "ellipses" : "circles");
        } else {
            out += text[i];
        }
    }
    return out;
}

// ---- spiral throws ------------------------------------------------------------------------------------------------

constexpr std::array<const char*, 2> kSpiralThrows = {
    "the old picture is thrown off along a widening clockwise spiral, to the right or downwards",
    "the old picture is thrown off along a widening counterclockwise spiral, to the left or downwards",
};
// The two lines mirror each other: offset 0 winds clockwise, offset 1 counterclockwise.
std::string SpiralThrows(std::int32_t code) { return FromTable(kSpiralThrows, code, EffectSpiralThrowFirst); }

// ---- wave distortions ---------------------------------------------------------------------------------------------

constexpr std::array<const char*, 4> kWaves = {
    "no reveal: the new picture appears at once and ripples, its rows pushed up and down by a wave running "
    "downwards from the top, then settles",
    "no reveal: the new picture appears at once and ripples, its rows pushed up and down by a wave running upwards "
    "from the bottom, then settles",
    "no reveal: the new picture appears at once and ripples, its columns pushed sideways by a wave running to the "
    "right from the left, then settles",
    "no reveal: the new picture appears at once and ripples, its columns pushed sideways by a wave running to the "
    "left from the right, then settles",
};
// Offsets 0 and 1 displace rows, 2 and 3 columns, and within each pair the wave runs in opposite
// directions. The lines say "no reveal" because the new picture is there from the beginning,
// unlike in the other tables of wipes and slides.
std::string Waves(std::int32_t code) { return FromTable(kWaves, code, EffectWaveFirst); }

// ---- page peels ---------------------------------------------------------------------------------------------------

// The peel corners as the codes number them, 1 to 4.
constexpr const char* kPeelCorner[5] = {"", "top-left", "bottom-left", "top-right", "bottom-right"};

// Computes its text from the code, as the family has 276 of them: 4 for the whole picture, 4 x 4 =
// 16 for two halves and 4 x 4 x 4 x 4 = 256 for four quarters, laid end to end from
// EffectPeelFirst.
std::string Peels(std::int32_t code) {
    const std::int32_t j = code - EffectPeelFirst;
    // 275 is the last offset, 4 + 16 + 256 - 1. The limit also keeps q below 256, and with it q /
    // 64 below 4, so the index into kDigitCorner stays inside the array.
    if (j < 0 || j > 275) return "";
    // Returns a std::string so that a literal can be joined on either side of it with +.
    const auto corner = [](int c) { return std::string(kPeelCorner[c]); };
    // Offsets count from 0 and the corners from 1, whose slot 0 in kPeelCorner is blank: j = 2 is
    // corner 3, the top-right.
    if (j < 4) return "the whole picture peeled from its " + corner(j + 1) + " corner";
    if (j < 20) {
        // The left half's corner changes every four codes, the right half's with every code. For j
        // = 10 the rest is 6, so left = 6 / 4 + 1 = 2, the bottom-left corner, and right = 6 % 4 +
        // 1 = 3, the top-right.
        const int left = (j - 4) / 4 + 1, right = (j - 4) % 4 + 1;
        // Happens for j = 4, 9, 14 and 19, where one phrase covers both halves.
        if (left == right) return "both halves peeled side by side, each from its " + corner(left) + " corner";
        return "halves peeled side by side: the left from its " + corner(left) + " corner, the right from its " +
               corner(right) + " corner";
    }
    // A quarter's digit names its corner: 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left.
    static constexpr int kDigitCorner[4] = {1, 3, 4, 2};
    // From 0 to 255, read as four digits in base 4.
    const int q = j - 20;
    // The highest digit belongs to the top-left quarter and the lowest to the bottom-right, in the
    // order of kQuadrantNames. For j = 47, q = 27 has the digits 0, 1, 2, 3, which kDigitCorner
    // turns into corners 1, 3, 4, 2. The digits go clockwise round the picture while kPeelCorner
    // goes by columns, so indexing kPeelCorner with digit + 1 would name wrong corners.
    const int c[4] = {kDigitCorner[q / 64], kDigitCorner[q / 16 % 4], kDigitCorner[q / 4 % 4], kDigitCorner[q % 4]};
    // All digits agree when q is a multiple of 85, as 85 = 64 + 16 + 4 + 1: q = 85 peels every
    // quarter from its top-right corner.
    if (c[0] == c[1] && c[1] == c[2] && c[2] == c[3])
        return "all four quarters peeled at once, each from its " + corner(c[0]) + " corner";
    std::string out = "quarters peeled at once: ";
    for (int i = 0; i < 4; ++i) {
        if (i) out += ", ";
        // For q = 27 the third clause is "bottom-left from its bottom-right corner": the first
        // name is the quarter, the second the corner within that quarter.
        out += std::string(kQuadrantNames[i]) + " from its " + corner(c[i]) + " corner";
    }
    return out;
}

// ---- page peels with a mirrored flap ------------------------------------------------------------------------------

constexpr std::array<const char*, 5> kMirroredPeels = {
    "peeled from the top-left corner, the flap showing the old picture mirrored at the fold",
    "peeled from the bottom-left corner, the flap showing the old picture mirrored at the fold",
    "peeled from the top-right corner, the flap showing the old picture mirrored at the fold",
    "peeled from the bottom-right corner, the flap showing the old picture mirrored at the fold",
    "no peel: the new picture appears at once",
};
// Offsets 0 to 3 follow the corner order of kPeelCorner. The fifth line is for the code that makes
// one copy and no peel, which the catalogue marks as plain and from which CodeTraits removes
// DuvTraitPauses.
std::string MirroredPeels(std::int32_t code) { return FromTable(kMirroredPeels, code, EffectMirrorPeelFirst); }

// ---- sliding swaps ------------------------------------------------------------------------------------------------

constexpr std::array<const char*, 4> kSwaps = {
    "a boundary sweeps from the right edge to the left; the old and new pictures slide apart sideways and back "
    "into place",
    "a boundary sweeps from the left edge to the right; the old and new pictures slide apart sideways and back "
    "into place",
    "a boundary sweeps from the bottom edge up; the old and new pictures slide apart vertically and back into place",
    "a boundary sweeps from the top edge down; the old and new pictures slide apart vertically and back into place",
};
// The starting edges go right, left, bottom, top, the order PushDigit uses too.
std::string Swaps(std::int32_t code) { return FromTable(kSwaps, code, EffectSwapFirst); }

// ---- streak reveals -----------------------------------------------------------------------------------------------

constexpr std::array<const char*, 2> kStreaks = {
    "a band widens from the diagonal between the bottom-left and top-right corners, colours streaked out to the "
    "other corners",
    "a band widens from the diagonal between the top-left and bottom-right corners, colours streaked out to the "
    "other corners",
};
// Each line names the diagonal where the band starts; the streaks run towards the two corners that
// are not on it.
std::string Streaks(std::int32_t code) { return FromTable(kStreaks, code, EffectStreakFirst); }

// ---- alpha cross-fades --------------------------------------------------------------------------------------------

constexpr std::array<const char*, 3> kFades = {
    "cross-fade from the old picture to the new one",
    "two cross-fades: towards the new picture, short of full opacity, then into it",
    "cross-fade through a copy of the new picture tinted with the edge-bar colour, then into the new picture",
};
// The third line, the fade through a tinted copy, agrees with CodeTraits, which leaves
// DuvTraitTint on just the last fade code.
std::string Fades(std::int32_t code) { return FromTable(kFades, code, EffectFadeFirst); }

// Ties the family key of a dispatch row to its title, its describe function and, for quadrant
// codes, its digit function. The key must match DispatchRow::family letter for letter. A digit
// function here has to be the one the describe function gives to Quadrants, or
// DuvQuadrantDigitMeaning would contradict the sentences. Peels keeps nullptr although its codes
// hold digits, so no meaning is offered for them. The order of the rows has no effect, since the
// catalogue lists families by code.
constexpr FamilyText kFamilies[] = {
    {"plain", "Plain copy", Plain, nullptr},
    {"strip_wipes", "Strip, staircase and comb wipes", StripWipes, nullptr},
    {"paired_wipes", "Paired, mirrored and cross wipes", PairedWipes, nullptr},
    {"quadrant_wipes", "Quadrant wipes", QuadrantWipes, WipeDigit},
    {"box_wipes", "Box wipes", BoxWipes, nullptr},
    {"radial_sweeps", "Radial line sweeps", RadialSweeps, nullptr},
    {"pushes", "Scrolling pushes", Pushes, PushDigit},
    {"slides", "Covering slides", Slides, SlideDigit},
    {"folds", "Folding wipes", Folds, FoldDigit},
    {"stretches", "Stretching reveals and zooms", Stretches, StretchDigit},
    {"falling_bands", "Falling bands", FallingBands, nullptr},
    {"blinds", "Interlaced blinds", Blinds, nullptr},
    {"dissolves", "Pseudo-random dissolves", Dissolves, nullptr},
    {"checkerboards", "Checkerboards, snakes and spirals", Checkerboards, nullptr},
    {"iris", "Circle and ellipse sweeps", Iris, nullptr},
    {"spiral_throws", "Spiral throws", SpiralThrows, nullptr},
    {"waves", "Wave distortions", Waves, nullptr},
    {"peels", "Page peels", Peels, nullptr},
    {"mirrored_peels", "Page peels with a mirrored flap", MirroredPeels, nullptr},
    {"swaps", "Sliding swaps", Swaps, nullptr},
    {"streaks", "Streak reveals", Streaks, nullptr},
    {"fades", "Alpha cross-fades", Fades, nullptr},
};

}  // namespace

// Build calls this once for each new family and stores the pointer, which stays valid because
// kFamilies has static storage. The name is handed to strcmp and so must not be null.
const FamilyText* TextOfFamily(const char* family) {
    // Bound by reference so that &f points into kFamilies and not at a copy that ends with the
    // loop turn.
    for (const FamilyText& f : kFamilies)
        if (std::strcmp(f.family, family) == 0) return &f;
    // A family without a row here still gets into the catalogue: Build then takes the family key
    // as its title and the row's description for each code.
    return nullptr;
}

}  // namespace duv
