// The entry point: its checks in order, the codes without a routine, the
// off-screen composition, multi-pass transfers and resource failures.
#include "common/effect/composition.h"
#include "common/effect/dispatch.h"
#include "fixture.h"

namespace duvtest {
namespace {

// Pixels add x + 32 * y to one of these bases. With x at most 19 the sum differs for every pixel
// of a 20 x 12 canvas, and its largest value, 371, leaves the two ranges far apart, so a shifted
// or missing copy shows up as a wrong value.
constexpr std::uint32_t kOld = 0x102030, kNew = 0xA0B0C0;

struct Scene {
    Canvas dest{20, 12}, src{20, 12};
    Scene() {
        dest.Fill([](int x, int y) { return kOld + std::uint32_t(x + 32 * y); });
        src.Fill([](int x, int y) { return kNew + std::uint32_t(x + 32 * y); });
    }
    // The call copies 8 x 5 pixels from (4, 1) in the source to (2, 3) in the destination. The two
    // origins differ so that mixing them up is visible. The result refers to this scene's
    // canvases, so the scene has to outlive it.
    Blt Call(int effect) {
        Blt b{dest.dc(), 2, 3, 8, 5, src.dc(), 4, 1};
        b.effect = effect;
        return b;
    }
    // Whether the destination rectangle holds the source and nothing
    // outside it changed.
    bool Copied() const {
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 20; ++x) {
                const bool inside = x >= 2 && x < 10 && y >= 3 && y < 8;
                // Destination (x, y) takes source (x - 2 + 4, y - 3 + 1), which is (x + 2, y - 2).
                // For example, (2, 3) must hold source pixel (4, 1), or kNew + 36 = 0xA0B0E4.
                const std::uint32_t want =
                    inside ? kNew + std::uint32_t(x + 2 + 32 * (y - 2)) : kOld + std::uint32_t(x + 32 * y);
                if (dest.at(x, y) != want) return false;
            }
        return true;
    }
    bool Untouched() const {
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 20; ++x)
                if (dest.at(x, y) != kOld + std::uint32_t(x + 32 * y)) return false;
        return true;
    }
};

TEST(EntryPoint, RefusesBadArgumentsBeforeMakingAnything) {
    struct Case {
        const char* name;
        // Edits an otherwise acceptable call, so that the refusal can be put down to the arguments
        // changed here.
        std::function<void(Blt&)> change;
    };
    const Case cases[] = {
        {"null destination", [](Blt& b) { b.destDC = nullptr; }},
        {"negative width", [](Blt& b) { b.width = -1; }},
        {"negative height", [](Blt& b) { b.height = -1; }},
        {"grain 0", [](Blt& b) { b.grain = 0; }},
        {"negative grain", [](Blt& b) { b.grain = -3; }},
        {"pass 0", [](Blt& b) { b.pass = 0, b.passCount = 2; }},
        {"pass beyond the count", [](Blt& b) { b.pass = 3, b.passCount = 2; }},
        {"pass 2 of a single pass", [](Blt& b) { b.pass = 2, b.passCount = 0; }},
        {"speed 0 for 18000", [](Blt& b) { b.effect = 18000, b.speed = 0; }},
        {"speed 257 for 18002", [](Blt& b) { b.effect = 18002, b.speed = 257; }},
    };
    for (const Case& c : cases) {
        Scene s;
        StatusLog log;
        Blt b = s.Call(1000);
        b.transparent = 1;  // would make the off-screen copy first
        c.change(b);
        // Counted after the scene has made its own canvases, so any difference after Run comes
        // from the call itself.
        const std::size_t live = dz::LiveCount();
        EXPECT_EQ(b.Run(), ResultInvalidParameter) << c.name;
        EXPECT_EQ(dz::LiveCount(), live) << c.name;
        EXPECT_TRUE(log.percents.empty()) << c.name;
        EXPECT_TRUE(s.Untouched()) << c.name;
    }
}

