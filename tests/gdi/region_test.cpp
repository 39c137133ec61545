// The region engine against a per-pixel construction, and the Win32 region
// calls against results read from the reference GDI under Wine.
//
// The random tests keep, next to every Region, a bitmask of the same pixels
// on a small grid, apply each operation to both, and require the Region's
// rectangles to be exactly the canonical list built from the mask row by
// row.  Every case is a seed: set GDI_REGION_SEED=<n> to replay one.
#include "objects.h"

#include <gdi/gdi.h>
#include <gdi/soft.h>

#include <gtest/gtest.h>

#include <bitset>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace gdi;
using gdi::detail::Region;

namespace {

// ---- the simple construction ----------------------------------------------

constexpr int kGridMin = -24, kGridMax = 56;  // pixels [kGridMin, kGridMax) in x and y
// The grid is 80 pixels a side. Test shapes start in 0..32, so there is a margin on every side for
// offsets to move them into.
constexpr int kGrid = kGridMax - kGridMin;

// Pixels are stored row by row, so pixel (0,0) is bit 24 * 80 + 24 = 1944. Reading outside the
// grid gives false, but writing there is not checked.
struct Mask {
    std::bitset<kGrid * kGrid> bits;
    bool Get(int x, int y) const {
        return x >= kGridMin && x < kGridMax && y >= kGridMin && y < kGridMax &&
               bits[std::size_t((y - kGridMin) * kGrid + (x - kGridMin))];
    }
    // Precondition: x and y lie on the grid. An x just past the right edge would land in the next
    // row, and a y past the bottom would index beyond the bitset.
    void Set(int x, int y, bool on) { bits[std::size_t((y - kGridMin) * kGrid + (x - kGridMin))] = on; }
    // Right and bottom are exclusive, as in a RECT, so an empty or inverted rectangle sets
    // nothing.
    void Fill(const RECT& r) {
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) Set(x, y, true);
    }
};

// The mode is applied to all 6400 pixels at once. An unknown mode yields an empty mask.
Mask CombineMasks(const Mask& a, const Mask& b, int mode) {
    Mask m;
    switch (mode) {
        case RGN_AND: m.bits = a.bits & b.bits; break;
        case RGN_OR: m.bits = a.bits | b.bits; break;
        case RGN_XOR: m.bits = a.bits ^ b.bits; break;
        case RGN_DIFF: m.bits = a.bits & ~b.bits; break;
        case RGN_COPY: m = a; break;
        default: break;
    }
    return m;
}

// The caller must know that every set pixel stays on the grid, because Set does no range check.
// RunSeed tests the extents before it calls this.
Mask Shifted(const Mask& a, int dx, int dy) {
    Mask m;
    for (int y = kGridMin; y < kGridMax; ++y)
        for (int x = kGridMin; x < kGridMax; ++x)
            if (a.Get(x, y)) m.Set(x + dx, y + dy, true);
    return m;
}

// Rows of maximal spans, then runs of equal rows: the one list a canonical
// region of these pixels can have.
std::vector<RECT> CanonicalRects(const Mask& m) {
    std::vector<RECT> out;
    std::vector<std::pair<int, int>> prev;
    // Index in out of the first rectangle of the latest band. Everything from there to the end of
    // out belongs to that band.
    std::size_t prevStart = 0;
    // Exclusive bottom of the last row that had pixels. INT_MIN matches no y, so the first such
    // row opens a new band.
    int prevBottom = INT_MIN;
    for (int y = kGridMin; y < kGridMax; ++y) {
        std::vector<std::pair<int, int>> spans;
        for (int x = kGridMin; x < kGridMax;) {
            if (!m.Get(x, y)) {
                ++x;
                continue;
            }
            // Pixel x is known to be set, so the span has at least one pixel. The scan resumes at
            // e, which is either clear or the grid's edge, so two spans of a row can never touch.
            int e = x;
            while (e < kGridMax && m.Get(e, y)) ++e;
            spans.emplace_back(x, e);
            x = e;
        }
        if (spans.empty()) continue;
        // Equal spans are not enough; the rows must also be adjacent. With the same spans in rows
        // 0 and 2 and nothing in row 1, prevBottom is still 1 when y is 2, so a second band
        // starts.
        if (spans == prev && prevBottom == y) {
            // Grow every rectangle of the band by one row, so that they keep a common bottom.
            for (std::size_t i = prevStart; i < out.size(); ++i) out[i].bottom = y + 1;
        } else {
            prevStart = out.size();
            for (auto [l, r] : spans) out.push_back({l, y, r, y + 1});
        }
        prev = spans;
        prevBottom = y + 1;
    }
    return out;
}

