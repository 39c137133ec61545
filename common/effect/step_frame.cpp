#include "step_frame.h"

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
    if (!callback_) return 1;
    n_ = n;
    if (n_ == 0) return 1;  // an empty rectangle: nothing to spread, nothing reported
    stepPercent_ = 100 / n_;
    stepRemainder_ = 100 % n_;
    acc_ = 0;
    percent_ = 0;
    return callback_(0, user_);
}

int StepFrame::Report() {
    if (!callback_ || n_ == 0) return 1;
    acc_ += stepRemainder_;
    percent_ += stepPercent_;
    if (acc_ >= n_) {
        percent_ += 1;
        acc_ -= n_;
        return callback_(percent_, user_);
    }
    if (stepPercent_ != 0) return callback_(percent_, user_);
    return 1;
}

int StepFrame::Notify(std::uint32_t percent) {
    if (!callback_) return 1;
    percent_ = percent;
    return callback_(percent, user_);
}

int EdgeBar::SetUp(int bw, int bh) {
    c_.edgeBarDC = dz::TrackCreateCompatibleDC(c_.destDC, DUV_HERE);
    if (!c_.edgeBarDC) return -1;
    c_.edgeBarBitmap = dz::TrackCreateCompatibleBitmap(c_.destDC, bw, bh, DUV_HERE);
    if (!c_.edgeBarBitmap) {
        dz::TrackDeleteDC(c_.edgeBarDC, DUV_HERE);
        c_.edgeBarDC = nullptr;
        return -1;
    }
    c_.edgeBarOldBitmap = SelectObject(c_.edgeBarDC, c_.edgeBarBitmap);
    active_ = true;
    // The bar is painted once; each step copies it with one BitBlt.  The
    // brush cannot fail to matter here: without it the bar keeps the
    // bitmap's initial black.
    if (HBRUSH brush = dz::TrackCreateSolidBrush(c_.edgeBarColor, DUV_HERE)) {
        HGDIOBJ old = SelectObject(c_.edgeBarDC, brush);
        PatBlt(c_.edgeBarDC, 0, 0, bw, bh, PATCOPY);
        SelectObject(c_.edgeBarDC, old);
        dz::TrackDeleteObject(brush, DUV_HERE);
    }
    return 1;
}

void EdgeBar::Draw(int x, int y, int w, int h, int barX, int barY) const {
    if (!active_) return;
    BitBlt(c_.destDC, c_.destX + x, c_.destY + y, w, h, c_.edgeBarDC, barX, barY, c_.rop);
}

void EdgeBar::Release() {
    if (!active_) return;
    SelectObject(c_.edgeBarDC, c_.edgeBarOldBitmap);
    dz::TrackDeleteObject(c_.edgeBarBitmap, DUV_HERE);
    dz::TrackDeleteDC(c_.edgeBarDC, DUV_HERE);
    c_.edgeBarDC = nullptr;
    c_.edgeBarBitmap = nullptr;
    c_.edgeBarOldBitmap = nullptr;
    active_ = false;
}

}  // namespace duv
