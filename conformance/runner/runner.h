// The scenario runner: the same source is built against our software GDI
// and, with mingw-w64, against the system's GDI (Wine's, for the
// comparison).  Every scenario draws, then writes what it drew as 32-bpp
// top-down rows read back through GetDIBits, so that both builds produce
// records in one canonical form whatever the surface's own format.
//
// A record is named "group|frame": the comparison prints one line per group
// (a format pair, an effect run) and names the first frame that differs.
// Values that are not pixels (return codes, colours, rectangles) are written
// as records one row high, one value per "pixel".
#pragma once

#include <gdi/gdi.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace conf {

using namespace gdi;

// ---- output ----------------------------------------------------------------
// The file starts with "DVCF" and a version word; a record is a 16-bit name
// length, the name, width and height as 32-bit signed, then width * height
// 32-bit values, all little-endian.
class Sink {
public:
    explicit Sink(std::FILE* f);
    void Write(const std::string& name, int width, int height, const std::uint32_t* values);
    void Values(const std::string& name, std::initializer_list<std::int64_t> values);
    void Values(const std::string& name, const std::vector<std::uint32_t>& values);
    std::size_t Count() const { return count_; }

private:
    std::FILE* f_;
    std::size_t count_ = 0;
};

// ---- what differs between the two builds (host.cpp) ------------------------
// The screen's bits per pixel; the software GDI can be set to 8, 16, 24 or
// 32, the system's display is what it is (false when it cannot be had).
bool SetDisplayDepth(int bitsPerPixel);
int DisplayDepth();
// A hook called at every pause of the effects' busy wait (each pause asks
// the counter's frequency once); the clock then runs fast so that no pause
// takes real time.  Null removes it.
using PauseHook = void (*)(void* user);
void SetPauseHook(PauseHook hook, void* user);
const char* BuildName();

// ---- surfaces --------------------------------------------------------------
// The formats the primitives are tried on.
enum class Format { Mono, Dib1, Dib8, Dib16, Dib565, Dib24, Dib32, Ddb };
inline constexpr Format kAllFormats[] = {Format::Mono,   Format::Dib1,  Format::Dib8,  Format::Dib16,
                                         Format::Dib565, Format::Dib24, Format::Dib32, Format::Ddb};
const char* FormatName(Format f);
int FormatBits(Format f);

// Sixteen colours the pictures are made of, so that a background colour can
// match some pixels exactly; the 8-bpp table starts with them.
extern const COLORREF kBaseColors[16];
// The colour tables of the 1- and 8-bpp DIB sections.
void FormatColorTable(Format f, RGBQUAD* table, int& count);

struct Surface {
    Format format = Format::Dib32;
    int width = 0, height = 0;
    HBITMAP bitmap = nullptr;
    HDC dc = nullptr;
    HGDIOBJ old = nullptr;
    void* bits = nullptr;  // DIB sections only
    int stride = 0;

    Surface() = default;
    Surface(Format f, int w, int h, std::uint32_t seed = 0);
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    bool Ok() const { return bitmap && dc; }
    // Fills the picture from seed: base colours and raw values mixed.
    void Fill(std::uint32_t seed);
    // Reads the picture back as 32-bpp top-down rows (bitmap deselected for
    // the read, as GetDIBits asks).
    std::vector<std::uint32_t> Read() const;
    void Capture(Sink& sink, const std::string& name) const;
};

// 32-bpp top-down rows of bmp through GetDIBits; the bitmap must not be
// selected (see Surface::Read).  Unread pixels keep a marker value.
std::vector<std::uint32_t> ReadBitmap(HBITMAP bmp, int width, int height);

inline constexpr std::uint32_t kUnread = 0xDEADBEEFu;

std::uint32_t Hash(std::uint32_t a, std::uint32_t b = 0, std::uint32_t c = 0);
std::string Hex(std::uint32_t v, int digits = 8);

// A vector of values as a record.
struct ValueList {
    std::vector<std::uint32_t> v;
    ValueList& operator<<(std::int64_t x) {
        v.push_back(std::uint32_t(x));
        return *this;
    }
    ValueList& Rect(const RECT& r) { return *this << r.left << r.top << r.right << r.bottom; }
};

// The region as a mask over (0, 0, w, h): 1 inside, 0 outside, then its box
// and complexity.
std::vector<std::uint32_t> RegionMask(HRGN rgn, int width, int height);

// Runs one call that animates onto dest through the library's status
// callback and pauses, capturing dest as "group|reportN=P" at every report
// and "group|pauseN" at every pause.  The first report at or past stopAt
// stops the run.
struct WatchedRun {
    int result = 0;
    int reports = 0, pauses = 0;
    ValueList percents;
    // result, reports, pauses, then the percentages, onto `to`.
    void AppendTo(ValueList& to) const;
};
WatchedRun Watch(Sink& sink, const Surface& dest, const std::string& group, const std::function<int()>& run,
                 std::uint32_t stopAt = 1000);

// ---- scenario families -----------------------------------------------------
void RunRop3(Sink& sink);
void RunPatternBrushes(Sink& sink);
void RunHatchBrushes(Sink& sink);
void RunMonoConversions(Sink& sink);
void RunStretch(Sink& sink);
void RunOutside(Sink& sink);
void RunClipping(Sink& sink);
void RunScroll(Sink& sink);
void RunPalettes(Sink& sink);
void RunDibits(Sink& sink);
void RunShapes(Sink& sink);
void RunEffects(Sink& sink);
void RunEffectVariants(Sink& sink);
void RunAlphaBlend(Sink& sink);
void RunPaintBitmap(Sink& sink);
void RunFills(Sink& sink);
void RunText3d(Sink& sink);
void RunText(Sink& sink);
void RunPaths(Sink& sink);
void RunDrawText(Sink& sink);
void RunShapes3d(Sink& sink);
// Seeds first..last of the random programs (random.cpp); with pictures, every
// call's whole picture is written before its record as well.
void RunRandomPrograms(Sink& sink, std::uint32_t first, std::uint32_t last, bool pictures);

}  // namespace conf
