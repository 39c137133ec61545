// Pictures in: PNG through libpng's simplified reader, JPEG through
// libjpeg-turbo straight into B, G, R, A (CMYK ones through their inks); fitting to the output size; the
// two built-in pictures.
#include <duvivu/render.h>

#include <png.h>

#include <csetjmp>
#include <cmath>
#include <cstdio>
#include <cstring>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>
#include <webp/decode.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <memory>
#include <optional>
#include <vector>

namespace duvivu {

namespace {
// 2^28 is 268,435,456 pixels, or 1 GiB at four bytes each. It is atomic because the setter and the
// loaders may run on different threads.
std::atomic<std::uint64_t> gMaxPixels{std::uint64_t(1) << 28};
}  // namespace

void SetMaxPicturePixels(std::uint64_t pixels) { gMaxPixels.store(pixels); }
std::uint64_t MaxPicturePixels() { return gMaxPixels.load(); }

// An empty string means the size is accepted, and a picture exactly at the limit still passes. The
// limit is read at each call, so a change applies from the next check on.
std::string PixelLimitMessage(std::uint64_t w, std::uint64_t h, const std::string& what) {
    if (w * h <= MaxPicturePixels()) return {};
    return what + " is " + std::to_string(w) + "x" + std::to_string(h) + " (" + std::to_string(w * h) +
           " pixels), beyond the limit of " + std::to_string(MaxPicturePixels()) + " pixels (--max-pixels)";
}

namespace {

// unique_ptr does not call its deleter on a null pointer, so a failed fopen never reaches fclose.
struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// Called by the loaders once the header is read and before the pixels are allocated, so a huge
// declared size costs no memory. The sides are checked first, which bounds the factors multiplied
// in PixelLimitMessage. On success error is left empty.
bool SizeAcceptable(std::uint64_t w, std::uint64_t h, std::string& error) {
    if (w == 0 || h == 0 || w > std::uint64_t(kMaxSide) || h > std::uint64_t(kMaxSide)) {
        error = "the picture is " + std::to_string(w) + "x" + std::to_string(h) +
                ", beyond the limit of 16384 pixels a side";
        return false;
    }
    error = PixelLimitMessage(w, h, "the picture");
    return error.empty();
}

// Straight alpha composed over an opaque colour; the screen has no alpha of
// its own.
void ComposeOver(Image& img, std::uint32_t background) {
    for (std::uint32_t& p : img.pixels) {
        const std::uint32_t a = p >> 24;
        // An opaque pixel would come out unchanged, so the arithmetic is spared.
        if (a == 255) continue;
        const auto mix = [a, p, background](int shift) {
            const std::uint32_t c = (p >> shift) & 0xFF, b = (background >> shift) & 0xFF;
            // Adding 127 before the division rounds to nearest. With c = 200, a = 128 and b = 0
            // this gives (25600 + 127) / 255 = 100. The division binds tighter than the shift, so
            // the channel is rounded before it moves into place.
            return (c * a + b * (255 - a) + 127) / 255 << shift;
        };
        p = 0xFF000000u | mix(16) | mix(8) | mix(0);
    }
}

// Uses libpng's two-step reading: the first call yields the size, the second writes the pixels
// into a buffer allocated in between. out is assigned only at the end, so a failure leaves the
// caller's picture as it was.
bool LoadPng(const std::string& path, Image& out, std::string& error, std::uint32_t background) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        error = std::string("not a valid PNG picture (") + image.message + ")";
        return false;
    }
    if (!SizeAcceptable(image.width, image.height, error)) {
        // Once the header has been read libpng holds state for the image, and giving up before the
        // finishing call means releasing it here.
        png_image_free(&image);
        return false;
    }
    // Whatever the file's own colour type, libpng converts to four 8-bit channels with straight
    // alpha, which is what ComposeOver expects.
    image.format = PNG_FORMAT_BGRA;
    Image img;
    img.width = int(image.width);
    img.height = int(image.height);
    img.pixels.resize(std::size_t(img.width) * std::size_t(img.height));
    // A row stride of 0 tells libpng that rows follow each other without gaps, as they do in
    // img.pixels.
    if (!png_image_finish_read(&image, nullptr, img.pixels.data(), 0, nullptr)) {
        error = std::string("not a valid PNG picture (") + image.message + ")";
        png_image_free(&image);
        return false;
    }
    ComposeOver(img, background);
    out = std::move(img);
    return true;
}

