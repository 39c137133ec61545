// The scrolling pushes: each step scrolls an area of the destination and
// paints the strip the scroll uncovered from the source.
#include "transfer_trace.h"

namespace duvtest {
namespace {

// Paints as {x, y, w, h, source x, source y} in rectangle coordinates.
TEST(Pushes, PaintSequences) {
    const TraceCase cases[] = {
        {"5000 W = 100, g = 30: steps of 30, 30, 30, 10", 5000, 100, 4, 30,
         {{70, 0, 30, 4, 0, 0}, {70, 0, 30, 4, 30, 0}, {70, 0, 30, 4, 60, 0}, {90, 0, 10, 4, 90, 0}},
         {0, 25, 50, 75, 100}, "RSTRPSTRPSTRPSTRP"},
        {"5003 from the top", 5003, 4, 15, 10, {{0, 0, 4, 10, 0, 5}, {0, 0, 4, 5, 0, 0}}, {0, 50, 100}, ""},
        {"5004 odd H: the bottom half is the higher", 5004, 20, 5, 10,
         {{10, 0, 10, 2, 0, 0}, {0, 2, 10, 3, 10, 2}, {10, 0, 10, 2, 10, 0}, {0, 2, 10, 3, 0, 2}}, {0, 50, 100},
         "RSTSTRPSTSTRP"},
        {"5006 left half up, right half down", 5006, 5, 20, 10,
         {{0, 10, 2, 10, 0, 0}, {2, 0, 3, 10, 2, 10}, {0, 10, 2, 10, 0, 10}, {2, 0, 3, 10, 2, 0}}, {}, ""},
        // Quadrants 15 and 16 wide, one row high: the right ones take a
        // fourth cycle of one column.
        {"5008 every quadrant towards its left edge", 5008, 31, 2, 5,
         {{10, 0, 5, 1, 0, 0}, {26, 0, 5, 1, 15, 0}, {10, 1, 5, 1, 0, 1}, {26, 1, 5, 1, 15, 1},
          {10, 0, 5, 1, 5, 0}, {26, 0, 5, 1, 20, 0}, {10, 1, 5, 1, 5, 1}, {26, 1, 5, 1, 20, 1},
          {10, 0, 5, 1, 10, 0}, {26, 0, 5, 1, 25, 0}, {10, 1, 5, 1, 10, 1}, {26, 1, 5, 1, 25, 1},
          {30, 0, 1, 1, 30, 0}, {30, 1, 1, 1, 30, 1}},
         {0, 7, 14, 21, 28, 35, 42, 50, 57, 64, 71, 78, 85, 92, 100}, ""},
    };
    for (const TraceCase& c : cases) CheckTrace(c);
}

// The scroll is the area itself as both scrolled and clipping rectangle.
TEST(Pushes, ScrollsTheAreaByTheStepWidth) {
    Canvas dest(40, 20), src(40, 20);
    BltLog ops(dest.dc());
    Blt b{dest.dc(), 5, 3, 20, 7, src.dc(), 0, 0};
    b.effect = 5035;  // digits 0, 1, 2, 3 on quadrants 10 x 3, 10 x 3, 10 x 4, 10 x 4
    b.grain = 8;
    ASSERT_EQ(b.Run(), 1);
    struct Scroll {
        int x, y, w, h, dx, dy;
        bool operator==(const Scroll&) const = default;
    };
    std::vector<Scroll> scrolls;
    for (const auto& op : ops.ops())
        if (op.kind == soft::OpKind::ScrollDC) scrolls.push_back({op.x, op.y, op.width, op.height, op.dx, op.dy});
    const std::vector<Scroll> want = {
        {5, 3, 10, 3, -8, 0}, {15, 3, 10, 3, 8, 0}, {5, 6, 10, 4, 0, -4}, {15, 6, 10, 4, 0, 4},
        {5, 3, 10, 3, -2, 0}, {15, 3, 10, 3, 2, 0},
    };
    EXPECT_TRUE(scrolls == want);
}

// A later pass of a multi-pass push is a single-pass transfer: it paints
// with a plain copy and ends on the source even though the first pass
// was dithered.
TEST(Pushes, ALaterPassIsASinglePassTransfer) {
    Canvas dest(30, 20), src(30, 20);
    dest.Fill([](int x, int y) { return std::uint32_t(x * 31 + y); });
    src.Fill([](int x, int y) { return std::uint32_t(0x808080 + x + y * 64); });
    for (int pass : {1, 2}) {
        BltLog ops(dest.dc());
        Blt b{dest.dc(), 2, 2, 25, 15, src.dc(), 2, 2};
        b.effect = 5002;
        b.grain = 4;
        b.pass = pass;
        b.passCount = 4;
        ASSERT_EQ(b.Run(), 1);
        for (const auto& op : ops.ops())
            if (op.kind == soft::OpKind::BitBlt) EXPECT_EQ(op.rop, pass == 1 ? 0x00CA0749u : SRCCOPY);
    }
    for (int y = 2; y < 17; ++y)
        for (int x = 2; x < 27; ++x) ASSERT_EQ(dest.at(x, y), src.at(x, y)) << x << "," << y;
}

}  // namespace
}  // namespace duvtest
