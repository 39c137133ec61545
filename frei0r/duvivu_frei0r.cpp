// duvivu as a frei0r mixer2 plugin: every effect code becomes a transition
// that MLT (melt, Kdenlive, Shotcut, Flowblade) or GStreamer can put between
// two tracks.
//
// Frames are RGBA8888: bytes R, G, B, A in memory, top row first, width x
// height words without padding.  The frame at progress p is the one
// duvivu_render shows at p for the two frames of that moment
// (TransitionMap): frames asked for in order cost their share of the
// transition, not the transition from its start.
//
// Progress runs 0 -> 1.  It is the `progress` parameter (what editors
// keyframe), unless `duration` is above 0: then it is (time - start) /
// duration, clamped, from the time the host passes (MLT: seconds since the
// transition began; GStreamer: the buffer's time stamp).
//
// Each instance keeps its own state; the library's clock and status
// callback are per thread, so instances run side by side on a host's
// threads.  Calls on one instance are serialised by the host, as frei0r
// asks; a lock guards them anyway.
// frei0r.h declares its functions without C linkage of its own.
extern "C" {
#include <frei0r.h>
}

#include <duvivu/render.h>
#include <duvivu/transition_map.h>

#include "cli/options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#define DUVIVU_F0R_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using duvivu::PixelOrder;
using duvivu::Transition;
using duvivu::TransitionMap;

constexpr int kDefaultEffect = 12005;  // the cell dissolve
constexpr int kMaxPasses = 64;
constexpr int kMaxBar = 4096;

// The parameters, in the order the host enumerates them.  Numbers that
// are not fractions are strings: GStreamer offers frei0r doubles only
// between 0 and 1.
enum Param {
    kEffect,
    kGrain,
    kProgress,
    kStart,
    kDuration,
    kEdgeBarWidth,
    kEdgeBarColor,
    kTransparent,
    kTransparentColor,
    kRop,
    kPasses,
    kParamCount
};

struct ParamInfo {
    const char* name;
    int type;
    const char* explanation;
};

constexpr ParamInfo kParams[kParamCount] = {
    {"effect", F0R_PARAM_STRING,
     "Effect code, as `duvivu list` shows them (2000 wipe, 5000 push, 12005 dissolve, 19000 peel, 24000 fade); "
     "a code no family claims: 12005"},
    {"grain", F0R_PARAM_STRING,
     "Step of the effect in pixels, 1..1024; 0 or anything else: the family's own for a 60-frame transition"},
    {"progress", F0R_PARAM_DOUBLE, "Progress of the transition, 0 (first input) to 1 (second input); default 0"},
    {"start", F0R_PARAM_STRING,
     "With a duration: the host's time, in seconds, at which the transition starts (progress 0); default 0"},
    {"duration", F0R_PARAM_STRING,
     "Seconds from the start to the end of the transition (progress 1) when progress follows the host's time; "
     "0 (default), a negative or an unreadable value: progress is the progress parameter"},
    {"edge-bar-width", F0R_PARAM_STRING, "Width of the bar ahead of a wipe's edge in pixels, 0..4096; default 0"},
    {"edge-bar-color", F0R_PARAM_COLOR, "Colour of the edge bar (and the tint of code 24002); default white"},
    {"transparent", F0R_PARAM_BOOL, "Pixels of the second input in the transparent colour are not brought in"},
    {"transparent-color", F0R_PARAM_COLOR, "The transparent colour; default black"},
    {"rop", F0R_PARAM_STRING,
     "Raster operation that combines the second input with the first: SRCCOPY (default), SRCPAINT, SRCAND, "
     "SRCINVERT, ... or 0xHEX"},
    {"passes", F0R_PARAM_STRING, "Number of dithered passes, 1..64; default 1"},
};