TEST(EntryPoint, PassArgumentsThatSomeCodesIgnore) {
    struct Case {
        int effect, pass, passCount;
    };
    // Pushes draw a later pass as a single-pass transfer; 17000-22001
    // ignore the pass arguments altogether.
    const Case cases[] = {{5000, 3, 2}, {5263, 0, 4}, {17000, 0, 0}, {22001, 9, 2}, {19000, 5, 1}};
    // The pair 3 of 2 is the one the test above sees refused for code 1000; here the same
    // arguments must succeed.
    for (const Case& c : cases) {
        Scene s;
        Blt b = s.Call(c.effect);
        b.pass = c.pass;
        b.passCount = c.passCount;
        EXPECT_EQ(b.Run(), 1) << c.effect;
        EXPECT_TRUE(s.Copied()) << c.effect;  // all pixels: no pass brush
    }
}

TEST(EntryPoint, CodesWithoutARoutineCopyAtOnce) {
    for (int effect : {0, 1000, 999, 1500, 2555, 23000, -5}) {
        Scene s;
        StatusLog log;
        BltLog blts(s.dest.dc());
        EXPECT_EQ(s.Call(effect).Run(), 1) << effect;
        EXPECT_TRUE(s.Copied()) << effect;
        // The arguments are the two origins of the call, and transfers are compared relative to
        // them: one copy to (2, 3) from (4, 1) reads as (0, 0) with size 8 x 5.
        EXPECT_EQ(blts.Blts(2, 3, s.src.dc(), 4, 1), (std::vector<Xfer>{Same(0, 0, 8, 5)})) << effect;
        EXPECT_EQ(log.percents, (std::vector<std::uint32_t>{0, 100})) << effect;
    }
}

TEST(EntryPoint, CodeOneThousandOneDrawsNothing) {
    // The two rounds ask for transparency with a plain copy, then for an opaque call with a raster
    // operation: the settings that would otherwise call for composition off screen.
    for (int transparent : {0, 1}) {
        Scene s;
        Blt b = s.Call(1001);
        b.transparent = transparent;
        b.rop = transparent ? SRCCOPY : SRCINVERT;
        const std::size_t live = dz::LiveCount();
        EXPECT_EQ(b.Run(), 1);
        EXPECT_TRUE(s.Untouched());
        EXPECT_EQ(dz::LiveCount(), live);
    }
}

TEST(EntryPoint, EmptyRectanglesDrawNothingAndReportNothing) {
    for (int effect : {1000, 2000, 2004, 2010, 2016, 2020, 12000, 12004, 12005, 12009}) {
        // Zero sizes are valid and succeed, unlike the negative ones refused above. Either
        // dimension alone is enough to make the rectangle empty.
        for (auto [w, h] : {std::pair{0, 5}, std::pair{5, 0}, std::pair{0, 0}}) {
            Scene s;
            StatusLog log;
            Blt b = s.Call(effect);
            b.width = w;
            b.height = h;
            // With a bar width set, a bar drawn in spite of the empty rectangle would be caught by
            // Untouched, which compares the whole canvas.
            b.edgeBarWidth = 4;
            EXPECT_EQ(b.Run(), 1) << effect;
            EXPECT_TRUE(log.percents.empty()) << effect;
            EXPECT_TRUE(s.Untouched()) << effect;
        }
    }
}

TEST(EntryPoint, APlainCopyStoppedAtZeroDrawsNothing) {
    Scene s;
    // The log answers the report of 0 percent with 7. That value must come back as the result of
    // Run, and since nothing is drawn, the report has to precede the copy.
    StatusLog log(0, 7);
    EXPECT_EQ(s.Call(1000).Run(), 7);
    EXPECT_TRUE(s.Untouched());
}

