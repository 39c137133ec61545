// Output, surfaces and read-back shared by every scenario family.
#include "runner.h"

#include <kernel/dizazi15d.h>

#include <cstring>

namespace conf {

// ---- output ----------------------------------------------------------------

namespace {
// Low byte first, whatever the host's byte order: 0x12345678 is written as 78 56 34 12.
void Put32(std::FILE* f, std::uint32_t v) {
    const unsigned char b[4] = {BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)};
    std::fwrite(b, 1, 4, f);
}
}  // namespace

// The eight header bytes go out on construction, so they precede every record; the stream must
// already be open for binary writing.
Sink::Sink(std::FILE* f) : f_(f) {
    std::fwrite("DVCF", 1, 4, f_);
    Put32(f_, 1);
}

// A record is a two-byte name length, the name without a terminator, width, height, then width *
// height values, row by row. The caller must supply that many values; none are read when either
// dimension is 0.
void Sink::Write(const std::string& name, int width, int height, const std::uint32_t* values) {
    // The length field has 16 bits, so a longer name is cut to 65535 bytes to keep length and text
    // in step.
    const std::size_t n = name.size() > 0xFFFF ? 0xFFFF : name.size();
    const unsigned char len[2] = {BYTE(n), BYTE(n >> 8)};
    std::fwrite(len, 1, 2, f_);
    std::fwrite(name.data(), 1, n, f_);
    Put32(f_, std::uint32_t(width));
    Put32(f_, std::uint32_t(height));
    for (std::size_t i = 0, count = std::size_t(width) * std::size_t(height); i < count; ++i) Put32(f_, values[i]);
    ++count_;
    // A crash later in the family keeps what came before.
    std::fflush(f_);
}

void Sink::Values(const std::string& name, std::initializer_list<std::int64_t> values) {
    std::vector<std::uint32_t> v;
    // Keeps the low 32 bits, so -1 is stored as 0xFFFFFFFF.
    for (std::int64_t x : values) v.push_back(std::uint32_t(x));
    Values(name, v);
}

void Sink::Values(const std::string& name, const std::vector<std::uint32_t>& values) {
    // A list is stored as an image one row high; an empty list still gives a record, with width 0.
    Write(name, int(values.size()), 1, values.data());
}

// A pure function of its arguments, with unsigned arithmetic that wraps, so test pixels repeat
// from run to run. The arguments are folded in one after another, so swapping them gives a
// different value.
std::uint32_t Hash(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    std::uint32_t h = 0x9E3779B9u ^ a;
    for (std::uint32_t v : {b, c, 0x85EBCA6Bu}) {
        h ^= h >> 16;
        h *= 0x7FEB352Du;
        h ^= v;
        h ^= h >> 15;
        h *= 0x846CA68Bu;
        h ^= h >> 16;
    }
    return h;
}

std::string Hex(std::uint32_t v, int digits) {
    char buf[16];
    // digits is a minimum: 0x1F with 4 gives "001F", while 0x12345 with 4 keeps all five digits.
    std::snprintf(buf, sizeof buf, "%0*X", digits, unsigned(v));
    return buf;
}

// ---- formats ---------------------------------------------------------------

const COLORREF kBaseColors[16] = {
    RGB(0, 0, 0),       RGB(255, 255, 255), RGB(255, 0, 0),     RGB(0, 255, 0),
    RGB(0, 0, 255),     RGB(255, 255, 0),   RGB(0, 255, 255),   RGB(255, 0, 255),
    RGB(128, 128, 128), RGB(192, 192, 192), RGB(128, 0, 0),     RGB(0, 128, 128),
    RGB(18, 52, 86),    RGB(200, 150, 100), RGB(8, 16, 248),    RGB(127, 129, 131),
};

// These strings become part of record names, so changing one renames the records of that format.
const char* FormatName(Format f) {
    switch (f) {
        case Format::Mono: return "m1";
        case Format::Dib1: return "d1";
        case Format::Dib8: return "d8";
        case Format::Dib16: return "d16";
        case Format::Dib565: return "d565";
        case Format::Dib24: return "d24";
        case Format::Dib32: return "d32";
        case Format::Ddb: return "ddb";
    }
    return "?";
}

