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
#include <gdi/soft.h>
#include <kernel/dizazi15d.h>

#include "common/effect/dispatch.h"
#include "dib.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <mutex>

namespace duvivu {
namespace {

using namespace gdi;

std::mutex gRunMutex;

constexpr LONGLONG kFrequency = 1'000'000'000;  // virtual nanoseconds
// A read moves virtual time on by a hundredth of the pause (at least a
// microsecond): a pause of d ms then ends after about 100 reads and lasts
// d * 1.01 ms, the same for every pause, so the shape of the timeline is kept
// and a frame lands within a hundredth of a pause of its instant.
constexpr LONGLONG kMinQuantum = 1'000;
constexpr LONGLONG QuantumFor(std::uint32_t delayMs) {
    return std::max<LONGLONG>(kMinQuantum, LONGLONG(delayMs) * 1'000'000 / 100);
}
constexpr LONGLONG kReportUnit = 1'000'000;  // a report's or a copy's worth of time when nothing pauses

class Runner;

// The counter the library's pauses read.  Each read moves virtual time on by
// a quantum, so a busy wait ends after a fixed number of reads.
class VirtualClock final : public soft::Clock {
public:
    explicit VirtualClock(Runner& r) : runner_(r) {}
    LONGLONG Frequency() override { return kFrequency; }
    LONGLONG Count() override;

    LONGLONG now = 0;
    LONGLONG next = LLONG_MAX;  // virtual time of the next frame boundary
    LONGLONG quantum = kMinQuantum;

private:
    Runner& runner_;
};

class Runner {
public:
    Runner(const Transition& t, const Timing& timing, const FrameCallback& onFrame, const Transfer& transfer)
        : t_(t), timing_(timing), onFrame_(onFrame), transfer_(transfer), clock_(*this) {}

    // The first picture is copied into the GDI's bitmaps; with release set
    // the caller's copy is freed right after, so that a long run holds it once.
    Result Run(Image& from, bool release);

    // Called by the clock when virtual time reaches clock_.next.
    void Cross(LONGLONG now);
    int OnStatus(std::uint32_t percent);

private:
    static int StatusThunk(std::uint32_t percent, std::uintptr_t user) {
        return reinterpret_cast<Runner*>(user)->OnStatus(percent);
    }
    static void CopyThunk(void* user) { static_cast<Runner*>(user)->OnCopy(); }
    void OnCopy();
    // True while nothing has paused or reported since the run began: the
    // screen's copies are then the frames.
    bool CopiesAreFrames() const { return clock_.now == 0 && reports_ == 0; }
    int RunPasses();  // the library result of the last pass run
    bool Emit(std::int64_t index);
    LONGLONG BoundaryOf(std::int64_t index) const;
    void Aim() { clock_.next = (nextIndex_ <= cap_ && scale_ > 0) ? BoundaryOf(nextIndex_) : LLONG_MAX; }
    bool CancelRequested() const {
        return cancelled_ || (timing_.cancel && timing_.cancel->load(std::memory_order_relaxed));
    }
    void Cancel() {
        cancelled_ = true;
        // Every pause still to come ends on its first read.
        clock_.quantum = LONGLONG(1) << 50;
        clock_.next = LLONG_MAX;
    }
    void ReportProgress();

    Transition t_;  // with the family's defaults filled in by Run
    const Timing& timing_;
    const FrameCallback& onFrame_;
    const Transfer& transfer_;
    VirtualClock clock_;
    Dib from_, screen_;

    bool dryRun_ = false;
    bool reportClock_ = false;  // the timeline is the reports: nothing pauses
    bool copyClock_ = false;    // the timeline is the copies: nothing pauses or reports
    bool endShown_ = false;     // the last frame handed out is what the screen holds
    std::uint32_t delay_ = 0;
    std::int64_t reports_ = 0;
    std::int64_t copies_ = 0;
    int pass_ = 1;
    std::uint32_t percent_ = 0;

