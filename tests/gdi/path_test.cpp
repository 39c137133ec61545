// Paths: the clip region a path becomes, against the polygon regions of the
// same points and against results read from the reference GDI under Wine
// (GetRegionData of the clip, the calls' results out of order).
#include "raster_util.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace gdi;
using raster_test::Canvas;

namespace {

class PathTest : public ::testing::Test {
protected:
    void SetUp() override {
        live_ = soft::LiveObjectCount();
        raster_test::MakeDib(c_, 64, 48, 32);
    }
    void TearDown() override {
        HRGN none = nullptr;
        SelectClipRgn(c_.dc, none);
    }
    void Figure(std::initializer_list<POINT> points, bool close = true) {
        auto p = points.begin();
        MoveToEx(c_.dc, p->x, p->y, nullptr);
        for (++p; p != points.end(); ++p) LineTo(c_.dc, p->x, p->y);
        if (close) CloseFigure(c_.dc);
    }
    // The DC's clip as a region handle the caller deletes (null: no clip).
    HRGN Clip() {
        HRGN r = CreateRectRgn(0, 0, 0, 0);
        if (GetClipRgn(c_.dc, r) != 1) {
            DeleteObject(r);
            return nullptr;
        }
        return r;
    }
    bool HasClip() {
        HRGN clip = Clip();
        if (clip) DeleteObject(clip);
        return clip != nullptr;
    }
    bool ClipEquals(HRGN expected) {
        HRGN clip = Clip();
        const bool same = clip && EqualRgn(clip, expected);
        if (clip) DeleteObject(clip);
        DeleteObject(expected);
        return same;
    }
    Canvas c_;
    std::size_t live_ = 0;
};

// The outline the rotated text clips to covers the box without its right
// column and bottom row, whichever way round it is traced.
TEST_F(PathTest, RectangleOutlineClipsToTheBoxExclusiveOfItsFarEdges) {
    const struct {
        std::vector<POINT> points;
        bool close;
    } cases[] = {
        {{{10, 20}, {30, 20}, {30, 40}, {10, 40}}, true},
        {{{30, 40}, {10, 40}, {10, 20}, {30, 20}}, true},
        {{{10, 20}, {30, 20}, {30, 40}, {10, 40}}, false},  // filled as if closed
    };
    PatBlt(c_.dc, 0, 0, 64, 48, WHITENESS);
    for (const auto& c : cases) {
        ASSERT_TRUE(BeginPath(c_.dc));
        MoveToEx(c_.dc, c.points[0].x, c.points[0].y, nullptr);
        for (std::size_t i = 1; i < c.points.size(); ++i) LineTo(c_.dc, c.points[i].x, c.points[i].y);
        if (c.close) {
            ASSERT_TRUE(CloseFigure(c_.dc));
        }
        ASSERT_TRUE(EndPath(c_.dc));
        ASSERT_TRUE(SelectClipPath(c_.dc, RGN_COPY));
        EXPECT_TRUE(ClipEquals(CreateRectRgn(10, 20, 30, 40)));
        RECT box{};
        EXPECT_EQ(GetClipBox(c_.dc, &box), SIMPLEREGION);
        EXPECT_EQ(box.left, 10);
        EXPECT_EQ(box.bottom, 40);
    }
    // A fill through it reaches exactly those pixels.
    PatBlt(c_.dc, 0, 0, 64, 48, BLACKNESS);
    int inside = 0, outside = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) (c_.Color(x, y) == 0 ? inside : outside) += 1;
    EXPECT_EQ(inside, 20 * 20);
    EXPECT_EQ(outside, 64 * 48 - 400);
}

