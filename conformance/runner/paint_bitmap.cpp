// Kernel bitmaps painted with a transition: Qor_EfxPaintBitmap,
// Qor_PaintDCEffect and Qor_PaintRgnDCEffect on 8- and 24-bpp bitmaps of
// both orientations, stretched and clipped every way the painting
// distinguishes, with a transparent colour and a few effect codes; the
// destination captured at every status report and pause.
#include "runner.h"

#include <duvivu15r.h>
#include <kernel/dizazi15d.h>

#include <optional>

namespace conf {
namespace {

constexpr int kBitmapW = 9, kBitmapH = 7;
constexpr int kDestW = 40, kDestH = 30;

// A kernel bitmap of base colours and raw values: 24 bpp, or 8 bpp whose
// colour table starts with the base colours.
struct KernelPicture {
    dz::BitmapHandle bm{};
    KernelPicture(int bpp, int orientation, std::uint32_t seed) {
        RGBQUAD palette[256] = {};
        for (int i = 0; i < 256; ++i) {
            const COLORREF c = i < 16 ? kBaseColors[i] : Hash(std::uint32_t(i), seed) & 0xFFFFFF;
            palette[i] = RGBQUAD{GetBValue(c), GetGValue(c), GetRValue(c), 0};
        }
        const int stride = ((kBitmapW * bpp + 31) / 32) * 4;
        std::vector<BYTE> data(std::size_t(stride) * kBitmapH);
        for (int y = 0; y < kBitmapH; ++y)
            for (int x = 0; x < kBitmapW; ++x) {
                const std::uint32_t h = Hash(std::uint32_t(x), std::uint32_t(y), seed);
                BYTE* p = data.data() + std::size_t(y) * stride;
                if (bpp == 8) {
                    p[x] = BYTE((h & 3) ? (h >> 4) % 16 : 16 + (h >> 8) % 40);
                } else {
                    const COLORREF c = (h & 3) ? kBaseColors[(h >> 4) & 15] : (h >> 8) & 0xFFFFFF;
                    p[3 * x] = GetBValue(c), p[3 * x + 1] = GetGValue(c), p[3 * x + 2] = GetRValue(c);
                }
            }
        dz::AllocateBitmap(&bm, sizeof bm, 1, kBitmapW, kBitmapH, bpp, 2, palette, orientation, data.data(),
                           data.size());
    }
    ~KernelPicture() { dz::FreeBitmap(&bm); }
    KernelPicture(const KernelPicture&) = delete;
    KernelPicture& operator=(const KernelPicture&) = delete;
};

enum class Entry { PaintBitmap, PaintDC, PaintRgnDC };

struct Scene {
    const char* name;
    std::optional<RECT> srcRect, srcClip;
    RECT destRect;
    std::optional<RECT> destClip, dcClip;
};

const Scene kScenes[] = {
    {"whole", {}, {}, {3, 2, 12, 9}, {}, {}},
    {"twice", {}, {}, {5, 4, 23, 18}, {}, {}},
    {"stretched-part", RECT{2, 1, 7, 6}, {}, {1, 1, 36, 28}, {}, {}},
    {"src-clip", {}, RECT{2, 1, 6, 5}, {4, 3, 31, 24}, {}, {}},
    {"src-clip-beyond", RECT{1, 0, 8, 7}, RECT{-4, 3, 20, 20}, {0, 0, 21, 21}, {}, {}},
    {"dest-clip", {}, {}, {4, 3, 31, 24}, RECT{10, 0, 40, 15}, {}},
    {"dc-clip", {}, {}, {4, 3, 31, 24}, {}, RECT{0, 8, 20, 30}},
    {"all-clips", RECT{1, 1, 8, 6}, RECT{0, 2, 6, 6}, {2, 2, 30, 27}, RECT{5, 5, 40, 40}, RECT{0, 0, 26, 22}},
    {"off-edge", {}, {}, {30, 22, 48, 36}, {}, {}},
    {"missed", {}, {}, {4, 3, 31, 24}, {}, RECT{32, 0, 40, 30}},
};

struct Paint {
    Entry entry = Entry::PaintBitmap;
    int bpp = 24, orientation = 1;
    const Scene* scene = &kScenes[0];
    Format destFormat = Format::Ddb;
    int effect = 1000, grain = 3;
    int passCount = 1;
    int transparent = 0;
    COLORREF transparentColor = 0;
    DWORD rop = SRCCOPY;
};

const RECT* Ptr(const std::optional<RECT>& r) { return r ? &*r : nullptr; }

void RunPaint(Sink& sink, const std::string& group, const Paint& p) {
    KernelPicture pic(p.bpp, p.orientation, 301);
    Surface dest(p.destFormat, kDestW, kDestH, 302);
    const Scene& s = *p.scene;
    if (s.dcClip) IntersectClipRect(dest.dc, s.dcClip->left, s.dcClip->top, s.dcClip->right, s.dcClip->bottom);

    const WatchedRun watched = Watch(sink, dest, group, [&] {
        switch (p.entry) {
            case Entry::PaintBitmap:
                return Qor_EfxPaintBitmap(dest.dc, &pic.bm, Ptr(s.srcRect), Ptr(s.srcClip), &s.destRect,
                                          Ptr(s.destClip), p.effect, p.grain, 1, 20, 1, 1, p.passCount,
                                          p.transparent, p.transparentColor, 0, 0, p.rop);
            case Entry::PaintDC:
                return Qor_PaintDCEffect(dest.dc, &pic.bm, Ptr(s.srcRect), Ptr(s.srcClip), &s.destRect,
                                         Ptr(s.destClip), p.rop, p.effect);
            case Entry::PaintRgnDC:
                return Qor_PaintRgnDCEffect(dest.dc, &pic.bm, Ptr(s.srcRect), Ptr(s.srcClip), &s.destRect,
                                            Ptr(s.destClip), p.rop, p.effect);
        }
        return 0;
    });

    // What the caller's DC keeps: its clip and the stretch mode.
    ValueList results;
    RECT box{};
    const int complexity = GetClipBox(dest.dc, &box);
    results << watched.result << watched.reports << watched.pauses << complexity << GetStretchBltMode(dest.dc);
    results.Rect(box);
    results.v.insert(results.v.end(), watched.percents.v.begin(), watched.percents.v.end());
    SelectClipRgn(dest.dc, nullptr);
    dest.Capture(sink, group + "|final");
    sink.Values(group + "|results", results.v);
}

std::string Name(const Paint& p) {
    static const char* const kEntries[] = {"paint", "dc", "rgn"};
    return std::string("paintbitmap/") + kEntries[int(p.entry)] + "/" + std::to_string(p.bpp) + "bpp/o" +
           std::to_string(p.orientation) + "/" + p.scene->name + "/" + FormatName(p.destFormat) + "/" +
           std::to_string(p.effect);
}

}  // namespace

void RunPaintBitmap(Sink& sink) {
    // Every scene on both depths and orientations, as a plain copy.
    for (int bpp : {24, 8}) {
        for (int orientation : {1, 4}) {
            for (const Scene& s : kScenes) {
                Paint p;
                p.bpp = bpp, p.orientation = orientation, p.scene = &s;
                RunPaint(sink, Name(p), p);
            }
        }
    }
    // Transitions, and the other destination formats.
    for (int effect : {2000, 2005, 12005, 3002}) {
        for (const Scene* s : {&kScenes[1], &kScenes[7]}) {
            for (int bpp : {24, 8}) {
                Paint p;
                p.bpp = bpp, p.scene = s, p.effect = effect;
                RunPaint(sink, Name(p), p);
            }
        }
    }
    for (Format f : {Format::Dib24, Format::Dib8, Format::Dib16}) {
        for (int bpp : {24, 8}) {
            Paint p;
            p.bpp = bpp, p.scene = &kScenes[3], p.destFormat = f, p.effect = 2000;
            RunPaint(sink, Name(p), p);
        }
    }
    // Transparent colours: a base colour, one near a base colour (an 8-bpp
    // bitmap takes the nearest entry of its palette), a palette index.
    for (int bpp : {24, 8}) {
        for (COLORREF key : {kBaseColors[3], COLORREF(kBaseColors[5] ^ 0x030201), PALETTEINDEX(2)}) {
            for (DWORD rop : {DWORD(SRCCOPY), DWORD(SRCINVERT)}) {
                Paint p;
                p.bpp = bpp, p.scene = &kScenes[1], p.effect = 12005, p.transparent = 1, p.transparentColor = key;
                p.rop = rop;
                RunPaint(sink, Name(p) + "/key=" + Hex(key) + "/rop=" + Hex(rop >> 16, 2), p);
            }
        }
    }
    // A pass count of 0 is one pass.
    {
        Paint p;
        p.scene = &kScenes[3], p.passCount = 0, p.effect = 2000;
        RunPaint(sink, Name(p) + "/passes=0", p);
    }
    // The fixed-default entries; the region entry clips to the bitmap's
    // region and gives the caller's clip back.
    for (Entry e : {Entry::PaintDC, Entry::PaintRgnDC}) {
        for (const Scene* s : {&kScenes[0], &kScenes[2], &kScenes[4], &kScenes[6], &kScenes[7]}) {
            for (int effect : {1000, 2000}) {
                Paint p;
                p.entry = e, p.scene = s, p.effect = effect, p.bpp = 8, p.orientation = 4;
                RunPaint(sink, Name(p), p);
            }
        }
    }
}

}  // namespace conf
