// The frei0r plugin as an editor drives it: one instance at 1920x1080, a
// 60-frame transition asked for in order, every parameter set again before
// each frame as MLT does.  Prints frames per second and the slowest frame
// for each code, with their ratios to the goals (120 frames/s for the wipe,
// push and peel; no frame above 40 ms for any).
//
// The process keeps to one core (the plugin's own threads included) unless
// --all-cores is given.  Times are the process's CPU time (every thread's),
// which other processes on a shared machine do not inflate as they do the
// wall clock; the wall clock's frames per second are printed beside them.
// Each transition is run --repetitions times (3) on a fresh instance; the
// figures are those of the fastest run.  The slowest frame's index is shown:
// frame 1, the first inside the transition, pays for the dry run that
// measures it and for starting the tagged runs.
//
// --families adds the first code of every family of the catalogue at its
// family's grain, so that "no frame above 40 ms for any code" is measured
// over every routine; --rows adds the first and the last listed code of
// every dispatch row instead (about a hundred); --code CODE[:GRAIN] runs
// that one alone.  --plugin
// PATH loads another build of the plugin (a before-and-after comparison).
extern "C" {
#include <frei0r.h>
}

#include <duvivu15r_catalogue.h>

#include <dlfcn.h>
#include <sched.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

struct Api {
    void* handle = nullptr;
    void (*info)(f0r_plugin_info_t*) = nullptr;
    void (*paramInfo)(f0r_param_info_t*, int) = nullptr;
    f0r_instance_t (*construct)(unsigned, unsigned) = nullptr;
    void (*destruct)(f0r_instance_t) = nullptr;
    void (*set)(f0r_instance_t, f0r_param_t, int) = nullptr;
    void (*update2)(f0r_instance_t, double, const uint32_t*, const uint32_t*, const uint32_t*, uint32_t*) = nullptr;

    int Index(const char* name) const {
        f0r_plugin_info_t pi{};
        info(&pi);
        for (int i = 0; i < pi.num_params; ++i) {
            f0r_param_info_t p{};
            paramInfo(&p, i);
            if (p.name && std::strcmp(p.name, name) == 0) return i;
        }
        return -1;
    }
};

template <typename F>
bool Bind(void* handle, F& f, const char* name) {
    f = reinterpret_cast<F>(dlsym(handle, name));
    return f != nullptr;
}

struct Case {
    std::string name;
    std::string effect;
    std::string grain;  // "0": the family's own
    bool fpsGoal;       // held to 120 frames/s
};

struct Figures {
    double fps = 0, slowestMs = 0, wallFps = 0;
    int slowestFrame = 0;
};

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

constexpr int kW = 1920, kH = 1080, kFrames = 60;
constexpr double kFpsGoal = 120, kFrameGoalMs = 40;

