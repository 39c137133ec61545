// Owners for what the effect layers make through the kernel library: a
// tracked GDI object or DC, an object selected into a DC for a while, and a
// kernel bitmap's image.  Each gives back what it holds when it goes out of
// scope, so a routine's every way out releases the same things in the same
// order: members and locals are destroyed in the reverse order of their
// declaration, which is the reverse order of creation the clean-ups follow.
#pragma once

#include "context.h"

#include <type_traits>
#include <utility>

namespace duv {

// A GDI object or DC made by a tracked creation, deleted by the tracked
// deletion (TrackDeleteDC for a DC, TrackDeleteObject for the rest).
template <class Handle>
class Tracked {
public:
    Tracked() = default;
    explicit Tracked(Handle h) : h_(h) {}
    ~Tracked() { Reset(); }
    Tracked(Tracked&& o) noexcept : h_(std::exchange(o.h_, nullptr)) {}
    Tracked& operator=(Tracked&& o) noexcept {
        if (this != &o) {
            Reset();
            h_ = std::exchange(o.h_, nullptr);
        }
        return *this;
    }
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;

    Handle Get() const { return h_; }
    operator Handle() const { return h_; }  // NOLINT: handed to gdi:: calls as the handle itself
    explicit operator bool() const { return h_ != nullptr; }

    // Deletes what it holds (nothing when empty) and holds h instead.
    void Reset(Handle h = nullptr) {
        if (h_) {
            if constexpr (std::is_same_v<Handle, HDC>)
                dz::TrackDeleteDC(h_, DUV_HERE);
            else
                dz::TrackDeleteObject(h_, DUV_HERE);
        }
        h_ = h;
    }
    // Gives the handle up without deleting it.
    Handle Release() { return std::exchange(h_, nullptr); }

private:
    Handle h_ = nullptr;
};

using TrackedDC = Tracked<HDC>;
using TrackedBitmap = Tracked<HBITMAP>;
using TrackedBrush = Tracked<HBRUSH>;
using TrackedPen = Tracked<HPEN>;
using TrackedRegion = Tracked<HRGN>;

// An object selected into a DC; the object it displaced goes back when the
// selection ends.  Nothing is selected for a null object.
class Selection {
public:
    Selection() = default;
    Selection(HDC dc, HGDIOBJ object) : dc_(dc), displaced_(object ? SelectObject(dc, object) : nullptr) {}
    ~Selection() { End(); }
    Selection(Selection&& o) noexcept
        : dc_(std::exchange(o.dc_, nullptr)), displaced_(std::exchange(o.displaced_, nullptr)) {}
    Selection& operator=(Selection&& o) noexcept {
        if (this != &o) {
            End();
            dc_ = std::exchange(o.dc_, nullptr);
            displaced_ = std::exchange(o.displaced_, nullptr);
        }
        return *this;
    }
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;

    HGDIOBJ Displaced() const { return displaced_; }
    // Selects the displaced object back now.
    void End() {
        if (displaced_) SelectObject(dc_, displaced_);
        dc_ = nullptr;
        displaced_ = nullptr;
    }

private:
    HDC dc_ = nullptr;
    HGDIOBJ displaced_ = nullptr;
};

// A kernel bitmap whose image, once allocated, is freed with it.
struct KernelBitmap {
    dz::BitmapHandle bm{};

    KernelBitmap() = default;
    ~KernelBitmap() { Free(); }
    KernelBitmap(const KernelBitmap&) = delete;
    KernelBitmap& operator=(const KernelBitmap&) = delete;

    void Free() {
        if (bm.flags & dz::kBitmapAllocated) dz::FreeBitmap(&bm);
    }
};

}  // namespace duv
