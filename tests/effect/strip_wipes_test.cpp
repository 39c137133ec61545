// Exact transfer sequences of the strip, staircase and comb wipes.
#include "fixture.h"

namespace duvtest {
namespace {

// One wipe with its settings and the transfers it must make, in drawing order. A bar of 0 means no
// edge bar, and then the expected list holds picture transfers alone.
struct WipeCase {
    const char* name;
    int effect, width, height, grain, bar;
    std::vector<Xfer> expected;
    // Compared when filled in; an empty list leaves the percentages of the case unchecked.
    std::vector<std::uint32_t> reports;
};

// The transfer rectangle sits at (5, 3) of the destination and reads the
// source at (2, 1), so every transfer must carry both offsets.
void RunCase(const WipeCase& c) {
    // Ten spare pixels each way keep the rectangle inside both canvases at its offsets: it ends at
    // width + 5 in the destination and width + 2 in the source.
    Canvas dest(c.width + 10, c.height + 10), src(c.width + 10, c.height + 10);
    StatusLog log;
    BltLog blts(dest.dc());
    Blt b{dest.dc(), 5, 3, c.width, c.height, src.dc(), 2, 1};
    b.effect = c.effect;
    b.grain = c.grain;
    b.edgeBarWidth = c.bar;
    b.edgeBarColor = RGB(255, 0, 0);
    EXPECT_EQ(b.Run(), 1) << c.name;
    // Both offsets are taken off before comparing, and the source DC tells picture transfers
    // (Same) from those of the bar (Bar), which come from another DC.
    EXPECT_EQ(blts.Blts(5, 3, src.dc(), 2, 1), c.expected) << c.name;
    if (!c.reports.empty()) EXPECT_EQ(log.percents, c.reports) << c.name;
}

TEST(StripWipes, TransferSequences) {
    // Strips are cut at the far edge, and so is the bar. In 2001 the second strip starts at x = 5,
    // so an 8-wide bar would start at -3; it is drawn at 0, 5 wide, reading from its own column 3.
    // Once the edge is reached the bar has no width left, yet its empty transfer still belongs to
    // the sequence. In 2004 a step draws the cells whose column and row add up to the same number:
    // 25 x 15 takes (25 + 15) / 10 = 4 steps.
    const WipeCase cases[] = {
        {"2000 strips of 10, 10, 5 with the bar ahead", 2000, 25, 4, 10, 8,
         {Same(0, 0, 10, 4), Bar(10, 0, 8, 4, 0, 0), Same(10, 0, 10, 4), Bar(20, 0, 5, 4, 0, 0), Same(20, 0, 5, 4),
          Bar(25, 0, 0, 4, 0, 0)},
         {0, 33, 66, 100}},
        {"2001 from the right, the bar's right-hand part last", 2001, 25, 4, 10, 8,
         {Same(15, 0, 10, 4), Bar(7, 0, 8, 4, 0, 0), Same(5, 0, 10, 4), Bar(0, 0, 5, 4, 3, 0), Same(0, 0, 5, 4),
          Bar(0, 0, 0, 4, 8, 0)},
         {}},
        {"2002 rows without a bar", 2002, 4, 25, 10, 0, {Same(0, 0, 4, 10), Same(0, 10, 4, 10), Same(0, 20, 4, 5)}, {}},
        {"2003 rows from the bottom", 2003, 4, 25, 10, 3,
         {Same(0, 15, 4, 10), Bar(0, 12, 4, 3, 0, 0), Same(0, 5, 4, 10), Bar(0, 2, 4, 3, 0, 0), Same(0, 0, 4, 5),
          Bar(0, 0, 4, 0, 0, 3)},
         {}},
        {"2000 with a grain beyond the width is one step", 2000, 25, 4, 40, 0, {Same(0, 0, 25, 4)}, {0, 100}},
        {"2004 on a g x g square: the second step draws nothing", 2004, 10, 10, 10, 0, {Same(0, 0, 10, 10)},
         {0, 50, 100}},
        {"2004 staircase from the top-left", 2004, 25, 15, 10, 0,
         {Same(0, 0, 10, 10), Same(10, 0, 10, 10), Same(0, 10, 10, 5), Same(20, 0, 5, 10), Same(10, 10, 10, 5),
          Same(20, 10, 5, 5)},
         {0, 25, 50, 75, 100}},
        {"2007 staircase from the bottom-right", 2007, 25, 15, 10, 0,
         {Same(15, 5, 10, 10), Same(5, 5, 10, 10), Same(15, 0, 10, 5), Same(0, 5, 5, 10), Same(5, 0, 10, 5),
          Same(0, 0, 5, 5)},
         {}},
        {"2010 even rows left to right, odd rows back from the right", 2010, 25, 25, 10, 0,
         {Same(0, 0, 10, 10), Same(0, 20, 10, 5), Same(10, 0, 10, 10), Same(10, 20, 10, 5), Same(20, 0, 5, 10),
          Same(20, 20, 5, 5), Same(15, 10, 10, 10), Same(5, 10, 10, 10), Same(0, 10, 5, 10)},
         {0, 16, 33, 50, 66, 83, 100}},
        {"2012 even columns, then odd", 2012, 35, 4, 10, 0,
         {Same(0, 0, 10, 4), Same(20, 0, 10, 4), Same(10, 0, 10, 4), Same(30, 0, 5, 4)}, {0, 25, 50, 75, 100}},
        {"2016 odd columns back, W = 45", 2016, 45, 4, 10, 0,
         {Same(0, 0, 10, 4), Same(20, 0, 10, 4), Same(40, 0, 5, 4), Same(30, 0, 10, 4), Same(10, 0, 10, 4)}, {}},
        {"2016 odd columns back, W = 35: the narrow column first", 2016, 35, 4, 10, 0,
         {Same(0, 0, 10, 4), Same(20, 0, 10, 4), Same(30, 0, 5, 4), Same(10, 0, 10, 4)}, {}},
        {"2017 grid from the right", 2017, 35, 4, 10, 0,
         {Same(25, 0, 10, 4), Same(5, 0, 10, 4), Same(0, 0, 5, 4), Same(15, 0, 10, 4)}, {}},
        {"2019 rows from the bottom, odd rows back down", 2019, 4, 25, 10, 0,
         {Same(0, 15, 4, 10), Same(0, 0, 4, 5), Same(0, 5, 4, 10)}, {}},
        {"2020 even rows from the left, odd rows from the right", 2020, 25, 25, 10, 0,
         {Same(0, 0, 10, 10), Same(15, 10, 10, 10), Same(0, 20, 10, 5), Same(10, 0, 10, 10), Same(5, 10, 10, 10),
          Same(10, 20, 10, 5), Same(20, 0, 5, 10), Same(0, 10, 5, 10), Same(20, 20, 5, 5)},
         {0, 33, 66, 100}},
        {"2021 even columns from the top, odd from the bottom", 2021, 15, 15, 10, 0,
         {Same(0, 0, 10, 10), Same(10, 5, 5, 10), Same(0, 10, 10, 5), Same(10, 0, 5, 5)}, {0, 50, 100}},
    };
    for (const WipeCase& c : cases) RunCase(c);
}

// Checks the pixels after each step, where the table above checks the transfers: new picture, then
// bar, then old picture.
TEST(StripWipes, TheBarShowsItsColourAheadOfTheEdge) {
    Canvas dest(25, 2), src(25, 2);
    dest.Fill([](int, int) { return 0x000000u; });
    src.Fill([](int, int) { return 0x00FFFFu; });
    std::vector<std::vector<std::uint32_t>> rows;
    StatusLog log;
    // Runs at each report, the one at 0 percent included, so rows[0] is the untouched destination
    // and rows[k] the state after step k. The lambda reads dest and fills rows by reference, so
    // both must outlive the run.
    log.onCall = [&] {
        std::vector<std::uint32_t> row;
        for (int x = 0; x < 25; ++x) row.push_back(dest.at(x, 1));
        rows.push_back(row);
    };
    Blt b{dest.dc(), 0, 0, 25, 2, src.dc()};
    b.effect = 2000;
    b.grain = 10;
    b.edgeBarWidth = 8;
    b.edgeBarColor = RGB(255, 0, 0);
    ASSERT_EQ(b.Run(), 1);
    // Three strips (10, 10, 5) and the opening report make four rows; the assertion also guards
    // the indexing below.
    ASSERT_EQ(rows.size(), 4u);
    // Both bounds are exclusive: the new picture fills x < uncovered, the bar goes on up to
    // barEnd, and the rest stays black.
    auto expect = [](int uncovered, int barEnd) {
        std::vector<std::uint32_t> row(25, 0);
        for (int x = 0; x < 25; ++x) row[x] = x < uncovered ? 0x00FFFFu : x < barEnd ? 0xFF0000u : 0u;
        return row;
    };
    EXPECT_EQ(rows[1], expect(10, 18));
    // The second strip has covered the first bar (10 to 17), and the new bar is cut from 28 to 25.
    EXPECT_EQ(rows[2], expect(20, 25));
    EXPECT_EQ(rows[3], expect(25, 25));
}

}  // namespace
}  // namespace duvtest
