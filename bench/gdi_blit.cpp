// Raster engine throughput, named like the paths it measures, with the
// ratios that matter printed at the end:
//   copy_32_32 full frame            vs memcpy of the same bytes (>= 0.9)
//   259,200 copies of 8 x 1 pixels   ns per call (<= 40)
//   0xCA through an 8 x 8 mono brush vs memcpy of the same bytes (>= 0.5)
//   HALFTONE 960x540 -> 1920x1080,      the generic path over the fast one
//   and 1920x1080 -> 1440x1080
#include <gdi/gdi.h>
#include <gdi/soft.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

using namespace gdi;

namespace {

// Times full-frame and tiled blits between two shared 1920x1080 32-bit frames, with memcpy over
// the same pixels as the yardstick. The registered benchmarks run first, through a console
// reporter. A separate pass then times four contenders again by hand and prints their ratios.
// Everything draws through the same two device contexts, so a brush or mode left selected by one
// benchmark is still there for the next.
constexpr int kW = 1920, kH = 1080;

struct Frame {
    HDC dc = nullptr;
    HBITMAP bmp = nullptr;
    void* bits = nullptr;
    explicit Frame(int bpp = 32, int w = kW, int h = kH) {
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bi.bmiHeader.biWidth = w;
        // A negative height makes the DIB top-down, so bits points at the top row.
        bi.bmiHeader.biHeight = -h;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = WORD(bpp);
        bmp = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        dc = CreateCompatibleDC(nullptr);
        SelectObject(dc, bmp);
        // Writing every byte touches the pages before they are timed. The size is exact at 32 bpp,
        // 1920 x 1080 x 4 = 8,294,400 bytes; bpp / 8 is an integer division and allows for no row
        // padding.
        if (bits) std::memset(bits, 0x5A, std::size_t(w) * h * (bpp / 8));
    }
    ~Frame() {
        // The DC goes first because GDI does not delete a bitmap that is still selected into one.
        DeleteDC(dc);
        DeleteObject(bmp);
    }
};

// Built on the first call and kept until exit, so later calls cost little and return the same
// pixels.
Frame& Src() {
    static Frame f;
    return f;
}
Frame& Dst() {
    static Frame f;
    return f;
}

// memcpy between the very bitmaps the blits use: the same bytes, the same
// addresses.
void BM_memcpy_frame(benchmark::State& state) {
    const std::size_t bytes = std::size_t(kW) * kH * 4;
    for (auto _ : state) {
        std::memcpy(Dst().bits, Src().bits, bytes);
        // Makes the compiler assume the copied bytes are read, so it cannot drop the memcpy.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes));
}

void BM_copy_32_32_frame(benchmark::State& state) {
    for (auto _ : state) {
        BitBlt(Dst().dc, 0, 0, kW, kH, Src().dc, 0, 0, SRCCOPY);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kW * kH * 4);
}

// A frame in 8 x 1 tiles, as a dissolve writes it: 259,200 calls.
void BM_copy_32_32_8x1_tiles(benchmark::State& state) {
    HDC d = Dst().dc, s = Src().dc;
    for (auto _ : state) {
        // The width is a multiple of 8, so each row takes exactly 240 tiles and none overhangs the
        // edge.
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; x += 8) BitBlt(d, x, y, 8, 1, s, x, y, SRCCOPY);
        benchmark::ClobberMemory();
    }
    // A plain total, not a rate: two iterations give 518,400.
    state.counters["calls"] = benchmark::Counter(double(state.iterations()) * (kW / 8) * kH);
}

void BM_patmask8_32_32_frame(benchmark::State& state) {
    // CreateBitmap expects rows padded to 16 bits, so eight 8-pixel rows take sixteen bytes.
    const BYTE bits[16] = {0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0};
    HBITMAP mono = CreateBitmap(8, 8, 1, 1, bits);
    HBRUSH brush = CreatePatternBrush(mono);
    HGDIOBJ old = SelectObject(Dst().dc, brush);
    // In a monochrome brush 0 bits take the text colour and 1 bits the background colour. Black
    // and white turn them into all-zero and all-one pixels, which the raster operation needs for a
    // clean mask.
    SetTextColor(Dst().dc, RGB(0, 0, 0));
    SetBkColor(Dst().dc, RGB(255, 255, 255));
    for (auto _ : state) {
        // Raster operation 0xCA is D ^ (P & (S ^ D)): a white brush pixel takes the source, a
        // black one keeps the destination.
        BitBlt(Dst().dc, 0, 0, kW, kH, Src().dc, 0, 0, 0x00CA0749);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kW * kH * 4);
    // The brush must leave the shared DC before it is deleted.
    SelectObject(Dst().dc, old);
    DeleteObject(brush);
    DeleteObject(mono);
}

void BM_fill_32_frame(benchmark::State& state) {
    HBRUSH brush = CreateSolidBrush(RGB(10, 20, 30));
    HGDIOBJ old = SelectObject(Dst().dc, brush);
    for (auto _ : state) {
        PatBlt(Dst().dc, 0, 0, kW, kH, PATCOPY);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kW * kH * 4);
    SelectObject(Dst().dc, old);
    DeleteObject(brush);
}

void BM_generic_srcinvert_32_32_frame(benchmark::State& state) {
    // The switch is not tied to a DC, so it has to be cleared after the loop or the later
    // benchmarks and PrintRatios would run with it set.
    soft::ForceGenericPath(true);
    for (auto _ : state) {
        BitBlt(Dst().dc, 0, 0, kW, kH, Src().dc, 0, 0, SRCINVERT);
        benchmark::ClobberMemory();
    }
    soft::ForceGenericPath(false);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kW * kH * 4);
}

