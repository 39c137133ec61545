// One sweep over every effect code and the arguments that change how it
// draws: the destination must end as the expected composite, nothing
// outside the rectangle may change, and every call must release what it
// made.
//
// The sweep runs one test per dispatch row, so the rows run side by side.
// Each case draws its pictures from a generator seeded by the case's own
// arguments: a failing case fails alone, whatever ran before it, and every
// failing case of a row is reported.  One case runs by itself with
//   DUVIVU_SWEEP_CASE=effect,width,height,grain,passCount,transparent,rop
// (the words each failure prints), for example
//   DUVIVU_SWEEP_CASE=2005,7,5,4,3,1,0x660046 test_effect --gtest_filter='*EffectSweep*'
#include "common/effect/dispatch.h"
#include "fixture.h"

#include <duvivu15r_catalogue.h>

#include <cstdlib>
#include <optional>
#include <random>
#include <sstream>
#include <string>

namespace duvtest {
namespace {

constexpr int kMargin = 3;
constexpr COLORREF kKey = RGB(9, 8, 7);
constexpr std::uint32_t kKeyPixel = 0x090807;

// A code of a family's rows that the catalogue leaves out is one its
// routine refuses: nothing drawn.
bool Refused(int code) { return DuvFamilyOfCode(code) && !DuvCatalogueFind(code); }

const duv::DispatchRow& RowOf(int code) { return duv::FindRow(code == 0 ? EffectPlainCopy : code); }

// The codes of a row: every code the catalogue lists, the first and last
// of each run of refused codes, and for the plain-copy row also 0 and two
// codes without a routine of their own (which the dispatch gives it).
std::vector<int> CodesOf(const duv::DispatchRow& row) {
    std::vector<int> codes;
    if (&row == &RowOf(0)) codes = {0, 999, 2555};
    for (int code = row.first; code <= row.last; ++code) {
        if (DuvCatalogueFind(code) || (Refused(code) && (!Refused(code - 1) || !Refused(code + 1))))
            codes.push_back(code);
    }
    return codes;
}

struct Args {
    int effect, width, height, grain, passCount, transparent;
    std::uint32_t rop;
};

// The words that replay a case (see DUVIVU_SWEEP_CASE above).
std::string Replay(const Args& a) {
    std::ostringstream os;
    os << "DUVIVU_SWEEP_CASE=" << a.effect << "," << a.width << "," << a.height << "," << a.grain << ","
       << a.passCount << "," << a.transparent << ",0x" << std::hex << a.rop;
    return os.str();
}

std::optional<Args> ReplayedCase(const char* text) {
    long v[7];
    const char* p = text;
    for (int i = 0; i < 7; ++i) {
        char* end = nullptr;
        v[i] = std::strtol(p, &end, 0);
        if (end == p || *end != (i < 6 ? ',' : '\0')) {
            ADD_FAILURE() << "DUVIVU_SWEEP_CASE='" << text
                          << "': expected effect,width,height,grain,passCount,transparent,rop";
            return std::nullopt;
        }
        p = end + 1;
    }
    return Args{int(v[0]), int(v[1]), int(v[2]), int(v[3]), int(v[4]), int(v[5]), std::uint32_t(v[6])};
}

// The case's own generator: its arguments mixed into one seed.
std::mt19937 GeneratorOf(const Args& a) {
    std::uint64_t h = 0x9E3779B97F4A7C15ull;
    for (std::uint64_t v : {std::uint64_t(std::uint32_t(a.effect)), std::uint64_t(a.width), std::uint64_t(a.height),
                            std::uint64_t(a.grain), std::uint64_t(a.passCount), std::uint64_t(a.transparent),
                            std::uint64_t(a.rop)}) {
        h = (h ^ v) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 33;
    }
    return std::mt19937(std::uint32_t(h ^ (h >> 32)));
}

// Runs one case; every fault it shows is reported as one failure that names
// the case.
void CheckOne(const Args& a) {
    std::mt19937 rng = GeneratorOf(a);
    const duv::DispatchRow& row = RowOf(a.effect);
    const int W = a.width + 2 * kMargin, H = a.height + 2 * kMargin;
    Canvas dest(W, H), src(W, H);
    dest.Fill([&](int, int) { return rng() & 0xFFFFFF; });
    src.Fill([&](int, int) { return (rng() % 5 == 0) ? kKeyPixel : rng() & 0xFFFFFF; });
    const std::vector<std::uint32_t> before = dest.Pixels();
    const std::size_t live = dz::LiveCount();
    const std::size_t objects = soft::LiveObjectCount();
    std::ostringstream faults;

    // A push scrolls the destination's own pixels, so its first pass leaves
    // moved old pixels behind, and every later pass is a whole single-pass
    // push composed over what the destination shows then.
    const bool scrolls = row.traits.scrolls;
    std::vector<std::uint32_t> beforeLast = before;
    // The wave distortions check their request after the whole copy, so an
    // empty rectangle is refused; their frames go out with the caller's
    // raster operation, so with one other than SRCCOPY only the outside of
    // the rectangle is predictable.
    const bool wave = row.bitmapRoutine != nullptr;
    const bool refused = Refused(a.effect) && a.width != 0 && a.height != 0;
    const int wantResult =
        (wave && (a.width == 0 || a.height == 0)) || refused ? ResultInvalidParameter : ResultSuccess;
    for (int pass = 1; pass <= a.passCount; ++pass) {
        if (scrolls && pass == a.passCount) beforeLast = dest.Pixels();
        Blt b{dest.dc(), kMargin, kMargin, a.width, a.height, src.dc(), kMargin, kMargin};
        b.effect = a.effect;
        b.grain = a.grain;
        b.pass = pass;
        b.passCount = a.passCount;
        b.transparent = a.transparent;
        b.transparentColor = kKey;
        b.edgeBarWidth = 2;
        b.edgeBarColor = RGB(255, 0, 255);
        b.rop = a.rop;
        if (const int r = b.Run(); r != wantResult)
            faults << "\n  pass " << pass << " returned " << r << ", not " << wantResult;
    }
    if (dz::LiveCount() != live) faults << "\n  " << dz::LiveCount() - live << " tracked objects left alive";
    if (soft::LiveObjectCount() != objects)
        faults << "\n  " << soft::LiveObjectCount() - objects << " GDI objects left alive";

    int wrong = 0;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const bool inside = x >= kMargin && x < kMargin + a.width && y >= kMargin && y < kMargin + a.height;
            const std::uint32_t old = (inside ? beforeLast : before)[std::size_t(y) * W + x], s = src.at(x, y);
            if (wave && inside && a.rop != SRCCOPY) continue;
            std::uint32_t want = old;
            if (inside && a.effect != EffectNothing && !refused && !(a.transparent && s == kKeyPixel))
                want = a.rop == SRCINVERT ? (s ^ old) : s;
            if (dest.at(x, y) != want && wrong++ == 0)
                faults << "\n  first wrong pixel at " << x << "," << y << (inside ? " (inside)" : " (outside)")
                       << ": " << std::hex << dest.at(x, y) << ", not " << want << std::dec;
        }
    }
    if (wrong) faults << "\n  " << wrong << " wrong pixels of " << W * H;
    if (!faults.str().empty()) ADD_FAILURE() << Replay(a) << faults.str();
}

