// Pens, the current position and LineTo.
//
// A line from (x0, y0) to (x1, y1) visits the pixels of its major axis from
// the start up to but not including the end, so that a polyline draws each
// joint once.  On the minor axis pixel i of n steps lies at the start plus
// i * d / n rounded to the nearest pixel, halves going towards minus
// infinity (measured against the reference, in every octant).  The pixels
// are drawn as runs through the PatBlt span machinery with a solid pattern
// of the pen's colour, so clipping, formats and fast paths are the blit's.
// A styled one-pixel pen starts its pattern afresh at every LineTo
// (measured); a wider pen draws a band with round ends (pen.cpp).
#include "path.h"
#include "raster.h"
#include "shape_fill.h"

#include <cstdlib>
#include <functional>
#include <vector>

namespace gdi::detail {

namespace {

// The steps [from, to) of a line of n steps whose major-axis coordinate lies
// within the bounds: a line far longer than the surface costs only what it
// can show.
void MajorRange(int x0, int y0, int x1, int y1, const RECT& bounds, long long& from, long long& to) {
    const long long dx = (long long)x1 - x0, dy = (long long)y1 - y0;
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const long long start = xMajor ? x0 : y0, step = (xMajor ? dx : dy) > 0 ? 1 : -1;
    const long long lo = xMajor ? bounds.left : bounds.top, hi = (xMajor ? bounds.right : bounds.bottom) - 1;
    from = std::max(from, step > 0 ? lo - start : start - hi);
    to = std::min(to, (step > 0 ? hi - start : start - lo) + 1);
}

// Pixel i's offset on the minor axis: i * d / n rounded, in 128 bits since
// both factors may reach 2^32.
long long MinorAt(long long i, long long d, long long n) {
    constexpr long long kNarrow = 1ll << 60;  // below this, the same in 64 bits
    if (i > -kNarrow && i < kNarrow && d > -kNarrow && d < kNarrow && n < kNarrow) {
        long long num;
        if (!__builtin_mul_overflow(i, d, &num) && num > -kNarrow && num < kNarrow) {
            const long long q = -2 * num + n, den = 2 * n;
            return -(q >= 0 ? q / den : -((-q + den - 1) / den));
        }
    }
    const __int128 num = __int128(i) * d;
    // floor((2 num + n) / (2 n)) negated twice: halves towards minus infinity.
    const __int128 q = -2 * num + n, den = 2 * __int128(n);
    const __int128 f = q >= 0 ? q / den : -((-q + den - 1) / den);
    return -(long long)f;
}

// MinorAt for i = from, from + 1, ... without a division per pixel: the
// floor of q / den, q = n - 2 i d and den = 2 n, carried as quotient and
// remainder while q steps by -2d.  Lines too long for 64 bits take MinorAt.
class MinorWalk {
public:
    MinorWalk(long long from, long long d, long long n) : d_(d), n_(n) {
        constexpr long long kNarrow = 1ll << 58;
        narrow_ = from > -kNarrow && from < kNarrow && d > -kNarrow && d < kNarrow && n > 0 && n < kNarrow;
        if (!narrow_) return;
        long long fd;
        if (__builtin_mul_overflow(from, d, &fd) || fd <= -kNarrow || fd >= kNarrow) {
            narrow_ = false;
            return;
        }
        den_ = 2 * n;
        FloorDiv(n - 2 * fd, den_, f_, r_);
        FloorDiv(-2 * d, den_, stepQ_, stepR_);
    }
    // The offset of pixel i, i advancing by one from `from` on each call.
    long long Next(long long i) {
        if (!narrow_) return MinorAt(i, d_, n_);
        const long long minor = -f_;
        f_ += stepQ_;
        r_ += stepR_;
        if (r_ >= den_) r_ -= den_, ++f_;
        return minor;
    }

private:
    static void FloorDiv(long long q, long long den, long long& f, long long& r) {
        f = q / den;
        r = q % den;
        if (r < 0) r += den, --f;
    }
    long long d_, n_;
    bool narrow_ = false;
    long long den_ = 1, f_ = 0, r_ = 0, stepQ_ = 0, stepR_ = 0;
};

}  // namespace

void DrawLinePixels(Dc& dc, int x0, int y0, int x1, int y1) {
    // Drawing switched off: the pixels' runs would be drawn by nobody.
    if (raster::Discarding()) return;
    const long long dx = (long long)x1 - x0, dy = (long long)y1 - y0;
    const long long n = std::max(std::llabs(dx), std::llabs(dy));
    if (n == 0) return;
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    long long from = 0, to = n;
    MajorRange(x0, y0, x1, y1, EffectiveClip(dc).Extents(), from, to);
    if (from >= to) return;
    // Runs of pixels on one row (x-major) or one column (y-major), drawn
    // together as one operation.
    thread_local std::vector<RECT> runs;
    runs.clear();
    long long runStart = from, runMinor = 0;
    auto flush = [&](long long first, long long last, long long minor) {
        if (last <= first) return;
        if (xMajor) {
            const long long a = x0 + (dx > 0 ? first : -(last - 1)), b = x0 + (dx > 0 ? last : -first + 1);
            runs.push_back(raster::MakeRect(a, y0 + minor, b - a, 1));
        } else {
            const long long a = y0 + (dy > 0 ? first : -(last - 1)), b = y0 + (dy > 0 ? last : -first + 1);
            runs.push_back(raster::MakeRect(x0 + minor, a, 1, b - a));
        }
    };
    const long long dMinor = xMajor ? dy : dx;
    MinorWalk walk(from, dMinor, n);
    for (long long i = from; i < to; ++i) {
        const long long minor = walk.Next(i);
        if (i == from) {
            runMinor = minor;
        } else if (minor != runMinor) {
            flush(runStart, i, runMinor);
            runStart = i;
            runMinor = minor;
        }
    }
    flush(runStart, to, runMinor);
    raster::RunBlitRects(dc, runs, nullptr, 0, 0, 0xF0);
}

long long LinePixelCount(int x0, int y0, int x1, int y1) {
    return std::max(std::llabs((long long)x1 - x0), std::llabs((long long)y1 - y0));
}

void ForEachLinePixel(int x0, int y0, int x1, int y1, const std::function<void(POINT)>& visit, const RECT* bounds) {
    const long long dx = (long long)x1 - x0, dy = (long long)y1 - y0;
    const long long n = std::max(std::llabs(dx), std::llabs(dy));
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const long long dMinor = xMajor ? dy : dx;
    long long from = 0, to = n;
    if (bounds) MajorRange(x0, y0, x1, y1, *bounds, from, to);
    for (long long i = from; i < to; ++i) {
        const long long minor = MinorAt(i, dMinor, n);
        if (xMajor)
            visit(POINT{LONG(x0 + (dx > 0 ? i : -i)), LONG(y0 + minor)});
        else
            visit(POINT{LONG(x0 + minor), LONG(y0 + (dy > 0 ? i : -i))});
    }
}

}  // namespace gdi::detail

