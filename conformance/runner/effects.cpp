// Whole effects through Qor_EfxEffectBlt: every code on a few shapes,
// the destination captured at every status report and at every pause, then
// multi-pass, transparent, raster-operation, edge-bar and stopping runs.
#include "runner.h"

#include <duvivu15r.h>
#include <duvivu15r_catalogue.h>
#include <kernel/dizazi15d.h>

namespace conf {
namespace {

struct Shape {
    const char* name;
    int bitmapW, bitmapH;      // both bitmaps
    int destX, destY, w, h;    // the transfer rectangle
    int srcX, srcY;
    int grain;
};

constexpr Shape kShapes[] = {
    {"odd", 37, 23, 0, 0, 37, 23, 0, 0, 4},
    {"even", 32, 24, 0, 0, 32, 24, 0, 0, 8},
    {"below-grain", 5, 3, 0, 0, 5, 3, 0, 0, 8},
    {"offset", 40, 28, 5, 3, 29, 19, 7, 4, 3},
    {"grain1", 13, 9, 0, 0, 13, 9, 0, 0, 1},
    // Source and destination offsets agree modulo 4 (see the multi-pass runs).
    {"offset4", 40, 28, 5, 3, 29, 19, 9, 7, 3},
};

struct Run {
    int effect = 1000;
    Shape shape = kShapes[0];
    Format destFormat = Format::Ddb;
    Format srcFormat = Format::Ddb;
    int pass = 1, passCount = 1;
    int transparent = 0;
    COLORREF transparentColor = 0;
    int edgeBarWidth = 0;
    COLORREF edgeBarColor = RGB(255, 0, 128);
    DWORD rop = SRCCOPY;
    std::uint32_t stopAt = 1000;  // the first report at or past this percentage stops the run
    int speed = 0, cycles = 0;    // the wave distortions' arguments
    std::uint32_t delay = 1;
};

// Runs one transfer (or the passes given) onto dest and records everything.
void RunOne(Sink& sink, const std::string& group, const Run& r, const Surface& src, const Surface& dest,
            ValueList& results) {
    const Shape& s = r.shape;
    const WatchedRun watched = Watch(sink, dest, group, [&] {
        return Qor_EfxEffectBlt(dest.dc, s.destX, s.destY, s.w, s.h, src.dc, s.srcX, s.srcY, r.effect, s.grain,
                                r.delay, r.speed, r.cycles, r.pass, r.passCount, r.transparent, r.transparentColor,
                                r.edgeBarWidth, r.edgeBarColor, r.rop);
    }, r.stopAt);
    watched.AppendTo(results);
    dest.Capture(sink, group + "|final");
}

void RunPlain(Sink& sink, const std::string& group, const Run& r) {
    Surface src(r.srcFormat, r.shape.bitmapW, r.shape.bitmapH, 201);
    Surface dest(r.destFormat, r.shape.bitmapW, r.shape.bitmapH, 202);
    ValueList results;
    RunOne(sink, group, r, src, dest, results);
    sink.Values(group + "|results", results.v);
}

// Every code of every dispatch row, those its routine refuses included: the
// rows of the catalogue's entries, in code order.  Of the parametric ranges
// (256 codes each) every 15th code runs on all shapes, the others on the
// first shape only (allShapes false).
std::vector<int> RowCodes(bool allShapes = true) {
    std::vector<int> codes;
    if (allShapes) codes = {0};  // the plain copy's other code
    std::int32_t row = -1;
    for (std::int32_t i = 0; i < DuvCatalogueSize(); ++i) {
        const DuvEffectInfo& e = *DuvCatalogueAt(i);
        if (e.rowFirst == row) continue;
        row = e.rowFirst;
        const bool parametric = e.digitCount == 4;
        for (int c = e.rowFirst; c <= e.rowLast; ++c)
            if (parametric ? ((c - e.rowFirst) % 15 == 0) == allShapes : allShapes) codes.push_back(c);
    }
    // Codes no family claims copy plainly.
    if (allShapes) {
        codes.push_back(23000);
        codes.push_back(99999);
    }
    return codes;
}

}  // namespace

void RunEffects(Sink& sink) {
    for (int code : RowCodes()) {
        for (const Shape& s : kShapes) {
            Run r;
            r.effect = code;
            r.shape = s;
            RunPlain(sink, "effect/" + std::to_string(code) + "/" + s.name, r);
        }
    }
    for (int code : RowCodes(false)) {
        Run r;
        r.effect = code;
        r.shape = kShapes[0];
        RunPlain(sink, "effect/" + std::to_string(code) + "/" + r.shape.name, r);
    }
    // Other destination formats for one code of each kind.
    for (int code : {1000, 2000, 2005, 2009, 2014, 2020, 12000, 12004, 12005, 12007, 5000, 5035, 10000, 22000, 22001,
                     24002}) {
        for (Format f : {Format::Dib24, Format::Dib8, Format::Dib32}) {
            Run r;
            r.effect = code;
            r.shape = kShapes[3];
            r.destFormat = f;
            r.srcFormat = f;
            RunPlain(sink, "effect/" + std::to_string(code) + "/offset/" + FormatName(f), r);
        }
    }
}

void RunEffectVariants(Sink& sink) {
    // The edge bar, narrower and wider than the grain, and wider than the rectangle.
    for (int code = 2000; code <= 2003; ++code) {
        for (int bar : {3, 11, 60}) {
            for (const Shape& s : {kShapes[0], kShapes[3]}) {
                Run r;
                r.effect = code;
                r.shape = s;
                r.edgeBarWidth = bar;
                RunPlain(sink, "edgebar/" + std::to_string(code) + "/bar=" + std::to_string(bar) + "/" + s.name, r);
            }
        }
    }

    // Multi-pass: every pass of n onto the same destination, in order.  The
    // pass brush meets the source in one operation, which Wine aligns right
    // only where the source and destination offsets agree modulo 4; the
    // "offset" shape, where they do not, is kept apart as a known difference.
    for (const Shape& s : {kShapes[0], kShapes[5], kShapes[3]}) {
        for (int code : {1000, 2000, 2006, 2012, 2020, 12001, 12005, 12008}) {
            for (int n : {2, 3, 5}) {
                const std::string group =
                    std::string("multipass/") + s.name + "/" + std::to_string(code) + "/n=" + std::to_string(n);
                Surface src(Format::Ddb, s.bitmapW, s.bitmapH, 211);
                Surface dest(Format::Ddb, s.bitmapW, s.bitmapH, 212);
                ValueList results;
                for (int pass = 1; pass <= n; ++pass) {
                    Run r;
                    r.effect = code;
                    r.shape = s;
                    r.pass = pass;
                    r.passCount = n;
                    RunOne(sink, group + "/pass" + std::to_string(pass), r, src, dest, results);
                }
                sink.Values(group + "|results", results.v);
            }
        }
    }

    // Transparent transfers: the source's red is left out.
    for (int code : {1000, 2000, 2004, 2013, 12005, 12006}) {
        for (Format f : {Format::Ddb, Format::Dib24, Format::Dib8}) {
            for (COLORREF key : {RGB(255, 0, 0), RGB(1, 2, 3), PALETTEINDEX(2)}) {
                Run r;
                r.effect = code;
                r.shape = kShapes[3];
                r.destFormat = r.srcFormat = f;
                r.transparent = 1;
                r.transparentColor = key;
                RunPlain(sink, "transparent/" + std::to_string(code) + "/" + FormatName(f) + "/key=" + Hex(key), r);
            }
        }
    }

    // A raster operation other than SRCCOPY, with and without transparency.
    for (int code : {1000, 2004, 12005}) {
        for (DWORD rop : {SRCINVERT, SRCAND, NOTSRCCOPY, MERGEPAINT}) {
            for (int transparent : {0, 1}) {
                Run r;
                r.effect = code;
                r.shape = kShapes[3];
                r.rop = rop;
                r.transparent = transparent;
                r.transparentColor = RGB(255, 255, 255);
                RunPlain(sink, "rop/" + std::to_string(code) + "/rop=" + Hex(rop >> 16, 2) + (transparent ? "/transparent" : ""),
                         r);
            }
        }
    }

    // The folding wipes take their band from the edge-bar width.
    for (int code : {7000, 7003, 7005, 7006, 7035, 7200}) {
        for (int bar : {1, 3, 11, 60}) {
            Run r;
            r.effect = code;
            r.shape = kShapes[3];
            r.edgeBarWidth = bar;
            RunPlain(sink, "fold-band/" + std::to_string(code) + "/bar=" + std::to_string(bar), r);
        }
    }

    // The stretching reveals and zooms scale in the destination's own mode.
    for (int code : {8000, 8003, 8031, 8200, 9000, 9001}) {
        for (int mode : {BLACKONWHITE, WHITEONBLACK, COLORONCOLOR, HALFTONE}) {
            for (const Shape& s : {kShapes[0], kShapes[3], kShapes[4]}) {
                const std::string group =
                    "stretch-mode/" + std::to_string(code) + "/mode=" + std::to_string(mode) + "/" + s.name;
                Surface src(Format::Ddb, s.bitmapW, s.bitmapH, 231);
                Surface dest(Format::Ddb, s.bitmapW, s.bitmapH, 232);
                ValueList results;
                results << SetStretchBltMode(dest.dc, mode);
                Run r;
                r.effect = code;
                r.shape = s;
                RunOne(sink, group, r, src, dest, results);
                sink.Values(group + "|results", results.v);
            }
        }
    }

    // The wave distortions: every frame goes out with the caller's raster
    // operation, so with SRCINVERT the final picture depends on every frame
    // (the last copy cancels the whole-rectangle copy).  The phase step
    // follows delay, the amplitude speed (clamped to 1..256 by 18003 itself),
    // the wavelength grain (clamped to 1..256).
    for (int code = 18000; code <= 18003; ++code) {
        struct Wave {
            int speed, cycles;
            std::uint32_t delay;
            int grain;
        };
        const Wave waves[] = {{20, 1, 0, 4}, {256, 1, 500, 1}, {7, 2, 900, 1000}, {code == 18003 ? 300 : 90, 0, 0, 2}};
        for (Wave w : waves) {
            for (const Shape& s : {kShapes[0], kShapes[3]}) {
                for (DWORD rop : {SRCCOPY, SRCINVERT}) {
                    Run r;
                    r.effect = code;
                    r.shape = s;
                    r.shape.grain = w.grain;
                    r.speed = w.speed;
                    r.cycles = w.cycles;
                    r.delay = w.delay;
                    r.rop = rop;
                    RunPlain(sink,
                             "wave/" + std::to_string(code) + "/speed=" + std::to_string(w.speed) + "/cycles=" +
                                 std::to_string(w.cycles) + "/delay=" + std::to_string(w.delay) + "/grain=" +
                                 std::to_string(w.grain) + "/" + s.name + "/rop=" + Hex(rop >> 16, 2),
                             r);
                }
            }
        }
        // Destinations whose compatible bitmaps have other layouts.
        for (Format f : {Format::Dib24, Format::Dib16, Format::Dib8}) {
            Run r;
            r.effect = code;
            r.shape = kShapes[3];
            r.destFormat = r.srcFormat = f;
            r.speed = 30;
            r.cycles = 1;
            r.rop = SRCINVERT;
            RunPlain(sink, "wave/" + std::to_string(code) + "/offset/" + FormatName(f) + "/rop=66", r);
        }
    }

    // A callback that stops the transfer half way.
    for (int code : {1000, 2001, 2007, 2010, 2016, 2021, 12002, 12004, 12009, 4017, 6041, 7002, 7035, 8031, 9000,
                     13004, 14005, 2023, 3005, 5000, 10000, 11000}) {
        Run r;
        r.effect = code;
        r.shape = kShapes[0];
        r.stopAt = 50;
        RunPlain(sink, "stop/" + std::to_string(code), r);
    }

    // The off-screen families and the circle sweeps: stopped at the first
    // report (the sweeps still end on the whole source) and half way, and
    // composed with transparency or a raster operation.
    for (int code : {15001, 15012, 16001, 16030, 17000, 17001}) {
        for (std::uint32_t stopAt : {0u, 50u}) {
            Run r;
            r.effect = code;
            r.shape = kShapes[3];
            r.stopAt = stopAt;
            RunPlain(sink, "stop/" + std::to_string(code) + "/at=" + std::to_string(stopAt), r);
        }
    }
    for (int code : {15003, 16014, 17000, 19000, 19021, 19275, 20000, 20003, 20004, 21000, 21003}) {
        for (DWORD rop : {SRCCOPY, SRCINVERT}) {
            Run r;
            r.effect = code;
            r.shape = kShapes[3];
            r.rop = rop;
            r.transparent = rop == SRCCOPY ? 1 : 0;
            r.transparentColor = RGB(255, 255, 255);
            RunPlain(sink, "offscreen/" + std::to_string(code) + "/rop=" + Hex(rop >> 16, 2), r);
        }
    }

    // Arguments the entry point refuses: nothing may be drawn.
    {
        Surface src(Format::Ddb, 20, 12, 221);
        Surface dest(Format::Ddb, 20, 12, 222);
        ValueList v;
        v << Qor_EfxEffectBlt(dest.dc, 0, 0, 20, 12, src.dc, 0, 0, 2000, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, SRCCOPY);
        v << Qor_EfxEffectBlt(dest.dc, 0, 0, -1, 12, src.dc, 0, 0, 2000, 4, 0, 0, 0, 1, 1, 0, 0, 0, 0, SRCCOPY);
        v << Qor_EfxEffectBlt(dest.dc, 0, 0, 20, 12, src.dc, 0, 0, 2000, 4, 0, 0, 0, 4, 3, 0, 0, 0, 0, SRCCOPY);
        v << Qor_EfxEffectBlt(nullptr, 0, 0, 20, 12, src.dc, 0, 0, 2000, 4, 0, 0, 0, 1, 1, 0, 0, 0, 0, SRCCOPY);
        v << Qor_EfxEffectBlt(dest.dc, 0, 0, 20, 12, src.dc, 0, 0, 2000, -3, 0, 0, 0, 1, 1, 0, 0, 0, 0, SRCCOPY);
        v << Qor_EfxEffectBlt(dest.dc, 0, 0, 0, 12, src.dc, 0, 0, 2000, 4, 0, 0, 0, 1, 1, 0, 0, 0, 0, SRCCOPY);
        sink.Values("arguments|results", v.v);
        dest.Capture(sink, "arguments|final");
    }
}

}  // namespace conf
