// Loads duvivu_media.so on first use, from beside the effects library (the
// one library every program of the package links, in the build tree and
// when installed): DIR/duvivu15r/duvivu_media.so.
#include "module.h"

#include <duvivu15r.h>

#include <dlfcn.h>

#include <filesystem>
#include <mutex>

namespace duvivu::media {
namespace {

const Host kHost{
    [](const Image& src, int width, int height, Fit fit, std::uint32_t background) {
        return FitImage(src, width, height, fit, background);
    },
    [](std::uint64_t w, std::uint64_t h, const std::string& what) { return PixelLimitMessage(w, h, what); },
};

std::string ModulePath() {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&Qor_EfxEffectBlt), &info) || !info.dli_fname) return {};
    const std::filesystem::path library(info.dli_fname);
    return (library.parent_path() / "duvivu15r" / "duvivu_media.so").lexically_normal().string();
}

struct Loaded {
    const Module* module = nullptr;
    std::string error;
};

Loaded Load() {
    Loaded out;
    const std::string path = ModulePath();
    if (path.empty()) {
        out.error = "the media module (reading clips, writing videos) cannot be found: the effects library has no path";
        return out;
    }
    // Never closed: its objects live as long as the program.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();  // names the file
        out.error = std::string("the media module (reading clips, writing videos) cannot be loaded: ") +
                    (why ? why : path.c_str());
        return out;
    }
    const auto entry = reinterpret_cast<ModuleEntry>(dlsym(handle, DUVIVU_MEDIA_ENTRY));
    out.module = entry ? entry(kModuleInterface, &kHost) : nullptr;
    if (!out.module) out.error = "the media module " + path + " belongs to another version of the renderer";
    return out;
}

}  // namespace

const Module* LoadModule(std::string& error) {
    static const Loaded loaded = Load();
    if (!loaded.module) error = loaded.error;
    return loaded.module;
}

}  // namespace duvivu::media
