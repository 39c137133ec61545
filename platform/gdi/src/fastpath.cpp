// Named fast paths and the dispatch table.
//
// A fast path is a span function that assumes what its operation class
// promises (see OpClass) and nothing else; each must leave exactly the
// pixels the generic path leaves, which raster_fastpath_test checks on
// random cases.  Entries are named by (class, source format, destination
// format); a null entry falls through to the generic path.
#include "raster.h"
#include "vector_isa.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>

namespace gdi::detail::raster {

std::atomic<bool> gForceGeneric{false};
std::atomic<int> gDiscarders{0};

namespace {
thread_local bool tlsDiscarding = false;
}

bool ThreadDiscards() { return tlsDiscarding; }

void SetDiscarding(bool on) {
    if (on == tlsDiscarding) return;
    tlsDiscarding = on;
    gDiscarders.fetch_add(on ? 1 : -1, std::memory_order_relaxed);
}
std::atomic<int> gVectorLimit{256};

namespace {

// Sixteen bytes as one value (SSE2 on x86-64): the fast paths are written
// with these so that they vectorise at any optimisation level.
using V4 = DWORD __attribute__((vector_size(16)));
inline V4 Load(const void* p) {
    V4 v;
    std::memcpy(&v, p, 16);
    return v;
}
inline void Store(void* p, V4 v) { std::memcpy(p, &v, 16); }

inline std::size_t Bpp8(const Surface& s) { return std::size_t(s.bpp) >> 3; }

// Rows of r in the order the job asks for.
template <class F>
inline void ForRows(const Job& job, const RECT& r, F&& f) {
    if (job.bottomUp) {
        for (int y = r.bottom - 1; y >= r.top; --y) f(y);
    } else {
        for (int y = r.top; y < r.bottom; ++y) f(y);
    }
}

// ---- d = constant ----------------------------------------------------------
void Fill8(const Job& job, const RECT& r) {
    const std::size_t n = std::size_t(r.right - r.left);
    for (int y = r.top; y < r.bottom; ++y) std::memset(job.dst->Row(y) + r.left, int(job.fill & 0xFF), n);
}

void Fill16(const Job& job, const RECT& r) {
    const std::uint16_t v = std::uint16_t(job.fill);
    const int n = r.right - r.left;
    for (int y = r.top; y < r.bottom; ++y) {
        BYTE* p = job.dst->Row(y) + 2 * std::size_t(r.left);
        for (int i = 0; i < n; ++i) std::memcpy(p + 2 * i, &v, 2);
    }
}

void Fill24(const Job& job, const RECT& r) {
    // Three pixels make 9 bytes; write 12-byte groups of four pixels as
    // three dwords, then the tail byte by byte.
    const BYTE b0 = BYTE(job.fill), b1 = BYTE(job.fill >> 8), b2 = BYTE(job.fill >> 16);
    BYTE group[12];
    for (int i = 0; i < 4; ++i) {
        group[3 * i] = b0;
        group[3 * i + 1] = b1;
        group[3 * i + 2] = b2;
    }
    const int n = r.right - r.left;
    for (int y = r.top; y < r.bottom; ++y) {
        BYTE* p = job.dst->Row(y) + 3 * std::size_t(r.left);
        int i = 0;
        for (; i + 4 <= n; i += 4, p += 12) std::memcpy(p, group, 12);
        for (; i < n; ++i, p += 3) {
            p[0] = b0;
            p[1] = b1;
            p[2] = b2;
        }
    }
}

void Fill32(const Job& job, const RECT& r) {
    const DWORD v = job.fill;
    const V4 vv = {v, v, v, v};
    const int n = r.right - r.left;
    for (int y = r.top; y < r.bottom; ++y) {
        DWORD* p = reinterpret_cast<DWORD*>(job.dst->Row(y)) + r.left;
        int i = 0;
        for (; i + 4 <= n; i += 4) Store(p + i, vv);
        for (; i < n; ++i) p[i] = v;
    }
}

// ---- d ^= constant ---------------------------------------------------------
// The constant is replicated into a 12-byte (lcm of 2, 3, 4) period so that
// one byte loop serves every format of 8 bits or more.
void XorBytes(const Job& job, const RECT& r) {
    const std::size_t bpp = Bpp8(*job.dst);
    BYTE period[48];
    for (std::size_t i = 0; i < 48; ++i) period[i] = BYTE(job.fill >> (8 * (i % bpp)));
    const V4 k0 = Load(period), k1 = Load(period + 16), k2 = Load(period + 32);
    const std::size_t bytes = bpp * std::size_t(r.right - r.left);
    for (int y = r.top; y < r.bottom; ++y) {
        BYTE* p = job.dst->Row(y) + bpp * std::size_t(r.left);
        std::size_t i = 0;
        for (; i + 48 <= bytes; i += 48) {
            Store(p + i, Load(p + i) ^ k0);
            Store(p + i + 16, Load(p + i + 16) ^ k1);
            Store(p + i + 32, Load(p + i + 32) ^ k2);
        }
        for (std::size_t k = 0; i < bytes; ++i, ++k) p[i] ^= period[k];
    }
}

// ---- source operations on identical formats --------------------------------
void CopyBytes(const Job& job, const RECT& r) {
    const std::size_t bpp = Bpp8(*job.dst);
    const std::size_t bytes = bpp * std::size_t(r.right - r.left);
    const std::size_t sx = bpp * std::size_t(r.left + job.srcDx), dx = bpp * std::size_t(r.left);
    const Surface& d = *job.dst;
    const Surface& s = *job.src;
    if (bytes <= 32) {
        ForRows(job, r, [&](int y) { SmallMove(d.Row(y) + dx, s.Row(y + job.srcDy) + sx, bytes); });
    } else if (d.pitch == s.pitch && bytes == d.strideBytes && dx == 0 && sx == 0) {
        // Whole rows of equally laid-out surfaces are one block of memory:
        // one move, which the C library runs at full memory bandwidth.
        const int first = d.pitch > 0 ? r.top : r.bottom - 1;
        std::memmove(d.Row(first), s.Row(first + job.srcDy), bytes * std::size_t(r.bottom - r.top));
    } else {
        ForRows(job, r, [&](int y) { std::memmove(job.dst->Row(y) + dx, job.src->Row(y + job.srcDy) + sx, bytes); });
    }
}

template <class Op>
void CombineBytes(const Job& job, const RECT& r) {
    const std::size_t bpp = Bpp8(*job.dst);
    const std::size_t bytes = bpp * std::size_t(r.right - r.left);
    const std::size_t sx = bpp * std::size_t(r.left + job.srcDx), dx = bpp * std::size_t(r.left);
    Op op;
    ForRows(job, r, [&](int y) {
        BYTE* __restrict d = job.dst->Row(y) + dx;
        const BYTE* __restrict s = job.src->Row(y + job.srcDy) + sx;
        std::size_t i = 0;
        for (; i + 16 <= bytes; i += 16) Store(d + i, op(Load(d + i), Load(s + i)));
        for (; i < bytes; ++i) d[i] = BYTE(op(V4{d[i]}, V4{s[i]})[0]);
    });
}
struct AndOp {
    V4 operator()(V4 d, V4 s) const { return d & s; }
};
struct OrOp {
    V4 operator()(V4 d, V4 s) const { return d | s; }
};
struct XorOp {
    V4 operator()(V4 d, V4 s) const { return d ^ s; }
};

// ---- 8 x 8 pattern with source, 32 bpp -------------------------------------
// 0xCA, D = (P & S) | (~P & D): the pattern chooses between source and
// destination, the pass operation of dissolves.  0xB8, D = (S & D) | (~S & P):
// the source chooses between destination and pattern.  The pattern row is
// read at the span's phase as eight contiguous pixels (rows are stored
// twice), so the inner loop has a fixed trip count of eight and vectorises.
template <bool Select>
inline V4 PatOp(V4 p, V4 s, V4 d) {
    return Select ? ((s & d) | (~s & p)) : ((p & s) | (~p & d));
}
template <bool Select>
inline DWORD PatOp1(DWORD p, DWORD s, DWORD d) {
    return Select ? ((s & d) | (~s & p)) : ((p & s) | (~p & d));
}

template <bool Select>
void Pattern8_32(const Job& job, const RECT& r) {
    const Pattern& pat = *job.pat;
    const int n = r.right - r.left;
    const int phase = pat.Phase(r.left);
    ForRows(job, r, [&](int y) {
        DWORD* d = reinterpret_cast<DWORD*>(job.dst->Row(y)) + r.left;
        const DWORD* s = reinterpret_cast<const DWORD*>(job.src->Row(y + job.srcDy)) + r.left + job.srcDx;
        const DWORD* p = pat.Row(y) + phase;
        const V4 p0 = Load(p), p1 = Load(p + 4);
        int i = 0;
        for (; i + 8 <= n; i += 8) {
            Store(d + i, PatOp<Select>(p0, Load(s + i), Load(d + i)));
            Store(d + i + 4, PatOp<Select>(p1, Load(s + i + 4), Load(d + i + 4)));
        }
        for (int k = 0; i < n; ++i, ++k) d[i] = PatOp1<Select>(p[k], s[i], d[i]);
    });
}

using Table = std::array<std::array<std::array<SpanFn, 5>, kFmtCount>, std::size_t(OpClass::Count)>;

constexpr Table MakeTable() {
    Table t{};
    auto at = [&t](OpClass c, Fmt s, Fmt d) -> SpanFn& { return t[std::size_t(c)][s][d]; };
    at(OpClass::Fill, kNone, kIdx8) = &Fill8;
    at(OpClass::Fill, kNone, kRgb16) = &Fill16;
    at(OpClass::Fill, kNone, kRgb24) = &Fill24;
    at(OpClass::Fill, kNone, kRgb32) = &Fill32;
    for (Fmt f : {kIdx8, kRgb16, kRgb24, kRgb32}) {
        at(OpClass::XorConst, kNone, f) = &XorBytes;
        at(OpClass::Copy, f, f) = &CopyBytes;
        at(OpClass::And, f, f) = &CombineBytes<AndOp>;
        at(OpClass::Or, f, f) = &CombineBytes<OrOp>;
        at(OpClass::Xor, f, f) = &CombineBytes<XorOp>;
    }
    at(OpClass::PatMask8, kRgb32, kRgb32) = &Pattern8_32<false>;
    at(OpClass::PatSel8, kRgb32, kRgb32) = &Pattern8_32<true>;
    return t;
}
constexpr Table kTable = MakeTable();

}  // namespace

SpanFn SelectSpan(OpClass cls, Fmt src, Fmt dst) {
    if (cls == OpClass::Generic || dst > kRgb32 || gForceGeneric.load(std::memory_order_relaxed)) return &GenericSpan;
    const SpanFn f = kTable[std::size_t(cls)][src][dst];
    return f ? f : &GenericSpan;
}

void SetForceGeneric(bool on) { gForceGeneric.store(on, std::memory_order_relaxed); }

}  // namespace gdi::detail::raster

namespace gdi::soft {
void ForceGenericPath(bool on) { detail::raster::SetForceGeneric(on); }
bool GenericPathForced() { return detail::raster::ForceGeneric(); }
void DiscardDrawing(bool on) { detail::raster::SetDiscarding(on); }
bool DrawingDiscarded() { return detail::raster::Discarding(); }
void LimitVectorWidth(int bits) { detail::raster::gVectorLimit.store(bits, std::memory_order_relaxed); }
}  // namespace gdi::soft