void BM_stretch_32_32_half_to_frame(benchmark::State& state) {
    // COLORONCOLOR repeats pixels without blending, so each pixel of the 960x540 source becomes a
    // 2x2 block.
    SetStretchBltMode(Dst().dc, COLORONCOLOR);
    for (auto _ : state) {
        StretchBlt(Dst().dc, 0, 0, kW, kH, Src().dc, 0, 0, kW / 2, kH / 2, SRCCOPY);
        benchmark::ClobberMemory();
    }
    // Counts destination bytes; the source read is a quarter of that.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kW * kH * 4);
}

// HALFTONE bilinear enlarging of a half-size picture, as a renderer scales
// its frames: the row fast path, and the generic per-pixel path it must equal.
void HalftoneHalfToFrame(bool generic) {
    SetStretchBltMode(Dst().dc, HALFTONE);
    soft::ForceGenericPath(generic);
    StretchBlt(Dst().dc, 0, 0, kW, kH, Src().dc, 0, 0, kW / 2, kH / 2, SRCCOPY);
    soft::ForceGenericPath(false);
}
// A frame squeezed across to three quarters of its width, as a door or a
// turn draws one: every row blended along the row, none between rows.
void HalftoneSqueeze(bool generic) {
    SetStretchBltMode(Dst().dc, HALFTONE);
    soft::ForceGenericPath(generic);
    StretchBlt(Dst().dc, 0, 0, kW * 3 / 4, kH, Src().dc, 0, 0, kW, kH, SRCCOPY);
    soft::ForceGenericPath(false);
}
void BM_halftone_32_32_half_to_frame(benchmark::State& state) {
    for (auto _ : state) {
        HalftoneHalfToFrame(false);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kW * kH * 4);
}
void BM_generic_halftone_32_32_half_to_frame(benchmark::State& state) {
    for (auto _ : state) {
        HalftoneHalfToFrame(true);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kW * kH * 4);
}

// Shared machines are noisy: each figure is the best of five repetitions.
double Min(const std::vector<double>& v) {
    double m = v.empty() ? 0 : v[0];
    for (double x : v) m = x < m ? x : m;
    return m;
}
#define GDI_BENCH(fn, unit) \
    BENCHMARK(fn)->Unit(unit)->Repetitions(5)->ComputeStatistics("min", Min)->ReportAggregatesOnly(true)
GDI_BENCH(BM_memcpy_frame, benchmark::kMicrosecond);
GDI_BENCH(BM_copy_32_32_frame, benchmark::kMicrosecond);
GDI_BENCH(BM_copy_32_32_8x1_tiles, benchmark::kMillisecond);
GDI_BENCH(BM_patmask8_32_32_frame, benchmark::kMicrosecond);
GDI_BENCH(BM_fill_32_frame, benchmark::kMicrosecond);
GDI_BENCH(BM_generic_srcinvert_32_32_frame, benchmark::kMicrosecond);
GDI_BENCH(BM_stretch_32_32_half_to_frame, benchmark::kMicrosecond);
GDI_BENCH(BM_halftone_32_32_half_to_frame, benchmark::kMicrosecond);
GDI_BENCH(BM_generic_halftone_32_32_half_to_frame, benchmark::kMillisecond);

