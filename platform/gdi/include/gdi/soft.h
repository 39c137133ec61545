// Controls of the software GDI that Win32 does not have: the screen's pixel
// format, forcing the generic raster path, a per-DC recorder of drawing
// operations for tests, and a virtual performance counter for renderers that
// run faster than real time.
#pragma once

#include <gdi/gdi.h>

#include <string>
#include <vector>

namespace gdi::soft {

// Pixel format of the process-wide screen surface behind the "DISPLAY" DC
// and GetDC(nullptr): 32 (default), 24, 16 (5-6-5) or 8 (with the system
// palette).  Takes effect for screen DCs created afterwards; the screen is
// recreated (cleared to black) when the format or size changes.
bool SetScreenFormat(int bitsPerPixel, int width = 1920, int height = 1080);
int ScreenBitsPerPixel();

// When set, every raster operation takes the generic span path instead of a
// named fast path.  Tests run both and compare.
void ForceGenericPath(bool on);
bool GenericPathForced();
// While on, the calling thread's raster operations (the blits, the
// stretches, AlphaBlend, the fills and lines of shapes and regions, SetPixel,
// ScrollDC) check their arguments, record, notify observers and answer as
// they would, but change no pixels: what a renderer needs to learn how long
// a transition runs without paying for its pictures.  Text, the DIB
// transfers and code that writes into bitmaps' bits itself still draw.
void DiscardDrawing(bool on);
bool DrawingDiscarded();

// Large surfaces' pixel memory is kept when they are deleted, for the next
// surface of the same size (it then costs one clear, not a page fault for
// every page).  This gives what is kept back to the system: for a caller
// that has deleted a picture it will not make again soon, such as a renderer
// whose first picture is on the screen, so that its pages do not stay
// resident for the rest of a long run.  Surfaces still alive are untouched.
void ReleaseKeptSurfaceMemory();
// The widest vector registers the pixel loops may use: 256 (AVX2 where the
// processor has it, the default), 128 (SSE2) or 0 (scalar loops).  Tests
// run every width and compare.
void LimitVectorWidth(int bits);

// One drawing operation as the recorder sees it.
enum class OpKind {
    BitBlt, PatBlt, StretchBlt, ScrollDC, SetPixel, AlphaBlend,
    Rectangle, RoundRect, Ellipse, Pie, Polygon, Arc, Chord,  // points: the call's coordinates, as pairs, in order
    ExtTextOut, DrawText,                          // text, options (ExtTextOut) or format (DrawText)
};
struct RecordedOp {
    OpKind kind;
    int x, y, width, height;   // destination rectangle as given
    HDC src;                   // BitBlt / StretchBlt source, else null
    int srcX, srcY;            // source origin
    int srcWidth, srcHeight;   // StretchBlt source extent
    DWORD rop;                 // raster operation (0 for ScrollDC)
    int dx, dy;                // ScrollDC offsets
    COLORREF color;            // SetPixel colour
    BLENDFUNCTION blend;       // AlphaBlend (srcWidth, srcHeight as for StretchBlt)
    std::vector<POINT> points; // shapes: Rectangle (l, t), (r, b); RoundRect adds (w, h); Pie, Arc, Chord add both radials
    std::u16string text;       // ExtTextOut / DrawText
    UINT options;              // ExtTextOut options, DrawText format
};
using Recording = std::vector<RecordedOp>;

// Records every drawing operation whose destination is `dc` into `out`
// (null stops).  The recording is appended to; the caller owns it and must
// stop recording before it goes away.
void SetRecorder(HDC dc, Recording* out);

// Calls observer(user) after every BitBlt and StretchBlt into `dc` has drawn
// (null stops): a renderer hands out the screen there when what draws on it
// neither pauses nor reports progress.
using TransferObserver = void (*)(void* user);
void SetTransferObserver(HDC dc, TransferObserver observer, void* user);

// The performance counter reads this clock when installed (null restores
// the monotonic clock).  Frequency and count are in the clock's own ticks.
// The clock is the calling thread's: other threads keep their own.
struct Clock {
    virtual ~Clock() = default;
    virtual LONGLONG Frequency() = 0;
    virtual LONGLONG Count() = 0;
};
void SetClock(Clock* clock);

// The built-in system modules behind LoadLibraryW: a module or one of its
// functions can be made missing (as on a system without it), to exercise
// the callers' fallbacks.  Names are ASCII, compared without regard to case.
void SetModuleAvailable(const char* module, bool available);
void SetProcAvailable(const char* module, const char* proc, bool available);
// How many loads of the module are not yet freed.
int ModuleLoadCount(const char* module);

// Number of live GDI objects (DCs, bitmaps, brushes, pens, regions,
// palettes, fonts) not counting stock objects: a leak check for tests.
std::size_t LiveObjectCount();

}  // namespace gdi::soft
