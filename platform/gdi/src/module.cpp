// System modules as a small registry of built-in ones: LoadLibraryW finds a
// module by name among them (nothing is ever read from a file), counts its
// loads, and GetProcAddress hands out the address of one of its functions.
// A module handle is the address of its registry entry, checked against the
// registry on every call, so a stale or foreign handle fails cleanly.
#include <gdi/gdi.h>
#include <gdi/soft.h>

#include <cctype>
#include <iterator>
#include <mutex>
#include <string>

namespace gdi {
namespace {

struct Proc {
    const char* name;
    FARPROC address;
    bool available = true;
};

struct Module {
    const char* name;  // upper case, with extension
    Proc* procs;
    int procCount;
    bool available = true;
    int loads = 0;
};

// A function's address as GetProcAddress returns it: the caller casts it back
// to the function's own type (through void (*)(), the generic function type).
template <class F>
FARPROC Address(F* f) {
    return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(f));
}

Proc gMsimg32Procs[] = {
    {"AlphaBlend", Address(&AlphaBlend)},
};
Module gModules[] = {
    {"MSIMG32.DLL", gMsimg32Procs, int(std::size(gMsimg32Procs))},
};

std::mutex gMutex;

std::string Upper(std::string s) {
    for (char& ch : s) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    return s;
}

// ASCII of a wide name; anything beyond ASCII matches no built-in module.
bool Narrow(LPCWSTR wide, std::string& out) {
    for (; *wide; ++wide) {
        if (*wide >= 0x80) return false;
        out.push_back(char(*wide));
    }
    return true;
}

// The module of a name as LoadLibrary reads it: "msimg32" means "MSIMG32.DLL".
Module* FindByName(std::string name) {
    name = Upper(std::move(name));
    if (name.find('.') == std::string::npos) name += ".DLL";
    for (Module& m : gModules)
        if (name == m.name) return &m;
    return nullptr;
}

Module* FindByHandle(HMODULE h) {
    for (Module& m : gModules)
        if (reinterpret_cast<HMODULE>(&m) == h) return &m;
    return nullptr;
}

Proc* FindProc(Module& m, const std::string& name) {
    for (int i = 0; i < m.procCount; ++i)
        if (name == m.procs[i].name) return &m.procs[i];
    return nullptr;
}

}  // namespace

HMODULE LoadLibraryW(LPCWSTR name) {
    if (!name) return nullptr;
    std::string narrow;
    if (!Narrow(name, narrow)) return nullptr;
    std::lock_guard lock(gMutex);
    Module* m = FindByName(narrow);
    if (!m || !m->available) return nullptr;
    ++m->loads;
    return reinterpret_cast<HMODULE>(m);
}

FARPROC GetProcAddress(HMODULE module, const char* name) {
    if (!name) return nullptr;
    std::lock_guard lock(gMutex);
    Module* m = FindByHandle(module);
    if (!m || m->loads == 0) return nullptr;
    Proc* p = FindProc(*m, name);
    return p && p->available ? p->address : nullptr;
}

BOOL FreeLibrary(HMODULE module) {
    std::lock_guard lock(gMutex);
    Module* m = FindByHandle(module);
    if (!m || m->loads == 0) return FALSE;
    --m->loads;
    return TRUE;
}

namespace soft {

void SetModuleAvailable(const char* module, bool available) {
    if (!module) return;
    std::lock_guard lock(gMutex);
    if (Module* m = FindByName(module)) m->available = available;
}

void SetProcAvailable(const char* module, const char* proc, bool available) {
    if (!module || !proc) return;
    std::lock_guard lock(gMutex);
    if (Module* m = FindByName(module))
        if (Proc* p = FindProc(*m, proc)) p->available = available;
}

int ModuleLoadCount(const char* module) {
    if (!module) return 0;
    std::lock_guard lock(gMutex);
    Module* m = FindByName(module);
    return m ? m->loads : 0;
}

}  // namespace soft
}  // namespace gdi