// A box traced as a path becomes its clip without the polygon sweep; the
// region must be the sweep's, whichever corner the trace starts from, which
// way round it goes, whether it comes back to its first point, and in
// either fill mode.  Near-boxes (one corner off) must still go the polygon
// way.  Each case is compared with the forced generic path and with
// CreatePolygonRgn of the same points.
TEST_F(PathTest, BoxPathsClipLikeTheirPolygons) {
    std::uint32_t seed = 0x5EEDu;
    auto next = [&seed](int lo, int hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + int((seed >> 8) % std::uint32_t(hi - lo + 1));
    };
    auto clipOf = [&](const std::vector<POINT>& pts, bool close, int mode, bool generic) {
        soft::ForceGenericPath(generic);
        SetPolyFillMode(c_.dc, mode);
        BeginPath(c_.dc);
        MoveToEx(c_.dc, pts[0].x, pts[0].y, nullptr);
        for (std::size_t i = 1; i < pts.size(); ++i) LineTo(c_.dc, pts[i].x, pts[i].y);
        if (close) CloseFigure(c_.dc);
        EndPath(c_.dc);
        const BOOL ok = SelectClipPath(c_.dc, RGN_COPY);
        soft::ForceGenericPath(false);
        HRGN clip = ok ? Clip() : nullptr;
        if (!clip) clip = CreateRectRgn(0, 0, 0, 0);
        return clip;
    };
    int checked = 0;
    for (int iteration = 0; iteration < 300; ++iteration) {
        const int span = iteration % 3 == 0 ? 4 : (iteration % 3 == 1 ? 80 : 3000);
        const int l = next(-span, span), t = next(-span, span);
        const int r = iteration % 17 == 0 ? l : next(-span, span), b = iteration % 19 == 0 ? t : next(-span, span);
        const POINT corners[4] = {{l, t}, {r, t}, {r, b}, {l, b}};
        for (int start = 0; start < 4; ++start) {
            for (int way : {1, 3}) {  // clockwise or back
                std::vector<POINT> pts;
                for (int k = 0; k < 4; ++k) pts.push_back(corners[(start + way * k) % 4]);
                const int variant = next(0, 3);
                if (variant == 1) pts.push_back(pts[0]);                     // back to the first point
                if (variant == 2) pts[std::size_t(next(0, 3))].x += next(0, 1) ? 1 : -1;  // a near-box
                for (int mode : {ALTERNATE, WINDING}) {
                    HRGN fast = clipOf(pts, variant != 3, mode, false);
                    HRGN generic = clipOf(pts, variant != 3, mode, true);
                    HRGN polygon = CreatePolygonRgn(pts.data(), int(pts.size()), mode);
                    EXPECT_TRUE(EqualRgn(fast, generic)) << "iteration " << iteration << " start " << start;
                    EXPECT_TRUE(EqualRgn(fast, polygon)) << "iteration " << iteration << " start " << start;
                    DeleteObject(fast);
                    DeleteObject(generic);
                    DeleteObject(polygon);
                    ++checked;
                }
            }
        }
    }
    EXPECT_EQ(checked, 300 * 4 * 2 * 2);
    SetPolyFillMode(c_.dc, ALTERNATE);
}

// Every figure of a path fills like CreatePolygonRgn of its points, and
// figures overlap by the fill mode.
TEST_F(PathTest, FiguresFillAsPolygonsByTheFillMode) {
    const std::vector<POINT> star = {{30, 0}, {48, 45}, {0, 17}, {60, 17}, {12, 45}};
    for (int mode : {ALTERNATE, WINDING}) {
        SetPolyFillMode(c_.dc, mode);
        BeginPath(c_.dc);
        Figure({star[0], star[1], star[2], star[3], star[4]});
        EndPath(c_.dc);
        ASSERT_TRUE(SelectClipPath(c_.dc, RGN_COPY));
        EXPECT_TRUE(ClipEquals(CreatePolygonRgn(star.data(), 5, mode))) << "mode " << mode;
    }
    // Two boxes traced the same way: the overlap is a hole only for ALTERNATE.
    // Traced against each other, WINDING leaves the hole too.
    const struct {
        int mode;
        bool reverse;
        int overlapInside;
    } overlaps[] = {{ALTERNATE, false, 0}, {WINDING, false, 1}, {WINDING, true, 0}};
    for (const auto& o : overlaps) {
        SetPolyFillMode(c_.dc, o.mode);
        BeginPath(c_.dc);
        Figure({{0, 0}, {20, 0}, {20, 20}, {0, 20}});
        if (o.reverse) Figure({{10, 10}, {10, 30}, {30, 30}, {30, 10}});
        else Figure({{10, 10}, {30, 10}, {30, 30}, {10, 30}});
        EndPath(c_.dc);
        ASSERT_TRUE(SelectClipPath(c_.dc, RGN_COPY));
        HRGN clip = Clip();
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(PtInRegion(clip, 15, 15), o.overlapInside) << o.mode << " " << o.reverse;
        EXPECT_TRUE(PtInRegion(clip, 5, 5));
        EXPECT_TRUE(PtInRegion(clip, 25, 25));
        EXPECT_FALSE(PtInRegion(clip, 25, 5));
        DeleteObject(clip);
    }
    SetPolyFillMode(c_.dc, ALTERNATE);
}

