// The cell dissolve at full HD with grain 1: two million one-pixel cells in
// shift-register order.  Prints the cost per cell and the heap allocations
// per call, which must not grow with the number of cells.
#include "common/effect/dispatch.h"
#include "transitions/lfsr.h"

#include <benchmark/benchmark.h>
#include <gdi/gdi.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <new>
#include <vector>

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
// Shared machines are noisy (other processes' work evicts the last-level
// cache): each figure is also given as the best of the repetitions.
double Min(const std::vector<double>& v) {
    double m = v.empty() ? 0 : v[0];
    for (double x : v) m = x < m ? x : m;
    return m;
}

// Full HD, and a frame small enough to stay in the caches: the difference is
// what the scattered order costs in memory traffic.
BENCHMARK(BM_CellDissolve12005)->Args({3840, 2160})->Args({1920, 1080})->Args({320, 200})->Unit(benchmark::kMillisecond)->Iterations(3)
    ->Repetitions(7)->ComputeStatistics("min", Min);

// The floor: the same register order over the same two frames with no GDI
// at all, one 32-bit load and store per cell.  "overlapped" lets the core
// keep as many misses in flight as it can (a handful of instructions per
// cell); "serial" makes each cell's addresses wait for the previous cell's
// pixel, so it measures one cold access per cell.  A BitBlt per cell sits
// between the two: its instructions fill the window in which later cells'
// misses could have started.
template <bool Serial>
void BM_RegisterOrderFloor(benchmark::State& state) {
    const int W = int(state.range(0)), H = int(state.range(1));
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), W, -H, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* srcBits = nullptr;
    void* dstBits = nullptr;
    HBITMAP src = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &srcBits, nullptr, 0);
    HBITMAP dst = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &dstBits, nullptr, 0);
    const auto* s = static_cast<const std::uint32_t*>(srcBits);
    auto* d = static_cast<std::uint32_t*>(dstBits);
    const std::uint32_t cols = std::uint32_t(W), count = std::uint32_t(W) * std::uint32_t(H);
    for (auto _ : state) {
        std::uint32_t carry = 0;
        duv::WalkRegister(count, [&](std::uint32_t v) {
            std::size_t at = std::size_t(v / cols) * cols + v % cols;
            if constexpr (Serial) at += carry;  // 0, but known only when the last pixel is
            const std::uint32_t pixel = s[at];
            d[at] = pixel;
            if constexpr (Serial) {
                // Zero, but only once the pixel has arrived.
                carry = pixel;
#if defined(__x86_64__)
                asm("andl $0, %0" : "+r"(carry));
#else
                carry = 0;
#endif
            }
            return 1;
        });
        benchmark::ClobberMemory();
    }
    state.counters["time_per_cell"] =
        benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    DeleteObject(src);
    DeleteObject(dst);
}
// 960 x 540 (two 2 MB frames) fits the last-level cache; full HD does not.
BENCHMARK(BM_RegisterOrderFloor<false>)->Name("BM_RegisterOrderFloor/overlapped")->Args({3840, 2160})->Args({1920, 1080})
    ->Args({960, 540})->Args({320, 200})->Unit(benchmark::kMillisecond)->Iterations(5)
    ->Repetitions(7)->ComputeStatistics("min", Min);
BENCHMARK(BM_RegisterOrderFloor<true>)->Name("BM_RegisterOrderFloor/serial")->Args({3840, 2160})->Args({1920, 1080})
    ->Args({960, 540})->Args({320, 200})->Unit(benchmark::kMillisecond)->Iterations(5)
    ->Repetitions(7)->ComputeStatistics("min", Min);

// The console's table, and at the end the dissolve's cost per cell against
// the overlapped floor at each size (best repetitions on both sides).
class RatioReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.aggregate_name != "min") continue;
            const auto it = r.counters.find("time_per_cell");
            if (it == r.counters.end()) continue;
            const std::string name = r.run_name.function_name;
            const std::string size = r.run_name.args;
            if (name == "BM_CellDissolve12005") cell_[size] = it->second.value;
            if (name == "BM_RegisterOrderFloor/overlapped") floor_[size] = it->second.value;
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-12s %14s %14s %8s\n", "size", "dissolve_ns", "floor_ns", "ratio");
        for (const auto& [size, cell] : cell_) {
            const auto f = floor_.find(size);
            if (f == floor_.end() || f->second <= 0) continue;
            std::printf("%-12s %14.2f %14.2f %7.2fx\n", size.c_str(), cell * 1e9, f->second * 1e9, cell / f->second);
        }
        std::printf("(ratio: the grain-1 dissolve per cell / the register order's floor; the goal at 3840x2160 is 3x "
                    "or less)\n");
    }

private:
    std::map<std::string, double> cell_, floor_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
