// Device-independent bits in and out: SetDIBits, GetDIBits in every depth,
// GetBitmapBits / SetBitmapBits, CreateDIBitmap and what GetObject reports.
#include "runner.h"

#include <cstring>

namespace conf {
namespace {

// Thirteen columns are a multiple of neither 8 nor 4, so 1-, 4-, 8-, 16- and 24-bpp rows all carry
// padding; a 24-bpp row is 39 bytes in 40.
constexpr int W = 13, H = 7;

// The array after the header serves as colour table or as channel masks, whichever the header
// calls for; 256 entries suffice for every depth.
struct Info {
    BITMAPINFOHEADER h;
    DWORD colors[256];
    BITMAPINFO* Get() { return reinterpret_cast<BITMAPINFO*>(this); }
};

// A negative height describes top-down rows. Everything not set here is 0, including biClrUsed and
// the table, so callers add colours or masks themselves.
Info Header(int bpp, int height, DWORD compression = BI_RGB) {
    Info info;
    std::memset(&info, 0, sizeof info);
    info.h.biSize = sizeof(BITMAPINFOHEADER);
    info.h.biWidth = W;
    info.h.biHeight = height;
    info.h.biPlanes = 1;
    info.h.biBitCount = WORD(bpp);
    info.h.biCompression = compression;
    return info;
}

// Rows are padded to four bytes: at 4 bpp, 52 bits round up to two 32-bit units, 8 bytes.
int Stride(int bpp) { return ((W * bpp + 31) / 32) * 4; }

// Size and seed alone determine the bytes, and row padding is filled like the pixels.
std::vector<BYTE> Bytes(std::size_t n, std::uint32_t seed) {
    std::vector<BYTE> b(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t h = Hash(std::uint32_t(i), seed);
        // Mostly whole base colours, so that the nearest-colour searches have exact answers too.
        b[i] = BYTE((h & 3) ? kBaseColors[(h >> 4) & 15] >> (8 * (i % 3)) : h >> 8);
    }
    return b;
}

void AddBytes(ValueList& v, const std::vector<BYTE>& b) {
    // Each byte takes a full 32-bit value in the record.
    for (BYTE x : b) v << x;
}

// A surface whose bitmap stands free of its DC, as GetDIBits and SetDIBits want it.
struct Loose : Surface {
    Loose(Format f, std::uint32_t seed) : Surface(f, W, H, seed) {
        // The base constructor has filled the bitmap by now. The DC itself stays, and the base
        // destructor merely selects old once more before deleting both.
        if (dc && old) SelectObject(dc, old);
    }
    // Hides Surface::Capture, whose Read ends by selecting the bitmap into the DC and would undo
    // the state this type exists to keep.
    void Capture(Sink& sink, const std::string& name) const {
        const std::vector<std::uint32_t> px = ReadBitmap(bitmap, W, H);
        sink.Write(name, W, H, px.data());
    }
};

HDC Screen() {
    static HDC screen = GetDC(nullptr);
    return screen;
}

}  // namespace

void RunDibits(Sink& sink) {
    for (Format f : kAllFormats) {
        const std::string group = std::string("dibits/") + FormatName(f);

        // SetDIBits from each source depth.
        struct SetCase {
            const char* name;
            int bpp;
            int height;
            DWORD compression;
            UINT start, lines;
        };
        const SetCase sets[] = {
            {"set24", 24, H, BI_RGB, 0, H},           {"set32-topdown", 32, -H, BI_RGB, 0, H},
            {"set32-partial", 32, H, BI_RGB, 2, 3},   {"set32-topdown-partial", 32, -H, BI_RGB, 2, 3},
            {"set32-too-many", 32, H, BI_RGB, 5, 9},  {"set16", 16, H, BI_RGB, 0, H},
            {"set565", 16, H, BI_BITFIELDS, 0, H},    {"set8", 8, H, BI_RGB, 0, H},
            {"set4", 4, -H, BI_RGB, 0, H},            {"set1", 1, H, BI_RGB, 0, H},
        };
        ValueList results;
        for (const SetCase& c : sets) {
            // A new surface for each case with the same seed, so lines a partial call leaves alone
            // show the same known pixels.
            Loose s(f, 101);
            Info info = Header(c.bpp, c.height, c.compression);
            if (c.compression == BI_BITFIELDS) {
                info.colors[0] = 0xF800;
                info.colors[1] = 0x07E0;
                info.colors[2] = 0x001F;
            } else if (c.bpp <= 8) {
                // An 8-bpp source also declares just 16 colours although its bytes run up to 255,
                // so some pixels index past the declared table; those entries of colors are 0.
                const int n = c.bpp == 1 ? 2 : 16;
                info.h.biClrUsed = DWORD(n);
                for (int i = 0; i < n; ++i) {
                    // Seven and 16 share no factor, so the 16 base colours each appear once in a
                    // new order: entries 1, 2 and 3 are colours 7, 14 and 5.
                    const COLORREF col = c.bpp == 1 ? (i ? RGB(0, 200, 0) : RGB(200, 0, 0)) : kBaseColors[(i * 7) % 16];
                    // Table entries hold blue in the low byte and COLORREF holds red there, hence
                    // the swap.
                    info.colors[i] = (GetRValue(col) << 16) | (GetGValue(col) << 8) | GetBValue(col);
                }
            }
            // The seed follows the depth, so "set16" and "set565" read identical bytes under two
            // layouts, and the 32-bpp cases differ only in height, start and lines.
            const std::vector<BYTE> bits = Bytes(std::size_t(Stride(c.bpp)) * H, 102 + c.bpp);
            // Return values are gathered over all the cases and written as one record at the end
            // of the format's pass.
            results << SetDIBits(Screen(), s.bitmap, c.start, c.lines, bits.data(), info.Get(), DIB_RGB_COLORS);
            s.Capture(sink, group + "|" + c.name);
        }

        // GetDIBits into each depth: the raw bytes, the header and the colour table it returns.
        Loose s(f, 111);
        s.Capture(sink, group + "|source");
        // 565 is a marker, not a depth: it becomes 16 bpp with BI_BITFIELDS.
        for (int bpp : {1, 4, 8, 16, 24, 32, 565}) {
            const bool bitfields = bpp == 565;
            const int depth = bitfields ? 16 : bpp;
            Info info = Header(depth, H, bitfields ? BI_BITFIELDS : BI_RGB);
            // The 0xCD fill makes bytes that GetDIBits leaves untouched, such as row padding,
            // recognisable in the record.
            std::vector<BYTE> out(std::size_t(Stride(depth)) * H, 0xCD);
            ValueList v;
            v << GetDIBits(Screen(), s.bitmap, 0, H, out.data(), info.Get(), DIB_RGB_COLORS);
            v << info.h.biSizeImage << info.h.biClrUsed << info.h.biCompression;
            // Two to the power of the depth up to 8 bpp, 256 at most; the three masks for 565;
            // nothing for the others.
            const int tableSize = depth <= 8 ? (1 << depth) : bitfields ? 3 : 0;
            for (int i = 0; i < tableSize; ++i) v << info.colors[i];
            AddBytes(v, out);
            sink.Values(group + "|get" + std::to_string(bpp), v.v);
        }
        {
            // Only the header: bits null, biBitCount 0.
            Info info = Header(0, 0);
            // Header always stores W, so it is cleared here; the width recorded below then comes
            // from the call.
            info.h.biWidth = 0;
            ValueList v;
            v << GetDIBits(Screen(), s.bitmap, 0, H, nullptr, info.Get(), DIB_RGB_COLORS);
            v << info.h.biWidth << info.h.biHeight << info.h.biPlanes << info.h.biBitCount << info.h.biCompression
              << info.h.biSizeImage;
            sink.Values(group + "|header-only", v.v);
        }
        {
            // A band of lines, and more lines than there are.
            ValueList v;
            for (UINT start : {2u, 5u, 9u}) {
                Info info = Header(32, H);
                std::vector<BYTE> out(std::size_t(Stride(32)) * H, 0xCD);
                v << GetDIBits(Screen(), s.bitmap, start, 4, out.data(), info.Get(), DIB_RGB_COLORS);
                AddBytes(v, out);
            }
            Info topDown = Header(32, -H);
            std::vector<BYTE> out(std::size_t(Stride(32)) * H, 0xCD);
            v << GetDIBits(Screen(), s.bitmap, 1, 3, out.data(), topDown.Get(), DIB_RGB_COLORS);
            AddBytes(v, out);
            sink.Values(group + "|get-lines", v.v);
        }

        // The device-dependent bits and the round trip through them.
        {
            ValueList v;
            BITMAP bm{};
            v << GetObjectW(s.bitmap, sizeof bm, &bm);
            v << bm.bmType << bm.bmWidth << bm.bmHeight << bm.bmWidthBytes << bm.bmPlanes << bm.bmBitsPixel
              << (bm.bmBits != nullptr);
            // A DIBSECTION exists only for bitmaps made by CreateDIBSection, which Mono and Ddb
            // surfaces are not.
            if (f != Format::Mono && f != Format::Ddb) {
                DIBSECTION ds{};
                v << GetObjectW(s.bitmap, sizeof ds, &ds);
                v << ds.dsBmih.biWidth << ds.dsBmih.biHeight << ds.dsBmih.biBitCount << ds.dsBmih.biCompression
                  << ds.dsBmih.biSizeImage << ds.dsBmih.biClrUsed << ds.dsBitfields[0] << ds.dsBitfields[1]
                  << ds.dsBitfields[2];
            }
            const LONG size = bm.bmWidthBytes * bm.bmHeight;
            // Sixteen bytes more than the bitmap holds, so the read asks for too much and the 0xCD
            // tail shows where it stopped: a 24-bpp surface has 40 * 7 = 280 bytes and the buffer
            // 296.
            std::vector<BYTE> raw(std::size_t(size > 0 ? size : 0) + 16, 0xCD);
            v << GetBitmapBits(s.bitmap, LONG(raw.size()), raw.data());
            AddBytes(v, raw);
            // Flips four bits in every byte, so what is written back is sure to differ from what
            // was read.
            for (BYTE& b : raw) b = BYTE(b ^ 0x5A);
            // Only size bytes go back; the extra 16 are not part of the bitmap.
            v << SetBitmapBits(s.bitmap, DWORD(size), raw.data());
            // A read shorter than one row in some formats; only its return value is recorded.
            v << GetBitmapBits(s.bitmap, 5, raw.data());
            sink.Values(group + "|bitmap-bits", v.v);
            s.Capture(sink, group + "|after-setbitmapbits");
        }
        sink.Values(group + "|set-results", results.v);
    }

    // CreateDIBitmap from each depth onto the screen's format and onto monochrome.
    for (int bpp : {1, 8, 24, 32}) {
        Info info = Header(bpp, H);
        if (bpp <= 8) {
            const int n = bpp == 1 ? 2 : 16;
            info.h.biClrUsed = DWORD(n);
            // Five and 16 share no factor, so at 8 bpp the 16 entries are all different, starting
            // with colours 3, 8 and 13.
            for (int i = 0; i < n; ++i) info.colors[i] = kBaseColors[(i * 5 + 3) % 16];
        }
        const std::vector<BYTE> bits = Bytes(std::size_t(Stride(bpp)) * H, 120 + bpp);
        HBITMAP b = CreateDIBitmap(Screen(), &info.h, CBM_INIT, bits.data(), info.Get(), DIB_RGB_COLORS);
        const std::string name = "dibits/createdibitmap/" + std::to_string(bpp);
        std::vector<std::uint32_t> px = ReadBitmap(b, W, H);
        sink.Write(name + "|screen", W, H, px.data());
        // Zeroed first, so if creation fails the record holds zeros instead of stray stack values.
        BITMAP bm{};
        GetObjectW(b, sizeof bm, &bm);
        sink.Values(name + "|object", {b != nullptr, bm.bmWidth, bm.bmHeight, bm.bmBitsPixel});
        DeleteObject(b);
        // A new memory DC holds a 1 x 1 monochrome bitmap, and a bitmap made compatible with it is
        // monochrome too, so the same bits are now reduced to two colours.
        HDC mono = CreateCompatibleDC(nullptr);
        b = CreateDIBitmap(mono, &info.h, CBM_INIT, bits.data(), info.Get(), DIB_RGB_COLORS);
        px = ReadBitmap(b, W, H);
        sink.Write(name + "|memory-dc", W, H, px.data());
        DeleteObject(b);
        DeleteDC(mono);
    }
}

}  // namespace conf
