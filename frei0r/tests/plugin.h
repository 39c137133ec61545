// The plugin as a host sees it: loaded with dlopen, called through the
// f0r_ entry points only.
#pragma once

#include <frei0r.h>

#include <dlfcn.h>

#include <cstdint>
#include <string>
#include <vector>

namespace duvivu::test {

// Resolves the entry points into typed function pointers for the object's lifetime and reaches
// parameters by name. A failed load or a missing symbol leaves null pointers and throws nothing,
// so ok() has to be checked before the other methods are used. Instances made with construct must
// go back through destruct while this object lives, since its destructor unloads the plugin. The
// setters and getters look the name up through Index on each call and hand the plugin the address
// of a value.
struct Plugin {
    void* handle = nullptr;
    int (*init)() = nullptr;
    void (*deinit)() = nullptr;
    void (*info)(f0r_plugin_info_t*) = nullptr;
    void (*paramInfo)(f0r_param_info_t*, int) = nullptr;
    f0r_instance_t (*construct)(unsigned, unsigned) = nullptr;
    void (*destruct)(f0r_instance_t) = nullptr;
    void (*set)(f0r_instance_t, f0r_param_t, int) = nullptr;
    void (*get)(f0r_instance_t, f0r_param_t, int) = nullptr;
    void (*update2)(f0r_instance_t, double, const uint32_t*, const uint32_t*, const uint32_t*, uint32_t*) = nullptr;

    Plugin() {
        // RTLD_NOW makes an unresolved symbol fail here rather than in the middle of a later call.
        handle = dlopen(DUVIVU_FREI0R_PLUGIN, RTLD_NOW | RTLD_LOCAL);
        if (!handle) return;
        Bind(init, "f0r_init");
        Bind(deinit, "f0r_deinit");
        Bind(info, "f0r_get_plugin_info");
        Bind(paramInfo, "f0r_get_param_info");
        Bind(construct, "f0r_construct");
        Bind(destruct, "f0r_destruct");
        Bind(set, "f0r_set_param_value");
        Bind(get, "f0r_get_param_value");
        Bind(update2, "f0r_update2");
        if (init) init();
    }
    ~Plugin() {
        // Has to run before dlclose, which may unmap the code it calls; after a failed load both
        // tests are false.
        if (deinit) deinit();
        if (handle) dlclose(handle);
    }
    template <typename F>
    void Bind(F& f, const char* name) {
        f = reinterpret_cast<F>(dlsym(handle, name));
    }
    // deinit is not required here, because the destructor tests it by itself.
    bool ok() const { return handle && init && info && paramInfo && construct && destruct && set && get && update2; }

    // The index of the parameter called `name`, -1 when there is none.
    int Index(const std::string& name) const {
        f0r_plugin_info_t pi{};
        info(&pi);
        for (int i = 0; i < pi.num_params; ++i) {
            f0r_param_info_t p{};
            paramInfo(&p, i);
            if (p.name && name == p.name) return i;
        }
        return -1;
    }
    void SetString(f0r_instance_t in, const std::string& name, const std::string& value) const {
        // A string parameter travels as the address of a char pointer, hence the named variable.
        const char* v = value.c_str();
        set(in, const_cast<char**>(&v), Index(name));
    }
    void SetDouble(f0r_instance_t in, const std::string& name, double value) const { set(in, &value, Index(name)); }
    void SetColour(f0r_instance_t in, const std::string& name, float r, float g, float b) const {
        f0r_param_color_t c{r, g, b};
        set(in, &c, Index(name));
    }
    std::string GetString(f0r_instance_t in, const std::string& name) const {
        char* v = nullptr;
        get(in, &v, Index(name));
        // Copies the characters, so the result does not depend on the plugin's memory.
        return v ? v : "";
    }
    double GetDouble(f0r_instance_t in, const std::string& name) const {
        // Stays -1 if the plugin writes nothing.
        double v = -1;
        get(in, &v, Index(name));
        return v;
    }
};

}  // namespace duvivu::test