class EffectSweep : public testing::TestWithParam<const duv::DispatchRow*> {
protected:
    // Runs every case of the row, or only the replayed case when it is one
    // of them.
    static void Run(const std::vector<Args>& cases) {
        if (const char* text = std::getenv("DUVIVU_SWEEP_CASE")) {
            const std::optional<Args> only = ReplayedCase(text);
            if (!only) return;
            for (const Args& a : cases) {
                if (Replay(a) == Replay(*only)) {
                    CheckOne(a);
                    return;
                }
            }
            GTEST_SKIP() << text << " is not a case of this test";
        }
        for (const Args& a : cases) CheckOne(a);
    }
};

TEST_P(EffectSweep, EveryCodeEndsOnTheCompositeAndStaysInside) {
    const std::pair<int, int> sizes[] = {{0, 4}, {1, 1}, {7, 5}, {13, 2}, {25, 17}};
    std::vector<Args> cases;
    for (int effect : CodesOf(*GetParam()))
        for (auto [w, h] : sizes)
            for (int grain : {1, 4, 30})
                for (int passCount : {1, 3})
                    for (int transparent : {0, 1})
                        for (std::uint32_t rop : {SRCCOPY, SRCINVERT})
                            cases.push_back({effect, w, h, grain, passCount, transparent, rop});
    Run(cases);
}

TEST_P(EffectSweep, EveryCodeWithFourPassesOnAnOddRectangle) {
    std::vector<Args> cases;
    for (int effect : CodesOf(*GetParam()))
        for (int passCount : {2, 4}) cases.push_back({effect, 11, 9, 3, passCount, 0, SRCCOPY});
    Run(cases);
}

std::vector<const duv::DispatchRow*> Rows() {
    std::vector<const duv::DispatchRow*> rows;
    for (const duv::DispatchRow& row : duv::DispatchTable()) rows.push_back(&row);
    return rows;
}

// strip_wipes_2000: the row's family and first code.
INSTANTIATE_TEST_SUITE_P(Rows, EffectSweep, testing::ValuesIn(Rows()),
                         [](const testing::TestParamInfo<const duv::DispatchRow*>& info) {
                             return std::string(info.param->family) + "_" + std::to_string(info.param->first);
                         });

}  // namespace
}  // namespace duvtest
