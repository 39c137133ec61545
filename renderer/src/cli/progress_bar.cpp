/*
 * Draws one status line on standard error and redraws it in place, until Clear wipes it.
 */
#include "progress_bar.h"

#include <cstdio>
#include <string>

namespace duvivu::cli {

void ProgressBar::Update(const Progress& p) {
    if (!on_) return;
    const auto now = Clock::now();
    // Redraws at most ten times a second, but a fraction of 1 gets through so that the bar ends
    // full.
    if (p.fraction < 1 && now - last_ < std::chrono::milliseconds(100)) return;
    last_ = now;
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    constexpr int kWidth = 30;
    const int filled = int(p.fraction * kWidth + 0.5);
    std::string bar(std::size_t(filled), '#');
    bar.append(std::size_t(kWidth - filled), '-');
    char frames[64];
    if (p.expectedFrames > 0) {
        std::snprintf(frames, sizeof frames, "frame %lld/%lld", (long long)p.frames, (long long)p.expectedFrames);
    } else {
        std::snprintf(frames, sizeof frames, "frame %lld", (long long)p.frames);
    }
    char eta[32] = "ETA --";
    // Assumes a steady pace: 5 s at a fraction of 0.25 leaves 5 * 0.75 / 0.25 = 15 s. Very small
    // fractions are skipped, since the division would give wild estimates.
    if (p.fraction > 0.01) std::snprintf(eta, sizeof eta, "ETA %.0fs", elapsed * (1 - p.fraction) / p.fraction);
    std::fprintf(stderr, "\r%3.0f%% [%s] %s  %s\033[K", p.fraction * 100, bar.c_str(), frames, eta);
    shown_ = true;
}

void ProgressBar::Clear() {
    if (shown_) std::fprintf(stderr, "\r\033[K");
    shown_ = false;
}

}  // namespace duvivu::cli