TEST(EntryPoint, WithoutTransparencyOrARopTheRoutineReadsTheSourceDirectly) {
    Scene s;
    BltLog blts(s.dest.dc());
    const std::size_t live = dz::LiveCount();
    std::size_t during = 0;
    StatusLog log;
    // Sampled inside the status callback, because objects made and released within the call would
    // no longer show in a count taken after it.
    log.onCall = [&] { during = dz::LiveCount(); };
    ASSERT_EQ(s.Call(1000).Run(), 1);
    EXPECT_EQ(during, live);  // no off-screen copy, no brush
    EXPECT_EQ(blts.ops().at(0).src, s.src.dc());
}

TEST(EntryPoint, ARasterOperationIsAppliedOnceOffScreen) {
    Scene s;
    BltLog blts(s.dest.dc());
    Blt b = s.Call(2012);
    b.grain = 3;
    b.rop = SRCINVERT;
    ASSERT_EQ(b.Run(), 1);
    // Pixel (2, 3) shows the rule: 0x102092 ^ 0xA0B0E4 = 0xB09076. Applying the XOR a second time
    // would bring back the old value, so this also proves that it happened once.
    for (int y = 3; y < 8; ++y)
        for (int x = 2; x < 10; ++x)
            EXPECT_EQ(s.dest.at(x, y), (kOld + std::uint32_t(x + 32 * y)) ^ (kNew + std::uint32_t(x + 2 + 32 * (y - 2))));
    // The transition moved finished pixels with a plain copy from the copy at (0, 0).
    for (const auto& op : blts.ops()) {
        // Transfers that read the scene's source build the off-screen copy and may carry the
        // raster operation; the checks below are for the transition's own transfers.
        if (op.kind != soft::OpKind::BitBlt || op.src == s.src.dc()) continue;
        EXPECT_EQ(op.rop, SRCCOPY);
        EXPECT_EQ(op.srcX, op.x - 2);
        EXPECT_EQ(op.srcY, op.y - 3);
    }
}

TEST(EntryPoint, TransparentPixelsKeepTheDestination) {
    Scene s;
    const COLORREF key = RGB(1, 2, 3);  // 0x030201
    // Source row 2 lands in destination row 4, and source columns 4, 6, 8 and 10 in columns 2, 4,
    // 6 and 8, so four pixels of the rectangle are transparent.
    for (int x = 4; x < 20; x += 2) s.src.at(x, 2) = 0x010203;  // that colour as a 32-bpp pixel
    Blt b = s.Call(12005);
    b.grain = 2;
    b.transparent = 1;
    b.transparentColor = key;
    b.rop = SRCINVERT;
    const std::size_t live = dz::LiveCount();
    ASSERT_EQ(b.Run(), 1);
    EXPECT_EQ(dz::LiveCount(), live);
    for (int y = 3; y < 8; ++y)
        for (int x = 2; x < 10; ++x) {
            const std::uint32_t old = kOld + std::uint32_t(x + 32 * y);
            const std::uint32_t source = s.src.at(x + 2, y - 2);
            // The key is matched against the source pixel before the XOR. A transparent pixel
            // keeps its old value unmixed, while the others get old ^ source.
            EXPECT_EQ(s.dest.at(x, y), source == 0x010203 ? old : old ^ source) << x << "," << y;
        }
}

TEST(EntryPoint, TransparencyNeedsASource) {
    Scene s;
    Blt b = s.Call(1000);
    b.srcDC = nullptr;
    b.transparent = 1;
    const std::size_t live = dz::LiveCount();
    EXPECT_EQ(b.Run(), ResultInvalidParameter);
    EXPECT_EQ(dz::LiveCount(), live);
    EXPECT_TRUE(s.Untouched());
}

