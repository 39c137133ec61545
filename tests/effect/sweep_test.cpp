// One sweep over every built effect code and the arguments that change how
// it draws: the destination must end as the expected composite, nothing
// outside the rectangle may change, and every call must release what it
// made.
#include "common/effect/dispatch.h"
#include "fixture.h"

#include <duvivu15r_catalogue.h>

#include <random>

namespace duvtest {
namespace {

constexpr int kMargin = 3;
constexpr COLORREF kKey = RGB(9, 8, 7);
constexpr std::uint32_t kKeyPixel = 0x090807;

// A code of a family's rows that the catalogue leaves out is one its
// routine refuses: nothing drawn.
bool Refused(int code) { return DuvFamilyOfCode(code) && !DuvCatalogueFind(code); }

// Every code the catalogue lists, the first and last of each run of refused
// codes, the plain copy and two codes without a routine.
std::vector<int> BuiltCodes() {
    std::vector<int> codes = {0, 999, 2555};
    for (int i = 0; i < DuvCatalogueSize(); ++i) codes.push_back(DuvCatalogueAt(i)->code);
    for (const auto& row : duv::DispatchTable())
        for (int code = row.first; code <= row.last; ++code)
            if (Refused(code) && (!Refused(code - 1) || !Refused(code + 1))) codes.push_back(code);
    return codes;
}

struct Args {
    int effect, width, height, grain, passCount, transparent;
    std::uint32_t rop;
};
std::ostream& operator<<(std::ostream& os, const Args& a) {
    return os << "effect " << a.effect << " " << a.width << "x" << a.height << " grain " << a.grain << " passes "
              << a.passCount << " transparent " << a.transparent << " rop " << std::hex << a.rop << std::dec;
}

void CheckOne(const Args& a, std::mt19937& rng) {
    const int W = a.width + 2 * kMargin, H = a.height + 2 * kMargin;
    Canvas dest(W, H), src(W, H);
    dest.Fill([&](int, int) { return rng() & 0xFFFFFF; });
    src.Fill([&](int, int) { return (rng() % 5 == 0) ? kKeyPixel : rng() & 0xFFFFFF; });
    const std::vector<std::uint32_t> before = dest.Pixels();
    const std::size_t live = dz::LiveCount();
    const std::size_t objects = soft::LiveObjectCount();

    // A push scrolls the destination's own pixels, so its first pass leaves
    // moved old pixels behind, and every later pass is a whole single-pass
    // push composed over what the destination shows then.
    const bool push = a.effect >= 5000 && a.effect <= 5263;
    std::vector<std::uint32_t> beforeLast = before;
    // The wave distortions check their request after the whole copy, so an
    // empty rectangle is refused; their frames go out with the caller's
    // raster operation, so with one other than SRCCOPY only the outside of
    // the rectangle is predictable.
    const bool wave = a.effect >= 18000 && a.effect <= 18003;
    const bool refused = Refused(a.effect) && a.width != 0 && a.height != 0;
    const int wantResult = (wave && (a.width == 0 || a.height == 0)) || refused ? -13 : 1;
    for (int pass = 1; pass <= a.passCount; ++pass) {
        if (push && pass == a.passCount) beforeLast = dest.Pixels();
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
        ASSERT_EQ(b.Run(), wantResult) << a;
    }
    ASSERT_EQ(dz::LiveCount(), live) << a;
    ASSERT_EQ(soft::LiveObjectCount(), objects) << a;

    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const bool inside = x >= kMargin && x < kMargin + a.width && y >= kMargin && y < kMargin + a.height;
            const std::uint32_t old = (inside ? beforeLast : before)[std::size_t(y) * W + x], s = src.at(x, y);
            if (wave && inside && a.rop != SRCCOPY) continue;
            std::uint32_t want = old;
            if (inside && a.effect != 1001 && !refused && !(a.transparent && s == kKeyPixel))
                want = a.rop == SRCINVERT ? (s ^ old) : s;
            ASSERT_EQ(dest.at(x, y), want) << a << " at " << x << "," << y;
        }
    }
}

TEST(EffectSweep, EveryCodeEndsOnTheCompositeAndStaysInside) {
    std::mt19937 rng(12345);
    const std::pair<int, int> sizes[] = {{0, 4}, {1, 1}, {7, 5}, {13, 2}, {25, 17}};
    for (int effect : BuiltCodes()) {
        for (auto [w, h] : sizes) {
            for (int grain : {1, 4, 30}) {
                for (int passCount : {1, 3}) {
                    for (int transparent : {0, 1}) {
                        for (std::uint32_t rop : {SRCCOPY, SRCINVERT}) {
                            CheckOne({effect, w, h, grain, passCount, transparent, rop}, rng);
                            if (HasFatalFailure()) return;
                        }
                    }
                }
            }
        }
    }
}

TEST(EffectSweep, EveryCodeWithFourPassesOnAnOddRectangle) {
    std::mt19937 rng(777);
    for (int effect : BuiltCodes()) {
        for (int passCount : {2, 4}) {
            CheckOne({effect, 11, 9, 3, passCount, 0, SRCCOPY}, rng);
            if (HasFatalFailure()) return;
        }
    }
}

}  // namespace
}  // namespace duvtest
