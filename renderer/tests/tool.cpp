/*
 * Runs the built program as a child process and reads and writes the pictures and animations that
 * tests compare. Child output goes through temporary files that are read back once the child has
 * ended. The picture helpers share one pixel form, a 32-bit value 0xAARRGGBB, which lies in memory
 * as B, G, R, A on a little-endian machine, so each codec is asked for that byte order and buffers
 * are copied without conversion. The decoders append to the Animation they are given, and the
 * comparison helpers look only at the three colour channels.
 */
#include "tool.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gif_lib.h>
#include <png.h>
#include <webp/demux.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

extern char** environ;

namespace duvivu::test {

namespace fs = std::filesystem;

namespace {
// program and its arguments as posix_spawn takes them; `all` keeps the strings.
std::vector<char*> Argv(std::vector<std::string>& all, const std::string& program,
                        const std::vector<std::string>& args) {
    // The pointers returned refer to the strings in `all`, so it must stay alive and unchanged
    // until the spawn call has returned. It is filled completely before the first pointer is
    // taken, because growing it later could move the strings.
    all = {program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    return argv;
}

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
}  // namespace

// Files rather than pipes take the output, so a child that writes a lot on both streams cannot
// block while the parent waits for it. A program that cannot be spawned leaves status at its
// initial -1.
RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::string& stdoutPath) {
    RunResult r;
    // mkstemp replaces the X's in place, so these must be writable arrays, and afterwards they
    // hold the real names used for reading and unlinking.
    char outName[] = "/tmp/duvivu-test-out-XXXXXX";
    char errName[] = "/tmp/duvivu-test-err-XXXXXX";
    const int outFd = stdoutPath.empty() ? mkstemp(outName) : ::open(stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int errFd = mkstemp(errName);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard input is empty, so a child that reads it gets end of file instead of waiting on the
    // terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outFd, 1);
    posix_spawn_file_actions_adddup2(&actions, errFd, 2);
    std::vector<std::string> all;
    std::vector<char*> argv = Argv(all, program, args);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(outFd);
    ::close(errFd);
    if (spawned == 0) {
        int status = 0;
        rusage usage{};
        // wait4 rather than waitpid, as it also reports the resource use of this one child. A
        // child killed by signal 9 gives status 128 + 9 = 137.
        wait4(pid, &status, 0, &usage);
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        r.maxRssKb = usage.ru_maxrss;
    }
    if (stdoutPath.empty()) {
        r.out = Slurp(outName);
        ::unlink(outName);
    }
    r.err = Slurp(errName);
    ::unlink(errName);
    return r;
}

RunResult RunTool(const std::vector<std::string>& args, const std::string& stdoutPath) {
    return RunProgram(DUVIVU_EXE, args, stdoutPath);
}

// Polls `ready` every 5 ms. Unlike RunProgram, a death by signal is negative here: SIGINT gives
// -2, which keeps it distinct from a tool that catches the signal and exits with 130.
int InterruptTool(const std::vector<std::string>& args, const std::function<bool()>& ready, int sig) {
    std::vector<std::string> all;
    std::vector<char*> argv = Argv(all, DUVIVU_EXE, args);
    pid_t pid = -1;
    if (posix_spawn(&pid, DUVIVU_EXE, nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    while (!ready()) {
        // With WNOHANG, 0 means the child is still running; anything else means there is no
        // process left to signal.
        if (waitpid(pid, &status, WNOHANG) != 0) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill(pid, sig);
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

TempDir::TempDir() {
    char name[] = "/tmp/duvivu-test-XXXXXX";
    path_ = mkdtemp(name);
}

TempDir::~TempDir() {
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

std::vector<std::string> TempDir::List() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(path_)) names.push_back(e.path().filename().string());
    // Directory iteration has no fixed order, so sorting is what lets tests compare the list with
    // a literal one.
    std::sort(names.begin(), names.end());
    return names;
}

// Red is 200 to 249, green 0 to 99 and blue 20, against PatternB's red 10, green 120 to 219 and
// blue 150 or 230, so the ranges never meet in any channel. Pixel (0, 0) is 0xFFC80014 here and
// 0xFF0A7896 there.
Image PatternA(int w, int h) {
    Image img;
    img.width = w;
    img.height = h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.pixels.push_back(0xFF000000u | std::uint32_t(200 + (x * 37 + y) % 50) << 16 |
                                 std::uint32_t((x + y * 3) % 100) << 8 | 20);
    return img;
}

Image PatternB(int w, int h) {
    Image img;
    img.width = w;
    img.height = h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.pixels.push_back(0xFF000000u | 10u << 16 | std::uint32_t(120 + (x * 5 + y * 11) % 100) << 8 |
                                 std::uint32_t(150 + ((x / 4 + y / 4) % 2) * 80));
    return img;
}

bool WritePngFile(const std::string& path, const Image& img) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(img.width);
    image.height = png_uint_32(img.height);
    image.format = PNG_FORMAT_BGRA;
    return png_image_write_to_file(&image, path.c_str(), 0, img.pixels.data(), 0, nullptr) != 0;
}

namespace {

// A JPEG of w x h, four bytes a pixel in `in` space, rows from `rows`;
// `colorspace` sets what it is coded as.
bool WriteJpeg(const std::string& path, int w, int h, J_COLOR_SPACE in, const std::uint8_t* rows, int quality,
               void (*colorspace)(jpeg_compress_struct&)) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = JDIMENSION(w);
    cinfo.image_height = JDIMENSION(h);
    cinfo.input_components = 4;
    cinfo.in_color_space = in;
    // The defaults depend on in_color_space, so that is set first; they also choose the coded
    // colour space, so the callback must come after them to have effect.
    jpeg_set_defaults(&cinfo);
    if (colorspace) colorspace(cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rows + std::size_t(cinfo.next_scanline) * std::size_t(w) * 4);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // Buffered data may reach the disk only at the close, so its result counts as part of the
    // write.
    return std::fclose(f) == 0;
}

}  // namespace

bool WriteJpegFile(const std::string& path, const Image& img, int quality) {
    return WriteJpeg(path, img.width, img.height, JCS_EXT_BGRX,
                     reinterpret_cast<const std::uint8_t*>(img.pixels.data()), quality, nullptr);
}

bool WriteCmykJpegFile(const std::string& path, int w, int h, const std::vector<std::uint8_t>& samples, bool ycck,
                       bool adobeMarker) {
    // jpeg_set_colorspace turns Adobe's marker on for CMYK, so it has to be cleared afterwards.
    const auto plain = [](jpeg_compress_struct& c) {
        jpeg_set_colorspace(&c, JCS_CMYK);
        c.write_Adobe_marker = FALSE;
    };
    const auto adobe = [](jpeg_compress_struct& c) { jpeg_set_colorspace(&c, JCS_CMYK); };
    const auto adobeYcck = [](jpeg_compress_struct& c) { jpeg_set_colorspace(&c, JCS_YCCK); };
    // The unary plus turns each captureless lambda into a plain function pointer, giving the
    // branches one common type.
    void (*colorspace)(jpeg_compress_struct&) = ycck ? +adobeYcck : adobeMarker ? +adobe : +plain;
    if (ycck && !adobeMarker) return false;  // only Adobe's marker tells YCCK apart
    return WriteJpeg(path, w, h, JCS_CMYK, samples.data(), 100, colorspace);
}

bool ReadPngFile(const std::string& path, Image& out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // Set between the two read calls: the first fills in the size and stored format, and this
    // makes the second convert whatever is stored to B, G, R, A.
    image.format = PNG_FORMAT_BGRA;
    out.width = int(image.width);
    out.height = int(image.height);
    out.pixels.assign(std::size_t(out.width) * std::size_t(out.height), 0);
    return png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr) != 0;
}

bool DecodeWebp(const std::string& path, Animation& out) {
    const std::string bytes = Slurp(path);
    WebPData data{reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
    WebPAnimDecoderOptions options;
    WebPAnimDecoderOptionsInit(&options);
    options.color_mode = MODE_BGRA;
    WebPAnimDecoder* dec = WebPAnimDecoderNew(&data, &options);
    if (!dec) return false;
    WebPAnimInfo info;
    WebPAnimDecoderGetInfo(dec, &info);
    while (WebPAnimDecoderHasMoreFrames(dec)) {
        std::uint8_t* buf = nullptr;
        int timestamp = 0;
        if (!WebPAnimDecoderGetNext(dec, &buf, &timestamp)) {
            WebPAnimDecoderDelete(dec);
            return false;
        }
        Image img;
        img.width = int(info.canvas_width);
        img.height = int(info.canvas_height);
        img.pixels.resize(std::size_t(img.width) * std::size_t(img.height));
        // The buffer belongs to the decoder and is reused for the next frame, so the canvas is
        // copied out.
        std::memcpy(img.pixels.data(), buf, img.pixels.size() * 4);
        out.frames.push_back(std::move(img));
        out.endMs.push_back(timestamp);
    }
    WebPAnimDecoderDelete(dec);
    return true;
}

bool DecodeGif(const std::string& path, Animation& out) {
    int err = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &err);
    if (!gif) return false;
    if (DGifSlurp(gif) != GIF_OK) {
        DGifCloseFile(gif, &err);
        return false;
    }
    // One canvas is kept across the images: each is painted at its offset over what the earlier
    // ones left, and a copy of the whole becomes the frame.
    Image canvas;
    canvas.width = gif->SWidth;
    canvas.height = gif->SHeight;
    canvas.pixels.assign(std::size_t(canvas.width) * std::size_t(canvas.height), 0xFF000000u);
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& im = gif->SavedImages[i];
        // An image's own colour table takes precedence over the file's shared one.
        const ColorMapObject* map = im.ImageDesc.ColorMap ? im.ImageDesc.ColorMap : gif->SColorMap;
        for (int y = 0; y < im.ImageDesc.Height; ++y) {
            for (int x = 0; x < im.ImageDesc.Width; ++x) {
                const GifColorType c = map->Colors[im.RasterBits[y * im.ImageDesc.Width + x]];
                canvas.pixels[std::size_t(y + im.ImageDesc.Top) * std::size_t(canvas.width) +
                              std::size_t(x + im.ImageDesc.Left)] =
                    0xFF000000u | std::uint32_t(c.Red) << 16 | std::uint32_t(c.Green) << 8 | c.Blue;
            }
        }
        GraphicsControlBlock gcb{};
        // An image without a graphics control block gets a delay of 0.
        DGifSavedExtensionToGCB(gif, i, &gcb);
        out.frames.push_back(canvas);
        out.endMs.push_back(gcb.DelayTime);
    }
    DGifCloseFile(gif, &err);
    return true;
}

// A trailing part of a frame is dropped: at 64x48 a frame is 12288 bytes, so 30000 bytes give two
// frames and 5424 are left over. Both dimensions must be positive, or the offset would never
// advance.
std::vector<Image> SplitRaw(const std::string& bytes, int w, int h) {
    std::vector<Image> frames;
    const std::size_t size = std::size_t(w) * std::size_t(h) * 4;
    for (std::size_t at = 0; at + size <= bytes.size(); at += size) {
        Image img;
        img.width = w;
        img.height = h;
        img.pixels.resize(std::size_t(w) * std::size_t(h));
        std::memcpy(img.pixels.data(), bytes.data() + at, size);
        frames.push_back(std::move(img));
    }
    return frames;
}

bool SameRgb(const Image& a, const Image& b) {
    if (a.width != b.width || a.height != b.height || a.pixels.size() != b.pixels.size()) return false;
    for (std::size_t i = 0; i < a.pixels.size(); ++i)
        if ((a.pixels[i] ^ b.pixels[i]) & 0xFFFFFF) return false;
    return true;
}

double MeanDifference(const Image& a, const Image& b) {
    // A value far above the largest real mean, 255, makes any check for a small difference fail on
    // mismatched or empty pictures. Only pixel counts are compared, not width and height.
    if (a.pixels.size() != b.pixels.size() || a.pixels.empty()) return 1e9;
    double sum = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i)
        for (int s = 0; s < 24; s += 8)
            sum += std::abs(int((a.pixels[i] >> s) & 0xFF) - int((b.pixels[i] >> s) & 0xFF));
    // Averaged over three channels: a single pixel that is off by 30 in one channel gives 10.
    return sum / (3.0 * double(a.pixels.size()));
}

}  // namespace duvivu::test
