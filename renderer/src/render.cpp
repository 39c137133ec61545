// The transition runner: 32-bpp top-down DIB sections (FROM, the screen,
// and TO where the renderer makes the transfer itself), a virtual
// performance counter, and a sampler that copies nothing but hands the
// screen to the caller whenever the transition's clock crosses a frame
// boundary.  What runs on the screen is a Transfer: Qor_EfxEffectBlt from
// TO for a transition between two pictures, or a library call that runs
// the transfer itself; the sampler cannot tell them apart.
//
// The transition's clock is its pauses.  A routine that does not pause but
// reports progress is timed by its reports, one unit each; one that does
// neither (the waves) by its copies to the screen, each of which is then
// one frame.
#include <duvivu/defaults.h>
#include <duvivu/render.h>

#include <duvivu15r.h>
#include <duvivu15r_catalogue.h>
#include <gdi/soft.h>
#include <kernel/dizazi15d.h>

#include "dib.h"
#include "paced_run.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace duvivu {
namespace detail {

using namespace gdi;

namespace {
// Virtual time as a pause reads it.  A pause's first read (the one after it
// asks the frequency) moves time on by a hundredth of the delay, at least a
// microsecond; each later read by the whole delay, at least that hundredth.
// Every pause in the library is the run's delay, so each ends on its second
// read and lasts d * 1.01 ms: where a clock moving a hundredth at every read
// would have ended it after about 100 reads, with the same instant at the
// start and the end of every pause.  The screen only changes between pauses
// and a frame is the screen at the first read at or after its instant, so the
// frames are those of that finer clock; it reads a pause twice, not 101 times
// (a grain-1 dissolve at 1080p makes millions of pauses, in every run).
constexpr LONGLONG kMinQuantum = 1'000;
constexpr LONGLONG QuantumFor(std::uint32_t delayMs) {
    return std::max<LONGLONG>(kMinQuantum, LONGLONG(delayMs) * 1'000'000 / 100);
}
constexpr LONGLONG StrideFor(std::uint32_t delayMs) {
    return std::max<LONGLONG>(QuantumFor(delayMs), LONGLONG(delayMs) * 1'000'000);
}
constexpr LONGLONG kReportUnit = 1'000'000;  // a report's or a copy's worth of time when nothing pauses

constexpr COLORREF ToColorRef(std::uint32_t rgb) { return RGB(BYTE(rgb >> 16), BYTE(rgb >> 8), BYTE(rgb)); }

EffectArgs ArgsOf(const Transition& t, std::uint32_t delay, int pass, int passes) {
    EffectArgs a;
    a.effect = t.effect;
    a.grain = t.grain;
    a.delay = delay;
    a.speed = t.speed;
    a.cycles = t.cycles;
    a.pass = pass;
    a.passCount = passes;
    a.transparent = t.transparentColor ? 1 : 0;
    a.transparentColor = t.transparentColor ? ToColorRef(*t.transparentColor) : 0;
    a.edgeBarWidth = t.edgeBarWidth;
    a.edgeBarColor = ToColorRef(t.edgeBarColor);
    a.rop = t.rop;
    return a;
}

// Installs the thread's clock and status callback, and restores the ones it
// found on every way out.
struct HookGuard {
    std::uintptr_t oldUser = 0;
    dz::StatusCallback oldCallback = nullptr;
    HookGuard(soft::Clock* clock, dz::StatusCallback cb, std::uintptr_t user) {
        oldCallback = dz::QueryStatusCallback(&oldUser);
        dz::SetStatusCallback(cb, user);
        soft::SetClock(clock);
    }
    ~HookGuard() {
        soft::SetClock(nullptr);
        dz::SetStatusCallback(oldCallback, oldUser);
    }
    HookGuard(const HookGuard&) = delete;
    HookGuard& operator=(const HookGuard&) = delete;
};

// Drawing off on this thread for the guard's life.
struct DiscardGuard {
    DiscardGuard() { soft::DiscardDrawing(true); }
    ~DiscardGuard() { soft::DiscardDrawing(false); }
    DiscardGuard(const DiscardGuard&) = delete;
    DiscardGuard& operator=(const DiscardGuard&) = delete;
};
}  // namespace

LONGLONG FrameInstant(std::int64_t index, std::int64_t frames, LONGLONG span) {
    if (span <= 0 || frames < 2) return kNever;
    const __int128 num = __int128(index) * span, den = frames - 1;
    const __int128 t = (num + den - 1) / den;
    return t >= __int128(kNever) ? kNever : LONGLONG(t);
}

LONGLONG ProgressInstant(double progress, LONGLONG span) {
    if (span <= 0) return kNever;
    const long double t = (long double)progress * (long double)span;
    const long double whole = std::nearbyint(t);
    const long double ticks = std::fabs(t - whole) < 1e-4L ? whole : std::ceil(t);
    return ticks >= (long double)kNever ? kNever : std::max<LONGLONG>(0, LONGLONG(ticks));
}

Transition Effective(const Transition& t, int width, int height, std::int64_t frames) {
    const Rect area = t.rect.value_or(Rect{0, 0, width, height});
    return WithDefaults(t, area.width, area.height, frames);
}

std::uint32_t PacedDelay(const Transition& t) { return t.delay == 0 ? 1 : t.delay; }

std::string CheckSize(int width, int height) {
    if (width <= 0 || height <= 0) return "the pictures must have a non-zero size";
    if (width > kMaxSide || height > kMaxSide) return "pictures are limited to 16384 pixels a side";
    return {};
}

std::string CheckRect(const Transition& t, int width, int height) {
    if (!t.rect) return {};
    const Rect& r = *t.rect;
    if (r.x < 0 || r.y < 0 || r.width <= 0 || r.height <= 0 || r.width > width - r.x || r.height > height - r.y)
        return "the rectangle must lie inside the picture";
    return {};
}

Transfer EffectTransfer(const Transition& t, const Dib& to) {
    const Rect r = t.rect.value_or(Rect{0, 0, to.width, to.height});
    const HDC source = to.dc;
    return [r, source](HDC screen, int, int, const EffectArgs& a) {
        return Qor_EfxEffectBlt(screen, r.x, r.y, r.width, r.height, source, r.x, r.y, a.effect, a.grain, a.delay,
                                a.speed, a.cycles, a.pass, a.passCount, a.transparent, a.transparentColor,
                                a.edgeBarWidth, a.edgeBarColor, a.rop);
    };
}

std::string PacedRun::Open(int width, int height) {
    if (std::string e = CheckSize(width, height); !e.empty()) return e;
    if (!from_.Create(width, height) || !screen_.Create(width, height))
        return "the GDI cannot make the pictures' bitmaps";
    // The library stretches with whatever mode its caller set; the screen's
    // default would AND shrunk pixels together.
    SetStretchBltMode(screen_.dc, t_.stretchMode);
    return {};
}

LONGLONG PacedRun::Frequency() {
    pauseBegins_ = true;
    if (skipping_) SkipStep(false);
    return kFrequency;
}

void PacedRun::SkipStep(bool skip) {
    if (skip == skipping_) return;
    skipping_ = skip;
    soft::DiscardDrawing(skip);
}

// A pause's first read moves virtual time on by the quantum, each later one
// by the stride (see QuantumFor).
LONGLONG PacedRun::Count() {
    // A cancellation ends the pause being read out, not only the next
    // report: the library's pauses read this clock until their time is up.
    if (!cancelled_ && sampler_ && sampler_->Stop()) Cancel();
    if (cancelled_) {
        // Stopped: every pause ends on its first read.  It reads 0 and then
        // the longest pause there is, exactly, so that the elapsed time
        // neither wraps nor overflows however many pauses the routine makes
        // before it next reports and is stopped; the one under way when it
        // stopped reads its own start plus that.
        if (pauseBegins_) pauseStart_ = 0;
        now_ = pauseBegins_ ? 0 : pauseStart_ + kLongestPause;
        pauseBegins_ = false;
        return now_;
    }
    const bool begins = pauseBegins_;
    now_ += begins ? quantum_ : stride_;
    if (begins) pauseStart_ = now_;
    pauseBegins_ = false;
    if (now_ >= next_ && !dryRun_ && sampler_) next_ = sampler_->Reached(now_);
    if (skipUnseen_ && !begins && !cancelled_ && !dryRun_) {
        // The pause ends here (every pause is the delay: two reads).  The
        // step drawn before the next one is seen only if a read of that
        // pause reaches the instant asked for, or if it is the last pause.
        const LONGLONG pause = quantum_ + stride_;
        SkipStep(now_ + pause < spanEnd_ && next_ > now_ + pause);
    }
    return now_;
}

int PacedRun::StatusThunk(std::uint32_t percent, std::uintptr_t user) {
    return reinterpret_cast<PacedRun*>(user)->OnStatus(percent);
}

void PacedRun::CopyThunk(void* user) { static_cast<PacedRun*>(user)->OnCopy(); }

void PacedRun::OnCopy() {
    ++copies_;
    if (dryRun_ || cancelled_ || !sampler_) return;
    if (clock_ == Span::Copies) {
        now_ += kReportUnit;
        if (now_ >= next_) next_ = sampler_->Reached(now_);
    } else {
        sampler_->Copied(now_ == 0 && reports_ == 0);
    }
}

int PacedRun::OnStatus(std::uint32_t percent) {
    ++reports_;
    if (!cancelled_ && sampler_ && sampler_->Stop()) Cancel();
    if (cancelled_) return 0;
    if (dryRun_) return dz::kGoOn;
    if (clock_ == Span::Reports) {
        // Nothing pauses, so each report is one unit of the transition's
        // clock; the screen is current here.
        now_ += kReportUnit;
        if (now_ >= next_) next_ = sampler_->Reached(now_);
        if (cancelled_) return 0;
    }
    if (!sampler_->Report(pass_, percent)) Cancel();
    return cancelled_ ? 0 : 1;
}

void PacedRun::Cancel() {
    if (cancelled_) return;
    cancelled_ = true;
    // Every pause still to come ends on its first read (see Count).
    next_ = kNever;
}

int PacedRun::RunPasses(std::uint32_t delay) {
    const int passes = std::max(1, t_.passes);
    int result = ResultSuccess;
    for (pass_ = 1; pass_ <= passes && !cancelled_; ++pass_) {
        result = transfer_(screen_.dc, screen_.width, screen_.height, ArgsOf(t_, delay, pass_, passes));
        if (result != ResultSuccess) break;
    }
    pass_ = std::min(pass_, passes);
    return result;
}

int PacedRun::Measure(Span& span, Sampler* observer) {
    HookGuard hooks(this, &PacedRun::StatusThunk, reinterpret_cast<std::uintptr_t>(this));
    sampler_ = observer;
    dryRun_ = true;
    now_ = 0;
    next_ = kNever;
    reports_ = 0;
    copies_ = 0;
    span = Span{};
    span.delay = PacedDelay(t_);
    quantum_ = QuantumFor(span.delay);
    stride_ = StrideFor(span.delay);
    // The run only counts: the GDI draws nothing on this thread meanwhile,
    // so the transition's pictures are paid for once, in the real run.
    IntersectClipRect(screen_.dc, 0, 0, 0, 0);
    soft::SetTransferObserver(screen_.dc, &PacedRun::CopyThunk, this);
    const DiscardGuard discard;
    int result = RunPasses(span.delay);
    if (result == ResultSuccess && now_ == 0 && reports_ == 0 && copies_ > 0 && span.delay != t_.delay) {
        // Nothing paused: the delay is not a pause for this code, so it
        // runs with the one asked for, and its copies are counted again.
        span.delay = t_.delay;
        copies_ = 0;
        result = RunPasses(span.delay);
    }
    soft::SetTransferObserver(screen_.dc, nullptr, nullptr);
    SelectClipRgn(screen_.dc, nullptr);
    dryRun_ = false;
    sampler_ = nullptr;
    if (now_ > 0) {
        span.ticks = now_;
    } else if (reports_ > 0) {
        span.ticks = reports_ * kReportUnit;
        span.clock = Span::Reports;
    } else if (copies_ > 0) {
        span.ticks = copies_ * kReportUnit;
        span.clock = Span::Copies;
    }
    return result;
}

int PacedRun::Play(std::uint32_t delay, Span::Clock clock, bool watchCopies, LONGLONG first, Sampler& sampler) {
    HookGuard hooks(this, &PacedRun::StatusThunk, reinterpret_cast<std::uintptr_t>(this));
    sampler_ = &sampler;
    clock_ = clock;
    cancelled_ = false;
    now_ = 0;
    quantum_ = QuantumFor(delay);
    stride_ = StrideFor(delay);
    next_ = first;
    reports_ = 0;
    copies_ = 0;
    BitBlt(screen_.dc, 0, 0, screen_.width, screen_.height, from_.dc, 0, 0, SRCCOPY);
    if (releaseFrom_) {
        from_.Release();
        soft::ReleaseKeptSurfaceMemory();
    }
    watchCopies = watchCopies || clock == Span::Copies;
    if (watchCopies) soft::SetTransferObserver(screen_.dc, &PacedRun::CopyThunk, this);
    const int result = RunPasses(delay);
    SkipStep(false);
    if (watchCopies) soft::SetTransferObserver(screen_.dc, nullptr, nullptr);
    GdiFlush();
    sampler_ = nullptr;
    return result;
}

}  // namespace detail

