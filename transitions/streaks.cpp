// Streak reveals: the new picture is uncovered in a diagonal band that
// widens from one diagonal of the rectangle towards the two opposite
// corners.  Outside the band, rays from the centre (one-degree wedges)
// carry the colour the new picture has where each ray's line crosses the
// band's edge, mixed half and half with the old picture, so the band's edge
// colours appear smeared outwards and the smear shrinks into the corners
// as the band grows.  22000 uses the diagonal from the bottom-left to the
// top-right corner, 22001 the one from the top-left to the bottom-right.
//
// The mixing works on 24-bit device-independent bits of the old picture and
// of an off-screen work picture; the geometry is computed in floating point
// (single precision for the band and the crossings, double for the circle)
// exactly as written here, because the wedges' colours depend on it.  No
// progress is reported; each drawn step is followed by the pause.
#include "common/effect/memory_surface.h"
#include "common/effect/routines.h"
#include "common/effect/step_frame.h"

#include <duvivu15r.h>
#include <kernel/dizazi15d.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace duv {
namespace {

// pi rounded to single precision, used as a double.
constexpr double kPiSingle = 3.1415927410125732;

// (int) of a floating-point value as the processor truncates it: values
// beyond the 32-bit range (and NaN) give the "integer indefinite" INT_MIN.
int Trunc(double v) {
    if (!(v > -2147483649.0 && v < 2147483648.0)) return std::int32_t(0x80000000u);
    return int(v);
}
// a + b with 32-bit wrap-around, as the machine adds.
int Wrap(int a, int b) { return std::int32_t(std::uint32_t(a) + std::uint32_t(b)); }

struct PointF {
    float x, y;
};

// The band's edge on the side of the first corner: the line from `from`
// through `to`.
struct Edge {
    PointF from, to;
};

// The 24-bit top-down DIB both pictures are read and written in.
struct DibFormat {
    BITMAPINFO info{};
    int width = 0, height = 0, bitsPerPixel = 0;
    std::size_t bytes = 0;
};

// The work and old pictures' bits through the DIB: directly when the
// bitmaps are 24-bit, otherwise through a temporary bitmap of the
// picture's DC.  ResultSuccess when all rows moved, 0 when fewer, ResultFailure when
// the temporary DC or bitmap could not be made.
struct Temporary {
    MemorySurface s;
    int Make(HDC like, const DibFormat& f) {
        HDC dc = dz::TrackCreateCompatibleDC(like, DUV_HERE);
        if (!dc) return ResultFailure;
        return s.Adopt(dc, dz::TrackCreateDIBitmap(like, &f.info.bmiHeader, 0, nullptr, nullptr, 0, DUV_HERE));
    }
};

// Every byte t of the work bits becomes (t + o) >> 1, o the old picture's
// byte: eight bytes at a time as (t & o) + ((t ^ o) >> 1), whose halved
// bytes keep no bit of their neighbours.
void MixHalves(std::uint8_t* work, const std::uint8_t* old, std::size_t bytes) {
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
    std::size_t i = 0;
    for (; i + 8 <= bytes; i += 8) {
        std::uint64_t t, o;
        std::memcpy(&t, work + i, 8);
        std::memcpy(&o, old + i, 8);
        t = (t & o) + (((t ^ o) >> 1) & kLow7);
        std::memcpy(work + i, &t, 8);
    }
    for (; i < bytes; ++i) work[i] = std::uint8_t((work[i] + old[i]) >> 1);
}

int ReadBits(const DibFormat& f, HDC dc, HBITMAP bitmap, std::uint8_t* bits) {
    BITMAPINFO info = f.info;
    if (f.bitsPerPixel == 24)
        return GetDIBits(dc, bitmap, 0, UINT(f.height), bits, &info, DIB_RGB_COLORS) == f.height ? ResultSuccess : 0;
    Temporary t;
    if (int r = t.Make(dc, f); r != ResultSuccess) return r;
    BitBlt(t.s.DC(), 0, 0, f.width, f.height, dc, 0, 0, SRCCOPY);
    return GetDIBits(t.s.DC(), t.s.Bitmap(), 0, UINT(f.height), bits, &info, DIB_RGB_COLORS) == f.height ? ResultSuccess : 0;
}

int WriteBits(const DibFormat& f, HDC dc, HBITMAP bitmap, const std::uint8_t* bits) {
    if (f.bitsPerPixel == 24)
        return SetDIBits(dc, bitmap, 0, UINT(f.height), bits, &f.info, DIB_RGB_COLORS) == f.height ? ResultSuccess : 0;
    Temporary t;
    if (int r = t.Make(dc, f); r != ResultSuccess) return r;
    const int r = SetDIBits(t.s.DC(), t.s.Bitmap(), 0, UINT(f.height), bits, &f.info, DIB_RGB_COLORS) == f.height ? ResultSuccess : 0;
    BitBlt(dc, 0, 0, f.width, f.height, t.s.DC(), 0, 0, SRCCOPY);
    return r;
}

// A block of the kernel library's tracked memory.
struct Buffer {
    std::uint8_t* p = nullptr;
    bool Obtain(std::size_t bytes) {
        p = static_cast<std::uint8_t*>(dz::TrackAlloc(bytes, 1, DUV_HERE));
        return p != nullptr;
    }
    ~Buffer() {
        if (p) dz::TrackFree(p, DUV_HERE);
    }
};

class Streaks {
public:
    Streaks(EffectBltContext& c, HDC work, bool second) : c_(c), work_(work), second_(second) {
        const int W = c.width, H = c.height;
        if (W > H) fx_ = float(W) / float(H);
        else fy_ = float(H) / float(W);
        cx_ = W / 2;
        cy_ = H / 2;
        R_ = Trunc(std::sqrt(double(cx_) * cx_ + double(cy_) * cy_));
    }

