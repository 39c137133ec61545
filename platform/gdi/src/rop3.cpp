// The 256 ternary raster operations as row functions.
//
// Operation `op` is the truth table of f(P, S, D): bit (P << 2 | S << 1 | D)
// of op is the result for that combination, so P = 0xF0, S = 0xCC and
// D = 0xAA.  Over whole pixel values the function is the OR of the minterms
// whose bit is set:
//
//     f(p, s, d) = OR over i with op bit i set of  (P_i ? p : ~p) & (S_i ? s : ~s) & (D_i ? d : ~d)
//
// Each operation gets its own instantiation, in which the truth table is a
// constant: the compiler folds the minterm sum to a short bitwise
// expression, and the loop reads only the operands the operation uses.
#include "raster.h"

#include <array>
#include <utility>

namespace gdi::detail::raster {

namespace {

template <unsigned Op>
inline DWORD Ternary(DWORD p, DWORD s, DWORD d) {
    DWORD r = 0;
    if constexpr ((Op & 0x01) != 0) r |= ~p & ~s & ~d;
    if constexpr ((Op & 0x02) != 0) r |= ~p & ~s & d;
    if constexpr ((Op & 0x04) != 0) r |= ~p & s & ~d;
    if constexpr ((Op & 0x08) != 0) r |= ~p & s & d;
    if constexpr ((Op & 0x10) != 0) r |= p & ~s & ~d;
    if constexpr ((Op & 0x20) != 0) r |= p & ~s & d;
    if constexpr ((Op & 0x40) != 0) r |= p & s & ~d;
    if constexpr ((Op & 0x80) != 0) r |= p & s & d;
    return r;
}

template <unsigned Op>
void RopRowT(DWORD* d, const DWORD* s, const DWORD* p, int n) {
    constexpr bool usesP = RopUsesPattern(Op), usesS = RopUsesSource(Op);
    for (int i = 0; i < n; ++i) {
        const DWORD pv = usesP ? p[i] : 0;
        const DWORD sv = usesS ? s[i] : 0;
        d[i] = Ternary<Op>(pv, sv, d[i]);
    }
}

template <std::size_t... I>
constexpr std::array<RopRowFn, 256> MakeTable(std::index_sequence<I...>) {
    return {&RopRowT<unsigned(I)>...};
}
constexpr std::array<RopRowFn, 256> kRopRows = MakeTable(std::make_index_sequence<256>{});

}  // namespace

RopRowFn RopRow(unsigned op) { return kRopRows[op & 0xFF]; }

}  // namespace gdi::detail::raster
