// StretchBlt.
//
// The pixel mapping, measured on the reference with small odd ratios:
// number the destination pixels i = 0 .. |w| - 1 from x in the direction of
// w's sign (x, x + 1, ... or x, x - 1, ...) and the source pixels v the same
// way from srcX.  Then
//
//   enlarging (|w| >= |sw|):  i shows  v = ceil((2i + 1) |sw| / (2 |w|)) - 1
//   shrinking (|w| <  |sw|):  v falls on i = ceil((2v + 1) |w| / (2 |sw|)) - 1
//                             (shrinking to one pixel, the last v is dropped
//                             unless w or sw is negative)
//
// so a mirrored blit is the same mapping walked backwards.  Shrinking, the
// source pixels that fall on one destination pixel are combined by the
// stretch mode: BLACKONWHITE ANDs them, WHITEONBLACK ORs them,
// COLORONCOLOR keeps one (across a row the last, down a column the first);
// HALFTONE samples bilinearly at v = i |sw| / |w| (no centring, the far
// neighbour clamped to the source; a mirrored destination is walked from
// its left or top edge over a mirrored source), along the rows first, each
// rounded to nearest, then between the two rows; positions and weights are
// single-precision floats walked from the source origin.  Source pixels
// outside the source bitmap are simply absent: a destination pixel none of
// whose source pixels exists is left untouched.
//
// Everything is converted to the destination format before it is combined,
// then the ternary operation runs as in BitBlt.
#include "raster.h"
#include "stretch_halftone.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

