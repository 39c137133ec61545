// Tracked creation and deletion: every object, DC and memory block made
// through this file is entered in one process-wide ledger with the source
// line and file that asked for it, and leaves the ledger when it is deleted
// through this file.  Tests read the ledger to prove that a call released all
// it made, and arm FailNthCreation to walk every failure path.
//
// The ledger is a plain vector: it holds what is alive right now, which is a
// handful of entries, and a vector keeps them in order of creation for
// LiveEntries.  Lookups search from the newest entry, which is the one being
// deleted in the usual last-made, first-freed order.
#include "dizazi15d.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>

namespace dz {
namespace {

struct Ledger {
    std::mutex mutex;
    std::vector<LedgerEntry> live;
    int failCountdown = 0;  // 0: off; otherwise creations left until the one that fails
};

Ledger& TheLedger() {
    // Never destroyed: objects may still be released from other libraries'
    // static destructors at exit.
    static Ledger* ledger = new Ledger;
    return *ledger;
}

// Consumes one creation from the fault countdown; false when this one must fail.
bool MayCreate() {
    Ledger& l = TheLedger();
    std::lock_guard lock(l.mutex);
    if (l.failCountdown == 0) return true;
    return --l.failCountdown != 0;
}

void Enter(LedgerKind kind, const void* handle, int line, const char* file) {
    Ledger& l = TheLedger();
    std::lock_guard lock(l.mutex);
    l.live.push_back(LedgerEntry{kind, handle, line, file ? file : ""});
}

// Removes the newest entry for handle whose kind passes accept; false when none.
template <typename Accept>
bool Leave(const void* handle, Accept accept) {
    Ledger& l = TheLedger();
    std::lock_guard lock(l.mutex);
    auto it = std::find_if(l.live.rbegin(), l.live.rend(),
                           [&](const LedgerEntry& e) { return e.handle == handle && accept(e.kind); });
    if (it == l.live.rend()) return false;
    l.live.erase(std::next(it).base());
    return true;
}

bool Holds(const void* handle, LedgerKind kind) {
    Ledger& l = TheLedger();
    std::lock_guard lock(l.mutex);
    return std::any_of(l.live.begin(), l.live.end(),
                       [&](const LedgerEntry& e) { return e.handle == handle && e.kind == kind; });
}

// The one shape of every tracked GDI creation: ask the countdown, create,
// enter what was made.
template <typename Handle, typename Make>
Handle Tracked(LedgerKind kind, int line, const char* file, Make make) {
    if (!MayCreate()) return nullptr;
    Handle h = make();
    if (h) Enter(kind, h, line, file);
    return h;
}

bool IsBlock(LedgerKind k) { return k == LedgerKind::ZeroedBlock || k == LedgerKind::Block; }

void* TrackedBlock(std::size_t count, std::size_t size, bool zeroed, int line, const char* file) {
    if (size != 0 && count > std::numeric_limits<std::size_t>::max() / size) return nullptr;
    const std::size_t bytes = std::max<std::size_t>(count * size, 1);
    if (!MayCreate()) return nullptr;
    void* p = zeroed ? std::calloc(bytes, 1) : std::malloc(bytes);
    if (p) Enter(zeroed ? LedgerKind::ZeroedBlock : LedgerKind::Block, p, line, file);
    return p;
}

void ReleaseBlock(void* p) {
    // Only a block the ledger holds goes back to the heap (see the header).
    if (p && Leave(p, IsBlock)) std::free(p);
}

}  // namespace

// ---- tracked GDI objects ---------------------------------------------------

HDC TrackCreateCompatibleDC(HDC dc, int line, const char* file) {
    return Tracked<HDC>(LedgerKind::Dc, line, file, [&] { return CreateCompatibleDC(dc); });
}

HDC TrackCreateDisplayDC(int line, const char* file) {
    return Tracked<HDC>(LedgerKind::Dc, line, file,
                        [] { return CreateDCW(GDI_WIDE("DISPLAY"), nullptr, nullptr, nullptr); });
}

HBITMAP TrackCreateCompatibleBitmap(HDC dc, int width, int height, int line, const char* file) {
    return Tracked<HBITMAP>(LedgerKind::Object, line, file, [&] { return CreateCompatibleBitmap(dc, width, height); });
}

HBITMAP TrackCreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits, int line,
                          const char* file) {
    return Tracked<HBITMAP>(LedgerKind::Object, line, file,
                            [&] { return CreateBitmap(width, height, planes, bitsPerPixel, bits); });
}

HBITMAP TrackCreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                            const BITMAPINFO* info, UINT usage, int line, const char* file) {
    return Tracked<HBITMAP>(LedgerKind::Object, line, file,
                            [&] { return CreateDIBitmap(dc, header, init, bits, info, usage); });
}

HBITMAP TrackCreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset,
                              int line, const char* file) {
    if (bits) *bits = nullptr;
    return Tracked<HBITMAP>(LedgerKind::Object, line, file,
                            [&] { return CreateDIBSection(dc, info, usage, bits, section, offset); });
}

