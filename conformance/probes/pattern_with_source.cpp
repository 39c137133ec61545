// Evidence for known-differences.md: the same pattern brush, the same
// destination pixels, once with PATCOPY and once with P | S over a black
// source.  Both must show the same pattern pixels (the brush is aligned to
// the DC's brush origin whatever the operation); Wine 8 shifts the pattern
// in the second, by an amount that depends on the source and destination
// offsets and formats.
//   x86_64-w64-mingw32-g++ -O1 -static pattern_with_source.cpp -o probe.exe -lgdi32
//   WINEDEBUG=-all wine probe.exe
#include <windows.h>

#include <cstdio>
#include <cstring>

static HBITMAP Dib(int w, int h, void** bits) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    return CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, bits, nullptr, 0);
}

int main() {
    void* pb;
    HBITMAP pattern = Dib(8, 8, &pb);
    for (int i = 0; i < 64; ++i) static_cast<DWORD*>(pb)[i] = DWORD((i % 8) * 0x20 | ((i / 8) * 0x20) << 8);
    HBRUSH brush = CreatePatternBrush(pattern);
    void *sb, *db;
    HBITMAP src = Dib(20, 20, &sb), dst = Dib(20, 20, &db);
    HDC sdc = CreateCompatibleDC(nullptr), ddc = CreateCompatibleDC(nullptr);
    SelectObject(sdc, src);
    SelectObject(ddc, dst);
    SelectObject(ddc, brush);
    int misplaced = 0;
    for (DWORD rop : {DWORD(PATCOPY), DWORD(0x00FC0000)}) {  // P, then P | S with S black
        std::memset(sb, 0, 20 * 20 * 4);
        std::memset(db, 0, 20 * 20 * 4);
        BitBlt(ddc, 2, 1, 9, 9, sdc, 1, 0, rop);
        GdiFlush();
        for (int y = 1; y < 10; ++y)
            for (int x = 2; x < 11; ++x) {
                const DWORD want = DWORD((x % 8) * 0x20 | ((y % 8) * 0x20) << 8);
                if (static_cast<DWORD*>(db)[y * 20 + x] != want) ++misplaced;
            }
        std::printf("rop %08lX: %d of 81 pattern pixels misplaced\n", static_cast<unsigned long>(rop), misplaced);
        misplaced = 0;
    }
    return 0;
}
