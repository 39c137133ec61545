// The progress bar on standard error: percentage, frames, time left.
#pragma once

#include <duvivu/render.h>

#include <chrono>

namespace duvivu::cli {

class ProgressBar {
public:
    explicit ProgressBar(bool on) : on_(on), start_(Clock::now()) {}
    void Update(const Progress& p);
    void Clear();

private:
    using Clock = std::chrono::steady_clock;
    bool on_;
    bool shown_ = false;
    Clock::time_point start_, last_{};
};

}  // namespace duvivu::cli
