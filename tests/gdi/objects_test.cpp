// Objects and DC state: handle validation, ownership, compatible bitmaps,
// SaveDC / RestoreDC and clipping.  Expected values marked "Wine" were
// measured on Wine 8 with small probe programs.
#include "leak_check.h"
#include "state.h"

#include <gdi/gdi.h>
#include <gdi/soft.h>
#include <gtest/gtest.h>

#include <sys/mman.h>

#include <algorithm>
#include <functional>
#include <string>

using namespace gdi;

namespace {

// Every test must give back what it made.
class ObjectsTest : public LeakCheckedTest {};

// Gives -1 when GetObjectW fails, so a null or dead handle compares unequal to a real depth and
// the check reports it without a separate null test.
int Bpp(HBITMAP b) {
    BITMAP bm{};
    return GetObjectW(b, sizeof bm, &bm) ? bm.bmBitsPixel : -1;
}

// Makes a bottom-up DIB section, since the height goes in positive, and drops the pixel pointer,
// so callers reach the pixels through a DC. The caller deletes the bitmap. `masks`, when given,
// must point to three DWORDs.
HBITMAP Dib(int width, int height, int bpp, DWORD compression = BI_RGB, const DWORD* masks = nullptr) {
    // BITMAPINFO itself has room for one colour, but biClrUsed = 0 at 8 bpp means a table of 2^8 =
    // 256 entries. The extra DWORDs keep CreateDIBSection from reading past the end; being zero,
    // they make a table of black entries.
    struct {
        BITMAPINFOHEADER h;
        DWORD extra[256];
    } bi{};
    bi.h = {sizeof(BITMAPINFOHEADER), width, height, 1, WORD(bpp), compression, 0, 0, 0, 0, 0};
    // For BI_BITFIELDS the red, green and blue masks sit directly behind the header, where a
    // colour table would otherwise start.
    if (masks) bi.extra[0] = masks[0], bi.extra[1] = masks[1], bi.extra[2] = masks[2];
    void* bits = nullptr;
    return CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS, &bits, nullptr, 0);
}

// A valid bitmap that the tests do not own. The bad-handle table passes it so that the DC is the
// one wrong argument, and SelectBitmapRules selects it to push a bitmap out of a DC.
HBITMAP StockBitmapForTest() { return detail::StockBitmap(); }

}  // namespace

