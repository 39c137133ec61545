// Clipping to combined regions, and ScrollDC.
#include "runner.h"

namespace conf {
namespace {

// Builds overlapping and multi-band regions, records their geometry, then uses them to clip
// drawing, and finally scrolls surfaces with several kinds of limit. The region builders hand a
// new region to the caller, who must delete it. One drawing routine serves all the clip cases: it
// takes a region and a small function that installs it in a fresh DC. Selecting a region for
// clipping copies it, so one region can be used for many surfaces and deleted while a DC is still
// clipped. Beside the pictures, the code records return values, boxes and masks of the regions GDI
// reports back.
HRGN Combined(int mode) {
    HRGN a = CreateRectRgn(2, 2, 15, 12);
    HRGN b = CreateRectRgn(8, 5, 25, 17);
    // CombineRgn fills an existing region and does not create one, so an empty one is made first.
    HRGN out = CreateRectRgn(0, 0, 0, 0);
    // The rectangles overlap in (8, 5)-(15, 12), which is the whole result for RGN_AND. RGN_DIFF
    // leaves an L shape of the first rectangle, and RGN_COPY takes the first and ignores the
    // second.
    CombineRgn(out, a, b, mode);
    DeleteObject(a);
    DeleteObject(b);
    return out;
}

// Three rectangles joined, a hole cut out, moved: several bands.
HRGN Holey() {
    HRGN r = CreateRectRgn(1, 1, 12, 9);
    HRGN t = CreateRectRgn(6, 4, 26, 11);
    // The target may also be one of the operands, so r grows in place while t is reset for each
    // step.
    CombineRgn(r, r, t, RGN_OR);
    SetRectRgn(t, 3, 10, 9, 18);
    CombineRgn(r, r, t, RGN_OR);
    SetRectRgn(t, 7, 5, 10, 8);
    CombineRgn(r, r, t, RGN_DIFF);
    // After the move the hole covers x 8 to 10 and y 5 to 7, and the region's box is (2, 1)-(27,
    // 18).
    OffsetRgn(r, 1, 0);
    DeleteObject(t);
    return r;
}

void RegionFacts(Sink& sink, const std::string& name, HRGN rgn, int w, int h) {
    RECT box{};
    ValueList v;
    v << GetRgnBox(rgn, &box);
    v.Rect(box);
    // RectInRegion reports any overlap, not full containment. The pixel-sized probe at (10, 6)
    // lies in the overlap of the two Combined rectangles but in the hole of Holey. The last probe
    // has no width, an edge case of its own.
    for (RECT probe : {RECT{0, 0, 3, 3}, RECT{10, 6, 11, 7}, RECT{20, 15, 30, 20}, RECT{8, 5, 8, 9}})
        v << (RectInRegion(rgn, &probe) ? 1 : 0);
    sink.Values(name + "|facts", v.v);
    const std::vector<std::uint32_t> mask = RegionMask(rgn, w, h);
    sink.Write(name + "|mask", w, h, mask.data());
}

}  // namespace

void RunClipping(Sink& sink) {
    constexpr int W = 30, H = 20;
    const struct {
        const char* name;
        int mode;
    } combines[] = {{"and", RGN_AND}, {"or", RGN_OR}, {"xor", RGN_XOR}, {"diff", RGN_DIFF}, {"copy", RGN_COPY}};

    // The regions themselves.
    for (const auto& c : combines) {
        HRGN r = Combined(c.mode);
        RegionFacts(sink, std::string("region/") + c.name, r, W, H);
        DeleteObject(r);
    }
    {
        HRGN r = Holey();
        RegionFacts(sink, "region/holey", r, W, H);
        HRGN same = Holey();
        HRGN other = Combined(RGN_OR);
        // EqualRgn compares shapes and not handles, so a second region built by the same steps
        // must match and the union of two rectangles must not.
        sink.Values("region/holey|equal", {EqualRgn(r, same), EqualRgn(r, other)});
        DeleteObject(r);
        DeleteObject(same);
        DeleteObject(other);
    }

    // Drawing through a clip region, for each way of building it.
    HBRUSH brush = CreateSolidBrush(RGB(250, 120, 10));
    // Runs four operations on four formats under one clip. setUp installs the clip and returns a
    // value that is recorded first; clip stays owned by the caller.
    auto drawAll = [&](const std::string& group, HRGN clip, auto&& setUp) {
        for (Format f : {Format::Dib32, Format::Ddb, Format::Dib8, Format::Mono}) {
            const std::string g = group + "/" + FormatName(f);
            Surface src(Format::Dib24, W, H, 71);
            ValueList v;
            for (int op = 0; op < 4; ++op) {
                // A new DC for each operation starts without a clip region, so what setUp installs
                // cannot add to an earlier one.
                Surface dst(f, W, H, 72);
                v << setUp(dst.dc, clip);
                RECT box{};
                // Every operation records the setUp result, the box's complexity, its four edges
                // and the drawing result. The last one adds the GetClipRgn result, which makes 7 *
                // 3 + 8 = 29 values per format.
                v << GetClipBox(dst.dc, &box);
                v.Rect(box);
                HGDIOBJ old = SelectObject(dst.dc, brush);
                const char* opName = "";
                switch (op) {
                    case 0: v << PatBlt(dst.dc, 0, 0, W, H, PATCOPY); opName = "patblt"; break;
                    case 1: v << BitBlt(dst.dc, -1, 1, W, H, src.dc, 0, 0, SRCCOPY); opName = "bitblt"; break;
                    case 2:
                        v << StretchBlt(dst.dc, 0, 0, W, H, src.dc, 0, 0, W / 2, H / 2, SRCINVERT);
                        opName = "stretchblt";
                        break;
                    case 3: {
                        // What GetClipRgn hands back.
                        HRGN got = CreateRectRgn(0, 0, 0, 0);
                        // Returns 1 when the DC has a clip region and 0 when it has none. The
                        // region passed in must already exist, as GDI copies into it.
                        v << GetClipRgn(dst.dc, got);
                        const std::vector<std::uint32_t> mask = RegionMask(got, W, H);
                        sink.Write(g + "|cliprgn", W, H, mask.data());
                        DeleteObject(got);
                        v << PatBlt(dst.dc, 0, 0, W, H, DSTINVERT);
                        opName = "dstinvert";
                        break;
                    }
                }
                SelectObject(dst.dc, old);
                dst.Capture(sink, g + "|" + opName);
            }
            sink.Values(g + "|results", v.v);
        }
    };
    for (const auto& c : combines) {
        HRGN r = Combined(c.mode);
        drawAll(std::string("clip/select-") + c.name, r, [](HDC dc, HRGN rgn) { return SelectClipRgn(dc, rgn); });
        DeleteObject(r);
    }
    HRGN holey = Holey();
    drawAll("clip/select-holey", holey, [](HDC dc, HRGN rgn) { return SelectClipRgn(dc, rgn); });
    for (const auto& c : combines) {
        // On top of a clip region already there.
        drawAll(std::string("clip/ext-") + c.name, holey, [mode = c.mode](HDC dc, HRGN rgn) {
            HRGN first = CreateRectRgn(4, 3, 22, 15);
            SelectClipRgn(dc, first);
            DeleteObject(first);
            // A null region is allowed only with RGN_COPY, where it removes the clip region; the
            // other modes combine rgn with the rectangle selected above.
            return ExtSelectClipRgn(dc, mode == RGN_COPY ? nullptr : rgn, mode);
        });
    }
    drawAll("clip/ext-and-no-clip", holey, [](HDC dc, HRGN rgn) { return ExtSelectClipRgn(dc, rgn, RGN_AND); });
    drawAll("clip/ext-diff-no-clip", holey, [](HDC dc, HRGN rgn) { return ExtSelectClipRgn(dc, rgn, RGN_DIFF); });
    drawAll("clip/intersect-rect", holey, [](HDC dc, HRGN rgn) {
        SelectClipRgn(dc, rgn);
        return IntersectClipRect(dc, 5, 2, 19, 16);
    });
    drawAll("clip/intersect-empty", holey, [](HDC dc, HRGN) { return IntersectClipRect(dc, 9, 9, 4, 4); });
    drawAll("clip/select-null", holey, [](HDC dc, HRGN rgn) {
        SelectClipRgn(dc, rgn);
        return SelectClipRgn(dc, nullptr);
    });
    drawAll("clip/save-restore", holey, [](HDC dc, HRGN rgn) {
        const int saved = SaveDC(dc);
        SelectClipRgn(dc, rgn);
        IntersectClipRect(dc, 0, 0, 10, 10);
        // RestoreDC brings back the state without a clip, so only the new rectangle should limit
        // the drawing. Adding 100 keeps the region codes 0 to 3 apart from the -1 of a failed
        // restore; a plain rectangle gives 102.
        return RestoreDC(dc, saved) ? 100 + IntersectClipRect(dc, 3, 3, 27, 17) : -1;
    });
    drawAll("clip/outside-surface", holey, [](HDC dc, HRGN) {
        HRGN big = CreateRectRgn(-10, -10, 100, 100);
        const int r = SelectClipRgn(dc, big);
        DeleteObject(big);
        return r;
    });
    DeleteObject(holey);
    DeleteObject(brush);
}

void RunScroll(Sink& sink) {
    constexpr int W = 24, H = 16;
    // Includes a shift of 30, wider than the 24-pixel surface, and one of zero, where nothing
    // moves.
    const POINT offsets[] = {{3, 0}, {-2, 0}, {0, 4}, {2, -3}, {-5, 5}, {30, 0}, {0, 0}};
    const RECT scrollRect{2, 2, 20, 12}, clipRect{4, 1, 18, 14};
    for (Format f : {Format::Dib32, Format::Ddb, Format::Dib8, Format::Mono}) {
        for (int shape = 0; shape < 5; ++shape) {
            const char* shapeName[] = {"whole", "scroll-rect", "clip-rect", "both-rects", "clip-region"};
            const std::string group = std::string("scroll/") + FormatName(f) + "/" + shapeName[shape];
            ValueList v;
            for (POINT o : offsets) {
                Surface s(f, W, H, 81);
                // Shape 0 passes no rectangle, 1 the scroll rectangle, 2 the clip rectangle and 3
                // both. Shape 4 passes neither and limits the scroll by the DC's clip region
                // instead.
                const RECT* sr = (shape == 1 || shape == 3) ? &scrollRect : nullptr;
                const RECT* cr = (shape == 2 || shape == 3) ? &clipRect : nullptr;
                if (shape == 4) {
                    HRGN clip = CreateRectRgn(3, 3, 15, 13);
                    SelectClipRgn(s.dc, clip);
                    DeleteObject(clip);
                }
                HRGN update = CreateRectRgn(0, 0, 0, 0);
                // The odd starting values make it visible in the results if ScrollDC leaves the
                // rectangle untouched.
                RECT updateRect{-7, -7, -7, -7};
                // The update region receives the area the scroll uncovers: moving the whole
                // surface by dx = 3 uncovers columns 0 to 2. It is recorded as a mask next to the
                // picture, since the rectangle gives only its bounds.
                v << ScrollDC(s.dc, o.x, o.y, sr, cr, update, &updateRect);
                v.Rect(updateRect);
                const std::string frame = "dx=" + std::to_string(o.x) + ",dy=" + std::to_string(o.y);
                s.Capture(sink, group + "|" + frame);
                const std::vector<std::uint32_t> mask = RegionMask(update, W, H);
                sink.Write(group + "|" + frame + "/update", W, H, mask.data());
                DeleteObject(update);
            }
            sink.Values(group + "|results", v.v);
        }
    }
}

}  // namespace conf
