// The frame every transition routine shares: the status query, the
// progress distribution, the pause and the edge bar.
//
// A routine announces N steps; 100 percent is spread over them as
// stepPercent = 100 / N per step plus one extra percent whenever the
// accumulated remainders (100 mod N per step) reach N, so that the N-th
// step always reports exactly 100.  For N > 100 a step without a carry
// reports nothing, which gives exactly 100 calls.
#pragma once

#include "context.h"
#include "memory_surface.h"

#include <kernel/dizazi15d.h>

#include <cstdint>

namespace duv {

// Busy wait of ms milliseconds on the performance counter; 0 reads nothing.
void Delay(std::uint32_t ms);

class StepFrame {
public:
    // Queries the status callback.
    StepFrame();

    bool HasCallback() const { return callback_ != nullptr; }

    // Computes the distribution for n steps and reports 0 percent.  Returns
    // kGoOn, or the callback's stopping value.  Without a callback
    // nothing is computed or reported.
    int Begin(std::uint32_t n);

    // The report after a step: kGoOn, or the stopping value.
    int Report();

    // The reports of `count` steps in a row that draw nothing and do not
    // pause: the same calls as `count` calls of Report, without visiting
    // the steps that call nothing (a routine whose remaining steps fall
    // outside its rectangle ends in as many calls as it reports).
    int ReportSteps(std::uint64_t count);

    // The report after a step, then, if it did not stop, the pause.
    int StepDone(std::uint32_t delay) {
        int r = Report();
        if (r == kGoOn) Delay(delay);
        return r;
    }

    // Calls the callback with an explicit percentage (the routines whose
    // loop and reports do not line up).
    int Notify(std::uint32_t percent);

    std::uint32_t Percent() const { return percent_; }

private:
    dz::StatusCallback callback_ = nullptr;
    std::uintptr_t user_ = 0;
    std::uint32_t n_ = 0, stepPercent_ = 0, stepRemainder_ = 0, acc_ = 0, percent_ = 0;
};

// The coloured bar that runs just ahead of a moving edge: a memory DC with a
// bitmap of bw x bh painted once in edgeBarColor.  Set up only when
// edgeBarWidth is not 0; released by the destructor on every way out.
class EdgeBar {
public:
    explicit EdgeBar(EffectBltContext& c) : c_(c) {}
    ~EdgeBar() { Release(); }
    EdgeBar(const EdgeBar&) = delete;
    EdgeBar& operator=(const EdgeBar&) = delete;

    // ResultSuccess, or ResultFailure when the DC or bitmap cannot be made.
    int SetUp(int bw, int bh);
    bool Active() const { return active_; }
    // Copies (barX, barY, w, h) of the bar to (x, y) of the transfer rectangle.
    void Draw(int x, int y, int w, int h, int barX, int barY) const;

private:
    void Release();
    EffectBltContext& c_;
    MemorySurface bar_;
    bool active_ = false;
};

}  // namespace duv