namespace gdi {
using namespace detail;

BOOL MoveToEx(HDC dc, int x, int y, POINT* old) {
    Dc* d = LookupDc(dc);
    if (!d) return FALSE;
    if (old) *old = d->state.position;
    if (PathRecording(*d)) AddPathMove(*d, POINT{x, y});
    d->state.position = POINT{x, y};
    return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
    Dc* d = LookupDc(dc);
    if (!d) return FALSE;
    if (PathRecording(*d)) {
        AddPathLine(*d, POINT{x, y});
        d->state.position = POINT{x, y};
        return TRUE;
    }
    const POINT from = d->state.position;
    const PenObj* pen = LookupPen(d->state.pen);
    if (pen && pen->width <= 1 && IsDashed(pen->style)) {
        DashWalk walk(pen->style, 0, &EffectiveClip(*d).Extents());
        walk.Line(from, POINT{x, y});
        PaintDashes(*d, walk.Finish(d->state.bkMode == OPAQUE));
    } else if (pen && pen->width > 1 && pen->style != PS_NULL) {
        const POINT ends[] = {from, POINT{x, y}};
        const Region band = WideStroke(ends, false, std::min(pen->width, kWidestPen), &EffectiveClip(*d).Extents());
        WithPenPattern(*d, [&] { FillRegion(*d, band); });
    } else {
        WithPenPattern(*d, [&] { DrawLinePixels(*d, from.x, from.y, x, y); });
    }
    d->state.position = POINT{x, y};
    return TRUE;
}

}  // namespace gdi
