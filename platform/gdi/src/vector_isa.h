// Which vector instructions the pixel loops may use: SSE2 is part of every
// x86-64 processor; AVX2 is used where the processor has it, unless a test
// has narrowed the choice (soft::LimitVectorWidth) or forced the generic
// path, which takes the plain scalar loops.  Loops choose their kernel once
// per call from these answers.
#pragma once

#include <atomic>

namespace gdi::detail::raster {

__attribute__((visibility("hidden"))) extern std::atomic<int> gVectorLimit;  // widest register in bits

inline bool CpuHasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return has;
}
inline bool UseAvx2() { return gVectorLimit.load(std::memory_order_relaxed) >= 256 && CpuHasAvx2(); }
inline bool UseSse2() { return gVectorLimit.load(std::memory_order_relaxed) >= 128; }

}  // namespace gdi::detail::raster