namespace {

using namespace gdi;
using detail::kNever;
using detail::LONGLONG;

// The renderer's sampler: hands the screen to the caller whenever the
// transition's clock crosses a frame boundary, and reports progress.
class Runner final : public detail::Sampler {
public:
    Runner(const Transition& t, const Timing& timing, const FrameCallback& onFrame, const Transfer& transfer)
        : t_(t), timing_(timing), onFrame_(onFrame), run_(t_, transfer) {}

    // The first picture is copied into the GDI's bitmaps; with release set
    // the caller's copy is freed right after, so that a long run holds it once.
    Result Run(Image& from, bool release);

    LONGLONG Reached(LONGLONG now) override;
    bool Report(int pass, std::uint32_t percent) override;
    void Copied(bool first) override;
    bool Stop() override { return CancelRequested(); }

private:
    bool Emit(std::int64_t index);
    LONGLONG BoundaryOf(std::int64_t index) const;
    LONGLONG Aim() const { return nextIndex_ <= cap_ ? BoundaryOf(nextIndex_) : kNever; }
    bool CancelRequested() const {
        return run_.Cancelled() || (timing_.cancel && timing_.cancel->load(std::memory_order_relaxed));
    }
    void ReportProgress();

    Transition t_;  // with the family's defaults filled in by Run
    const Timing& timing_;
    const FrameCallback& onFrame_;
    detail::PacedRun run_;