    // The band of step k: its hexagon, its edge, and a (the step is
    // skipped when a equals cx).
    int Band(int k, POINT hexagon[6], Edge& e) const {
        const int W = c_.width, H = c_.height;
        const float kf = float(k);
        const int a = Trunc(std::max(float(W) - kf * fx_, 0.0f));
        const int b = Trunc(std::max(float(H) - kf * fy_, 0.0f));
        const int a2 = Trunc(std::min(kf * fx_, float(W)));
        const int b2 = Trunc(std::min(kf * fy_, float(H)));
        const int h2 = Trunc(std::min(float(H) - kf * fy_, float(H)));
        if (!second_) {
            const POINT p[6] = {{0, H}, {0, b}, {a, 0}, {W, 0}, {W, b2}, {a2, H}};
            std::copy(p, p + 6, hexagon);
            e = {{float(a), 0.0f}, {0.0f, float(b)}};
        } else {
            const POINT p[6] = {{0, 0}, {0, b2}, {a, H}, {W, H}, {W, h2}, {a2, 0}};
            std::copy(p, p + 6, hexagon);
            e = {{float(a), float(H)}, {0.0f, float(b2)}};
        }
        return a;
    }

    // The 360 wedges of one step, two per degree of the half turn from d0.
    void Wedges(const Edge& e) const {
        const int d0 = second_ ? 135 : 45;
        for (int i = 0; i < 180; ++i) {
            const float d = float(d0 + i);
            const double t1 = double(d) * kPiSingle / 180.0, t2 = (double(d) + 1.0) * kPiSingle / 180.0;
            const Circle q1 = At(t1), q2 = At(t2), q1o = At(t1 + kPiSingle), q2o = At(t2 + kPiSingle);
            PointF s1, s3;
            if (!Crossing(q1, e, s1) || !Crossing(q2, e, s3)) continue;
            s3 = Mirror(s3);
            const bool farSide = second_ ? (d >= 225 && d < 315) : (d >= 45 && d < 135);
            if (farSide) std::swap(s1, s3);
            if (!Wedge(s1, q2, q1) || !Wedge(s3, q2o, q1o)) return;
        }
    }

private:
    struct Circle {
        double x, y;
    };
    Circle At(double phi) const { return {cx_ + R_ * std::cos(phi), cy_ + R_ * std::sin(phi)}; }

    // Where the line from the centre through q meets the edge's line, in
    // single precision; false when either line is vertical.
    bool Crossing(const Circle& q, const Edge& e, PointF& out) const {
        const float qx = float(q.x), qy = float(q.y);
        const float cx = float(cx_), cy = float(cy_);
        const float dx = cx - qx, dy = cy - qy;
        if (dx == 0.0f) return false;
        const float ex = e.from.x - e.to.x;
        if (ex == 0.0f) return false;
        const float t = dy / dx;
        const float u = (e.from.y - e.to.y) / ex;
        const float v = cy - t * cx;
        const float w = e.to.y;
        const float x = (w - v) / (t - u);
        const float y = u * x + w;
        out = {x, y};
        return true;
    }
    PointF Mirror(const PointF& p) const {
        return {p.x + (float(cx_) - p.x) * 2.0f, p.y + (float(cy_) - p.y) * 2.0f};
    }