// Each API family, handed a handle that is null, deleted, of the wrong kind
// or never issued, fails with its Win32 failure value and crashes nothing.
TEST_F(ObjectsTest, BadHandlesFailCleanly) {
    // The dead handles are made and deleted before the live objects below exist. If one of those
    // took over a dead handle's value, the stale handle would work again and its cases would fail,
    // so a reused slot must yield a different handle.
    HDC deadDc = CreateCompatibleDC(nullptr);
    DeleteDC(deadDc);
    HBRUSH deadBrush = CreateSolidBrush(RGB(1, 2, 3));
    DeleteObject(deadBrush);
    HRGN deadRgn = CreateRectRgn(0, 0, 1, 1);
    DeleteObject(deadRgn);
    HBITMAP deadBmp = CreateBitmap(2, 2, 1, 1, nullptr);
    DeleteObject(deadBmp);
    int local = 0;
    // Besides null and stale handles, the list has an address that can be read but holds no GDI
    // object, and a value so near the top of the address range that adding an offset to it could
    // wrap.
    HANDLE garbage[] = {nullptr, deadDc, deadBrush, deadRgn, deadBmp, reinterpret_cast<HANDLE>(0x12345678),
                        reinterpret_cast<HANDLE>(&local), reinterpret_cast<HANDLE>(~std::uintptr_t(0) - 5),
                        reinterpret_cast<HANDLE>(0xA)};

    HDC dc = CreateCompatibleDC(nullptr);
    HRGN rgn = CreateRectRgn(0, 0, 4, 4);
    HBRUSH brush = CreateSolidBrush(0);
    // With biBitCount left at 0 and no pixel buffer, GetDIBits is a query for the bitmap's format.
    // The arguments other than the handle under test are therefore acceptable, and a 0 result is
    // down to that handle.
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    char buf[128];
    RECT rc;
    POINT pt;
    PALETTEENTRY pe[4];
    struct Case {
        const char* name;
        // Returns true when the call gave its failure value. std::function lets lambdas with
        // different captures share one table.
        std::function<bool(HANDLE)> fails;
    };
    // Two rows let null through with `!h ||`, because null is meaningful there:
    // CreateCompatibleDC(nullptr) makes a DC, and SelectClipRgn(dc, nullptr) removes the clip. The
    // GetClipRgn row wants -1 for a bad region even though `dc` has no clip, a state that gives 0
    // when the region is good.
    const Case cases[] = {
        {"SelectObject(dc)", [&](HANDLE h) { return SelectObject(HDC(h), brush) == nullptr; }},
        {"SelectObject(obj)", [&](HANDLE h) { return SelectObject(dc, h) == nullptr; }},
        {"DeleteObject", [&](HANDLE h) { return DeleteObject(h) == FALSE; }},
        {"DeleteDC", [&](HANDLE h) { return DeleteDC(HDC(h)) == FALSE; }},
        {"GetObjectW", [&](HANDLE h) { return GetObjectW(h, sizeof buf, buf) == 0; }},
        {"GetObjectType", [&](HANDLE h) { return GetObjectType(h) == 0; }},
        {"GetCurrentObject", [&](HANDLE h) { return GetCurrentObject(HDC(h), OBJ_BRUSH) == nullptr; }},
        {"UnrealizeObject", [&](HANDLE h) { return UnrealizeObject(h) == FALSE; }},
        {"CreateCompatibleDC", [&](HANDLE h) { return !h || CreateCompatibleDC(HDC(h)) == nullptr; }},
        {"CreateCompatibleBitmap", [&](HANDLE h) { return CreateCompatibleBitmap(HDC(h), 4, 4) == nullptr; }},
        {"CreatePatternBrush", [&](HANDLE h) { return CreatePatternBrush(HBITMAP(h)) == nullptr; }},
        {"GetBitmapBits", [&](HANDLE h) { return GetBitmapBits(HBITMAP(h), sizeof buf, buf) == 0; }},
        {"SetBitmapBits", [&](HANDLE h) { return SetBitmapBits(HBITMAP(h), sizeof buf, buf) == 0; }},
        {"GetDIBits(dc)", [&](HANDLE h) { return GetDIBits(HDC(h), StockBitmapForTest(), 0, 1, nullptr, &bi, 0) == 0; }},
        {"GetDIBits(bmp)", [&](HANDLE h) { return GetDIBits(dc, HBITMAP(h), 0, 1, nullptr, &bi, 0) == 0; }},
        {"SaveDC", [&](HANDLE h) { return SaveDC(HDC(h)) == 0; }},
        {"RestoreDC", [&](HANDLE h) { return RestoreDC(HDC(h), -1) == FALSE; }},
        {"GetDeviceCaps", [&](HANDLE h) { return GetDeviceCaps(HDC(h), BITSPIXEL) == 0; }},
        {"SetTextColor", [&](HANDLE h) { return SetTextColor(HDC(h), 0) == CLR_INVALID; }},
        {"GetBkColor", [&](HANDLE h) { return GetBkColor(HDC(h)) == CLR_INVALID; }},
        {"SetBkMode", [&](HANDLE h) { return SetBkMode(HDC(h), OPAQUE) == 0; }},
        {"GetStretchBltMode", [&](HANDLE h) { return GetStretchBltMode(HDC(h)) == 0; }},
        {"SetBrushOrgEx", [&](HANDLE h) { return SetBrushOrgEx(HDC(h), 1, 1, &pt) == FALSE; }},
        {"SelectClipRgn(dc)", [&](HANDLE h) { return SelectClipRgn(HDC(h), rgn) == ERROR; }},
        {"SelectClipRgn(rgn)", [&](HANDLE h) { return !h || SelectClipRgn(dc, HRGN(h)) == ERROR; }},
        {"GetClipBox", [&](HANDLE h) { return GetClipBox(HDC(h), &rc) == ERROR; }},
        {"GetClipRgn", [&](HANDLE h) { return GetClipRgn(HDC(h), rgn) == -1 && GetClipRgn(dc, HRGN(h)) == -1; }},
        {"IntersectClipRect", [&](HANDLE h) { return IntersectClipRect(HDC(h), 0, 0, 1, 1) == ERROR; }},
        {"SelectPalette", [&](HANDLE h) { return SelectPalette(dc, HPALETTE(h), FALSE) == nullptr; }},
        {"RealizePalette", [&](HANDLE h) { return RealizePalette(HDC(h)) == GDI_ERROR; }},
        {"GetPaletteEntries", [&](HANDLE h) { return GetPaletteEntries(HPALETTE(h), 0, 4, pe) == 0; }},
        {"GetNearestPaletteIndex", [&](HANDLE h) { return GetNearestPaletteIndex(HPALETTE(h), 0) == CLR_INVALID; }},
    };
    // Deleting calls run on the same values as the rest, so a lookup that took garbage for a live
    // object could also destroy `dc`, `rgn` or `brush` and upset later rows.
    for (HANDLE h : garbage)
        for (const Case& c : cases) EXPECT_TRUE(c.fails(h)) << c.name << " with " << h;
    // A live object of the wrong kind is as foreign as garbage.
    EXPECT_EQ(SelectObject(HDC(brush), brush), nullptr);
    EXPECT_EQ(GetDeviceCaps(HDC(rgn), BITSPIXEL), 0);
    EXPECT_EQ(GetObjectType(brush), OBJ_BRUSH);  // the valid ones still work after all that
    DeleteObject(brush);
    DeleteObject(rgn);
    DeleteDC(dc);
}

