// The cell dissolve at full HD with grain 1: two million one-pixel cells in
// shift-register order.  Prints the cost per cell and the heap allocations
// per call, which must not grow with the number of cells.
#include "common/effect/dispatch.h"

#include <benchmark/benchmark.h>
#include <gdi/gdi.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> gAllocations{0};
}

void* operator new(std::size_t n) {
    ++gAllocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace gdi;

struct Canvas {
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
    Canvas(int w, int h) {
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        old = SelectObject(dc, bitmap);
    }
    ~Canvas() {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
};

void BM_CellDissolve12005(benchmark::State& state) {
    const int W = int(state.range(0)), H = int(state.range(1));
    Canvas dest(W, H), src(W, H);
    duv::EffectBltContext c;
    c.destDC = dest.dc;
    c.srcDC = src.dc;
    c.width = W;
    c.height = H;
    c.effect = 12005;
    c.grain = 1;
    long allocations = 0;
    for (auto _ : state) {
        const long before = gAllocations;
        benchmark::DoNotOptimize(duv::RunEffect(c));
        allocations = gAllocations - before;
    }
    const double cells = double(W) * H;
    // Seconds per cell, printed with an SI prefix (n = nanoseconds).
    state.counters["time_per_cell"] =
        benchmark::Counter(cells, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["allocations_per_call"] = double(allocations);
    state.SetItemsProcessed(std::int64_t(state.iterations() * cells));
}
// Full HD, and a frame small enough to stay in the caches: the difference is
// what the scattered order costs in memory traffic.
BENCHMARK(BM_CellDissolve12005)->Args({1920, 1080})->Args({320, 200})->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
