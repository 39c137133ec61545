// Fills and frames: every gradient style on two sizes and several band
// counts, with and without a clip region of the caller's; the pattern
// styles on several formats; tiles; frames; and fills revealed through a
// transition, captured at every status report and pause.
#include "runner.h"

#include "painting/fills.h"

#include <duvivu15r.h>
#include <kernel/dizazi15d.h>

namespace conf {
namespace {

// Red falls from 200 to 20 while green and blue rise, so swapped ends or a reversed direction
// change the picture.
constexpr COLORREF kStart = RGB(200, 30, 60), kEnd = RGB(20, 220, 140);

struct Size {
    int w, h;
};
// The first size is odd both ways, so halves and centres do not fall on whole pixels; the second
// is even.
constexpr Size kSizes[] = {{61, 37}, {200, 120}};

std::string SizeName(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

// The whole surface painted one colour, so that the pixels a fill leaves
// alone are known without the surface's seed picture.
void Clear(const Surface& s, COLORREF color) {
    // The old brush goes back before the new one is deleted, because a selected brush must not be
    // deleted.
    HBRUSH brush = CreateSolidBrush(color);
    HGDIOBJ old = SelectObject(s.dc, brush);
    PatBlt(s.dc, 0, 0, s.width, s.height, PATCOPY);
    SelectObject(s.dc, old);
    DeleteObject(brush);
}

// The style loops walk duv::GradientStyles(), so a row added to that table is covered by the first
// three groups without a change here. The format and refusal groups below use fixed codes and need
// extending by hand.
void Gradients(Sink& sink) {
    // The pictures the unit tests hash: a white surface filled edge to edge.
    for (const duv::GradientStyle& style : duv::GradientStyles()) {
        for (const Size& z : kSizes) {
            // Fewer bands for the small picture: 61 pixels wide gets 7, 200 pixels wide gets 24.
            // The count is part of the record's name.
            const int steps = z.w < 100 ? 7 : 24;
            const std::string group = "gradient-hash/" + std::to_string(style.code) + "/" + SizeName(z.w, z.h) +
                                      "/n=" + std::to_string(steps);
            Surface s(Format::Dib32, z.w, z.h, 0);
            Clear(s, RGB(255, 255, 255));
            const RECT r{0, 0, z.w, z.h};
            sink.Values(group + "|result", {Qor_EfxGradientFillRect(s.dc, &r, style.code, kStart, kEnd, UINT(steps))});
            s.Capture(sink, group + "|final");
        }
    }

    // Inside a larger picture, so that nothing may reach past the rectangle.
    for (const duv::GradientStyle& style : duv::GradientStyles()) {
        for (const Size& z : kSizes) {
            // 2 and 256 lie next to 1 and 257, which the refusals further down try, so both ends
            // of the range are covered from both sides.
            for (int steps : {2, 3, 16, 256}) {
                const std::string group = "gradient/" + std::to_string(style.code) + "/" + SizeName(z.w, z.h) +
                                          "/n=" + std::to_string(steps);
                // The surface is 9 wider and 6 higher than the rectangle, which starts at 4,2. For
                // 61 by 37 that leaves margins of 4 left, 5 right, 2 above and 4 below, where the
                // seed picture must survive.
                Surface s(Format::Ddb, z.w + 9, z.h + 6, 301);
                const RECT r{4, 2, 4 + z.w, 2 + z.h};
                sink.Values(group + "|result",
                            {Qor_EfxGradientFillRect(s.dc, &r, style.code, kStart, kEnd, UINT(steps))});
                s.Capture(sink, group + "|final");
            }
        }
    }

    // A clip region of the caller's is set aside for the call and is back in
    // force afterwards: the inversion that follows the fill keeps to it.
    for (const duv::GradientStyle& style : duv::GradientStyles()) {
        const std::string group = "gradient-clip/" + std::to_string(style.code);
        Surface s(Format::Ddb, 70, 44, 302);
        HRGN caller = CreateRectRgn(10, 5, 40, 30);
        HRGN other = CreateRectRgn(30, 20, 66, 41);
        // The union of the two overlapping rectangles is not itself a rectangle, so a clip put
        // back merely as its bounding box, 10,5 to 66,41, would differ from it.
        CombineRgn(caller, caller, other, RGN_OR);
        // SelectClipRgn takes a copy, so the region handle stays ours to delete at the end.
        SelectClipRgn(s.dc, caller);
        const RECT r{3, 2, 64, 39};
        ValueList v;
        v << Qor_EfxGradientFillRect(s.dc, &r, style.code, kStart, kEnd, 9);
        // Captured before the inversion, so that the fill and the clip that follows it can be
        // judged apart.
        s.Capture(sink, group + "|fill");
        RECT box{};
        // Both the kind of region and its box are recorded. The box alone cannot tell the union
        // from a plain rectangle of the same extent; the inversion below does that.
        v << GetClipBox(s.dc, &box);
        v.Rect(box);
        // It is asked to invert the whole surface, so the changed pixels trace the clip region in
        // force.
        PatBlt(s.dc, 0, 0, 70, 44, DSTINVERT);
        s.Capture(sink, group + "|after");
        sink.Values(group + "|results", v.v);
        SelectClipRgn(s.dc, nullptr);
        DeleteObject(other);
        DeleteObject(caller);
    }

    // Other formats for one style of each kind: the bands' brushes take the
    // surface's nearest colours (or a dither on monochrome).
    for (std::uint32_t code : {1000u, 1005u, 1010u, 1013u, 2002u, 3000u, 4001u, 5004u}) {
        for (Format f : {Format::Dib8, Format::Dib16, Format::Dib24, Format::Mono}) {
            const std::string group = "gradient-format/" + std::to_string(code) + "/" + FormatName(f);
            Surface s(f, 70, 44, 303);
            const RECT r{3, 2, 64, 39};
            sink.Values(group + "|result", {Qor_EfxGradientFillRect(s.dc, &r, code, kStart, kEnd, 12)});
            s.Capture(sink, group + "|final");
        }
    }

    // Refusals and empty rectangles: nothing may be drawn.
    {
        Surface s(Format::Ddb, 30, 20, 304);
        const RECT r{2, 2, 28, 18};
        // Widths and heights are right minus left and bottom minus top: flat is 0 wide, thin is 0
        // high, inverted is -16 wide and upsideDown is -16 high.
        const RECT flat{5, 5, 5, 15}, thin{5, 5, 15, 5}, inverted{20, 2, 4, 18}, upsideDown{2, 18, 28, 2};
        ValueList v;
        // Three band counts are tried first, then a null rectangle and a null DC, each with the
        // other arguments good, so that one argument alone decides each answer.
        v << Qor_EfxGradientFillRect(s.dc, &r, 1000, kStart, kEnd, 1);
        v << Qor_EfxGradientFillRect(s.dc, &r, 1000, kStart, kEnd, 257);
        v << Qor_EfxGradientFillRect(s.dc, &r, 1000, kStart, kEnd, 0);
        v << Qor_EfxGradientFillRect(s.dc, nullptr, 1000, kStart, kEnd, 4);
        v << Qor_EfxGradientFillRect(nullptr, &r, 1000, kStart, kEnd, 4);
        for (std::uint32_t code : {0u, 999u, 1016u, 1999u, 2008u, 3002u, 4002u, 5008u, 0xFFFFFFFFu})
            v << Qor_EfxGradientFillRect(s.dc, &r, code, kStart, kEnd, 4);
        // The empty rectangles come with a different code from the inverted one, so the record
        // also holds what the call answers when the rectangle is empty and the style is 77.
        v << Qor_EfxGradientFillRect(s.dc, &flat, 77, kStart, kEnd, 4);
        v << Qor_EfxGradientFillRect(s.dc, &thin, 77, kStart, kEnd, 4);
        v << Qor_EfxGradientFillRect(s.dc, &inverted, 1000, kStart, kEnd, 4);
        sink.Values("gradient-arguments|results", v.v);
        // One capture serves all the calls above: a pixel drawn by any of them would show here.
        s.Capture(sink, "gradient-arguments|final");
        // A rectangle given bottom first is measured downward from its top.
        Surface t(Format::Ddb, 30, 20, 305);
        // This call has a surface of its own, so that what it draws cannot disturb the capture
        // that must stay untouched.
        sink.Values("gradient-upside-down|result", {Qor_EfxGradientFillRect(t.dc, &upsideDown, 1002, kStart, kEnd, 5)});
        t.Capture(sink, "gradient-upside-down|final");
    }
}

void Patterns(Sink& sink) {
    // Sizes 47 by 29, 41 by 19 and the whole surface. The origins differ, so the captures show
    // whether a pattern is laid out from the surface's corner or from the rectangle's.
    const RECT rects[] = {{3, 2, 50, 31}, {5, 7, 46, 26}, {0, 0, 56, 36}};
    // Style 9, the first past this loop, is among the arguments tried at the end.
    for (std::uint32_t style = 0; style <= 8; ++style) {
        for (Format f : {Format::Ddb, Format::Dib32, Format::Dib24, Format::Dib16, Format::Dib8, Format::Mono}) {
            for (int i = 0; i < 3; ++i) {
                const std::string group =
                    "pattern/" + std::to_string(style) + "/" + FormatName(f) + "/rect" + std::to_string(i);
                Surface s(f, 56, 36, 311);
                // The DC's own background settings must come back.
                SetBkMode(s.dc, TRANSPARENT);
                // Neither this colour nor the transparent mode is a DC's default, so a fill that
                // reset the DC to defaults instead of restoring it would be noticed.
                SetBkColor(s.dc, RGB(1, 2, 3));
                ValueList v;
                v << Qor_EfxPatternFillRect(s.dc, &rects[i], style, RGB(250, 240, 120), RGB(10, 60, 200));
                // Read after the fill: the mode and colour set above are the expected values.
                v << GetBkMode(s.dc) << GetBkColor(s.dc);
                sink.Values(group + "|results", v.v);
                s.Capture(sink, group + "|final");
            }
        }
    }
    Surface s(Format::Ddb, 20, 20, 312);
    const RECT r{1, 1, 19, 19};
    ValueList v;
    // The last style has all bits set, which would pass an upper-limit check made on a signed
    // number as -1.
    v << Qor_EfxPatternFillRect(nullptr, &r, 0, 0, 0) << Qor_EfxPatternFillRect(s.dc, nullptr, 0, 0, 0)
      << Qor_EfxPatternFillRect(s.dc, &r, 9, 0, 0) << Qor_EfxPatternFillRect(s.dc, &r, 0xFFFFFFFFu, 0, 0);
    sink.Values("pattern-arguments|results", v.v);
    s.Capture(sink, "pattern-arguments|final");
}

void Tiles(Sink& sink) {
    struct Case {
        const char* name;
        RECT dest, tile;
    };
    // The first case leaves a remainder both ways: 100 holds three tiles of 30 and 10 pixels more,
    // 50 holds two of 20 and 10 more, so the last column and row are cut. The cases with a tile of
    // zero width or height matter because stepping by zero would never reach the far edge.
    const Case cases[] = {
        {"100x50-by-30x20", {0, 0, 100, 50}, {2, 3, 32, 23}},
        {"offset", {5, 4, 111, 61}, {0, 0, 40, 30}},
        {"tile-larger", {10, 10, 30, 25}, {1, 1, 39, 29}},
        {"tile-1x1", {3, 3, 20, 12}, {7, 9, 8, 10}},
        {"tile-upside-down", {0, 0, 64, 40}, {4, 25, 21, 10}},
        {"dest-empty", {20, 20, 20, 40}, {0, 0, 10, 10}},
        {"dest-inverted", {40, 40, 10, 10}, {0, 0, 10, 10}},
        {"tile-zero-width", {0, 0, 50, 50}, {5, 5, 5, 20}},
        {"tile-zero-height", {0, 0, 50, 50}, {5, 5, 20, 5}},
        {"tile-negative-width", {0, 0, 50, 50}, {20, 5, 5, 20}},
    };
    for (const Case& c : cases) {
        const std::string group = std::string("tile/") + c.name;
        // Source and destination have different seeds, so tiled pixels can be told from ones left
        // alone.
        Surface src(Format::Ddb, 40, 30, 321);
        Surface dest(Format::Ddb, 120, 70, 322);
        sink.Values(group + "|result", {Qor_EfxTileRect(dest.dc, &c.dest, src.dc, &c.tile)});
        dest.Capture(sink, group + "|final");
    }
    // Between formats: the copies convert as BitBlt does.
    for (Format f : {Format::Dib8, Format::Mono, Format::Dib16}) {
        const std::string group = std::string("tile/from-") + FormatName(f);
        Surface src(f, 40, 30, 323);
        Surface dest(Format::Dib24, 120, 70, 324);
        // The destination is 114 by 65 and the tile 17 by 13: six whole tiles and 12 pixels
        // across, but exactly five down, so just the right edge is cut.
        const RECT d{3, 1, 117, 66}, t{1, 2, 18, 15};
        sink.Values(group + "|result", {Qor_EfxTileRect(dest.dc, &d, src.dc, &t)});
        dest.Capture(sink, group + "|final");
    }
    Surface src(Format::Ddb, 10, 10, 325), dest(Format::Ddb, 10, 10, 326);
    const RECT r{0, 0, 10, 10};
    ValueList v;
    // Each call has a single null among its four arguments, so each of them is tested by itself.
    v << Qor_EfxTileRect(nullptr, &r, src.dc, &r) << Qor_EfxTileRect(dest.dc, nullptr, src.dc, &r)
      << Qor_EfxTileRect(dest.dc, &r, nullptr, &r) << Qor_EfxTileRect(dest.dc, &r, src.dc, nullptr);
    sink.Values("tile-arguments|results", v.v);
}

void Frames(Sink& sink) {
    struct Case {
        const char* name;
        RECT rect;
        // As the case names have it, the lowest hex digit picks the inner order, the next the
        // outer order, and 0x100 has the rectangle written back. The two bad orders put a 2 in one
        // of those digits.
        std::uint32_t flags;
        int frameWidth, innerWidth, outerWidth;
        bool nullDc;
    };
    // The widths add up on each side: "plain" takes 3 + 2 + 2 = 7 pixels from a rectangle 52 by
    // 34. "wider-than-half" asks for 13 on each side of one 24 by 15, so opposite sides would meet
    // in both directions.
    const Case cases[] = {
        {"plain", {4, 3, 56, 37}, 0x100, 3, 2, 2, false},
        {"orders-swapped", {4, 3, 56, 37}, 0x111, 3, 2, 2, false},
        {"inner-order", {4, 3, 56, 37}, 0x001, 1, 4, 1, false},
        {"outer-order", {4, 3, 56, 37}, 0x010, 0, 1, 5, false},
        {"no-write-back", {4, 3, 56, 37}, 0x000, 2, 2, 2, false},
        {"wider-than-half", {6, 5, 30, 20}, 0x100, 4, 6, 3, false},
        {"one-band-too-wide", {2, 2, 58, 38}, 0x100, 40, 0, 1, false},
        {"all-zero", {4, 3, 56, 37}, 0x100, 0, 0, 0, false},
        {"negative-widths", {10, 10, 40, 30}, 0x100, -2, 3, -1, false},
        {"thin", {8, 8, 9, 30}, 0x100, 1, 1, 1, false},
        {"null-dc", {4, 3, 56, 37}, 0x100, 3, 2, 2, true},
        {"null-dc-too-wide", {4, 3, 20, 15}, 0x100, 9, 9, 9, true},
        {"bad-inner-order", {4, 3, 56, 37}, 0x102, 3, 2, 2, false},
        {"bad-outer-order", {4, 3, 56, 37}, 0x120, 3, 2, 2, false},
        {"high-bits", {4, 3, 56, 37}, 0xFF00, 3, 2, 2, false},
    };
    for (const Case& c : cases) {
        const std::string group = std::string("frame/") + c.name;
        Surface s(Format::Ddb, 60, 40, 331);
        // A copy, because the call may write the rectangle back; it is recorded after the call,
        // whether or not the flags ask for that.
        RECT r = c.rect;
        ValueList v;
        // The widths go in as frame, inner, outer, although the outer one comes after the inner
        // colours. In the null cases the surface is still created and captured, which shows that
        // it stays as seeded.
        v << Qor_EfxDrawFrame(c.nullDc ? nullptr : s.dc, &r, c.flags, c.frameWidth, RGB(120, 200, 40), c.innerWidth,
                              RGB(250, 250, 250), RGB(60, 60, 60), c.outerWidth, RGB(255, 200, 0), RGB(0, 40, 160));
        v.Rect(r);
        sink.Values(group + "|results", v.v);
        s.Capture(sink, group + "|final");
    }
    // The frame on the other formats.
    for (Format f : {Format::Dib8, Format::Dib16, Format::Mono}) {
        const std::string group = std::string("frame/format-") + FormatName(f);
        Surface s(f, 60, 40, 332);
        RECT r{4, 3, 56, 37};
        sink.Values(group + "|result",
                    {Qor_EfxDrawFrame(s.dc, &r, 0x110, 2, RGB(120, 200, 40), 2, RGB(250, 250, 250), RGB(60, 60, 60),
                                      2, RGB(255, 200, 0), RGB(0, 40, 160))});
        s.Capture(sink, group + "|final");
    }
    ValueList v;
    // DC and rectangle are both null here, unlike the null-DC cases above, which pass a good
    // rectangle.
    v << Qor_EfxDrawFrame(nullptr, nullptr, 0, 1, 0, 1, 0, 0, 1, 0, 0);
    sink.Values("frame-arguments|results", v.v);
}

// ---- fills through a transition ----------------------------------------------

void Transitions(Sink& sink) {
    struct Fill {
        std::uint32_t style, steps;
    };
    // Steps are 0 for the styles below 999 and a band count for the gradient codes. The last entry
    // repeats style 1000 with 1 band, a count that Gradients tries among its refusals.
    const Fill fills[] = {{0, 0},  {1, 0},     {3, 0},     {6, 0},     {7, 0},     {999, 5},
                          {1000, 6}, {1004, 9}, {2003, 5}, {3001, 7}, {4000, 8}, {5006, 10}, {1000, 1}};
    struct Transfer {
        int effect, grain;
        int transparent;
        DWORD rop;
    };
    // The first transfer is the plain one; the others change the effect, the transparency or the
    // raster operation. With 13 fills and two rectangles this makes 130 runs.
    const Transfer transfers[] = {{1000, 4, 0, SRCCOPY}, {2000, 4, 0, SRCCOPY}, {12005, 3, 0, SRCCOPY},
                                  {2009, 5, 1, SRCCOPY}, {1000, 4, 0, SRCINVERT}};
    // The first rectangle, 37 by 23, lies inside the surface, so pixels around it must survive;
    // the second covers it all.
    const RECT rects[] = {{3, 2, 40, 25}, {0, 0, 44, 28}};
    for (const Fill& f : fills) {
        for (const Transfer& t : transfers) {
            for (int ri = 0; ri < 2; ++ri) {
                // Transparency and raster operation enter the name when they differ from the
                // usual, so SRCINVERT adds "/rop=66". The grain is left out: two transfers
                // differing in grain alone would share a name.
                const std::string group = "paint-transition/" + std::to_string(f.style) + "/n=" +
                                          std::to_string(f.steps) + "/" + std::to_string(t.effect) +
                                          (t.transparent ? "/transparent" : "") +
                                          (t.rop != SRCCOPY ? "/rop=" + Hex(t.rop >> 16, 2) : "") + "/rect" +
                                          std::to_string(ri);
                Surface dest(Format::Ddb, 44, 28, 341);
                // Watch makes the call itself, so the captures at reports and pauses are taken
                // while the transition runs. No stopping percentage is given, unlike in the effect
                // runs.
                const WatchedRun watched = Watch(sink, dest, group, [&] {
                    // The transparent colour equals the fill's first colour, so the transparent
                    // transfer has pixels to leave out.
                    return Qor_EfxPaintTransition(dest.dc, f.style, RGB(250, 20, 20), RGB(20, 40, 230), f.steps,
                                                  &rects[ri], t.effect, t.grain, 1, 0, 0, 1, 0, t.transparent,
                                                  RGB(250, 20, 20), 0, 0, t.rop);
                });
                ValueList v;
                watched.AppendTo(v);
                sink.Values(group + "|results", v.v);
                dest.Capture(sink, group + "|final");
            }
        }
    }
    Surface dest(Format::Ddb, 20, 20, 342);
    const RECT r{1, 1, 19, 19}, empty{5, 5, 5, 9};
    ValueList v;
    // In order: a null DC, a null rectangle, an empty rectangle together with style 77, and a
    // grain of 0 where the others pass 1.
    v << Qor_EfxPaintTransition(nullptr, 0, 0, 0, 0, &r, 1000, 1, 0, 0, 0, 1, 1, 0, 0, 0, 0, SRCCOPY)
      << Qor_EfxPaintTransition(dest.dc, 0, 0, 0, 0, nullptr, 1000, 1, 0, 0, 0, 1, 1, 0, 0, 0, 0, SRCCOPY)
      << Qor_EfxPaintTransition(dest.dc, 77, 0, 0, 0, &empty, 1000, 1, 0, 0, 0, 1, 1, 0, 0, 0, 0, SRCCOPY)
      << Qor_EfxPaintTransition(dest.dc, 0, 0, 0, 0, &r, 1000, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, SRCCOPY);
    sink.Values("paint-transition-arguments|results", v.v);
    // Taken once after all four calls, so a mark left by any of those given this DC would show.
    dest.Capture(sink, "paint-transition-arguments|final");
}

}  // namespace

// Each part builds its own surfaces and leaves nothing for the next, so a part can be run alone;
// the order sets the order of the records.
void RunFills(Sink& sink) {
    Gradients(sink);
    Patterns(sink);
    Tiles(sink);
    Frames(sink);
    Transitions(sink);
}

}  // namespace conf
