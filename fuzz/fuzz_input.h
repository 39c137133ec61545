// What every harness shares: a reader that turns the fuzzer's bytes into
// arguments (values near the ends of int more often than chance would give
// them), small surfaces of every pixel format, a status callback that stops
// at a chosen step, and the check that a call gives back everything it made.
#pragma once

#include <gdi/gdi.h>
#include <gdi/soft.h>
#include <kernel/dizazi15d.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace fuzz {

using namespace gdi;

// Reads arguments from the input; past its end every read gives 0.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool empty() const { return at_ >= size_; }
    std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::uint16_t U16() { return std::uint16_t(Byte() | Byte() << 8); }
    std::uint32_t U32() { return std::uint32_t(U16()) | std::uint32_t(U16()) << 16; }
    bool Bool() { return Byte() & 1; }
    // 0 .. n-1.
    unsigned Below(unsigned n) { return n ? Byte() % n : 0; }

    // A value that an argument of type int may take: mostly small, often
    // one of the values where arithmetic breaks, sometimes any at all.
    std::int32_t Int(int smallLimit = 64) {
        static constexpr std::int32_t kEdges[] = {
            0, 1, -1, 2, INT_MAX, INT_MIN, INT_MAX - 1, INT_MIN + 1, INT_MAX / 2, INT_MIN / 2,
            1 << 30, -(1 << 30), 0x7FFF, 0x8000, -0x8000, 0xFFFF, 0x10000, 1 << 24, -(1 << 24), 100000};
        switch (Byte() & 7) {
        case 0:
        case 1:
        case 2:
            return std::int32_t(Byte() % unsigned(2 * smallLimit + 1)) - smallLimit;
        case 3:
        case 4:
            return std::int32_t(Byte() % unsigned(smallLimit + 1));
        case 5:
            return kEdges[Byte() % (sizeof kEdges / sizeof kEdges[0])];
        case 6:
            return std::int32_t(std::uint32_t(kEdges[Byte() % (sizeof kEdges / sizeof kEdges[0])]) - Byte() % 64);
        default:
            return std::int32_t(U32());
        }
    }
    std::uint32_t Unsigned(int smallLimit = 64) { return std::uint32_t(Int(smallLimit)); }
    COLORREF Color() {
        switch (Byte() & 3) {
        case 0: return RGB(Byte(), Byte(), Byte());
        case 1: return PALETTEINDEX(Byte());
        case 2: return Byte() & 1 ? 0xFFFFFFFFu : 0x00FFFFFFu;
        default: return U32();
        }
    }
    RECT Rect(int smallLimit = 64) { return RECT{Int(smallLimit), Int(smallLimit), Int(smallLimit), Int(smallLimit)}; }
    // A rectangle, or null.
    const RECT* RectOrNull(RECT& storage, int smallLimit = 64) {
        if ((Byte() & 7) == 0) return nullptr;
        storage = Rect(smallLimit);
        return &storage;
    }
    std::u16string Text(std::size_t maxLength) {
        std::u16string s;
        const std::size_t n = Byte() % (maxLength + 1);
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint8_t kind = Byte();
            if (kind < 160) s.push_back(char16_t(0x20 + kind % 0x5F));  // printable ASCII
            else if (kind < 200) s.push_back(char16_t(U16()));          // anything, lone surrogates too
            else s.push_back(u"\r\n\t&\x00A0\x200B\xFEFF\xD83D\xDE00"[kind % 9]);
        }
        return s;
    }
    std::string Narrow(std::size_t maxLength) {
        std::string s;
        const std::size_t n = Byte() % (maxLength + 1);
        for (std::size_t i = 0; i < n; ++i) {
            const char c = char(Byte());
            if (c) s.push_back(c);
        }
        return s;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// The largest side of a harness surface.  The library's work is
// proportional to the picture it is given; larger surfaces find nothing
// that these do not, only slower.
// The readers' harnesses hand the input over as a file: one temporary file per
// process, rewritten for each input and removed at exit.  Empty on failure.
inline const std::string& InputAsFile(const std::uint8_t* data, std::size_t size) {
    static const std::string path = [] {
        char name[] = "/tmp/duvivu-fuzz-input-XXXXXX";
        const int fd = mkstemp(name);
        if (fd < 0) return std::string();
        close(fd);
        static std::string removed;
        removed = name;
        std::atexit([] { std::remove(removed.c_str()); });
        return std::string(name);
    }();
    static const std::string none;
    if (path.empty()) return none;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return none;
    const bool whole = std::fwrite(data, 1, size, f) == size;
    if (std::fclose(f) != 0 || !whole) return none;
    return path;
}

inline constexpr int kMaxSide = 48;

// A memory DC with a bitmap of a fuzzed size and format selected, or with
// none (a bitmap of 0, 1, odd or negative size that could not be made
// leaves the DC's default 1x1 monochrome bitmap), or no DC at all.
class Surface {
public:
    explicit Surface(Input& in, bool allowNull = true) {
        const std::uint8_t kind = in.Byte();
        if (allowNull && kind % 16 == 15) return;
        dc_ = CreateCompatibleDC(nullptr);
        const int width = int(in.Byte() % (kMaxSide + 2)) - 1;
        const int height = int(in.Byte() % (kMaxSide + 2)) - 1;
        static constexpr WORD kDibDepths[] = {1, 4, 8, 16, 24, 32};
        switch (kind % 8) {
        case 0:
        case 1:
        case 2: {  // a DIB section, top-down or bottom-up
            struct {
                BITMAPINFOHEADER header;
                RGBQUAD colors[256];
            } table{};
            auto& info = reinterpret_cast<BITMAPINFO&>(table);
            const WORD bpp = kDibDepths[in.Byte() % 6];
            for (int i = 0; i < 256; ++i)
                table.colors[i] = RGBQUAD{std::uint8_t(i * 7), std::uint8_t(i * 13), std::uint8_t(i * 29), 0};
            info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, in.Bool() ? -height : height, 1, bpp, BI_RGB,
                              0, 0, 0, 0, 0};
            void* bits = nullptr;
            bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
            if (bits && width > 0) {
                const std::size_t stride = (std::size_t(width) * bpp + 31) / 32 * 4;
                const int rows = std::abs(info.bmiHeader.biHeight);
                auto* p = static_cast<std::uint8_t*>(bits);
                const std::uint8_t seed = in.Byte();
                for (std::size_t i = 0; i < stride * std::size_t(rows); ++i) p[i] = std::uint8_t(seed + i * 37);
            }
            break;
        }
        case 3: {  // a device-dependent bitmap of any depth
            static constexpr UINT kDepths[] = {1, 8, 16, 24, 32};
            bitmap_ = CreateBitmap(width, height, 1, kDepths[in.Byte() % 5], nullptr);
            break;
        }
        case 4:
        case 5: {  // compatible with the screen
            HDC screen = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
            bitmap_ = CreateCompatibleBitmap(screen, width, height);
            DeleteDC(screen);
            break;
        }
        default:  // the DC's own 1x1 monochrome bitmap
            break;
        }
        if (bitmap_) old_ = SelectObject(dc_, bitmap_);
        if (in.Bool()) {  // a clip region, partly or wholly outside
            HRGN clip = CreateRectRgn(in.Int(), in.Int(), in.Int(), in.Int());
            SelectClipRgn(dc_, clip);
            DeleteObject(clip);
        }
        // Some state the caller may have left: a background mode and colours.
        SetBkMode(dc_, in.Bool() ? TRANSPARENT : OPAQUE);
        SetTextColor(dc_, in.Color());
        SetBkColor(dc_, in.Color());
        paint(in);
    }
    ~Surface() {
        if (!dc_) return;
        if (old_) SelectObject(dc_, old_);
        if (bitmap_) DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    HDC dc() const { return dc_; }

private:
    void paint(Input& in) {
        HBRUSH brush = CreateSolidBrush(in.Color());
        HGDIOBJ old = SelectObject(dc_, brush);
        PatBlt(dc_, 0, 0, kMaxSide / 2, kMaxSide / 2, PATCOPY);
        SelectObject(dc_, old);
        DeleteObject(brush);
    }

    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

// Installs a status callback for its lifetime (or none): it answers 1
// until its chosen call, then a chosen stop value.
class StopAtStep {
public:
    // (Reports may pass 100: several routines' step counts are estimates
    // that their steps pass, the spiral throws and the plus opening among
    // them, and the reports follow the announced count unchanged.)
    explicit StopAtStep(Input& in) {
        const std::uint8_t mode = in.Byte();
        if (mode % 4 == 0) return;  // no callback at all
        stopAt_ = mode % 4 == 1 ? -1 : int(in.Byte());
        stopValue_ = in.Bool() ? 0 : in.Int();
        if (stopValue_ == dz::kGoOn) stopValue_ = 0;
        dz::SetStatusCallback(&StopAtStep::Callback, reinterpret_cast<std::uintptr_t>(this));
        installed_ = true;
    }
    ~StopAtStep() {
        if (installed_) dz::SetStatusCallback(nullptr, 0);
    }
    StopAtStep(const StopAtStep&) = delete;
    StopAtStep& operator=(const StopAtStep&) = delete;

private:
    static int Callback(std::uint32_t, std::uintptr_t user) {
        auto* self = reinterpret_cast<StopAtStep*>(user);
        return self->calls_++ == self->stopAt_ ? self->stopValue_ : dz::kGoOn;
    }

public:
    [[noreturn]] static void Fail(const char* what) {
        std::fprintf(stderr, "fuzz: %s\n", what);
        std::abort();
    }

private:
    int stopAt_ = -1;
    int stopValue_ = 0;
    int calls_ = 0;
    bool installed_ = false;
};


// The effect codes that have routines, as ranges; a code is drawn from one
// of them or is anything at all.
inline constexpr int kRanges[][2] = {
    {0, 1001},          {2000, 2042},  {2043, 2554},  {3000, 3005},  {4000, 4029},  {5000, 5263},
    {6000, 6525},       {7000, 7263},  {8000, 8259},  {9000, 9001},  {10000, 10003}, {11000, 11006},
    {12000, 12009},     {13000, 13007}, {14000, 14007}, {15000, 16999}, {17000, 17001}, {18000, 18003},
    {19000, 19275},     {20000, 20004}, {21000, 21003}, {22000, 22001}, {24000, 24002}};

inline std::int32_t EffectCode(Input& in) {
    const unsigned row = in.Byte();
    if (row >= 240) return in.Int();
    const auto& r = kRanges[row % (sizeof kRanges / sizeof kRanges[0])];
    const unsigned span = unsigned(r[1] - r[0] + 1);
    return r[0] + std::int32_t(in.U16() % span);
}

// The transfer rectangle is capped: a transition over a 2-billion-pixel
// rectangle steps through all of it, and the off-screen families make a
// buffer of its size, however little of it a small surface shows; that is
// work in proportion to what was asked, not a fault.  Rectangles of more
// than kMaxArea pixels are folded into a smaller one of the same signs, and
// the grain is raised so that no routine announces more than kMaxSteps
// steps; the waves, which report no progress, run at most two cycles of
// about 6,300 frames each; positions stay anywhere, and an empty rectangle (one extent 0 or
// negative) keeps the other extent whatever it is.
inline constexpr std::int64_t kMaxArea = 1 << 16;
inline constexpr std::int64_t kMaxSteps = 4096;


// An extent beyond kMaxExtent folded into one below 257, keeping its sign.
inline constexpr std::int32_t kMaxExtent = 4096;
inline std::int32_t CapExtent(std::int32_t v) { return v > kMaxExtent || v < -kMaxExtent ? v % 257 : v; }
// The same for a rectangle's right and bottom edges.
inline void CapRect(RECT& r) {
    r.right = std::int32_t(std::uint32_t(r.left) + std::uint32_t(CapExtent(std::int32_t(std::uint32_t(r.right) - std::uint32_t(r.left)))));
    r.bottom = std::int32_t(std::uint32_t(r.top) + std::uint32_t(CapExtent(std::int32_t(std::uint32_t(r.bottom) - std::uint32_t(r.top)))));
}

// Folds a rectangle of more than kMaxArea pixels into a smaller one.
// Either extent beyond kMaxExtent is folded too: a routine that walks
// lines across a rectangle 1 x 65535 (the radial sweeps, the bands) takes
// seconds in proportion to it.
inline void CapExtents(std::int32_t& width, std::int32_t& height) {
    if (width > 0 && height > 0 && std::int64_t(width) * height > kMaxArea) {
        width = width % 257;
        height = height % 257;
    }
    width = CapExtent(width);
    height = CapExtent(height);
}

// The arguments of a transfer after the rectangle, from the effect code to
// the raster operation; the pause is always 0.
struct TransferArgs {
    std::int32_t effect, grain, speed, cycles, pass, passCount, transparent;
    COLORREF transparentColor;
    std::int32_t edgeBarWidth;
    COLORREF edgeBarColor;
    std::uint32_t rop;

    // extent: the larger side of the rectangle the transfer covers.
    TransferArgs(Input& in, std::int64_t extent) {
        effect = EffectCode(in);
        grain = in.Int(16);
        const std::int64_t floor = extent / kMaxSteps + 1;
        if (grain > 0 && extent / grain > kMaxSteps) grain = std::int32_t(std::min<std::int64_t>(INT32_MAX, floor));
        if (grain < 0 && extent / -std::int64_t(grain) > kMaxSteps)
            grain = -std::int32_t(std::min<std::int64_t>(INT32_MAX, floor));
        speed = in.Int();
        cycles = in.Int(2) % 3;
        pass = in.Int(4);
        passCount = in.Int(4);
        transparent = in.Bool() ? in.Int(2) : 0;
        transparentColor = in.Color();
        // The bar is a surface of its width: widths beyond kMaxExtent folded.
        edgeBarWidth = in.Bool() ? CapExtent(in.Int(16)) : 0;
        edgeBarColor = in.Color();
        static constexpr std::uint32_t kRops[] = {SRCCOPY, SRCAND, SRCPAINT, SRCINVERT, NOTSRCCOPY, BLACKNESS,
                                                  WHITENESS, 0x00CA0749};
        rop = in.Bool() ? kRops[in.Below(8)] : in.U32();
    }
    void Print() const {
        std::fprintf(stderr, "  effect %d, grain %d, speed %d, cycles %d, pass %d/%d, transparent %d %08x, bar %d %08x, rop %08x\n",
                     effect, grain, speed, cycles, pass, passCount, transparent, transparentColor, edgeBarWidth,
                     edgeBarColor, rop);
    }
};

// FUZZ_VERBOSE=1 prints each call's arguments.
inline bool Verbose() {
    static const bool on = std::getenv("FUZZ_VERBOSE") != nullptr;
    return on;
}

inline constexpr int kLargestFont = 2048;

// A font of any height, width, escapement and weight in one of a few faces,
// or none (null).
class Font {
public:
    explicit Font(Input& in) {
        if (in.Byte() % 4 == 0) return;
        LOGFONTW lf{};
        // Heights and widths beyond kLargestFont are folded into it: a
        // glyph is rasterised whole (and cached) whatever part of it the
        // surface shows, so a font tens of thousands of pixels high costs
        // seconds and gigabytes in proportion to what was asked.
        lf.lfHeight = in.Int(40) % (kLargestFont + 1);
        lf.lfWidth = in.Byte() % 4 ? 0 : in.Int(40) % (kLargestFont + 1);
        lf.lfEscapement = in.Bool() ? 0 : in.Int(3600);
        lf.lfOrientation = lf.lfEscapement;
        lf.lfWeight = in.Bool() ? 400 : in.Int(1000);
        lf.lfItalic = in.Byte();
        lf.lfUnderline = in.Byte();
        lf.lfStrikeOut = in.Byte();
        lf.lfQuality = in.Byte();
        static constexpr const char16_t* kFaces[] = {u"", u"Arial", u"DejaVu Sans", u"Liberation Serif",
                                                     u"No Such Face", u"DejaVu Sans Mono"};
        const std::u16string face = kFaces[in.Below(6)];
        std::copy(face.begin(), face.end(), lf.lfFaceName);
        font_ = CreateFontIndirectW(&lf);
    }
    ~Font() {
        if (font_) DeleteObject(font_);
    }
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    HFONT get() const { return font_; }

private:
    HFONT font_ = nullptr;
};

// A kernel bitmap of a fuzzed size, depth and orientation made through the
// kernel library, then perhaps turned, mirrored or reduced, with a lookup
// table or a declared palette count of any value; or an empty descriptor;
// or none (null).
class KernelBitmap {
public:
    explicit KernelBitmap(Input& in) {
        const std::uint8_t kind = in.Byte();
        if (kind % 8 == 0) return;
        bm_ = std::make_unique<dz::BitmapHandle>();
        static constexpr int kDepths[] = {0, 1, 4, 8, 16, 24, 32, 7};
        const int width = int(in.Byte() % (kMaxSide + 2)) - 1, height = int(in.Byte() % (kMaxSide + 2)) - 1;
        const int bpp = kDepths[in.Below(8)];
        if (kind % 8 == 1) {
            dz::InitBitmap(bm_.get(), sizeof(dz::BitmapHandle), width, height, bpp);
        } else {
            dz::AllocateBitmap(bm_.get(), sizeof(dz::BitmapHandle), 0, width, height, bpp, 2, nullptr,
                               in.Bool() ? 1 : 4, nullptr, 0);
            for (int i = in.Below(16); i > 0; --i)
                dz::SetBitmapPixel(bm_.get(), int(in.Byte()) - 8, int(in.Byte()) - 8, in.Color());
            switch (in.Below(6)) {
            case 0: dz::RotateBitmap(bm_.get(), in.Bool() ? 9000 * int(in.Below(5)) : in.Int()); break;
            case 1: dz::FlipBitmap(bm_.get()); break;
            case 2: dz::ReduceBitmap(bm_.get(), 8); break;
            default: break;
            }
        }
        if (in.Byte() % 4 == 0) {
            for (int i = 0; i < 256; ++i) lookup_[i] = std::uint8_t(255 - i);
            bm_->lookupTable = lookup_;
            bm_->flags |= dz::kBitmapLookupTable;
        }
        flags_ = bm_->flags;
        if (in.Byte() % 8 == 0) bm_->paletteCount = in.Int(300);
        if (in.Byte() % 16 == 0) bm_->size = in.U32();  // a descriptor of another size
        if (in.Byte() % 16 == 0) bm_->flags &= ~dz::kBitmapAllocated;
    }
    ~KernelBitmap() {
        if (!bm_) return;
        bm_->size = sizeof(dz::BitmapHandle);
        bm_->flags = flags_;
        dz::FreeBitmap(bm_.get());
    }
    KernelBitmap(const KernelBitmap&) = delete;
    KernelBitmap& operator=(const KernelBitmap&) = delete;
    dz::BitmapHandle* get() const { return bm_.get(); }

private:
    std::unique_ptr<dz::BitmapHandle> bm_;
    std::uint8_t lookup_[256];
    std::uint32_t flags_ = 0;
};

// Every call gives back what it made: GDI objects and tracked blocks alike.
// The painting calls share a cache of the palettes they show bitmaps with
// (at most eight, the oldest replaced): with `cached`, a call may leave up
// to that many objects more than the first call began with, and no more.
class NothingLeft {
public:
    explicit NothingLeft(std::size_t cached = 0) : objects_(soft::LiveObjectCount()), cached_(cached) {
        static const std::size_t first = objects_;
        first_ = first;
    }
    ~NothingLeft() {
        if (dz::LiveCount() != 0) StopAtStep::Fail("the tracked-object ledger is not empty after the call");
        const std::size_t live = soft::LiveObjectCount();
        if (live > objects_ && live > first_ + cached_) StopAtStep::Fail("a GDI object was left behind");
    }

private:
    std::size_t objects_, first_ = 0, cached_;
};

// The palettes the display library keeps for painted bitmaps.
inline constexpr std::size_t kCachedPalettes = 8;

}  // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
