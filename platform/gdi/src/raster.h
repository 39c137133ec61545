// The raster engine: the pixel half of the software GDI.
//
// Every drawing primitive runs the same four steps:
//
//   1. look up its handles and record the call as given;
//   2. clip once: the destination rectangle, the DC's effective clip and,
//      for blits, the source surface's bounds mapped into destination space
//      (pixels whose source lies outside the source bitmap are left alone,
//      so nothing is ever read or written outside a surface);
//   3. choose ONE span function from a table keyed by (operation class,
//      source format, destination format): a named fast path where one
//      exists, the generic path otherwise;
//   4. call it for every clip rectangle.
//
// BitBlt's small same-format SRCCOPY (a dissolve's cell) runs the same steps
// folded into one straight line in blit.cpp; forcing the generic path turns
// it off like every other fast path.
//
// The generic path works on rows of whole pixel values, one DWORD per pixel
// in the destination's physical format: the source row is converted to the
// destination format first, the brush was expanded to the destination
// format once per call, and the ternary operation is then a bitwise
// function of (P, S, D) evaluated by one of 256 row functions.  The raster
// operation is never looked at per pixel.
#pragma once

#include "handles.h"
#include "objects.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <span>
#include <vector>

// Everything here is private to the library (hidden from the dynamic symbol
// table, so calls between the raster files are direct, not through the PLT).
namespace gdi::detail {

namespace raster __attribute__((visibility("hidden"))) {

// ---- formats ---------------------------------------------------------------
// Format keys of the span tables.  None is "no source" (pattern-only ops).
enum Fmt : std::uint8_t { kMono, kIdx8, kRgb16, kRgb24, kRgb32, kNone, kFmtCount };
inline Fmt FormatOf(const Surface& s) {
    switch (s.bpp) {
    case 1: return kMono;
    case 8: return kIdx8;
    case 16: return kRgb16;
    case 24: return kRgb24;
    default: return kRgb32;
    }
}
// The bits a pixel value occupies: results of bitwise operations are cut to it.
inline DWORD PixelMask(int bpp) { return bpp >= 32 ? 0xFFFFFFFFu : (DWORD(1) << bpp) - 1; }
// A monochrome device-dependent bitmap: the one format whose conversions
// follow the text/background colour rules instead of its colour table.
inline bool IsMonoDdb(const Surface& s) { return s.bpp == 1 && !s.isDib; }

// ---- rows ------------------------------------------------------------------
// Unpacks n pixels starting at (x, y) into one DWORD each, and packs them back.
void LoadRow(const Surface& s, int x, int y, int n, DWORD* out);
void StoreRow(const Surface& s, int x, int y, int n, const DWORD* in);

// ---- colour conversion -----------------------------------------------------
// Maps source pixel values to destination pixel values by the Win32 rules:
//   * into a monochrome DDB (from anything else): a source pixel equal to
//     the source DC's background colour, as the source surface represents
//     it, becomes 1; every other pixel becomes 0;
//   * from a monochrome DDB (into anything else): 0 becomes the destination
//     DC's text colour, 1 its background colour;
//   * otherwise (1-bpp DIBs included) by colour: the source pixel's colour
//     (its colour-table entry) as the nearest pixel of the destination.
struct Converter {
    enum class Kind : std::uint8_t { Identity, Lut, Key, Direct };
    Kind kind = Kind::Identity;
    const Surface* src = nullptr;
    const Surface* dst = nullptr;
    DWORD key = 0;        // Kind::Key: the source background pixel
    bool eightBitRgb = false;  // Kind::Direct between 24 bpp and 32 bpp of the usual masks: the low 24 bits stay
    DWORD lut[256];       // Kind::Lut: source index -> destination pixel (left uninitialised: set when used)
};
void BuildConverter(Converter& c, const Dc& srcDc, const Surface& src, const Dc& dstDc, const Surface& dst);
// Source pixels (x .. x + n) of row y as destination pixel values.
void LoadConverted(const Converter& c, int x, int y, int n, DWORD* out);
// Nearest pixel of a surface for an RGB colour with a small per-call cache,
// for conversions into palettised formats.
DWORD NearestCached(const Surface& s, COLORREF rgb);
// Forgets what NearestCached holds: every call that uses it on a new surface starts with this.
void NewNearestGeneration();

// ---- ternary raster operations ---------------------------------------------
using RopRowFn = void (*)(DWORD* d, const DWORD* s, const DWORD* p, int n);
// Row function of ternary operation `op` (the code's third byte): d = f(p, s, d).
// Arguments the operation does not use may be null.
RopRowFn RopRow(unsigned op);
constexpr bool RopUsesSource(unsigned op) { return ((op >> 2) & 0x33) != (op & 0x33); }
constexpr bool RopUsesPattern(unsigned op) { return ((op >> 4) & 0x0F) != (op & 0x0F); }
constexpr bool RopUsesDest(unsigned op) { return ((op >> 1) & 0x55) != (op & 0x55); }

// ---- brushes ---------------------------------------------------------------
// A brush realised for one drawing call in one destination format.  Pixel
// (x, y) of the device is pixels[py * width + px] with px = (x - org.x) mod
// width, py = (y - org.y) mod height; each row is stored twice so that any
// run of up to `width` pixels reads contiguously.  A hatch brush drawn in
// TRANSPARENT mode also has a mask: all ones where the hatch is, 0 where
// the destination is to be left alone.
struct Pattern {
    bool none = true;     // null brush: nothing is drawn
    bool solid = false;   // one pixel value everywhere
    bool masked = false;  // transparent hatch
    DWORD solidPixel = 0;
    int width = 0, height = 0;
    POINT org{0, 0};
    std::vector<DWORD> pixels;  // height rows of 2 * width
    std::vector<DWORD> mask;    // same layout, when masked

