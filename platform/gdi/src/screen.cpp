// The process-wide screen surface behind "DISPLAY" DCs and GetDC(nullptr).
// It is allocated on first use (32 bpp, 1920 x 1080) and reallocated, black,
// when SetScreenFormat changes its format or size; the Surface object itself
// never moves, so DCs may keep pointing at it.
#include "state.h"

#include <mutex>

namespace gdi::detail {
namespace {
struct ScreenState {
    Surface surface;
    std::once_flag once;
    std::mutex mutex;
};
ScreenState& State() {
    static ScreenState* state = new ScreenState;
    return *state;
}

void Build(Surface& s, int bpp, int width, int height) {
    Surface fresh;
    if (!AllocateSurface(fresh, width, height, bpp, true, false)) return;
    s = std::move(fresh);
    s.isDib = false;
}
}  // namespace

Surface& Screen() {
    ScreenState& st = State();
    std::call_once(st.once, [&] { Build(st.surface, 32, 1920, 1080); });
    return st.surface;
}

}  // namespace gdi::detail

namespace gdi::soft {

bool SetScreenFormat(int bitsPerPixel, int width, int height) {
    using namespace detail;
    if (bitsPerPixel != 8 && bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32) return false;
    if (width <= 0 || height <= 0) return false;
    Surface& s = Screen();
    {
        std::lock_guard lock(State().mutex);
        if (s.bpp == bitsPerPixel && s.width == width && s.height == height) return true;
        Surface fresh;
        if (!AllocateSurface(fresh, width, height, bitsPerPixel, true, false)) return false;
        s = std::move(fresh);
    }
    if (bitsPerPixel == 8) ResetSystemPalette();
    MarkScreenDcsDirty();
    return true;
}

int ScreenBitsPerPixel() { return detail::Screen().bpp; }

}  // namespace gdi::soft
