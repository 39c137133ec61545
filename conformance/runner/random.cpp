// Random programs: every seed is a sequence of 40 to 60 calls, drawn from a
// generator of our own so that both builds make the same calls, over two or
// three surfaces of random formats and sizes.  After every call the picture
// of the surface it drew on is hashed and written with the call's results as
// one record named by the call and its arguments, "random/SEED|NN Call(...)":
// the first record of a seed that differs names the call that went wrong,
// and the seed alone reproduces it.
//
// The generator keeps out of the places where Wine is known to depart from
// Windows (known-differences.md): a pattern brush meeting a source, a solid
// brush meeting a source on a monochrome bitmap, overlapping copies to the
// right within one 1-bpp bitmap, elliptic regions of one rectangle's
// pixels.  Pies are never flat: very flat pies have crashed Wine.  Half the
// pies are the library's, radials through compass points of the box, and
// half have their radials anywhere around it; arcs and chords are made as
// pies are.
#include "runner.h"

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace conf {
namespace {

// SplitMix64: the same numbers on every build and compiler.
class Rng {
public:
    explicit Rng(std::uint32_t seed) : s_(0x5DEECE66Dull * (std::uint64_t(seed) + 1)) {}
    std::uint32_t Next() {
        s_ += 0x9E3779B97F4A7C15ull;
        std::uint64_t z = s_;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return std::uint32_t((z ^ (z >> 31)) >> 32);
    }
    // 0 .. n-1
    int Below(int n) { return n <= 0 ? 0 : int((std::uint64_t(Next()) * std::uint32_t(n)) >> 32); }
    // lo .. hi inclusive
    int Range(int lo, int hi) { return lo + Below(hi - lo + 1); }
    bool Percent(int p) { return Below(100) < p; }

private:
    std::uint64_t s_;
};

std::string Fmt(const char* format, ...) {
    char buf[512];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    return buf;
}

std::string RectText(const RECT& r) { return Fmt("(%ld,%ld,%ld,%ld)", long(r.left), long(r.top), long(r.right), long(r.bottom)); }

// Each edge the inner of the two, not put in order.
RECT Meet(const RECT& a, const RECT& b) {
    return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

std::uint32_t HashValues(const std::vector<std::uint32_t>& v) {
    std::uint32_t h = 2166136261u;
    for (std::uint32_t x : v) {
        for (int i = 0; i < 4; ++i) {
            h ^= (x >> (8 * i)) & 0xFF;
            h *= 16777619u;
        }
    }
    return h;
}

const char16_t* const kFaces[] = {u"Arial",           u"DejaVu Sans",      u"Courier New",    u"Times New Roman",
                                  u"",                u"Tahoma",           u"DejaVu Serif",   u"DejaVu Sans Mono",
                                  u"Liberation Sans", u"Liberation Serif", u"Liberation Mono"};
const char16_t* const kStrings[] = {u"",
                                    u"A",
                                    u"Hello, World",
                                    u"iiiiWWWW",
                                    u"AVATAR To WAV",
                                    u"0123456789",
                                    u"Tab\tstop and &prefix",
                                    u"two\r\nlines",
                                    u"The quick brown fox jumps over the lazy dog.",
                                    u"caf\u00e9 \u00e0 la cr\u00e8me",
                                    u"  spaced   out  "};

// Whether an extent's pixels along one axis, counted from `from` (backwards
// for a negative extent), reach outside 0 .. limit - 1.
bool PartlyOutside(int from, int extent, int limit) {
    const int lo = extent >= 0 ? from : from + extent + 1, hi = extent >= 0 ? from + extent - 1 : from;
    return extent != 0 && (lo < 0 || hi >= limit);
}

int Length(const char16_t* s) {
    int n = 0;
    while (s[n]) ++n;
    return n;
}

std::string Narrow(const char16_t* s) {
    std::string out;
    for (; *s; ++s) {
        if (*s == '\t') out += "\\t";
        else if (*s == '\r') out += "\\r";
        else if (*s == '\n') out += "\\n";
        else out.push_back(*s < 128 ? char(*s) : '?');
    }
    return out;
}

// What the generator must know of a DC's state to keep out of Wine's
// departures; SaveDC pushes it, RestoreDC pops it.
struct DcState {
    bool solidBrush = true;  // the stock white brush at first
    bool clip = false;       // a clip region is selected
    int stretchMode = BLACKONWHITE;
    bool decorated = false;  // the font underlines or strikes out
    bool nullBrush = false;
    bool several = false;    // the clip was made from a region of several rectangles
};

struct Target {
    std::unique_ptr<Surface> surface;
    std::vector<DcState> states{DcState{}};
};

class Program {
public:
    Program(Sink& sink, std::uint32_t seed, bool pictures)
        : sink_(sink), rng_(seed), radials_(seed ^ 0x52414449u), group_("random/" + std::to_string(seed)), pictures_(pictures) {}

    void Run() {
        const int surfaces = rng_.Range(2, 3);
        std::string made;
        for (int i = 0; i < surfaces; ++i) {
            const Format f = kAllFormats[rng_.Below(8)];
            const int w = rng_.Percent(10) ? rng_.Range(1, 4) : rng_.Range(8, 48);
            const int h = rng_.Percent(10) ? rng_.Range(1, 4) : rng_.Range(6, 40);
            const std::uint32_t fill = rng_.Next();
            Target t;
            t.surface = std::make_unique<Surface>(f, w, h, fill);
            targets_.push_back(std::move(t));
            made += Fmt("%ss%d=%s %dx%d", i ? " " : "", i, FormatName(f), w, h);
        }
        for (HRGN& r : regions_) r = CreateRectRgn(0, 0, 0, 0);
        {
            ValueList v;
            for (const Target& t : targets_) v << HashValues(t.surface->Read());
            sink_.Values(group_ + "|00 surfaces " + made, v.v);
        }
        const int calls = rng_.Range(40, 60);
        // The region slots start with regions of their own.
        for (int slot = 0; slot < 4; ++slot) MakeRegion(PickTarget(), slot);
        for (int i = 4; i < calls; ++i) Step();
        for (Target& t : targets_) t.surface.reset();
        for (HRGN r : regions_) DeleteObject(r);
        for (HGDIOBJ o : objects_) DeleteObject(o);
    }

private:
    Sink& sink_;
    Rng rng_;
    // The radials of pies that are not the library's, drawn from a stream of
    // their own so that every other call stays as it was.
    Rng radials_;
    std::string group_;
    bool pictures_;
    std::vector<Target> targets_;
    HRGN regions_[4] = {};
    std::vector<HGDIOBJ> objects_;  // deleted once the surfaces are gone
    int call_ = 0;
    bool looseClipBox_ = false;  // the call's clip box is marked (ClipValues)
    bool oneFromSeveral_ = false;  // the clip is one rectangle made from several (ClipValues)

    // ---- arguments -----------------------------------------------------------
    int Coord(int extent) {
        const int k = rng_.Below(20);
        if (k < 14) return rng_.Range(-3, extent + 3);
        if (k < 18) return rng_.Range(-40, extent + 40);
        return rng_.Range(-300, extent + 300);
    }
    // Mostly ordered and overlapping the surface; some partly or wholly
    // outside, empty or unordered.
    RECT Box(const Surface& s) {
        RECT r;
        r.left = Coord(s.width);
        r.top = Coord(s.height);
        r.right = Coord(s.width);
        r.bottom = Coord(s.height);
        const int k = rng_.Below(10);
        if (k < 8) {
            if (r.right < r.left) std::swap(r.left, r.right);
            if (r.bottom < r.top) std::swap(r.top, r.bottom);
        } else if (k == 8) {
            r.right = r.left;
        }
        return r;
    }
    // A box at least `min` on each side (either order), for the shapes Wine
    // draws differently run to run when they are thinner.
    RECT SolidBox(const Surface& s, int min) {
        RECT r = Box(s);
        if (std::abs(r.right - r.left) < min) r.right = r.left + (rng_.Percent(90) ? min + rng_.Below(20) : -min);
        if (std::abs(r.bottom - r.top) < min) r.bottom = r.top + min + rng_.Below(15);
        return r;
    }
    // Boxes of ellipses no more than 21 pixels across are kept to one and a
    // half times as long: Wine's pixels for longer ones depend on where
    // the box is (known-differences.md).
    static RECT NotNarrow(RECT r) {
        const int w = std::abs(r.right - r.left), h = std::abs(r.bottom - r.top);
        const int narrow = std::min(w, h), limit = narrow * 3 / 2;
        if (narrow <= 21 && std::max(w, h) > limit) {
            if (w > h) r.right = r.left + (r.right > r.left ? limit : -limit);
            else r.bottom = r.top + (r.bottom > r.top ? limit : -limit);
        }
        return r;
    }
    // Wine's elliptic regions of boxes much taller than wide hold empty
    // rows at the top and bottom that count in their extents
    // (known-differences.md); measured, none is as short as half the
    // square of the width less one.
    static RECT NotVeryTall(RECT r) {
        const long long w = std::abs(r.right - r.left), h = std::abs(r.bottom - r.top);
        const long long limit = std::max(w, (w - 1) * (w - 1) / 2);
        if (h > limit) r.bottom = LONG(r.top + (r.bottom > r.top ? limit : -limit));
        return r;
    }
    COLORREF Color() {
        const int k = rng_.Below(20);
        if (k < 10) return kBaseColors[rng_.Below(16)];
        if (k < 17) return rng_.Next() & 0xFFFFFF;
        if (k < 19) {
            // One number at a time: PALETTERGB may be a macro of unsequenced operands.
            const BYTE r = BYTE(rng_.Next()), g = BYTE(rng_.Next()), b = BYTE(rng_.Next());
            return PALETTERGB(r, g, b);
        }
        return PALETTEINDEX(WORD(rng_.Below(20)));
    }
    static bool UsesP(DWORD rop) { const int i = (rop >> 16) & 0xFF; return ((i >> 4) & 0x0F) != (i & 0x0F); }
    static bool UsesS(DWORD rop) { const int i = (rop >> 16) & 0xFF; return ((i >> 2) & 0x33) != (i & 0x33); }
    static bool UsesD(DWORD rop) { const int i = (rop >> 16) & 0xFF; return ((i >> 1) & 0x55) != (i & 0x55); }
    DWORD Rop(bool withSource, const Target& dst) {
        static const DWORD common[] = {SRCCOPY, SRCPAINT, SRCAND, SRCINVERT, SRCERASE, NOTSRCCOPY, NOTSRCERASE,
                                       MERGECOPY, MERGEPAINT, PATCOPY, PATPAINT, PATINVERT, DSTINVERT, BLACKNESS,
                                       WHITENESS, 0x00B8074A, 0x00E20746, 0x00CA0749};
        DWORD rop = 0;
        for (int tries = 0; tries < 50; ++tries) {
            rop = rng_.Percent(50) ? common[rng_.Below(int(std::size(common)))] : (DWORD(rng_.Below(256)) << 16);
            if (rng_.Percent(10)) rop = (rop & 0xFF0000u) | (rng_.Next() & 0xFFFFu);
            if (!withSource && UsesS(rop)) continue;
            // Wine shifts a pattern that meets a source (known-differences.md).
            if (withSource && UsesP(rop) && UsesS(rop) &&
                (!dst.states.back().solidBrush || dst.surface->format == Format::Mono))
                continue;
            // Wine combines the null brush with a source wrongly
            // (conformance/probes/null_brush_rop.cpp).
            if (withSource && UsesP(rop) && UsesS(rop) && dst.states.back().nullBrush) continue;
            return rop;
        }
        return withSource ? SRCCOPY : PATCOPY;
    }
    int PickTarget() { return rng_.Below(int(targets_.size())); }
    static std::string SName(int i) { return "s" + std::to_string(i); }

    // ---- records -------------------------------------------------------------
    std::uint32_t RegionHash(HRGN rgn) {
        std::vector<std::uint32_t> mask;
        for (int y = -4; y < 44; ++y)
            for (int x = -4; x < 52; ++x) mask.push_back(PtInRegion(rgn, x, y) ? 1u : 0u);
        return HashValues(mask);
    }
    void RegionValues(ValueList& v, HRGN rgn) {
        RECT box{-1, -1, -1, -1};
        v << GetRgnBox(rgn, &box);
        v.Rect(box) << RegionHash(rgn);
    }
    // Wine keeps the rows of a clip made from a region of more than one
    // rectangle apart, and calls a clip of one rectangle so made
    // COMPLEXREGION (known-differences.md): whether the clip is complex now.
    bool ClipComplex(HDC dc) {
        HRGN copy = CreateRectRgn(0, 0, 0, 0);
        RECT box{};
        const bool complex = GetClipRgn(dc, copy) == 1 && GetRgnBox(copy, &box) == COMPLEXREGION;
        DeleteObject(copy);
        return complex;
    }
    static bool RegionComplex(HRGN r) {
        RECT box{};
        return r && GetRgnBox(r, &box) == COMPLEXREGION;
    }
    static const char* OneRectangle(bool marked) { return marked ? " [one rectangle from several]" : ""; }

    void ClipValues(ValueList& v, int t) {
        HDC dc = targets_[std::size_t(t)].surface->dc;
        RECT box{-1, -1, -1, -1};
        const int type = GetClipBox(dc, &box);
        v << type;
        v.Rect(box);
        HRGN copy = CreateRectRgn(0, 0, 0, 0);
        const int has = GetClipRgn(dc, copy);
        DcState& state = targets_[std::size_t(t)].states.back();
        state.clip = has == 1;
        state.several = state.several && state.clip;
        // Wine keeps the rows of such a clip apart from then on
        // (known-differences.md): every clip answer of ours that calls it
        // one rectangle is marked until the clip changes.
        if (state.several && type == SIMPLEREGION) oneFromSeveral_ = true;
        v << has;
        if (has == 1) {
            RegionValues(v, copy);
            // Wine answers GetClipBox from the clip region's extents met with
            // the surface and the region's own complexity, not from the
            // visible part (known-differences.md): where the two differ, the
            // call is marked.
            const Surface& s = *targets_[std::size_t(t)].surface;
            RECT extents{}, tight{};
            GetRgnBox(copy, &extents);
            HRGN visible = CreateRectRgn(0, 0, s.width, s.height);
            const int visibleType = CombineRgn(visible, visible, copy, RGN_AND);
            GetRgnBox(visible, &tight);
            DeleteObject(visible);
            const RECT met = Meet(extents, RECT{0, 0, s.width, s.height});
            const bool metEmpty = met.left >= met.right || met.top >= met.bottom;
            if (visibleType == NULLREGION ? !metEmpty
                                          : (visibleType != GetRgnBox(copy, &extents) || !EqualRect(&met, &tight)))
                looseClipBox_ = true;
        }
        DeleteObject(copy);
    }
    void Record(int target, const std::string& what, const ValueList& results) {
        ++call_;
        std::vector<std::uint32_t> px = targets_[std::size_t(target)].surface->Read();
        ValueList v;
        v << HashValues(px);
        v.v.insert(v.v.end(), results.v.begin(), results.v.end());
        const std::string name =
            group_ + "|" + Fmt("%02d ", call_) + what + (looseClipBox_ ? " [clip box of the whole region]" : "") +
            (oneFromSeveral_ && what.find(OneRectangle(true)) == std::string::npos ? OneRectangle(true) : "");
        looseClipBox_ = false;
        oneFromSeveral_ = false;
        if (pictures_) {
            const Surface& s = *targets_[std::size_t(target)].surface;
            sink_.Write(name + " picture", s.width, s.height, px.data());
        }
        sink_.Values(name, v.v);
    }

    // ---- the calls -----------------------------------------------------------
    void Step() {
        static const int weights[] = {8, 4, 8, 2, 6, 2, 4, 3, 8, 3, 3, 8, 4, 1, 2, 12, 5, 3, 5, 3, 5, 2, 3, 2, 5, 4, 3};
        int total = 0;
        for (int w : weights) total += w;
        int pick = rng_.Below(total), kind = 0;
        while (pick >= weights[kind]) pick -= weights[kind++];
        const int t = PickTarget();
        switch (kind) {
            case 0: Blt(t, false); break;
            case 1: PatBltCall(t); break;
            case 2: Blt(t, true); break;
            case 3: StretchMode(t); break;
            case 4: SelectBrush(t); break;
            case 5: BrushOrigin(t); break;
            case 6: SelectPen(t); break;
            case 7: Colors(t); break;
            case 8: Scroll(t); break;
            case 9: SelectClip(t); break;
            case 10: IntersectClip(t); break;
            case 11: ExtSelectClip(t); break;
            case 12: SaveRestore(t); break;
            case 13: Nearest(t); break;
            case 14: Palette(t); break;
            case 15: Shape(t); break;
            case 16: Pixel(t); break;
            case 17: MakeRegion(t, rng_.Below(4)); break;
            case 18: PaintRegion(t); break;
            case 19: Combine(t); break;
            case 20: PathCall(t); break;
            case 21: Metrics(t); break;
            case 22: MakeFont(t); break;
            case 23: Extent(t); break;
            case 24: TextOutCall(t); break;
            case 25: DrawTextCall(t); break;
            case 26: Alpha(t); break;
        }
    }

    void Blt(int t, bool stretch) {
        Target& dst = targets_[std::size_t(t)];
        const int s = PickTarget();
        const Surface& src = *targets_[std::size_t(s)].surface;
        const Surface& d = *dst.surface;
        const bool noSource = rng_.Percent(5);
        DWORD rop = Rop(!noSource, dst);
        int x = Coord(d.width), y = Coord(d.height);
        int w = rng_.Range(0, d.width + 4), h = rng_.Range(0, d.height + 4);
        int sx = Coord(src.width), sy = Coord(src.height);
        int sw = rng_.Range(0, src.width + 4), sh = rng_.Range(0, src.height + 4);
        // Wine copies within one monochrome bitmap to the right wrongly
        // for some widths (known-differences.md).
        if (s == t && FormatBits(d.format) == 1 && x > sx && UsesS(rop)) std::swap(x, sx);
        if (stretch) {
            if (rng_.Percent(20)) w = -w;
            if (rng_.Percent(20)) h = -h;
            if (rng_.Percent(20)) sw = -sw;
            if (rng_.Percent(20)) sh = -sh;
            if (rng_.Percent(15)) sw = w, sh = h;
            // Wine mirrors a source rectangle that is partly outside the
            // source bitmap after cutting it down, so that its pixels land at
            // the wrong end (known-differences.md, not compared): such a
            // mirror is turned into a plain stretch.
            if ((w < 0) != (sw < 0) && PartlyOutside(sx, sw, src.width)) w = -w;
            if ((h < 0) != (sh < 0) && PartlyOutside(sy, sh, src.height)) h = -h;
            // Shrinking an axis to one pixel with a rectangle partly outside
            // its bitmap, Wine moves the source rectangle into the bitmap
            // (known-differences.md): such a stretch is made two pixels
            // across along that axis.
            if (!noSource &&
                (PartlyOutside(x, w, d.width) || PartlyOutside(y, h, d.height) ||
                 PartlyOutside(sx, sw, src.width) || PartlyOutside(sy, sh, src.height))) {
                if ((w == 1 || w == -1) && (sw > 1 || sw < -1)) w *= 2;
                if ((h == 1 || h == -1) && (sh > 1 || sh < -1)) h *= 2;
            }
        }
        if (stretch && !noSource && dst.states.back().stretchMode == HALFTONE) {
            // HALFTONE from a source rectangle partly outside its bitmap is
            // made with both extents of both axes positive: Wine also cuts a
            // rectangle mirrored along the other axis, and one written with
            // both extents negative, wrongly (known-differences.md).
            if (PartlyOutside(sx, sw, src.width) || PartlyOutside(sy, sh, src.height)) {
                if (w < 0) x += w + 1, w = -w;
                if (h < 0) y += h + 1, h = -h;
                if (sw < 0) sx += sw + 1, sw = -sw;
                if (sh < 0) sy += sh + 1, sh = -sh;
            }
        }
        // Within one bitmap, over itself, Wine combines pattern, source and
        // destination wrongly (conformance/probes/same_surface_rop.cpp):
        // such operations keep the pattern out.
        if (s == t && !noSource && UsesP(rop) && UsesS(rop) && UsesD(rop)) {
            auto span = [](int from, int extent) {
                return extent >= 0 ? std::pair<int, int>{from, from + extent} : std::pair<int, int>{from + extent + 1, from + 1};
            };
            const auto [dx0, dx1] = span(x, w);
            const auto [dy0, dy1] = span(y, h);
            const auto [sx0, sx1] = span(sx, stretch ? sw : w);
            const auto [sy0, sy1] = span(sy, stretch ? sh : h);
            if (dx0 < sx1 && sx0 < dx1 && dy0 < sy1 && sy0 < dy1) rop = SRCINVERT;
        }
        ValueList v;
        std::string what;
        HDC srcDc = noSource ? nullptr : src.dc;
        const std::string from = noSource ? "null" : SName(s);
        if (stretch) {
            const BOOL ok = StretchBlt(d.dc, x, y, w, h, srcDc, sx, sy, sw, sh, rop);
            what = Fmt("StretchBlt(%s,%d,%d,%d,%d,%s,%d,%d,%d,%d,%08X)", SName(t).c_str(), x, y, w, h, from.c_str(),
                       sx, sy, sw, sh, unsigned(rop));
            // Wine answers FALSE for some stretches of a source rectangle
            // partly outside its bitmap (known-differences.md): their answer
            // is a record of its own, marked; the picture is compared.
            auto partly = [](int from, int extent, int limit) {
                const int lo = extent >= 0 ? from : from + extent + 1, hi = extent >= 0 ? from + extent - 1 : from;
                return extent != 0 && (lo < 0 || hi >= limit) && hi >= 0 && lo < limit;
            };
            if (!noSource && (partly(sx, sw, src.width) || partly(sy, sh, src.height))) {
                Record(t, what, v);
                ValueList answer;
                answer << ok;
                Record(t, "StretchBlt answer [source partly outside]", answer);
                return;
            }
            v << ok;
        } else {
            v << BitBlt(d.dc, x, y, w, h, srcDc, sx, sy, rop);
            what = Fmt("BitBlt(%s,%d,%d,%d,%d,%s,%d,%d,%08X)", SName(t).c_str(), x, y, w, h, from.c_str(), sx, sy,
                       unsigned(rop));
        }
        Record(t, what, v);
    }

    void PatBltCall(int t) {
        Target& dst = targets_[std::size_t(t)];
        const RECT r = Box(*dst.surface);
        const DWORD rop = Rop(false, dst);
        int w = r.right - r.left, h = r.bottom - r.top;
        if (rng_.Percent(10)) w = -w;
        ValueList v;
        v << PatBlt(dst.surface->dc, r.left, r.top, w, h, rop);
        Record(t, Fmt("PatBlt(%s,%ld,%ld,%d,%d,%08X)", SName(t).c_str(), long(r.left), long(r.top), w, h, unsigned(rop)),
               v);
    }

    void StretchMode(int t) {
        const int mode = rng_.Range(0, 5);
        if (mode >= BLACKONWHITE && mode <= HALFTONE) targets_[std::size_t(t)].states.back().stretchMode = mode;
        ValueList v;
        v << SetStretchBltMode(targets_[std::size_t(t)].surface->dc, mode)
          << GetStretchBltMode(targets_[std::size_t(t)].surface->dc);
        Record(t, Fmt("SetStretchBltMode(%s,%d)", SName(t).c_str(), mode), v);
    }

    HBITMAP MonoPattern(int w, int h) {
        std::vector<WORD> rows(std::size_t(h) * ((w + 15) / 16));
        for (WORD& r : rows) r = WORD(rng_.Next());
        return CreateBitmap(w, h, 1, 1, rows.data());
    }

    void SelectBrush(int t) {
        Target& dst = targets_[std::size_t(t)];
        const int kind = rng_.Below(6);
        HBRUSH brush = nullptr;
        std::string what;
        bool solid = false;
        switch (kind) {
            case 0:
            case 1: {
                const COLORREF c = Color();
                brush = CreateSolidBrush(c);
                what = Fmt("solid %08X", unsigned(c));
                solid = true;
                break;
            }
            case 2: {
                const int style = rng_.Below(6);
                const COLORREF c = Color();
                brush = CreateHatchBrush(style, c);
                what = Fmt("hatch %d %08X", style, unsigned(c));
                break;
            }
            case 3: {
                const int w = rng_.Range(1, 12), h = rng_.Range(1, 12);
                HBITMAP bmp = MonoPattern(w, h);
                brush = CreatePatternBrush(bmp);
                objects_.push_back(bmp);
                what = Fmt("mono pattern %dx%d", w, h);
                break;
            }
            case 4: {
                const Format f = rng_.Percent(50) ? Format::Ddb : Format::Dib8;
                const int w = rng_.Range(1, 12), h = rng_.Range(1, 12);
                const std::uint32_t fill = rng_.Next();
                Surface pattern(f, w, h, fill);
                brush = CreatePatternBrush(pattern.bitmap);
                what = Fmt("%s pattern %dx%d %08X", FormatName(f), w, h, unsigned(fill));
                break;
            }
            default: {
                const int stock = rng_.Range(WHITE_BRUSH, NULL_BRUSH);
                brush = HBRUSH(GetStockObject(stock));
                what = Fmt("stock %d", stock);
                // The stock grey brushes are solid; the null brush draws nothing.
                solid = true;
                break;
            }
        }
        if (kind < 5) objects_.push_back(brush);
        ValueList v;
        v << (SelectObject(dst.surface->dc, brush) != nullptr);
        dst.states.back().solidBrush = solid;
        dst.states.back().nullBrush = kind == 5 && brush == GetStockObject(NULL_BRUSH);
        Record(t, "SelectObject(" + SName(t) + ",brush " + what + ")", v);
    }

    void BrushOrigin(int t) {
        const int x = rng_.Range(-20, 20), y = rng_.Range(-20, 20);
        POINT old{-1, -1}, now{-1, -1};
        ValueList v;
        v << SetBrushOrgEx(targets_[std::size_t(t)].surface->dc, x, y, &old);
        v << old.x << old.y << GetBrushOrgEx(targets_[std::size_t(t)].surface->dc, &now) << now.x << now.y;
        Record(t, Fmt("SetBrushOrgEx(%s,%d,%d)", SName(t).c_str(), x, y), v);
    }

    void SelectPen(int t) {
        const int style = rng_.Percent(80) ? rng_.Below(7) : PS_SOLID;
        const int width = rng_.Percent(70) ? rng_.Range(0, 2) : rng_.Range(3, 9);
        const COLORREF c = Color();
        HPEN pen = CreatePen(style, width, c);
        objects_.push_back(pen);
        ValueList v;
        v << (pen != nullptr) << (SelectObject(targets_[std::size_t(t)].surface->dc, pen) != nullptr);
        Record(t, Fmt("SelectObject(%s,CreatePen(%d,%d,%08X))", SName(t).c_str(), style, width, unsigned(c)), v);
    }

    void Colors(int t) {
        HDC dc = targets_[std::size_t(t)].surface->dc;
        const int which = rng_.Below(3);
        ValueList v;
        std::string what;
        if (which == 0) {
            const COLORREF c = Color();
            v << SetTextColor(dc, c) << GetTextColor(dc);
            what = Fmt("SetTextColor(%s,%08X)", SName(t).c_str(), unsigned(c));
        } else if (which == 1) {
            const COLORREF c = Color();
            v << SetBkColor(dc, c) << GetBkColor(dc);
            what = Fmt("SetBkColor(%s,%08X)", SName(t).c_str(), unsigned(c));
        } else {
            const int mode = rng_.Range(1, 2);
            v << SetBkMode(dc, mode) << GetBkMode(dc);
            what = Fmt("SetBkMode(%s,%d)", SName(t).c_str(), mode);
        }
        Record(t, what, v);
    }

    RECT ScrollRect(const Surface& s, const RECT* other) {
        const int k = rng_.Below(8);
        if (k == 0 && other) return *other;
        if (k == 1) return RECT{0, 0, s.width, s.height};
        return Box(s);
    }

    void Scroll(int t) {
        Target& dst = targets_[std::size_t(t)];
        const Surface& s = *dst.surface;
        int dx = rng_.Percent(20) ? 0 : (rng_.Percent(80) ? rng_.Range(-8, 8) : rng_.Range(-60, 60));
        const int dy = rng_.Percent(20) ? 0 : (rng_.Percent(80) ? rng_.Range(-8, 8) : rng_.Range(-60, 60));
        // Wine moves monochrome pixels to the right wrongly (known-differences.md).
        if (FormatBits(s.format) == 1 && dx > 0) dx = -dx;
        RECT scroll{}, clip{};
        const bool hasScroll = rng_.Percent(80);
        if (hasScroll) scroll = ScrollRect(s, nullptr);
        const bool hasClip = rng_.Percent(60);
        if (hasClip) clip = ScrollRect(s, hasScroll ? &scroll : nullptr);
        const bool wantRegion = rng_.Percent(50), wantRect = rng_.Percent(80);
        HRGN update = wantRegion ? CreateRectRgn(0, 0, 0, 0) : nullptr;
        RECT rect{-7, -7, -7, -7};
        ValueList v;
        v << ScrollDC(s.dc, dx, dy, hasScroll ? &scroll : nullptr, hasClip ? &clip : nullptr, update,
                      wantRect ? &rect : nullptr);
        v.Rect(rect);
        if (update) {
            RegionValues(v, update);
            DeleteObject(update);
        }
        // Wine draws the move even when its destination, met with the clip
        // rectangle edge by edge, is inverted: pixels outside the clip
        // rectangle change (known-differences.md).  Such calls are marked.
        RECT to = hasScroll ? scroll : clip;
        if (hasScroll && hasClip) to = Meet(scroll, clip);
        OffsetRect(&to, dx, dy);
        if (hasClip) to = Meet(to, clip);
        const bool inverted = (hasScroll || hasClip) && (to.right < to.left || to.bottom < to.top);
        // With neither rectangle, on a DC with a clip region, Wine's update
        // is not the area uncovered (known-differences.md): marked.
        const bool clipOnly = !hasScroll && !hasClip && dst.states.back().clip;
        Record(t, Fmt("ScrollDC(%s,%d,%d,%s,%s,%s,%s)%s%s", SName(t).c_str(), dx, dy,
                      hasScroll ? RectText(scroll).c_str() : "null", hasClip ? RectText(clip).c_str() : "null",
                      update ? "rgn" : "null", wantRect ? "rect" : "null", inverted ? " destination inverted" : "",
                      clipOnly ? " [no rectangles, clip region]" : ""),
               v);
    }

    void SelectClip(int t) {
        HDC dc = targets_[std::size_t(t)].surface->dc;
        const int r = rng_.Below(5);
        ValueList v;
        v << SelectClipRgn(dc, r < 4 ? regions_[r] : nullptr);
        targets_[std::size_t(t)].states.back().several = RegionComplex(r < 4 ? regions_[r] : nullptr);
        ClipValues(v, t);
        Record(t, Fmt("SelectClipRgn(%s,%s)", SName(t).c_str(), r < 4 ? ("r" + std::to_string(r)).c_str() : "null"), v);
    }

    void ExtSelectClip(int t) {
        HDC dc = targets_[std::size_t(t)].surface->dc;
        const int r = rng_.Below(9);
        int mode = rng_.Percent(95) ? rng_.Range(RGN_AND, RGN_COPY) : rng_.Range(0, 7);
        // A mode that is none of them fails; on a DC without a clip region
        // Wine leaves one behind (conformance/probes/invalid_clip_mode.cpp),
        // so such calls go only to DCs with a clip region.
        if ((mode < RGN_AND || mode > RGN_COPY) && !targets_[std::size_t(t)].states.back().clip) mode = RGN_COPY;
        ValueList v;
        const bool fromSeveral = ClipComplex(dc) || RegionComplex(r < 8 ? regions_[r % 4] : nullptr);
        const int result = ExtSelectClipRgn(dc, r < 8 ? regions_[r % 4] : nullptr, mode);
        v << result;
        targets_[std::size_t(t)].states.back().several = fromSeveral;
        ClipValues(v, t);
        Record(t, Fmt("ExtSelectClipRgn(%s,%s,%d)%s", SName(t).c_str(), r < 8 ? ("r" + std::to_string(r % 4)).c_str() : "null",
                      mode, OneRectangle(fromSeveral && result == SIMPLEREGION)),
               v);
    }

    void IntersectClip(int t) {
        const Surface& s = *targets_[std::size_t(t)].surface;
        const RECT r = Box(s);
        // Wine calls the clip an empty rectangle makes on a DC without one
        // SIMPLEREGION (known-differences.md); such calls are marked.
        const bool marked = !targets_[std::size_t(t)].states.back().clip && (r.left == r.right || r.top == r.bottom);
        ValueList v;
        const bool fromSeveral = ClipComplex(s.dc);
        const int result = IntersectClipRect(s.dc, r.left, r.top, r.right, r.bottom);
        v << result;
        targets_[std::size_t(t)].states.back().several = fromSeveral;
        ClipValues(v, t);
        Record(t, "IntersectClipRect(" + SName(t) + "," + RectText(r) + ")" + (marked ? " empty, no clip before" : "") +
                      OneRectangle(fromSeveral && result == SIMPLEREGION),
               v);
    }

    void SaveRestore(int t) {
        Target& dst = targets_[std::size_t(t)];
        HDC dc = dst.surface->dc;
        ValueList v;
        std::string what;
        if (rng_.Percent(50)) {
            v << SaveDC(dc);
            dst.states.push_back(dst.states.back());
            what = "SaveDC(" + SName(t) + ")";
        } else {
            const int depth = int(dst.states.size()) - 1;
            // -1, -k, an absolute level (in range or not), or 0.
            const int k = rng_.Below(10);
            int level = -1;
            if (k < 5) level = -1;
            else if (k < 7) level = -rng_.Range(1, 3);
            else if (k < 9) level = rng_.Range(1, 4);
            else level = 0;
            const BOOL ok = RestoreDC(dc, level);
            v << ok;
            if (ok) {
                const int target = level < 0 ? depth + level : level - 1;
                if (target >= 0 && target < depth) dst.states.resize(std::size_t(target) + 1);
            }
            what = Fmt("RestoreDC(%s,%d)", SName(t).c_str(), level);
        }
        ClipValues(v, t);
        Record(t, what, v);
    }

    void Nearest(int t) {
        const COLORREF c = Color();
        ValueList v;
        v << GetNearestColor(targets_[std::size_t(t)].surface->dc, c);
        Record(t, Fmt("GetNearestColor(%s,%08X)", SName(t).c_str(), unsigned(c)), v);
    }

    void Palette(int t) {
        HDC dc = targets_[std::size_t(t)].surface->dc;
        const int n = rng_.Range(1, 20);
        std::vector<BYTE> buf(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * std::size_t(n));
        auto* lp = reinterpret_cast<LOGPALETTE*>(buf.data());
        lp->palVersion = 0x300;
        lp->palNumEntries = WORD(n);
        for (int i = 0; i < n; ++i) {
            const COLORREF c = rng_.Percent(50) ? kBaseColors[rng_.Below(16)] : (rng_.Next() & 0xFFFFFF);
            lp->palPalEntry[i] = PALETTEENTRY{GetRValue(c), GetGValue(c), GetBValue(c), 0};
        }
        HPALETTE pal = CreatePalette(lp);
        objects_.push_back(pal);
        const COLORREF probe = rng_.Next() & 0xFFFFFF;
        ValueList v;
        v << (SelectPalette(dc, pal, FALSE) != nullptr) << RealizePalette(dc) << GetNearestPaletteIndex(pal, probe);
        PALETTEENTRY e[4] = {};
        v << GetPaletteEntries(pal, 0, 4, e);
        for (const PALETTEENTRY& p : e) v << RGB(p.peRed, p.peGreen, p.peBlue);
        Record(t, Fmt("SelectPalette(%s,CreatePalette(%d entries)) nearest %06X", SName(t).c_str(), n, unsigned(probe)),
               v);
    }

    void Shape(int t) {
        const Surface& s = *targets_[std::size_t(t)].surface;
        const int kind = rng_.Below(7);
        ValueList v;
        std::string what;
        switch (kind) {
            case 0: {
                const RECT r = Box(s);
                v << Rectangle(s.dc, r.left, r.top, r.right, r.bottom);
                what = "Rectangle" + RectText(r);
                break;
            }
            case 1: {
                const RECT r = SolidBox(s, 6);
                int w = rng_.Range(0, 30);
                int h = rng_.Range(0, 30);
                // Corners no more than 21 pixels across and more than half
                // again as long are kept to one and a half times their width,
                // as the ellipses' boxes are: under Wine such a corner's
                // pixels depend on what the process drew before (seed 3472's
                // round rectangle, a 7 x 26 corner inside a PS_INSIDEFRAME pen
                // nine wide, came out one way alone and another after seed
                // 3387, before this rule).
                const int cw = std::min<int>(w, std::abs(r.right - r.left));
                const int ch = std::min<int>(h, std::abs(r.bottom - r.top));
                const int narrow = std::min(cw, ch), limit = narrow * 3 / 2;
                if (narrow > 0 && narrow <= 21 && std::max(cw, ch) > limit) (cw > ch ? w : h) = limit;
                // Wine's brush leaks past the pen's outline for corners 3, 4
                // and 6 pixels across (conformance/probes/round_rect_corner.cpp):
                // such corners are made 5 across.
                const int across = std::min<int>(w, std::abs(r.right - r.left));
                if (across == 3 || across == 4 || across == 6) w = 5;
                v << RoundRect(s.dc, r.left, r.top, r.right, r.bottom, w, h);
                what = Fmt("RoundRect%s,%d,%d", RectText(r).c_str(), w, h);
                break;
            }
            case 2: {
                const RECT r = NotNarrow(SolidBox(s, 6));
                v << Ellipse(s.dc, r.left, r.top, r.right, r.bottom);
                what = "Ellipse" + RectText(r);
                break;
            }
            case 3: {
                // The library's pies: radials through two different compass
                // points of the box's edges, a quarter, a half or three; or
                // radials anywhere.
                // Sixteen pixels at least: a PS_INSIDEFRAME pen up to nine
                // wide shrinks the box, and Wine corrupts its heap drawing a
                // pie that comes out flat (seed 7278).
                RECT r = SolidBox(s, 16);
                if (r.right < r.left) std::swap(r.left, r.right);
                if (r.bottom < r.top) std::swap(r.top, r.bottom);
                const LONG w2 = (r.right - r.left) / 2, h2 = (r.bottom - r.top) / 2;
                const POINT compass[] = {{r.left + w2 - 1, r.top},
                                         {r.left, r.top + h2 - 1},
                                         {r.left + w2 - 1, r.bottom},
                                         {r.right, r.top + h2 - 1}};
                const int first = rng_.Below(4), second = (first + rng_.Range(1, 3)) % 4;
                int x1 = compass[first].x, y1 = compass[first].y;
                int x2 = compass[second].x, y2 = compass[second].y;
                if (radials_.Percent(50)) {
                    // Anywhere: inside the box, near it, or far out.
                    const int reach = radials_.Percent(80) ? 8 : 400;
                    x1 = radials_.Range(r.left - reach, r.right + reach);
                    y1 = radials_.Range(r.top - reach, r.bottom + reach);
                    x2 = radials_.Percent(10) ? x1 : radials_.Range(r.left - reach, r.right + reach);
                    y2 = radials_.Percent(10) ? y1 : radials_.Range(r.top - reach, r.bottom + reach);
                }
                // Half of them pies, the rest the arc alone and the chord.
                const int call = radials_.Below(4);
                const char* name = call < 2 ? "Pie" : call == 2 ? "Arc" : "Chord";
                auto draw = call < 2 ? Pie : call == 2 ? Arc : Chord;
                v << draw(s.dc, r.left, r.top, r.right, r.bottom, x1, y1, x2, y2);
                what = Fmt("%s%s,%d,%d,%d,%d", name, RectText(r).c_str(), x1, y1, x2, y2);
                break;
            }
            case 4: {
                const int n = rng_.Range(2, 8);
                const int mode = rng_.Range(ALTERNATE, WINDING);
                std::vector<POINT> p(static_cast<std::size_t>(n));
                what = Fmt("Polygon(mode %d", mode);
                for (POINT& q : p) {
                    q.x = Coord(s.width);
                    q.y = Coord(s.height);
                    what += Fmt(",%ld,%ld", long(q.x), long(q.y));
                }
                what += ")";
                v << SetPolyFillMode(s.dc, mode) << Polygon(s.dc, p.data(), n);
                break;
            }
            default: {
                const int x0 = Coord(s.width), y0 = Coord(s.height), x1 = Coord(s.width), y1 = Coord(s.height);
                POINT old{-1, -1};
                v << MoveToEx(s.dc, x0, y0, &old) << LineTo(s.dc, x1, y1);
                what = Fmt("MoveToEx(%d,%d) LineTo(%d,%d)", x0, y0, x1, y1);
                break;
            }
        }
        Record(t, what + " on " + SName(t), v);
    }

    void Pixel(int t) {
        const Surface& s = *targets_[std::size_t(t)].surface;
        // Edges often: the first and last rows and columns, and just outside.
        auto edge = [&](int extent) {
            const int k = rng_.Below(6);
            if (k == 0) return 0;
            if (k == 1) return extent - 1;
            if (k == 2) return rng_.Percent(50) ? -1 : extent;
            return Coord(extent);
        };
        const int x = edge(s.width), y = edge(s.height);
        ValueList v;
        std::string what;
        if (rng_.Percent(50)) {
            const COLORREF c = Color();
            v << SetPixel(s.dc, x, y, c);
            what = Fmt("SetPixel(%s,%d,%d,%08X)", SName(t).c_str(), x, y, unsigned(c));
        } else {
            what = Fmt("GetPixel(%s,%d,%d)", SName(t).c_str(), x, y);
        }
        v << GetPixel(s.dc, x, y);
        // Wine answers the colour of a pixel outside the clip region
        // (known-differences.md); such calls are marked.
        HRGN clip = CreateRectRgn(0, 0, 0, 0);
        const bool hidden =
            x >= 0 && y >= 0 && x < s.width && y < s.height && GetClipRgn(s.dc, clip) == 1 && !PtInRegion(clip, x, y);
        DeleteObject(clip);
        Record(t, what + (hidden ? " [outside the clip region]" : ""), v);
    }

    void MakeRegion(int t, int slot) {
        const Surface& s = *targets_[std::size_t(t)].surface;
        const int kind = rng_.Below(5);
        HRGN made = nullptr;
        std::string what;
        if (kind < 2) {
            const RECT r = Box(s);
            made = CreateRectRgn(r.left, r.top, r.right, r.bottom);
            what = "CreateRectRgn" + RectText(r);
        } else if (kind < 4) {
            // Not so small that its pixels are one rectangle, nor tall and
            // narrow, where Wine's pixels depend on the box's position
            // (known-differences.md).
            const RECT r = NotVeryTall(NotNarrow(SolidBox(s, 5)));
            made = CreateEllipticRgn(r.left, r.top, r.right, r.bottom);
            what = "CreateEllipticRgn" + RectText(r);
        } else {
            const int n = rng_.Range(3, 7);
            const int mode = rng_.Range(ALTERNATE, WINDING);
            std::vector<POINT> p(static_cast<std::size_t>(n));
            what = Fmt("CreatePolygonRgn(mode %d", mode);
            for (POINT& q : p) {
                q.x = Coord(s.width);
                q.y = Coord(s.height);
                what += Fmt(",%ld,%ld", long(q.x), long(q.y));
            }
            what += ")";
            made = CreatePolygonRgn(p.data(), n, mode);
            // Wine may keep a polygon region of one rectangle as several
            // (known-differences.md): ours of one rectangle are marked.
            RECT box{};
            if (made && GetRgnBox(made, &box) == SIMPLEREGION) what += OneRectangle(true);
        }
        ValueList v;
        v << (made != nullptr);
        if (made) {
            DeleteObject(regions_[slot]);
            regions_[slot] = made;
            RegionValues(v, made);
        }
        Record(t, Fmt("r%d=", slot) + what, v);
    }

    void Combine(int t) {
        const int d = rng_.Below(4), a = rng_.Below(4), b = rng_.Below(4);
        const int mode = rng_.Range(RGN_AND, RGN_COPY);
        ValueList v;
        std::string what;
        if (rng_.Percent(80)) {
            v << CombineRgn(regions_[d], regions_[a], regions_[b], mode);
            what = Fmt("CombineRgn(r%d,r%d,r%d,%d)", d, a, b, mode);
        } else {
            const int dx = rng_.Range(-20, 20), dy = rng_.Range(-20, 20);
            v << OffsetRgn(regions_[d], dx, dy);
            what = Fmt("OffsetRgn(r%d,%d,%d)", d, dx, dy);
        }
        RegionValues(v, regions_[d]);
        const int x = rng_.Range(-4, 50), y = rng_.Range(-4, 40);
        RECT probe = Box(*targets_[std::size_t(t)].surface);
        // RectInRegion of an empty rectangle is not asked: the library never
        // asks it, and Wine's answer depends on where the region's bands
        // begin.
        if (probe.left == probe.right) ++probe.right;
        if (probe.top == probe.bottom) ++probe.bottom;
        v << PtInRegion(regions_[d], x, y) << RectInRegion(regions_[d], &probe);
        Record(t, what + Fmt(" PtInRegion(%d,%d) RectInRegion", x, y) + RectText(probe), v);
        // Wine calls some regions of equal pixels unequal (known-differences.md):
        // EqualRgn of regions of equal pixels is marked.
        HRGN diff = CreateRectRgn(0, 0, 0, 0);
        const bool samePixels = CombineRgn(diff, regions_[d], regions_[a], RGN_XOR) == NULLREGION;
        DeleteObject(diff);
        ValueList e;
        e << EqualRgn(regions_[d], regions_[a]);
        Record(t, Fmt("EqualRgn(r%d,r%d)%s", d, a, samePixels ? " [equal pixels]" : ""), e);
    }

    void PaintRegion(int t) {
        const Surface& s = *targets_[std::size_t(t)].surface;
        const int r = rng_.Below(4), kind = rng_.Below(3);
        HBRUSH brush = CreateSolidBrush(Color());
        objects_.push_back(brush);
        ValueList v;
        std::string what;
        if (kind == 0) {
            v << FillRgn(s.dc, regions_[r], brush);
            what = Fmt("FillRgn(%s,r%d)", SName(t).c_str(), r);
        } else if (kind == 1) {
            const int w = rng_.Range(0, 4), h = rng_.Range(0, 4);
            v << FrameRgn(s.dc, regions_[r], brush, w, h);
            what = Fmt("FrameRgn(%s,r%d,%d,%d)", SName(t).c_str(), r, w, h);
        } else {
            v << PaintRgn(s.dc, regions_[r]);
            what = Fmt("PaintRgn(%s,r%d)", SName(t).c_str(), r);
        }
        Record(t, what, v);
    }

    void PathCall(int t) {
        const Surface& s = *targets_[std::size_t(t)].surface;
        ValueList v;
        std::string what = "BeginPath";
        // Paths of lines, as the library makes them.
        struct Figure {
            std::vector<POINT> points;
            bool closed;
        };
        std::vector<Figure> figures(std::size_t(rng_.Range(1, 3)));
        for (Figure& f : figures) {
            f.points.push_back(POINT{Coord(s.width), Coord(s.height)});
            const int n = rng_.Range(1, 5);
            for (int j = 0; j < n; ++j) f.points.push_back(POINT{Coord(s.width), Coord(s.height)});
            f.closed = rng_.Percent(50);
        }
        auto trace = [&](ValueList* out) {
            const int began = BeginPath(s.dc);
            if (out) *out << began;
            for (const Figure& f : figures) {
                const int moved = MoveToEx(s.dc, f.points[0].x, f.points[0].y, nullptr);
                if (out) *out << moved, what += Fmt(" MoveToEx(%ld,%ld)", long(f.points[0].x), long(f.points[0].y));
                for (std::size_t j = 1; j < f.points.size(); ++j) {
                    const int drawn = LineTo(s.dc, f.points[j].x, f.points[j].y);
                    if (out) *out << drawn, what += Fmt(" LineTo(%ld,%ld)", long(f.points[j].x), long(f.points[j].y));
                }
                if (f.closed) {
                    const int closed = CloseFigure(s.dc);
                    if (out) *out << closed, what += " CloseFigure";
                }
            }
            const int ended = EndPath(s.dc);
            if (out) *out << ended;
        };
        const bool select = rng_.Percent(85);
        const int mode = select ? rng_.Range(RGN_AND, RGN_COPY) : 0;
        // Wine calls a clip of one rectangle made from a region of several
        // COMPLEXREGION (known-differences.md): the same figures are first
        // selected as the whole clip of a saved state, to tell whether such
        // a clip is made.
        bool fromSeveral = false;
        if (select) {
            fromSeveral = ClipComplex(s.dc);
            const int saved = SaveDC(s.dc);
            trace(nullptr);
            SelectClipPath(s.dc, RGN_COPY);
            fromSeveral = fromSeveral || ClipComplex(s.dc);
            RestoreDC(s.dc, saved);
        }
        trace(&v);
        if (select) {
            v << SelectClipPath(s.dc, mode);
            targets_[std::size_t(t)].states.back().several = fromSeveral;
            what += Fmt(" EndPath SelectClipPath(%d)", mode);
        } else {
            v << AbortPath(s.dc);
            what += " EndPath AbortPath";
        }
        ClipValues(v, t);
        RECT box{};
        const bool oneRectangle = select && GetClipBox(s.dc, &box) == SIMPLEREGION;
        Record(t, what + " on " + SName(t) + OneRectangle(fromSeveral && oneRectangle), v);
    }

    void MakeFont(int t) {
        LOGFONTW lf{};
        const int k = rng_.Below(10);
        // Em heights (negative), cell heights (positive) and the default,
        // with the font's own width or, for a height of the caller's, a
        // width of the caller's (Wine ignores lfWidth with the default
        // height; the library gives both or neither).  A width is made from
        // one to two and a half times the font's own average: narrowed,
        // Wine's glyphs differ from FreeType's transformed ones by a grey
        // level or a binary pixel in about one line of text in ten.
        lf.lfHeight = k < 6 ? -rng_.Range(6, 60) : k < 9 ? rng_.Range(6, 60) : 0;
        const int widthShare = rng_.Percent(20) && lf.lfHeight != 0 ? rng_.Range(100, 250) : 0;
        lf.lfWeight = rng_.Percent(50) ? FW_NORMAL : rng_.Range(0, 9) * 100;
        lf.lfItalic = BYTE(rng_.Percent(25));
        lf.lfUnderline = BYTE(rng_.Percent(10));
        lf.lfStrikeOut = BYTE(rng_.Percent(10));
        lf.lfQuality = BYTE(rng_.Range(DEFAULT_QUALITY, ANTIALIASED_QUALITY));
        // Binary glyphs (on 1-bpp targets, or NONANTIALIASED_QUALITY) are
        // made from 9 pixels up: below that Wine's differ from FreeType's
        // monochrome hinter and renderer, which ours draws, by a row here
        // and there (FreeType's own light, unhinted, v35 and thresholded
        // grey renderings agree less).  The library's text is not that small.
        const bool binary = FormatBits(targets_[std::size_t(t)].surface->format) == 1 ||
                            lf.lfQuality == NONANTIALIASED_QUALITY;
        if (binary && lf.lfHeight < 0 && lf.lfHeight > -9) lf.lfHeight -= 3;
        if (binary && lf.lfHeight > 0 && lf.lfHeight < 10) lf.lfHeight += 4;  // an em of 9 or more
        const char16_t* face = kFaces[rng_.Below(int(std::size(kFaces)))];
        for (int i = 0; face[i] && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = WCHAR(face[i]);
        HDC dc = targets_[std::size_t(t)].surface->dc;
        if (widthShare) {
            HFONT natural = CreateFontIndirectW(&lf);
            HGDIOBJ old = SelectObject(dc, natural);
            TEXTMETRICW tm{};
            GetTextMetricsW(dc, &tm);
            SelectObject(dc, old);
            DeleteObject(natural);
            lf.lfWidth = std::max<LONG>(1, LONG((tm.tmAveCharWidth * widthShare + 50) / 100));
        }
        HFONT font = CreateFontIndirectW(&lf);
        objects_.push_back(font);
        ValueList v;
        v << (font != nullptr) << (SelectObject(dc, font) != nullptr);
        targets_[std::size_t(t)].states.back().decorated = lf.lfUnderline || lf.lfStrikeOut;
        Record(t, Fmt("SelectObject(%s,font '%s' h=%ld w=%ld weight=%ld i=%d u=%d s=%d q=%d)", SName(t).c_str(),
                      Narrow(face).c_str(), long(lf.lfHeight), long(lf.lfWidth), long(lf.lfWeight), lf.lfItalic,
                      lf.lfUnderline, lf.lfStrikeOut, lf.lfQuality),
               v);
    }

    void Metrics(int t) {
        HDC dc = targets_[std::size_t(t)].surface->dc;
        TEXTMETRICW tm{};
        ValueList v;
        v << GetTextMetricsW(dc, &tm);
        v << tm.tmHeight << tm.tmAscent << tm.tmDescent << tm.tmInternalLeading << tm.tmExternalLeading
          << tm.tmAveCharWidth << tm.tmMaxCharWidth << tm.tmWeight << tm.tmOverhang << tm.tmFirstChar
          << tm.tmLastChar << tm.tmDefaultChar << tm.tmBreakChar << tm.tmItalic << tm.tmUnderlined << tm.tmStruckOut
          << tm.tmPitchAndFamily << tm.tmCharSet;
        WCHAR face[LF_FACESIZE] = {};
        v << GetTextFaceW(dc, LF_FACESIZE, face);
        for (int i = 0; i < LF_FACESIZE && face[i]; ++i) v << face[i];
        Record(t, "GetTextMetricsW(" + SName(t) + ") GetTextFaceW", v);
    }

    void Extent(int t) {
        HDC dc = targets_[std::size_t(t)].surface->dc;
        const char16_t* s = kStrings[rng_.Below(int(std::size(kStrings)))];
        const int n = rng_.Percent(80) ? Length(s) : rng_.Range(0, Length(s));
        SIZE size{-1, -1};
        ValueList v;
        v << GetTextExtentPoint32W(dc, reinterpret_cast<const WCHAR*>(s), n, &size) << size.cx << size.cy;
        Record(t, Fmt("GetTextExtentPoint32W(%s,\"%s\",%d)", SName(t).c_str(), Narrow(s).c_str(), n), v);
    }

    void TextOutCall(int t) {
        const Surface& s = *targets_[std::size_t(t)].surface;
        const char16_t* str = kStrings[rng_.Below(int(std::size(kStrings)))];
        const int n = rng_.Percent(85) ? Length(str) : rng_.Range(0, Length(str));
        static const UINT aligns[] = {TA_LEFT | TA_TOP,      TA_RIGHT | TA_TOP,      TA_CENTER | TA_TOP,
                                      TA_LEFT | TA_BASELINE, TA_CENTER | TA_BOTTOM,  TA_RIGHT | TA_BASELINE,
                                      TA_LEFT | TA_BOTTOM,   TA_LEFT | TA_UPDATECP};
        const UINT align = rng_.Percent(60) ? TA_LEFT | TA_TOP : aligns[rng_.Below(8)];
        const UINT options = UINT(rng_.Below(4)) * 2;  // 0, OPAQUE, CLIPPED, both
        const bool hasRect = rng_.Percent(50);
        const RECT rect = Box(s);
        const int x = Coord(s.width), y = Coord(s.height);
        // No advances of the caller's (dx): the library never passes them,
        // and our ExtTextOutW takes the font's own.
        ValueList v;
        v << SetTextAlign(s.dc, align) << GetTextAlign(s.dc);
        v << ExtTextOutW(s.dc, x, y, options, hasRect ? &rect : nullptr, reinterpret_cast<const WCHAR*>(str), UINT(n),
                         nullptr);
        // Wine does not clip underlines and strikeouts to the rectangle
        // (known-differences.md): such calls are marked.
        const bool unclipped = hasRect && (options & ETO_CLIPPED) && targets_[std::size_t(t)].states.back().decorated;
        Record(t, Fmt("SetTextAlign(%u) ExtTextOutW(%s,%d,%d,%u,%s,\"%s\",%d)%s", align, SName(t).c_str(), x, y, options,
                      hasRect ? RectText(rect).c_str() : "null", Narrow(str).c_str(), n,
                      unclipped ? " [lines past the clip rectangle]" : ""),
               v);
    }

    void DrawTextCall(int t) {
        const Surface& s = *targets_[std::size_t(t)].surface;
        const char16_t* str = kStrings[rng_.Below(int(std::size(kStrings)))];
        // A count of -1, as the library passes, or a part of the string; not
        // a count of 0, which the library never passes and where Wine lays
        // out a line whose vertical offsets vary with the rectangle's width.
        const int n = rng_.Percent(50) || Length(str) == 0 ? -1 : rng_.Range(1, Length(str));
        static const UINT flags[] = {DT_CENTER,   DT_RIGHT,   DT_VCENTER,  DT_BOTTOM,           DT_WORDBREAK,
                                     DT_SINGLELINE, DT_EXPANDTABS, DT_NOCLIP, DT_EXTERNALLEADING, DT_CALCRECT,
                                     DT_NOPREFIX};
        UINT format = 0;
        for (UINT f : flags)
            if (rng_.Percent(25)) format |= f;
        RECT rect = Box(s);
        const RECT given = rect;
        ValueList v;
        v << DrawTextW(s.dc, reinterpret_cast<const WCHAR*>(str), n, &rect, format);
        v.Rect(rect);
        const bool unclipped = !(format & (DT_NOCLIP | DT_CALCRECT)) && targets_[std::size_t(t)].states.back().decorated;
        Record(t, Fmt("DrawTextW(%s,\"%s\",%d,%s,%04X)%s", SName(t).c_str(), Narrow(str).c_str(), n,
                      RectText(given).c_str(), format, unclipped ? " [lines past the clip rectangle]" : ""),
               v);
    }

    void Alpha(int t) {
        const Surface& d = *targets_[std::size_t(t)].surface;
        const int si = PickTarget();
        const Surface& src = *targets_[std::size_t(si)].surface;
        const int x = Coord(d.width), y = Coord(d.height), w = rng_.Range(0, d.width + 2), h = rng_.Range(0, d.height + 2);
        const int sx = rng_.Range(-2, src.width), sy = rng_.Range(-2, src.height);
        int sw = rng_.Range(0, src.width + 2), sh = rng_.Range(0, src.height + 2);
        if (rng_.Percent(50)) sw = w, sh = h;
        const BYTE constant = rng_.Percent(30) ? 255 : BYTE(rng_.Next());
        // A constant opacity, as the library blends: per-pixel alpha
        // (AC_SRC_ALPHA) is not modelled by our GDI and not made.
        const BYTE format = 0;
        const BLENDFUNCTION blend{AC_SRC_OVER, 0, constant, format};
        ValueList v;
        v << AlphaBlend(d.dc, x, y, w, h, src.dc, sx, sy, sw, sh, blend);
        Record(t, Fmt("AlphaBlend(%s,%d,%d,%d,%d,%s,%d,%d,%d,%d,%d,%d)", SName(t).c_str(), x, y, w, h,
                      SName(si).c_str(), sx, sy, sw, sh, constant, format),
               v);
    }
};

}  // namespace

void RunRandomPrograms(Sink& sink, std::uint32_t first, std::uint32_t last, bool pictures) {
    for (std::uint32_t seed = first;; ++seed) {
        Program(sink, seed, pictures).Run();
        if (seed == last) break;
    }
}

}  // namespace conf
