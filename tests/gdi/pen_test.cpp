// Shape calls with their pens and brushes, against pictures the reference
// GDI drew under Wine ('#' the pen, 'a' the brush, 'g' the background
// colour in a styled pen's gaps, '.' untouched white).
#include "raster_util.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace gdi;
using raster_test::Canvas;

namespace {

// An expected drawing held as text, one character for each pixel, so a failure can be read as a
// picture. It also fixes the size of the surface the drawing is made on, so adding or cutting a
// margin of dots changes the canvas as well as the expectation.
struct Picture {
    // Compared by its text with the name at the same index in kDraws. It is a check on the pairing
    // and not a lookup key, so the order of both tables matters.
    const char* name;
    // Top row first. The count of rows gives the surface's height and the length of the first row
    // its width, so there must be at least one row and all must be equally long. A row of another
    // length could not match, because Render builds each of its rows to the full width.
    std::vector<std::string> rows;
};

// Measured with the drawing of the same name in kDraws.
const Picture kPictures[] = {
    {"rect-null", {
        "..........",
        ".aaaaaa...",
        ".aaaaaa...",
        ".aaaaaa...",
        ".aaaaaa...",
        ".aaaaaa...",
        "..........",
        "..........",
        "..........",
    }},
    {"rect-pen", {
        "..........",
        ".#######..",
        ".#aaaaa#..",
        ".#aaaaa#..",
        ".#aaaaa#..",
        ".#aaaaa#..",
        ".#######..",
        "..........",
        "..........",
    }},
    {"ellipse-null", {
        ".............",
        "....aaaa.....",
        "..aaaaaaaa...",
        ".aaaaaaaaaa..",
        ".aaaaaaaaaa..",
        ".aaaaaaaaaa..",
        ".aaaaaaaaaa..",
        "..aaaaaaaa...",
        "....aaaa.....",
        ".............",
    }},
    {"ellipse-pen", {
        ".............",
        "....####.....",
        "..##aaaa##...",
        ".#aaaaaaaa#..",
        ".#aaaaaaaa#..",
        ".#aaaaaaaa#..",
        ".#aaaaaaaa#..",
        "..##aaaa##...",
        "....####.....",
        ".............",
    }},
    {"round-pen", {
        "...................",
        "....##########.....",
        "..##aaaaaaaaaa##...",
        ".#aaaaaaaaaaaaaa#..",
        ".#aaaaaaaaaaaaaa#..",
        ".#aaaaaaaaaaaaaa#..",
        ".#aaaaaaaaaaaaaa#..",
        ".#aaaaaaaaaaaaaa#..",
        ".#aaaaaaaaaaaaaa#..",
        ".#aaaaaaaaaaaaaa#..",
        ".#aaaaaaaaaaaaaa#..",
        "..##aaaaaaaaaa##...",
        "....##########.....",
        "...................",
        "...................",
    }},
    {"pie-quarter", {
        "......................",
        "......................",
        "........####..........",
        "......##aaa#..........",
        ".....#aaaaa#..........",
        "....#aaaaaa#..........",
        "...#aaaaaaa#..........",
        "...#aaaaaaa#..........",
        "..#aaaaaaaa#..........",
        "..#####aaaa#..........",
        ".......#####..........",
        "......................",
        "......................",
        "......................",
        "......................",
        "......................",
        "......................",
        "......................",
        "......................",
        "......................",
    }},
    {"pie-three-quarters", {
        ".......................",
        ".......................",
        "...........####........",
        "...........#aaa##......",
        "...........#aaaaa##....",
        "...........#aaaaaaa#...",
        "...........#aaaaaaaa#..",
        "............#aaaaaaa#..",
        "............#aaaaaaaa#.",
        "............#aaaaaaaa#.",
        "..######....#aaaaaaaa#.",
        "..#aaaaa#####aaaaaaaa#.",
        "..#aaaaaaaaaaaaaaaaaa#.",
        "..#aaaaaaaaaaaaaaaaaa#.",
        "...#aaaaaaaaaaaaaaaa#..",
        "...#aaaaaaaaaaaaaaaa#..",
        "....#aaaaaaaaaaaaaa#...",
        ".....##aaaaaaaaaa##....",
        ".......##aaaaaa##......",
        ".........######........",
        ".......................",
    }},
    {"rect-dash-opaque", {
        "........................................",
        ".##############gggggg##################.",
        ".#aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaag.",
        ".#aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaag.",
        ".#aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaag.",
        ".#aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaag.",
        ".gaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa#.",
        ".gaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa#.",
        ".gaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa#.",
        ".gaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa#.",
        ".gaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa#.",
        ".g##################gggggg#############.",
        "........................................",
    }},
    {"rect-dot-transparent", {
        "....................",
        "....###...###...###.",
        ".#aaaaaaaaaaaaaaaa#.",
        ".#aaaaaaaaaaaaaaaa#.",
        ".#aaaaaaaaaaaaaaaa..",
        "..aaaaaaaaaaaaaaaa..",
        "...###...###...###..",
        "....................",
    }},
    {"rect-solid4", {
        "......................",
        "......................",
        "......................",
        "....##############....",
        "...################...",
        "...################...",
        "...################...",
        "...####aaaaaaaa####...",
        "...####aaaaaaaa####...",
        "...####aaaaaaaa####...",
        "...####aaaaaaaa####...",
        "...####aaaaaaaa####...",
        "...################...",
        "...################...",
        "...################...",
        "....##############....",
        "......................",
        "......................",
        "......................",
    }},
    {"rect-inside4", {
        "....................",
        "....................",
        "...#############....",
        "..###############...",
        "..###############...",
        "..###############...",
        "..####aaaaaaa####...",
        "..####aaaaaaa####...",
        "..####aaaaaaa####...",
        "..####aaaaaaa####...",
        "..###############...",
        "..###############...",
        "..###############...",
        "...#############....",
        "....................",
        "....................",
        "....................",
    }},
    {"polygon-dashdot", {
        "..............................",
        "..............................",
        "..####........................",
        "...#aa#####g..................",
        "...#aaaaaaaaggggg#............",
        "....#aaaaaaaaaaaaa##gggg......",
        "....#aaaaaaaaaaaaaaaaaaagg##..",
        ".....#aaaaaaaaaaaaaaaaaaaa#...",
        "......#aaaaaaaaaaaaaaaaa##....",
        "......#aaaaaaaaaaaaaaaa#......",
        ".......#aaaaaaaaaaaaaa#.......",
        "........gaaaaaaaaaaaa#........",
        "........gaaaaaaaaaag#.........",
        ".........gaaaaaaaag...........",
        ".........gaaaaaaag............",
        "..........gaaaaag.............",
        "...........gaagg..............",
        "...........#a#................",
        "............#.................",
        "..............................",
    }},
    {"ellipse-dash", {
        "..............................",
        "...........gg######...........",
        "........gggaaaaaaaa###........",
        "......#gaaaaaaaaaaaaaa##......",
        ".....#aaaaaaaaaaaaaaaaaa#.....",
        "....#aaaaaaaaaaaaaaaaaaaa#....",
        "...#aaaaaaaaaaaaaaaaaaaaaa#...",
        "..#aaaaaaaaaaaaaaaaaaaaaaaa#..",
        ".#aaaaaaaaaaaaaaaaaaaaaaaaaa#.",
        ".#aaaaaaaaaaaaaaaaaaaaaaaaaa#.",
        ".#aaaaaaaaaaaaaaaaaaaaaaaaaa#.",
        ".#aaaaaaaaaaaaaaaaaaaaaaaaaa#.",
        ".#aaaaaaaaaaaaaaaaaaaaaaaaaa#.",
        ".#aaaaaaaaaaaaaaaaaaaaaaaaaa#.",
        "..#aaaaaaaaaaaaaaaaaaaaaaaa#..",
        "...#aaaaaaaaaaaaaaaaaaaaaa#...",
        "....#aaaaaaaaaaaaaaaaaaaa#....",
        ".....#aaaaaaaaaaaaaaaaaa#.....",
        "......##aaaaaaaaaaaaaa##......",
        "........#ggaaaaaaaa###........",
        "...........gggg####...........",
        "..............................",
    }},
    {"ellipse-solid5", {
        "................................",
        "................................",
        "...........#########............",
        "........###############.........",
        "......##################........",
        ".....####################.......",
        "....######################......",
        "...##########aaaaa#########.....",
        "...#######aaaaaaaaaa########....",
        "..#######aaaaaaaaaaaa#######....",
        "..######aaaaaaaaaaaaaa#######...",
        "..######aaaaaaaaaaaaaaa######...",
        "..#####aaaaaaaaaaaaaaaa######...",
        "..#####aaaaaaaaaaaaaaaaa#####...",
        "..#####aaaaaaaaaaaaaaaa######...",
        "..######aaaaaaaaaaaaaaa######...",
        "..######aaaaaaaaaaaaaa#######...",
        "..#######aaaaaaaaaaaa#######....",
        "...#######aaaaaaaaaa########....",
        "...##########aaaaa#########.....",
        "....######################......",
        ".....####################.......",
        "......##################........",
        "........###############.........",
        "...........#########............",
        "................................",
        "................................",
        "................................",
    }},
    {"triangle-solid5", {
        "................................",
        "................................",
        "...#######......................",
        "..#############.................",
        "..##################............",
        "..#######################.......",
        "...##########################...",
        "...###########################..",
        "....######aaa##################.",
        "....#######aaaaaaa#############.",
        ".....######aaaaaaaaaaa#########.",
        ".....#######aaaaaaaaa#########..",
        "......######aaaaaaaa##########..",
        "......#######aaaaa###########...",
        ".......######aaaa###########....",
        ".......#######aa##########......",
        "........#################.......",
        "........################........",
        ".........#############..........",
        ".........############...........",
        "..........##########............",
        "..........########..............",
        "..........#######...............",
        "...........#####................",
        "................................",
        "................................",
    }},
    {"round-dot-opaque", {
        "..........................",
        "....g###ggg###ggg###gg....",
        "...gaaaaaaaaaaaaaaaaaag...",
        "..gaaaaaaaaaaaaaaaaaaaa#..",
        ".#aaaaaaaaaaaaaaaaaaaaaa#.",
        ".#aaaaaaaaaaaaaaaaaaaaaa#.",
        ".#aaaaaaaaaaaaaaaaaaaaaag.",
        ".gaaaaaaaaaaaaaaaaaaaaaa#.",
        ".gaaaaaaaaaaaaaaaaaaaaaa#.",
        ".gaaaaaaaaaaaaaaaaaaaaaa#.",
        ".#aaaaaaaaaaaaaaaaaaaaaag.",
        ".#aaaaaaaaaaaaaaaaaaaaaag.",
        ".#aaaaaaaaaaaaaaaaaaaaaag.",
        ".gaaaaaaaaaaaaaaaaaaaaaa#.",
        "..gaaaaaaaaaaaaaaaaaaaa#..",
        "...gaaaaaaaaaaaaaaaaaa#...",
        "....###ggg###ggg###ggg....",
        "..........................",
    }},
    {"rect-inside5-narrow", {
        "............",
        "............",
        "..#####.....",
        ".#######....",
        ".#######....",
        ".#######....",
        ".#######....",
        ".#######....",
        ".#######....",
        "..#####.....",
        "............",
        "............",
        "............",
        "............",
    }},
    {"pie-odd-by-even", {
        "................",
        "................",
        "................",
        "................",
        "................",
        "................",
        "..##............",
        "..#a###.........",
        "..#aaaa##.......",
        "..#aaaaa#.......",
        "...#aaaa#.......",
        "...#aaaa#.......",
        "....##aa#.......",
        "......###.......",
        "................",
    }},
    {"lines-dash-restart", {
        "............................................",
        "##################gggggg#######.............",
        "..............................#.............",
        ".###############..............#.............",
        "................##########gggg#.............",
        "..............................gg####........",
        "..............................#.............",
        "............................................",
    }},
    {"ellipse-thin-null", {
        "...............",
        ".aaaa...a......",
        "........a......",
        "........a......",
        "........a......",
        "...............",
        "...............",
        "...............",
    }},
    {"ellipse-thin-dash", {
        "................",
        ".######gggggg#..",
        "................",
        ".##.............",
        ".##.............",
        ".##.............",
        ".#g.............",
        ".#g.............",
        ".#g.............",
        ".#g.............",
        ".#g.............",
        ".#g.............",
        ".##.............",
        ".##.............",
        ".##.............",
        ".##.............",
        "................",
    }},
    {"ellipse-inside3-thin", {
        ".........",
        ".........",
        "...##....",
        "..####...",
        "..####...",
        "..####...",
        "..####...",
        "..####...",
        "..####...",
        "..####...",
        "...##....",
        ".........",
        ".........",
    }},
    {"line-solid5-ties", {
        "..........................",
        "..........................",
        "...#####.............###..",
        "..#######...........#####.",
        "..########.........######.",
        "..##########......#######.",
        "..###########....########.",
        "....##########...########.",
        ".....#########..########..",
        "......#################...",
        "........##############....",
        ".........#############....",
        "...........##########.....",
        "..............######......",
        "...............###........",
        "..........................",
        "..........................",
        "..........................",
    }},
    {"ellipse-flat-dot", {
        "....................................",
        "....................................",
        ".........#ggg###ggg###ggg##.........",
        "....ggg##aaaaaaaaaaaaaaaaaa#ggg#....",
        "..##aaaaaaaaaaaaaaaaaaaaaaaaaaaa##..",
        "....ggg##aaaaaaaaaaaaaaaaaa#ggg#....",
        ".........#ggg###ggg###ggg##.........",
        "....................................",
        "....................................",
    }},
    {"pie-radials-even-width", {
        "................",
        "................",
        ".....######.....",
        "....#aaaaaa#....",
        "...#aaaaaa#.....",
        "..#aaaaaa#......",
        "..#aaaaa#.......",
        "..#aaaa#........",
        "...#aaa#........",
        "....#a#.........",
        ".....##.........",
        "................",
        "................",
    }},
    {"pie-radials-even-height", {
        "...............",
        "...............",
        ".....####......",
        ".....#aaa#.....",
        "......#aaa#....",
        "......#aaaa#...",
        ".......#aaa#...",
        ".......#####...",
        "...............",
        "...............",
        "...............",
        "...............",
        "...............",
        "...............",
    }},
    {"pie-radials-centre-odd", {
        "...............",
        "...............",
        "...............",
        "...............",
        "...##..........",
        "..#aa##........",
        "..#aaaa######..",
        "..#aaaaaaaaa#..",
        "...#aaaaaaa#...",
        "....#aaaaa#....",
        ".....#####.....",
        "...............",
        "...............",
    }},
    {"pie-radials-empty-arc", {
        "...............",
        "...............",
        "...............",
        "....#..........",
        ".....#.........",
        "......#........",
        ".......#.......",
        "...............",
        "...............",
        "...............",
        "...............",
        "...............",
        "...............",
    }},
    {"pie-radials-inside6", {
        "........................",
        "........................",
        "........................",
        "........................",
        ".............##.........",
        "...........#####........",
        "..........########......",
        ".........#########......",
        "........###########.....",
        ".......############.....",
        "......#############.....",
        "......##############....",
        ".....###############....",
        ".....###############....",
        ".....###############....",
        "......##############....",
        ".......############.....",
        "........##########......",
        "........................",
        "........................",
    }},
    {"arc-radials-dash", {
        "................................",
        "................................",
        "............########............",
        "........####........####........",
        "......g#................#.......",
        ".....g..........................",
        "....g...........................",
        "...g............................",
        "...g............................",
        "..g.............................",
        "..#.............................",
        "..#.............................",
        "..#.............................",
        "...#............................",
        "...#............................",
        "....#...........................",
        ".....#..........................",
        "................................",
        "................................",
        "................................",
        "................................",
        "................................",
    }},
    {"arc-wide-empty", {
        "....................",
        "....................",
        "....................",
        "....................",
        "....................",
        "....................",
        ".###................",
        "#####...............",
        "#####...............",
        "#####...............",
        ".###................",
        "....................",
        "....................",
        "....................",
        "....................",
        "....................",
        "....................",
    }},
    {"chord-radials", {
        "..........................",
        "..........................",
        ".........########.........",
        ".......##aaaaaaaa#........",
        ".....##aaaaaaaa##.........",
        "....#aaaaaaaa##...........",
        "...#aaaaaaa##.............",
        "...#aaaaa##...............",
        "..#aaaa##.................",
        "..#aa##...................",
        "..###.....................",
        "..#.......................",
        "..........................",
        "..........................",
        "..........................",
        "..........................",
        "..........................",
        "..........................",
        "..........................",
        "..........................",
    }},
};

// Pen styles as CreatePen takes them; -1 is the stock null pen.
struct Draw {
    // Has to equal the name in kPictures at the same index; the test stops at the first pair that
    // differs.
    const char* name;
    // A negative style makes Render ignore the width. Otherwise the width decides how far the
    // outline leaves the box: the 4-wide PS_SOLID pen on Rectangle(5, 5, 18, 15) reaches two
    // pixels outside, starting at column 3, while the PS_INSIDEFRAME pen of the same width on
    // Rectangle(2, 2, 17, 14) stays within columns 2 to 16.
    int penStyle, penWidth;
    // Matters to the styled pens, whose gaps are painted in the background colour under OPAQUE and
    // skipped under TRANSPARENT. That is why the gaps of rect-dash-opaque show as 'g' and those of
    // rect-dot-transparent as '.'.
    int bkMode;
    // Makes the calls under test on a context that already has its pen, brush and background set,
    // and returns their success. Where several shapes share one picture they are joined with &&,
    // so a failing call also keeps the later ones from being drawn.
    std::function<BOOL(HDC)> draw;
};

// Entries pair with kPictures by index, so a new drawing goes at the same place in both. Right and
// bottom are exclusive, and the null pen loses one more column and row: Rectangle(1, 1, 8, 7)
// covers columns 1 to 7 with a pen but fills only 1 to 6 without. A dashed rectangle is walked
// from its top right corner leftwards, then down, right and up, the pattern running on round the
// corners. Pies and arcs run counterclockwise from the first radial to the second, so swapping
// pie-quarter's radials gives the other three quarters.
const Draw kDraws[] = {
    {"rect-null", -1, 0, OPAQUE, [](HDC dc) { return Rectangle(dc, 1, 1, 8, 7); }},
    {"rect-pen", PS_SOLID, 1, OPAQUE, [](HDC dc) { return Rectangle(dc, 1, 1, 8, 7); }},
    {"ellipse-null", -1, 0, OPAQUE, [](HDC dc) { return Ellipse(dc, 1, 1, 11, 9); }},
    {"ellipse-pen", PS_SOLID, 1, OPAQUE, [](HDC dc) { return Ellipse(dc, 1, 1, 11, 9); }},
    {"round-pen", PS_SOLID, 1, OPAQUE, [](HDC dc) { return RoundRect(dc, 1, 1, 17, 13, 10, 8); }},
    {"pie-quarter", PS_SOLID, 1, OPAQUE, [](HDC dc) { return Pie(dc, 2, 2, 21, 19, 11, 2, 2, 10); }},
    {"pie-three-quarters", PS_SOLID, 1, OPAQUE, [](HDC dc) { return Pie(dc, 2, 2, 22, 20, 2, 10, 11, 2); }},
    {"rect-dash-opaque", PS_DASH, 1, OPAQUE, [](HDC dc) { return Rectangle(dc, 1, 1, 39, 12); }},
    {"rect-dot-transparent", PS_DOT, 1, TRANSPARENT, [](HDC dc) { return Rectangle(dc, 1, 1, 19, 7); }},
    {"rect-solid4", PS_SOLID, 4, OPAQUE, [](HDC dc) { return Rectangle(dc, 5, 5, 18, 15); }},
    {"rect-inside4", PS_INSIDEFRAME, 4, OPAQUE, [](HDC dc) { return Rectangle(dc, 2, 2, 17, 14); }},
    {"polygon-dashdot", PS_DASHDOT, 1, OPAQUE, [](HDC dc) {
         // The pattern starts at the first vertex and carries on past the others. Along the top
         // edge a dash takes columns 2 to 10, a gap 11 to 16, a dot 17 to 19 and a gap 20 to 25.
         // The next dash begins at column 26, turns the corner at (27, 6) and ends at column 20 on
         // the way down, nine pixels in all.
         const POINT p[] = {{2, 2}, {27, 6}, {12, 18}};
         return Polygon(dc, p, 3);
     }},
    {"ellipse-dash", PS_DASH, 1, OPAQUE, [](HDC dc) { return Ellipse(dc, 1, 1, 29, 21); }},
    {"ellipse-solid5", PS_SOLID, 5, OPAQUE, [](HDC dc) { return Ellipse(dc, 4, 4, 27, 23); }},
    {"triangle-solid5", PS_SOLID, 5, OPAQUE, [](HDC dc) {
         // The vertices lie at least four pixels from the left and top edges because a 5-wide pen
         // reaches two pixels past them: the vertex at (4, 4) puts ink on row 2 and column 2, the
         // one at (28, 9) out to column 30, and the one at (12, 21) down to row 23.
         const POINT p[] = {{4, 4}, {28, 9}, {12, 21}};
         return Polygon(dc, p, 3);
     }},
    {"round-dot-opaque", PS_DOT, 1, OPAQUE, [](HDC dc) { return RoundRect(dc, 1, 1, 25, 17, 12, 9); }},
    {"rect-inside5-narrow", PS_INSIDEFRAME, 5, OPAQUE, [](HDC dc) { return Rectangle(dc, 3, 2, 6, 10); }},
    {"pie-odd-by-even", PS_SOLID, 1, OPAQUE, [](HDC dc) { return Pie(dc, 2, 2, 15, 14, 2, 7, 8, 13); }},
    {"lines-dash-restart", PS_DASH, 1, OPAQUE, [](HDC dc) {
         // A line leaves out its end point, so this one covers columns 0 to 29: 18 pixels of dash,
         // 6 of gap and 6 of the next dash. The black pixel at (30, 1) is the first of the
         // following line.
         MoveToEx(dc, 0, 1, nullptr);
         LineTo(dc, 30, 1);
         // Six pixels down column 30, rows 1 to 6, all within one dash. The last line of this
         // drawing crosses it at row 5 with a gap, and under OPAQUE the gap's background colour
         // replaces the black there.
         LineTo(dc, 30, 7);
         MoveToEx(dc, 1, 3, nullptr);
         // Seven pixels, columns 1 to 7, which is less than one dash. They are there to show
         // whether the next LineTo continues the pattern or starts it again.
         LineTo(dc, 8, 3);
         // The dash begins afresh at (8, 3): 18 pixels take it to column 25, the gap fills 26 to
         // 31 and the next dash starts at 32. Had the seven pixels before counted, the gap would
         // have begun at column 19.
         return LineTo(dc, 36, 5);
     }},
    // Boxes two pixels or less across are rectangles, whatever the pen.
    {"ellipse-thin-null", -1, 0, OPAQUE, [](HDC dc) {
         // The null pen drops the last column and row here too. The 5 by 2 box leaves four pixels
         // in one row, the 2 by 5 box four pixels in one column, and the box one pixel wide leaves
         // nothing at all, yet its call must still return TRUE.
         return Ellipse(dc, 1, 1, 6, 3) && Ellipse(dc, 8, 1, 10, 6) && Ellipse(dc, 12, 1, 13, 6);
     }},
    {"ellipse-thin-dash", PS_DASH, 1, OPAQUE,
     [](HDC dc) { return Ellipse(dc, 1, 1, 14, 2) && Ellipse(dc, 1, 3, 3, 16); }},
    {"ellipse-inside3-thin", PS_INSIDEFRAME, 3, OPAQUE, [](HDC dc) { return Ellipse(dc, 2, 2, 6, 11); }},
    // Edges along 3-4-5 triangles: the band's sides fall on exact halves.
    {"line-solid5-ties", PS_SOLID, 5, OPAQUE, [](HDC dc) {
         // This segment runs 8 across and 6 down, so its length is 10. Half the pen's width, 2.5,
         // measured at right angles to it is 1.5 across and 2 down, which puts the band's corners
         // at (5.5, 2) and (2.5, 6): the columns are ties, and the picture records which way they
         // go.
         MoveToEx(dc, 4, 4, nullptr);
         LineTo(dc, 12, 10);
         // The mirror case, 6 to the left and 8 down. The offset at right angles is now 2 across
         // and 1.5 down, so the ties fall on rows instead of columns, for example at (24, 5.5) and
         // (20, 2.5).
         MoveToEx(dc, 22, 4, nullptr);
         return LineTo(dc, 16, 12);
     }},
    // The walk goes out to each tip's end and back.
    {"ellipse-flat-dot", PS_DOT, 1, OPAQUE, [](HDC dc) { return Ellipse(dc, 2, 2, 34, 7); }},
    // Radials anywhere: where the halves of an even box meet, two rim pixels
    // share a place and the arc takes the first (even-width, even-height);
    // a radial through the centre points to the right; radials a few degrees
    // apart with no rim pixel between them leave no arc; a PS_INSIDEFRAME
    // pie keeps its radials on the shrunk box.
    {"pie-radials-even-width", PS_SOLID, 1, OPAQUE, [](HDC dc) { return Pie(dc, 2, 2, 14, 11, 9, 5, 7, 13); }},
    {"pie-radials-even-height", PS_SOLID, 1, OPAQUE, [](HDC dc) { return Pie(dc, 2, 2, 12, 12, 12, 8, 4, 2); }},
    {"pie-radials-centre-odd", PS_SOLID, 1, OPAQUE, [](HDC dc) { return Pie(dc, 2, 2, 13, 11, 1, 1, 7, 6); }},
    {"pie-radials-empty-arc", PS_SOLID, 1, OPAQUE, [](HDC dc) { return Pie(dc, 2, 2, 13, 11, 1, 0, 0, 1); }},
    {"pie-radials-inside6", PS_INSIDEFRAME, 6, OPAQUE, [](HDC dc) { return Pie(dc, 5, 4, 28, 26, 15, 4, 5, 14); }},
    // The arc alone is an open polyline through the same rim pixels, the
    // chord the polygon they make.  An empty arc draws nothing, but with a
    // wide pen a dot where it starts on one of the box's axes.
    {"arc-radials-dash", PS_DASH, 1, OPAQUE, [](HDC dc) { return Arc(dc, 2, 2, 30, 20, 27, 3, 4, 19); }},
    {"arc-wide-empty", PS_SOLID, 5, OPAQUE,
     [](HDC dc) { return Arc(dc, 2, 2, 17, 15, -6, 8, -6, 9) && Arc(dc, 2, 2, 16, 14, 9, 12, 10, 13); }},
    {"chord-radials", PS_SOLID, 1, OPAQUE, [](HDC dc) { return Chord(dc, 2, 2, 24, 18, 20, 1, 1, 12); }},
};

// Makes one drawing on a fresh white surface and reads it back as rows of picture characters. The
// four colours in play are kept far apart so that each pixel can be put down to the pen, the
// brush, the background colour or nothing. The surface belongs to the call, so no drawing can
// affect the next.
std::vector<std::string> Render(const Draw& d, int w, int h, int bpp) {
    Canvas c;
    // The table holds exactly the four colours a picture can contain, blue byte first, so the
    // third entry is red and the fourth green. At 8 bpp each colour then has an entry of its own,
    // and no nearest-colour choice can blur the comparison.
    raster_test::MakeDib(c, w, h, bpp, {{255, 255, 255, 0}, {0, 0, 0, 0}, {0, 0, 255, 0}, {0, 255, 0, 0}});
    // Despite its name the variable holds the brush that was selected before, which goes back once
    // the surface has been painted white.
    HGDIOBJ white = SelectObject(c.dc, GetStockObject(WHITE_BRUSH));
    // PATCOPY writes the selected brush over the whole surface, which gives the '.' pixels their
    // colour. It has to come before the drawing's own brush is selected.
    PatBlt(c.dc, 0, 0, w, h, PATCOPY);
    SelectObject(c.dc, white);
    // The pen colour 0 is black, read back as '#'. The null pen is a stock object that later
    // entries fetch again, so the clean-up below relies on stock objects outliving DeleteObject,
    // as they do in GDI.
    HPEN pen = d.penStyle < 0 ? static_cast<HPEN>(GetStockObject(NULL_PEN)) : CreatePen(d.penStyle, d.penWidth, 0);
    HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
    // The previous objects are kept so that the new ones can be deselected before they are
    // deleted; GDI objects must not be deleted while a device context still has them selected.
    HGDIOBJ oldPen = SelectObject(c.dc, pen), oldBrush = SelectObject(c.dc, brush);
    SetBkMode(c.dc, d.bkMode);
    // Green is used by neither the pen nor the brush, so a 'g' can only be a gap that was painted.
    SetBkColor(c.dc, RGB(0, 255, 0));
    // An EXPECT and not an ASSERT, since the fatal kind returns without a value and cannot be used
    // in a function that returns one. The surface is read back even after a failed call, so the
    // caller still shows what was drawn.
    EXPECT_TRUE(d.draw(c.dc));
    SelectObject(c.dc, oldPen);
    SelectObject(c.dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
    std::vector<std::string> rows;
    for (int y = 0; y < h; ++y) {
        std::string row;
        for (int x = 0; x < w; ++x) {
            // The match is exact. A blended, dithered or wrongly mapped colour becomes '?', which
            // no expected picture contains, so it fails the comparison and marks the place.
            switch (c.Color(x, y)) {
            case RGB(255, 255, 255): row += '.'; break;
            case RGB(0, 0, 0): row += '#'; break;
            case RGB(255, 0, 0): row += 'a'; break;
            case RGB(0, 255, 0): row += 'g'; break;
            default: row += '?'; break;
            }
        }
        rows.push_back(row);
    }
    return rows;
}

// Puts a picture into one string with a newline after every row, because gtest shows unequal
// multi-line strings as a line-by-line difference, where two vectors would be printed as long
// lists.
std::string Joined(const std::vector<std::string>& rows) {
    std::string s;
    for (const std::string& r : rows) s += r + "\n";
    return s;
}

// Runs each entry of kDraws through Render at two depths and compares the result with the picture
// at the same index. The tables are checked against each other first, since the loop indexes both
// with one counter.
TEST(ShapePens, PicturesAsTheReferenceDrewThem) {
    // Fatal, because with fewer pictures than drawings the loop would read past the end of
    // kPictures.
    ASSERT_EQ(std::size(kDraws), std::size(kPictures));
    for (std::size_t i = 0; i < std::size(kDraws); ++i) {
        const Picture& want = kPictures[i];
        // Also fatal: one entry out of place shifts every pair after it, and the differences that
        // followed would say nothing about the drawing code.
        ASSERT_STREQ(kDraws[i].name, want.name);
        // The same pixels on a palette surface as on a colour one.
        for (int bpp : {32, 8}) {
            // Render has an expectation of its own that knows neither the drawing's name nor the
            // depth, so the trace adds both to whatever fails inside this scope.
            SCOPED_TRACE(testing::Message() << want.name << " at " << bpp << " bpp");
            // The surface takes its size from the picture: rect-null, with 9 rows of 10
            // characters, is drawn on a canvas 10 wide and 9 high.
            EXPECT_EQ(Joined(Render(kDraws[i], int(want.rows[0].size()), int(want.rows.size()), bpp)),
                      Joined(want.rows));
        }
    }
}

// Attaches a recorder, makes one call of each shape and checks that each left a single operation
// with its arguments as they were passed. The numbers within a call are mostly distinct, so a
// swapped pair of coordinates shows up as a mismatch.
TEST(ShapePens, ShapeCallsAreRecordedWithTheirCoordinates) {
    Canvas c;
    raster_test::MakeDib(c, 20, 20, 32);
    soft::Recording rec;
    // The context is given the address of a local, so the recorder has to be detached again while
    // that local still exists.
    soft::SetRecorder(c.dc, &rec);
    const POINT tri[] = {{1, 2}, {9, 3}, {4, 8}};
    // The record must hold the corners as given, (1, 2) and (10, 11), and not the last pixel
    // drawn, which would be (9, 10).
    Rectangle(c.dc, 1, 2, 10, 11);
    // The last two arguments are the width and height of the corner ellipse. They are recorded as
    // a third point, (4, 5), although they are not a position.
    RoundRect(c.dc, 1, 2, 10, 11, 4, 5);
    Ellipse(c.dc, 3, 4, 5, 6);
    Pie(c.dc, 1, 2, 10, 11, 5, 2, 1, 6);
    Polygon(c.dc, tri, 3);
    Arc(c.dc, 2, 3, 11, 12, 6, 3, 2, 7);
    Chord(c.dc, 3, 4, 12, 13, 7, 4, 3, 8);
    // Detached before the first fatal check, which could leave the function early. The recording
    // is declared after the canvas and so destroyed before it, and the context must not be left
    // pointing at it.
    soft::SetRecorder(c.dc, nullptr);
    // Seven calls, seven records: a shape that also recorded the lines or fills it is made of
    // would raise the count. Fatal because the loop below indexes the recording.
    ASSERT_EQ(rec.size(), 7u);
    using K = soft::OpKind;
    // Points are listed in argument order: first the box's two corners, then the corner size or
    // the two radial points. A polygon has no box, only its vertices.
    const std::vector<std::pair<K, std::vector<std::pair<int, int>>>> want = {
        {K::Rectangle, {{1, 2}, {10, 11}}},
        {K::RoundRect, {{1, 2}, {10, 11}, {4, 5}}},
        {K::Ellipse, {{3, 4}, {5, 6}}},
        {K::Pie, {{1, 2}, {10, 11}, {5, 2}, {1, 6}}},
        {K::Polygon, {{1, 2}, {9, 3}, {4, 8}}},
        {K::Arc, {{2, 3}, {11, 12}, {6, 3}, {2, 7}}},
        {K::Chord, {{3, 4}, {12, 13}, {7, 4}, {3, 8}}},
    };
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(rec[i].kind, want[i].first) << i;
        // Copied into pairs because POINT has no equality operator, while vectors of pairs can be
        // compared and printed by gtest.
        std::vector<std::pair<int, int>> got;
        for (const POINT& p : rec[i].points) got.push_back({p.x, p.y});
        EXPECT_EQ(got, want[i].second) << i;
    }
}

// On a monochrome bitmap a pen takes one of the two colours whole while a
// solid brush of the same colour is dithered (measured: RGB(20, 30, 200) with
// a yellowish background colour draws a black pen).
// A pie drawn from a box partly above or left of the surface is the same
// picture as one moved by an even offset into it: the centre is rounded
// down for negative coordinates too (Wine).
TEST(ShapePens, PiesAreTheSameWhereverTheirBoxIs) {
    // A box and its two radial points, in the order in which Pie takes them.
    struct Case {
        int l, t, r, b, x1, y1, x2, y2;
    };
    // Each box has an odd negative sum of opposite edges on at least one axis, where rounding down
    // and rounding towards zero part. In the first, -41 + 16 is -25, whose half is -13 rounded
    // down but -12 truncated. Moved down by 60 the edges are 19 and 76, and 95 / 2 gives 47, which
    // is -13 + 60; truncating would leave the two pictures one row apart.
    const Case cases[] = {{0, -41, 21, 16, 9, -41, 9, 16}, {-24, -2, 17, 12, 17, 4, -24, 4}, {-9, -7, 6, 10, -2, -7, -9, 0}};
    for (const Case& c : cases) {
        Canvas a, b;
        raster_test::MakeDib(a, 90, 120, 32);
        raster_test::MakeDib(b, 90, 120, 32);
        for (Canvas* k : {&a, &b}) {
            // The surface must be white under both pictures, so that the black outline and the
            // grey inside each differ from untouched pixels and a shift of either is counted.
            PatBlt(k->dc, 0, 0, 90, 120, WHITENESS);
            SelectObject(k->dc, GetStockObject(BLACK_PEN));
            SelectObject(k->dc, GetStockObject(GRAY_BRUSH));
        }
        // Large enough to bring each moved box wholly inside the 90 by 120 surface: the topmost
        // edge goes from -41 to 19 and the leftmost from -24 to 16.
        const int dx = 40, dy = 60;
        EXPECT_TRUE(Pie(a.dc, c.l, c.t, c.r, c.b, c.x1, c.y1, c.x2, c.y2));
        // The radial points move along with the box; were they left behind, the angles and so the
        // slice itself would change.
        EXPECT_TRUE(Pie(b.dc, c.l + dx, c.t + dy, c.r + dx, c.b + dy, c.x1 + dx, c.y1 + dy, c.x2 + dx, c.y2 + dy));
        int differing = 0;
        // Pixel (x, y) of the first canvas is held against (x + 40, y + 60) of the second, as far
        // as both exist, which is 50 columns by 60 rows. No box extends past column 21 or row 16,
        // so that covers every part of the first pie that is on its surface.
        for (int y = 0; y + dy < 120; ++y)
            for (int x = 0; x + dx < 90; ++x) differing += a.Color(x, y) != b.Color(x + dx, y + dy);
        // Only the number of differing pixels is reported, with the box's left and top to tell
        // which case it was.
        EXPECT_EQ(differing, 0) << c.l << "," << c.t;
    }
}

// Draws one rectangle with a coloured pen and a grey brush on a monochrome bitmap. The outline
// must come out solid black, while the inside must be a mixture of black and white.
TEST(ShapePens, PensOnMonochromeAreNotDithered) {
    Canvas c;
    raster_test::MakeMono(c, 20, 12);
    PatBlt(c.dc, 0, 0, 20, 12, WHITENESS);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(20, 30, 200));
    // Half-way between black and white, so the dither should give equal numbers of both, which can
    // be checked by counting.
    HBRUSH brush = CreateSolidBrush(RGB(128, 128, 128));
    HGDIOBJ oldPen = SelectObject(c.dc, pen), oldBrush = SelectObject(c.dc, brush);
    SetBkColor(c.dc, RGB(240, 240, 20));
    EXPECT_TRUE(Rectangle(c.dc, 1, 1, 19, 11));
    int white = 0;
    for (int y = 1; y < 11; ++y)
        for (int x = 1; x < 19; ++x) {
            // Rectangle(1, 1, 19, 11) excludes its right and bottom edges, so the outline lies on
            // columns 1 and 18 and rows 1 and 10.
            const bool rim = x == 1 || x == 18 || y == 1 || y == 10;
            // Each outline pixel is checked separately, since a dithered pen would leave white
            // ones among them. Inside, only the total is kept, so the test does not depend on
            // which squares of the pattern are white.
            if (rim) EXPECT_EQ(c.Color(x, y), RGB(0, 0, 0)) << x << "," << y;
            else white += c.Color(x, y) == RGB(255, 255, 255);
        }
    // Within the outline lie columns 2 to 17 and rows 2 to 9, 16 by 8 or 128 pixels, of which 64
    // must be white.
    EXPECT_EQ(white, 16 * 8 / 2);  // grey 128 is a checkerboard
    SelectObject(c.dc, oldPen);
    SelectObject(c.dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
}

// A styled pen's gaps (OPAQUE) on a 1-bpp target take the background
// colour's entry when it is one, and otherwise the entry the pen does not
// take (unless the two colours are equal), as a hatch's two colours do: a
// white background between yellow dashes on a table of navy and yellow is
// navy, though white is nearer yellow.
TEST(ShapePens, StyledPenGapsOnOneBitTakeTheOtherEntry) {
    // As two-entry tables, navy with yellow and black with white. With navy and yellow, neither
    // white nor black has an entry of its own, which brings out the choices made for colours
    // outside the table.
    const COLORREF navy = RGB(0, 0, 128), yellow = RGB(255, 255, 0), white = RGB(255, 255, 255), black = RGB(0, 0, 0);
    // The expected values are table indices and not colours. With a navy pen on a black background
    // the gap is 1, yellow, although black is nearer to navy. The dash can depend on the
    // background too: a white pen takes entry 0 against yellow but 1 against black.
    struct Case {
        COLORREF table[2], pen, bk;
        DWORD dash, gap;
    } cases[] = {
        {{navy, yellow}, navy, white, 0, 1},
        {{navy, yellow}, navy, black, 0, 1},
        {{navy, yellow}, yellow, white, 1, 0},
        {{navy, yellow}, yellow, RGB(128, 128, 128), 1, 0},
        {{navy, yellow}, yellow, yellow, 1, 1},
        {{navy, yellow}, white, yellow, 0, 1},
        {{navy, yellow}, white, black, 1, 0},
        {{navy, yellow}, RGB(200, 30, 60), white, 0, 1},
        {{black, white}, navy, black, 1, 0},
        {{black, white}, navy, white, 0, 1},
        {{black, white}, yellow, RGB(128, 128, 128), 0, 1},
    };
    // Where the first gap of the pattern falls along the line.
    Canvas ref;
    // The position of the gap is measured on a 32-bpp surface, where dash and gap keep their own
    // colours, so the checks below need no fixed number for the length of a dash.
    raster_test::MakeDib(ref, 32, 4, 32);
    PatBlt(ref.dc, 0, 0, 32, 4, BLACKNESS);
    HPEN refPen = CreatePen(PS_DASH, 1, RGB(255, 0, 0));
    HGDIOBJ oldRef = SelectObject(ref.dc, refPen);
    // The gaps have to be painted to be found; under TRANSPARENT they would stay black and the
    // search would run to the end of the line.
    SetBkMode(ref.dc, OPAQUE);
    SetBkColor(ref.dc, RGB(0, 255, 0));
    MoveToEx(ref.dc, 0, 1, nullptr);
    // The cases below draw this same line from the same start, so the pattern falls on the same
    // columns and the place found here holds for them.
    LineTo(ref.dc, 32, 1);
    int gapAt = 0;
    while (gapAt < 32 && ref.Color(gapAt, 1) != RGB(0, 255, 0)) ++gapAt;
    // Without a gap the counter stops at 32, one past the last column, and the cases would read
    // outside their surfaces.
    ASSERT_LT(gapAt, 32);
    SelectObject(ref.dc, oldRef);
    DeleteObject(refPen);
    for (const Case& c : cases) {
        Canvas d;
        // A COLORREF keeps red in its lowest byte while an RGBQUAD starts with blue, so the
        // channels are taken out one by one and put in the other order.
        auto quad = [](COLORREF x) { return RGBQUAD{GetBValue(x), GetGValue(x), GetRValue(x), 0}; };
        raster_test::MakeDib(d, 32, 4, 1, {quad(c.table[0]), quad(c.table[1])});
        HPEN pen = CreatePen(PS_DASH, 1, c.pen);
        HGDIOBJ old = SelectObject(d.dc, pen);
        SetBkMode(d.dc, OPAQUE);
        SetBkColor(d.dc, c.bk);
        MoveToEx(d.dc, 0, 1, nullptr);
        LineTo(d.dc, 32, 1);
        // Column 0 is where the pattern starts and so lies in a dash. Get is used and not Color
        // because the entry itself is what is tested. The hexadecimal values in the message have
        // blue in the high byte, so navy prints as 800000.
        EXPECT_EQ(d.Get(0, 1), c.dash) << std::hex << c.pen << " on " << c.bk << " with " << c.table[0];
        EXPECT_EQ(d.Get(gapAt, 1), c.gap) << std::hex << c.pen << " on " << c.bk << " with " << c.table[0];
        SelectObject(d.dc, old);
        DeleteObject(pen);
    }
}

// The first half gives each shape call a handle that is no device context and expects FALSE. The
// second half selects a hollow brush and expects the outline without a fill.
TEST(ShapePens, BadHandlesFailAndNullBrushesLeaveTheInside) {
    EXPECT_FALSE(Rectangle(nullptr, 0, 0, 4, 4));
    EXPECT_FALSE(Ellipse(nullptr, 0, 0, 4, 4));
    EXPECT_FALSE(RoundRect(nullptr, 0, 0, 4, 4, 2, 2));
    EXPECT_FALSE(Pie(nullptr, 0, 0, 4, 4, 0, 0, 4, 4));
    EXPECT_FALSE(Arc(nullptr, 0, 0, 4, 4, 0, 0, 4, 4));
    EXPECT_FALSE(Chord(nullptr, 0, 0, 4, 4, 0, 0, 4, 4));
    Canvas c;
    raster_test::MakeDib(c, 12, 12, 32);
    // A live handle of the wrong kind, so that refusing null alone is not enough: the call has to
    // find out that the object behind the handle is a brush.
    HBRUSH stray = CreateSolidBrush(0);
    EXPECT_FALSE(Rectangle(reinterpret_cast<HDC>(stray), 0, 0, 4, 4));
    DeleteObject(stray);
    // A hollow brush: the pen's ring only.
    PatBlt(c.dc, 0, 0, 12, 12, WHITENESS);
    LOGBRUSH hollow{BS_HOLLOW, 0, 0};
    HBRUSH h = CreateBrushIndirect(&hollow);
    HGDIOBJ old = SelectObject(c.dc, h);
    // No pen is selected, so the outline comes from the black pen that a device context starts
    // with. The box covers columns and rows 1 to 10.
    EXPECT_TRUE(Ellipse(c.dc, 1, 1, 11, 11));
    // Close to the centre, where a filling brush would have painted; it must keep the white laid
    // down before. The next check takes the leftmost column at half height, where the ring must
    // pass.
    EXPECT_EQ(c.Color(6, 6), RGB(255, 255, 255));
    EXPECT_EQ(c.Color(1, 6), RGB(0, 0, 0));
    SelectObject(c.dc, old);
    DeleteObject(h);
}

// Vertices at the ends of int: a wide pen's blots and bands are held in
// range instead of wrapping (the sanitized build turns a wrap into a
// failure), and nothing lands on the surface.
TEST(ShapePens, WidePensOnVerticesAtTheEndsOfIntDrawNothingStray) {
    Canvas c;
    raster_test::MakeDib(c, 16, 16, 32);
    PatBlt(c.dc, 0, 0, 16, 16, WHITENESS);
    HPEN pen = CreatePen(PS_SOLID, 3, RGB(0, 0, 0));
    HGDIOBJ old = SelectObject(c.dc, pen);
    // The lowest value is written as a subtraction because 2147483648 does not fit an int, so a
    // minus sign in front of it would not give an int constant.
    constexpr int kMax = 2147483647, kMin = -2147483647 - 1;
    // The first edge is nearly vertical, one column across and the full range of rows high, and
    // the second crosses both axes from end to end. Adding half the pen's width to a vertex at
    // kMax would already leave the range of int.
    const POINT corners[] = {{kMax, kMax}, {kMax - 1, kMin}, {kMin, kMax}};
    // Here the first edge is exactly horizontal and the second exactly vertical. Each is
    // 4294967295 long, so even the difference of two coordinates needs more than 32 bits.
    const POINT flats[] = {{kMin, kMax}, {kMax, kMax}, {kMax, kMin}};
    EXPECT_TRUE(Polygon(c.dc, corners, 3));
    EXPECT_TRUE(Polygon(c.dc, flats, 3));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) ASSERT_EQ(c.Color(x, y), RGB(255, 255, 255)) << x << "," << y;
    SelectObject(c.dc, old);
    DeleteObject(pen);
}

}  // namespace