// Surfaces of more than 2^28 pixels are not made at any depth, whichever
// call asks (a bitmap too large for memory); 16384 x 16384 still is.
TEST_F(ObjectsTest, SurfacesBeyondTwoToThe28PixelsAreNotMade) {
    HDC screen = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
    // The height is negative (top-down), so the limit has to look at its magnitude: 2^19 * 2^10 =
    // 2^29 is too many, while the signed product -2^29 would slip under a plain comparison with
    // 2^28.
    BITMAPINFO wide{};
    // 16 bpp: no colour table, and 2^29 pixels in 1 GB.
    wide.bmiHeader = {sizeof(BITMAPINFOHEADER), 1 << 19, -(1 << 10), 1, 16, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    // The bitmaps are made while the table is initialised, before the first check. The last row is
    // exactly 2^14 * 2^14 = 2^28 pixels, so the limit is inclusive; at 1 bpp that is just 32 MB,
    // which shows that pixels are counted and not bytes.
    struct Case {
        const char* what;
        HBITMAP made;
        bool expected;
    } cases[] = {
        {"1 bpp, 2^15 x 2^14", CreateBitmap(1 << 15, 1 << 14, 1, 1, nullptr), false},
        {"1 bpp, 2^30 x 1", CreateBitmap(1 << 30, 1, 1, 1, nullptr), false},
        {"compatible, 2^29 x 1", CreateCompatibleBitmap(screen, 1 << 29, 1), false},
        {"DIB section, 2^19 x 2^10", CreateDIBSection(nullptr, &wide, DIB_RGB_COLORS, &bits, nullptr, 0), false},
        {"1 bpp, 16384 x 16384", CreateBitmap(16384, 16384, 1, 1, nullptr), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.made != nullptr, c.expected) << c.what;
        // A bitmap that should have been refused is deleted too, so that a wrong answer is not
        // reported a second time as a leak.
        if (c.made) DeleteObject(c.made);
    }
    DeleteDC(screen);
}

// Reads the defaults before anything is selected, then uses the same DCs for lifetime rules: stock
// objects outlast DeleteObject, a deleted DC's handle goes dead, and the two kinds of screen DC
// are given back by different calls.
TEST_F(ObjectsTest, FreshMemoryDcDefaults) {
    HDC dc = CreateCompatibleDC(nullptr);
    HDC screen = CreateDCW(GDI_WIDE("DISPLAY"), nullptr, nullptr, nullptr);
    ASSERT_TRUE(dc && screen);
    EXPECT_EQ(GetObjectType(dc), OBJ_MEMDC);
    EXPECT_EQ(GetObjectType(screen), OBJ_DC);
    HBITMAP bmp = HBITMAP(GetCurrentObject(dc, OBJ_BITMAP));
    BITMAP bm{};
    ASSERT_EQ(GetObjectW(bmp, sizeof bm, &bm), int(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 1);
    EXPECT_EQ(bm.bmHeight, 1);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    // One pixel at 1 bpp needs one bit, and DDB rows are padded to 16 bits, hence 2 bytes.
    EXPECT_EQ(bm.bmWidthBytes, 2);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PAL), GetStockObject(DEFAULT_PALETTE));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), GetStockObject(SYSTEM_FONT));
    EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
    EXPECT_EQ(GetBkColor(dc), RGB(255, 255, 255));
    EXPECT_EQ(GetBkMode(dc), OPAQUE);
    EXPECT_EQ(GetStretchBltMode(dc), BLACKONWHITE);
    // Memory DCs report the screen's capabilities (Wine).
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), soft::ScreenBitsPerPixel());
    // NUMCOLORS is -1 for devices deeper than 8 bpp, so this line relies on the screen having such
    // a depth.
    EXPECT_EQ(GetDeviceCaps(dc, NUMCOLORS), -1);
    EXPECT_EQ(GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE, 0);
    // The empty size yields the stock bitmap, so there is nothing to delete after the refused
    // selection.
    EXPECT_EQ(SelectObject(screen, CreateBitmap(0, 0, 1, 1, nullptr)), nullptr);  // screen DCs hold no bitmap
    // Stock objects survive DeleteObject.
    EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(GetObjectType(GetStockObject(WHITE_BRUSH)), OBJ_BRUSH);
    // This is the stock 1 x 1 bitmap, and the DC still holds it. DeleteObject reports success and
    // leaves it alive.
    EXPECT_TRUE(DeleteObject(bmp));
    EXPECT_EQ(GetObjectType(bmp), OBJ_BITMAP);
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_TRUE(DeleteDC(screen));
    EXPECT_EQ(GetObjectType(dc), 0u);
    HDC window = GetDC(nullptr);
    // The device name is accepted as the second argument as well as the first, and in lower case.
    HDC created = CreateDCW(nullptr, GDI_WIDE("display"), nullptr, nullptr);
    EXPECT_EQ(CreateDCW(GDI_WIDE("PRINTER"), nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(ReleaseDC(nullptr, created), 0);  // only GetDC's DCs are released
    EXPECT_EQ(ReleaseDC(nullptr, window), 1);
    EXPECT_EQ(ReleaseDC(nullptr, window), 0);
    // The refused ReleaseDC left this DC alive, so it still has to be deleted or the leak check
    // would count it.
    DeleteDC(created);
}

// Memory DCs take monochrome bitmaps, DIB sections and DDBs of the screen's
// depth; other DDB depths are refused (Wine).
TEST_F(ObjectsTest, SelectBitmapRules) {
    HDC dc = CreateCompatibleDC(nullptr);
    HDC other = CreateCompatibleDC(nullptr);
    struct Case {
        int bpp;
        bool dib;
        bool selectable;
    };
    // The 32-bpp DDB row expects success because the screen is 32 bpp here.
    // ScreenFormatAndCapabilities changes that shared format and sets 32 again before it ends.
    const Case cases[] = {{1, false, true},  {8, false, false}, {16, false, false}, {24, false, false},
                          {32, false, true}, {1, true, true},   {8, true, true},    {16, true, true},
                          {24, true, true},  {32, true, true}};
    for (const Case& c : cases) {
        HBITMAP b = c.dib ? Dib(4, 4, c.bpp) : CreateBitmap(4, 4, 1, UINT(c.bpp), nullptr);
        ASSERT_NE(b, nullptr);
        HGDIOBJ prev = SelectObject(dc, b);
        // SelectObject returns the bitmap that was selected before, so null can only mean refusal:
        // a memory DC holds at least the stock bitmap.
        EXPECT_EQ(prev != nullptr, c.selectable) << c.bpp << (c.dib ? " DIB" : " DDB");
        if (prev) {
            EXPECT_EQ(SelectObject(dc, b), b) << "reselecting returns the bitmap itself";
            EXPECT_EQ(SelectObject(other, b), nullptr) << "a bitmap lives in one DC";
            SelectObject(dc, prev);
            EXPECT_NE(SelectObject(other, b), nullptr) << "deselected, it may move";
            // The bitmap must leave `other` before the DeleteObject below. Deleting a selected
            // bitmap returns TRUE and does nothing, so it would stay alive and fail the leak
            // check.
            SelectObject(other, StockBitmapForTest());
        }
        EXPECT_TRUE(DeleteObject(b));
    }
    DeleteDC(other);
    DeleteDC(dc);
}

// Deleting a selected brush, pen or palette succeeds and takes effect when
// the last DC state lets go of it; deleting a selected bitmap succeeds and
// does nothing (Wine).  DeleteDC releases what the DC held.
TEST_F(ObjectsTest, DeletingSelectedObjects) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    SelectObject(dc, brush);
    SelectObject(dc, pen);
    SaveDC(dc);  // the saved state holds the pen too
    SelectObject(dc, GetStockObject(BLACK_PEN));
    // At this point the brush is held by the current state and the saved one, the pen by the saved
    // one alone. Both deletions are accepted but have to wait, which the type checks below show.
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_EQ(GetObjectType(brush), OBJ_BRUSH);
    EXPECT_EQ(GetObjectType(pen), OBJ_PEN);
    // The old handle is still returned as the previous object although its deletion has been asked
    // for.
    EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_BRUSH)), brush);
    EXPECT_EQ(GetObjectType(brush), OBJ_BRUSH) << "the saved state still holds it (Wine)";
    EXPECT_EQ(GetObjectType(pen), OBJ_PEN);
    EXPECT_TRUE(RestoreDC(dc, -1));  // deleted objects are not taken back, and go with the saved state
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
    // The black brush tells two outcomes apart. Restoring skips the deleted brush and keeps what
    // was current; falling back to the default would have given WHITE_BRUSH.
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(BLACK_BRUSH));
    EXPECT_EQ(GetObjectType(pen), 0u);
    EXPECT_EQ(GetObjectType(brush), 0u);

    HBITMAP bmp = CreateBitmap(8, 8, 1, 1, nullptr);
    SelectObject(dc, bmp);
    // Unlike the brush and pen above, a selected bitmap is not even marked for deletion. It is
    // still usable after DeleteDC, and it takes the second DeleteObject below to free it.
    EXPECT_TRUE(DeleteObject(bmp));
    EXPECT_EQ(GetObjectType(bmp), OBJ_BITMAP);
    HBRUSH held = CreateSolidBrush(RGB(9, 9, 9));
    SelectObject(dc, held);
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_EQ(GetObjectType(held), OBJ_BRUSH) << "DeleteDC deselects; it does not delete";
    HDC again = CreateCompatibleDC(nullptr);
    EXPECT_NE(SelectObject(again, bmp), nullptr) << "DeleteDC freed the bitmap for another DC";
    DeleteDC(again);
    EXPECT_TRUE(DeleteObject(bmp));
    EXPECT_TRUE(DeleteObject(held));
    EXPECT_EQ(GetObjectType(bmp), 0u);
}