double Clamp01(double v, double fallback) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : fallback; }
float ClampColour(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

std::uint32_t ToRgb(const f0r_param_color_t& c) {
    auto byte = [](float v) { return std::uint32_t(std::lround(ClampColour(v) * 255.0f)); };
    return byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

// Text as hosts send it, without the spaces around it.
std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

std::optional<long long> WholeNumber(const std::string& s, long long lo, long long hi) {
    long long v = 0;
    if (!duvivu::cli::ParseInt(std::string(Trimmed(s)), lo, hi, v)) return std::nullopt;
    return v;
}

// A time in seconds, read the same whatever the locale's decimal separator;
// none for text that is not one finite number.
std::optional<double> Seconds(const std::string& s) {
    std::string_view t = Trimmed(s);
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    double v = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (t.empty() || ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

class Instance {
public:
    Instance(unsigned width, unsigned height) : width_(width), height_(height) {}

    void Set(int index, const void* value) {
        std::lock_guard lock(mutex_);
        switch (index) {
            case kEffect: SetText(effect_, value); break;
            case kGrain: SetText(grain_, value); break;
            case kEdgeBarWidth: SetText(barWidth_, value); break;
            case kRop: SetText(rop_, value); break;
            case kPasses: SetText(passes_, value); break;
            case kProgress: progress_ = Clamp01(*static_cast<const double*>(value), 0); return;
            case kStart:
                SetText(startText_, value);
                start_ = Seconds(startText_).value_or(0);
                return;
            case kDuration:
                SetText(durationText_, value);
                duration_ = std::max(0.0, Seconds(durationText_).value_or(0));
                return;
            case kEdgeBarColor: barColour_ = Colour(value); break;
            case kTransparent: transparent_ = *static_cast<const double*>(value) >= 0.5; break;
            case kTransparentColor: transparentColour_ = Colour(value); break;
            default: return;
        }
        // Hosts set every parameter before every frame (MLT does): the map
        // is made again only when the transition itself changes.
        changed_ = true;
    }

    void Get(int index, void* value) {
        std::lock_guard lock(mutex_);
        switch (index) {
            case kEffect: *static_cast<const char**>(value) = effect_.c_str(); break;
            case kGrain: *static_cast<const char**>(value) = grain_.c_str(); break;
            case kEdgeBarWidth: *static_cast<const char**>(value) = barWidth_.c_str(); break;
            case kRop: *static_cast<const char**>(value) = rop_.c_str(); break;
            case kPasses: *static_cast<const char**>(value) = passes_.c_str(); break;
            case kProgress: *static_cast<double*>(value) = progress_; break;
            case kStart: *static_cast<const char**>(value) = startText_.c_str(); break;
            case kDuration: *static_cast<const char**>(value) = durationText_.c_str(); break;
            case kEdgeBarColor: *static_cast<f0r_param_color_t*>(value) = barColour_; break;
            case kTransparent: *static_cast<double*>(value) = transparent_ ? 1.0 : 0.0; break;
            case kTransparentColor: *static_cast<f0r_param_color_t*>(value) = transparentColour_; break;
            default: break;
        }
    }

    void Update(double time, const std::uint32_t* a, const std::uint32_t* b, std::uint32_t* out) {
        std::lock_guard lock(mutex_);
        if (!out || !a) return;
        const bool usable = width_ > 0 && height_ > 0 && width_ <= unsigned(duvivu::kMaxSide) &&
                            height_ <= unsigned(duvivu::kMaxSide) && b;
        if (usable) {
            try {
                // A host that mixes in place: the frame is gathered from a
                // copy of the input it overwrites.
                if (a == out || b == out) {
                    const std::uint32_t* overwritten = a == out ? a : b;
                    inPlace_.assign(overwritten, overwritten + std::size_t(width_) * std::size_t(height_));
                    if (a == out) a = inPlace_.data();
                    if (b == out) b = inPlace_.data();
                }
                if (changed_) {
                    changed_ = false;
                    const Transition t = Effective();
                    if (!Same(t, current_)) map_.reset();
                    current_ = t;
                }
                if (!map_) map_ = std::make_unique<TransitionMap>(current_, int(width_), int(height_));
                if (map_->error().empty() && map_->ComposeAt(Progress(time), a, b, out, PixelOrder::RGBA)) return;
            } catch (...) {
                map_.reset();
            }
        }
        // Anything the transition cannot take: the first input, unchanged.
        if (a != out) std::memcpy(out, a, std::size_t(width_) * std::size_t(height_) * 4);
    }

    double Progress(double time) const {
        if (duration_ <= 0) return progress_;
        return std::isfinite(time) ? std::clamp((time - start_) / duration_, 0.0, 1.0) : 0.0;
    }

    // The transition the parameters ask for; each value the library cannot
    // take is replaced by its documented default.
    Transition Effective() const {
        Transition t;
        const auto code = WholeNumber(effect_, INT32_MIN, INT32_MAX);
        t.effect = code && duvivu::DescribeEffect(int(*code)).known ? int(*code) : kDefaultEffect;
        t.grain = int(WholeNumber(grain_, 1, 1024).value_or(0));
        t.edgeBarWidth = int(WholeNumber(barWidth_, 0, kMaxBar).value_or(0));
        t.edgeBarColor = ToRgb(barColour_);
        if (transparent_) t.transparentColor = ToRgb(transparentColour_);
        t.rop = duvivu::cli::ParseRop(std::string(Trimmed(rop_))).value_or(0x00CC0020);
        t.passes = int(WholeNumber(passes_, 1, kMaxPasses).value_or(1));
        return t;
    }

private:
    // The fields Effective() fills in.
    static bool Same(const Transition& x, const Transition& y) {
        return x.effect == y.effect && x.grain == y.grain && x.edgeBarWidth == y.edgeBarWidth &&
               x.edgeBarColor == y.edgeBarColor && x.transparentColor == y.transparentColor && x.rop == y.rop &&
               x.passes == y.passes;
    }
    static void SetText(std::string& into, const void* value) {
        const char* s = value ? *static_cast<const char* const*>(value) : nullptr;
        into = s ? std::string(s, strnlen(s, 64)) : std::string();
    }
    static f0r_param_color_t Colour(const void* value) {
        f0r_param_color_t c = *static_cast<const f0r_param_color_t*>(value);
        c.r = ClampColour(c.r);
        c.g = ClampColour(c.g);
        c.b = ClampColour(c.b);
        return c;
    }

    std::mutex mutex_;
    const unsigned width_, height_;
    std::string effect_ = std::to_string(kDefaultEffect), grain_ = "0", barWidth_ = "0", rop_ = "SRCCOPY",
                passes_ = "1", startText_ = "0", durationText_ = "0";
    double progress_ = 0, start_ = 0, duration_ = 0;
    f0r_param_color_t barColour_{1, 1, 1}, transparentColour_{0, 0, 0};
    bool transparent_ = false;
    bool changed_ = true;
    Transition current_;  // what map_ runs
    std::unique_ptr<TransitionMap> map_;
    std::vector<std::uint32_t> inPlace_;
};

}  // namespace

DUVIVU_F0R_EXPORT int f0r_init() { return 1; }
DUVIVU_F0R_EXPORT void f0r_deinit() {}

DUVIVU_F0R_EXPORT void f0r_get_plugin_info(f0r_plugin_info_t* info) {
    if (!info) return;
    info->name = "duvivu";
    info->author = "DUVIVU15R";
    info->plugin_type = F0R_PLUGIN_TYPE_MIXER2;
    info->color_model = F0R_COLOR_MODEL_RGBA8888;
    info->frei0r_version = FREI0R_MAJOR_VERSION;
    info->major_version = 0;
    info->minor_version = 1;
    info->num_params = kParamCount;
    info->explanation = "Classic 2-D transitions (wipes, pushes, dissolves, peels, irises, fades, ...) by effect code";
}

DUVIVU_F0R_EXPORT void f0r_get_param_info(f0r_param_info_t* info, int index) {
    if (!info || index < 0 || index >= kParamCount) return;
    info->name = kParams[index].name;
    info->type = kParams[index].type;
    info->explanation = kParams[index].explanation;
}

DUVIVU_F0R_EXPORT f0r_instance_t f0r_construct(unsigned int width, unsigned int height) {
    return new (std::nothrow) Instance(width, height);
}

DUVIVU_F0R_EXPORT void f0r_destruct(f0r_instance_t instance) { delete static_cast<Instance*>(instance); }

DUVIVU_F0R_EXPORT void f0r_set_param_value(f0r_instance_t instance, f0r_param_t param, int index) {
    if (!instance || !param) return;
    try {
        static_cast<Instance*>(instance)->Set(index, param);
    } catch (...) {
    }
}

DUVIVU_F0R_EXPORT void f0r_get_param_value(f0r_instance_t instance, f0r_param_t param, int index) {
    if (!instance || !param) return;
    static_cast<Instance*>(instance)->Get(index, param);
}

DUVIVU_F0R_EXPORT void f0r_update2(f0r_instance_t instance, double time, const uint32_t* inframe1,
                                   const uint32_t* inframe2, const uint32_t* inframe3, uint32_t* outframe) {
    if (!instance) return;
    try {
        static_cast<Instance*>(instance)->Update(time, inframe1, inframe2, outframe);
    } catch (...) {
    }
}

// Mixers are driven through f0r_update2; a host that calls f0r_update gets
// the first input back.
DUVIVU_F0R_EXPORT void f0r_update(f0r_instance_t instance, double time, const uint32_t* inframe,
                                  uint32_t* outframe) {
    f0r_update2(instance, time, inframe, nullptr, nullptr, outframe);
}