TEST(EntryPoint, PassesTogetherTransferEveryPixelOnce) {
    for (int n : {2, 3, 4, 7, 64}) {
        Canvas dest(24, 16), src(24, 16);
        src.Fill([](int, int) { return 0xFFFFFFu; });
        std::vector<int> transfers(24 * 16, 0);
        for (int pass = 1; pass <= n; ++pass) {
            // Cleared before every pass, so a non-zero pixel was transferred by this pass and not
            // by an earlier one.
            dest.Fill([](int, int) { return 0u; });
            Blt b{dest.dc(), 0, 0, 24, 16, src.dc()};
            b.effect = 2000;
            b.grain = 5;
            b.pass = pass;
            b.passCount = n;
            ASSERT_EQ(b.Run(), 1);
            for (int i = 0; i < 24 * 16; ++i) transfers[i] += dest.Pixels()[i] != 0;
        }
        // A count of 0 would be a pixel that all passes skip, and 2 one that two passes share. The
        // passes must split the rectangle without gaps or overlap.
        for (int i = 0; i < 24 * 16; ++i) ASSERT_EQ(transfers[i], 1) << "n = " << n << ", pixel " << i;
    }
}

TEST(EntryPoint, PassBrushPatterns) {
    struct Case {
        // Both values count from 0 and last is the index of the final pass, so {0, 1} is the first
        // of two passes. The pass field of a Blt counts from 1 instead.
        std::uint32_t pass, last;
        std::array<std::uint8_t, 8> rows;
    };
    // The 8 x 8 pattern has only 64 cells, so 100 passes cannot all get one: pass 0 of them is
    // empty and pass 1 has a single cell.
    const Case cases[] = {
        {0, 0, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},  // one pass lets everything through
        {0, 1, {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}},  // a checkerboard with (0, 0) set
        {0, 3, {0xAA, 0x00, 0xAA, 0x00, 0xAA, 0x00, 0xAA, 0x00}},  // top-left of every 2 x 2 block
        {0, 99, {0, 0, 0, 0, 0, 0, 0, 0}},                         // an empty slice
        {1, 99, {0x80, 0, 0, 0, 0, 0, 0, 0}},                      // threshold 0 alone
        {5, 4, {0, 0, 0, 0, 0, 0, 0, 0}},                          // beyond the last pass
    };
    for (const Case& c : cases) {
        HBRUSH brush = duv::CreatePassBrush(c.pass, c.last);
        ASSERT_NE(brush, nullptr);
        Canvas canvas(8, 8);
        HGDIOBJ old = SelectObject(canvas.dc(), brush);
        PatBlt(canvas.dc(), 0, 0, 8, 8, PATCOPY);
        // GDI does not allow deleting a brush that is still selected into a DC, so the old one
        // goes back first.
        SelectObject(canvas.dc(), old);
        dz::TrackDeleteObject(brush, __LINE__, "test");
        for (int y = 0; y < 8; ++y) {
            std::uint8_t bits = 0;
            // The leftmost pixel ends up in the highest bit: a row with x = 0, 2, 4 and 6 white
            // reads as 0xAA.
            for (int x = 0; x < 8; ++x) bits = std::uint8_t(bits << 1 | (canvas.at(x, y) == 0xFFFFFFu));
            EXPECT_EQ(bits, c.rows[y]) << "pass " << c.pass << " of " << c.last + 1 << ", row " << y;
        }
    }
}

TEST(EntryPoint, EveryCreationFailureReleasesWhatWasMade) {
    // With transparency and two passes the call makes the copy's DC and
    // bitmap, the mask's, the work DCs and bitmap, the masked copy's and the
    // pass brush's: fail each in turn.
    for (int nth = 1; nth <= 20; ++nth) {
        Scene s;
        Blt b = s.Call(2000);
        b.transparent = 1;
        b.transparentColor = RGB(1, 2, 3);
        b.pass = 1;
        b.passCount = 2;
        const std::size_t live = dz::LiveCount();
        // Armed only after the scene exists, so that its own creations do not use up the count,
        // and disarmed right after Run. Once nth exceeds the number of creations in the call,
        // nothing fails and the result is success.
        dz::FailNthCreation(nth);
        const int r = b.Run();
        dz::FailNthCreation(0);
        EXPECT_TRUE(r == ResultFailure || r == ResultSuccess) << nth;
        EXPECT_EQ(dz::LiveCount(), live) << "failing creation " << nth;
        // A failed call must leave the destination as it was, which requires everything to be
        // created before the first visible transfer.
        if (r == ResultFailure) EXPECT_TRUE(s.Untouched()) << nth;
    }
}