HBRUSH TrackCreateSolidBrush(COLORREF color, int line, const char* file) {
    return Tracked<HBRUSH>(LedgerKind::Object, line, file, [&] { return CreateSolidBrush(color); });
}

HBRUSH TrackCreateHatchBrush(int style, COLORREF color, int line, const char* file) {
    return Tracked<HBRUSH>(LedgerKind::Object, line, file, [&] { return CreateHatchBrush(style, color); });
}

HBRUSH TrackCreateBrushIndirect(const LOGBRUSH* lb, int line, const char* file) {
    return Tracked<HBRUSH>(LedgerKind::Object, line, file, [&] { return CreateBrushIndirect(lb); });
}

HBRUSH TrackCreatePatternBrush(HBITMAP bmp, int line, const char* file) {
    return Tracked<HBRUSH>(LedgerKind::Object, line, file, [&] { return CreatePatternBrush(bmp); });
}

HPEN TrackCreatePen(int style, int width, COLORREF color, int line, const char* file) {
    return Tracked<HPEN>(LedgerKind::Object, line, file, [&] { return CreatePen(style, width, color); });
}

HRGN TrackCreateRectRgn(int left, int top, int right, int bottom, int line, const char* file) {
    return Tracked<HRGN>(LedgerKind::Object, line, file, [&] { return CreateRectRgn(left, top, right, bottom); });
}

HRGN TrackCreateEllipticRgn(int left, int top, int right, int bottom, int line, const char* file) {
    return Tracked<HRGN>(LedgerKind::Object, line, file, [&] { return CreateEllipticRgn(left, top, right, bottom); });
}

HRGN TrackCreatePolygonRgn(const POINT* points, int count, int fillMode, int line, const char* file) {
    return Tracked<HRGN>(LedgerKind::Object, line, file, [&] { return CreatePolygonRgn(points, count, fillMode); });
}

HPALETTE TrackCreatePalette(const LOGPALETTE* lp, int line, const char* file) {
    return Tracked<HPALETTE>(LedgerKind::Object, line, file, [&] { return CreatePalette(lp); });
}

HFONT TrackCreateFontIndirect(const LOGFONTW* lf, int line, const char* file) {
    return Tracked<HFONT>(LedgerKind::Object, line, file, [&] { return CreateFontIndirectW(lf); });
}

BOOL TrackDeleteDC(HDC dc, int, const char*) {
    if (!dc) return FALSE;
    const BOOL ok = DeleteDC(dc);
    if (ok) Leave(dc, [](LedgerKind k) { return k == LedgerKind::Dc; });
    return ok;
}

BOOL TrackDeleteObject(HGDIOBJ obj, int, const char*) {
    if (!obj) return FALSE;
    const BOOL ok = DeleteObject(obj);
    if (ok) Leave(obj, [](LedgerKind k) { return k == LedgerKind::Object; });
    return ok;
}

void TrackRegister(int, HGDIOBJ obj, int line, const char* file) {
    // Registering twice would make one deletion leave a phantom entry behind.
    if (obj && !Holds(obj, LedgerKind::Object)) Enter(LedgerKind::Object, obj, line, file);
}

// ---- tracked memory --------------------------------------------------------

void* TrackAllocZeroed(std::size_t count, std::size_t size, int line, const char* file) {
    return TrackedBlock(count, size, true, line, file);
}

void TrackFreeZeroed(void* p, int, const char*) { ReleaseBlock(p); }

void* TrackAlloc(std::size_t count, std::size_t size, int line, const char* file) {
    return TrackedBlock(count, size, false, line, file);
}

void TrackFree(void* p, int, const char*) { ReleaseBlock(p); }

void FillBytes(void* p, int value, std::size_t count) {
    if (p && count) std::memset(p, value, count);
}

// ---- the ledger ------------------------------------------------------------

std::vector<LedgerEntry> LiveEntries() {
    Ledger& l = TheLedger();
    std::lock_guard lock(l.mutex);
    return l.live;
}

std::size_t LiveCount() {
    Ledger& l = TheLedger();
    std::lock_guard lock(l.mutex);
    return l.live.size();
}

void FailNthCreation(int n) {
    Ledger& l = TheLedger();
    std::lock_guard lock(l.mutex);
    l.failCountdown = std::max(n, 0);
}

// ---- status callback -------------------------------------------------------

namespace {
// The callback belongs to the thread that installs it: transitions running
// on different threads each report to their own.
struct StatusSlot {
    StatusCallback callback = nullptr;
    std::uintptr_t userData = 0;
};
thread_local StatusSlot tStatus;
}  // namespace

StatusCallback SetStatusCallback(StatusCallback cb, std::uintptr_t userData) {
    const StatusCallback old = tStatus.callback;
    tStatus.callback = cb;
    tStatus.userData = cb ? userData : 0;
    return old;
}

StatusCallback QueryStatusCallback(std::uintptr_t* userData) {
    if (userData) *userData = tStatus.userData;
    return tStatus.callback;
}

}  // namespace dz