// CreateCompatibleBitmap follows the bitmap a memory DC holds (a fresh one
// gives monochrome), the screen's format for screen DCs, and hands out the
// stock 1 x 1 bitmap for an empty size (Wine).
TEST_F(ObjectsTest, CompatibleBitmapFollowsTheDc) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    // Kept both to put the DC back into its fresh state later and to recognise the stock bitmap
    // when an empty size returns it.
    HBITMAP stock = HBITMAP(GetCurrentObject(dc, OBJ_BITMAP));
    const DWORD masks565[3] = {0xF800, 0x07E0, 0x001F};
    struct Case {
        const char* name;
        HBITMAP selected;  // null: the fresh DC's stock bitmap
        int bpp;
        // Whether the result should itself be a DIB section, which it is when the DC holds one.
        // The size GetObjectW returns tells the kinds apart.
        bool dibSection;
    };
    HBITMAP ddb32 = CreateCompatibleBitmap(screen, 2, 2);
    HBITMAP dib8 = Dib(2, 2, 8), dib565 = Dib(2, 2, 16, BI_BITFIELDS, masks565), dib24 = Dib(2, 2, 24);
    const Case cases[] = {{"fresh", nullptr, 1, false},
                          {"32-bpp DDB", ddb32, 32, false},
                          {"8-bpp DIB", dib8, 8, true},
                          {"5-6-5 DIB", dib565, 16, true},
                          {"24-bpp DIB", dib24, 24, true}};
    for (const Case& c : cases) {
        SelectObject(dc, c.selected ? c.selected : stock);
        HBITMAP b = CreateCompatibleBitmap(dc, 5, 3);
        DIBSECTION ds{};
        // A DDB fills just the leading BITMAP and returns sizeof(BITMAP); a DIB section fills the
        // whole structure. As dsBm is the first member, the checks on depth and width can read it
        // in both cases.
        int size = GetObjectW(b, sizeof ds, &ds);
        EXPECT_EQ(ds.dsBm.bmBitsPixel, c.bpp) << c.name;
        EXPECT_EQ(ds.dsBm.bmWidth, 5) << c.name;
        EXPECT_EQ(size, c.dibSection ? int(sizeof(DIBSECTION)) : int(sizeof(BITMAP))) << c.name;
        // Plain 16-bpp BI_RGB means 5-5-5, with green mask 0x03E0. Finding 0x07E0 shows that the
        // selected bitmap's masks were copied along with its depth.
        if (c.bpp == 16) {
            EXPECT_EQ(ds.dsBitfields[1], 0x07E0u) << c.name;
        }
        DeleteObject(b);
    }
    // Two things depend on this: the 24-bpp DIB can be deleted below once it is out of the DC, and
    // the later calls on `dc` need it to act like a fresh one, which gives monochrome.
    SelectObject(dc, stock);
    HBITMAP fromScreenDc = CreateCompatibleBitmap(screen, 4, 4);
    EXPECT_EQ(Bpp(fromScreenDc), soft::ScreenBitsPerPixel());
    DeleteObject(fromScreenDc);
    // A negative size counts by its magnitude, so -4 x 3 gives a bitmap 4 wide.
    HBITMAP negative = CreateCompatibleBitmap(screen, -4, 3);
    BITMAP bm{};
    GetObjectW(negative, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 4);
    DeleteObject(negative);
    EXPECT_EQ(CreateCompatibleBitmap(screen, 0, 7), stock);
    EXPECT_EQ(CreateCompatibleBitmap(dc, 7, 0), stock);
    // The depth asked for is ignored with an empty size: the stock bitmap is monochrome even
    // though 32 bpp was requested. Being stock, these results are not deleted.
    EXPECT_EQ(CreateBitmap(0, 0, 1, 32, nullptr), stock);
    EXPECT_EQ(CreateBitmap(2, 2, 2, 8, nullptr), nullptr);  // one plane only
    EXPECT_EQ(Bpp(CreateBitmap(0, 0, 1, 1, nullptr)), 1);
    // CreateDIBitmap makes a DDB compatible with the DC: monochrome again for a fresh memory DC.
    BITMAPINFOHEADER h{sizeof h, 3, 3, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    // The header asks for 32 bpp, but without CBM_INIT it supplies just the size; the depth comes
    // from the DC.
    HBITMAP fromMem = CreateDIBitmap(dc, &h, 0, nullptr, nullptr, 0);
    HBITMAP fromScreen = CreateDIBitmap(screen, &h, 0, nullptr, nullptr, 0);
    EXPECT_EQ(Bpp(fromMem), 1);
    EXPECT_EQ(Bpp(fromScreen), soft::ScreenBitsPerPixel());
    for (HBITMAP b : {ddb32, dib8, dib565, dib24, fromMem, fromScreen}) DeleteObject(b);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
}