// mgr has to stay the first member: libjpeg knows only the jpeg_error_mgr, and JpegFail casts that
// pointer back to the whole struct to reach jump and message.
struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg requires that error_exit does not return. The message is formatted into the JpegError
// first, because the setjmp branch in LoadJpeg destroys cinfo before it builds its error text.
void JpegFail(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// libjpeg carries on over damaged data with a warning and grey pixels; a
// damaged picture is refused instead.
void JpegMessage(j_common_ptr cinfo, int level) {
    // A negative level marks a warning about corrupt data; levels from 0 up are trace messages and
    // are dropped.
    if (level < 0) JpegFail(cinfo);
}

// Takes no background, since a JPEG has no alpha and both output paths produce opaque pixels.
bool LoadJpeg(FILE* f, Image& out, std::string& error) {
    jpeg_decompress_struct cinfo{};
    JpegError err{};
    // jpeg_std_error fills in the default handlers, so the two replacements must come after it.
    // All of this precedes jpeg_create_decompress, which can already report an error.
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = JpegFail;
    err.mgr.emit_message = JpegMessage;
    Image img;  // declared before setjmp so that its storage is freed on the jump
    // Any libjpeg failure below, or a warning through JpegMessage, comes back here with a nonzero
    // value. cinfo starts zeroed, so destroying it is valid even when the creation itself failed.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        error = std::string("not a valid JPEG picture (") + err.message + ")";
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, f);
    jpeg_read_header(&cinfo, TRUE);
    if (!SizeAcceptable(cinfo.image_width, cinfo.image_height, error)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    // libjpeg turns YCCK into CMYK but CMYK into nothing else; the inks are
    // taken off white here.  Adobe's writers store them inverted (0 = full
    // ink) and say so with their marker.
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    // Inverted samples already say how much light is left (255 = no ink), which is the form the
    // loop below works in; the others are turned into it first.
    const bool inverted = cmyk && cinfo.saw_Adobe_marker;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    jpeg_start_decompress(&cinfo);
    img.width = int(cinfo.output_width);
    img.height = int(cinfo.output_height);
    img.pixels.resize(std::size_t(img.width) * std::size_t(img.height));
    while (cinfo.output_scanline < cinfo.output_height) {
        // Each scanline is decoded straight into its final row, which has room because both output
        // formats take four bytes a pixel.
        std::uint32_t* out = &img.pixels[std::size_t(cinfo.output_scanline) * img.width];
        JSAMPROW row = reinterpret_cast<JSAMPROW>(out);
        jpeg_read_scanlines(&cinfo, &row, 1);
        if (cmyk) {
            // Four bytes a pixel in place, C, M, Y, K in memory order.
            for (int x = 0; x < img.width; ++x) {
                const std::uint8_t* p = reinterpret_cast<const std::uint8_t*>(out + x);
                // All four samples are copied out before out[x] is written, because that write
                // replaces the same four bytes.
                std::uint32_t c = p[0], m = p[1], y = p[2], k = p[3];
                if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
                // The light a colour ink leaves is scaled by the light black leaves: v = 100 with
                // k = 128 gives (12800 + 127) / 255 = 50. Cyan governs red, magenta green and
                // yellow blue.
                const auto channel = [k](std::uint32_t v) { return (v * k + 127) / 255; };
                out[x] = 0xFF000000u | channel(c) << 16 | channel(m) << 8 | channel(y);
            }
        }
    }
    // Finishing can still raise an error, and the jump then does the destroying; img is handed
    // over only after it succeeds.
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    out = std::move(img);
    return true;
}

// A WebP still, decoded by libwebp (FFmpeg's WebP decoder aborts the
// process on some damaged files); nothing when the file is a RIFF file of
// another kind.
bool Refused(std::string& error, const char* why) {
    // The false becomes an optional that holds a value when LoadWebp returns it, so it reads as a
    // refusal and not as "another kind of file".
    error = why;
    return false;
}

// Has three outcomes: true with out filled, false with the reason in error, and nullopt with error
// untouched. It reads f from its current position, so the caller has to rewind first.
std::optional<bool> LoadWebp(FILE* f, Image& out, std::string& error, std::uint32_t background) {
    std::vector<std::uint8_t> data;
    std::uint8_t chunk[65536];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) {
        data.insert(data.end(), chunk, chunk + n);
        // Checked after each chunk, so memory stops growing within 64 KB of the limit.
        if (data.size() > (std::size_t(1) << 30)) return Refused(error, "the WebP file is larger than 1 GB");
    }
    // A RIFF file starts with a 4-byte tag and a 4-byte length, which puts the form type at offset
    // 8 and needs at least 12 bytes.
    if (data.size() < 12 || std::memcmp(data.data() + 8, "WEBP", 4) != 0) return std::nullopt;
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(data.data(), data.size(), &features) != VP8_STATUS_OK)
        return Refused(error, "not a valid WebP picture");
    if (features.has_animation) return Refused(error, "an animated WebP picture (only still WebP pictures are read)");
    if (!SizeAcceptable(std::uint64_t(features.width), std::uint64_t(features.height), error)) return false;
    Image img;
    img.width = features.width;
    img.height = features.height;
    img.pixels.resize(std::size_t(img.width) * std::size_t(img.height));
    const std::size_t stride = std::size_t(img.width) * 4;
    if (!WebPDecodeBGRAInto(data.data(), data.size(), reinterpret_cast<std::uint8_t*>(img.pixels.data()),
                            stride * std::size_t(img.height), int(stride)))
        return Refused(error, "not a valid WebP picture (its image data does not decode)");
    ComposeOver(img, background);
    out = std::move(img);
    return true;
}

