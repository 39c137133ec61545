// Text on our software GDI: a 40-character line at 24 px with the glyphs
// cached, and every three-dimensional style, straight and turned, on a
// 400 x 100 rectangle.  Counters give glyphs per second (items per second);
// bench/text_vs_wine.sh compares the same workload with Wine's GDI.
#include "text_3d_workload.h"

#include <benchmark/benchmark.h>

namespace {

using namespace gdi;

struct Setup {
    textbench::Surface surface;
    HFONT font;
    HGDIOBJ old;
    explicit Setup(BYTE quality) : font(textbench::MakeFont(quality)) {
        old = SelectObject(surface.dc, font);
        SetBkMode(surface.dc, TRANSPARENT);
    }
    ~Setup() {
        SelectObject(surface.dc, old);
        DeleteObject(font);
    }
};

void BM_Line40Chars24px(benchmark::State& state) {
    Setup s(BYTE(state.range(0)));
    textbench::DrawLine(s.surface.dc);  // the glyph cache is warm from here on
    for (auto _ : state) textbench::DrawLine(s.surface.dc);
    state.SetItemsProcessed(state.iterations() * 40);
}
BENCHMARK(BM_Line40Chars24px)->ArgName("quality")->Arg(DEFAULT_QUALITY)->Arg(NONANTIALIASED_QUALITY);

void BM_Style(benchmark::State& state) {
    const unsigned style = unsigned(state.range(0));
    const int angle = int(state.range(1));
    Setup s(DEFAULT_QUALITY);
    textbench::DrawStyle(s.surface.dc, s.font, style, angle);
    for (auto _ : state) benchmark::DoNotOptimize(textbench::DrawStyle(s.surface.dc, s.font, style, angle));
    state.SetItemsProcessed(state.iterations() * textbench::kStyleChars * textbench::DrawingsOf(style));
}
BENCHMARK(BM_Style)->ArgNames({"style", "angle"})->ArgsProduct({benchmark::CreateDenseRange(0, 11, 1), {0, 300}});

}  // namespace

BENCHMARK_MAIN();