// Keeps every run's time per iteration (ns) for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> ns;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "min")
                ns[r.run_name.function_name] = r.GetAdjustedRealTime() * Scale(r.time_unit);
        ConsoleReporter::ReportRuns(runs);
    }
    static double Scale(benchmark::TimeUnit u) {
        switch (u) {
        case benchmark::kMillisecond: return 1e6;
        case benchmark::kMicrosecond: return 1e3;
        case benchmark::kSecond: return 1e9;
        default: return 1;
        }
    }
};

// The best time of fn over reps runs, in ns.  The ratios below time the
// contenders alternately in one loop, so that a change of machine load hits
// both alike.
template <class F>
double Once(F&& fn) {
    // Times a single call; the caller keeps the minimum over its rounds.
    const auto t0 = std::chrono::steady_clock::now();
    fn();
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - t0).count());
}

void PrintRatios() {
    const std::size_t bytes = std::size_t(kW) * kH * 4;
    const BYTE bits[16] = {0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0};
    HBITMAP mono = CreateBitmap(8, 8, 1, 1, bits);
    HBRUSH brush = CreatePatternBrush(mono);
    HGDIOBJ old = SelectObject(Dst().dc, brush);
    HDC d = Dst().dc, s = Src().dc;
    double mem = 1e300, copy = 1e300, mask = 1e300, tiles = 1e300, halftone = 1e300, halftoneGeneric = 1e300,
           squeeze = 1e300, squeezeGeneric = 1e300;
    for (int rep = 0; rep < 30; ++rep) {
        mem = std::min(mem, Once([&] {
                           std::memcpy(Dst().bits, Src().bits, bytes);
                           benchmark::ClobberMemory();
                       }));
        copy = std::min(copy, Once([&] { BitBlt(d, 0, 0, kW, kH, s, 0, 0, SRCCOPY); }));
        mask = std::min(mask, Once([&] { BitBlt(d, 0, 0, kW, kH, s, 0, 0, 0x00CA0749); }));
        tiles = std::min(tiles, Once([&] {
                             for (int y = 0; y < kH; ++y)
                                 for (int x = 0; x < kW; x += 8) BitBlt(d, x, y, 8, 1, s, x, y, SRCCOPY);
                         }));
        if (rep < 5) {
            halftone = std::min(halftone, Once([&] { HalftoneHalfToFrame(false); }));
            halftoneGeneric = std::min(halftoneGeneric, Once([&] { HalftoneHalfToFrame(true); }));
            squeeze = std::min(squeeze, Once([&] { HalftoneSqueeze(false); }));
            squeezeGeneric = std::min(squeezeGeneric, Once([&] { HalftoneSqueeze(true); }));
        }
    }
    SelectObject(Dst().dc, old);
    DeleteObject(brush);
    DeleteObject(mono);
    const int calls = kW / 8 * kH;
    std::printf("memcpy of one 1920x1080x32 frame: %.0f us\n", mem / 1e3);
    std::printf("SRCCOPY 1920x1080x32 BitBlt: %.0f us, ratio to memcpy %.2f (target >= 0.9)\n", copy / 1e3, mem / copy);
    std::printf("0xCA via 8x8 mono brush 1920x1080x32: %.0f us, ratio to memcpy %.2f (target >= 0.5)\n", mask / 1e3,
                mem / mask);
    std::printf("%d BitBlts of 8x1 at 32 bpp: %.1f ms, %.1f ns per call (target <= 40)\n", calls, tiles / 1e6,
                tiles / calls);
    std::printf("HALFTONE 960x540 -> 1920x1080 at 32 bpp: %.0f us, generic path %.0f us, ratio generic / fast %.1f\n",
                halftone / 1e3, halftoneGeneric / 1e3, halftoneGeneric / halftone);
    std::printf("HALFTONE 1920x1080 -> 1440x1080 at 32 bpp: %.0f us, generic path %.0f us, ratio generic / fast %.1f\n",
                squeeze / 1e3, squeezeGeneric / 1e3, squeezeGeneric / squeeze);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Does its own timing, so the ratios are printed even when a filter leaves benchmarks out.
    PrintRatios();
    benchmark::Shutdown();
    return 0;
}