// Comparing this text instead of the vectors makes a failed expectation print both rectangle lists
// in full.
std::string Show(const std::vector<RECT>& rs) {
    std::string s;
    for (const RECT& r : rs)
        s += "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
             std::to_string(r.bottom) + ")";
    return s.empty() ? "(empty)" : s;
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The structural rules of region.h, checked directly so that a failure
// says which rule broke.
::testing::AssertionResult WellFormed(const Region& rg) {
    // The list is walked once, tracking where the current band and the one above it start. The
    // first broken rule is reported with its index.
    const auto& rs = rg.Rects();
    const RECT ext = rg.Extents();
    if (rs.empty())
        return SameRect(ext, {0, 0, 0, 0}) ? ::testing::AssertionSuccess()
                                           : ::testing::AssertionFailure() << "empty region with non-zero extents";
    RECT box = rs[0];
    // SIZE_MAX means there is no band above yet, which holds until the second band begins.
    std::size_t bandStart = 0, prevBandStart = SIZE_MAX;
    for (std::size_t i = 0; i < rs.size(); ++i) {
        const RECT& r = rs[i];
        if (r.left >= r.right || r.top >= r.bottom) return ::testing::AssertionFailure() << "empty rect " << i;
        box = {std::min(box.left, r.left), std::min(box.top, r.top), std::max(box.right, r.right),
               std::max(box.bottom, r.bottom)};
        // The first rectangle has no predecessor to compare with, and if it closes its band there
        // is no band above to match either.
        if (i == 0) continue;
        const RECT& p = rs[i - 1];
        if (r.top == p.top) {
            if (r.bottom != p.bottom) return ::testing::AssertionFailure() << "ragged band at " << i;
            // Equality fails too: spans that meet, such as 0..5 and 5..10, must have been joined,
            // so neighbours in a band need at least one clear pixel between them.
            if (r.left <= p.right) return ::testing::AssertionFailure() << "touching or overlapping spans at " << i;
        } else {
            // A top equal to the previous bottom is fine here. Whether two such bands should have
            // been one is checked when the lower band closes.
            if (r.top < p.bottom) return ::testing::AssertionFailure() << "bands overlap at " << i;
            prevBandStart = bandStart;
            bandStart = i;
        }
        // When a band closes, compare it with the band above.
        const bool closes = i + 1 == rs.size() || rs[i + 1].top != r.top;
        // Bands can only be merged if they touch and hold the same number of spans. A gap between
        // them, or a differing count, makes them distinct without comparing any edges.
        if (closes && prevBandStart != SIZE_MAX && rs[prevBandStart].bottom == rs[bandStart].top &&
            bandStart - prevBandStart == i + 1 - bandStart) {
            bool same = true;
            for (std::size_t k = 0; k < bandStart - prevBandStart; ++k)
                same = same && rs[prevBandStart + k].left == rs[bandStart + k].left &&
                       rs[prevBandStart + k].right == rs[bandStart + k].right;
            if (same) return ::testing::AssertionFailure() << "unmerged equal bands at " << bandStart;
        }
    }
    if (!SameRect(box, ext)) return ::testing::AssertionFailure() << "extents are not the bounding box";
    return ::testing::AssertionSuccess();
}

// ---- seeded random operations ----------------------------------------------

struct Rng {
    // The whole state, so a seed fixes every later draw. The hash expected by
    // CallSequenceMatchesReference also depends on this exact sequence, so changing the generator
    // or Range invalidates it.
    std::uint32_t s;
    std::uint32_t Next() {
        s = s * 1664525u + 1013904223u;
        // The low bits of a generator modulo a power of two repeat after short periods, so the
        // lowest eight are dropped before Range takes a remainder.
        return s >> 8;
    }
    // Both ends are included: Range(0, 9) takes a remainder by 10. It needs lo <= hi.
    int Range(int lo, int hi) { return lo + int(Next() % std::uint32_t(hi - lo + 1)); }
};

RECT RandomRect(Rng& g, int lo, int hi) {
    // Upright, possibly empty; mostly small so that unions get complex.
    const int l = g.Range(lo, hi), t = g.Range(lo, hi);
    // Sides are 0 to 12 long and cut off at hi, so a start at hi gives an empty rectangle. A
    // braced list is evaluated left to right, which keeps the two draws in a fixed order on every
    // compiler.
    return {l, t, std::min(hi, l + g.Range(0, 12)), std::min(hi, t + g.Range(0, 12))};
}

// The invariant is that both members describe the same pixels. RunSeed stores a slot only after
// checking that they agree.
struct Slot {
    Region region;
    Mask mask;
};

constexpr int kSeeds = 400;
constexpr int kStepsPerSeed = 60;

// Keeps five region and mask pairs and replaces one per step with the result of a random
// operation, so later steps work on shapes built up by earlier ones. A failed ASSERT returns from
// this function only, so the caller has to look for it.
void RunSeed(std::uint32_t seed) {
    Rng g{seed};
    std::vector<Slot> slots(5);
    for (int step = 0; step < kStepsPerSeed; ++step) {
        const int op = g.Range(0, 9);
        const std::size_t dst = std::size_t(g.Range(0, 4));
        // The result is built apart from the slots because dst may also be an operand. It is moved
        // in only after all checks have passed.
        Slot next;
        std::string what;
        switch (op) {
            case 0: {  // one rectangle
                const RECT r = RandomRect(g, 0, 32);
                next.region = Region(r);
                next.mask.Fill(r);
                what = "rect";
                break;
            }
            case 1: {  // overlapping rectangles
                std::vector<RECT> rs(std::size_t(g.Range(0, 12)));
                for (RECT& r : rs) {
                    r = RandomRect(g, 0, 32);
                    next.mask.Fill(r);
                }
                // The mask is deliberately not filled for this rectangle, so the comparison fails
                // if FromRects turns it upright or lets it disturb the others. It is added in
                // about one case out of four.
                if (g.Range(0, 3) == 0 && !rs.empty()) rs.push_back({20, 20, 10, 10});  // inverted: ignored
                next.region = Region::FromRects(rs);
                what = "rects " + Show(rs);
                break;
            }
            case 2: {  // clip to a rectangle
                // The range reaches 4 pixels beyond 0..32 on both sides, so clips can cover a
                // shape's edge as well as cut through it. An empty clip must leave an empty
                // region.
                const RECT r = RandomRect(g, -4, 36);
                Mask box;
                box.Fill(r);
                next.region = slots[dst].region.Intersected(r);
                next.mask = CombineMasks(slots[dst].mask, box, RGN_AND);
                what = "clip " + Show({r});
                break;
            }
            case 3: {  // move, while the pixels stay on the grid
                const int dx = g.Range(-6, 6), dy = g.Range(-6, 6);
                next = slots[dst];
                const RECT e = next.region.Extents();
                // Right and bottom are exclusive and may therefore equal kGridMax. With a left of
                // -20 and dx of -6 the shape would reach -26, so the move is skipped and the slot
                // is checked again unchanged. An empty region can move by any amount.
                if (next.region.Empty() ||
                    (e.left + dx >= kGridMin && e.right + dx <= kGridMax && e.top + dy >= kGridMin &&
                     e.bottom + dy <= kGridMax)) {
                    ASSERT_TRUE(next.region.Offset(dx, dy));
                    next.mask = Shifted(next.mask, dx, dy);
                }
                what = "offset " + std::to_string(dx) + "," + std::to_string(dy);
                break;
            }
            default: {  // combine; the operands may be the same slot
                // Ops 4 to 8 map to modes 1 to 5, RGN_AND to RGN_COPY. Op 9 would give 6, so it
                // draws again among the four modes that use both operands.
                const int mode = op - 3 > 5 ? g.Range(RGN_AND, RGN_DIFF) : op - 3;
                const Slot& a = slots[std::size_t(g.Range(0, 4))];
                const Slot& b = slots[std::size_t(g.Range(0, 4))];
                next.region = Region::Combine(a.region, b.region, mode);
                next.mask = CombineMasks(a.mask, b.mask, mode);
                what = "combine " + std::to_string(mode) + " " + Show(a.region.Rects()) + " " +
                       Show(b.region.Rects());
                break;
            }
        }
        // The trace names the seed, the step and the operands, which is what is needed to replay a
        // failure through GDI_REGION_SEED.
        SCOPED_TRACE("seed " + std::to_string(seed) + " step " + std::to_string(step) + ": " + what);
        ASSERT_TRUE(WellFormed(next.region));
        const std::vector<RECT> want = CanonicalRects(next.mask);
        // Text equality demands the same rectangles in the same order, not merely the same
        // coverage.
        ASSERT_EQ(Show(next.region.Rects()), Show(want));
        ASSERT_EQ(next.region.Complexity(),
                  want.empty() ? NULLREGION : want.size() == 1 ? SIMPLEREGION : COMPLEXREGION);

        // Point and rectangle queries against the mask.
        for (int k = 0; k < 16; ++k) {
            const int x = g.Range(-4, 36), y = g.Range(-4, 36);
            ASSERT_EQ(next.region.Contains(x, y), next.mask.Get(x, y)) << x << "," << y;
            const RECT q = RandomRect(g, -4, 36);
            // An empty q visits no pixel, so Intersects must answer false for it. RectInRegion
            // follows another rule, under which a zero-width rectangle strictly inside the region
            // counts as in.
            bool any = false;
            for (int yy = q.top; yy < q.bottom && !any; ++yy)
                for (int xx = q.left; xx < q.right && !any; ++xx) any = next.mask.Get(xx, yy);
            ASSERT_EQ(next.region.Intersects(q), any) << Show({q});
        }
        // Canonical lists make equality a plain comparison.
        ASSERT_TRUE(next.region == Region::FromRects(want));
        slots[dst] = std::move(next);
    }
}

TEST(RegionEngine, RandomOperationsMatchPerPixelConstruction) {
    if (const char* only = std::getenv("GDI_REGION_SEED")) {
        // Base 0 accepts decimal, 0x hexadecimal and leading-zero octal. Text that is not a number
        // becomes seed 0.
        RunSeed(std::uint32_t(std::strtoul(only, nullptr, 0)));
        return;
    }
    // The loop checks HasFatalFailure because an ASSERT inside RunSeed does not end this test;
    // without it the remaining seeds would bury the first failure.
    for (std::uint32_t seed = 1; seed <= kSeeds && !HasFatalFailure(); ++seed) RunSeed(seed);
}

// FromRects gets the rasterisers' output: one rectangle per scan line, many
// of them equal.  Equal neighbours must fold into one band.
TEST(RegionEngine, FromRectsFoldsScanLines) {
    std::vector<RECT> rows;
    // Rows 0 to 4 span 2..8 and rows 5 to 9 span 0..10, so ten rectangles must fold into two
    // bands.
    for (int y = 0; y < 10; ++y) rows.push_back({y < 5 ? 2 : 0, y, y < 5 ? 8 : 10, y + 1});
    rows.push_back({4, 10, 6, 11});
    rows.push_back({6, 10, 9, 11});  // touches the previous span: merged
    const Region r = Region::FromRects(rows);
    EXPECT_EQ(Show(r.Rects()), "(2,0,8,5)(0,5,10,10)(4,10,9,11)");
    EXPECT_TRUE(WellFormed(r));
}

// Coordinates at the ends of the int32 range: no width or height is formed
// in 32 bits, and an offset that would wrap is refused.
TEST(RegionEngine, FullCoordinateRange) {
    // The width here is 2^32 - 1, which no int32 holds. Since right and bottom are exclusive, the
    // coordinate INT_MAX itself can never be inside a region.
    const Region all = Region::FromRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    const Region mid = Region::FromRect(-5, -5, 5, 5);
    EXPECT_TRUE(all.Contains(INT_MIN, INT_MAX - 1));
    EXPECT_FALSE(all.Contains(INT_MAX, 0));
    const Region ring = Region::Combine(all, mid, RGN_XOR);
    EXPECT_TRUE(WellFormed(ring));
    EXPECT_EQ(Show(ring.Rects()), "(-2147483648,-2147483648,2147483647,-5)(-2147483648,-5,-5,5)(5,-5,2147483647,5)"
                                  "(-2147483648,5,2147483647,2147483647)");
    // Filling the hole makes the three bands of the ring equal, so they must fold back into a
    // single rectangle.
    EXPECT_TRUE(Region::Combine(ring, mid, RGN_OR) == all);
    EXPECT_TRUE(Region::Combine(all, ring, RGN_DIFF) == mid);

    struct OffsetCase {
        RECT r;
        int dx, dy;
        bool ok;
    };
    // The cases sit on both sides of the limit. A right edge of 10 moved by INT_MAX - 10 lands on
    // INT_MAX and is accepted, while one more is refused. The last case shows that a huge dx is
    // fine in itself: left becomes -1 and right INT_MAX.
    const OffsetCase cases[] = {
        {{0, 0, 10, 10}, INT_MAX - 10, 0, true},  {{0, 0, 10, 10}, INT_MAX - 9, 0, false},
        {{0, 0, 10, 10}, INT_MAX, 0, false},       {{-10, 0, 10, 10}, INT_MIN + 10, 0, true},
        {{-10, 0, 10, 10}, INT_MIN, 0, false},     {{0, -10, 10, 10}, 0, INT_MIN + 9, false},
        {{0, 5, 10, INT_MAX}, 0, 1, false},        {{INT_MIN, 0, 0, 1}, INT_MAX, -1, true},
    };
    for (const OffsetCase& c : cases) {
        Region r(c.r);
        EXPECT_EQ(r.Offset(c.dx, c.dy), c.ok) << Show({c.r}) << " by " << c.dx << "," << c.dy;
        // A refused offset must leave the region whole, with neither axis moved.
        if (!c.ok) {
            EXPECT_TRUE(r == Region(c.r));
        }
        EXPECT_TRUE(WellFormed(r));
    }
}

TEST(RegionEngine, BandWalk) {
    // Two spans share rows 0-1, one covers rows 2-4, rows 5-6 are empty and one covers row 7. The
    // walk reports bands with pixels and passes over the gap.
    const Region r = Region::FromRects({{0, 0, 4, 2}, {6, 0, 8, 2}, {1, 2, 3, 5}, {0, 7, 9, 8}});
    std::string walked;
    for (gdi::detail::RegionBand b : r.Bands())
        walked += "[" + std::to_string(b.top) + "," + std::to_string(b.bottom) + ":" +
                  std::to_string(b.rects.size()) + "]";
    EXPECT_EQ(walked, "[0,2:2][2,5:1][7,8:1]");
    const auto from = r.BandsFrom(5);  // the gap rows 5-6: starts at the band below
    ASSERT_NE(from.first, from.last);
    EXPECT_EQ(from.first->top, 7);
    // Row 8 is the exclusive bottom of the last band, so no band remains and the range is empty.
    const auto none = r.BandsFrom(8);
    EXPECT_EQ(none.first, none.last);
}

// ---- the Win32 calls ---------------------------------------------------------

struct Rgn {
    // Owned by this object and deleted with it. Copying is disabled because two owners would
    // delete the same handle twice.
    HRGN h;
    explicit Rgn(HRGN handle) : h(handle) {}
    Rgn(int l, int t, int r, int b) : h(CreateRectRgn(l, t, r, b)) {}
    ~Rgn() { DeleteObject(h); }
    Rgn(const Rgn&) = delete;
    Rgn& operator=(const Rgn&) = delete;
    // Lets an Rgn be passed straight to the Win32 calls and stored in case tables. Those tables
    // hold only the handle, so the Rgn must outlive them.
    operator HRGN() const { return h; }
};

// The reference points into the region object, so it must not be kept once the region is changed
// or deleted. A handle that is not a region yields the static empty list, which Show prints just
// like an empty region.
const std::vector<RECT>& RectsOf(HRGN h) {
    static const std::vector<RECT> none;
    const auto* obj = gdi::detail::LookupRegion(h);
    return obj ? obj->region.Rects() : none;
}

HRGN Foreign() { return reinterpret_cast<HRGN>(std::uintptr_t(0x1234)); }

TEST(RegionApi, CreateNormalisesAndEmptiesReadAsZero) {
    struct Case {
        RECT in;
        int complexity;
        RECT box;
    };
    const Case cases[] = {
        {{1, 2, 30, 40}, SIMPLEREGION, {1, 2, 30, 40}},
        {{10, 10, 0, 0}, SIMPLEREGION, {0, 0, 10, 10}},  // inverted both ways
        {{10, 0, 0, 10}, SIMPLEREGION, {0, 0, 10, 10}},  // inverted in x
        {{5, 5, 5, 10}, NULLREGION, {0, 0, 0, 0}},
        {{5, 5, 10, 5}, NULLREGION, {0, 0, 0, 0}},
        {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, SIMPLEREGION, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}},
    };
    for (const Case& c : cases) {
        for (int indirect = 0; indirect < 2; ++indirect) {
            Rgn r(indirect ? CreateRectRgnIndirect(&c.in) : CreateRectRgn(c.in.left, c.in.top, c.in.right, c.in.bottom));
            ASSERT_NE(r.h, nullptr);
            // Starts with non-zero values so that the null cases prove the call writes zeros,
            // rather than leaving the box alone.
            RECT box{7, 7, 7, 7};
            EXPECT_EQ(GetRgnBox(r, &box), c.complexity) << Show({c.in});
            EXPECT_TRUE(SameRect(box, c.box)) << Show({c.in}) << " -> " << Show({box});

            // Starts as a non-empty region, so SetRectRgn has to replace the old contents even
            // when the new rectangle is empty.
            Rgn s(0, 0, 1, 1);
            EXPECT_EQ(SetRectRgn(s, c.in.left, c.in.top, c.in.right, c.in.bottom), TRUE);
            EXPECT_EQ(EqualRgn(r, s), TRUE) << Show({c.in});
        }
    }
    EXPECT_EQ(CreateRectRgnIndirect(nullptr), nullptr);
}