// A LineTo after CloseFigure (or after BeginPath with no move) starts a
// figure at the current position, which CloseFigure leaves where the last
// line ended; the lines draw nothing while the path is open.
TEST_F(PathTest, FiguresStartAtTheCurrentPositionAndDrawNothing) {
    PatBlt(c_.dc, 0, 0, 64, 48, WHITENESS);
    MoveToEx(c_.dc, 0, 0, nullptr);
    BeginPath(c_.dc);
    LineTo(c_.dc, 10, 0);
    LineTo(c_.dc, 10, 10);
    CloseFigure(c_.dc);
    LineTo(c_.dc, 0, 20);
    LineTo(c_.dc, 20, 20);
    EndPath(c_.dc);
    POINT at{};
    MoveToEx(c_.dc, 0, 0, &at);
    EXPECT_EQ(at.x, 20);
    EXPECT_EQ(at.y, 20);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) ASSERT_EQ(c_.Color(x, y), 0xFFFFFFu) << x << "," << y;
    ASSERT_TRUE(SelectClipPath(c_.dc, RGN_COPY));
    const POINT first[] = {{0, 0}, {10, 0}, {10, 10}}, second[] = {{10, 10}, {0, 20}, {20, 20}};
    HRGN expected = CreatePolygonRgn(first, 3, ALTERNATE), b = CreatePolygonRgn(second, 3, ALTERNATE);
    CombineRgn(expected, expected, b, RGN_OR);
    DeleteObject(b);
    EXPECT_TRUE(ClipEquals(expected));
}