Figures RunOnce(const Api& api, const Case& c, const std::vector<std::uint32_t>& a,
                const std::vector<std::uint32_t>& b, std::vector<std::uint32_t>& out) {
    using Clock = std::chrono::steady_clock;
    const int effect = api.Index("effect"), grain = api.Index("grain"), progress = api.Index("progress");
    const auto start = Clock::now();
    const double cpuStart = CpuSeconds();
    f0r_instance_t in = api.construct(kW, kH);
    Figures f;
    for (int i = 0; i < kFrames; ++i) {
        const double t0 = CpuSeconds();
        const char* e = c.effect.c_str();
        const char* g = c.grain.c_str();
        double p = double(i) / (kFrames - 1);
        api.set(in, &e, effect);
        api.set(in, &g, grain);
        api.set(in, &p, progress);
        api.update2(in, double(i) / 25, a.data(), b.data(), nullptr, out.data());
        const double ms = (CpuSeconds() - t0) * 1e3;
        if (ms > f.slowestMs) {
            f.slowestMs = ms;
            f.slowestFrame = i;
        }
    }
    api.destruct(in);
    const double cpu = CpuSeconds() - cpuStart;
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    f.fps = kFrames / cpu;
    f.wallFps = kFrames / wall;
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    bool allCores = false, families = false, rows = false;
    int repetitions = 3;
    std::string only;
    const char* plugin = DUVIVU_FREI0R_PLUGIN;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--all-cores") == 0) {
            allCores = true;
        } else if (std::strcmp(argv[i], "--families") == 0) {
            families = true;
        } else if (std::strcmp(argv[i], "--rows") == 0) {
            rows = true;
        } else if (std::strcmp(argv[i], "--repetitions") == 0 && i + 1 < argc) {
            repetitions = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--code") == 0 && i + 1 < argc) {
            only = argv[++i];
        } else if (std::strcmp(argv[i], "--plugin") == 0 && i + 1 < argc) {
            plugin = argv[++i];
        } else {
            std::fprintf(stderr, "usage: %s [--all-cores] [--repetitions N] [--families | --rows] [--code CODE[:GRAIN]] [--plugin PATH]\n",
                         argv[0]);
            return 2;
        }
    }
    if (!allCores) {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(sched_getcpu(), &one);
        if (sched_setaffinity(0, sizeof one, &one) != 0) std::perror("sched_setaffinity");
    }

    Api api;
    api.handle = dlopen(plugin, RTLD_NOW | RTLD_LOCAL);
    if (!api.handle || !Bind(api.handle, api.info, "f0r_get_plugin_info") ||
        !Bind(api.handle, api.paramInfo, "f0r_get_param_info") || !Bind(api.handle, api.construct, "f0r_construct") ||
        !Bind(api.handle, api.destruct, "f0r_destruct") || !Bind(api.handle, api.set, "f0r_set_param_value") ||
        !Bind(api.handle, api.update2, "f0r_update2")) {
        std::fprintf(stderr, "cannot load %s: %s\n", plugin, dlerror());
        return 1;
    }

    std::mt19937 rng(1);
    std::vector<std::uint32_t> a(std::size_t(kW) * kH), b(a.size()), out(a.size());
    for (auto& p : a) p = rng() | 0xFF000000u;
    for (auto& p : b) p = rng() | 0xFF000000u;

    std::vector<Case> cases = {
        {"wipe", "2000", "0", true},           {"dissolve grain 1", "12005", "1", false},
        {"dissolve grain 8", "12005", "8", false}, {"push", "5000", "0", true},
        {"peel", "19000", "0", true},          {"fade", "24000", "0", false},
    };
    if (families || rows) {
        for (int i = 0; i < DuvCatalogueSize(); ++i) {
            const DuvEffectInfo* e = DuvCatalogueAt(i);
            const DuvEffectInfo* before = i > 0 ? DuvCatalogueAt(i - 1) : nullptr;
            const DuvEffectInfo* after = i + 1 < DuvCatalogueSize() ? DuvCatalogueAt(i + 1) : nullptr;
            if (e->plain) continue;
            const bool familyFirst = !before || before->family != e->family;
            const bool rowEnd = !before || before->rowFirst != e->rowFirst || !after || after->rowFirst != e->rowFirst;
            if (rows ? rowEnd : familyFirst) cases.push_back({e->family->name, std::to_string(e->code), "0", false});
        }
    }
    if (!only.empty()) {
        const std::size_t colon = only.find(':');
        const std::string code = only.substr(0, colon), grain = colon == std::string::npos ? "0" : only.substr(colon + 1);
        cases = {{"code", code, grain, false}};
    }
    std::printf("frei0r mixer at %dx%d, %d frames in order, %s, best of %d\n", kW, kH, kFrames,
                allCores ? "all cores" : "one core", repetitions);
    std::printf("%-18s %6s %9s %9s %11s %14s %10s %10s\n", "code", "", "frames/s", "fps/goal", "slowest ms",
                "40 ms/slowest", "at frame", "wall fps");
    bool met = true;
    for (const Case& c : cases) {
        Figures best;
        for (int r = 0; r < repetitions; ++r) {
            const Figures f = RunOnce(api, c, a, b, out);
            if (f.fps > best.fps) best = f;
        }
        const bool ok = (!c.fpsGoal || best.fps >= kFpsGoal) && best.slowestMs <= kFrameGoalMs;
        met = met && ok;
        char fpsRatio[16] = "-";
        if (c.fpsGoal) std::snprintf(fpsRatio, sizeof fpsRatio, "%.2f", best.fps / kFpsGoal);
        std::printf("%-18s %6s %9.1f %9s %11.2f %14.2f %10d %10.1f%s\n", c.name.c_str(), c.effect.c_str(), best.fps,
                    fpsRatio, best.slowestMs, kFrameGoalMs / best.slowestMs, best.slowestFrame, best.wallFps,
                    ok ? "" : "  (below the goal)");
        std::fflush(stdout);
    }
    std::printf("goals %s\n", met ? "met" : "not met");
    dlclose(api.handle);
    return 0;
}
