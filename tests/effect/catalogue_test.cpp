// The catalogue against the dispatch: it lists exactly the codes the
// library runs, each under the family whose routine runs it, and its words
// tell every code of a family apart.
#include "common/effect/dispatch.h"
#include "fixture.h"
#include "frames.h"
#include "painting/fills.h"
#include "shapes3d/shape_outline.h"

#include <duvivu15r_catalogue.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>

namespace duvtest {
namespace {

// Runs every code of every dispatch row on a small rectangle: the library
// refuses a code exactly when the catalogue leaves it out.
TEST(Catalogue, ListsExactlyTheCodesTheLibraryRuns) {
    Canvas dest(9, 7), src(9, 7);
    src.Fill([](int x, int y) { return std::uint32_t(x * 31 + y * 7); });
    int listed = 0;
    for (const duv::DispatchRow& row : duv::DispatchTable()) {
        for (int code = row.first; code <= row.last; ++code) {
            Blt b{dest.dc(), 1, 1, 7, 5, src.dc(), 1, 1};
            b.effect = code;
            b.grain = 3;
            const int result = b.Run();
            const DuvEffectInfo* e = DuvCatalogueFind(code);
            ASSERT_EQ(result == ResultInvalidParameter, e == nullptr) << "code " << code << " result " << result;
            ASSERT_EQ(DuvFamilyOfCode(code), DuvFamilyNamed(row.family)) << code;
            if (!e) continue;
            ++listed;
            EXPECT_STREQ(e->family->name, row.family) << code;
            EXPECT_EQ(e->rowFirst, row.first) << code;
            EXPECT_EQ(e->rowLast, row.last) << code;
            EXPECT_EQ(e->digitCount, row.parametric ? 4 : 0) << code;
        }
    }
    EXPECT_EQ(listed, DuvCatalogueSize());
    // Codes without a routine of their own copy plainly and are not listed.
    for (int code : {-5, 999, 1500, 2555, 23000})
        EXPECT_EQ(DuvCatalogueFind(code), nullptr) << code;
    EXPECT_EQ(DuvCatalogueFind(0), DuvCatalogueFind(1000));
}

TEST(Catalogue, EntriesAscendAndFamiliesHoldTheirRanges) {
    std::map<const DuvFamilyInfo*, int> counted;
    for (int i = 0; i < DuvCatalogueSize(); ++i) {
        const DuvEffectInfo* e = DuvCatalogueAt(i);
        if (i) {
            ASSERT_LT(DuvCatalogueAt(i - 1)->code, e->code);
        }
        ASSERT_EQ(DuvCatalogueFind(e->code), e);
        ++counted[e->family];
        bool inRange = false;
        for (int r = 0; r < e->family->rangeCount; ++r)
            inRange = inRange || (e->code >= e->family->ranges[r].first && e->code <= e->family->ranges[r].last);
        EXPECT_TRUE(inRange) << e->code;
        EXPECT_EQ(e->traits & ~e->family->traits, 0u) << e->code;
    }
    for (int f = 0; f < DuvFamilyCount(); ++f) {
        const DuvFamilyInfo* family = DuvFamilyAt(f);
        int inRanges = 0;
        for (int r = 0; r < family->rangeCount; ++r) {
            inRanges += family->ranges[r].last - family->ranges[r].first + 1;
            if (r) {
                EXPECT_GT(family->ranges[r].first, family->ranges[r - 1].last + 1) << family->name;
            }
        }
        EXPECT_EQ(inRanges, family->codeCount) << family->name;
        EXPECT_EQ(counted[family], family->codeCount) << family->name;
        EXPECT_EQ(DuvFamilyNamed(family->name), family);
    }
    EXPECT_STREQ(DuvFamilyAt(0)->name, "plain");
    EXPECT_EQ(DuvFamilyNamed("no such family"), nullptr);
    // The circle and ellipse sweeps run 36 codes of each shape.
    const DuvFamilyInfo* iris = DuvFamilyNamed("iris");
    ASSERT_EQ(iris->rangeCount, 2);
    EXPECT_EQ(iris->ranges[0].first, 15000);
    EXPECT_EQ(iris->ranges[0].last, 15035);
    EXPECT_EQ(iris->ranges[1].first, 16000);
    EXPECT_EQ(iris->ranges[1].last, 16035);
}

TEST(Catalogue, EveryDescriptionIsUniqueWithinItsFamily) {
    std::map<std::pair<const DuvFamilyInfo*, std::string>, int> seen;
    for (int i = 0; i < DuvCatalogueSize(); ++i) {
        const DuvEffectInfo* e = DuvCatalogueAt(i);
        ASSERT_NE(e->description, nullptr);
        EXPECT_GT(std::string(e->description).size(), 10u) << e->code;
        const auto [it, fresh] = seen.emplace(std::make_pair(e->family, std::string(e->description)), e->code);
        EXPECT_TRUE(fresh) << e->code << " says what " << it->second << " says: " << e->description;
    }
}

// A quadrant code names what each digit does to its quadrant, in quadrant
// order, so two codes of a parametric row differ in words where they differ
// in digits.
TEST(Catalogue, QuadrantCodesNameEveryDigit) {
    const struct {
        int code;
        const char* has;
    } cases[] = {
        {2043 + 27, "top-left leftwards from its right edge, top-right rightwards from its left edge, bottom-left "
                    "upwards from its bottom edge, bottom-right downwards from its top edge"},
        {2299, "every quadrant at once, each by a staircase from its bottom-right corner"},
        {5008, "every quadrant at once, each in from its right edge"},
        {6270 + 27, "top-left in from its bottom-right corner, top-right in from its top-right corner"},
        {7008 + 255, "every quadrant at once, each downwards from its top edge"},
        {8004 + 1, "bottom-right from its left edge"},
    };
    for (const auto& c : cases) {
        const DuvEffectInfo* e = DuvCatalogueFind(c.code);
        ASSERT_NE(e, nullptr) << c.code;
        EXPECT_NE(std::string(e->description).find(c.has), std::string::npos) << c.code << ": " << e->description;
        for (int q = 0; q < 4; ++q) {
            const char* meaning = DuvQuadrantDigitMeaning(e->family, e->digits[q]);
            ASSERT_NE(meaning, nullptr) << c.code;
            EXPECT_NE(std::string(e->description).find(meaning), std::string::npos) << c.code;
        }
    }
    EXPECT_EQ(DuvQuadrantDigitMeaning(DuvFamilyNamed("pushes"), 4), nullptr);
    EXPECT_EQ(DuvQuadrantDigitMeaning(DuvFamilyNamed("dissolves"), 0), nullptr);
}

// The traits are what the routines do: every listed code is run with a
// status callback and a clock that marks pauses, and once as the first of
// two passes.
TEST(Catalogue, TraitsAreWhatTheRoutinesDo) {
    for (int i = 0; i < DuvCatalogueSize(); ++i) {
        const DuvEffectInfo* e = DuvCatalogueAt(i);
        const FrameRun run = RunFrames(e->code, 9, 7, 3);
        ASSERT_EQ(run.result, ResultSuccess) << e->code;
        EXPECT_EQ(!run.percents.empty(), bool(e->traits & DuvTraitReports)) << e->code;
        EXPECT_EQ(!run.pauses.empty(), bool(e->traits & DuvTraitPauses)) << e->code;

        // The first of two passes lets only its share of the pixels through
        // where the code honours the passes; elsewhere it is a whole
        // transition (the pushes' first pass scrolls old pixels along, so
        // they are neither).
        if (e->plain || e->family == DuvFamilyNamed("pushes")) continue;
        Canvas dest(9, 7), src(9, 7);
        dest.Fill([](int x, int y) { return OldPixel(x, y); });
        src.Fill([](int x, int y) { return NewPixel(x, y); });
        Blt b{dest.dc(), 0, 0, 9, 7, src.dc(), 0, 0};
        b.effect = e->code;
        b.grain = 3;
        b.passCount = 2;
        ASSERT_EQ(b.Run(), ResultSuccess) << e->code;
        int old = 0;
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 9; ++x) old += dest.at(x, y) == OldPixel(x, y);
        EXPECT_EQ(old > 0, bool(e->traits & DuvTraitMultiPass)) << e->code << ": " << old << " old pixels";
    }
}

// Every pause of every code lasts the delay the routine was given, nothing
// longer or shorter: the renderer's clock ends a pause on its second read
// on that promise.  A clock one millisecond a read makes a pause of d ms
// d + 1 reads; 3 ms tells the delay from a fixed or scaled pause.
TEST(Catalogue, EveryPauseIsTheDelayGiven) {
    struct ReadsPerPause : soft::Clock {
        std::vector<int> reads;
        LONGLONG ticks = 0;
        LONGLONG Frequency() override {
            reads.push_back(0);
            return 1000;
        }
        LONGLONG Count() override {
            if (!reads.empty()) ++reads.back();
            return ++ticks;
        }
    };
    constexpr std::uint32_t kDelay = 3;
    int pausing = 0;
    for (int i = 0; i < DuvCatalogueSize(); ++i) {
        const DuvEffectInfo* e = DuvCatalogueAt(i);
        Canvas dest(11, 9), src(11, 9);
        src.Fill([](int x, int y) { return NewPixel(x, y); });
        ReadsPerPause clock;
        soft::SetClock(&clock);
        Blt b{dest.dc(), 1, 1, 9, 7, src.dc(), 1, 1};
        b.effect = e->code;
        b.grain = 3;
        b.delay = kDelay;
        const int result = b.Run();
        soft::SetClock(nullptr);
        ASSERT_EQ(result, ResultSuccess) << e->code;
        for (std::size_t p = 0; p < clock.reads.size(); ++p) {
            ASSERT_EQ(clock.reads[p], int(kDelay) + 1) << e->code << ", pause " << p;
        }
        pausing += !clock.reads.empty();
    }
    EXPECT_GT(pausing, DuvCatalogueSize() / 2);
}

// DuvTraitIndependentSteps is what the routines do: with drawing switched
// off (soft::DiscardDrawing) for two of every three steps between pauses
// (never the one before the last pause, nor the end), a code with it shows
// after every step it draws, and at the end, what a run that draws every
// step shows; every other code that pauses four times or more shows
// something else.  The renderer draws only the steps a frame samples on
// that promise.
TEST(Catalogue, IndependentStepsAreWhatTheRoutinesDo) {
    constexpr int W = 13, H = 10, X = 2, Y = 1, w = 9, h = 7;
    struct SkipSteps : soft::Clock {
        Canvas* dest = nullptr;
        std::vector<std::vector<std::uint32_t>>* shown = nullptr;  // the destination at every pause
        bool record = false, differs = false;
        int pauses = 0, last = 0;  // last: the reference run's pause count
        int reads = 0;             // since the pause began
        bool skipping = false;
        LONGLONG ticks = 0;
        LONGLONG Frequency() override {
            if (skipping) {
                soft::DiscardDrawing(false);
                skipping = false;
            } else if (record) {
                shown->push_back(dest->Pixels());
            } else if (pauses < int(shown->size())) {
                differs = differs || dest->Pixels() != (*shown)[std::size_t(pauses)];
            }
            ++pauses;
            reads = 0;
            return 1000;
        }
        LONGLONG Count() override {
            // The pause of 1 ms ends on its second read; the step after it
            // is skipped unless it is one of every third, or the last.
            if (++reads == 2 && !record && pauses % 3 != 0 && pauses < last - 1) {
                soft::DiscardDrawing(true);
                skipping = true;
            }
            return ++ticks;
        }
    };
    auto run = [&](int code, SkipSteps& clock) {
        Canvas dest(W, H), src(W, H);
        dest.Fill([](int x, int y) { return OldPixel(x, y); });
        src.Fill([](int x, int y) { return NewPixel(x, y); });
        clock.dest = &dest;
        soft::SetClock(&clock);
        Blt b{dest.dc(), X, Y, w, h, src.dc(), X, Y};
        b.effect = code;
        b.grain = 2;
        b.delay = 1;
        b.edgeBarWidth = 2;
        b.edgeBarColor = RGB(0, 255, 0);
        EXPECT_EQ(b.Run(), ResultSuccess) << code;
        soft::SetClock(nullptr);
        soft::DiscardDrawing(false);
        return dest.Pixels();
    };
    int independent = 0;
    for (int i = 0; i < DuvCatalogueSize(); ++i) {
        const DuvEffectInfo* e = DuvCatalogueAt(i);
        std::vector<std::vector<std::uint32_t>> shown;
        SkipSteps reference;
        reference.shown = &shown;
        reference.record = true;
        const std::vector<std::uint32_t> want = run(e->code, reference);
        if (reference.pauses < 4) continue;
        SkipSteps skipped;
        skipped.shown = &shown;
        skipped.last = reference.pauses;
        const std::vector<std::uint32_t> got = run(e->code, skipped);
        const bool same = !skipped.differs && got == want;
        EXPECT_EQ(same, bool(e->traits & DuvTraitIndependentSteps)) << e->code << " over " << reference.pauses << " pauses";
        independent += same;
    }
    EXPECT_GT(independent, 250);  // the slides, stretches, spiral throws, peels, mirrored peels and swaps
}

TEST(Catalogue, PlainAndArgumentTraits) {
    const struct {
        int code;
        std::uint32_t has, hasNot;
    } cases[] = {
        {2000, DuvTraitEdgeBar, DuvTraitDigits},
        {2004, 0, DuvTraitEdgeBar},
        {2043, DuvTraitDigits, 0},
        {7000, DuvTraitBandWidth, DuvTraitEdgeBar},
        {18000, DuvTraitSpeedCycles, 0},
        {24002, DuvTraitTint, 0},
        {24000, 0, DuvTraitTint},
    };
    for (const auto& c : cases) {
        const DuvEffectInfo* e = DuvCatalogueFind(c.code);
        ASSERT_NE(e, nullptr) << c.code;
        EXPECT_EQ(e->traits & c.has, c.has) << c.code;
        EXPECT_EQ(e->traits & c.hasNot, 0u) << c.code;
    }
    EXPECT_TRUE(DuvCatalogueFind(1000)->plain);
    EXPECT_TRUE(DuvCatalogueFind(1001)->plain);
    EXPECT_TRUE(DuvCatalogueFind(20004)->plain);
    EXPECT_FALSE(DuvCatalogueFind(2000)->plain);
}

// The shape codes and gradient styles come from the tables that draw and
// fill them, ascending; the fill takes every listed style and refuses the
// codes between them.
TEST(Catalogue, ShapeCodesAndGradientStylesAreTheDrawingTables) {
    std::vector<std::int32_t> shapes(duv::ShapeCodes().begin(), duv::ShapeCodes().end());
    std::sort(shapes.begin(), shapes.end());
    std::vector<std::int32_t> listedShapes;
    for (std::int32_t i = 0; i < DuvShapeCodeCount(); ++i) listedShapes.push_back(DuvShapeCodeAt(i));
    EXPECT_EQ(listedShapes, shapes);

    Canvas dest(8, 6);
    const RECT rc{0, 0, 8, 6};
    std::vector<std::int32_t> listedStyles;
    for (std::int32_t i = 0; i < DuvGradientStyleCount(); ++i) listedStyles.push_back(DuvGradientStyleAt(i));
    ASSERT_EQ(listedStyles.size(), duv::GradientStyles().size());
    ASSERT_TRUE(std::is_sorted(listedStyles.begin(), listedStyles.end()));
    for (std::int32_t style = 0; style <= listedStyles.back() + 1; ++style) {
        const bool listed = std::binary_search(listedStyles.begin(), listedStyles.end(), style);
        const int r = Qor_EfxGradientFillRect(dest.dc(), &rc, std::uint32_t(style), RGB(0, 0, 0), RGB(255, 255, 255), 4);
        EXPECT_EQ(r, listed ? ResultSuccess : ResultInvalidParameter) << "style " << style;
    }

    EXPECT_EQ(DuvShapeCodeAt(-1), -1);
    EXPECT_EQ(DuvShapeCodeAt(DuvShapeCodeCount()), -1);
    EXPECT_EQ(DuvGradientStyleAt(-1), -1);
    EXPECT_EQ(DuvGradientStyleAt(DuvGradientStyleCount()), -1);
}

}  // namespace
}  // namespace duvtest

