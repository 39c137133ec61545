// The machinery under every transition the renderer runs: a screen that
// first shows FROM, the library's transfer on it, and a virtual clock whose
// reads stop at instants a Sampler chooses.  RunTransition samples at the
// output's frame boundaries; a TransitionMap stops at the instants of the
// frames it is asked for and may hold a run there between two requests.
#pragma once

#include <duvivu/render.h>

#include <gdi/soft.h>

#include "dib.h"

#include <climits>
#include <cstdint>
#include <string>

namespace duvivu::detail {

using gdi::LONGLONG;

constexpr LONGLONG kFrequency = 1'000'000'000;  // virtual nanoseconds
constexpr LONGLONG kNever = LLONG_MAX;
constexpr LONGLONG kLongestPause = LONGLONG(0xFFFFFFFF) * 1'000'000;  // 2^32 - 1 ms, the most a pause asks

// How far the transition's clock runs when it is paced: the virtual time of
// its last clock read; for a transition that never pauses, one unit per
// status report; for one that neither pauses nor reports, one unit per copy
// to the screen.  ticks 0: it ends at once.  delay: what it runs with.
struct Span {
    enum Clock { Pauses, Reports, Copies };
    LONGLONG ticks = 0;
    Clock clock = Pauses;
    std::uint32_t delay = 1;
};

// The instant of frame `index` of `frames` paced over `span`: the first
// clock read at or after index / (frames - 1) of the span, in exact integer
// arithmetic so that a frame asked for by its progress lands on the same
// read.  kNever when the span is empty.
LONGLONG FrameInstant(std::int64_t index, std::int64_t frames, LONGLONG span);
// The same for a progress in (0, 1): ceil(progress x span), where a product
// within 1e-4 of a whole tick is taken as that tick (progress = i / (n - 1)
// in floating point then gives FrameInstant(i, n)).
LONGLONG ProgressInstant(double progress, LONGLONG span);

// t with the grain, speed and cycles its family takes when they are 0, for
// pictures of width x height (t's rectangle, when it has one) in `frames`.
Transition Effective(const Transition& t, int width, int height, std::int64_t frames);

// The delay a paced run pauses with (1 ms when the transition asks for none).
std::uint32_t PacedDelay(const Transition& t);

class Sampler {
public:
    virtual ~Sampler() = default;
    // The clock has reached the instant asked for; the screen shows the
    // transition at `now`.  Returns the next instant (kNever: no more).
    virtual LONGLONG Reached(LONGLONG now) = 0;
    // A status report of `pass` at `percent`; false stops the transition.
    virtual bool Report(int pass, std::uint32_t percent) { return true; }
    // Asked at every report, the dry run's too: true stops the transition.
    virtual bool Stop() { return false; }
    // A copy to the screen, when they are watched and not the clock; `first`
    // while nothing has paused or reported yet.
    virtual void Copied(bool first) {}
};

// One transition on a screen of its own, run on the calling thread (the
// clock and the status callback are the thread's own).
class PacedRun final : private gdi::soft::Clock {
public:
    PacedRun(const Transition& t, const Transfer& transfer) : t_(t), transfer_(transfer) {}
    PacedRun(const PacedRun&) = delete;
    PacedRun& operator=(const PacedRun&) = delete;

    // The screen and a copy of the first picture; empty string or a reason.
    std::string Open(int width, int height);
    void LoadFrom(const Image& from) { from_.Load(from); }
    void LoadFrom(const std::uint32_t* bgrx) { from_.LoadRaw(bgrx); }
    // The first picture is given back to the GDI once Play has copied it to
    // the screen: a run that plays once holds it no longer than that.
    void ReleaseFromOnPlay() { releaseFrom_ = true; }

    // A dry run that only counts (the GDI draws nothing on this thread
    // meanwhile, and the screen clips everything away): the span of the
    // paced transition.  Returns the library's result.
    int Measure(Span& span, Sampler* observer = nullptr);
    // Runs the transition from the first picture with `delay` on `clock`
    // (a report or a copy moves a report or copy clock on by one unit); the
    // sampler is first called at `first`, and told of copies to the screen
    // with watchCopies.  Returns the library's result.
    int Play(std::uint32_t delay, Span::Clock clock, bool watchCopies, LONGLONG first, Sampler& sampler);
    // For a transition whose steps are independent (DuvTraitIndependentSteps,
    // one pass, copied with SRCCOPY: a step draws the same whatever the steps
    // before it drew), a step that no frame samples need not be drawn: drawing is off
    // on the thread (soft::DiscardDrawing) from the end of a pause to the
    // start of the next when no read of the next reaches the instant asked
    // for and it is not the last pause of the span.  Asked before Play.
    void SkipUnseenSteps(LONGLONG spanEnd) {
        skipUnseen_ = true;
        spanEnd_ = spanEnd;
    }
    // Ends the transition as soon as it can: the remaining pauses end on
    // their first read and the next report stops it.
    void Cancel();
    bool Cancelled() const { return cancelled_; }
    // Nothing has paused or reported since the run began.
    bool Untimed() const { return now_ == 0 && reports_ == 0; }

    const Dib& Screen() const { return screen_; }
    Dib& From() { return from_; }
    int Pass() const { return pass_; }

private:
    // A pause begins by asking the frequency; its first read is its start.
    LONGLONG Frequency() override;
    LONGLONG Count() override;
    void SkipStep(bool skip);
    static int StatusThunk(std::uint32_t percent, std::uintptr_t user);
    int OnStatus(std::uint32_t percent);
    static void CopyThunk(void* user);
    void OnCopy();
    int RunPasses(std::uint32_t delay);

    const Transition& t_;
    const Transfer& transfer_;
    Dib from_, screen_;
    Sampler* sampler_ = nullptr;
    LONGLONG now_ = 0, next_ = kNever, quantum_ = 1, stride_ = 1;
    bool pauseBegins_ = false;
    bool skipUnseen_ = false, skipping_ = false;
    LONGLONG spanEnd_ = 0;
    LONGLONG pauseStart_ = 0;
    Span::Clock clock_ = Span::Pauses;
    bool dryRun_ = false, cancelled_ = false, releaseFrom_ = false;
    std::int64_t reports_ = 0, copies_ = 0;
    int pass_ = 1;
};

// Checks shared by every transition between two pictures.
std::string CheckSize(int width, int height);
std::string CheckRect(const Transition& t, int width, int height);

// The transfer of a transition between two pictures: `to` through
// Qor_EfxEffectBlt onto the screen, in the transition's rectangle.
Transfer EffectTransfer(const Transition& t, const Dib& to);

}  // namespace duvivu::detail
