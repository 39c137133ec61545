// TransitionMap: the frames of one transition for pictures that change from
// frame to frame (two video clips, a video editor's two tracks).
//
// Frame i of n of a paced transition (progress p = i / (n - 1)) is, by
// definition, what RunTransition shows as frame i when it joins that pair of
// pictures with Timing{fps, n / fps}: the screen at the first read of the
// transition's virtual clock at or after p of its length.  Running the
// effect afresh for every frame costs the whole transition up to that frame.
//
// Most effects only move pixels: every pixel of a frame is a copy of some
// pixel of the first or of the second picture, wherever the pictures come
// from.  The map runs the transition once on two pairs of tagged pictures
// (each pixel's colour encodes which picture it belongs to and where it is;
// the second pair scrambles the position so that a colour the effect made
// itself cannot pass for a copy) and holds both runs at the instant of the
// frame asked for.  Decoding the two screens tells, for every pixel, where it
// comes from: from FROM at j, from TO at j, a colour of its own (the same in
// both runs: an edge bar), or something else (a blend).  The frame is then
// gathered from the caller's pictures.  A frame that holds something else,
// and every frame of a transition that composes colours (the fades, a
// transparent colour, a raster operation other than SRCCOPY), is made by a
// real run of the transition on the caller's pair instead.  Frames asked for
// in order move the held runs on, so each costs only its share of the
// transition; asking for an earlier frame starts them again.
//
// Pixels are 32-bit words in the caller's byte order (B, G, R, A like Image,
// or R, G, B, A like frei0r): a copied pixel keeps all four bytes, a pixel
// the effect made is opaque (fourth byte 0xFF).
#pragma once

#include <duvivu/render.h>

#include <cstdint>
#include <memory>
#include <string>

namespace duvivu {

enum class PixelOrder { BGRA, RGBA };

class TransitionMap {
public:
    // A map for `t` between pictures of width x height, shown in `frames`
    // frames: a grain, speed or cycles of 0 takes its family's default for
    // that many frames, as RunTransition does for Timing{fps, frames / fps}.
    // An invalid size or rectangle leaves the map unusable: error() says why.
    TransitionMap(const Transition& t, int width, int height, std::int64_t frames = 60);
    ~TransitionMap();
    TransitionMap(const TransitionMap&) = delete;
    TransitionMap& operator=(const TransitionMap&) = delete;

    const std::string& error() const;
    int width() const;
    int height() const;

    // Frame `index` of `frames` (index 0 shows `from`, index frames - 1 what
    // the transition ends on) for this pair; each buffer holds width x height
    // pixels in `order`.  Returns false (with error()) when the transition
    // cannot run.
    bool Compose(std::int64_t index, std::int64_t frames, const std::uint32_t* from, const std::uint32_t* to,
                 std::uint32_t* out, PixelOrder order = PixelOrder::BGRA);
    // The frame at `progress` (clamped to 0..1): Compose(i, n) when progress
    // is i / (n - 1).
    bool ComposeAt(double progress, const std::uint32_t* from, const std::uint32_t* to, std::uint32_t* out,
                   PixelOrder order = PixelOrder::BGRA);

    struct Stats {
        std::int64_t replayed = 0;  // frames gathered through the map
        std::int64_t realRuns = 0;  // frames made by a real run
        std::int64_t restarts = 0;  // tagged runs started (again)
        // CPU time of the threads the tagged runs play on; what Compose
        // spends on the caller's thread is the caller's to measure.
        double taggedCpuSeconds = 0;
    };
    Stats stats() const;

    // True when every frame of `t` needs a real run (it composes colours).
    static bool ComposesColours(const Transition& t);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace duvivu