int FormatBits(Format f) {
    switch (f) {
        case Format::Mono:
        case Format::Dib1: return 1;
        case Format::Dib8: return 8;
        case Format::Dib16:
        case Format::Dib565: return 16;
        case Format::Dib24: return 24;
        case Format::Dib32: return 32;
        // A Ddb takes its depth from the screen, so no fixed number applies. The stride computed
        // from this 0 is 0 as well, and Fill does not use it for Ddb.
        case Format::Ddb: return 0;
    }
    return 0;
}

// The table needs room for 256 entries. Formats without a colour table leave it untouched and get
// a count of 0, which MakeDib relies on to keep the 565 masks it has already stored.
void FormatColorTable(Format f, RGBQUAD* table, int& count) {
    count = 0;
    if (f == Format::Dib1) {
        // Not black and white: the conversions must go through the table.
        table[0] = RGBQUAD{128, 0, 0, 0};     // dark blue
        table[1] = RGBQUAD{0, 255, 255, 0};   // yellow
        count = 2;
    } else if (f == Format::Dib8) {
        for (int i = 0; i < 256; ++i) {
            COLORREF c;
            // Entries 0 to 15 match kBaseColors, so Fill can store a base colour's index directly.
            // Entries 16 to 231 form a 6 x 6 x 6 cube in steps of 51: entry 100 is offset 84,
            // levels 2, 2, 0, hence RGB(102, 102, 0). The last 24 are greys from 8 to 238.
            if (i < 16) c = kBaseColors[i];
            else if (i < 232) c = RGB((i - 16) / 36 * 51, (i - 16) / 6 % 6 * 51, (i - 16) % 6 * 51);
            else c = RGB((i - 232) * 10 + 8, (i - 232) * 10 + 8, (i - 232) * 10 + 8);
            table[i] = RGBQUAD{GetBValue(c), GetGValue(c), GetRValue(c), 0};
        }
        count = 256;
    }
}

namespace {

HDC ScreenDC() {
    // Fetched on the first call and kept, so callers must not release it.
    static HDC screen = GetDC(nullptr);
    return screen;
}

// A 1 x 1 bitmap that stands in a DC while its own bitmap is read.
HBITMAP Placeholder() {
    // Monochrome, because such a bitmap can be selected into any memory DC. A bitmap can be in
    // only one DC at a time, so whoever borrows it must select the surface's own bitmap back
    // afterwards.
    static HBITMAP placeholder = CreateBitmap(1, 1, 1, 1, nullptr);
    return placeholder;
}

// Laid out like a BITMAPINFO, with room after the header for a full 256-entry colour table or the
// three channel masks.
struct Info {
    BITMAPINFOHEADER h;
    DWORD extra[256];
};

HBITMAP MakeDib(Format f, int w, int h, void** bits) {
    Info info{};
    info.h.biSize = sizeof(BITMAPINFOHEADER);
    info.h.biWidth = w;
    info.h.biHeight = h;  // bottom-up, the usual layout
    info.h.biPlanes = 1;
    info.h.biBitCount = WORD(FormatBits(f));
    info.h.biCompression = BI_RGB;
    // With BI_RGB a 16-bpp bitmap means 5-5-5, so 5-6-5 has to be spelled out by masks placed
    // where a colour table would start.
    if (f == Format::Dib565) {
        info.h.biCompression = BI_BITFIELDS;
        info.extra[0] = 0xF800;
        info.extra[1] = 0x07E0;
        info.extra[2] = 0x001F;
    }
    int count = 0;
    FormatColorTable(f, reinterpret_cast<RGBQUAD*>(info.extra), count);
    info.h.biClrUsed = DWORD(count);
    // The pixel memory behind bits belongs to the bitmap and goes away with DeleteObject.
    return CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, bits, nullptr, 0);
}

}  // namespace

Surface::Surface(Format f, int w, int h, std::uint32_t seed) : format(f), width(w), height(h) {
    switch (f) {
        case Format::Mono: bitmap = CreateBitmap(w, h, 1, 1, nullptr); break;
        case Format::Ddb: bitmap = CreateCompatibleBitmap(ScreenDC(), w, h); break;
        default: bitmap = MakeDib(f, w, h, &bits); break;
    }
    // Rows are padded to four bytes: 13 pixels at 24 bpp need 39 bytes and get (312 + 31) / 32 * 4
    // = 40.
    stride = ((w * FormatBits(f) + 31) / 32) * 4;
    dc = CreateCompatibleDC(nullptr);
    // old stays as it was unless both objects exist, which is how the destructor knows whether
    // there is something to put back.
    if (dc && bitmap) old = SelectObject(dc, bitmap);
    Fill(seed);
}

