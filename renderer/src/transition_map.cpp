// The tagged runs, and the decoding of their screens that makes a frame from
// the caller's pictures (see transition_map.h).
#include <duvivu/transition_map.h>

#include <duvivu15r.h>
#include <duvivu15r_catalogue.h>

#include "dib.h"
#include "paced_run.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include <pthread.h>
#include <time.h>

namespace duvivu {
namespace {

using detail::kNever;
using detail::LONGLONG;

// ---- tags ------------------------------------------------------------------
// A tag is the 24 bits of colour a pixel carries through the GDI (the fourth
// byte is always 0 there).  Bit 23 says which picture the pixel is from.
// Run A keeps the low 23 bits of the pixel's index j; run B keeps the bits of
// j above those (hiBits of them, only for pictures of more than 2^23 pixels)
// and, below them, checkBits of the scramble j * M + K.  M and K are odd, so
// j * (M - 1) + K is odd and never 0 modulo a power of two: a copied pixel
// never shows the same colour in both runs, and a colour the effect made
// itself (the same in both runs) never decodes as a copy.
constexpr std::uint32_t kPictureBit = 1u << 23;
constexpr std::uint32_t kLowMask = kPictureBit - 1;
constexpr std::uint32_t kM = 0x9E3779B1u, kK = 0x6F4A7C15u;

struct TagCode {
    int hiBits = 0, checkBits = 23;
    std::uint32_t checkMask = kLowMask;
    std::uint32_t count = 0;

    explicit TagCode(std::uint32_t pixels) : count(pixels) {
        while ((std::uint64_t(kPictureBit) << hiBits) < pixels) ++hiBits;
        checkBits = 23 - hiBits;
        checkMask = (1u << checkBits) - 1;
    }
    std::uint32_t A(std::uint32_t picture, std::uint32_t j) const { return picture << 23 | (j & kLowMask); }
    std::uint32_t B(std::uint32_t picture, std::uint32_t j) const {
        return picture << 23 | (j >> 23) << checkBits | ((j * kM + kK) & checkMask);
    }
};

double CpuSeconds(clockid_t clock) {
    timespec ts{};
    return clock_gettime(clock, &ts) == 0 ? double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9 : 0.0;
}

inline std::uint32_t SwapRB(std::uint32_t p) { return (p & 0xFF00FF00u) | (p >> 16 & 0xFFu) | (p & 0xFFu) << 16; }
inline std::uint32_t Opaque(std::uint32_t bgrx, PixelOrder order) {
    return 0xFF000000u | ((order == PixelOrder::RGBA ? SwapRB(bgrx) : bgrx) & 0x00FFFFFFu);
}

// ---- a tagged run held between frames ----------------------------------------
// The transition runs on a thread of its own and stops, inside the clock
// read that reaches the instant asked for, until the next request.
class TaggedRun final : public detail::Sampler {
public:
    // The CPU time of its thread is added to *retiredCpu when it goes.
    TaggedRun(const Transition& t, int width, int height, const TagCode& code, bool runB, const detail::Span& span,
              bool skipUnseen, double* retiredCpu)
        : t_(t), run_(t_, transfer_), retiredCpu_(retiredCpu) {
        if (skipUnseen) run_.SkipUnseenSteps(span.ticks);
        error_ = run_.Open(width, height);
        if (error_.empty() && !to_.Create(width, height)) error_ = "the GDI cannot make the pictures' bitmaps";
        if (!error_.empty()) return;
        const std::uint32_t n = std::uint32_t(width) * std::uint32_t(height);
        std::uint32_t* from = run_.From().bits;
        for (std::uint32_t j = 0; j < n; ++j) {
            from[j] = runB ? code.B(0, j) : code.A(0, j);
            to_.bits[j] = runB ? code.B(1, j) : code.A(1, j);
        }
        transfer_ = detail::EffectTransfer(t_, to_);
        span_ = span;
    }
    ~TaggedRun() override {
        {
            std::lock_guard lock(m_);
            stop_ = true;
        }
        cv_.notify_all();
        if (thread_.joinable()) thread_.join();
        *retiredCpu_ += cpu_;
    }
    const std::string& error() const { return error_; }

