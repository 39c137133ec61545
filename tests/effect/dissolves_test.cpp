// The shift-register dissolves: the register's period, the exact order of
// small cases, and exactly-once coverage on a grid that needs 23 bits.
#include "fixture.h"
#include "common/effect/dispatch.h"
#include "transitions/lfsr.h"

#include <array>
#include <bit>

namespace duvtest {
namespace {

// The register step is a linear map over GF(2)^n; as 32 column vectors it
// can be raised to any power by squaring, which proves the period of even
// a 32-bit register without walking its four billion states.
using Matrix = std::array<std::uint32_t, 32>;  // column i = image of bit i

std::uint32_t Apply(const Matrix& m, std::uint32_t v) {
    std::uint32_t out = 0;
    for (int i = 0; v; ++i, v >>= 1)
        if (v & 1) out ^= m[i];
    return out;
}
Matrix Compose(const Matrix& a, const Matrix& b) {  // a after b
    Matrix out{};
    for (int i = 0; i < 32; ++i) out[i] = Apply(a, b[i]);
    return out;
}
Matrix Power(Matrix m, std::uint64_t e, int n) {
    Matrix result{};
    for (int i = 0; i < n; ++i) result[i] = 1u << i;
    while (e) {
        if (e & 1) result = Compose(m, result);
        m = Compose(m, m);
        e >>= 1;
    }
    return result;
}
std::vector<std::uint64_t> PrimeFactors(std::uint64_t v) {
    std::vector<std::uint64_t> out;
    for (std::uint64_t p = 2; p * p <= v; ++p) {
        if (v % p) continue;
        out.push_back(p);
        while (v % p == 0) v /= p;
    }
    if (v > 1) out.push_back(v);
    return out;
}

TEST(FeedbackMaskTable, EveryWidthIsMaximalLength) {
    EXPECT_EQ(duv::FeedbackMaskTable[0], 1u);
    EXPECT_EQ(duv::FeedbackMaskTable[1], 1u);
    for (int n = 1; n <= 32; ++n) {
        const std::uint32_t mask = duv::FeedbackMaskTable[n];
        Matrix step{};
        for (int i = 0; i < n; ++i) step[i] = duv::NextRegisterValue(1u << i, mask);
        const std::uint64_t period = (std::uint64_t(1) << n) - 1;
        // The state 1 comes back after 2^n - 1 steps and after no proper
        // divisor of it: the register runs through every non-zero value.
        EXPECT_EQ(Apply(Power(step, period, n), 1), 1u) << "n = " << n;
        for (std::uint64_t q : PrimeFactors(period))
            EXPECT_NE(Apply(Power(step, period / q, n), 1), 1u) << "n = " << n << ", divisor " << period / q;
        // Values stay within n bits.
        EXPECT_LT(std::uint64_t(mask), std::uint64_t(1) << n) << "n = " << n;
    }
}

TEST(FeedbackMaskTable, TheWalkVisitsEveryValueOnceFor23Bits) {
    const std::uint32_t count = 5'000'000;  // needs a 23-bit register
    ASSERT_EQ(std::bit_width(count - 1), 23);
    std::vector<bool> seen(count);
    std::uint32_t visits = 0;
    EXPECT_EQ(duv::WalkRegister(count, [&](std::uint32_t v) {
                  EXPECT_FALSE(seen[v]);
                  seen[v] = true;
                  ++visits;
                  return 1;
              }),
              1);
    EXPECT_EQ(visits, count);
}

struct OrderCase {
    const char* name;
    int effect, width, height, grain;
    std::vector<Xfer> expected;
};

TEST(Dissolves, TransferSequences) {
    const OrderCase cases[] = {
        {"12005 on 3 x 2 cells: 1, 3, 5, 4, 2, 0", 12005, 30, 20, 10,
         {Same(10, 0, 10, 10), Same(0, 10, 10, 10), Same(20, 10, 10, 10), Same(10, 10, 10, 10),
          Same(20, 0, 10, 10), Same(0, 0, 10, 10)}},
        {"12005 in one cell", 12005, 7, 5, 10, {Same(0, 0, 7, 5)}},
        // One row: the register over 4 values yields 1, 3, 2, then 0; each
        // value takes the row's next cell.
        {"12001 fills a row from the left: 3, 3, 3, 1", 12001, 10, 2, 3,
         {Same(0, 0, 3, 2), Same(3, 0, 3, 2), Same(6, 0, 3, 2), Same(9, 0, 1, 2)}},
        {"12000 fills a row from the right: 3, 3, 3, 1 at x = 0", 12000, 10, 2, 3,
         {Same(7, 0, 3, 2), Same(4, 0, 3, 2), Same(1, 0, 3, 2), Same(0, 0, 1, 2)}},
        {"12003 fills a column from the top", 12003, 2, 10, 3,
         {Same(0, 0, 2, 3), Same(0, 3, 2, 3), Same(0, 6, 2, 3), Same(0, 9, 2, 1)}},
        {"12002 fills a column from the bottom", 12002, 2, 10, 3,
         {Same(0, 7, 2, 3), Same(0, 4, 2, 3), Same(0, 1, 2, 3), Same(0, 0, 2, 1)}},
        // 2 columns + 2 rows: values 1, 3, 2, 0.
        {"12004 strips", 12004, 6, 6, 3,
         {Same(3, 0, 3, 6), Same(0, 3, 6, 3), Same(0, 0, 6, 3), Same(0, 0, 3, 6)}},
    };
    for (const OrderCase& c : cases) {
        Canvas dest(c.width, c.height), src(c.width, c.height);
        BltLog blts(dest.dc());
        Blt b{dest.dc(), 0, 0, c.width, c.height, src.dc()};
        b.effect = c.effect;
        b.grain = c.grain;
        EXPECT_EQ(b.Run(), 1) << c.name;
        EXPECT_EQ(blts.Blts(), c.expected) << c.name;
    }
}

TEST(Dissolves, BandsFromTheLeftStopAtTheEdge) {
    // 12007, W = 25, g = 3: bands of 12, 12 and 1 pixels; three reports.
    Canvas dest(25, 3), src(25, 3);
    StatusLog log;
    BltLog blts(dest.dc());
    Blt b{dest.dc(), 0, 0, 25, 3, src.dc()};
    b.effect = 12007;
    b.grain = 3;
    ASSERT_EQ(b.Run(), 1);
    EXPECT_EQ(log.percents, (std::vector<std::uint32_t>{0, 33, 66, 100}));
    const auto xfers = blts.Blts();
    ASSERT_EQ(xfers.size(), 9u);  // 4 + 4 + 1 cells
    for (int i = 0; i < 4; ++i) EXPECT_LT(xfers[i].x, 12);
    for (int i = 4; i < 8; ++i) EXPECT_GE(xfers[i].x, 12);
    EXPECT_EQ(xfers[8], Same(24, 0, 1, 3));
    for (const Xfer& t : xfers) EXPECT_LE(t.x + t.w, 25);
}

TEST(Dissolves, EveryCellOnceOnAGridThatNeeds23Bits) {
    // 2049 x 2048 cells of one pixel.  Each transfer XORs white into black,
    // so a cell visited twice would turn black again; with as many
    // transfers as cells, all white means every cell exactly once.
    const int W = 2049, H = 2048;
    Canvas dest(W, H), src(W, H);
    src.Fill([](int, int) { return 0xFFFFFFu; });
    dest.Fill([](int, int) { return 0u; });
    duv::EffectBltContext c;
    c.destDC = dest.dc();
    c.srcDC = src.dc();
    c.width = W;
    c.height = H;
    c.effect = 12005;
    c.grain = 1;
    c.rop = SRCINVERT;
    ASSERT_EQ(duv::RunEffect(c), 1);
    std::size_t white = 0;
    for (std::uint32_t p : dest.Pixels()) white += p == 0xFFFFFFu;
    EXPECT_EQ(white, std::size_t(W) * H);
}

TEST(Dissolves, FillCountersThatCannotBeMadeFailBeforeAnyReport) {
    Canvas dest(10, 10), src(10, 10);
    StatusLog log;
    BltLog blts(dest.dc());
    Blt b{dest.dc(), 0, 0, 10, 10, src.dc()};
    b.effect = 12001;
    b.grain = 3;
    dz::FailNthCreation(1);
    EXPECT_EQ(b.Run(), -1);
    dz::FailNthCreation(0);
    EXPECT_TRUE(log.percents.empty());
    EXPECT_TRUE(blts.Blts().empty());
}

}  // namespace
}  // namespace duvtest
