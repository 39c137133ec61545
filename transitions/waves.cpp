// Wave distortions: after the entry point has copied the whole picture,
// the destination's pixels ripple for a number of wave cycles and settle.
// Each frame moves whole rows (18000, 18001) or whole pixel columns (18002,
// 18003) by a sine-shaped displacement whose phase advances from frame to
// frame; the undistorted pixels are put back at the end.
//
// The waves work on a device-dependent copy of the destination from its
// origin to the far corner of the transfer rectangle, so pixels from above
// or left of the rectangle can be pulled into it; only the rectangle is
// ever shown.  delay sets the phase step, not a pause, and nothing is
// reported.
#include "common/effect/memory_surface.h"
#include "common/effect/routines.h"

#include <duvivu15r.h>
#include <kernel/dizazi15d.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace duv {
namespace {

// What a frame moves: whole rows (18000, 18001) or pixel columns within
// every row (18002, 18003).  The first code of each pair is anchored at row
// or column 0 of the destination, the second at the far edge of the
// transfer rectangle, mirrored.
enum class Axis { Rows, Columns };

// 1..256: below 2 is 1, above 255 is 256.
int ClampTo256(std::int32_t v) { return v < 2 ? 1 : (v > 255 ? 256 : v); }

// A block of the kernel library's tracked memory, locked while in use.
struct LockedBuffer {
    void* block = nullptr;
    std::uint8_t* p = nullptr;

    bool Obtain(std::size_t bytes) {
        block = dz::TrackAlloc(bytes, 1, DUV_HERE);
        if (block) p = static_cast<std::uint8_t*>(GlobalLock(block));
        return p != nullptr;
    }
    ~LockedBuffer() {
        if (p) GlobalUnlock(block);
        if (block) dz::TrackFree(block, DUV_HERE);
    }
};

// The displacement of entry k is a sine of k over a divisor that grows by
// g / 100 per entry, so the wavelength grows along the map; entries stay
// inside 0..n - 1, so the first and last rows or columns repeat where the
// wave pushes past them.
void ComputeMap(std::int32_t* map, std::int32_t n, int g, int a, double phase) {
    double s = 0.0;
    for (std::int32_t k = 0; k < n; ++k) {
        std::int32_t m = std::int32_t(double(k) + std::sin(double(k) / (g + s) + phase) * a + 0.5);
        if (m < 0) m = 0;
        if (m > n - 1) m = n - 1;
        map[k] = m;
        s = s + g / 100.0;
    }
}

int Wave(const BitmapEffectRequest& q, Axis axis) {
    const bool mirrored = (q.effect - EffectWaveFirst) % 2 == 1;  // 18001, 18003
    const std::int64_t wideW = std::int64_t(q.destX) + q.width, wideH = std::int64_t(q.destY) + q.height;
    if (wideW < 1 || wideH < 1 || wideW > std::numeric_limits<std::int32_t>::max() ||
        wideH > std::numeric_limits<std::int32_t>::max())
        return ResultFailure;  // no bitmap of that size can be made
    const int W = int(wideW), H = int(wideH);
    const int g = ClampTo256(q.grain), a = ClampTo256(q.speed);
    const std::uint32_t delay = q.delay > 999 ? 999 : q.delay;

    // The buffers outlive the surface: the surface is released first.
    LockedBuffer saved, frame, map;
    MemorySurface area;
    if (area.Create(q.destDC, W, H) != ResultSuccess) return ResultFailure;
    BitBlt(area.DC(), 0, 0, W, H, q.destDC, 0, 0, q.rop);

    BITMAP info{};
    if (int r = GetObjectW(area.Bitmap(), sizeof info, &info); r == 0) return r;
    // Row size R and pixel size P from the bitmap's description.
    std::size_t R = std::size_t(info.bmPlanes) * std::size_t(info.bmWidthBytes);
    const std::size_t P = info.bmWidth > 0 ? std::size_t(info.bmWidthBytes / info.bmWidth) : 0;
    std::size_t bytes = std::size_t(H) * R;
    const std::int64_t n = axis == Axis::Rows ? std::int64_t(H) : std::int64_t(info.bmPlanes) * W;
    if (n > std::numeric_limits<std::int32_t>::max()) return ResultSuccess;

    if (!saved.Obtain(bytes) || !frame.Obtain(bytes) || !map.Obtain(std::size_t(n) * 4)) return ResultSuccess;
    // The bits come in rows padded to 16 bits, which is what the description
    // says of a device-dependent bitmap; where the description pads rows
    // further (a bitmap compatible with a DC that holds a DIB section) the
    // rows as they come are the ones to move.
    const LONG copied = GetBitmapBits(area.Bitmap(), LONG(bytes), saved.p);
    if (copied == 0) return 0;
    if (std::size_t(copied) < bytes) {
        R = std::size_t(copied) / std::size_t(H);
        bytes = std::size_t(H) * R;
    }

    auto* m = reinterpret_cast<std::int32_t*>(map.p);
    const std::int32_t count = std::int32_t(n);
    // Columns are moved only as far as whole pixels fit the row.
    const std::int32_t columns = P == 0 ? 0 : std::int32_t(std::min<std::size_t>(std::size_t(count), R / P));
    auto drawFrame = [&](double phase) {
        dz::FillBytes(frame.p, 0, bytes);
        dz::FillBytes(map.p, 0, std::size_t(n) * 4);
        ComputeMap(m, count, g, a, phase);
        if (axis == Axis::Rows) {
            for (std::int32_t k = 0; k < count; ++k) {
                const std::int32_t to = mirrored ? count - 1 - k : k, from = mirrored ? count - 1 - m[k] : m[k];
                std::memcpy(frame.p + std::size_t(to) * R, saved.p + std::size_t(from) * R, R);
            }
        } else if (P == 0) {
            // Pixels smaller than a byte cannot be moved one by one: the
            // frame is the picture itself.
            std::memcpy(frame.p, saved.p, bytes);
        } else {
            for (int y = 0; y < H; ++y) {
                std::uint8_t* row = frame.p + std::size_t(y) * R;
                const std::uint8_t* old = saved.p + std::size_t(y) * R;
                for (std::int32_t k = 0; k < columns; ++k) {
                    const std::int32_t to = mirrored ? count - 1 - k : k, from = mirrored ? count - 1 - m[k] : m[k];
                    if (to < columns && from < columns)
                        std::memcpy(row + std::size_t(to) * P, old + std::size_t(from) * P, P);
                }
            }
        }
        SetBitmapBits(area.Bitmap(), DWORD(bytes), frame.p);
        BitBlt(q.destDC, q.destX, q.destY, q.width, q.height, area.DC(), q.destX, q.destY, q.rop);
    };

    // The phase moves by (1000 - delay) / 1000 radians per frame until its
    // whole part reaches the cycles' full turns.
    constexpr double kPi = 3.1415926535;
    const double end = 2.0 * q.cycles * kPi;
    double phase = 0.0;
    do {
        drawFrame(phase);
        phase = phase - double(1000 - delay) / 1000.0;
    } while (double(std::abs(std::int64_t(phase))) < end);

    if (SetBitmapBits(area.Bitmap(), DWORD(bytes), saved.p) == 0) return 0;
    BitBlt(q.destDC, q.destX, q.destY, q.width, q.height, area.DC(), q.destX, q.destY, q.rop);
    return ResultSuccess;
}

}  // namespace

int WaveRows(const BitmapEffectRequest& request) { return Wave(request, Axis::Rows); }
int WaveColumns(const BitmapEffectRequest& request) { return Wave(request, Axis::Columns); }

}  // namespace duv
