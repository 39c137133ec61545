// Paths made into clip regions: the clip a path gives (as a mask and its
// box), what a fill then changes, and the results of the path calls.
#include "runner.h"

#include <string>
#include <vector>

namespace conf {
namespace {

struct Figure {
    std::vector<POINT> points;
    bool close = true;
};

struct PathCase {
    const char* name;
    std::vector<Figure> figures;
};

// The outline of a box as the rotated text draws its clip.
Figure Box(int l, int t, int r, int b) { return {{{l, t}, {r, t}, {r, b}, {l, b}}, true}; }

const std::vector<PathCase>& Cases() {
    static const std::vector<PathCase> cases = {
        {"box", {Box(10, 20, 30, 40)}},
        {"box-ccw", {{{{30, 40}, {10, 40}, {10, 20}, {30, 20}}, true}}},
        {"box-open", {{Box(4, 6, 50, 33).points, false}}},
        {"box-large", {Box(-10, -10, 200, 200)}},
        {"box-thin", {Box(5, 5, 6, 40)}},
        {"box-inverted", {Box(40, 30, 10, 5)}},
        {"triangle", {{{{5, 5}, {25, 9}, {12, 30}}, true}}},
        {"star", {{{{30, 0}, {48, 57}, {0, 21}, {60, 21}, {12, 57}}, true}}},
        {"two-boxes", {Box(0, 0, 20, 20), Box(10, 10, 30, 30)}},
        {"box-in-box", {Box(2, 2, 50, 50), {{{15, 15}, {15, 35}, {35, 35}, {35, 15}}, true}}},
        {"line", {{{{3, 3}, {30, 30}}, false}}},
        {"diamond", {{{{32, 2}, {62, 32}, {32, 62}, {2, 32}}, true}}},
    };
    return cases;
}

void Record(HDC dc, const PathCase& c) {
    for (const Figure& f : c.figures) {
        MoveToEx(dc, f.points[0].x, f.points[0].y, nullptr);
        for (std::size_t i = 1; i < f.points.size(); ++i) LineTo(dc, f.points[i].x, f.points[i].y);
        if (f.close) CloseFigure(dc);
    }
}

// The DC's clip as a mask over (0, 0, w, h), or a note that it has none.
void Clip(Sink& sink, const std::string& name, HDC dc, int w, int h) {
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    if (GetClipRgn(dc, rgn) == 1) {
        const std::vector<std::uint32_t> mask = RegionMask(rgn, w, h);
        sink.Write(name, w, h, mask.data());
    } else {
        sink.Values(name, {-1});
    }
    DeleteObject(rgn);
}

void Regions(Sink& sink) {
    constexpr int kW = 72, kH = 64;
    for (const PathCase& c : Cases()) {
        for (int mode : {ALTERNATE, WINDING}) {
            Surface s(Format::Dib32, kW, kH, 3);
            SetPolyFillMode(s.dc, mode);
            ValueList v;
            v << BeginPath(s.dc);
            Record(s.dc, c);
            v << EndPath(s.dc) << SelectClipPath(s.dc, RGN_COPY);
            RECT box{};
            v << GetClipBox(s.dc, &box);
            v.Rect(box);
            // The path is gone once it is the clip.
            v << SelectClipPath(s.dc, RGN_COPY);
            const std::string name = std::string("path/") + c.name + "/mode=" + std::to_string(mode);
            sink.Values(name + "|results", v.v);
            Clip(sink, name + "|clip", s.dc, kW, kH);
            // A fill through the clip changes exactly the region's pixels.
            HBRUSH brush = CreateSolidBrush(RGB(200, 30, 90));
            HGDIOBJ old = SelectObject(s.dc, brush);
            PatBlt(s.dc, 0, 0, kW, kH, PATCOPY);
            SelectObject(s.dc, old);
            DeleteObject(brush);
            s.Capture(sink, name + "|fill");
        }
    }
}

// SelectClipPath's modes against a clip that is there and one that is not.
void Modes(Sink& sink) {
    constexpr int kW = 64, kH = 48;
    for (int mode : {RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF, RGN_COPY}) {
        for (bool withClip : {false, true}) {
            Surface s(Format::Dib32, kW, kH, 4);
            if (withClip) {
                HRGN r = CreateRectRgn(5, 5, 40, 30);
                SelectClipRgn(s.dc, r);
                DeleteObject(r);
            }
            ValueList v;
            v << BeginPath(s.dc);
            Record(s.dc, {"", {Box(20, 0, 60, 40)}});
            v << EndPath(s.dc) << SelectClipPath(s.dc, mode);
            const std::string name = "mode/" + std::to_string(mode) + (withClip ? "/clipped" : "/unclipped");
            sink.Values(name + "|results", v.v);
            Clip(sink, name + "|clip", s.dc, kW, kH);
            PatBlt(s.dc, 0, 0, kW, kH, BLACKNESS);
            s.Capture(sink, name + "|fill");
            // No region: the clip goes.
            v.v.clear();
            v << SelectClipRgn(s.dc, nullptr);
            sink.Values(name + "|removed", v.v);
            Clip(sink, name + "|after-remove", s.dc, kW, kH);
        }
    }
}

// The calls out of order, the current position, and SaveDC keeping a path.
void States(Sink& sink) {
    Surface s(Format::Dib32, 64, 48, 6);
    HDC dc = s.dc;
    ValueList v;
    v << EndPath(dc) << CloseFigure(dc) << SelectClipPath(dc, RGN_COPY) << AbortPath(dc);
    // Open: not yet a clip; the lines are not drawn.
    v << BeginPath(dc);
    MoveToEx(dc, 0, 5, nullptr);
    v << LineTo(dc, 60, 5) << SelectClipPath(dc, RGN_COPY);
    v << AbortPath(dc) << SelectClipPath(dc, RGN_COPY);
    // A figure from the current position, closed, then another from where
    // the first one's last line ended.
    MoveToEx(dc, 7, 7, nullptr);
    v << BeginPath(dc);
    LineTo(dc, 30, 7);
    LineTo(dc, 30, 30);
    v << CloseFigure(dc);
    LineTo(dc, 10, 40);
    LineTo(dc, 50, 40);
    v << EndPath(dc) << EndPath(dc) << CloseFigure(dc);
    POINT p{};
    MoveToEx(dc, 0, 0, &p);  // the path is ended: a move adds nothing to it
    v << p.x << p.y;
    // SaveDC keeps the path; RestoreDC brings it back after an abort.
    const int saved = SaveDC(dc);
    v << AbortPath(dc) << RestoreDC(dc, saved) << SelectClipPath(dc, RGN_COPY);
    sink.Values("states|results", v.v);
    Clip(sink, "states|clip", dc, 64, 48);
    // A path of a lone point or nothing fails and leaves the clip alone; a
    // bad mode fails.
    v.v.clear();
    v << BeginPath(dc);
    MoveToEx(dc, 3, 3, nullptr);
    v << EndPath(dc) << SelectClipPath(dc, RGN_COPY);
    v << BeginPath(dc) << EndPath(dc) << SelectClipPath(dc, RGN_COPY);
    v << BeginPath(dc);
    Record(dc, {"", {Box(0, 0, 10, 10)}});
    v << EndPath(dc) << SelectClipPath(dc, 7) << SelectClipPath(dc, RGN_COPY);
    sink.Values("failures|results", v.v);
    Clip(sink, "failures|clip", dc, 64, 48);
    s.Capture(sink, "states|pixels");
}

}  // namespace

void RunPaths(Sink& sink) {
    Regions(sink);
    Modes(sink);
    States(sink);
}

}  // namespace conf