// Separable resampling with a tent filter widened to the scale factor, so
// that it interpolates when enlarging and averages areas when reducing.
struct Taps {
    // First source index for each output sample; Resample relies on these never decreasing.
    std::vector<int> start;
    std::vector<int> count;
    std::vector<float> weight;  // count[i] weights per output sample, at stride `stride`
    int stride = 0;
};

// Maps dstSize output samples onto the source interval that starts at srcOrigin and is srcExtent
// long. Each sample's weights are normalised to sum to 1, so brightness is kept even where the
// filter is cut off at a border.
Taps MakeTaps(double srcOrigin, double srcExtent, int srcSize, int dstSize) {
    Taps t;
    const double scale = srcExtent / dstSize;
    // The tent never gets narrower than one source pixel to each side, which makes enlarging plain
    // linear interpolation.
    const double support = std::max(1.0, scale);
    t.stride = int(std::ceil(support)) * 2 + 2;
    t.start.resize(std::size_t(dstSize));
    t.count.resize(std::size_t(dstSize));
    t.weight.assign(std::size_t(dstSize) * std::size_t(t.stride), 0.0f);
    for (int i = 0; i < dstSize; ++i) {
        // The halves convert between pixel centres and indices. Enlarging 2 pixels to 4 has scale
        // 0.5, so output 1 lies at 1.5 * 0.5 - 0.5 = 0.25 and weighs pixels 0 and 1 by 0.75 and
        // 0.25.
        const double centre = srcOrigin + (i + 0.5) * scale - 0.5;
        // lo and hi enclose the pixels strictly inside the support, where the tent is above zero.
        // Reducing 4 to 2, output 0 has centre 0.5 and support 2: indices -1 to 2, clipped to 0 to
        // 2, with weights 0.75, 0.75 and 0.25 before normalising.
        int lo = int(std::floor(centre - support)) + 1;
        int hi = int(std::ceil(centre + support)) - 1;
        lo = std::max(lo, 0);
        hi = std::min(hi, srcSize - 1);
        if (hi - lo + 1 > t.stride) hi = lo + t.stride - 1;
        double sum = 0;
        float* w = &t.weight[std::size_t(i) * std::size_t(t.stride)];
        for (int s = lo; s <= hi; ++s) {
            const double v = std::max(0.0, 1.0 - std::abs(s - centre) / support);
            w[s - lo] = float(v);
            sum += v;
        }
        if (sum <= 0) {  // a sample between pixels at the very edge: take the nearest
            lo = hi = std::clamp(int(std::lround(centre)), 0, srcSize - 1);
            w[0] = 1.0f;
            sum = 1;
        }
        for (int s = 0; s <= hi - lo; ++s) w[s] = float(w[s] / sum);
        t.start[std::size_t(i)] = lo;
        t.count[std::size_t(i)] = hi - lo + 1;
    }
    return t;
}