    // Pattern row for device row y and the phase of device column x.
    const DWORD* Row(int y) const { return pixels.data() + std::size_t(Mod(y - org.y, height)) * 2 * width; }
    const DWORD* MaskRow(int y) const { return mask.data() + std::size_t(Mod(y - org.y, height)) * 2 * width; }
    int Phase(int x) const { return Mod(x - org.x, width); }
    // The pattern's pixels of device row y from column x, n of them.
    void Tile(int y, int x, int n, DWORD* out) const {
        const DWORD* pr = Row(y);
        for (int i = 0, q = Phase(x); i < n; ++i) {
            out[i] = pr[q];
            if (++q == width) q = 0;
        }
    }
    static int Mod(int a, int m) { int r = a % m; return r < 0 ? r + m : r; }
};
// Realises the DC's selected brush for its target surface.
void RealizeBrush(const Dc& dc, const Surface& dst, Pattern& out);
// The 8 x 8 bit rows of a hatch style, bit 7 = leftmost pixel, 1 = hatch line.
const BYTE* HatchBits(int style);
// A foreground colour (as the caller gave it) and the DC's background
// colour on a 1-bpp target, as a solid brush, a hatch's lines and gaps, a
// pen and its gaps and text and its cell take them (see pattern.cpp).
struct OneBitPair {
    DWORD fg, bk;
};
OneBitPair OneBitColors(const Dc& dc, const Surface& dst, COLORREF fg);
// A solid colour on a monochrome DDB is an ordered dither unless it is
// (nearly) black or white: whether c is, and the pixel at pattern (x, y).
bool DitheredOnMonoDdb(const Surface& dst, COLORREF c);
DWORD DitherPixel(COLORREF c, int x, int y);
// The operation a transparent hatch applies in its gaps (see pattern.cpp).
unsigned TransparentGapOp(unsigned op);

// ---- span functions --------------------------------------------------------
// Everything one blit needs besides the rectangle: chosen once per call.
struct Job {
    const Surface* dst = nullptr;
    const Surface* src = nullptr;     // null for pattern-only operations
    int srcDx = 0, srcDy = 0;         // source pixel = destination pixel + (srcDx, srcDy)
    unsigned op = 0;                  // ternary operation (third byte)
    const Converter* conv = nullptr;  // source -> destination format
    const Pattern* pat = nullptr;
    DWORD fill = 0;                   // Fill / Xor classes: the constant pixel
    bool bottomUp = false;            // visit rows from the bottom (self-overlap)
};
using SpanFn = void (*)(const Job& job, const RECT& r);

// Operation classes of the dispatch table: each names what a fast path may
// assume; Generic handles everything.
enum class OpClass : std::uint8_t {
    Generic,
    Fill,      // d = constant (BLACKNESS, WHITENESS, PATCOPY with a solid brush)
    XorConst,  // d ^= constant (DSTINVERT, PATINVERT with a solid brush)
    Copy,      // SRCCOPY, identical formats
    And,       // SRCAND, identical formats
    Or,        // SRCPAINT, identical formats
    Xor,       // SRCINVERT, identical formats
    PatMask8,  // 0xCA: d = (p & s) | (~p & d), 8 x 8 unmasked pattern, identical formats
    PatSel8,   // 0xB8: d = (s & d) | (~s & p), 8 x 8 unmasked pattern, identical formats
    Count
};
// The span function for a call: the fast path of (cls, src, dst) unless
// none exists or the generic path is forced.
SpanFn SelectSpan(OpClass cls, Fmt src, Fmt dst);
void GenericSpan(const Job& job, const RECT& r);
void SetForceGeneric(bool on);
void SetDiscarding(bool on);
// Read on every call, so inline: one relaxed load.
extern std::atomic<bool> gForceGeneric;
inline bool ForceGeneric() { return gForceGeneric.load(std::memory_order_relaxed); }
// Drawing switched off on the calling thread (soft::DiscardDrawing): how
// many threads have it, read first so that the others pay one relaxed load.
extern std::atomic<int> gDiscarders;
bool ThreadDiscards();
inline bool Discarding() { return gDiscarders.load(std::memory_order_relaxed) != 0 && ThreadDiscards(); }

// ---- driver ----------------------------------------------------------------
// Classifies, clips and runs one ternary blit of [r] on dstDc from srcDc
// (null for pattern-only operations), the source pixel of destination
// (x, y) being (x + srcDx, y + srcDy).  `r` must already be normalised.
// Restricts itself to the DC's effective clip and the source bounds.
void RunBlit(Dc& dstDc, const RECT& r, Dc* srcDc, int srcDx, int srcDy, unsigned op);
// The same operation over several rectangles (a region's, a line's runs),
// set up and dispatched once: each is cut to the clip and drawn in order
// (in reverse when rows must be visited from the bottom).
void RunBlitRects(Dc& dstDc, std::span<const RECT> rects, Dc* srcDc, int srcDx, int srcDy, unsigned op);
// StretchBlt's work after the same-size and pattern-only cases are taken out.
void RunStretch(Dc& dstDc, int x, int y, int w, int h, Dc& srcDc, int sx, int sy, int sw, int sh, unsigned op);

// Iterates the rectangles of the DC's effective clip that meet `bounds`,
// each cut to `bounds`, in band order (top to bottom) or reverse.  `near`,
// when given, is where the previous call of a run of pieces found its first
// band, and is set to this call's: the pieces of a line meet the same band
// or a neighbour, which is then found without a search.
template <class F>
void ForEachClipRect(const Region& clip, const RECT& bounds, bool reverse, F&& f, std::size_t* near = nullptr) {
    const auto& rects = clip.Rects();
    auto visit = [&](const RECT& c) {
        RECT r{c.left > bounds.left ? c.left : bounds.left, c.top > bounds.top ? c.top : bounds.top,
               c.right < bounds.right ? c.right : bounds.right, c.bottom < bounds.bottom ? c.bottom : bounds.bottom};
        if (r.left < r.right && r.top < r.bottom) f(r);
    };
    // Bands are sorted and do not overlap, so tops and bottoms both rise
    // through the list: the first band that meets `bounds` is found by
    // bisection, not by walking from the first (a run of one-pixel pieces
    // against a region of many bands would otherwise pay for every band
    // above it), and the ones after it that meet it begin above its bottom.
    const auto above = [&](const RECT& c) { return c.bottom <= bounds.top; };
    std::size_t at = 0;
    bool found = false;
    if (near) {
        at = std::min(*near, rects.size());
        for (int step = 0; step < 4 && !found; ++step) {
            if (at > 0 && !above(rects[at - 1])) {
                --at;
            } else if (at < rects.size() && above(rects[at])) {
                ++at;
            } else {
                found = true;
            }
        }
    }
    if (!found) at = std::size_t(std::partition_point(rects.begin(), rects.end(), above) - rects.begin());
    if (near) *near = at;
    const auto first = rects.begin() + std::ptrdiff_t(at);
    auto last = first;
    while (last != rects.end() && last->top < bounds.bottom) ++last;
    if (!reverse) {
        for (auto it = first; it != last; ++it) visit(*it);
    } else {
        for (auto it = last; it != first;) visit(*--it);
    }
}

inline RECT Intersect(const RECT& a, const RECT& b) {
    RECT r{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top, a.right < b.right ? a.right : b.right,
           a.bottom < b.bottom ? a.bottom : b.bottom};
    if (r.left >= r.right || r.top >= r.bottom) r = RECT{0, 0, 0, 0};
    return r;
}
// Normalises a possibly negative extent: the pixels from x + w + 1 to x.
inline void Normalise(int& x, int& w) {
    if (w < 0) {
        x += w + 1;
        w = -w;
    }
}

// Coordinates are kept within +-2^30 so that no sum of two overflows; no
// surface is that large, so clamping never changes what is drawn.
inline int Clamp30(long long v) {
    constexpr long long kLimit = 1ll << 30;
    return int(v < -kLimit ? -kLimit : (v > kLimit ? kLimit : v));
}
inline RECT MakeRect(long long x, long long y, long long w, long long h) {
    return RECT{Clamp30(x), Clamp30(y), Clamp30(x + w), Clamp30(y + h)};
}

inline bool EmptyRect(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

// Moves of up to 32 bytes inline: both halves are loaded before either is
// stored, so overlap is safe.  Small blits (a dissolve's cells) spend more
// in a library call than in the copy.
inline void SmallMove(BYTE* d, const BYTE* s, std::size_t n) {
    using V16 = BYTE __attribute__((vector_size(16)));
    if (n == 4) {  // one 32-bpp pixel: a grain-1 dissolve's cell
        std::uint32_t a;
        std::memcpy(&a, s, 4);
        std::memcpy(d, &a, 4);
    } else if (n >= 16) {
        V16 a, b;
        std::memcpy(&a, s, 16);
        std::memcpy(&b, s + n - 16, 16);
        std::memcpy(d, &a, 16);
        std::memcpy(d + n - 16, &b, 16);
    } else if (n >= 8) {
        std::uint64_t a, b;
        std::memcpy(&a, s, 8);
        std::memcpy(&b, s + n - 8, 8);
        std::memcpy(d, &a, 8);
        std::memcpy(d + n - 8, &b, 8);
    } else if (n >= 4) {
        std::uint32_t a, b;
        std::memcpy(&a, s, 4);
        std::memcpy(&b, s + n - 4, 4);
        std::memcpy(d, &a, 4);
        std::memcpy(d + n - 4, &b, 4);
    } else if (n >= 2) {
        std::uint16_t a, b;
        std::memcpy(&a, s, 2);
        std::memcpy(&b, s + n - 2, 2);
        std::memcpy(d, &a, 2);
        std::memcpy(d + n - 2, &b, 2);
    } else if (n == 1) {
        d[0] = s[0];
    }
}

// Reusable per-thread scratch rows, so that drawing calls never allocate
// once warmed up.
DWORD* Scratch(int slot, std::size_t count);

}  // namespace raster
}  // namespace gdi::detail
