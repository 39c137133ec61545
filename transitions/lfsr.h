// The order of the dissolves: a maximal-length linear-feedback shift
// register of n bits runs through every value 1 .. 2^n - 1 exactly once.
// The register shifts right and, when the bit shifted out is 1, XORs the
// feedback mask in (a Galois register).
#pragma once

#include "common/effect/context.h"

#include <bit>
#include <cstdint>

namespace duv {

// Indexed by register width; entry n is maximal-length for n bits.
inline constexpr std::uint32_t FeedbackMaskTable[33] = {
    0x1,        0x1,        0x3,        0x6,        0xC,        0x14,       0x30,       0x60,       0xB8,
    0x110,      0x240,      0x500,      0xCA0,      0x1B00,     0x3500,     0x6000,     0xB400,     0x12000,
    0x20400,    0x72000,    0x90000,    0x140000,   0x300000,   0x420000,   0xD80000,   0x1200000,  0x3880000,
    0x7200000,  0x9000000,  0x14000000, 0x32800000, 0x48000000, 0xA3000000,
};

inline std::uint32_t NextRegisterValue(std::uint32_t v, std::uint32_t mask) {
    return (v & 1) ? (v >> 1) ^ mask : v >> 1;
}

// Calls step(v) for every v in 1 .. count - 1 in register order, then
// step(0), which the register never yields.  The register is as narrow as
// covers count - 1, so fewer than half of its values are skipped.  Stops at
// the first step that returns anything but kGoOn and returns that value.
template <class Step>
int WalkRegister(std::uint32_t count, Step&& step) {
    if (count >= 2) {
        const std::uint32_t mask = FeedbackMaskTable[std::bit_width(count - 1)];
        std::uint32_t v = 1;
        for (;;) {
            if (v < count)
                if (int r = step(v); r != kGoOn) return r;
            const std::uint32_t next = NextRegisterValue(v, mask);
            if (next == 1) break;
            v = next;
        }
    }
    return step(0);
}

}  // namespace duv