    bool paced_ = false;
    detail::Span span_;
    std::int64_t nextIndex_ = 1;
    std::int64_t cap_ = INT64_MAX;  // highest index the sampler may deliver while the library runs
    std::int64_t expected_ = 0;
    std::int64_t delivered_ = 0;
    std::uint32_t percent_ = 0;
    int percentPass_ = 1;  // the pass percent_ belongs to
    // On the library's own clock, while nothing has paused or reported, the
    // screen's copies are the frames; the last one handed out may be the end.
    bool endShown_ = false;
};

void Runner::Copied(bool first) {
    if (paced_ || !first || run_.Cancelled()) return;
    if (Emit(nextIndex_)) ++nextIndex_;
    endShown_ = true;
}

LONGLONG Runner::BoundaryOf(std::int64_t index) const {
    if (paced_) return detail::FrameInstant(index, expected_, span_.ticks);
    const long double ticks = std::ceil((long double)index / (long double)timing_.fps * detail::kFrequency);
    return ticks >= (long double)kNever ? kNever : LONGLONG(ticks);
}

bool Runner::Emit(std::int64_t index) {
    if (CancelRequested()) {
        run_.Cancel();
        return false;
    }
    GdiFlush();
    const Dib& screen = run_.Screen();
    Frame f;
    f.pixels = screen.bits;
    f.width = screen.width;
    f.height = screen.height;
    f.index = index;
    f.time = double(index) / timing_.fps;
    ++delivered_;
    if (!onFrame_(f)) {
        run_.Cancel();
        return false;
    }
    ReportProgress();
    return true;
}

LONGLONG Runner::Reached(LONGLONG now) {
    while (nextIndex_ <= cap_ && now >= BoundaryOf(nextIndex_)) {
        if (!Emit(nextIndex_)) return kNever;
        ++nextIndex_;
    }
    return Aim();
}

bool Runner::Report(int pass, std::uint32_t percent) {
    percent_ = percent;
    percentPass_ = pass;
    if (CancelRequested()) return false;
    ReportProgress();
    return true;
}

void Runner::ReportProgress() {
    if (!timing_.onProgress) return;
    Progress p;
    p.frames = delivered_;
    p.expectedFrames = expected_;
    if (expected_ > 0) {
        p.fraction = double(delivered_) / double(expected_);
    } else {
        const std::uint32_t percent = run_.Pass() == percentPass_ ? percent_ : 0;
        p.fraction = (double(run_.Pass() - 1) + percent / 100.0) / double(std::max(1, t_.passes));
    }
    p.fraction = std::clamp(p.fraction, 0.0, 1.0);
    timing_.onProgress(p);
}

std::string CheckPicture(const Image& img) {
    if (img.empty() || img.pixels.size() != std::size_t(img.width) * std::size_t(img.height))
        return "the pictures must have a non-zero size";
    return detail::CheckSize(img.width, img.height);
}

Result Runner::Run(Image& from, bool release) {
    Result res;
    res.error = CheckPicture(from);
    if (!res.error.empty()) return res;
    if (!timing_.still && (!(timing_.fps > 0) || timing_.fps > 1000)) {
        res.error = "the frame rate must be above 0 and at most 1000";
        return res;
    }
    if (!timing_.still && (timing_.duration < 0 || !std::isfinite(timing_.duration))) {
        res.error = "the duration must be a positive number of seconds";
        return res;
    }
    res.error = run_.Open(from.width, from.height);
    if (!res.error.empty()) return res;
    run_.LoadFrom(from);
    if (release) from = Image{};
    const std::int64_t nominalFrames =
        timing_.duration > 0 ? std::max<std::int64_t>(2, std::llround(timing_.duration * timing_.fps)) : 60;
    t_ = detail::Effective(t_, run_.Screen().width, run_.Screen().height, nominalFrames);

    if (timing_.still) {
        // Nothing is sampled while the call runs, and it need not pause.
        expected_ = 1;
        cap_ = -1;
        res.libraryResult = run_.Play(0, detail::Span::Pauses, false, kNever, *this);
        res.cancelled = CancelRequested();
        if (res.libraryResult == ResultSuccess && !res.cancelled) Emit(0);
        res.cancelled = CancelRequested();
        if (res.cancelled && res.libraryResult == 0) res.libraryResult = ResultSuccess;
        res.frames = delivered_;
        res.duration = 0;
        return res;
    }
    paced_ = timing_.duration > 0;
    std::uint32_t delay = t_.delay;
    if (paced_) {
        // A dry run that draws nothing measures the transition's own
        // length; the real run is then scaled to fit.
        const int dry = run_.Measure(span_, this);
        delay = span_.delay;
        if (dry != ResultSuccess && !run_.Cancelled()) {
            res.libraryResult = dry;
            return res;
        }
        expected_ = std::max<std::int64_t>(2, std::llround(timing_.duration * timing_.fps));
        cap_ = expected_ - 2;
    }

    // Frame 0 is the first picture, delivered before anything is drawn.
    {
        const Dib& screen = run_.Screen();
        BitBlt(screen.dc, 0, 0, screen.width, screen.height, run_.From().dc, 0, 0, SRCCOPY);
    }
    nextIndex_ = 1;
    run_.ReleaseFromOnPlay();
    if (!Emit(0)) {
        res.cancelled = true;
        res.frames = delivered_;
        return res;
    }
    // Paced, the copies matter only when they are the clock; on the
    // library's own clock, until something pauses or reports.
    res.libraryResult = run_.Play(delay, paced_ ? span_.clock : detail::Span::Pauses, !paced_, Aim(), *this);
    const bool stopped = CancelRequested();
    if (!stopped) {
        // The end: what the transition leaves on the screen is the last frame.
        const std::int64_t last = paced_ ? expected_ - 1 : nextIndex_ - (endShown_ && run_.Untimed() ? 1 : 0);
        while (nextIndex_ <= last && Emit(nextIndex_)) ++nextIndex_;
        if (!paced_) expected_ = delivered_;
    }
    res.cancelled = CancelRequested();
    if (res.cancelled && res.libraryResult == 0) res.libraryResult = ResultSuccess;
    res.frames = delivered_;
    res.duration = double(delivered_) / timing_.fps;
    return res;
}

// The transfer of RunTransition: the TO picture through Qor_EfxEffectBlt.
Result TransitionBetween(Image& from, Image& to, bool release, const Transition& t, const Timing& timing,
                         const FrameCallback& onFrame) {
    Result res;
    res.error = CheckPicture(from);
    if (res.error.empty()) res.error = CheckPicture(to);
    if (res.error.empty() && (from.width != to.width || from.height != to.height))
        res.error = "the two pictures must have the same, non-zero size";
    if (res.error.empty()) res.error = detail::CheckRect(t, from.width, from.height);
    if (!res.error.empty()) return res;
    Dib target;
    if (!target.Create(to.width, to.height)) {
        res.error = "the GDI cannot make the pictures' bitmaps";
        return res;
    }
    target.Load(to);
    if (release) to = Image{};
    const Transfer transfer = detail::EffectTransfer(t, target);
    Runner runner(t, timing, onFrame, transfer);
    return runner.Run(from, release);
}

Image DrawLocked(const Image& background, const Drawing& drawing, int& libraryResult, std::string& error) {
    libraryResult = ResultSuccess;
    error = CheckPicture(background);
    if (!error.empty()) return {};
    Dib canvas;
    if (!canvas.Create(background.width, background.height)) {
        error = "the GDI cannot make the pictures' bitmaps";
        return {};
    }
    canvas.Load(background);
    libraryResult = drawing(canvas.dc, canvas.width, canvas.height);
    if (libraryResult != ResultSuccess) return {};
    GdiFlush();
    Image out;
    out.width = canvas.width;
    out.height = canvas.height;
    out.pixels.resize(std::size_t(out.width) * std::size_t(out.height));
    for (std::size_t i = 0; i < out.pixels.size(); ++i) out.pixels[i] = canvas.bits[i] | 0xFF000000u;
    return out;
}

}  // namespace