// Results read from the reference for a = (0,0,10,10), b = (5,5,15,15).
TEST(RegionApi, CombineModes) {
    struct Case {
        int mode;
        int result;
        const char* rects;
    };
    // In the OR case, rows 0-4 hold only a (0..10), rows 5-9 hold both (0..15) and rows 10-14 only
    // b (5..15), which gives three bands. XOR differs in the middle rows, where the shared 5..10
    // drops out and leaves two spans.
    const Case cases[] = {
        {RGN_AND, SIMPLEREGION, "(5,5,10,10)"},
        {RGN_OR, COMPLEXREGION, "(0,0,10,5)(0,5,15,10)(5,10,15,15)"},
        {RGN_XOR, COMPLEXREGION, "(0,0,10,5)(0,5,5,10)(10,5,15,10)(5,10,15,15)"},
        {RGN_DIFF, COMPLEXREGION, "(0,0,10,5)(0,5,5,10)"},
        {RGN_COPY, SIMPLEREGION, "(0,0,10,10)"},
    };
    for (const Case& c : cases) {
        Rgn a(0, 0, 10, 10), b(5, 5, 15, 15), d(0, 0, 0, 0);
        EXPECT_EQ(CombineRgn(d, a, b, c.mode), c.result) << c.mode;
        EXPECT_EQ(Show(RectsOf(d)), c.rects) << c.mode;
        // The destination may be either operand.
        EXPECT_EQ(CombineRgn(a, a, b, c.mode), c.result) << c.mode;
        EXPECT_EQ(Show(RectsOf(a)), c.rects) << c.mode;
        // By now a holds the previous result, so a fresh first operand is needed to test b as the
        // destination.
        Rgn a2(0, 0, 10, 10);
        EXPECT_EQ(CombineRgn(b, a2, b, c.mode), c.result) << c.mode;
        EXPECT_EQ(Show(RectsOf(b)), c.rects) << c.mode;
    }
    Rgn s(5, 5, 15, 15);
    // All three handles are the same region, so both operands must be read before the destination
    // is overwritten.
    EXPECT_EQ(CombineRgn(s, s, s, RGN_XOR), NULLREGION);
    RECT box{1, 1, 1, 1};
    EXPECT_EQ(GetRgnBox(s, &box), NULLREGION);
    EXPECT_TRUE(SameRect(box, {0, 0, 0, 0}));
    // Halves that meet make one rectangle again.
    Rgn left(0, 0, 5, 10), right(5, 0, 10, 10), top(0, 0, 10, 4), whole(0, 0, 10, 10);
    EXPECT_EQ(CombineRgn(left, left, right, RGN_OR), SIMPLEREGION);
    EXPECT_EQ(EqualRgn(left, whole), TRUE);
    EXPECT_EQ(CombineRgn(whole, whole, top, RGN_DIFF), SIMPLEREGION);
    EXPECT_EQ(Show(RectsOf(whole)), "(0,4,10,10)");
}