    // The CPU time its thread has used so far.
    double Cpu() {
        std::lock_guard lock(m_);
        clockid_t clock;
        if (done_ || !thread_.joinable() || pthread_getcpuclockid(thread_.native_handle(), &clock) != 0) return cpu_;
        return CpuSeconds(clock);
    }

    // Asks the run to hold at the first clock read at or after `instant`
    // (kNever: at its end) and lets it move on there, on its own thread, while
    // the caller does something else.  Returns false when the run has passed
    // that instant and must be started again.
    bool Request(LONGLONG instant) {
        std::lock_guard lock(m_);
        if (instant < asked_) return false;
        asked_ = instant;
        if (!thread_.joinable()) {
            want_ = instant;
            thread_ = std::thread([this] { Work(); });
        } else if (!done_ && !(held_ && at_ >= instant)) {
            want_ = instant;
            cv_.notify_all();
        }
        return true;
    }
    // Waits until the run holds there (or has ended).
    void Wait() {
        std::unique_lock lock(m_);
        cv_.wait(lock, [&] { return done_ || (held_ && at_ >= asked_); });
    }
    // Where the screen stands: an instant, or kNever at the end.
    LONGLONG At() const { return done_ ? kNever : at_; }
    const std::uint32_t* Screen() const { return run_.Screen().bits; }
    int Result() const { return result_; }

    LONGLONG Reached(LONGLONG now) override {
        std::unique_lock lock(m_);
        at_ = now;
        held_ = true;
        cv_.notify_all();
        cv_.wait(lock, [&] { return stop_ || want_ > now; });
        held_ = false;
        if (stop_) {
            run_.Cancel();
            return kNever;
        }
        return want_;
    }
    // Asked at every clock read: no lock, the flag is atomic.
    bool Stop() override { return stop_.load(std::memory_order_acquire); }

private:
    void Work() {
        LONGLONG first;
        {
            std::lock_guard lock(m_);
            first = want_;
        }
        const int r = run_.Play(span_.delay, span_.clock, false, first, *this);
        const double cpu = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        std::lock_guard lock(m_);
        cpu_ = cpu;
        result_ = r;
        done_ = true;
        cv_.notify_all();
    }

    const Transition t_;
    Transfer transfer_;
    detail::PacedRun run_;
    Dib to_;
    std::string error_;
    detail::Span span_;
    double* retiredCpu_;
    double cpu_ = 0;

    std::thread thread_;
    std::mutex m_;
    std::condition_variable cv_;
    LONGLONG want_ = kNever, at_ = -1, asked_ = -1;
    bool held_ = false, done_ = false;
    std::atomic<bool> stop_{false};  // set under m_ as well, for the waits
    int result_ = 1;
};

// A real run that stops at one instant: the frame is what the screen shows
// there, written out before the effect draws on.
class StopAt final : public detail::Sampler {
public:
    StopAt(detail::PacedRun& run, std::uint32_t* out, PixelOrder order) : run_(run), out_(out), order_(order) {}
    LONGLONG Reached(LONGLONG) override {
        gdi::GdiFlush();
        Capture();
        reached = true;
        run_.Cancel();
        return kNever;
    }
    void Capture() {
        const Dib& s = run_.Screen();
        const std::size_t n = std::size_t(s.width) * std::size_t(s.height);
        for (std::size_t i = 0; i < n; ++i) out_[i] = Opaque(s.bits[i], order_);
    }
    bool reached = false;

private:
    detail::PacedRun& run_;
    std::uint32_t* out_;
    PixelOrder order_;
};

}  // namespace

struct TransitionMap::Impl {
    Impl(const Transition& tr, int w, int h, std::int64_t frames)
        : t(detail::Effective(tr, w, h, frames)), width(w), height(h), code(std::uint32_t(w) * std::uint32_t(h)) {}