namespace duvtest {
namespace {

// The words say where the new picture first shows: every description whose
// first clause names one edge or corner the picture comes "from" is run, and
// the new pixels of the first frame that has any lie on that side.
TEST(Catalogue, TheEdgeOrCornerADescriptionNamesIsWhereTheNewPictureStarts) {
    struct Side {
        const char* words;
        int dx, dy;  // -1 left / top, +1 right / bottom, 0 either
    };
    static constexpr Side kSides[] = {
        {"from the left edge", -1, 0},           {"from the right edge", 1, 0},
        {"from the top edge", 0, -1},            {"from the bottom edge", 0, 1},
        {"from the top-left corner", -1, -1},    {"from the top-right corner", 1, -1},
        {"from the bottom-left corner", -1, 1},  {"from the bottom-right corner", 1, 1},
    };
    constexpr int W = 48, H = 36;  // whole bands of four 3-pixel cells
    int checked = 0;
    for (int i = 0; i < DuvCatalogueSize(); ++i) {
        const DuvEffectInfo* e = DuvCatalogueAt(i);
        const std::string text = e->description;
        // The first clause only: what a second pass or a second half does
        // comes later.
        const std::string first = text.substr(0, std::min(text.find(", then"), text.find("; ")));
        const Side* side = nullptr;
        int named = 0;
        for (const Side& s : kSides)
            if (first.find(s.words) != std::string::npos) {
                side = &s;
                ++named;
            }
        if (named != 1) continue;
        const FrameRun run = RunFrames(e->code, W, H, 3);
        ASSERT_EQ(run.result, ResultSuccess) << e->code;
        bool seen = false;
        for (const Picture& p : run.pauses) {
            double sx = 0, sy = 0;
            int n = 0;
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                    if ((p.at(x, y) & 0xC00000u) == 0x800000u) {  // a pixel of the new picture
                        sx += x;
                        sy += y;
                        ++n;
                    }
            if (n == 0) continue;
            const double cx = sx / n / (W - 1) - 0.5, cy = sy / n / (H - 1) - 0.5;  // -0.5 .. 0.5
            if (side->dx) EXPECT_GT(cx * side->dx, 0.2) << e->code << " (" << text << "): new pixels at x " << cx;
            if (side->dy) EXPECT_GT(cy * side->dy, 0.2) << e->code << " (" << text << "): new pixels at y " << cy;
            seen = true;
            break;
        }
        EXPECT_TRUE(seen) << e->code << ": no frame shows the new picture";
        ++checked;
    }
    std::printf("%d one-sided codes checked\n", checked);
    EXPECT_GT(checked, 80);  // the one-sided codes of a dozen families
}

}  // namespace
}  // namespace duvtest
