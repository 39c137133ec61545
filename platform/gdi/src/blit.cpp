// BitBlt and PatBlt, the generic span and the blit driver every ternary
// operation goes through.
//
// Coordinates as the reference treats them: a negative width or height
// covers the pixels from x + width + 1 up to and including x (the same rule
// as StretchBlt's mirrored extents, with source and destination flipped
// together, so the copy is not mirrored); destination pixels whose source
// pixel lies outside the source bitmap are left untouched.
#include "raster.h"

#include <algorithm>
#include <climits>
#include <array>
#include <cstring>

namespace gdi::detail::raster {

DWORD* Scratch(int slot, std::size_t count) {
    thread_local std::array<std::vector<DWORD>, 8> rows;
    auto& v = rows[std::size_t(slot)];
    if (v.size() < count) v.resize(count < 256 ? 256 : count);
    return v.data();
}

// The generic path: rows of whole pixel values in the destination format.
void GenericSpan(const Job& job, const RECT& r) {
    const int n = r.right - r.left;
    const bool usesS = RopUsesSource(job.op), usesP = RopUsesPattern(job.op);
    const Pattern* pat = job.pat;
    const bool masked = pat && pat->masked;
    DWORD* d = Scratch(0, std::size_t(n));
    DWORD* s = usesS ? Scratch(1, std::size_t(n)) : nullptr;
    DWORD* p = usesP ? Scratch(2, std::size_t(n)) : nullptr;
    DWORD* keep = masked ? Scratch(3, std::size_t(n)) : nullptr;
    DWORD* m = masked ? Scratch(4, std::size_t(n)) : nullptr;
    const int phase = usesP ? pat->Phase(r.left) : 0;
    const RopRowFn rop = RopRow(job.op);
    const RopRowFn gapRop = masked ? RopRow(TransparentGapOp(job.op)) : nullptr;

    auto row = [&](int y) {
        LoadRow(*job.dst, r.left, y, n, d);
        if (usesS) LoadConverted(*job.conv, r.left + job.srcDx, y + job.srcDy, n, s);
        if (usesP) {
            // Tile the pattern row from the span's phase.
            const DWORD* pr = pat->Row(y);
            const DWORD* mr = masked ? pat->MaskRow(y) : nullptr;
            int k = phase;
            for (int i = 0; i < n; ++i) {
                p[i] = pr[k];
                if (masked) m[i] = mr[k];
                if (++k == pat->width) k = 0;
            }
        }
        if (masked) {
            std::memcpy(keep, d, sizeof(DWORD) * std::size_t(n));
            gapRop(keep, s, p, n);
        }
        rop(d, s, p, n);
        if (masked)
            for (int i = 0; i < n; ++i) d[i] = (d[i] & m[i]) | (keep[i] & ~m[i]);
        StoreRow(*job.dst, r.left, y, n, d);
    };
    if (job.bottomUp) {
        for (int y = r.bottom - 1; y >= r.top; --y) row(y);
    } else {
        for (int y = r.top; y < r.bottom; ++y) row(y);
    }
}

namespace {

thread_local Pattern tlsPattern;

bool SameColorTable(const Surface& a, const Surface& b) {
    return a.colors.size() == b.colors.size() &&
           (a.colors.empty() || std::memcmp(a.colors.data(), b.colors.data(), a.colors.size() * sizeof(RGBQUAD)) == 0);
}

// Converter set-up, short-cutting identical formats so that small blits
// cost no colour-table work.
void PrepareConverter(Converter& c, const Dc& srcDc, const Surface& src, const Dc& dstDc, const Surface& dst) {
    c.src = &src;
    c.dst = &dst;
    if (src.bpp == dst.bpp) {
        const bool same = src.bpp > 8 ? (src.rMask == dst.rMask && src.gMask == dst.gMask && src.bMask == dst.bMask)
                                      : (IsMonoDdb(src) == IsMonoDdb(dst) && SameColorTable(src, dst));
        if (same) {
            c.kind = Converter::Kind::Identity;
            return;
        }
    }
    BuildConverter(c, srcDc, src, dstDc, dst);
}

// A blit within one surface whose source and destination overlap under a
// clip of several rectangles: the source area is copied aside and the job
// reads the copy.
[[gnu::noinline]] void ReadFromSnapshot(Job& job, Converter& conv, const RECT& bounds) {
    thread_local Surface shadow;
    thread_local std::vector<BYTE> buffer;
    const Surface& src = *job.src;
    const RECT area{bounds.left + job.srcDx, bounds.top + job.srcDy, bounds.right + job.srcDx, bounds.bottom + job.srcDy};
    // 1-bpp rows are copied from a byte boundary to keep their bit phase.
    const int x0 = src.bpp == 1 ? (area.left & ~7) : area.left;
    const int w = area.right - x0, h = area.bottom - area.top;
    const std::size_t bytes = (std::size_t(w) * std::size_t(src.bpp) + 7) / 8;
    const std::size_t off = (std::size_t(x0) * std::size_t(src.bpp)) / 8;
    const std::size_t pitch = (bytes + 3) & ~std::size_t(3);
    buffer.resize(pitch * std::size_t(h));
    for (int y = 0; y < h; ++y) std::memcpy(buffer.data() + pitch * std::size_t(y), src.Row(area.top + y) + off, bytes);
    shadow.width = w;
    shadow.height = h;
    shadow.bpp = src.bpp;
    shadow.rMask = src.rMask;
    shadow.gMask = src.gMask;
    shadow.bMask = src.bMask;
    shadow.isDib = src.isDib;
    shadow.top = buffer.data();
    shadow.pitch = std::ptrdiff_t(pitch);
    shadow.strideBytes = pitch;
    shadow.colors = src.colors;
    job.src = &shadow;
    job.srcDx -= x0;
    job.srcDy -= area.top;
    conv.src = &shadow;
}

OpClass Classify(unsigned op, bool identity, const Pattern* pat, const Surface& dst, DWORD& fill) {
    const DWORD ones = PixelMask(dst.bpp);
    switch (op) {
    case 0x00: fill = 0; return OpClass::Fill;
    case 0xFF: fill = ones; return OpClass::Fill;
    case 0x55: fill = ones; return OpClass::XorConst;
    default: break;
    }
    if (pat && pat->solid) {
        if (op == 0xF0) { fill = pat->solidPixel; return OpClass::Fill; }
        if (op == 0x0F) { fill = ~pat->solidPixel & ones; return OpClass::Fill; }
        if (op == 0x5A) { fill = pat->solidPixel; return OpClass::XorConst; }
    }
    if (!identity) return OpClass::Generic;
    switch (op) {
    case 0xCC: return OpClass::Copy;
    case 0x88: return OpClass::And;
    case 0xEE: return OpClass::Or;
    case 0x66: return OpClass::Xor;
    default: break;
    }
    if (pat && !pat->masked && pat->width == 8 && pat->height == 8) {
        if (op == 0xCA) return OpClass::PatMask8;
        if (op == 0xB8) return OpClass::PatSel8;
    }
    return OpClass::Generic;
}

}  // namespace

void RunBlit(Dc& dstDc, const RECT& r, Dc* srcDc, int srcDx, int srcDy, unsigned op) {
    RunBlitRects(dstDc, std::span<const RECT>(&r, 1), srcDc, srcDx, srcDy, op);
}

void RunBlitRects(Dc& dstDc, std::span<const RECT> rects, Dc* srcDc, int srcDx, int srcDy, unsigned op) {
    op &= 0xFF;
    const Surface* dst = dstDc.Target();
    if (!dst || !dst->top || op == 0xAA || rects.empty() || Discarding()) return;
    const Region& clip = EffectiveClip(dstDc);
    RECT all = rects[0];
    for (const RECT& r : rects.subspan(1)) {
        if (EmptyRect(r)) continue;
        if (EmptyRect(all)) {
            all = r;
            continue;
        }
        all = RECT{std::min(all.left, r.left), std::min(all.top, r.top), std::max(all.right, r.right),
                   std::max(all.bottom, r.bottom)};
    }
    RECT bounds = Intersect(all, clip.Extents());
    if (EmptyRect(bounds)) return;

    const bool usesS = RopUsesSource(op), usesP = RopUsesPattern(op);
    const Surface* src = nullptr;
    if (usesS) {
        if (!srcDc) return;
        src = srcDc->Target();
        if (!src || !src->top) return;
        // The source's extent in destination coordinates, held within int
        // (an offset near the end of int puts it beyond every surface).
        const auto held = [](long long v) { return LONG(std::clamp<long long>(v, INT_MIN, INT_MAX)); };
        bounds = Intersect(bounds, RECT{held(-(long long)srcDx), held(-(long long)srcDy),
                                        held((long long)src->width - srcDx), held((long long)src->height - srcDy)});
        if (EmptyRect(bounds)) return;
    }
    const Pattern* pat = nullptr;
    if (usesP) {
        RealizeBrush(dstDc, *dst, tlsPattern);
        if (tlsPattern.none) return;  // a null brush draws nothing
        pat = &tlsPattern;
    }

    Job job;
    job.dst = dst;
    job.op = op;
    job.pat = pat;
    job.srcDx = srcDx;
    job.srcDy = srcDy;
    Converter conv;
    bool identity = false;
    if (usesS) {
        PrepareConverter(conv, *srcDc, *src, dstDc, *dst);
        job.conv = &conv;
        identity = conv.kind == Converter::Kind::Identity;
    }
    OpClass cls = Classify(op, identity, pat, *dst, job.fill);
    if (cls == OpClass::Fill || cls == OpClass::XorConst) src = nullptr;
    job.src = src;

    // One surface on both sides: overlapping rectangles must read every
    // source pixel before it is overwritten.  One clip rectangle: walk rows
    // away from the source (bottom-up when the source is above) and let
    // in-row overlap go through memmove or the buffered generic rows.
    // Several: read from a copy of the source area.
    if (src && src->top == dst->top) {
        const RECT srcArea{bounds.left + srcDx, bounds.top + srcDy, bounds.right + srcDx, bounds.bottom + srcDy};
        if (!EmptyRect(Intersect(srcArea, bounds))) {
            if (clip.Rects().size() == 1) {
                job.bottomUp = srcDy < 0;
                if (srcDy == 0 && cls != OpClass::Copy) cls = OpClass::Generic;
            } else {
                ReadFromSnapshot(job, conv, bounds);
            }
        }
    }

    const SpanFn span = SelectSpan(cls, job.src ? FormatOf(*job.src) : kNone, FormatOf(*dst));
    const bool oneClip = clip.Rects().size() == 1;  // then bounds lie inside it
    std::size_t near = 0;  // the bands of one piece are near those of the one before
    const auto run = [&](const RECT& r) {
        const RECT part = Intersect(r, bounds);
        if (EmptyRect(part)) return;
        if (oneClip) {
            span(job, part);
        } else {
            ForEachClipRect(clip, part, job.bottomUp, [&](const RECT& c) { span(job, c); }, &near);
        }
    };
    if (job.bottomUp) {
        for (auto it = rects.rbegin(); it != rects.rend(); ++it) run(*it);
    } else {
        for (const RECT& r : rects) run(r);
    }
}

}  // namespace gdi::detail::raster

