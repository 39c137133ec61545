// One frame of a transition between two moving pictures.  Every transition
// frame of a clip is made here, so how it is made can change in one place.
#pragma once

#include <duvivu/render.h>

#include <atomic>
#include <cstdint>
#include <string>

namespace duvivu::media {

// Frame i of the n frames RunTransition gives from `from` to `to` at fps
// (progress i / (n - 1), the same virtual clock and pacing): the effect runs
// from its start with these two pictures, and the screen at frame i is kept.
// False with the reason (or on cancellation, error empty).
bool TransitionFrame(const Image& from, const Image& to, std::int64_t i, std::int64_t n, const Transition& transition,
                     double fps, const std::atomic<bool>* cancel, Image& out, std::string& error);

}  // namespace duvivu::media