TEST(RegionApi, CombineFailuresLeaveTheDestination) {
    // The destination lies apart from both operands, so even a partly written result would show
    // up.
    Rgn a(0, 0, 10, 10), b(5, 5, 15, 15), d(20, 20, 30, 30);
    struct Case {
        HRGN dst, a, b;
        int mode;
        int result;
    };
    // Valid modes run from 1 to 5, so 0 and 6 are the nearest bad ones. RGN_COPY with a foreign
    // first operand fails because that is the operand it copies.
    const Case cases[] = {
        {d, a, b, 0, ERROR},
        {d, a, b, 6, ERROR},
        {d, a, b, 99, ERROR},
        {d, a, Foreign(), RGN_AND, ERROR},
        {d, a, nullptr, RGN_OR, ERROR},
        {d, Foreign(), b, RGN_OR, ERROR},
        {d, Foreign(), b, RGN_COPY, ERROR},
        {Foreign(), a, b, RGN_OR, ERROR},
        {nullptr, a, b, RGN_COPY, ERROR},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CombineRgn(c.dst, c.a, c.b, c.mode), c.result) << c.mode;
        EXPECT_EQ(Show(RectsOf(d)), "(20,20,30,30)");
    }
    // RGN_COPY never looks at the second operand.
    EXPECT_EQ(CombineRgn(d, a, Foreign(), RGN_COPY), SIMPLEREGION);
    EXPECT_EQ(CombineRgn(d, b, nullptr, RGN_COPY), SIMPLEREGION);
    EXPECT_EQ(Show(RectsOf(d)), "(5,5,15,15)");
}