Surface::~Surface() {
    if (dc) {
        // A bitmap cannot be deleted while it is selected into a DC, so the original object goes
        // back in first.
        if (old) SelectObject(dc, old);
        DeleteDC(dc);
    }
    if (bitmap) DeleteObject(bitmap);
}

void Surface::Fill(std::uint32_t seed) {
    if (!Ok()) return;
    GdiFlush();
    // Depends only on position and seed, so calling it directly and again through colorAt yields
    // the same hash for a pixel.
    auto pick = [&](int x, int y) -> std::uint32_t { return Hash(std::uint32_t(x), std::uint32_t(y), seed); };
    // Three pixels in four are base colours; the rest are raw values.
    auto colorAt = [&](int x, int y) -> COLORREF {
        const std::uint32_t h = pick(x, y);
        // The low two bits choose the kind and bits 4 to 7 the colour: a hash ending in 0x25 has
        // low bits 1 and index 2, which is red.
        if (h & 3) return kBaseColors[(h >> 4) & 15];
        return (h >> 8) & 0xFFFFFF;
    };
    if (format == Format::Mono) {
        // SetBitmapBits expects rows padded to 16 bits, not the 32 of a DIB: 17 pixels take 4
        // bytes and 13 take 2. The hash fills whole bytes, padding included, and no colours are
        // involved.
        const int rowBytes = ((width + 15) / 16) * 2;
        std::vector<BYTE> raw(std::size_t(rowBytes) * height);
        for (std::size_t i = 0; i < raw.size(); ++i) raw[i] = BYTE(Hash(std::uint32_t(i), seed, 1));
        SetBitmapBits(bitmap, DWORD(raw.size()), raw.data());
        return;
    }
    if (format == Format::Ddb) {
        std::vector<std::uint32_t> rows(std::size_t(width) * height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const COLORREF c = colorAt(x, y);
                // COLORREF keeps red in its low byte and a 32-bpp DIB keeps blue there, so the
                // channels are swapped.
                rows[std::size_t(y) * width + x] = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
            }
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bi.bmiHeader.biWidth = width;
        // A negative height makes the rows top-down, so rows[0] is the top line.
        bi.bmiHeader.biHeight = -height;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        // SetDIBits requires that the bitmap not be selected into a DC, so the placeholder takes
        // its place for the call.
        SelectObject(dc, Placeholder());
        SetDIBits(ScreenDC(), bitmap, 0, UINT(height), rows.data(), &bi, DIB_RGB_COLORS);
        SelectObject(dc, bitmap);
        return;
    }
    // Written in memory order. The section is bottom-up, so y = 0 is the bottom line here but the
    // top line in the Ddb branch: the same seed gives vertically mirrored layouts.
    auto* base = static_cast<BYTE*>(bits);
    for (int y = 0; y < height; ++y) {
        BYTE* row = base + std::size_t(y) * stride;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t h = pick(x, y);
            const COLORREF c = colorAt(x, y);
            const BYTE r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
            switch (format) {
                case Format::Dib1:
                    // The leftmost pixel is the highest bit: x = 10 is mask 0x20 of byte 1. The
                    // value is an index into the two-entry table, taken from one bit of the hash
                    // instead of from a colour.
                    if (h & 0x100) row[x / 8] |= BYTE(0x80 >> (x % 8));
                    else row[x / 8] &= BYTE(~(0x80 >> (x % 8)));
                    break;
                // Either an index from 0 to 15, a base colour, or any of the 256 entries.
                case Format::Dib8: row[x] = BYTE((h & 3) ? (h >> 4) & 15 : (h >> 8) & 255); break;
                case Format::Dib16: {
                    // Five bits a channel: RGB(200, 150, 100) becomes 25, 18, 12 and packs to
                    // 0x664C. Raw values are masked so that the unused top bit stays 0.
                    const std::uint32_t v = (h & 3) ? ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3) : (h >> 8) & 0x7FFF;
                    row[2 * x] = BYTE(v);
                    row[2 * x + 1] = BYTE(v >> 8);
                    break;
                }
                case Format::Dib565: {
                    // Green keeps six bits here: RGB(200, 150, 100) becomes 25, 37, 12 and packs
                    // to 0xCCAC.
                    const std::uint32_t v = (h & 3) ? ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3) : (h >> 8) & 0xFFFF;
                    row[2 * x] = BYTE(v);
                    row[2 * x + 1] = BYTE(v >> 8);
                    break;
                }
                case Format::Dib24:
                    row[3 * x] = b;
                    row[3 * x + 1] = g;
                    row[3 * x + 2] = r;
                    break;
                case Format::Dib32:
                    row[4 * x] = b;
                    row[4 * x + 1] = g;
                    row[4 * x + 2] = r;
                    row[4 * x + 3] = 0;
                    break;
                default: break;
            }
        }
    }
}