Result RunTransition(const Image& from, const Image& to, const Transition& transition, const Timing& timing,
                     const FrameCallback& onFrame) {
    return TransitionBetween(const_cast<Image&>(from), const_cast<Image&>(to), false, transition, timing, onFrame);
}

Result RunTransition(Image&& from, Image&& to, const Transition& transition, const Timing& timing,
                     const FrameCallback& onFrame) {
    return TransitionBetween(from, to, true, transition, timing, onFrame);
}

Result RunTransfer(const Image& background, const Transfer& transfer, const Transition& transition,
                   const Timing& timing, const FrameCallback& onFrame) {
    Runner runner(transition, timing, onFrame, transfer);
    return runner.Run(const_cast<Image&>(background), false);
}

Image DrawPicture(const Image& background, const Drawing& drawing, int& libraryResult, std::string& error) {
    return DrawLocked(background, drawing, libraryResult, error);
}

Result RunDrawing(const Image& background, const Drawing& drawing, const Transition& transition,
                  const Timing& timing, const FrameCallback& onFrame) {
    Result res;
    Image picture = DrawLocked(background, drawing, res.libraryResult, res.error);
    if (picture.empty()) return res;
    Image from = background;
    return TransitionBetween(from, picture, true, transition, timing, onFrame);
}