TEST(RegionApi, OffsetAndBox) {
    Rgn r(0, 0, 10, 10), e(0, 0, 0, 0);
    EXPECT_EQ(OffsetRgn(r, 3, -4), SIMPLEREGION);
    RECT box{};
    EXPECT_EQ(GetRgnBox(r, &box), SIMPLEREGION);
    EXPECT_TRUE(SameRect(box, {3, -4, 13, 6}));
    EXPECT_EQ(OffsetRgn(e, 5, 5), NULLREGION);
    EXPECT_EQ(GetRgnBox(e, &box), NULLREGION);
    EXPECT_TRUE(SameRect(box, {0, 0, 0, 0}));
    // Past the int32 range the reference wraps coordinates into an inverted
    // rectangle; here the call fails and the region stays where it was.
    EXPECT_EQ(OffsetRgn(r, INT_MAX, 0), ERROR);
    EXPECT_EQ(GetRgnBox(r, &box), SIMPLEREGION);
    EXPECT_TRUE(SameRect(box, {3, -4, 13, 6}));
    EXPECT_EQ(OffsetRgn(Foreign(), 1, 1), ERROR);
    // A failing call leaves the caller's box as it was, unlike an empty region, which succeeds and
    // writes zeros.
    box = {1, 2, 3, 4};
    EXPECT_EQ(GetRgnBox(Foreign(), &box), ERROR);
    EXPECT_TRUE(SameRect(box, {1, 2, 3, 4}));
    EXPECT_EQ(GetRgnBox(r, nullptr), ERROR);
}