// New bitmaps are black whatever memory they get: small ones, large ones
// fresh from the kernel, and large ones made again at the size of one just
// deleted (which may reuse its memory), in both kinds of bitmap.
TEST_F(ObjectsTest, NewBitmapsAreBlackEvenWhereMemoryIsReused) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ stock = GetCurrentObject(dc, OBJ_BITMAP);
    // Samples a grid of every fifth column and seventh row and stops at the first pixel that is
    // not black. It takes the bitmap out of the DC again, so the caller can delete it.
    const auto allBlack = [&](HBITMAP b, int w, int h) {
        SelectObject(dc, b);
        bool black = true;
        for (int y = 0; y < h && black; y += 7)
            for (int x = 0; x < w && black; x += 5) black = GetPixel(dc, x, y) == 0;
        // The grid can miss the far edge: at 1920 x 1080 it ends at x = 1915, y = 1078. The last
        // pixel is therefore checked by itself.
        black = black && GetPixel(dc, w - 1, h - 1) == 0;
        SelectObject(dc, stock);
        return black;
    };
    for (const auto [w, h] : {std::pair{16, 16}, std::pair{700, 500}, std::pair{1920, 1080}}) {
        // The first round of a size gets memory not yet used at that size here; the second and
        // third can get back what the round before painted white.
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " round " + std::to_string(round));
            HBITMAP ddb = CreateCompatibleBitmap(screen, w, h);
            // Made while the DDB is still alive, so the two cannot share memory.
            HBITMAP dib = Dib(w, h, 32);
            ASSERT_TRUE(ddb && dib);
            EXPECT_TRUE(allBlack(ddb, w, h));
            EXPECT_TRUE(allBlack(dib, w, h));
            for (HBITMAP b : {ddb, dib}) {
                SelectObject(dc, b);
                // Leaves the memory full of ones before it is given up. Without this, reused
                // memory that nobody cleared would still look black in the next round.
                PatBlt(dc, 0, 0, w, h, WHITENESS);
                SelectObject(dc, stock);
                DeleteObject(b);
            }
        }
    }
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
}

// A large surface's memory outlives it, for the next surface of its size,
// until ReleaseKeptSurfaceMemory gives it back: then its pages are unmapped,
// while a surface still alive keeps its pixels.
TEST_F(ObjectsTest, KeptSurfaceMemoryGoesBackToTheSystemWhenAsked) {
    // The negative height makes the DIB top-down, so bits[0] is the top left pixel. The pointer is
    // valid for as long as the bitmap lives.
    const auto dib = [](int w, int h, std::uint32_t*& bits) {
        BITMAPINFO bi{};
        bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* p = nullptr;
        HBITMAP b = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &p, nullptr, 0);
        bits = static_cast<std::uint32_t*>(p);
        return b;
    };
    // Asks whether an address is mapped without touching it. mincore fails for an unmapped range
    // and returns 0 for a mapped one, whether or not the page is in memory, so `resident` itself
    // is not looked at.
    const auto mapped = [](const void* p) {
        // mincore wants an address on a page boundary. Clearing the low 12 bits rounds down to one
        // for 4096-byte pages.
        const auto page = reinterpret_cast<std::uintptr_t>(p) & ~std::uintptr_t(4095);
        unsigned char resident = 0;
        return mincore(reinterpret_cast<void*>(page), 4096, &resident) == 0;
    };
    constexpr int w = 1920, h = 1080;
    std::uint32_t *alive = nullptr, *first = nullptr, *again = nullptr;
    // Half the height, so its 1920 * 540 * 4 = 4,147,200 bytes differ in size from the 8,294,400
    // of the surfaces that are deleted and made again. It stays alive across the release.
    HBITMAP keep = dib(w, h / 2, alive);
    ASSERT_TRUE(keep);
    std::fill(alive, alive + std::size_t(w) * (h / 2), 0x123456u);
    HBITMAP a = dib(w, h, first);
    ASSERT_TRUE(a);
    // Dirties the memory before it is given up; otherwise the check for a cleared pixel in the
    // next bitmap would prove nothing.
    first[0] = 0xFFFFFF;
    DeleteObject(a);
    HBITMAP b = dib(w, h, again);
    ASSERT_TRUE(b);
    EXPECT_EQ(again, first);  // the same memory, cleared
    EXPECT_EQ(again[0], 0u);
    DeleteObject(b);
    // The bitmap behind `first` is gone, so from here on the pointer serves as an address to ask
    // about and must not be read through.
    EXPECT_TRUE(mapped(first));
    soft::ReleaseKeptSurfaceMemory();
    EXPECT_FALSE(mapped(first));
    // Looks at the page of the last pixel as well, so that giving back just the start of the block
    // does not pass.
    EXPECT_FALSE(mapped(first + std::size_t(w) * h - 1));
    EXPECT_TRUE(std::all_of(alive, alive + std::size_t(w) * (h / 2), [](std::uint32_t p) { return p == 0x123456u; }));
    // A surface of the same size can still be made after the release, and it starts black at both
    // ends. Its address may differ, so it is not compared.
    HBITMAP c = dib(w, h, again);
    ASSERT_TRUE(c);
    EXPECT_EQ(again[0], 0u);
    EXPECT_EQ(again[std::size_t(w) * h - 1], 0u);
    for (HBITMAP x : {c, keep}) DeleteObject(x);
}

