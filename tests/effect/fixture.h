// Shared fixtures of the effect tests: 32-bpp canvases whose pixels the
// tests read directly, a status callback that records what it is told, and
// a call of the entry point with every argument named.
#pragma once

#include <duvivu15r.h>
#include <gdi/soft.h>
#include <kernel/dizazi15d.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace duvtest {

using namespace gdi;

// A memory DC onto a top-down 32-bpp DIB section.
class Canvas {
public:
    Canvas(int width, int height) : width_(width), height_(height) {
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        dc_ = CreateCompatibleDC(nullptr);
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        bits_ = static_cast<std::uint32_t*>(bits);
        old_ = SelectObject(dc_, bitmap_);
    }
    ~Canvas() {
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC dc() const { return dc_; }
    int width() const { return width_; }
    int height() const { return height_; }
    std::uint32_t& at(int x, int y) { return bits_[std::size_t(y) * width_ + x]; }
    std::uint32_t at(int x, int y) const { return bits_[std::size_t(y) * width_ + x]; }
    void Fill(const std::function<std::uint32_t(int, int)>& f) {
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) at(x, y) = f(x, y);
    }
    std::vector<std::uint32_t> Pixels() const {
        return std::vector<std::uint32_t>(bits_, bits_ + std::size_t(width_) * height_);
    }

private:
    int width_, height_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    std::uint32_t* bits_ = nullptr;
};

// Installs a status callback for its lifetime; records every percentage and
// answers stopValue at call number stopAt (0-based), 1 otherwise.
class StatusLog {
public:
    explicit StatusLog(int stopAt = -1, int stopValue = 0) : stopAt_(stopAt), stopValue_(stopValue) {
        dz::SetStatusCallback(&StatusLog::Callback, reinterpret_cast<std::uintptr_t>(this));
    }
    ~StatusLog() { dz::SetStatusCallback(nullptr, 0); }
    StatusLog(const StatusLog&) = delete;
    StatusLog& operator=(const StatusLog&) = delete;

    std::vector<std::uint32_t> percents;
    std::function<void()> onCall;  // runs inside each call, before the answer

private:
    static int Callback(std::uint32_t percent, std::uintptr_t user) {
        auto* self = reinterpret_cast<StatusLog*>(user);
        self->percents.push_back(percent);
        if (self->onCall) self->onCall();
        return int(self->percents.size()) - 1 == self->stopAt_ ? self->stopValue_ : 1;
    }
    int stopAt_, stopValue_;
};

// Every argument of the entry point, with the defaults of a plain one-pass
// copy; tests change what they exercise.
struct Blt {
    HDC destDC = nullptr;
    int destX = 0, destY = 0, width = 0, height = 0;
    HDC srcDC = nullptr;
    int srcX = 0, srcY = 0;
    int effect = 1000, grain = 1;
    std::uint32_t delay = 0;
    int speed = 20, cycles = 1, pass = 1, passCount = 1;
    int transparent = 0;
    COLORREF transparentColor = 0;
    int edgeBarWidth = 0;
    COLORREF edgeBarColor = 0;
    std::uint32_t rop = SRCCOPY;

    int Run() const {
        return Qor_EfxEffectBlt(destDC, destX, destY, width, height, srcDC, srcX, srcY, effect, grain, delay, speed,
                                cycles, pass, passCount, transparent, transparentColor, edgeBarWidth, edgeBarColor,
                                rop);
    }
};

// A transfer as the tests write it: destination rectangle relative to the
// transfer rectangle and the source point relative to the source origin.
// A transfer from another DC than the source (the edge bar) keeps its raw
// source point and is marked.
struct Xfer {
    int x, y, w, h, sx, sy;
    bool bar = false;
    bool operator==(const Xfer&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const Xfer& t) {
    return os << "(" << t.x << "," << t.y << " " << t.w << "x" << t.h << " from " << (t.bar ? "bar " : "") << t.sx
              << "," << t.sy << ")";
}

// Records the BitBlts into a DC for its lifetime.
class BltLog {
public:
    explicit BltLog(HDC dc) : dc_(dc) { soft::SetRecorder(dc, &ops_); }
    ~BltLog() { soft::SetRecorder(dc_, nullptr); }
    BltLog(const BltLog&) = delete;
    BltLog& operator=(const BltLog&) = delete;

    // The BitBlts made so far, relative to the given origins; transfers
    // from any other DC than src are marked as bar transfers.
    std::vector<Xfer> Blts(int destX = 0, int destY = 0, HDC src = nullptr, int srcX = 0, int srcY = 0) const {
        std::vector<Xfer> out;
        for (const auto& op : ops_) {
            if (op.kind != soft::OpKind::BitBlt) continue;
            if (src && op.src != src)
                out.push_back({op.x - destX, op.y - destY, op.width, op.height, op.srcX, op.srcY, true});
            else
                out.push_back({op.x - destX, op.y - destY, op.width, op.height, op.srcX - srcX, op.srcY - srcY});
        }
        return out;
    }
    const soft::Recording& ops() const { return ops_; }

private:
    HDC dc_;
    soft::Recording ops_;
};

// A source-side transfer of (x, y, w, h): the source point equals the
// destination point, as every plain transfer reads it.
inline Xfer Same(int x, int y, int w, int h) { return {x, y, w, h, x, y}; }
inline Xfer Bar(int x, int y, int w, int h, int bx, int by) { return {x, y, w, h, bx, by, true}; }

}  // namespace duvtest