    // One wedge from the centre to the arc between qa and qb, filled and
    // outlined in the new picture's colour at s.  False when the brush or
    // the pen cannot be made.
    bool Wedge(const PointF& s, const Circle& qa, const Circle& qb) const {
        const COLORREF color = GetPixel(c_.srcDC, Wrap(c_.srcX, Trunc(s.x)), Wrap(c_.srcY, Trunc(s.y)));
        const TrackedBrush brush(dz::TrackCreateSolidBrush(color, DUV_HERE));
        if (!brush) return false;
        const TrackedPen pen(dz::TrackCreatePen(PS_SOLID, 1, color, DUV_HERE));
        if (!pen) return false;
        const Selection brushSelected(work_, brush), penSelected(work_, pen);
        const POINT points[4] = {{cx_, cy_}, {Trunc(qa.x), Trunc(qa.y)}, {Trunc(qb.x), Trunc(qb.y)}, {cx_, cy_}};
        Polygon(work_, points, 4);
        return true;
    }

    EffectBltContext& c_;
    HDC work_;
    bool second_;
    float fx_ = 1.0f, fy_ = 1.0f;
    int cx_ = 0, cy_ = 0, R_ = 0;
};

}  // namespace

// 22000-22001.
int StreakReveal(EffectBltContext& c, const EffectCode& effect) {
    const int W = c.width, H = c.height;
    MemorySurface work, old;
    if (work.Create(c.destDC, W, H) != ResultSuccess || old.Create(c.destDC, W, H) != ResultSuccess) return ResultFailure;
    BitBlt(old.DC(), 0, 0, W, H, c.destDC, c.destX, c.destY, SRCCOPY);

    BITMAP bm{};
    if (!GetObjectW(work.Bitmap(), sizeof bm, &bm)) return ResultFailure;
    DibFormat f;
    f.width = bm.bmWidth;
    f.height = bm.bmHeight;
    f.bitsPerPixel = bm.bmBitsPixel;
    f.info.bmiHeader = {sizeof(BITMAPINFOHEADER), bm.bmWidth, -bm.bmHeight, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    f.bytes = std::size_t(bm.bmHeight) * ((std::size_t(bm.bmWidth) * 24 + 31) >> 3 & ~std::size_t(3));
    Buffer oldBits, tempBits;
    if (!oldBits.Obtain(f.bytes) || !tempBits.Obtain(f.bytes)) return ResultFailure;
    if (int r = ReadBits(f, old.DC(), old.Bitmap(), oldBits.p); r != ResultSuccess) return r;
    old.Release();

    const Streaks streaks(c, work.DC(), effect.offset == 1);
    int result = ResultSuccess;
    for (int k = 0; k < std::min(W, H); k += 10) {
        POINT hexagon[6];
        Edge e;
        const int a = streaks.Band(k, hexagon, e);
        const TrackedRegion band(dz::TrackCreatePolygonRgn(hexagon, 6, WINDING, DUV_HERE));
        if (!band) break;
        if (a == W / 2) continue;
        SelectClipRgn(work.DC(), nullptr);
        streaks.Wedges(e);

        // Half the wedges, half the old picture, byte by byte (padding too).
        result = ReadBits(f, work.DC(), work.Bitmap(), tempBits.p);
        if (result == ResultSuccess) {
            MixHalves(tempBits.p, oldBits.p, f.bytes);
            result = WriteBits(f, work.DC(), work.Bitmap(), tempBits.p);
        }
        if (result == 0) break;

        // The band itself shows the new picture.
        SelectClipRgn(work.DC(), band);
        BitBlt(work.DC(), 0, 0, W, H, c.srcDC, c.srcX, c.srcY, c.rop);
        SelectClipRgn(work.DC(), nullptr);
        BitBlt(c.destDC, c.destX, c.destY, W, H, work.DC(), 0, 0, c.rop);
        Delay(c.delay);
    }
    Transfer(c, 0, 0, W, H);
    return result;
}

}  // namespace duv