// GetObjectW answers by kind: brushes copy as much as fits, pens demand the full structure,
// palettes give their entry count, and regions give nothing. Creation calls that return stock
// objects are checked along the way; those are left out of the final deletion.
TEST_F(ObjectsTest, GetObjectDescribesEachKind) {
    LOGBRUSH lb{};
    HBRUSH solid = CreateSolidBrush(PALETTEINDEX(3));
    EXPECT_EQ(GetObjectW(solid, sizeof lb, &lb), int(sizeof lb));
    EXPECT_EQ(lb.lbStyle, BS_SOLID);
    EXPECT_EQ(lb.lbColor, PALETTEINDEX(3));  // kept as given
    EXPECT_EQ(GetObjectW(solid, 4, &lb), 4);  // brushes copy what fits (Wine)
    // With no buffer the call returns the size that is needed.
    EXPECT_EQ(GetObjectW(solid, 0, nullptr), int(sizeof lb));
    HBRUSH hatch = CreateHatchBrush(HS_CROSS, RGB(1, 2, 3));
    GetObjectW(hatch, sizeof lb, &lb);
    EXPECT_EQ(lb.lbStyle, BS_HATCHED);
    EXPECT_EQ(lb.lbHatch, UINT_PTR(HS_CROSS));
    EXPECT_EQ(CreateHatchBrush(-1, 0), nullptr);
    // A pattern brush owns a copy: it outlives its bitmap and still names it.
    HBITMAP bmp = CreateBitmap(8, 8, 1, 1, nullptr);
    HBRUSH pattern = CreatePatternBrush(bmp);
    DeleteObject(bmp);
    GetObjectW(pattern, sizeof lb, &lb);
    EXPECT_EQ(lb.lbStyle, BS_PATTERN);
    // The number is kept as a record although the bitmap is deleted; it no longer works as a
    // handle.
    EXPECT_EQ(lb.lbHatch, reinterpret_cast<UINT_PTR>(bmp));
    // GetObjectW gives only the old handle, so the copied pattern is checked in the brush object
    // itself.
    auto* b = detail::LookupBrush(pattern);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->pattern.width, 8);
    EXPECT_EQ(b->pattern.bpp, 1);
    LOGBRUSH nullStyle{BS_NULL, 0, 0};
    EXPECT_EQ(CreateBrushIndirect(&nullStyle), GetStockObject(NULL_BRUSH));

    LOGPEN lp{};
    // A negative width is stored by its magnitude, so -3 is read back as 3.
    HPEN pen = CreatePen(PS_DASH, -3, RGB(4, 5, 6));
    EXPECT_EQ(GetObjectW(pen, sizeof lp, &lp), int(sizeof lp));
    EXPECT_EQ(lp.lopnStyle, UINT(PS_DASH));
    EXPECT_EQ(lp.lopnWidth.x, 3);
    EXPECT_EQ(lp.lopnColor, RGB(4, 5, 6));
    EXPECT_EQ(GetObjectW(pen, 12, &lp), 0);  // pens want the whole LOGPEN (Wine)
    EXPECT_EQ(CreatePen(PS_NULL, 1, 0), GetStockObject(NULL_PEN));

    WORD count = 0;
    // A palette fills one WORD with its number of entries and returns the 2 bytes written.
    EXPECT_EQ(GetObjectW(GetStockObject(DEFAULT_PALETTE), sizeof count, &count), 2);
    EXPECT_EQ(count, 20);
    HRGN rgn = CreateRectRgn(0, 0, 1, 1);
    char buf[64];
    // The 0 is the answer for the kind and not a sign of a bad handle, as the type check that
    // follows shows.
    EXPECT_EQ(GetObjectW(rgn, sizeof buf, buf), 0);
    EXPECT_EQ(GetObjectType(rgn), OBJ_REGION);
    for (HGDIOBJ o : {HGDIOBJ(solid), HGDIOBJ(hatch), HGDIOBJ(pattern), HGDIOBJ(pen), HGDIOBJ(rgn)}) DeleteObject(o);
}

// Builds three saved levels. Level 1 has the defaults, level 2 text colour (1,1,1) and clip
// (1,1,5,5), level 3 text colour (9,9,9) and clip (2,2,3,3); the current text colour is then
// (8,8,8). Restoring a level also drops it and those above it.
TEST_F(ObjectsTest, SaveAndRestoreState) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateBitmap(10, 10, 1, 1, nullptr);
    SelectObject(dc, bmp);
    HBRUSH brush = CreateSolidBrush(RGB(7, 7, 7));
    EXPECT_EQ(SaveDC(dc), 1);
    SetTextColor(dc, RGB(1, 1, 1));
    SetBkColor(dc, RGB(2, 2, 2));
    SetBkMode(dc, TRANSPARENT);
    SetStretchBltMode(dc, COLORONCOLOR);
    SetBrushOrgEx(dc, 3, 4, nullptr);
    SelectObject(dc, brush);
    IntersectClipRect(dc, 1, 1, 5, 5);
    EXPECT_EQ(SaveDC(dc), 2);
    SetTextColor(dc, RGB(9, 9, 9));
    IntersectClipRect(dc, 2, 2, 3, 3);
    EXPECT_EQ(SaveDC(dc), 3);
    SetTextColor(dc, RGB(8, 8, 8));

    // With three levels saved, 1 to 3 and -1 to -3 are valid. These calls fall just outside and
    // must not drop a level, or the relative restore below would land elsewhere.
    EXPECT_FALSE(RestoreDC(dc, 0));
    EXPECT_FALSE(RestoreDC(dc, 4));
    EXPECT_FALSE(RestoreDC(dc, -4));
    // Negative levels count back from the newest: with three saved, -1 is level 3 and -2 is level
    // 2.
    EXPECT_TRUE(RestoreDC(dc, -2));  // back to the state SaveDC saved as level 2
    EXPECT_EQ(GetTextColor(dc), RGB(1, 1, 1));
    RECT box;
    EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 1);
    EXPECT_EQ(box.right, 5);
    EXPECT_EQ(SaveDC(dc), 2) << "restoring level 2 leaves one saved state";
    // A positive number names the level itself, so this goes past the level 2 saved one line
    // earlier.
    EXPECT_TRUE(RestoreDC(dc, 1));
    EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
    EXPECT_EQ(GetBkColor(dc), RGB(255, 255, 255));
    EXPECT_EQ(GetBkMode(dc), OPAQUE);
    EXPECT_EQ(GetStretchBltMode(dc), BLACKONWHITE);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    // The bitmap was selected before the first SaveDC, so it belongs to level 1 and stays.
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BITMAP), bmp);
    POINT org;
    GetBrushOrgEx(dc, &org);
    EXPECT_EQ(org.x, 0);
    EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
    // Level 1 had no clip, which makes the box the whole 10 x 10 bitmap.
    EXPECT_EQ(box.right, 10);
    EXPECT_FALSE(RestoreDC(dc, -1));
    EXPECT_EQ(SaveDC(dc), 1);
    DeleteDC(dc);
    DeleteObject(bmp);
    DeleteObject(brush);
}

