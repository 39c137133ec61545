// Dizazi15d, the kernel library: tracked creation and deletion of GDI
// objects and memory blocks with a ledger of what is alive, the application's
// status callback, kernel bitmaps (BitmapHandle) and narrow-to-wide text.
//
// Every tracked call takes the caller's source line and file name; the
// ledger keeps them with each live object so that a leak names its origin.
#pragma once

#include <gdi/gdi.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace dz {

using namespace gdi;

// Results of the bitmap and painting operations.
inline constexpr int kOk = 1;
inline constexpr int kNoMemory = -1;     // an image, DC or block could not be created
inline constexpr int kNoImage = -2;      // the bitmap has no allocated image
inline constexpr int kBadArgument = -13;

// ---- tracked GDI objects ---------------------------------------------------
HDC TrackCreateCompatibleDC(HDC dc, int line, const char* file);
HDC TrackCreateDisplayDC(int line, const char* file);  // CreateDCW("DISPLAY")
HBITMAP TrackCreateCompatibleBitmap(HDC dc, int width, int height, int line, const char* file);
HBITMAP TrackCreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits, int line,
                          const char* file);
// A bitmap compatible with dc from a 24-bit DIB header (CreateDIBitmap).
HBITMAP TrackCreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                            const BITMAPINFO* info, UINT usage, int line, const char* file);
HBRUSH TrackCreateSolidBrush(COLORREF color, int line, const char* file);
HBRUSH TrackCreateHatchBrush(int style, COLORREF color, int line, const char* file);
HBRUSH TrackCreateBrushIndirect(const LOGBRUSH* lb, int line, const char* file);
HBRUSH TrackCreatePatternBrush(HBITMAP bmp, int line, const char* file);
HPEN TrackCreatePen(int style, int width, COLORREF color, int line, const char* file);
HRGN TrackCreateRectRgn(int left, int top, int right, int bottom, int line, const char* file);
HRGN TrackCreateEllipticRgn(int left, int top, int right, int bottom, int line, const char* file);
HRGN TrackCreatePolygonRgn(const POINT* points, int count, int fillMode, int line, const char* file);
HPALETTE TrackCreatePalette(const LOGPALETTE* lp, int line, const char* file);
HFONT TrackCreateFontIndirect(const LOGFONTW* lf, int line, const char* file);  // CreateFontIndirectW
HBITMAP TrackCreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset,
                              int line, const char* file);
// Deleting a handle the ledger does not hold still asks the GDI to delete it.
// An object stays in the ledger when the GDI refuses to delete it (a stale
// or foreign handle the ledger happens to hold), so it shows as a leak.
BOOL TrackDeleteDC(HDC dc, int line, const char* file);
BOOL TrackDeleteObject(HGDIOBJ obj, int line, const char* file);

// Makes an object created elsewhere acceptable to TrackDeleteObject.
inline constexpr int kTrackRegion = 3;
void TrackRegister(int kind, HGDIOBJ obj, int line, const char* file);

// ---- tracked memory --------------------------------------------------------
// Null on overflow of count * size or when memory runs out; a request for 0
// bytes gives a distinct 1-byte block.  Releasing a block the ledger does not
// hold (null, foreign or already released) does nothing: the allocator cannot
// tell a foreign pointer from a heap block without crashing.
void* TrackAllocZeroed(std::size_t count, std::size_t size, int line, const char* file);
void TrackFreeZeroed(void* p, int line, const char* file);
void* TrackAlloc(std::size_t count, std::size_t size, int line, const char* file);
void TrackFree(void* p, int line, const char* file);
void FillBytes(void* p, int value, std::size_t count);

// ---- the ledger ------------------------------------------------------------
enum class LedgerKind { Dc, Object, ZeroedBlock, Block };
struct LedgerEntry {
    LedgerKind kind;
    const void* handle;
    int line;
    std::string file;
};
std::vector<LedgerEntry> LiveEntries();
std::size_t LiveCount();