namespace {

// The listed entry of the dispatch row that serves code: code's own, or for
// a code its family refuses a neighbour of the same row.  The catalogue
// lists its entries in ascending order.
const DuvEffectInfo* EntryOfRow(std::int32_t code) {
    if (const DuvEffectInfo* e = DuvCatalogueFind(code)) return e;
    std::int32_t lo = 0, hi = DuvCatalogueSize();
    while (lo < hi) {
        const std::int32_t mid = lo + (hi - lo) / 2;
        if (DuvCatalogueAt(mid)->code < code) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    for (const DuvEffectInfo* e : {DuvCatalogueAt(lo - 1), DuvCatalogueAt(lo)})
        if (e && e->rowFirst <= code && code <= e->rowLast) return e;
    return nullptr;
}

}  // namespace

EffectInfo DescribeEffect(int code) {
    EffectInfo info;
    const std::int32_t effect = code == 0 ? EffectPlainCopy : code;
    const DuvFamilyInfo* family = DuvFamilyOfCode(effect);
    const DuvEffectInfo* entry = family ? EntryOfRow(effect) : nullptr;
    info.known = entry != nullptr;
    info.first = info.known ? entry->rowFirst : effect;
    info.last = info.known ? entry->rowLast : effect;
    info.family = info.known ? family->name : DuvCatalogueFind(EffectPlainCopy)->family->name;
    if (!info.known) {
        info.description = "unknown code: copies at once";
    } else if (entry->code == effect) {
        info.description = entry->description;
    } else {
        info.description = "refused by its family";
    }
    info.built = info.known;  // every claimed code has its routine
    info.parametric = info.known && entry->digitCount == 4;
    if (info.parametric && entry->code == effect) {
        for (int i = 0; i < 4; ++i) info.digits[i] = entry->digits[i];
    }
    return info;
}

bool RunsAsPlainCopy(int code) { return !DescribeEffect(code).known; }

}  // namespace duvivu