// GetClipBox reports the clip as drawing sees it: intersected with the
// surface, with that region's complexity.  With nothing visible the box is
// the clip's extents met with the surface edge by edge (a clip beside the
// surface gives the inverted gap between them), as Windows answers.
TEST_F(ObjectsTest, ClipBoxResults) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateBitmap(5, 5, 1, 1, nullptr);
    SelectObject(dc, bmp);
    // Returns the union as a region that the caller must delete; the second operand is freed here.
    auto two = [](RECT a, RECT b) {
        HRGN r = CreateRectRgnIndirect(&a), s = CreateRectRgnIndirect(&b);
        CombineRgn(r, r, s, RGN_OR);
        DeleteObject(s);
        return r;
    };
    struct Case {
        const char* name;
        HRGN rgn;  // null: no clip
        // The complexity of the region as selected, before the surface cuts it; boxResult is the
        // complexity after the cut. "one of two inside" goes from complex to simple because its
        // second box lies wholly off the 5 x 5 bitmap.
        int selectResult;
        int boxResult;
        RECT box;
    };
    // For "outside", left = max(10, 0) = 10 and right = min(20, 5) = 5, and likewise down the
    // other axis, which gives the inverted box {10, 10, 5, 5}.
    const Case cases[] = {
        {"none", nullptr, SIMPLEREGION, SIMPLEREGION, {0, 0, 5, 5}},
        {"larger", CreateRectRgn(2, 2, 20, 20), SIMPLEREGION, SIMPLEREGION, {2, 2, 5, 5}},
        {"outside", CreateRectRgn(10, 10, 20, 20), SIMPLEREGION, NULLREGION, {10, 10, 5, 5}},
        {"two inside", two({0, 0, 2, 2}, {3, 3, 4, 4}), COMPLEXREGION, COMPLEXREGION, {0, 0, 4, 4}},
        {"one of two inside", two({0, 0, 2, 2}, {7, 7, 9, 9}), COMPLEXREGION, SIMPLEREGION, {0, 0, 2, 2}},
        {"empty", CreateRectRgn(0, 0, 0, 0), NULLREGION, NULLREGION, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SelectClipRgn(dc, c.rgn), c.selectResult) << c.name;
        // Starts from values no case expects, so a box that was left unwritten shows up, including
        // where the result is NULLREGION.
        RECT box{-1, -1, -1, -1};
        EXPECT_EQ(GetClipBox(dc, &box), c.boxResult) << c.name;
        EXPECT_TRUE(EqualRect(&box, &c.box)) << c.name << ": " << box.left << "," << box.top << "," << box.right
                                             << "," << box.bottom;
        if (c.rgn) DeleteObject(c.rgn);
    }
    // The clip is a copy: changing the region afterwards changes nothing.
    HRGN r = CreateRectRgn(1, 1, 3, 3);
    // Selecting a region into a DC sets the clip and returns the region's complexity in place of a
    // previous handle.
    EXPECT_EQ(SelectObject(dc, r), reinterpret_cast<HGDIOBJ>(std::intptr_t(SIMPLEREGION)));
    // `r` stays at this one-pixel size; the ExtSelectClipRgn calls further down rely on it.
    SetRectRgn(r, 0, 0, 1, 1);
    RECT box;
    GetClipBox(dc, &box);
    EXPECT_EQ(box.right, 3);
    HRGN out = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetClipRgn(dc, out), 1);
    GetRgnBox(out, &box);
    EXPECT_EQ(box.right, 3);
    // Combining with no clip combines with the surface (Wine); IntersectClipRect takes the rectangle.
    SelectClipRgn(dc, nullptr);
    EXPECT_EQ(GetClipRgn(dc, out), 0);
    // 5 x 5 minus one corner pixel leaves an L of 24 pixels, which one rectangle cannot describe.
    EXPECT_EQ(ExtSelectClipRgn(dc, r, RGN_DIFF), COMPLEXREGION);  // surface minus (0,0,1,1)
    SelectClipRgn(dc, nullptr);
    // A null region has a meaning just for RGN_COPY, where it removes the clip.
    EXPECT_EQ(ExtSelectClipRgn(dc, nullptr, RGN_AND), ERROR);
    EXPECT_EQ(ExtSelectClipRgn(dc, r, 9), ERROR);
    EXPECT_EQ(IntersectClipRect(dc, 3, 10, 1, 1), SIMPLEREGION);  // normalised
    GetClipRgn(dc, out);
    GetRgnBox(out, &box);
    // The corners (3,10) and (1,1) are put in order as (1,1,3,10). GetClipRgn returns the clip
    // uncut, so its bottom is 10 although the bitmap ends at 5.
    EXPECT_EQ(box.bottom, 10);
    EXPECT_EQ(IntersectClipRect(dc, 4, 4, 6, 6), NULLREGION);
    // A new bitmap keeps the clip and re-cuts it to the new bounds.
    SelectClipRgn(dc, nullptr);
    // The clip reaches past both bitmaps. It has to be stored whole: the box ends at min(30, 20) =
    // 20 on the large bitmap and at min(30, 5) = 5 on the small one.
    IntersectClipRect(dc, 2, 2, 30, 30);
    HBITMAP big = CreateBitmap(20, 20, 1, 1, nullptr);
    SelectObject(dc, big);
    GetClipBox(dc, &box);
    EXPECT_EQ(box.right, 20);
    SelectObject(dc, bmp);
    GetClipBox(dc, &box);
    EXPECT_EQ(box.right, 5);
    DeleteObject(r);
    DeleteObject(out);
    // The DC goes first, because a bitmap that is still selected would survive its DeleteObject.
    DeleteDC(dc);
    DeleteObject(bmp);
    DeleteObject(big);
}

