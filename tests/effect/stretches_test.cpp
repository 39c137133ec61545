// Stretching reveals and zooms: the exact StretchBlt rectangles, the shrink
// of the destination onto itself, and the pictures they leave behind.
#include "steps.h"

namespace duvtest {
namespace {

// A StretchBlt as the tests write it: destination and source rectangles
// relative to the transfer rectangle and the source origin; fromDest marks
// the destination read back.
struct Stretch {
    int x, y, w, h, sx, sy, sw, sh;
    bool fromDest = false;
    bool operator==(const Stretch&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Stretch& s) {
    return os << "(" << s.x << "," << s.y << " " << s.w << "x" << s.h << " <= " << (s.fromDest ? "dest " : "") << s.sx
              << "," << s.sy << " " << s.sw << "x" << s.sh << ")";
}
Stretch Whole(int x, int y, int w, int h, int W, int H) { return {x, y, w, h, 0, 0, W, H}; }

std::vector<Stretch> Stretches(const StepRun& run, std::size_t from, std::size_t to) {
    std::vector<Stretch> out;
    for (std::size_t i = from; i < to; ++i) {
        const auto& op = run.ops[i];
        if (op.kind != soft::OpKind::StretchBlt) continue;
        if (op.src == run.src)
            out.push_back(
                {op.x - 5, op.y - 3, op.width, op.height, op.srcX - 2, op.srcY - 1, op.srcWidth, op.srcHeight});
        else
            out.push_back({op.x - 5, op.y - 3, op.width, op.height, op.srcX - 5, op.srcY - 3, op.srcWidth, op.srcHeight,
                           true});
    }
    return out;
}
std::vector<Stretch> Stretches(const StepRun& run) { return Stretches(run, 0, run.ops.size()); }

TEST(StretchingReveals, WholeRectangleAndQuadrants) {
    const StepRun reveal = RunSteps(8000, 40, 30, 8);
    EXPECT_EQ(Stretches(reveal), (std::vector<Stretch>{Whole(0, 0, 8, 30, 40, 30), Whole(0, 0, 16, 30, 40, 30),
                                                       Whole(0, 0, 24, 30, 40, 30), Whole(0, 0, 32, 30, 40, 30),
                                                       Whole(0, 0, 40, 30, 40, 30)}));
    EXPECT_EQ(reveal.reports, (std::vector<std::uint32_t>{0, 20, 40, 60, 80, 100}));
    EXPECT_TRUE(reveal.Blts().empty());

    const StepRun bottom = RunSteps(8003, 10, 25, 10);
    EXPECT_EQ(Stretches(bottom), (std::vector<Stretch>{Whole(0, 15, 10, 10, 10, 25), Whole(0, 5, 10, 20, 10, 25),
                                                       Whole(0, 0, 10, 25, 10, 25)}));

    // 8031: digits 0, 1, 2, 3; each quadrant squeezes its own picture.
    const StepRun quadrants = RunSteps(8031, 40, 30, 8);
    const auto s = Stretches(quadrants);
    ASSERT_EQ(s.size(), 10u);
    EXPECT_EQ(std::vector<Stretch>(s.begin(), s.begin() + 4),
              (std::vector<Stretch>{{12, 0, 8, 15, 0, 0, 20, 15}, {20, 0, 8, 15, 20, 0, 20, 15},
                                    {0, 22, 20, 8, 0, 15, 20, 15}, {20, 15, 20, 8, 20, 15, 20, 15}}));
    EXPECT_EQ(s.back(), (Stretch{20, 0, 20, 15, 20, 0, 20, 15}));
    EXPECT_EQ(quadrants.reports.size(), 11u);
    EXPECT_EQ(quadrants.reports.back(), 100u);
}

TEST(Zooms, ShrinkingTheOldPicture) {
    const StepRun run = RunSteps(9000, 40, 30, 8);
    EXPECT_EQ(run.reports, (std::vector<std::uint32_t>{0, 50, 100}));
    EXPECT_EQ(Stretches(run, run.opsAtReport[0], run.opsAtReport[1]),
              (std::vector<Stretch>{{8, 8, 24, 14, 0, 0, 40, 30, true}}));
    EXPECT_EQ(run.Step(0),
              (std::vector<Xfer>{Same(0, 0, 40, 8), Same(0, 22, 40, 8), Same(0, 8, 8, 14), Same(32, 8, 8, 14)}));
    EXPECT_EQ(Stretches(run, run.opsAtReport[1], run.opsAtReport[2]),
              (std::vector<Stretch>{{16, 16, 8, 0, 8, 8, 24, 14, true}}));
    EXPECT_EQ(run.Step(1),
              (std::vector<Xfer>{Same(8, 8, 24, 8), Same(8, 16, 24, 6), Same(8, 16, 8, 0), Same(24, 16, 8, 0)}));
}

TEST(Zooms, TheOldPictureShrinksBeforeTheMarginsTakeTheNewOne) {
    // One step of 9000 with g = 1 on 5 x 5: the 3 x 3 box keeps the old
    // picture (a flat one, so that every stretch mode gives the same pixels),
    // the one-pixel border shows the new one.
    Canvas dest(5, 5), src(5, 5);
    dest.Fill([](int, int) { return 0x123456u; });
    src.Fill([](int, int) { return 0xFFFFFFu; });
    std::vector<std::uint32_t> afterFirst;
    StatusLog log;
    log.onCall = [&] {
        if (log.percents.size() == 2) afterFirst = dest.Pixels();
    };
    Blt b{dest.dc(), 0, 0, 5, 5, src.dc()};
    b.effect = 9000;
    b.grain = 1;
    ASSERT_EQ(b.Run(), 1);
    ASSERT_EQ(afterFirst.size(), 25u);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(afterFirst[std::size_t(y) * 5 + x], x == 0 || y == 0 || x == 4 || y == 4 ? 0xFFFFFFu : 0x123456u)
                << x << "," << y;
    EXPECT_EQ(log.percents, (std::vector<std::uint32_t>{0, 33, 66, 100}));
}

TEST(Zooms, GrowingFromTheCentre) {
    const StepRun run = RunSteps(9001, 40, 30, 8);
    EXPECT_EQ(Stretches(run), (std::vector<Stretch>{Whole(15, 15, 10, 0, 40, 30), Whole(7, 7, 26, 16, 40, 30),
                                                    Whole(0, 0, 40, 30, 40, 30)}));
    EXPECT_EQ(run.reports, (std::vector<std::uint32_t>{0, 33, 66, 100}));
    // A square starts from a box of one pixel (odd size) or none (even size).
    EXPECT_EQ(Stretches(RunSteps(9001, 21, 21, 4)).front(), Whole(10, 10, 1, 1, 21, 21));
    EXPECT_EQ(Stretches(RunSteps(9001, 20, 20, 4)).front(), Whole(10, 10, 0, 0, 20, 20));
    EXPECT_EQ(Stretches(RunSteps(9001, 21, 21, 4)).size(), 4u);
}

}  // namespace
}  // namespace duvtest
