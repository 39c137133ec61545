#include "step_frame.h"

#include "tracked.h"

namespace duv {

void Delay(std::uint32_t ms) {
    if (ms == 0) return;
    LARGE_INTEGER frequency, start, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    for (;;) {
        QueryPerformanceCounter(&now);
        // Elapsed milliseconds, truncated to 32 bits and compared unsigned,
        // so that 0xFFFFFFFF is a pause of about 49.7 days.
        auto elapsed = std::uint32_t((now.QuadPart - start.QuadPart) * 1000 / frequency.QuadPart);
        if (elapsed >= ms) return;
    }
}

StepFrame::StepFrame() { callback_ = dz::QueryStatusCallback(&user_); }

int StepFrame::Begin(std::uint32_t n) {
    if (!callback_) return kGoOn;
    n_ = n;
    if (n_ == 0) return kGoOn;  // an empty rectangle: nothing to spread, nothing reported
    stepPercent_ = 100 / n_;
    stepRemainder_ = 100 % n_;
    acc_ = 0;
    percent_ = 0;
    return callback_(0, user_);
}

int StepFrame::Report() {
    if (!callback_ || n_ == 0) return kGoOn;
    acc_ += stepRemainder_;
    percent_ += stepPercent_;
    if (acc_ >= n_) {
        percent_ += 1;
        acc_ -= n_;
        return callback_(percent_, user_);
    }
    if (stepPercent_ != 0) return callback_(percent_, user_);
    return kGoOn;
}

int StepFrame::ReportSteps(std::uint64_t count) {
    if (!callback_ || n_ == 0) return kGoOn;
    while (count > 0) {
        if (stepPercent_ != 0) {  // every step calls
            if (int r = Report(); r != kGoOn) return r;
            --count;
            continue;
        }
        // N > 100: a step calls only when the remainders carry.
        const std::uint64_t toCarry = (std::uint64_t(n_) - acc_ + stepRemainder_ - 1) / stepRemainder_;
        if (toCarry > count) {
            acc_ = std::uint32_t(acc_ + count * stepRemainder_);
            return kGoOn;
        }
        acc_ = std::uint32_t(acc_ + (toCarry - 1) * stepRemainder_);
        count -= toCarry;
        if (int r = Report(); r != kGoOn) return r;
    }
    return kGoOn;
}

int StepFrame::Notify(std::uint32_t percent) {
    if (!callback_) return kGoOn;
    percent_ = percent;
    return callback_(percent, user_);
}

int EdgeBar::SetUp(int bw, int bh) {
    if (int r = bar_.Create(c_.destDC, bw, bh); r != ResultSuccess) return r;
    c_.edgeBarDC = bar_.DC();
    c_.edgeBarBitmap = bar_.Bitmap();
    c_.edgeBarOldBitmap = bar_.Displaced();
    active_ = true;
    // The bar is painted once; each step copies it with one BitBlt.  Without
    // the brush the bar keeps the bitmap's initial black.
    if (TrackedBrush brush{dz::TrackCreateSolidBrush(c_.edgeBarColor, DUV_HERE)}) {
        Selection selected(c_.edgeBarDC, brush);
        PatBlt(c_.edgeBarDC, 0, 0, bw, bh, PATCOPY);
    }
    return ResultSuccess;
}

void EdgeBar::Draw(int x, int y, int w, int h, int barX, int barY) const {
    std::int32_t dx, dy;
    if (!active_ || !Corner(c_.destX, x, dx) || !Corner(c_.destY, y, dy)) return;
    BitBlt(c_.destDC, dx, dy, w, h, c_.edgeBarDC, barX, barY, c_.rop);
}

void EdgeBar::Release() {
    if (!active_) return;
    bar_.Release();
    c_.edgeBarDC = nullptr;
    c_.edgeBarBitmap = nullptr;
    c_.edgeBarOldBitmap = nullptr;
    active_ = false;
}

}  // namespace duv