// The DC is taken before the format changes, to show that existing screen DCs see the new one. The
// format is shared by the tests in this process, so it must be back at 32 bpp before the test
// ends.
TEST_F(ObjectsTest, ScreenFormatAndCapabilities) {
    HDC before = GetDC(nullptr);
    RECT box;
    ASSERT_TRUE(soft::SetScreenFormat(16, 64, 32));
    EXPECT_EQ(GetClipBox(before, &box), SIMPLEREGION);
    EXPECT_EQ(box.right, 64) << "screen DCs follow the screen";
    EXPECT_EQ(GetDeviceCaps(before, BITSPIXEL), 16);
    EXPECT_EQ(GetDeviceCaps(before, HORZRES), 64);
    EXPECT_EQ(detail::Screen().rMask, 0xF800u);
    EXPECT_FALSE(soft::SetScreenFormat(15));
    EXPECT_FALSE(soft::SetScreenFormat(32, 0, 10));
    // The refused formats changed nothing: the screen still has the 16 bpp set above.
    EXPECT_EQ(soft::ScreenBitsPerPixel(), 16);
    // Leaving out the size goes back to the default one, 1920 wide, and not to the 64 set before.
    ASSERT_TRUE(soft::SetScreenFormat(32));
    EXPECT_EQ(GetClipBox(before, &box), SIMPLEREGION);
    EXPECT_EQ(box.right, 1920);
    ReleaseDC(nullptr, before);
}

// Checks two hooks that a test can install and must take out again: a recorder on one DC and a
// clock behind the performance counter calls.
TEST_F(ObjectsTest, RecorderAndClock) {
    HDC dc = CreateCompatibleDC(nullptr);
    soft::Recording rec;
    soft::SetRecorder(dc, &rec);
    detail::Record(*detail::LookupDc(dc), detail::TransferRecord(soft::OpKind::PatBlt, 1, 2, 3, 4, PATCOPY));
    soft::SetRecorder(dc, nullptr);
    // The recorder is off by now, so this record is dropped and `rec` keeps its single entry.
    detail::Record(*detail::LookupDc(dc), soft::RecordedOp{});
    ASSERT_EQ(rec.size(), 1u);
    EXPECT_EQ(rec[0].rop, PATCOPY);
    DeleteDC(dc);

    struct Fixed : soft::Clock {
        LONGLONG Frequency() override { return 1000; }
        LONGLONG Count() override { return 42; }
    } fixed;
    LARGE_INTEGER f, c1, c2;
    soft::SetClock(&fixed);
    EXPECT_TRUE(QueryPerformanceFrequency(&f) && QueryPerformanceCounter(&c1));
    EXPECT_EQ(f.QuadPart, 1000);
    EXPECT_EQ(c1.QuadPart, 42);
    // Null brings back the default clock. `fixed` is a local, so this has to happen before the
    // test returns.
    soft::SetClock(nullptr);
    QueryPerformanceCounter(&c1);
    QueryPerformanceCounter(&c2);
    // Two readings may fall on the same tick, so equal counts are accepted.
    EXPECT_LE(c1.QuadPart, c2.QuadPart);
    EXPECT_FALSE(QueryPerformanceCounter(nullptr));
}

// RECT helpers are plain arithmetic and make no GDI objects, so this needs no leak-checking
// fixture. Right and bottom edges are exclusive throughout.
TEST(RectTest, Operations) {
    RECT a, b{2, 2, 6, 6}, r;
    SetRect(&a, 0, 0, 4, 4);
    struct Case {
        RECT x, y;
        BOOL intersects;
        RECT intersection, unionRect;
    };
    const Case cases[] = {
        {{0, 0, 4, 4}, {2, 2, 6, 6}, TRUE, {2, 2, 4, 4}, {0, 0, 6, 6}},
        {{0, 0, 2, 2}, {2, 2, 4, 4}, FALSE, {0, 0, 0, 0}, {0, 0, 4, 4}},  // touching shares no pixel
        {{0, 0, 0, 5}, {1, 1, 3, 3}, FALSE, {0, 0, 0, 0}, {1, 1, 3, 3}},  // an empty rect adds nothing
    };
    for (const Case& c : cases) {
        // `r` still holds the union from the previous row here, so the expected zero rectangles
        // also show that a failed intersection clears its output.
        EXPECT_EQ(IntersectRect(&r, &c.x, &c.y), c.intersects);
        EXPECT_TRUE(EqualRect(&r, &c.intersection));
        UnionRect(&r, &c.x, &c.y);
        EXPECT_TRUE(EqualRect(&r, &c.unionRect));
    }
    EXPECT_TRUE(PtInRect(&a, POINT{0, 0}));
    // x = 4 is the right edge of (0,0,4,4) and lies outside, while the left and top edges belong
    // to the rectangle.
    EXPECT_FALSE(PtInRect(&a, POINT{4, 0}));
    // (2,2,6,6) moved by (-2,1) is (0,3,4,7); widening it by 1 on the left and right gives
    // (-1,3,5,7).
    OffsetRect(&b, -2, 1);
    InflateRect(&b, 1, 0);
    const RECT moved{-1, 3, 5, 7}, thin{3, 0, 3, 9};
    EXPECT_TRUE(EqualRect(&b, &moved));
    // Zero width is enough to be empty, whatever the height.
    EXPECT_TRUE(IsRectEmpty(&thin));
    EXPECT_FALSE(SetRect(nullptr, 0, 0, 1, 1));
}
