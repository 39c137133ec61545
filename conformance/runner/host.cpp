// The few things the two builds do differently: the display's depth and the
// hook on the effects' pauses.  Everything else in the runner is one source.
#include "runner.h"

#ifdef _WIN32
#include <cstring>
#else
#include <gdi/soft.h>
#endif

namespace conf {
namespace {

PauseHook pauseHook = nullptr;
void* pauseUser = nullptr;
LONGLONG fakeCount = 0;

// The busy wait asks the frequency once per pause, then reads the counter
// until the pause has passed: every read moves the clock a full second on.
LONGLONG PauseFrequency() {
    if (pauseHook) pauseHook(pauseUser);
    return 1000;
}
LONGLONG PauseCount() { return fakeCount += 1000 * 1000; }

}  // namespace

#ifndef _WIN32

struct PauseClock final : soft::Clock {
    LONGLONG Frequency() override { return PauseFrequency(); }
    LONGLONG Count() override { return PauseCount(); }
};

bool SetDisplayDepth(int bitsPerPixel) { return soft::SetScreenFormat(bitsPerPixel); }
int DisplayDepth() { return soft::ScreenBitsPerPixel(); }

void SetPauseHook(PauseHook hook, void* user) {
    static PauseClock clock;
    pauseHook = hook;
    pauseUser = user;
    soft::SetClock(hook ? &clock : nullptr);
}

const char* BuildName() { return "soft"; }

#else

namespace {

// The library reaches the counter through this program's import table, so
// the hook replaces the two entries there (and puts them back).
using CounterFn = BOOL(WINAPI*)(LARGE_INTEGER*);
CounterFn realFrequency = nullptr, realCount = nullptr;

BOOL WINAPI HookedFrequency(LARGE_INTEGER* f) {
    f->QuadPart = PauseFrequency();
    return TRUE;
}
BOOL WINAPI HookedCount(LARGE_INTEGER* c) {
    c->QuadPart = PauseCount();
    return TRUE;
}

void PatchImport(const char* name, void* replacement, CounterFn* saved) {
    auto* base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
    auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (!dir.VirtualAddress) return;
    for (auto* imp = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); imp->Name; ++imp) {
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + (imp->OriginalFirstThunk ? imp->OriginalFirstThunk
                                                                                            : imp->FirstThunk));
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + imp->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), name) != 0) continue;
            DWORD protect;
            VirtualProtect(&slots->u1.Function, sizeof(void*), PAGE_READWRITE, &protect);
            if (saved && !*saved) *saved = reinterpret_cast<CounterFn>(slots->u1.Function);
            slots->u1.Function = reinterpret_cast<ULONG_PTR>(replacement);
            VirtualProtect(&slots->u1.Function, sizeof(void*), protect, &protect);
        }
    }
}

}  // namespace

bool SetDisplayDepth(int bitsPerPixel) { return DisplayDepth() == bitsPerPixel; }

int DisplayDepth() {
    HDC screen = GetDC(nullptr);
    const int bpp = GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES);
    ReleaseDC(nullptr, screen);
    return bpp;
}

void SetPauseHook(PauseHook hook, void* user) {
    pauseHook = hook;
    pauseUser = user;
    if (hook) {
        PatchImport("QueryPerformanceFrequency", reinterpret_cast<void*>(&HookedFrequency), &realFrequency);
        PatchImport("QueryPerformanceCounter", reinterpret_cast<void*>(&HookedCount), &realCount);
    } else if (realFrequency) {
        PatchImport("QueryPerformanceFrequency", reinterpret_cast<void*>(realFrequency), nullptr);
        PatchImport("QueryPerformanceCounter", reinterpret_cast<void*>(realCount), nullptr);
    }
}

const char* BuildName() { return "win32"; }

#endif

}  // namespace conf