// Answers read from the reference for the region (0,0,10,10) and for the
// two boxes (0,0,10,10) + (20,0,30,10); a rectangle counts when it overlaps
// as open intervals, so a zero-width one strictly inside is "in".
TEST(RegionApi, PointAndRectangleQueries) {
    Rgn p(0, 0, 10, 10);
    const POINT points[] = {{0, 0}, {9, 9}, {10, 9}, {9, 10}, {-1, 0}};
    const BOOL inside[] = {TRUE, TRUE, FALSE, FALSE, FALSE};
    for (std::size_t i = 0; i < std::size(points); ++i)
        EXPECT_EQ(PtInRegion(p, points[i].x, points[i].y), inside[i]) << i;

    Rgn twin(0, 0, 10, 10), b(20, 0, 30, 10);
    CombineRgn(twin, twin, b, RGN_OR);
    struct Case {
        HRGN rgn;
        RECT rc;
        BOOL in;
    };
    // A rectangle is turned upright first, then tested with left < 10, right > 0 and the same in
    // y. So {5,5,5,8} is in, while {0,5,0,8} is not because its right edge 0 is not above 0. For
    // twin, {10,5,20,6} fills the gap exactly and touches both boxes without overlapping either.
    const Case cases[] = {
        {p, {9, 9, 20, 20}, TRUE},    {p, {10, 10, 20, 20}, FALSE}, {p, {20, 20, 9, 9}, TRUE},
        {p, {20, 20, 10, 10}, FALSE}, {p, {5, 5, 5, 8}, TRUE},      {p, {5, 8, 2, 8}, TRUE},
        {p, {10, 5, 10, 8}, FALSE},   {p, {0, 5, 0, 8}, FALSE},     {p, {5, 0, 5, 0}, FALSE},
        {p, {5, 5, 5, 5}, TRUE},      {p, {10, 10, 10, 10}, FALSE}, {p, {-5, 5, 5, 5}, TRUE},
        {p, {-5, 0, 5, 0}, FALSE},    {twin, {15, 5, 15, 8}, FALSE}, {twin, {10, 5, 20, 5}, FALSE},
        {twin, {10, 5, 20, 6}, FALSE}, {twin, {15, 5, 25, 5}, TRUE}, {twin, {5, 5, 15, 5}, TRUE},
    };
    for (const Case& c : cases) EXPECT_EQ(RectInRegion(c.rgn, &c.rc), c.in) << Show({c.rc});

    Rgn huge(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    EXPECT_EQ(PtInRegion(huge, INT_MAX - 1, 0), TRUE);
    EXPECT_EQ(PtInRegion(huge, INT_MAX, 0), FALSE);
    const RECT any{0, 0, 1, 1};
    EXPECT_EQ(PtInRegion(Foreign(), 0, 0), FALSE);
    EXPECT_EQ(RectInRegion(Foreign(), &any), FALSE);
    EXPECT_EQ(RectInRegion(p, nullptr), FALSE);
}

TEST(RegionApi, EqualityAndStaleHandles) {
    Rgn e1(0, 0, 0, 0), e2(5, 5, 5, 5), a(1, 1, 3, 3), inv(3, 3, 1, 1);
    // The empty regions come from different coordinates, yet they compare equal because no trace
    // of the original position is kept.
    EXPECT_EQ(EqualRgn(e1, e2), TRUE);
    EXPECT_EQ(EqualRgn(a, inv), TRUE);
    EXPECT_EQ(EqualRgn(a, e1), FALSE);
    // ERROR has the same value as FALSE, so the return value alone cannot tell an invalid handle
    // from unequal regions.
    EXPECT_EQ(EqualRgn(a, Foreign()), ERROR);

    // Counts are compared with this starting value because the four regions above are alive too.
    const std::size_t live = soft::LiveObjectCount();
    // A raw handle rather than an Rgn, since the test deletes it itself and then goes on using the
    // stale value.
    HRGN gone = CreateRectRgn(0, 0, 10, 10);
    EXPECT_EQ(soft::LiveObjectCount(), live + 1);
    ASSERT_EQ(DeleteObject(gone), TRUE);
    EXPECT_EQ(soft::LiveObjectCount(), live);
    RECT box{};
    EXPECT_EQ(GetRgnBox(gone, &box), ERROR);
    EXPECT_EQ(PtInRegion(gone, 1, 1), FALSE);
    EXPECT_EQ(SetRectRgn(gone, 0, 0, 1, 1), FALSE);
    EXPECT_EQ(CombineRgn(gone, a, a, RGN_COPY), ERROR);
    // Passing the same stale handle twice must still fail, so handles have to be looked up before
    // any shortcut for identical operands.
    EXPECT_EQ(EqualRgn(gone, gone), ERROR);
}

// ---- a long call sequence replayed against the reference ---------------------
//
// The same generator, formatting and hash were run against the reference GDI
// under Wine (rectangle lists read back with GetRegionData); the hash below
// is what it printed.  Offsets stay small: past the int32 range the two
// deliberately differ.

std::string ApiScript(std::uint32_t seed, int steps) {
    Rng g{seed};
    HRGN h[8];
    std::string out;
    char line[160];
    // Appends the complexity, box and full rectangle list. Every character goes into the hash, so
    // even a change of spacing here breaks the comparison.
    const auto dumpRgn = [&](HRGN r) {
        RECT box;
        const int c = GetRgnBox(r, &box);
        std::snprintf(line, sizeof line, " box %d %d,%d,%d,%d:", c, int(box.left), int(box.top), int(box.right),
                      int(box.bottom));
        out += line;
        for (const RECT& q : RectsOf(r)) {
            std::snprintf(line, sizeof line, " %d,%d,%d,%d", int(q.left), int(q.top), int(q.right), int(q.bottom));
            out += line;
        }
        out += "\n";
    };
    // Every draw is its own statement: argument evaluation order differs between compilers.
    for (HRGN& r : h) {
        // The corners are independent draws, so many of these regions are created from inverted
        // coordinates.
        const int l = g.Range(-4, 40), t = g.Range(-4, 40), rr = g.Range(-4, 40), b = g.Range(-4, 40);
        r = CreateRectRgn(l, t, rr, b);
    }
    for (int step = 0; step < steps; ++step) {
        const int op = g.Range(0, 9);
        // All three indices are drawn for every op, even where the call uses just one. The order
        // and number of draws are part of the recorded sequence and must not change.
        const int i = g.Range(0, 7), j = g.Range(0, 7), k = g.Range(0, 7);
        int res = 0;
        switch (op) {
            case 0: {
                // Negative sizes give inverted rectangles, and zero gives empty ones.
                const int l = g.Range(-4, 40), t = g.Range(-4, 40), w = g.Range(-10, 14), ht = g.Range(-10, 14);
                res = SetRectRgn(h[i], l, t, l + w, t + ht);
                break;
            }
            case 6: {
                const int dx = g.Range(-6, 6), dy = g.Range(-6, 6);
                res = OffsetRgn(h[i], dx, dy);
                break;
            }
            case 7: {
                const int x = g.Range(-4, 44), y = g.Range(-4, 44);
                res = PtInRegion(h[i], x, y);
                break;
            }
            case 8: {
                RECT q;
                q.left = g.Range(-4, 44);
                q.top = g.Range(-4, 44);
                // Empty and inverted query rectangles are wanted here, because they exercise the
                // open-interval rule of RectInRegion.
                q.right = q.left + g.Range(-6, 10);
                q.bottom = q.top + g.Range(-6, 10);
                res = RectInRegion(h[i], &q);
                break;
            }
            case 9: res = EqualRgn(h[i], h[j]); break;
            // Ops 1 to 5 arrive here and double as the combine mode. The indices may coincide, so
            // the destination is sometimes an operand as well.
            default: res = CombineRgn(h[i], h[j], h[k], op); break;
        }
        std::snprintf(line, sizeof line, "%d: op %d %d %d %d -> %d", step, op, i, j, k, res);
        out += line;
        // Dumped after queries too, so a query that altered its region would change the output.
        dumpRgn(h[i]);
    }
    for (HRGN r : h) DeleteObject(r);
    return out;
}

std::uint64_t Fnv1a(const std::string& s) {
    std::uint64_t x = 14695981039346656037ull;
    // The byte is mixed in before the multiplication, the order that defines FNV-1a, and the
    // product wraps modulo 2^64. Reading bytes as unsigned char avoids sign extension.
    for (unsigned char c : s) x = (x ^ c) * 1099511628211ull;
    return x;
}

TEST(RegionApi, CallSequenceMatchesReference) {
    const std::string script = ApiScript(2024, 4000);
    // A hash mismatch says nothing about which step differs. Setting GDI_REGION_DUMP to any value
    // prints the whole script, which can then be compared line by line with the reference's
    // output.
    if (std::getenv("GDI_REGION_DUMP")) std::fputs(script.c_str(), stdout);
    EXPECT_EQ(Fnv1a(script), 8934783565088838747ull);
}

}  // namespace