// Resamples the part (sx, sy, sw, sh) of src to dw x dh.
Image Resample(const Image& src, double sx, double sy, double sw, double sh, int dw, int dh) {
    // Works in two passes, across and then down, so the cost per pixel grows with the sum of the
    // two tap counts and not their product. Source alpha is ignored and the result is opaque.
    const Taps tx = MakeTaps(sx, sw, src.width, dw);
    const Taps ty = MakeTaps(sy, sh, src.height, dh);
    // Horizontal pass over the rows the vertical pass needs.
    const int rowLo = ty.start.front();
    const int rowHi = ty.start.back() + ty.count.back() - 1;
    const int rows = rowHi - rowLo + 1;
    // Three floats a pixel in B, G, R order; keeping them unrounded between the passes means
    // rounding happens only once.
    std::vector<float> mid(std::size_t(rows) * std::size_t(dw) * 3);
    for (int y = 0; y < rows; ++y) {
        const std::uint32_t* in = &src.pixels[std::size_t(rowLo + y) * std::size_t(src.width)];
        float* o = &mid[std::size_t(y) * std::size_t(dw) * 3];
        for (int x = 0; x < dw; ++x) {
            const float* w = &tx.weight[std::size_t(x) * std::size_t(tx.stride)];
            float b = 0, g = 0, r = 0;
            for (int k = 0; k < tx.count[std::size_t(x)]; ++k) {
                const std::uint32_t p = in[tx.start[std::size_t(x)] + k];
                b += w[k] * float(p & 0xFF);
                g += w[k] * float((p >> 8) & 0xFF);
                r += w[k] * float((p >> 16) & 0xFF);
            }
            o[x * 3] = b;
            o[x * 3 + 1] = g;
            o[x * 3 + 2] = r;
        }
    }
    Image out;
    out.width = dw;
    out.height = dh;
    out.pixels.resize(std::size_t(dw) * std::size_t(dh));
    const auto to8 = [](float v) { return std::uint32_t(std::clamp(int(std::lround(v)), 0, 255)); };
    for (int y = 0; y < dh; ++y) {
        const float* w = &ty.weight[std::size_t(y) * std::size_t(ty.stride)];
        std::uint32_t* o = &out.pixels[std::size_t(y) * std::size_t(dw)];
        for (int x = 0; x < dw; ++x) {
            float b = 0, g = 0, r = 0;
            for (int k = 0; k < ty.count[std::size_t(y)]; ++k) {
                // mid begins at source row rowLo, so the absolute row from the taps is shifted
                // down by it.
                const float* m = &mid[(std::size_t(ty.start[std::size_t(y)] - rowLo + k) * std::size_t(dw) + x) * 3];
                b += w[k] * m[0];
                g += w[k] * m[1];
                r += w[k] * m[2];
            }
            o[x] = 0xFF000000u | to8(r) << 16 | to8(g) << 8 | to8(b);
        }
    }
    return out;
}

}  // namespace

// Chooses the decoder by the file's first bytes and never by its name. background matters only to
// the formats that can carry alpha, PNG and WebP.
bool LoadImage(const std::string& path, Image& out, std::string& error, std::uint32_t background) {
    FilePtr f(std::fopen(path.c_str(), "rb"));
    if (!f) {
        error = std::strerror(errno);
        return false;
    }
    unsigned char magic[8] = {};
    const std::size_t n = std::fread(magic, 1, sizeof magic, f.get());
    if (n >= 8 && png_sig_cmp(magic, 0, 8) == 0) {
        // LoadPng opens the file again by its path, so this handle is closed first.
        f.reset();
        return LoadPng(path, out, error, background);
    }
    if (n >= 3 && magic[0] == 0xFF && magic[1] == 0xD8 && magic[2] == 0xFF) {
        std::rewind(f.get());
        return LoadJpeg(f.get(), out, error);
    }
    if (n >= 4 && std::memcmp(magic, "RIFF", 4) == 0) {
        std::rewind(f.get());
        // The condition asks whether there is an answer, not whether it is true: a refused WebP
        // returns false here with its own message, and only another kind of RIFF file goes on to
        // the general error.
        if (auto webp = LoadWebp(f.get(), out, error, background)) return *webp;
    }
    error = n == 0 && std::ferror(f.get()) ? std::strerror(errno) : "neither a PNG nor a JPEG picture";
    return false;
}

