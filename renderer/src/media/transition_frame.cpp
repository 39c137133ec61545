/*
 * Runs a whole transition from its first frame and copies out the single frame asked for, stopping
 * the run there, so the cost grows with i.
 */
#include "transition_frame.h"

#include <duvivu15r.h>

namespace duvivu::media {

bool TransitionFrame(const Image& from, const Image& to, std::int64_t i, std::int64_t n, const Transition& transition,
                     double fps, const std::atomic<bool>* cancel, Image& out, std::string& error) {
    Timing timing;
    timing.fps = fps;
    timing.duration = double(n) / fps;  // RunTransition makes round(duration * fps) = n frames
    timing.cancel = cancel;
    bool kept = false;
    const Result r = RunTransition(from, to, transition, timing, [&](const Frame& f) {
        // Earlier frames are passed over, not skipped: the run has to go through them to reach i.
        if (f.index < i) return true;
        out.width = f.width;
        out.height = f.height;
        out.pixels.assign(f.pixels, f.pixels + std::size_t(f.width) * std::size_t(f.height));
        kept = true;
        return false;  // nothing after frame i is needed
    });
    // A kept frame means success whatever r holds, since the callback itself cut the run short.
    if (kept) return true;
    if (!r.error.empty()) {
        error = r.error;
    } else if (r.libraryResult != ResultSuccess) {
        error = "the effect failed (library result " + std::to_string(r.libraryResult) + ")";
    }
    return false;
}

}  // namespace duvivu::media