TEST(DispatchTable, RowsDoNotOverlapAndDigitsReadBaseFour) {
    const auto table = duv::DispatchTable();
    // Both ends of a row are inclusive, so two rows that share just one code already count as
    // overlapping.
    for (std::size_t i = 0; i < table.size(); ++i)
        for (std::size_t j = i + 1; j < table.size(); ++j)
            EXPECT_TRUE(table[i].last < table[j].first || table[j].last < table[i].first)
                << table[i].first << " and " << table[j].first;
    // The offset 0b10'01'11'00 is 156, making the code 2199. Its base-four digits are read from
    // the highest down: 2, 1, 3, 0.
    const auto& quadrant = duv::FindRow(2043 + 0b10'01'11'00);
    EXPECT_EQ(duv::DigitsOf(quadrant, 2043 + 0b10'01'11'00).q, (std::array<int, 4>{2, 1, 3, 0}));
    const auto& second = duv::FindRow(2299 + 255);
    // The block from 2299 adds 4 to its digits: offset 255 is 3, 3, 3, 3 in base four and must
    // read as 7, 7, 7, 7.
    EXPECT_EQ(duv::DigitsOf(second, 2299 + 255).q, (std::array<int, 4>{7, 7, 7, 7}));
    // A code outside the other rows falls back to the row that starts at 1000, so FindRow has a
    // row to return even here.
    EXPECT_EQ(duv::FindRow(23000).first, 1000);
}

// The traits a row carries are what its codes do: every code of the row
// (its first, last and middle) reports progress or not as the row says, is
// drawn whole for a later pass when it is single-pass or scrolls (and
// refused otherwise), and refuses a speed of 0 exactly where the row checks
// speed.  The defined codes are drawn, the others refused.
TEST(DispatchTable, EveryRowsTraitsAreWhatItsCodesDo) {
    for (const duv::DispatchRow& row : duv::DispatchTable()) {
        // For a row with a single code all three values are equal, and the same checks simply
        // repeat.
        for (std::int32_t code : {row.first, row.first + (row.last - row.first) / 2, row.last}) {
            Canvas dest(12, 10), src(12, 10);
            src.Fill([](int x, int y) { return std::uint32_t(x * 20 + y); });
            Blt b{dest.dc(), 0, 0, 12, 10, src.dc(), 0, 0};
            b.effect = code;
            b.grain = 3;
            b.speed = 20;
            b.cycles = 1;
            const bool defined = row.Defines(code);
            {
                StatusLog log;
                EXPECT_EQ(b.Run(), defined ? ResultSuccess : ResultInvalidParameter) << code;
                if (defined) EXPECT_EQ(!log.percents.empty(), row.traits.reportsProgress) << code;
            }
            // Pass 2 of 1 is out of range, so a code gets through only if its row ignores the pass
            // arguments.
            b.pass = 2;
            b.passCount = 1;
            const bool drawnWhole = row.traits.singlePass || row.traits.scrolls;
            EXPECT_EQ(b.Run() != ResultInvalidParameter, drawnWhole && defined) << code;
            // Back to a valid pass, so that a refusal below can only come from the speed of 0.
            b.pass = b.passCount = 1;
            b.speed = 0;
            if (defined && row.ChecksSpeed(code)) EXPECT_EQ(b.Run(), ResultInvalidParameter) << code;
            // Taken with the line above, a row that checks speed for a defined code must also have
            // bitmapRoutine set; otherwise the two expectations would contradict each other.
            if (!row.bitmapRoutine && defined) EXPECT_EQ(b.Run(), ResultSuccess) << code;
        }
    }
}

}  // namespace
}  // namespace duvtest