namespace gdi {

using namespace detail;

namespace {

// Everything BitBlt does besides the straight line below.
[[gnu::noinline]] BOOL BlitAnyCase(HDC hdst, int x, int y, int width, int height, HDC hsrc, int srcX, int srcY,
                                   DWORD rop) {
    Dc* dst = LookupDc(hdst);
    if (!dst) return FALSE;
    if (dst->recorder) Record(*dst, TransferRecord(soft::OpKind::BitBlt, x, y, width, height, rop, hsrc, srcX, srcY));

    const unsigned op = (rop >> 16) & 0xFF;
    Dc* src = nullptr;
    if (raster::RopUsesSource(op)) {
        src = LookupDc(hsrc);
        if (!src) return FALSE;
    }
    if (width == 0 || height == 0) return TRUE;
    long long dx = x, dy = y, sx = srcX, sy = srcY, w = width, h = height;
    if (w < 0) dx += w + 1, sx += w + 1, w = -w;
    if (h < 0) dy += h + 1, sy += h + 1, h = -h;
    raster::RunBlit(*dst, raster::MakeRect(dx, dy, w, h), src, raster::Clamp30(sx - dx), raster::Clamp30(sy - dy), op);
    Observed(*dst);
    return TRUE;
}

}  // namespace

// A dissolve's cell as a straight line: SRCCOPY of 1 to 8 pixels a row
// between two surfaces of one format (16 bpp and up), inside the
// destination's one-rectangle clip and inside the source bitmap, no
// recorder or observer.  That is the Copy fast path's small move with the clipping, the
// job set-up and the table look-up folded away: the rectangle is already
// clipped when it lies inside both bounds.  Everything else, and everything
// while the generic path is forced, goes through BlitAnyCase.
//
// Why it is kept this short: at full HD every cell misses the caches in
// both frames, and the core can only overlap one cell's misses with the
// next cell's if the instructions between them fit its reorder window.
BOOL BitBlt(HDC hdst, int x, int y, int width, int height, HDC hsrc, int srcX, int srcY, DWORD rop) {
    if (((rop >> 16) & 0xFF) != 0xCC || unsigned(width) - 1u >= 8u || height <= 0) goto anyCase;
    {
        Dc* dst;
        Dc* src;
        if (!detail::handles::FindDcs(hdst, hsrc, dst, src) || dst->recorder || dst->observer || dst->clipDirty)
            goto anyCase;
        // Target() when cached; EffectiveClip() while clean.
        const Surface* d = dst->targetCache;
        const Surface* s = src->targetCache;
        if (!d || !s || !d->top || !s->top || d->top == s->top) goto anyCase;
        if (d->bpp != s->bpp || d->bpp < 16 || d->rMask != s->rMask || d->gMask != s->gMask || d->bMask != s->bMask)
            goto anyCase;
        if (raster::ForceGeneric() || raster::Discarding() || dst->clipCache.Rects().size() != 1) goto anyCase;
        const RECT& c = dst->clipCache.Extents();
        // Inside the clip and inside the source; no sum here can overflow
        // (the bounds are at most 2^30, width at most 8, height positive).
        if (x < c.left || y < c.top || x > c.right - width || y > c.bottom - height) goto anyCase;
        if (srcX < 0 || srcY < 0 || srcX > s->width - width || srcY > s->height - height) goto anyCase;
        const std::size_t bpp = std::size_t(d->bpp) >> 3, bytes = std::size_t(width) * bpp;
        const std::ptrdiff_t dPitch = d->pitch, sPitch = s->pitch;
        BYTE* dp = d->Row(y) + std::size_t(x) * bpp;
        const BYTE* sp = s->Row(srcY) + std::size_t(srcX) * bpp;
        for (int row = 0; row < height; ++row, dp += dPitch, sp += sPitch) raster::SmallMove(dp, sp, bytes);
        return TRUE;
    }
anyCase:
    return BlitAnyCase(hdst, x, y, width, height, hsrc, srcX, srcY, rop);
}

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
    Dc* dc = LookupDc(hdc);
    if (!dc) return FALSE;
    Record(*dc, TransferRecord(soft::OpKind::PatBlt, x, y, width, height, rop));

    const unsigned op = (rop >> 16) & 0xFF;
    if (raster::RopUsesSource(op)) return FALSE;
    if (width == 0 || height == 0) return TRUE;
    long long px = x, py = y, w = width, h = height;
    if (w < 0) px += w + 1, w = -w;
    if (h < 0) py += h + 1, h = -h;
    raster::RunBlit(*dc, raster::MakeRect(px, py, w, h), nullptr, 0, 0, op);
    return TRUE;
}

}  // namespace gdi
