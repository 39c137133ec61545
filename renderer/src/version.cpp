// What duvivu --version prints: this library's version, then the versions
// of the image and video libraries it runs with (as loaded, where the
// library can say; as built against otherwise).  FFmpeg's come from the
// media module, which --version loads.
#include <duvivu/render.h>

#include "media/module.h"

#include <cstdio>
#include <jpeglib.h>
#include <gif_lib.h>
#include <png.h>
#include <webp/encode.h>
extern "C" {
#include <libimagequant.h>
}

namespace duvivu {
namespace {

// A version number of the form major * 10^(2k) + minor * 10^k + micro, or
// FFmpeg's and libwebp's bytes, as "major.minor.micro".
std::string Dotted(unsigned major, unsigned minor, unsigned micro) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%u.%u.%u", major, minor, micro);
    return buf;
}

std::string Av(unsigned v) { return Dotted(v >> 16, (v >> 8) & 0xFF, v & 0xFF); }

}  // namespace

std::string Versions() {
    const unsigned jpeg = LIBJPEG_TURBO_VERSION_NUMBER;
    std::string out = "DUVIVU15R " DUVIVU_VERSION "\n";
    out += std::string("libpng ") + png_get_libpng_ver(nullptr) + ", libjpeg-turbo " +
           Dotted(jpeg / 1000000, jpeg / 1000 % 1000, jpeg % 1000) + ", libwebp " + Av(unsigned(WebPGetEncoderVersion())) +
           ", giflib " + Dotted(GIFLIB_MAJOR, GIFLIB_MINOR, GIFLIB_RELEASE) + ", libimagequant " +
           LIQ_VERSION_STRING + "\n";
    std::string why;
    const media::Module* module = media::LoadModule(why);
    out += (module ? module->Versions() : "FFmpeg: " + why) + "\n";
    return out;
}

}  // namespace duvivu