// The calls in and out of order, as the reference answers them.
TEST_F(PathTest, CallsOutOfOrderFailTheWayTheReferenceFails) {
    HDC dc = c_.dc;
    EXPECT_FALSE(EndPath(dc));
    EXPECT_FALSE(CloseFigure(dc));
    EXPECT_FALSE(SelectClipPath(dc, RGN_COPY));
    EXPECT_TRUE(AbortPath(dc));  // nothing to abort is no fault
    EXPECT_TRUE(BeginPath(dc));
    Figure({{1, 1}, {9, 1}, {9, 9}});
    EXPECT_FALSE(SelectClipPath(dc, RGN_COPY)) << "an open path is no clip yet";
    EXPECT_TRUE(EndPath(dc));
    EXPECT_FALSE(EndPath(dc));
    EXPECT_FALSE(CloseFigure(dc));
    EXPECT_TRUE(SelectClipPath(dc, RGN_COPY));
    EXPECT_FALSE(SelectClipPath(dc, RGN_COPY)) << "the path is used up";
    // A path with no line fails and keeps the clip; a lone line clips away
    // everything; a bad mode fails and uses the path up.
    BeginPath(dc);
    MoveToEx(dc, 3, 3, nullptr);
    EndPath(dc);
    EXPECT_FALSE(SelectClipPath(dc, RGN_COPY));
    EXPECT_TRUE(HasClip());
    BeginPath(dc);
    Figure({{0, 0}, {40, 0}, {40, 40}});
    EndPath(dc);
    EXPECT_FALSE(SelectClipPath(dc, 7));
    EXPECT_FALSE(SelectClipPath(dc, RGN_COPY));
    BeginPath(dc);
    Figure({{3, 3}, {30, 30}}, false);
    EndPath(dc);
    EXPECT_TRUE(SelectClipPath(dc, RGN_COPY));
    RECT box{1, 1, 1, 1};
    EXPECT_EQ(GetClipBox(dc, &box), NULLREGION);
    // AbortPath drops an open path.
    BeginPath(dc);
    Figure({{0, 0}, {40, 0}, {40, 40}});
    EXPECT_TRUE(AbortPath(dc));
    EXPECT_FALSE(EndPath(dc));
    // SaveDC keeps the path, RestoreDC brings it back.
    BeginPath(dc);
    Figure({{0, 0}, {5, 0}, {5, 5}, {0, 5}});
    EndPath(dc);
    const int saved = SaveDC(dc);
    AbortPath(dc);
    EXPECT_FALSE(SelectClipPath(dc, RGN_COPY));
    ASSERT_TRUE(RestoreDC(dc, saved));
    EXPECT_TRUE(SelectClipPath(dc, RGN_COPY));
    EXPECT_TRUE(ClipEquals(CreateRectRgn(0, 0, 5, 5)));
    // Null and stale DCs.
    HDC gone = CreateCompatibleDC(nullptr);
    DeleteDC(gone);
    for (HDC bad : {HDC(nullptr), gone}) {
        EXPECT_FALSE(BeginPath(bad));
        EXPECT_FALSE(EndPath(bad));
        EXPECT_FALSE(CloseFigure(bad));
        EXPECT_FALSE(AbortPath(bad));
        EXPECT_FALSE(SelectClipPath(bad, RGN_COPY));
    }
    EXPECT_EQ(soft::LiveObjectCount(), live_ + 2) << "only the canvas' DC and bitmap";
}

// The modes combine with the clip there is, or with the whole surface
// when there is none; SelectClipRgn with no region takes the clip away.
TEST_F(PathTest, ModesCombineWithTheClipOrTheSurface) {
    const struct {
        int mode;
        bool clipped;
        std::vector<RECT> boxes;  // the expected clip, as their union
    } cases[] = {
        {RGN_AND, false, {{20, 0, 60, 40}}},
        {RGN_OR, false, {{0, 0, 64, 48}}},
        {RGN_DIFF, false, {{0, 0, 20, 48}, {60, 0, 64, 48}, {20, 40, 60, 48}}},
        {RGN_XOR, false, {{0, 0, 20, 48}, {60, 0, 64, 48}, {20, 40, 60, 48}}},
        {RGN_COPY, true, {{20, 0, 60, 40}}},
        {RGN_AND, true, {{20, 5, 40, 30}}},
        {RGN_OR, true, {{20, 0, 60, 40}, {5, 5, 20, 30}}},
        {RGN_DIFF, true, {{5, 5, 20, 30}}},
    };
    for (const auto& c : cases) {
        HRGN none = nullptr;
        SelectClipRgn(c_.dc, none);
        if (c.clipped) {
            HRGN r = CreateRectRgn(5, 5, 40, 30);
            SelectClipRgn(c_.dc, r);
            DeleteObject(r);
        }
        BeginPath(c_.dc);
        Figure({{20, 0}, {60, 0}, {60, 40}, {20, 40}});
        EndPath(c_.dc);
        ASSERT_TRUE(SelectClipPath(c_.dc, c.mode));
        HRGN expected = CreateRectRgn(0, 0, 0, 0);
        for (const RECT& box : c.boxes) {
            HRGN b = CreateRectRgnIndirect(&box);
            CombineRgn(expected, expected, b, RGN_OR);
            DeleteObject(b);
        }
        EXPECT_TRUE(ClipEquals(expected)) << "mode " << c.mode << " clipped " << c.clipped;
    }
    HRGN none = nullptr;
    EXPECT_EQ(SelectClipRgn(c_.dc, none), SIMPLEREGION);
    EXPECT_FALSE(HasClip());
}

}  // namespace