namespace gdi::detail::raster {

namespace {

// One axis of a stretch: for each destination index, the range of source
// pixels (actual coordinates, lo <= hi) and the one COLORONCOLOR keeps.
struct Axis {
    std::vector<int> lo, hi, pick;
    int first = 0, last = -1;  // destination indices with a non-empty range
};

// dst: |w| indices; src: |sw| virtual pixels, actual = srcX + sign * v,
// actual in [0, limit).  keepLast chooses COLORONCOLOR's survivor.
void BuildAxis(Axis& a, int dstExt, int srcX, int srcExt, int limit, bool keepLast) {
    const int dw = dstExt < 0 ? -dstExt : dstExt;
    const int sw = srcExt < 0 ? -srcExt : srcExt;
    const int sign = srcExt < 0 ? -1 : 1;
    std::vector<int> vFirst(std::size_t(dw), 0), vLast(std::size_t(dw), -1);
    if (dw >= sw) {
        for (int i = 0; i < dw; ++i) {
            const std::int64_t num = (2 * std::int64_t(i) + 1) * sw;
            const int v = int((num + 2 * std::int64_t(dw) - 1) / (2 * std::int64_t(dw))) - 1;
            vFirst[std::size_t(i)] = vLast[std::size_t(i)] = v;
        }
    } else {
        // Shrinking to one pixel drops the last source pixel, unless either
        // extent is mirrored.  Only the virtual pixels that exist (below) are
        // visited: the others are dropped from every range anyway, and a
        // source extent of billions would otherwise be walked pixel by pixel.
        const int count = dw == 1 && dstExt > 0 && srcExt > 0 ? sw - 1 : sw;
        const std::int64_t exist0 = sign > 0 ? -std::int64_t(srcX) : std::int64_t(srcX) - (limit - 1);
        const std::int64_t exist1 = sign > 0 ? std::int64_t(limit) - 1 - srcX : std::int64_t(srcX);
        const int from = int(std::clamp<std::int64_t>(exist0, 0, count));
        const int to = int(std::clamp<std::int64_t>(exist1 + 1, from, count));
        for (int v = from; v < to; ++v) {
            const std::int64_t num = (2 * std::int64_t(v) + 1) * dw;
            const int i = int((num + 2 * std::int64_t(sw) - 1) / (2 * std::int64_t(sw))) - 1;
            if (i < 0 || i >= dw) continue;
            if (vLast[std::size_t(i)] < 0) vFirst[std::size_t(i)] = v;
            vLast[std::size_t(i)] = v;
        }
    }
    // Virtual pixels that exist: actual = srcX + sign * v in [0, limit).
    // (Held within int: -INT_MIN and the like lie outside every range.)
    const auto held = [](std::int64_t v) { return int(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX)); };
    const int vMin = held(sign > 0 ? -std::int64_t(srcX) : std::int64_t(srcX) - (limit - 1));
    const int vMax = held(sign > 0 ? std::int64_t(limit) - 1 - srcX : std::int64_t(srcX));
    a.lo.assign(std::size_t(dw), 0);
    a.hi.assign(std::size_t(dw), -1);
    a.pick.assign(std::size_t(dw), 0);
    a.first = dw;
    a.last = -1;
    for (int i = 0; i < dw; ++i) {
        const int f = std::max(vFirst[std::size_t(i)], vMin), l = std::min(vLast[std::size_t(i)], vMax);
        if (vLast[std::size_t(i)] < 0 || f > l) continue;
        const int af = srcX + sign * f, al = srcX + sign * l;
        a.lo[std::size_t(i)] = std::min(af, al);
        a.hi[std::size_t(i)] = std::max(af, al);
        a.pick[std::size_t(i)] = keepLast ? al : af;
        a.first = std::min(a.first, i);
        a.last = i;
    }
}

bool SameColorTable(const Surface& a, const Surface& b) {
    const std::size_t n = std::size_t(1) << a.bpp;
    if (a.colors.size() < n || b.colors.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (a.colors[i].rgbRed != b.colors[i].rgbRed || a.colors[i].rgbGreen != b.colors[i].rgbGreen ||
            a.colors[i].rgbBlue != b.colors[i].rgbBlue)
            return false;
    return true;
}

// The destination index of coordinate X.
inline int DstIndex(int x, int ext, int X) { return ext < 0 ? x - X : X - x; }

struct StretchCall {
    const Surface* dst;
    const Surface* src;
    const Converter* conv;
    const Pattern* pat;
    unsigned op;
    RopRowFn rop;
    int mode;
    int x, w, y, h;  // destination origin and extents as given
    const Axis* cols;
    const Axis* rows;
    bool quantise;  // HALFTONE: the source is blended in the destination's format
};

// Combines the converted source rows of one destination row over the
// columns [c0, c1] into `acc`.
void BuildSourceRow(const StretchCall& k, int iy, int c0, int c1, DWORD* acc, DWORD* tmp) {
    const int n = c1 - c0 + 1;
    const Axis& rows = *k.rows;
    if (k.mode == COLORONCOLOR) {
        LoadConverted(*k.conv, c0, rows.pick[std::size_t(iy)], n, acc);
        return;
    }
    const int r0 = rows.lo[std::size_t(iy)], r1 = rows.hi[std::size_t(iy)];
    LoadConverted(*k.conv, c0, r0, n, acc);
    for (int r = r0 + 1; r <= r1; ++r) {
        LoadConverted(*k.conv, c0, r, n, tmp);
        if (k.mode == WHITEONBLACK)
            for (int i = 0; i < n; ++i) acc[i] |= tmp[i];
        else
            for (int i = 0; i < n; ++i) acc[i] &= tmp[i];
    }
}

void StretchRect(const StretchCall& k, const RECT& r) {
    const int n = r.right - r.left;
    const Axis& cols = *k.cols;
    // Source columns this rectangle needs.
    int c0 = 0x7FFFFFFF, c1 = -1;
    for (int X = r.left; X < r.right; ++X) {
        const int ix = DstIndex(k.x, k.w, X);
        c0 = std::min(c0, cols.lo[std::size_t(ix)]);
        c1 = std::max(c1, cols.hi[std::size_t(ix)]);
    }
    const int sn = c1 - c0 + 1;
    DWORD* acc = Scratch(5, std::size_t(sn));
    DWORD* tmp = Scratch(6, std::size_t(sn));
    DWORD* s = Scratch(1, std::size_t(n));
    DWORD* d = Scratch(0, std::size_t(n));
    DWORD* p = Scratch(2, std::size_t(n));
    DWORD* keep = Scratch(3, std::size_t(n));
    DWORD* m = Scratch(4, std::size_t(n));
    const bool usesP = RopUsesPattern(k.op);
    const bool masked = usesP && k.pat->masked;
    const RopRowFn gapRop = masked ? RopRow(TransparentGapOp(k.op)) : nullptr;
    // Enlarging vertically, consecutive rows show the same source rows:
    // build each distinct source row once.
    std::int64_t builtKey = -1;
    for (int Y = r.top; Y < r.bottom; ++Y) {
        const std::size_t iy = std::size_t(DstIndex(k.y, k.h, Y));
        const Axis& rows = *k.rows;
        const std::int64_t key = k.mode == COLORONCOLOR
                                     ? std::int64_t(rows.pick[iy])
                                     : (std::int64_t(rows.lo[iy]) << 32) | std::uint32_t(rows.hi[iy]);
        if (key != builtKey) {
            builtKey = key;
            BuildSourceRow(k, int(iy), c0, c1, acc, tmp);
            for (int X = r.left; X < r.right; ++X) {
                const std::size_t ix = std::size_t(DstIndex(k.x, k.w, X));
                DWORD v;
                if (k.mode == COLORONCOLOR) {
                    v = acc[cols.pick[ix] - c0];
                } else {
                    const int lo = cols.lo[ix] - c0, hi = cols.hi[ix] - c0;
                    v = acc[lo];
                    if (k.mode == WHITEONBLACK)
                        for (int q = lo + 1; q <= hi; ++q) v |= acc[q];
                    else
                        for (int q = lo + 1; q <= hi; ++q) v &= acc[q];
                }
                s[X - r.left] = v;
            }
        }
        LoadRow(*k.dst, r.left, Y, n, d);
        if (usesP) {
            const DWORD* pr = k.pat->Row(Y);
            const DWORD* mr = masked ? k.pat->MaskRow(Y) : nullptr;
            int q = k.pat->Phase(r.left);
            for (int i = 0; i < n; ++i) {
                p[i] = pr[q];
                if (masked) m[i] = mr[q];
                if (++q == k.pat->width) q = 0;
            }
        }
        if (masked) {
            std::copy(d, d + n, keep);
            gapRop(keep, s, p, n);
        }
        k.rop(d, s, p, n);
        if (masked)
            for (int i = 0; i < n; ++i) d[i] = (d[i] & m[i]) | (keep[i] & ~m[i]);
        StoreRow(*k.dst, r.left, Y, n, d);
    }
}

// HALFTONE: bilinear samples in RGB.  The sample positions and weights are
// single-precision floats, the position walked from the source origin by
// adding the step |sw| / |w| once per destination pixel: the rounding of
// that walk decides which way a blend that falls on a half goes, so it is
// kept exactly (a product i * step, or exact fractions, round other halves).
// A source of the destination's depth is walked in its own coordinates; any
// other the reference first converts, rectangle only, so its walk counts from
// the rectangle's first column and row (measured with 1, 4, 8, 16, 24 and
// 32 bpp against 8, 16, 24 and 32: the same data from an offset rectangle
// rounds its halves the other way).  A 16-bpp source of the other layout
// (5-5-5 into 5-6-5 and back) counts as another format.
struct Halftone {
    std::vector<int> c0, c1;  // per destination index: near and far source column
    std::vector<float> wc;    // weight of the far column
    std::vector<int> r0, r1;
    std::vector<float> wr;
    int first = 0, last = -1, rfirst = 0, rlast = -1;
};

// `base` is the source coordinate the float walk counts from.
void BuildHalftoneAxis(std::vector<int>& a0, std::vector<int>& a1, std::vector<float>& wt, int& first, int& last,
                       int dstExt, int srcX, int srcExt, int limit, int base) {
    const int dw = std::abs(dstExt), sw = std::abs(srcExt), sign = srcExt < 0 ? -1 : 1;
    a0.assign(std::size_t(dw), 0);
    a1.assign(std::size_t(dw), 0);
    wt.assign(std::size_t(dw), 0.0f);
    first = dw;
    last = -1;
    const float step = float(sw) / float(dw);
    const int start = srcX - base;
    float pos = float(start);
    for (int i = 0; i < dw; ++i, pos = sign > 0 ? pos + step : pos - step) {
        // The near sample is the source pixel at or before pos in the walk's direction.
        const float nearPixel = sign > 0 ? std::floor(pos) : std::ceil(pos);
        const float frac = sign > 0 ? pos - nearPixel : nearPixel - pos;
        // In double and 64 bits: far from the source the walk's position
        // leaves int's range before it is clamped back into the source.
        const int v0 = int(std::clamp(double(sign) * (double(nearPixel) - double(start)), 0.0, double(sw - 1)));
        const int v1 = std::min(v0 + 1, sw - 1);
        const long long x0 = (long long)srcX + sign * v0;
        long long x1 = (long long)srcX + sign * v1;
        if (x0 < 0 || x0 >= limit) continue;
        if (x1 < 0 || x1 >= limit) x1 = x0;
        a0[std::size_t(i)] = int(x0);
        a1[std::size_t(i)] = int(x1);
        wt[std::size_t(i)] = frac;
        first = std::min(first, i);
        last = i;
    }
}

COLORREF SourceColor(const StretchCall& k, const Dc& dstDc, int x, int y) {
    const DWORD v = ReadPixel(*k.src, x, y);
    const bool mono = IsMonoDdb(*k.src) && !IsMonoDdb(*k.dst);
    const COLORREF c = mono ? ResolveColor(dstDc, v ? dstDc.state.bkColor : dstDc.state.textColor)
                            : PixelToColor(*k.src, v);
    // Into a colour table the source is blended in the table's colours: a
    // palette source in the entries nearest its colours, a true-colour one
    // in the entries a BitBlt gives it (nearest the centre of each colour's
    // 5-5-5 cell) in 8 bpp and in the entries nearest its colours in 1 bpp,
    // all measured.
    if (!mono && k.dst->bpp == 8)
        return PixelToColor(*k.dst, NearestCached(*k.dst, k.src->bpp <= 8 ? c : CellCentre555(c)));
    if (!mono && k.dst->bpp == 1 && !IsMonoDdb(*k.dst)) return PixelToColor(*k.dst, NearestCached(*k.dst, c));
    // Into 16 bpp from any other format (a monochrome one in the DC's
    // colours) the source is converted to the destination's format first
    // and blended from there: 24, 32, the other 16-bpp layout and
    // monochrome all round the blend's inputs this way (measured).
    if (k.quantise) return PixelToColor(*k.dst, ColorToPixel(*k.dst, c));
    return c;
}

void HalftoneRect(const StretchCall& k, const Dc& dstDc, const Halftone& ht, const RECT& r) {
    const int n = r.right - r.left;
    DWORD* s = Scratch(1, std::size_t(n));
    DWORD* d = Scratch(0, std::size_t(n));
    DWORD* p = Scratch(2, std::size_t(n));
    const bool usesP = RopUsesPattern(k.op);
    // Into a monochrome DDB the reference blends nothing: the source is 0
    // (black) everywhere, whatever the colours and background (measured).
    const bool monoDst = IsMonoDdb(*k.dst);
    if (monoDst) std::fill(s, s + n, DWORD(0));
    for (int Y = r.top; Y < r.bottom; ++Y) {
        const std::size_t iy = std::size_t(DstIndex(k.y, k.h, Y));
        const float fy = ht.wr[iy];
        for (int X = r.left; X < r.right && !monoDst; ++X) {
            const std::size_t ix = std::size_t(DstIndex(k.x, k.w, X));
            const float fx = ht.wc[ix];
            const COLORREF c00 = SourceColor(k, dstDc, ht.c0[ix], ht.r0[iy]);
            const COLORREF c10 = SourceColor(k, dstDc, ht.c1[ix], ht.r0[iy]);
            const COLORREF c01 = SourceColor(k, dstDc, ht.c0[ix], ht.r1[iy]);
            const COLORREF c11 = SourceColor(k, dstDc, ht.c1[ix], ht.r1[iy]);
            // Along the rows first, each rounded, then between the two rows.
            COLORREF out = 0;
            for (int sh = 0; sh < 24; sh += 8) {
                const int top = BlendChannel(int((c00 >> sh) & 0xFF), int((c10 >> sh) & 0xFF), fx);
                const int bottom = BlendChannel(int((c01 >> sh) & 0xFF), int((c11 >> sh) & 0xFF), fx);
                out |= COLORREF(BlendChannel(top, bottom, fy)) << sh;
            }
            // Into a colour table the blend takes the nearest entry itself.
            s[X - r.left] = k.dst->bpp > 8 ? ColorToPixel(*k.dst, out) : NearestCached(*k.dst, out);
        }
        LoadRow(*k.dst, r.left, Y, n, d);
        if (usesP) k.pat->Tile(Y, r.left, n, p);
        k.rop(d, s, p, n);
        StoreRow(*k.dst, r.left, Y, n, d);
    }
}

// HALFTONE first cuts both rectangles, along each axis, the destination to
// the clip box ([dFirst, dLimit)) and then
// the source to its bitmap, and stretches what is left of the one onto what
// is left of the other at their own ratio.  Number the destination pixels
// i = 0 .. w - 1 (w > 0 here, a mirrored destination already turned into a
// mirrored source) and the source pixels j = 0 .. |sw| - 1 in the source's
// direction, r = |sw| / w.  Cutting the destination to [iL, iR) keeps the
// source pixels [floor(iL r) - 1, floor(iR r) + 1); mirrored, [floor(iL r),
// floor(iR r) + 2) where the source was given mirrored and [ceil(iL r) - 1,
// ceil(iR r) + 1) where the destination was.  Cutting the source to
// [jL, jR) then keeps the destination pixels [floor(jL / r) - 1,
// floor(jR / r) + 1).  Each bound moves only where that edge was cut; a copy
// (equal extents on both axes) is cut pixel for pixel.  (Measured in one
// row, every pixel of 3,000 random rectangles partly outside either bitmap
// and of 4,000 mirrored ones, then over 2-D rectangles and clip rectangles.)
// False when nothing is left.
bool CutHalftoneAxis(int& d, int& dExt, int& s, int& sExt, int dFirst, int dLimit, int sLimit, bool equal,
                     bool destinationMirrored) {
    const long long dw = dExt, sw = sExt < 0 ? -(long long)sExt : sExt, sign = sExt < 0 ? -1 : 1;
    long long iL = std::max(0LL, (long long)dFirst - d), iR = std::min(dw, (long long)dLimit - d);
    if (iL >= iR) return false;
    long long jL = 0, jR = sw;
    if (equal) {
        jL = iL, jR = iR;
    } else {
        if (sign > 0) {
            if (iL > 0) jL = std::max(jL, iL * sw / dw - 1);
            if (iR < dw) jR = std::min(jR, iR * sw / dw + 1);
        } else if (destinationMirrored) {
            if (iL > 0) jL = std::max(jL, (iL * sw + dw - 1) / dw - 1);
            if (iR < dw) jR = std::min(jR, (iR * sw + dw - 1) / dw + 1);
        } else {
            if (iL > 0) jL = std::max(jL, iL * sw / dw);
            if (iR < dw) jR = std::min(jR, iR * sw / dw + 2);
        }
    }
    const long long lo = std::max(jL, sign > 0 ? -(long long)s : (long long)s - sLimit + 1);
    const long long hi = std::min(jR, sign > 0 ? (long long)sLimit - s : (long long)s + 1);
    if (lo >= hi) return false;
    if (equal) {
        iL = lo, iR = hi;
    } else {
        if (lo > jL) iL = std::max(iL, lo * dw / sw - 1);
        if (hi < jR) iR = std::min(iR, hi * dw / sw + 1);
    }
    if (iL >= iR) return false;
    d = int(d + iL);
    dExt = int(iR - iL);
    s = int(s + sign * lo);
    sExt = int(sign * (hi - lo));
    return true;
}

thread_local Axis tlsCols, tlsRows;
thread_local Halftone tlsHalftone;
thread_local Pattern tlsStretchPattern;
thread_local Converter tlsStretchConverter;

// Destination bounds of the indices [first, last] of an axis.
// Wide, and held within int: a destination at the end of int reaches past
// it, where no surface has pixels.
inline void AxisBounds(int x, int ext, int first, int last, int& lo, int& hi) {
    const auto at = [&](int i) { return ext < 0 ? std::int64_t(x) - i : std::int64_t(x) + i; };
    const std::int64_t a = at(first), b = at(last);
    lo = int(std::clamp<std::int64_t>(std::min(a, b), INT_MIN, INT_MAX));
    hi = int(std::clamp<std::int64_t>(std::max(a, b) + 1, INT_MIN, INT_MAX));
}

}  // namespace

void RunStretch(Dc& dstDc, int x, int y, int w, int h, Dc& srcDc, int sx, int sy, int sw, int sh, unsigned op) {
    const Surface* dst = dstDc.Target();
    const Surface* src = srcDc.Target();
    if (!dst || !dst->top || !src || !src->top || Discarding()) return;
    const Region& clip = EffectiveClip(dstDc);
    StretchCall k{};
    k.dst = dst;
    k.src = src;
    k.op = op;
    k.rop = RopRow(op);
    k.x = x;
    k.w = w;
    k.y = y;
    k.h = h;
    k.mode = dstDc.state.stretchMode;
    if (k.mode < BLACKONWHITE || k.mode > HALFTONE) k.mode = BLACKONWHITE;
    if (k.mode == HALFTONE) {
        // HALFTONE samples a mirrored destination from its left (top) edge
        // and mirrors the source instead: the far neighbour is then clamped
        // at the other end of the source than in the other modes.
        auto unmirror = [](int& d, int& dExt, int& s, int& sExt) {
            if (dExt >= 0) return;
            d += dExt + 1;
            dExt = -dExt;
            s = sExt > 0 ? s + sExt - 1 : s + sExt + 1;
            sExt = -sExt;
        };
        const bool mirroredX = w < 0, mirroredY = h < 0;
        unmirror(x, w, sx, sw);
        unmirror(y, h, sy, sh);
        if (w == 0 || h == 0 || sw == 0 || sh == 0) return;
        // The destination is cut to the clip box: the bitmap within the
        // extents of the whole clip region (as GetClipBox answers it on the
        // reference, known-differences.md), not the extents of its part
        // inside the bitmap.
        const RECT bitmap{0, 0, dst->width, dst->height};
        const RECT visible = dstDc.state.clip ? Intersect(bitmap, dstDc.state.clip->Extents()) : bitmap;
        if (EmptyRect(visible)) return;
        const bool copy = w == sw && h == sh;
        if (!CutHalftoneAxis(x, w, sx, sw, visible.left, visible.right, src->width, copy, mirroredX) ||
            !CutHalftoneAxis(y, h, sy, sh, visible.top, visible.bottom, src->height, copy, mirroredY))
            return;
        k.x = x, k.w = w, k.y = y, k.h = h;
    }
    if (RopUsesPattern(op)) {
        RealizeBrush(dstDc, *dst, tlsStretchPattern);
        if (tlsStretchPattern.none) return;
        k.pat = &tlsStretchPattern;
    }
    // Each axis's destination extent limited to pixels that have a source.
    int xlo, xhi, ylo, yhi;
    if (k.mode == HALFTONE) {
        Halftone& ht = tlsHalftone;
        const bool ownCoords = src->bpp == dst->bpp && (src->bpp <= 8 || (src->rMask == dst->rMask &&
                                                                          src->gMask == dst->gMask &&
                                                                          src->bMask == dst->bMask));
        k.quantise = dst->bpp == 16 && !ownCoords;
        const int baseX = ownCoords ? 0 : (sw > 0 ? sx : sx + sw + 1);
        const int baseY = ownCoords ? 0 : (sh > 0 ? sy : sy + sh + 1);
        BuildHalftoneAxis(ht.c0, ht.c1, ht.wc, ht.first, ht.last, w, sx, sw, src->width, baseX);
        BuildHalftoneAxis(ht.r0, ht.r1, ht.wr, ht.rfirst, ht.rlast, h, sy, sh, src->height, baseY);
        if (ht.last < ht.first || ht.rlast < ht.rfirst) return;
        AxisBounds(x, w, ht.first, ht.last, xlo, xhi);
        AxisBounds(y, h, ht.rfirst, ht.rlast, ylo, yhi);
    } else {
        BuildAxis(tlsCols, w, sx, sw, src->width, true);
        BuildAxis(tlsRows, h, sy, sh, src->height, false);
        if (tlsCols.last < tlsCols.first || tlsRows.last < tlsRows.first) return;
        AxisBounds(x, w, tlsCols.first, tlsCols.last, xlo, xhi);
        AxisBounds(y, h, tlsRows.first, tlsRows.last, ylo, yhi);
        k.cols = &tlsCols;
        k.rows = &tlsRows;
        BuildConverter(tlsStretchConverter, srcDc, *src, dstDc, *dst);
        // Between two palette surfaces with the same colour table the
        // indices are combined as they are: a colour the table holds twice
        // keeps the index it had (measured: COLORONCOLOR copies it, the
        // AND and OR modes combine the raw indices).
        if (src->bpp <= 8 && src->bpp == dst->bpp && !IsMonoDdb(*src) && !IsMonoDdb(*dst) &&
            SameColorTable(*src, *dst))
            tlsStretchConverter.kind = Converter::Kind::Identity;
        k.conv = &tlsStretchConverter;
    }
    const RECT bounds = Intersect(RECT{xlo, ylo, xhi, yhi}, clip.Extents());
    if (EmptyRect(bounds)) return;

    // Reading and writing one surface: stretch from a copy of the source.
    Surface shadow;
    std::vector<BYTE> copy;
    if (src->top == dst->top) {
        copy.resize(src->strideBytes * std::size_t(src->height));
        for (int row = 0; row < src->height; ++row)
            std::copy(src->Row(row), src->Row(row) + src->strideBytes, copy.begin() + std::ptrdiff_t(src->strideBytes) * row);
        shadow.width = src->width;
        shadow.height = src->height;
        shadow.bpp = src->bpp;
        shadow.rMask = src->rMask;
        shadow.gMask = src->gMask;
        shadow.bMask = src->bMask;
        shadow.isDib = src->isDib;
        shadow.colors = src->colors;
        shadow.top = copy.data();
        shadow.pitch = std::ptrdiff_t(src->strideBytes);
        shadow.strideBytes = src->strideBytes;
        k.src = &shadow;
        tlsStretchConverter.src = &shadow;
    }

    if (k.mode == HALFTONE) {
        NewNearestGeneration();
        const Halftone& ht = tlsHalftone;
        const HalftoneSpan span{k.dst, k.src, k.op, k.rop, k.pat, k.x, k.y, ht.c0.data(), ht.c1.data(),
                                ht.wc.data(), ht.r0.data(), ht.r1.data(), ht.wr.data()};
        const HalftoneRectFn fast = SelectHalftoneRect(*k.src, *k.dst, k.quantise, k.w, k.h);
        ForEachClipRect(clip, bounds, false, [&](const RECT& c) {
            if (!fast || !fast(span, c)) HalftoneRect(k, dstDc, ht, c);
        });
    } else {
        ForEachClipRect(clip, bounds, false, [&](const RECT& c) { StretchRect(k, c); });
    }
}

}  // namespace gdi::detail::raster