    double scale_ = 1;  // output seconds per virtual second
    std::int64_t nextIndex_ = 1;
    std::int64_t cap_ = INT64_MAX;  // highest index the sampler may deliver while the library runs
    std::int64_t expected_ = 0;
    std::int64_t delivered_ = 0;
    bool cancelled_ = false;
};

LONGLONG VirtualClock::Count() {
    now += quantum;
    if (now >= next) runner_.Cross(now);
    return now;
}

LONGLONG Runner::BoundaryOf(std::int64_t index) const {
    const long double seconds = (long double)index / ((long double)timing_.fps * scale_);
    const long double ticks = std::ceil(seconds * kFrequency);
    return ticks >= (long double)LLONG_MAX ? LLONG_MAX : LONGLONG(ticks);
}

bool Runner::Emit(std::int64_t index) {
    if (CancelRequested()) {
        Cancel();
        return false;
    }
    GdiFlush();
    Frame f;
    f.pixels = screen_.bits;
    f.width = screen_.width;
    f.height = screen_.height;
    f.index = index;
    f.time = double(index) / timing_.fps;
    ++delivered_;
    if (!onFrame_(f)) {
        Cancel();
        return false;
    }
    ReportProgress();
    return true;
}

void Runner::OnCopy() {
    ++copies_;
    if (dryRun_ || cancelled_) return;
    if (copyClock_) {
        clock_.now += kReportUnit;
        if (clock_.now >= clock_.next) Cross(clock_.now);
    } else if (CopiesAreFrames()) {
        // The library's own clock, and nothing has paused yet: the copy is the next frame.
        if (Emit(nextIndex_)) ++nextIndex_;
        endShown_ = true;
    }
}

void Runner::Cross(LONGLONG now) {
    if (dryRun_) return;
    while (nextIndex_ <= cap_ && now >= BoundaryOf(nextIndex_)) {
        if (!Emit(nextIndex_)) return;
        ++nextIndex_;
    }
    Aim();
}

int Runner::OnStatus(std::uint32_t percent) {
    ++reports_;
    percent_ = percent;
    if (CancelRequested()) {
        Cancel();
        return 0;
    }
    if (reportClock_ && !dryRun_) {
        // Nothing pauses, so each report is one unit of the transition's
        // clock; the screen is current here.
        clock_.now += kReportUnit;
        if (clock_.now >= clock_.next) Cross(clock_.now);
        if (cancelled_) return 0;
    }
    if (!dryRun_) ReportProgress();
    return 1;
}

void Runner::ReportProgress() {
    if (!timing_.onProgress) return;
    Progress p;
    p.frames = delivered_;
    p.expectedFrames = expected_;
    if (expected_ > 0) {
        p.fraction = double(delivered_) / double(expected_);
    } else {
        p.fraction = (double(pass_ - 1) + percent_ / 100.0) / double(std::max(1, t_.passes));
    }
    p.fraction = std::clamp(p.fraction, 0.0, 1.0);
    timing_.onProgress(p);
}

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

int Runner::RunPasses() {
    const int passes = std::max(1, t_.passes);
    int result = ResultSuccess;
    for (pass_ = 1; pass_ <= passes && !cancelled_; ++pass_) {
        percent_ = 0;
        result = transfer_(screen_.dc, screen_.width, screen_.height, ArgsOf(t_, delay_, pass_, passes));
        if (result != ResultSuccess) break;
    }
    pass_ = std::min(pass_, passes);
    return result;
}

// Restores the process-wide hooks on every way out.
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

std::string CheckPicture(const Image& img) {
    if (img.empty() || img.pixels.size() != std::size_t(img.width) * std::size_t(img.height))
        return "the pictures must have a non-zero size";
    if (img.width > kMaxSide || img.height > kMaxSide) return "pictures are limited to 16384 pixels a side";
    return {};
}

std::string CheckRect(const Transition& t, int width, int height) {
    if (!t.rect) return {};
    const Rect& r = *t.rect;
    if (r.x < 0 || r.y < 0 || r.width <= 0 || r.height <= 0 || r.width > width - r.x || r.height > height - r.y)
        return "the rectangle must lie inside the picture";
    return {};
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
    if (!from_.Create(from.width, from.height) || !screen_.Create(from.width, from.height)) {
        res.error = "the GDI cannot make the pictures' bitmaps";
        return res;
    }
    from_.Load(from);
    if (release) from = Image{};
    // Without a frame count of its own, an animation is taken as 2 s at 30 fps.
    const std::int64_t nominalFrames =
        timing_.duration > 0 ? std::max<std::int64_t>(2, std::llround(timing_.duration * timing_.fps)) : 60;
    const Rect area = t_.rect.value_or(Rect{0, 0, from_.width, from_.height});
    t_ = WithDefaults(t_, area.width, area.height, nominalFrames);

    SetStretchBltMode(screen_.dc, t_.stretchMode);
    HookGuard hooks(&clock_, &Runner::StatusThunk, reinterpret_cast<std::uintptr_t>(this));
    if (timing_.still) {
        // Nothing is sampled while the call runs, and it need not pause.
        delay_ = 0;
        clock_.quantum = kMinQuantum;
        expected_ = 1;
        cap_ = -1;
        BitBlt(screen_.dc, 0, 0, screen_.width, screen_.height, from_.dc, 0, 0, SRCCOPY);
        res.libraryResult = RunPasses();
        res.cancelled = cancelled_ || CancelRequested();
        if (res.libraryResult == ResultSuccess && !res.cancelled) Emit(0);
        res.cancelled = cancelled_ || CancelRequested();
        if (res.cancelled && res.libraryResult == 0) res.libraryResult = ResultSuccess;
        res.frames = delivered_;
        res.duration = 0;
        return res;
    }
    const bool paced = timing_.duration > 0;
    delay_ = t_.delay;
    if (paced && delay_ == 0) delay_ = 1;
    clock_.quantum = QuantumFor(delay_);

    if (paced) {
        // A dry run on a screen that clips everything away measures the
        // transition's own length; the real run is then scaled to fit.
        dryRun_ = true;
        IntersectClipRect(screen_.dc, 0, 0, 0, 0);
        soft::SetTransferObserver(screen_.dc, &Runner::CopyThunk, this);
        int dry = RunPasses();
        if (dry == ResultSuccess && clock_.now == 0 && reports_ == 0 && copies_ > 0 && delay_ != t_.delay) {
            // Nothing paused: the delay is not a pause for this code, so it
            // runs with the one asked for, and its copies are counted again.
            delay_ = t_.delay;
            copies_ = 0;
            dry = RunPasses();
        }
        soft::SetTransferObserver(screen_.dc, nullptr, nullptr);
        SelectClipRgn(screen_.dc, nullptr);
        dryRun_ = false;
        if (dry != ResultSuccess && !cancelled_) {
            res.libraryResult = dry;
            return res;
        }
        const LONGLONG length = clock_.now;
        const std::int64_t frames = std::max<std::int64_t>(2, std::llround(timing_.duration * timing_.fps));
        const double target = double(frames - 1) / timing_.fps;
        expected_ = frames;
        cap_ = frames - 2;
        if (length > 0) {
            scale_ = target / (double(length) / kFrequency);
        } else if (reports_ > 0) {
            reportClock_ = true;
            scale_ = target / (double(reports_) * kReportUnit / kFrequency);
        } else if (copies_ > 0) {
            copyClock_ = true;
            scale_ = target / (double(copies_) * kReportUnit / kFrequency);
        } else {
            scale_ = 0;  // instantaneous: every frame after the first shows the end
        }
        clock_.now = 0;
        clock_.quantum = QuantumFor(delay_);
        reports_ = 0;
    }

    BitBlt(screen_.dc, 0, 0, screen_.width, screen_.height, from_.dc, 0, 0, SRCCOPY);
    nextIndex_ = 1;
    if (!Emit(0)) {
        res.cancelled = true;
        res.frames = delivered_;
        return res;
    }
    Aim();
    // Paced, the copies matter only when they are the clock; on the
    // library's own clock, until something pauses or reports.
    const bool watchCopies = copyClock_ || !paced;
    if (watchCopies) soft::SetTransferObserver(screen_.dc, &Runner::CopyThunk, this);
    res.libraryResult = RunPasses();
    if (watchCopies) soft::SetTransferObserver(screen_.dc, nullptr, nullptr);
    const bool stopped = cancelled_ || CancelRequested();
    if (!stopped) {
        // The end: what the transition leaves on the screen is the last frame.
        const std::int64_t last = paced ? expected_ - 1 : nextIndex_ - (endShown_ && CopiesAreFrames() ? 1 : 0);
        while (nextIndex_ <= last && Emit(nextIndex_)) ++nextIndex_;
        if (!paced) expected_ = delivered_;
    }
    res.cancelled = cancelled_ || CancelRequested();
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
    if (res.error.empty()) res.error = CheckRect(t, from.width, from.height);
    if (!res.error.empty()) return res;
    Dib target;
    if (!target.Create(to.width, to.height)) {
        res.error = "the GDI cannot make the pictures' bitmaps";
        return res;
    }
    target.Load(to);
    if (release) to = Image{};
    const Rect r = t.rect.value_or(Rect{0, 0, target.width, target.height});
    const Transfer transfer = [&](HDC screen, int, int, const EffectArgs& a) {
        return Qor_EfxEffectBlt(screen, r.x, r.y, r.width, r.height, target.dc, r.x, r.y, a.effect, a.grain, a.delay,
                                a.speed, a.cycles, a.pass, a.passCount, a.transparent, a.transparentColor,
                                a.edgeBarWidth, a.edgeBarColor, a.rop);
    };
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
    std::lock_guard<std::mutex> lock(gRunMutex);
    return TransitionBetween(const_cast<Image&>(from), const_cast<Image&>(to), false, transition, timing, onFrame);
}

Result RunTransition(Image&& from, Image&& to, const Transition& transition, const Timing& timing,
                     const FrameCallback& onFrame) {
    std::lock_guard<std::mutex> lock(gRunMutex);
    return TransitionBetween(from, to, true, transition, timing, onFrame);
}

Result RunTransfer(const Image& background, const Transfer& transfer, const Transition& transition,
                   const Timing& timing, const FrameCallback& onFrame) {
    std::lock_guard<std::mutex> lock(gRunMutex);
    Runner runner(transition, timing, onFrame, transfer);
    return runner.Run(const_cast<Image&>(background), false);
}

Image DrawPicture(const Image& background, const Drawing& drawing, int& libraryResult, std::string& error) {
    std::lock_guard<std::mutex> lock(gRunMutex);
    return DrawLocked(background, drawing, libraryResult, error);
}

Result RunDrawing(const Image& background, const Drawing& drawing, const Transition& transition,
                  const Timing& timing, const FrameCallback& onFrame) {
    std::lock_guard<std::mutex> lock(gRunMutex);
    Result res;
    Image picture = DrawLocked(background, drawing, res.libraryResult, res.error);
    if (picture.empty()) return res;
    Image from = background;
    return TransitionBetween(from, picture, true, transition, timing, onFrame);
}

EffectInfo DescribeEffect(int code) {
    EffectInfo info;
    const std::int32_t effect = code == 0 ? EffectPlainCopy : code;
    const duv::DispatchRow& row = duv::FindRow(effect);
    info.known = effect >= row.first && effect <= row.last;
    info.first = info.known ? row.first : effect;
    info.last = info.known ? row.last : effect;
    info.family = row.family;
    info.description = info.known ? row.description : "unknown code: copies at once";
    info.built = info.known && row.built;
    info.parametric = row.parametric && info.known;
    if (info.parametric) {
        const duv::Digits d = duv::DigitsOf(row, effect);
        for (int i = 0; i < 4; ++i) info.digits[i] = d.q[std::size_t(i)];
    }
    return info;
}

bool RunsAsPlainCopy(int code) {
    const EffectInfo info = DescribeEffect(code);
    return !info.known || !info.built;
}

}  // namespace duvivu