std::vector<std::uint32_t> ReadBitmap(HBITMAP bmp, int width, int height) {
    // Prefilled with kUnread, so pixels that GetDIBits does not deliver, or all of them when it
    // fails, stand out in the output. The call's result needs no separate check for that.
    std::vector<std::uint32_t> out(std::size_t(width) * height, kUnread);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    GetDIBits(ScreenDC(), bmp, 0, UINT(height), out.data(), &bi, DIB_RGB_COLORS);
    return out;
}

std::vector<std::uint32_t> Surface::Read() const {
    // A surface that could not be made still yields a block of the normal size, so its records
    // keep their dimensions.
    if (!Ok()) return std::vector<std::uint32_t>(std::size_t(width) * height, kUnread);
    GdiFlush();
    // GetDIBits, like SetDIBits, wants the bitmap out of its DC. The bitmap must go back before
    // returning, or later drawing through dc would land on the placeholder.
    SelectObject(dc, Placeholder());
    std::vector<std::uint32_t> out = ReadBitmap(bitmap, width, height);
    SelectObject(dc, bitmap);
    return out;
}

void Surface::Capture(Sink& sink, const std::string& name) const {
    const std::vector<std::uint32_t> px = Read();
    sink.Write(name, width, height, px.data());
}

std::vector<std::uint32_t> RegionMask(HRGN rgn, int width, int height) {
    std::vector<std::uint32_t> out;
    out.reserve(std::size_t(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) out.push_back(PtInRegion(rgn, x, y) ? 0xFFFFFFu : 0u);
    return out;
}

namespace {

// Holds borrowed pointers only; the object lives on Watch's stack for the length of one run.
struct Watcher {
    Sink* sink;
    const Surface* dest;
    const std::string* group;
    std::uint32_t stopAt;
    WatchedRun* run;
};

int OnReport(std::uint32_t percent, std::uintptr_t user) {
    auto* w = reinterpret_cast<Watcher*>(user);
    w->run->percents << percent;
    // Captures the destination as it stands in the middle of the run. Numbering starts at 0 and
    // the percent is part of the name, as in "|report0=25".
    w->dest->Capture(*w->sink, *w->group + "|report" + std::to_string(w->run->reports++) + "=" +
                                   std::to_string(percent));
    // The first percent to reach stopAt is answered with 0 and lower ones with 1: with stopAt 50,
    // 49 gives 1 and 50 gives 0.
    return percent >= w->stopAt ? 0 : 1;
}

void OnPause(void* user) {
    auto* w = static_cast<Watcher*>(user);
    w->dest->Capture(*w->sink, *w->group + "|pause" + std::to_string(w->run->pauses++));
}

}  // namespace

void WatchedRun::AppendTo(ValueList& to) const {
    // The fixed fields come first and the percents last, because their number varies; reports
    // tells how many follow.
    to << result << reports << pauses;
    to.v.insert(to.v.end(), percents.v.begin(), percents.v.end());
}

WatchedRun Watch(Sink& sink, const Surface& dest, const std::string& group, const std::function<int()>& run,
                 std::uint32_t stopAt) {
    WatchedRun watched;
    Watcher w{&sink, &dest, &group, stopAt, &watched};
    // Both hooks receive the address of the local w, so they are set just before run and cleared
    // before this function returns; a later call would otherwise reach a dead object.
    dz::SetStatusCallback(&OnReport, reinterpret_cast<std::uintptr_t>(&w));
    SetPauseHook(&OnPause, &w);
    watched.result = run();
    SetPauseHook(nullptr, nullptr);
    dz::SetStatusCallback(nullptr, 0);
    return watched;
}

}  // namespace conf