// Fault injection for tests: the nth tracked creation from now (1 = the
// next one) fails as if the system had run out; 0 turns it off.  Every
// tracked creation counts, objects, DCs and memory blocks alike, including
// those the kernel and display libraries make for themselves (a bitmap's
// image, its DC, a painting copy).  Argument faults refused before the
// system is asked (an overflowing block size) do not count.
void FailNthCreation(int n);

// ---- status callback -------------------------------------------------------
// percent 0..100; returns kGoOn to go on, anything else stops the caller.
inline constexpr int kGoOn = 1;
using StatusCallback = int (*)(std::uint32_t percent, std::uintptr_t userData);
// Installs the application's callback for the calling thread (null removes
// it); returns the old one.  Each thread has its own.
StatusCallback SetStatusCallback(StatusCallback cb, std::uintptr_t userData);
// The installed callback, or null; writes its user data through userData.
StatusCallback QueryStatusCallback(std::uintptr_t* userData);

// ---- kernel bitmaps --------------------------------------------------------
inline constexpr std::uint32_t kBitmapAllocated = 0x0001;
inline constexpr std::uint32_t kBitmapLookupTable = 0x2000;

// A kernel bitmap: the image lives in a DIB section so that a DC can draw
// into it directly.
//
// Orientation 1 keeps rows top-down (memory row 0 is the top of the
// picture), orientation 4 bottom-up (memory row 0 is the bottom).  Pixel and
// rectangle coordinates given to the bitmap operations are in the bitmap's
// own orientation: y counts memory rows, so in orientation 4 y = 0 is the
// bottom row of the picture.  RectToOrientation1 turns such a rectangle into
// picture coordinates (y = 0 at the top), which is also how a DC selected
// with the image sees it.
//
// Pixels are stored as a DIB stores them: rows padded to 32 bits; 16 bpp is
// 5-5-5; 24 and 32 bpp are B, G, R(, unused) whatever colorOrder says
// (colorOrder and memoryKind are recorded for the caller, GDI only reads
// B, G, R).  Images of 8 bpp or less carry a colour table (palette).
struct BitmapHandle {
    std::uint32_t size;  // the descriptor's own size
    std::int32_t width;
    std::int32_t height;
    std::int32_t bitsPerPixel;
    std::uint32_t flags;
    std::int32_t orientation;
    const std::uint8_t* lookupTable;  // 256 entries when flags has kBitmapLookupTable
    std::int32_t colorOrder;          // 2 = B, G, R in memory
    std::int32_t memoryKind;
    std::int32_t paletteCount;
    RGBQUAD palette[256];
    std::uint8_t* data;   // row 0 is the top row in orientation 1
    std::int32_t stride;  // bytes per row
    HBITMAP dib;          // the section that holds data
    HDC dc;               // the DC handed out by GetBitmapDC, or null
    HBITMAP dcOldBitmap;
};

// Every operation returns kOk, or kBadArgument for a null or mis-sized
// descriptor and values out of range, kNoImage where an image is needed and
// missing, kNoMemory when the image cannot be created.
//
// Empties the descriptor (size, width, height, bits per pixel, orientation 1,
// colour order 2) without making an image; an image it had is forgotten, so
// free it first.  bitsPerPixel 0 means 24; 1, 4, 8, 16, 24 and 32 are valid.
int InitBitmap(BitmapHandle* bm, std::uint32_t descriptorSize, int width, int height, int bitsPerPixel);
// Makes the image: bitsPerPixel 0 means 24; orientation 1 or 4; palette
// (1 << bitsPerPixel entries, for 8 bpp or less) null gives a grey ramp.
// data, when given, holds rows in the given orientation at the DIB stride,
// ((width * bitsPerPixel + 31) / 32) * 4 bytes, and dataSize must cover
// stride * height; without data the image is black (index 0).  A descriptor
// that InitBitmap prepared keeps its lookup table (and flag) and has a
// previous image freed; any other is taken as empty.
int AllocateBitmap(BitmapHandle* bm, std::uint32_t descriptorSize, int memoryKind, int width, int height,
                   int bitsPerPixel, int colorOrder, const RGBQUAD* palette, int orientation, const void* data,
                   std::size_t dataSize);