// Contain keeps the whole picture and adds bars, Cover fills the output and crops, and Stretch
// ignores the proportions. A picture already of the right size is returned as a copy.
Image FitImage(const Image& src, int width, int height, Fit fit, std::uint32_t background) {
    if (src.width == width && src.height == height) return src;
    switch (fit) {
    case Fit::Stretch:
        return Resample(src, 0, 0, src.width, src.height, width, height);
    case Fit::Cover: {
        // The larger ratio makes both sides fill the output, and the surplus is cut equally from
        // both ends. For 1920x1080 into 1000x1000, s is 0.926, the part taken is 1080x1080 and it
        // starts at x = 420.
        const double s = std::max(double(width) / src.width, double(height) / src.height);
        const double sw = width / s, sh = height / s;
        return Resample(src, (src.width - sw) / 2, (src.height - sh) / 2, sw, sh, width, height);
    }
    case Fit::Contain:
        break;
    }
    // The smaller ratio makes both sides fit: 1920x1080 into 1280x1280 becomes 1280x720, with 280
    // rows of background above and below.
    const double s = std::min(double(width) / src.width, double(height) / src.height);
    // The clamp keeps at least one pixel of a very thin picture: 10000x1 into 100x100 would
    // otherwise round to a height of 0.
    const int dw = std::clamp(int(std::lround(src.width * s)), 1, width);
    const int dh = std::clamp(int(std::lround(src.height * s)), 1, height);
    const Image scaled = Resample(src, 0, 0, src.width, src.height, dw, dh);
    Image out;
    out.width = width;
    out.height = height;
    out.pixels.assign(std::size_t(width) * std::size_t(height), 0xFF000000u | (background & 0xFFFFFFu));
    // When the space left over is odd, the extra pixel goes to the right or the bottom.
    const int ox = (width - dw) / 2, oy = (height - dh) / 2;
    for (int y = 0; y < dh; ++y)
        std::memcpy(&out.pixels[std::size_t(oy + y) * std::size_t(width) + std::size_t(ox)],
                    &scaled.pixels[std::size_t(y) * std::size_t(dw)], std::size_t(dw) * sizeof(std::uint32_t));
    return out;
}

// Draws picture 1 for which = 1 and the other picture for any other value. Everything is computed
// from the size, so the same arguments give the same pixels.
Image BuiltinPicture(int which, int width, int height) {
    Image img;
    img.width = width;
    img.height = height;
    img.pixels.resize(std::size_t(width) * std::size_t(height));
    // unit is a tenth of the shorter side, so the shapes keep their proportions at any size; the
    // floor of 1 keeps it above zero for the divisions below.
    const double cx = width / 2.0, cy = height / 2.0, unit = std::max(1, std::min(width, height)) / 10.0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint32_t r, g, b;
            if (which == 1) {
                // Warm: an orange-to-red sky, a yellow sun, dark diagonal stripes below.
                r = 200 + 55 * unsigned(x) / unsigned(std::max(1, width - 1));
                // Falls from 150 at the top to 40 at the bottom, so the unsigned subtraction
                // cannot wrap. The max avoids dividing by zero in a picture one pixel high.
                g = 150 - 110 * unsigned(y) / unsigned(std::max(1, height - 1));
                b = 30;
                // Distance from a centre 30% across and 35% down; the sun's radius of 2.2 units is
                // 220 pixels in a 1000x1000 picture.
                const double sun = std::hypot(x - width * 0.3, y - height * 0.35);
                if (sun < unit * 2.2) {
                    r = 255, g = 235, b = 90;
                } else if (y > height * 0.7 && int((x + y) / std::max(1.0, unit * 0.6)) % 2 == 0) {
                    r = 90, g = 30, b = 20;
                }
            } else {
                // Cool: blue and teal rings over a dark checkerboard.
                const double d = std::hypot(x - cx, y - cy) / unit;
                // Bands alternate every 2/3 of a unit outwards from the centre, beginning with a
                // filled disc.
                const bool ring = int(d * 1.5) % 2 == 0;
                const bool check = (int(x / (unit * 0.8)) + int(y / (unit * 0.8))) % 2 == 0;
                if (ring) {
                    // Green rises with the distance and is capped at 90 + 160 = 250 from 8 units
                    // out, so it stays within its byte.
                    r = 20, g = 90 + unsigned(std::min(d * 20, 160.0)), b = 230;
                } else {
                    r = check ? 10 : 30, g = check ? 30 : 60, b = check ? 70 : 110;
                }
            }
            img.pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)] = 0xFF000000u | r << 16 | g << 8 | b;
        }
    }
    return img;
}

}  // namespace duvivu
