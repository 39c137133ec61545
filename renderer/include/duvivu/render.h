// duvivu_render: runs a DUVIVU15R transition between two pictures on a
// screen of its own and hands every frame that screen shows to the caller.
//
// The transition runs in virtual time: the library's only clock is the
// performance counter, so the renderer installs a counter that advances a
// little on every read.  The library's pauses (busy waits on that counter)
// end at once in real time, and whenever virtual time crosses the next frame
// boundary the screen is sampled.  A frame therefore shows the screen at
// that instant of the transition's own clock, whether the effect reports
// progress or not, and rendering is as fast as the machine allows.
//
// The clock and the status callback the renderer installs are the calling
// thread's own, so transitions on different threads run side by side.
#pragma once

#include <gdi/gdi.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace duvivu {

// A picture: rows top-down, one 32-bit word per pixel, 0xAARRGGBB (bytes B,
// G, R, A in memory, as a 32-bpp DIB keeps them).
struct Image {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;

    bool empty() const { return width <= 0 || height <= 0; }
    std::uint32_t at(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

inline constexpr int kMaxSide = 16384;

// Pictures and clips whose header declares more pixels than this are
// refused (LoadImage, Media::Open) before anything is allocated for them,
// with a reason naming the declared size.  2^28 (16384 x 16384) unless set;
// the setting holds for the whole process.
void SetMaxPicturePixels(std::uint64_t pixels);
std::uint64_t MaxPicturePixels();
// The reason a declared size of w x h (what: "the picture", "a frame of the
// clip") is refused, or "" when it is within the limit.
std::string PixelLimitMessage(std::uint64_t w, std::uint64_t h, const std::string& what);

// One frame of the animation.  pixels stays valid only during the callback;
// the fourth byte of a pixel is whatever the screen holds there (the
// raster operations may change it), so treat pixels as B, G, R, X.
struct Frame {
    const std::uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    std::int64_t index = 0;  // 0 is the first picture
    double time = 0;         // seconds on the output clock: index / fps
};

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};

// The arguments of Qor_EfxEffectBlt that the caller chooses.  Colours are
// 0x00RRGGBB.
struct Transition {
    int effect = 12005;  // the cell dissolve
    // grain, speed and cycles left at 0 take the defaults of the code's
    // family for the picture's size and the frame count (duvivu/defaults.h).
    int grain = 0;
    std::uint32_t delay = 10;  // milliseconds the library pauses after a step
    int speed = 0;
    int cycles = 0;
    int passes = 1;  // passes 1..passes run in order
    std::optional<std::uint32_t> transparentColor;
    int edgeBarWidth = 0;
    std::uint32_t edgeBarColor = 0xFFFFFF;
    std::uint32_t rop = 0x00CC0020;  // SRCCOPY
    std::optional<Rect> rect;        // the part of the picture that changes; all of it when empty
    // The stretch mode of the screen while the effect runs (the stretches
    // and zooms shrink through it): HALFTONE averages, so photographs stay
    // smooth; the library itself keeps whatever mode its caller set.
    int stretchMode = gdi::HALFTONE;
};

struct Progress {
    double fraction = 0;              // 0..1
    std::int64_t frames = 0;          // frames delivered so far
    std::int64_t expectedFrames = 0;  // 0 when the length is the library's own and not known yet
};

struct Timing {
    double fps = 30;
    // > 0: the transition is paced to last about this long (frames =
    // round(fps * duration), the last one shows what the transition ends on);
    // 0: the library's own clock, delay milliseconds per pause.
    double duration = 0;
    std::function<void(const Progress&)> onProgress;  // optional
    const std::atomic<bool>* cancel = nullptr;        // optional: set to stop
    // A still: the call runs without pauses and only what it ends on is
    // delivered, as frame 0 (fps and duration do not matter then).
    bool still = false;
};

// Returns true to go on, false to cancel the transition.
using FrameCallback = std::function<bool(const Frame&)>;

struct Result {
    int libraryResult = 1;  // what Qor_EfxEffectBlt returned (1 = success)
    bool cancelled = false;
    std::int64_t frames = 0;
    double duration = 0;  // seconds on the output clock: frames / fps
    std::string error;    // set when the transition could not run
    bool ok() const { return error.empty() && !cancelled && libraryResult == 1; }
};

// Runs the transition from `from` to `to` (same size) and delivers the
// frames in order: the first shows `from`, the last what the transition
// ends on.  Frames are streamed, none is kept.
Result RunTransition(const Image& from, const Image& to, const Transition& transition, const Timing& timing,
                     const FrameCallback& onFrame);
// The same, taking the pictures over: they are freed once the transition's
// own bitmaps hold them.
Result RunTransition(Image&& from, Image&& to, const Transition& transition, const Timing& timing,
                     const FrameCallback& onFrame);

// ---- drawings, and library calls that run the transfer themselves ---------
// The arguments of Qor_EfxEffectBlt from effect to rop, in its order, as the
// renderer chose them for one pass (delay and the pass are the renderer's).
struct EffectArgs {
    std::int32_t effect = 0, grain = 0;
    std::uint32_t delay = 0;
    std::int32_t speed = 0, cycles = 0, pass = 1, passCount = 1, transparent = 0;
    gdi::COLORREF transparentColor = 0;
    std::int32_t edgeBarWidth = 0;
    gdi::COLORREF edgeBarColor = 0;
    std::uint32_t rop = 0;
};

// One pass of a library call that draws onto the screen and runs the
// transfer itself (Qor_EfxPaintTransition, Qor_EfxPaintBitmap): it is given
// the screen (width x height, 32 bpp) and the transfer's arguments, and
// returns the library's result.  It may be called twice per pass: a dry
// run measures the length first, during which the GDI draws nothing on the
// calling thread (and the screen clips everything).
using Transfer = std::function<int(gdi::HDC screen, int width, int height, const EffectArgs& args)>;

// Draws a finished picture: dc holds a width x height 32-bpp copy of the
// background; returns the library's result (1 = success).
using Drawing = std::function<int(gdi::HDC dc, int width, int height)>;

// Runs `transfer` on a screen that first shows `background`, capturing
// frames on the transition's clock exactly as RunTransition does: frame 0
// is the background, the last what the call leaves.  Transition::rect is
// not used (the call chooses where it draws); a result other than 1 ends
// the passes and is Result::libraryResult.
Result RunTransfer(const Image& background, const Transfer& transfer, const Transition& transition,
                   const Timing& timing, const FrameCallback& onFrame);

// The picture `drawing` makes on a copy of `background`; on a library
// result other than 1 the picture is empty and libraryResult says why.
Image DrawPicture(const Image& background, const Drawing& drawing, int& libraryResult, std::string& error);

// DrawPicture, then RunTransition from the background to the picture.
Result RunDrawing(const Image& background, const Drawing& drawing, const Transition& transition,
                  const Timing& timing, const FrameCallback& onFrame);

// ---- pictures -----------------------------------------------------------
// Reads a PNG, JPEG or still WebP file (told apart by content).  Transparent pixels are
// composed over `background` (0xRRGGBB, black by default).  On failure
// returns false with a one-line reason.
bool LoadImage(const std::string& path, Image& out, std::string& error, std::uint32_t background = 0);

enum class Fit { Contain, Cover, Stretch };
// The picture scaled to width x height: contain letterboxes on `background`
// (0xRRGGBB, black by default), cover fills and crops the middle, stretch
// ignores the aspect ratio.  A picture of the right size comes back
// unchanged.
Image FitImage(const Image& src, int width, int height, Fit fit, std::uint32_t background = 0);

// The built-in pictures 1 (warm: a gradient with a sun and stripes) and 2
// (cool: rings over a checkerboard), contrasting everywhere.
Image BuiltinPicture(int which, int width, int height);

// ---- the effect codes ---------------------------------------------------
// What the library's catalogue (duvivu15r_catalogue.h) tells of a code.
struct EffectInfo {
    int first = 0, last = 0;  // the range of the dispatch row the code belongs to
    const char* family = "";
    const char* description = "";  // the catalogue's words for the code
    bool built = false;       // equals known: every claimed code has its routine
    bool known = false;       // some family claims the code (0 and 1000 are the plain copy itself)
    bool parametric = false;
    int digits[4] = {0, 0, 0, 0};  // top-left, top-right, bottom-left, bottom-right
};
EffectInfo DescribeEffect(int code);
// True when the library will run `code` as a plain copy although the caller
// asked for something else: a code no family claims.
bool RunsAsPlainCopy(int code);

// ---- versions ---------------------------------------------------------------
// "DUVIVU15R x.y.z", then a line of the image libraries and one of FFmpeg's,
// with their versions.
std::string Versions();

}  // namespace duvivu
