// Region engine throughput: the band sweep of CombineRgn on two 1000-rect
// regions, building from overlapping rectangles, and clipping to a box.
//
// Rates are input rectangles per second; at the end every benchmark is also
// printed as a ratio to copying the same input rectangles (the least any
// operation that reads both inputs can cost).
#include "region.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

using gdi::RECT;
using gdi::detail::Region;

namespace {

// 40 bands of 25 cells: a 1000-rect canonical region.  The second operand
// is the same grid moved by half a cell, so every band of one cuts every
// band of the other and the result is as fragmented as the inputs.
Region Grid(int shift) {
    std::vector<RECT> cells;
    for (int r = 0; r < 40; ++r)
        for (int c = 0; c < 25; ++c)
            cells.push_back({c * 8 + shift, r * 8 + shift, c * 8 + 6 + shift, r * 8 + 6 + shift});
    return Region::FromRects(cells);
}

const Region& A() {
    static const Region a = Grid(0);
    return a;
}
const Region& B() {
    static const Region b = Grid(3);
    return b;
}

void CopyInputs(benchmark::State& state) {
    std::vector<RECT> out(A().Rects().size() + B().Rects().size());
    for (auto _ : state) {
        std::memcpy(out.data(), A().Rects().data(), A().Rects().size() * sizeof(RECT));
        std::memcpy(out.data() + A().Rects().size(), B().Rects().data(), B().Rects().size() * sizeof(RECT));
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.counters["rects/s"] =
        benchmark::Counter(double(out.size()), benchmark::Counter::kIsIterationInvariantRate);
}

void Combine(benchmark::State& state, int mode) {
    std::size_t outRects = 0;
    for (auto _ : state) {
        Region r = Region::Combine(A(), B(), mode);
        outRects = r.Rects().size();
        benchmark::DoNotOptimize(r);
    }
    state.counters["rects/s"] = benchmark::Counter(double(A().Rects().size() + B().Rects().size()),
                                                   benchmark::Counter::kIsIterationInvariantRate);
    state.counters["out_rects"] = double(outRects);
}

void FromOverlappingRects(benchmark::State& state) {
    std::vector<RECT> rs;
    std::uint32_t s = 12345;
    const auto next = [&s](int n) {
        s = s * 1664525u + 1013904223u;
        return int((s >> 8) % std::uint32_t(n));
    };
    for (int i = 0; i < 1000; ++i) {
        const int l = next(400), t = next(400);
        rs.push_back({l, t, l + 1 + next(40), t + 1 + next(40)});
    }
    for (auto _ : state) {
        Region r = Region::FromRects(rs);
        benchmark::DoNotOptimize(r);
    }
    state.counters["rects/s"] = benchmark::Counter(double(rs.size()), benchmark::Counter::kIsIterationInvariantRate);
}

void ClipToBox(benchmark::State& state) {
    const RECT box{37, 41, 151, 263};
    for (auto _ : state) {
        Region r = A().Intersected(box);
        benchmark::DoNotOptimize(r);
    }
    state.counters["rects/s"] =
        benchmark::Counter(double(A().Rects().size()), benchmark::Counter::kIsIterationInvariantRate);
}

// Collects each benchmark's time per input rectangle so that Finalize can
// print them against the copy.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const auto it = run.counters.find("rects/s");
            if (it != run.counters.end() && it->second.value > 0) rates_[run.benchmark_name()] = it->second.value;
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto base = rates_.find("CopyInputs");
        if (base == rates_.end()) return;
        std::printf("\ninput rects per second, and time per rect relative to copying it:\n");
        for (const auto& [name, rate] : rates_)
            std::printf("  %-24s %12.3g rects/s  %8.1fx copy\n", name.c_str(), rate, base->second / rate);
    }

private:
    std::map<std::string, double> rates_;
};

}  // namespace

BENCHMARK(CopyInputs);
BENCHMARK_CAPTURE(Combine, And, gdi::RGN_AND)->Name("Combine/AND");
BENCHMARK_CAPTURE(Combine, Or, gdi::RGN_OR)->Name("Combine/OR");
BENCHMARK_CAPTURE(Combine, Xor, gdi::RGN_XOR)->Name("Combine/XOR");
BENCHMARK_CAPTURE(Combine, Diff, gdi::RGN_DIFF)->Name("Combine/DIFF");
BENCHMARK(FromOverlappingRects);
BENCHMARK(ClipToBox);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
