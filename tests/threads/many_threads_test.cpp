// Editors run transitions on several tracks at once.  Many transitions,
// fills, 3-D text and 3-D shapes run here concurrently, each on DCs of its
// own, and every picture must equal the one the same call makes alone: what
// the GDI keeps for everyone (the handle table, stock objects, the font
// cache, the display's palette cache) is shared safely, and the rest is each
// DC's or each thread's own.  The CI builds this suite with ThreadSanitizer
// (DUVIVU_TSAN) as well.
#include "effect/fixture.h"

#include <duvivu15r.h>
#include <duvivu15r_catalogue.h>
#include <kernel/dizazi15d.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using duvtest::Canvas;
using namespace gdi;

constexpr int kWidth = 64, kHeight = 48;

struct Job {
    std::string name;
    std::function<void(Canvas& dest)> run;
};

std::uint32_t Old(int x, int y) { return 0xFF000000u | std::uint32_t(x * 6) << 16 | std::uint32_t(y * 8) << 8 | 0x40u; }
std::uint32_t New(int x, int y) { return 0xFF000000u | std::uint32_t((x ^ y) * 5) << 16 | 0x9000u | std::uint32_t(y * 7); }

// A transition from a picture to another: every twentieth code the
// catalogue lists (each family's first and last among them), with a
// grain of 3 and a status callback that stops a third of them early.
std::vector<Job> Transitions() {
    std::vector<Job> jobs;
    const int count = DuvCatalogueSize();
    for (int i = 0; i < count; i += 20) {
        const DuvEffectInfo* info = DuvCatalogueAt(i);
        const int code = info->code;
        const bool stops = i % 60 == 0;
        jobs.push_back({"transition " + std::to_string(code), [code, stops](Canvas& dest) {
                            Canvas src(kWidth, kHeight);
                            src.Fill(New);
                            dest.Fill(Old);
                            // A status callback is each thread's own: this
                            // one stops a third of the runs after their
                            // fifth report.
                            int reports = stops ? 0 : INT_MIN;
                            dz::SetStatusCallback(
                                [](std::uint32_t, std::uintptr_t user) {
                                    return ++*reinterpret_cast<int*>(user) >= 5 ? 0 : dz::kGoOn;
                                },
                                reinterpret_cast<std::uintptr_t>(&reports));
                            Qor_EfxEffectBlt(dest.dc(), 0, 0, kWidth, kHeight, src.dc(), 0, 0, code, 3, 0, 4, 1, 1, 1,
                                             0, 0, 0, 0, SRCCOPY);
                            dz::SetStatusCallback(nullptr, 0);
                        }});
    }
    return jobs;
}

std::vector<Job> Drawings() {
    std::vector<Job> jobs;
    const RECT r{2, 3, kWidth - 2, kHeight - 1};
    for (std::uint32_t style : {1000u, 1007u, 2003u, 3001u, 4000u, 5006u})
        jobs.push_back({"gradient " + std::to_string(style), [style, r](Canvas& dest) {
                            dest.Fill(Old);
                            Qor_EfxGradientFillRect(dest.dc(), &r, style, RGB(250, 20, 30), RGB(10, 40, 220), 64);
                        }});
    for (std::uint32_t style : {0u, 2u, 5u, 7u})
        jobs.push_back({"pattern " + std::to_string(style), [style, r](Canvas& dest) {
                            dest.Fill(Old);
                            Qor_EfxPatternFillRect(dest.dc(), &r, style, RGB(200, 200, 40), RGB(20, 30, 90));
                        }});
    for (std::uint32_t flags : {0u, 1u, 0x102u, 0x305u})
        jobs.push_back({"3-D text " + std::to_string(flags), [flags, r](Canvas& dest) {
                            dest.Fill(Old);
                            LOGFONTW lf{};
                            lf.lfHeight = -14;
                            lf.lfWeight = 700;
                            const std::u16string face = u"DejaVu Sans";
                            std::copy(face.begin(), face.end(), lf.lfFaceName);
                            HFONT font = CreateFontIndirectW(&lf);
                            Qor_EfxDraw3dText(dest.dc(), u"Tracks", &r, flags, 2, 2, RGB(255, 255, 0),
                                              RGB(255, 255, 255), RGB(0, 0, 0), font, nullptr);
                            Qor_EfxDrawRotated3dText(dest.dc(), u"42", &r, 300 * int(flags % 7), flags & 0xF00, 1, 1,
                                                     RGB(0, 255, 255), RGB(250, 250, 250), RGB(10, 10, 10), font,
                                                     nullptr);
                            DeleteObject(font);
                        }});
    for (std::uint32_t shape : {1000u, 2001u, 3000u, 4002u, 6000u, 9003u})
        jobs.push_back({"3-D shape " + std::to_string(shape), [shape, r](Canvas& dest) {
                            dest.Fill(Old);
                            Qor_EfxDraw3dShape(dest.dc(), shape, &r, RGB(0, 0, 0), nullptr, nullptr, 0,
                                               RGB(200, 60, 60), 0, RGB(0, 0, 128), 0, 2, RGB(255, 255, 255),
                                               RGB(80, 80, 80), 1, 2, RGB(240, 240, 240), RGB(40, 40, 40), 1, 2, 3, 3,
                                               RGB(20, 20, 20), nullptr);
                        }});
    return jobs;
}

std::vector<std::uint32_t> RunAlone(const Job& job) {
    Canvas dest(kWidth, kHeight);
    job.run(dest);
    GdiFlush();
    return dest.Pixels();
}

TEST(ManyThreads, EveryPictureEqualsItsSingleThreadedOne) {
    std::vector<Job> jobs = Transitions();
    for (Job& j : Drawings()) jobs.push_back(std::move(j));
    ASSERT_GT(jobs.size(), 100u);
    std::vector<std::vector<std::uint32_t>> alone;
    Canvas old(kWidth, kHeight);
    old.Fill(Old);
    std::size_t drawn = 0;
    for (const Job& job : jobs) {
        alone.push_back(RunAlone(job));
        drawn += alone.back() != old.Pixels();
    }
    EXPECT_GT(drawn, jobs.size() * 9 / 10);  // nearly every call changes the picture

    // Each thread runs every job, starting at its own place in the list, so
    // that at any moment different families run side by side.
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 4u, 8u);
    std::vector<std::vector<std::string>> wrong(threads);
    std::atomic<unsigned> ready{0};
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back([&, t] {
            ready.fetch_add(1);
            while (ready.load() < threads) std::this_thread::yield();
            for (std::size_t k = 0; k < jobs.size(); ++k) {
                const std::size_t i = (k + t * jobs.size() / threads) % jobs.size();
                if (RunAlone(jobs[i]) != alone[i]) wrong[t].push_back(jobs[i].name);
            }
        });
    for (std::thread& th : pool) th.join();
    for (unsigned t = 0; t < threads; ++t)
        for (const std::string& name : wrong[t]) ADD_FAILURE() << "thread " << t << ": " << name;
    EXPECT_EQ(dz::LiveCount(), 0u);
}

}  // namespace