namespace gdi {

using namespace detail;

BOOL StretchBlt(HDC hdst, int x, int y, int width, int height, HDC hsrc, int srcX, int srcY, int srcWidth,
                int srcHeight, DWORD rop) {
    Dc* dst = LookupDc(hdst);
    if (!dst) return FALSE;
    soft::RecordedOp rec{};
    rec.kind = soft::OpKind::StretchBlt;
    rec.x = x;
    rec.y = y;
    rec.width = width;
    rec.height = height;
    rec.src = hsrc;
    rec.srcX = srcX;
    rec.srcY = srcY;
    rec.srcWidth = srcWidth;
    rec.srcHeight = srcHeight;
    rec.rop = rop;
    Record(*dst, rec);

    const unsigned op = (rop >> 16) & 0xFF;
    if (!raster::RopUsesSource(op)) {
        if (width == 0 || height == 0) return TRUE;
        long long px = x, py = y, w = width, h = height;
        if (w < 0) px += w + 1, w = -w;
        if (h < 0) py += h + 1, h = -h;
        raster::RunBlit(*dst, raster::MakeRect(px, py, w, h), nullptr, 0, 0, op);
        return TRUE;
    }
    Dc* src = LookupDc(hsrc);
    if (!src) return FALSE;
    if (width == 0 || height == 0 || srcWidth == 0 || srcHeight == 0) return TRUE;
    // An extent of INT_MIN has no size in int (2^31 pixels, mirrored): refused.
    if (width == INT_MIN || height == INT_MIN || srcWidth == INT_MIN || srcHeight == INT_MIN) return FALSE;
    // Nor has a rectangle whose far edge lies beyond int's range (mirroring
    // it would name a coordinate int cannot hold): refused alike.
    const auto fits = [](int at, int extent) {
        const long long end = (long long)at + extent;
        return end > (long long)INT_MIN + 1 && end < (long long)INT_MAX - 1;
    };
    if (!fits(x, width) || !fits(y, height) || !fits(srcX, srcWidth) || !fits(srcY, srcHeight)) return FALSE;
    if (width == srcWidth && height == srcHeight) {
        // Same size, same direction: a BitBlt (negative extents flip both sides alike).
        long long dx = x, dy = y, sx = srcX, sy = srcY, w = width, h = height;
        if (w < 0) dx += w + 1, sx += w + 1, w = -w;
        if (h < 0) dy += h + 1, sy += h + 1, h = -h;
        raster::RunBlit(*dst, raster::MakeRect(dx, dy, w, h), src, raster::Clamp30(sx - dx), raster::Clamp30(sy - dy),
                        op);
    } else {
        raster::RunStretch(*dst, x, y, width, height, *src, srcX, srcY, srcWidth, srcHeight, op);
    }
    Observed(*dst);
    return TRUE;
}

}  // namespace gdi