    const Transition t;
    const int width, height;
    const TagCode code;
    std::string error;
    Stats stats;
    double retiredCpu = 0;  // of tagged runs gone

    bool measured = false;
    detail::Span span;

    std::unique_ptr<TaggedRun> a, b;
    // Where the tagged runs stood when their screens last held something
    // other than copies and own colours: that frame needs a real run.
    LONGLONG otherAt = -2;

    // The real run's bitmaps, made on first use.
    Transfer realTransfer;
    std::unique_ptr<detail::PacedRun> real;
    Dib realTo;

    std::size_t Pixels() const { return std::size_t(width) * std::size_t(height); }
    // Whether the runs may leave unsampled steps unshown (PacedRun::SkipUnseenSteps).
    bool SkipUnseen() const;
    bool Measure();
    bool StartTagged();
    bool Tagged(LONGLONG instant);
    bool Decode(const std::uint32_t* from, const std::uint32_t* to, std::uint32_t* out, PixelOrder order) const;
    bool RealRun(LONGLONG instant, const std::uint32_t* from, const std::uint32_t* to, std::uint32_t* out,
                 PixelOrder order);
    bool Frame(LONGLONG instant, const std::uint32_t* from, const std::uint32_t* to, std::uint32_t* out,
               PixelOrder order);
};

bool TransitionMap::Impl::Measure() {
    if (measured) return error.empty();
    measured = true;
    detail::PacedRun dry(t, realTransfer);
    Dib to;
    if (std::string e = dry.Open(width, height); !e.empty()) {
        error = e;
        return false;
    }
    if (!to.Create(width, height)) {
        error = "the GDI cannot make the pictures' bitmaps";
        return false;
    }
    realTransfer = detail::EffectTransfer(t, to);
    const int r = dry.Measure(span);
    realTransfer = nullptr;
    if (r != ResultSuccess) {
        error = "the transition failed with result " + std::to_string(r);
        return false;
    }
    return true;
}

bool TransitionMap::Impl::SkipUnseen() const {
    const DuvEffectInfo* info = DuvCatalogueFind(t.effect);
    return info && (info->traits & DuvTraitIndependentSteps) && t.passes <= 1 && ((t.rop >> 16) & 0xFF) == 0xCC &&
           !t.transparentColor && span.clock == detail::Span::Pauses;
}

bool TransitionMap::Impl::StartTagged() {
    b.reset();
    a.reset();
    ++stats.restarts;
    otherAt = -2;
    a = std::make_unique<TaggedRun>(t, width, height, code, false, span, SkipUnseen(), &retiredCpu);
    b = std::make_unique<TaggedRun>(t, width, height, code, true, span, SkipUnseen(), &retiredCpu);
    if (!a->error().empty()) error = a->error();
    if (!b->error().empty()) error = b->error();
    return error.empty();
}

// Brings both tagged runs to `instant`.
bool TransitionMap::Impl::Tagged(LONGLONG instant) {
    if (!a && !StartTagged()) return false;
    // Both runs are always asked for the same instants: both can go on, or
    // neither.  They move on side by side where there are cores for both.
    if (!a->Request(instant) || !b->Request(instant)) {
        if (!StartTagged()) return false;
        a->Request(instant);
        b->Request(instant);
    }
    a->Wait();
    b->Wait();
    if (a->Result() != ResultSuccess || b->Result() != ResultSuccess) {
        error = "the transition failed with result " + std::to_string(a->Result() != ResultSuccess ? a->Result() : b->Result());
        return false;
    }
    return true;
}

// One pass over both screens that writes the frame as it decodes it: a pixel
// whose tags say "FROM at j" or "TO at j" is that picture's pixel j, one that
// shows the same colour in both runs is that colour; anything else (a blend)
// ends the pass with false, and the frame needs a real run.
//
// A copied pixel begins a run that follows its copies (j, j + 1, ...) as far
// as they go, copied in one piece.  Where such runs are short and stand where
// they started (a dissolve's cells), the pixels after them are taken eight at
// a time while all eight are in place, each from whichever picture it shows.
bool TransitionMap::Impl::Decode(const std::uint32_t* from, const std::uint32_t* to, std::uint32_t* out,
                                 PixelOrder order) const {
    const std::uint32_t* sa = a->Screen();
    const std::uint32_t* sb = b->Screen();
    const std::uint32_t hiMask = (1u << code.hiBits) - 1;
    const std::uint32_t n = code.count;
    constexpr std::uint32_t kColour = 0x00FFFFFFu;
    auto differs = [&](std::uint32_t at, std::uint32_t picture, std::uint32_t j) {
        return ((sa[at] & kColour) ^ code.A(picture, j)) | ((sb[at] & kColour) ^ code.B(picture, j));
    };
    std::uint32_t i = 0;
    while (i < n) {
        const std::uint32_t va = sa[i] & kColour, vb = sb[i] & kColour;
        if (va == vb) {
            const std::uint32_t colour = Opaque(va, order);
            std::uint32_t e = i + 1;
            while (e < n && (sa[e] & kColour) == va && (sb[e] & kColour) == va) ++e;
            std::fill(out + i, out + e, colour);
            i = e;
            continue;
        }
        const std::uint32_t picture = va >> 23;
        const std::uint32_t j = ((vb >> code.checkBits) & hiMask) << 23 | (va & kLowMask);
        if (picture != vb >> 23 || j >= n || code.B(picture, j) != vb) return false;
        // The run of copies that follow j: one by one for its first eight
        // pixels (a turned or mirrored picture's runs are one pixel long),
        // then eight at a time while all of them follow (a loop the compiler
        // turns into vector compares), then one by one.
        std::uint32_t e = i + 1, k = j + 1;
        while (e - i < 8 && e < n && k < n && !differs(e, picture, k)) ++e, ++k;
        if (e - i == 8) {
            while (e + 8 <= n && std::uint64_t(k) + 8 <= n) {
                std::uint32_t bad = 0;
                for (std::uint32_t q = 0; q < 8; ++q) bad |= differs(e + q, picture, k + q);
                if (bad) break;
                e += 8;
                k += 8;
            }
            for (; e < n && k < n && !differs(e, picture, k); ++e, ++k) {
            }
        }
        const std::uint32_t* source = (picture ? to : from) + j;
        if (e - i == 1)
            out[i] = *source;
        else
            std::memcpy(out + i, source, std::size_t(e - i) * 4);
        const bool shortInPlace = j == i && e - i < 8;
        i = e;
        if (!shortInPlace) continue;
        while (i + 8 <= n) {
            std::uint32_t picked[8];
            std::uint32_t bad = 0;
            for (std::uint32_t q = 0; q < 8; ++q) {
                const std::uint32_t at = i + q;
                const std::uint32_t ca = sa[at] & kColour, cb = sb[at] & kColour;
                const std::uint32_t isTo = ca >> 23;
                bad |= (ca ^ code.A(isTo, at)) | (cb ^ code.B(isTo, at));
                picked[q] = isTo ? to[at] : from[at];
            }
            if (bad) break;
            std::memcpy(out + i, picked, sizeof picked);
            i += 8;
        }
    }
    return true;
}

bool TransitionMap::Impl::RealRun(LONGLONG instant, const std::uint32_t* from, const std::uint32_t* to,
                                  std::uint32_t* out, PixelOrder order) {
    // A fresh screen for every run: an effect may leave its settings (a
    // stretch mode, a brush origin) in the DC it drew on.
    real = std::make_unique<detail::PacedRun>(t, realTransfer);
    if (SkipUnseen()) real->SkipUnseenSteps(span.ticks);
    if (std::string e = real->Open(width, height); !e.empty()) {
        error = e;
        return false;
    }
    if (!realTo.dc && !realTo.Create(width, height)) {
        error = "the GDI cannot make the pictures' bitmaps";
        return false;
    }
    if (!realTransfer) realTransfer = detail::EffectTransfer(t, realTo);
    const std::size_t n = Pixels();
    if (order == PixelOrder::RGBA) {
        // Straight into the bitmaps, as LoadRaw would store the B, G, R words.
        std::uint32_t* f = real->From().bits;
        std::uint32_t* g = realTo.bits;
        for (std::size_t i = 0; i < n; ++i) f[i] = SwapRB(from[i]) & 0x00FFFFFFu;
        for (std::size_t i = 0; i < n; ++i) g[i] = SwapRB(to[i]) & 0x00FFFFFFu;
    } else {
        real->LoadFrom(from);
        realTo.LoadRaw(to);
    }
    StopAt stop(*real, out, order);
    const int r = real->Play(span.delay, span.clock, false, instant, stop);
    if (!stop.reached && r != ResultSuccess) {
        error = "the transition failed with result " + std::to_string(r);
        return false;
    }
    if (!stop.reached) stop.Capture();
    ++stats.realRuns;
    return true;
}

bool TransitionMap::Impl::Frame(LONGLONG instant, const std::uint32_t* from, const std::uint32_t* to,
                                std::uint32_t* out, PixelOrder order) {
    if (!ComposesColours(t)) {
        if (!Tagged(instant)) return false;
        if (otherAt != a->At()) {
            if (Decode(from, to, out, order)) {
                ++stats.replayed;
                return true;
            }
            otherAt = a->At();
        }
    }
    return RealRun(instant, from, to, out, order);
}

TransitionMap::TransitionMap(const Transition& t, int width, int height, std::int64_t frames)
    : impl_(std::make_unique<Impl>(t, std::max(width, 0), std::max(height, 0), std::max<std::int64_t>(frames, 2))) {
    impl_->error = detail::CheckSize(width, height);
    if (impl_->error.empty()) impl_->error = detail::CheckRect(t, width, height);
    if (impl_->error.empty() && t.passes > 64) impl_->error = "at most 64 passes";
}

TransitionMap::~TransitionMap() = default;

const std::string& TransitionMap::error() const { return impl_->error; }
int TransitionMap::width() const { return impl_->width; }
int TransitionMap::height() const { return impl_->height; }
TransitionMap::Stats TransitionMap::stats() const {
    Stats s = impl_->stats;
    s.taggedCpuSeconds = impl_->retiredCpu + (impl_->a ? impl_->a->Cpu() : 0) + (impl_->b ? impl_->b->Cpu() : 0);
    return s;
}

bool TransitionMap::ComposesColours(const Transition& t) {
    return (t.effect >= 24000 && t.effect <= 24002) || t.transparentColor.has_value() || ((t.rop >> 16) & 0xFF) != 0xCC;
}

bool TransitionMap::Compose(std::int64_t index, std::int64_t frames, const std::uint32_t* from,
                            const std::uint32_t* to, std::uint32_t* out, PixelOrder order) {
    if (!impl_->error.empty() || !from || !to || !out) return false;
    if (index <= 0 || frames < 2) {
        std::memcpy(out, from, impl_->Pixels() * 4);
        return true;
    }
    if (!impl_->Measure()) return false;
    const LONGLONG instant = index >= frames - 1 ? kNever : detail::FrameInstant(index, frames, impl_->span.ticks);
    return impl_->Frame(instant, from, to, out, order);
}

bool TransitionMap::ComposeAt(double progress, const std::uint32_t* from, const std::uint32_t* to,
                              std::uint32_t* out, PixelOrder order) {
    if (!impl_->error.empty() || !from || !to || !out) return false;
    if (!(progress > 0)) {
        std::memcpy(out, from, impl_->Pixels() * 4);
        return true;
    }
    if (!impl_->Measure()) return false;
    const LONGLONG instant = progress >= 1 ? kNever : detail::ProgressInstant(progress, impl_->span.ticks);
    return impl_->Frame(instant, from, to, out, order);
}

}  // namespace duvivu