// Frees the image (and a DC still handed out); kOk also when there was none.
int FreeBitmap(BitmapHandle* bm);
// A memory DC with the image selected, so GDI draws into it; the same DC
// until ReleaseBitmapDC.  Null without an image or when the DC fails.
HDC GetBitmapDC(BitmapHandle* bm);
void ReleaseBitmapDC(BitmapHandle* bm);
// (x, y) in the bitmap's orientation.  For 8 bpp or less a colour is stored
// as its nearest palette entry, and PALETTEINDEX(i) stores index i.
int SetBitmapPixel(BitmapHandle* bm, int x, int y, COLORREF color);
COLORREF GetBitmapPixel(const BitmapHandle* bm, int x, int y);  // CLR_INVALID outside
// Turns the picture as it is seen (y down) by a multiple of 9000 hundredths
// of a degree.  Positive angles turn counter-clockwise, as angles go in
// mathematics: +9000 moves the top-right corner to the top left, so the new
// pixel (x, y) is the old (width - 1 - y, x); -9000 takes the old
// (y, height - 1 - x); 18000 the old (width - 1 - x, height - 1 - y).  A
// quarter turn makes a width x height image height x width.
int RotateBitmap(BitmapHandle* bm, int hundredthsOfDegree);
int FlipBitmap(BitmapHandle* bm);  // a mirror image: the picture's left column becomes its right column
// Reduces the image to bitsPerPixel (8 only) as grey levels: each pixel
// becomes the index of its luminance, (77 R + 150 G + 29 B + 128) >> 8, in a
// grey-ramp colour table.  An 8-bpp image is reduced through its own colours.
int ReduceBitmap(BitmapHandle* bm, int bitsPerPixel);
// Converts src's image to bitsPerPixel (16, 24 or 32) into dst; src == dst
// converts in place.  Colours come through the source's colour table or
// masks; options are recorded for the caller, not interpreted (4 is what the
// effects pass).  dst, when it is another descriptor, is given a new image.
int ConvertColorResolution(BitmapHandle* src, BitmapHandle* dst, std::uint32_t descriptorSize, int bitsPerPixel,
                           int options);
// Converts a rectangle given in the bitmap's orientation into orientation 1:
// in orientation 4, (l, t, r, b) becomes (l, height - b, r, height - t).
int RectToOrientation1(const BitmapHandle* bm, RECT* rc);
// Copies up to count colour-table entries from start; returns how many (0
// for images above 8 bpp, without an image, or for bad arguments).
int GetBitmapPaletteEntries(const BitmapHandle* bm, int start, int count, RGBQUAD* out);
// The same for a logical palette.
int GetPaletteHandleEntries(HPALETTE palette, int start, int count, RGBQUAD* out);
// Index of the entry nearest to color's RGB by squared distance, the first
// of equals; kBadArgument for a null palette or count < 1.
int NearestPaletteEntry(const RGBQUAD* palette, int count, COLORREF color);

// ---- narrow to wide text ---------------------------------------------------
// The narrow encoding to UTF-16: UTF-8 on Linux (on Windows the ANSI code
// page).  Convert returns 1, or 0 for null or malformed input (truncated,
// overlong, surrogate code points, beyond U+10FFFF), after which Value is
// the empty string.  Value is never null.
class Qor_A2W {
public:
    Qor_A2W();
    ~Qor_A2W();
    Qor_A2W(const Qor_A2W&) = delete;
    Qor_A2W& operator=(const Qor_A2W&) = delete;
    int Convert(const char* narrow);
    const WCHAR* Value() const;

private:
    std::u16string value_;
};

}  // namespace dz
