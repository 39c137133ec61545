// conformance-runner FAMILY OUT: runs one family of scenarios (or "all") and
// writes its records to OUT.  "list" prints the families.
// conformance-runner random OUT [FIRST-LAST]: the random programs of those
// seeds (by default the range CI runs); "random-pictures" also writes every
// call's picture, to see where a difference is; "random-range" prints the
// default range.
#include "runner.h"

#include <kernel/dizazi15d.h>

#include <cstdlib>
#include <cstring>

namespace {

// One row of the table that main walks: the word matched against the command line and the function
// that writes that family's records to the sink it is given.
struct Family {
    const char* name;
    void (*run)(conf::Sink&);
};

// Table order is the order in which "list" prints and "all" runs, so moving a row reorders the
// records in a full run's output.
constexpr Family kFamilies[] = {
    {"rop3", conf::RunRop3},
    {"pattern", conf::RunPatternBrushes},
    {"hatch", conf::RunHatchBrushes},
    {"mono", conf::RunMonoConversions},
    {"stretch", conf::RunStretch},
    {"outside", conf::RunOutside},
    {"clip", conf::RunClipping},
    {"scroll", conf::RunScroll},
    {"palette", conf::RunPalettes},
    {"dibits", conf::RunDibits},
    {"shapes", conf::RunShapes},
    {"effects", conf::RunEffects},
    {"effect-variants", conf::RunEffectVariants},
    {"alpha", conf::RunAlphaBlend},
    {"paintbitmap", conf::RunPaintBitmap},
    {"fills", conf::RunFills},
    {"text3d", conf::RunText3d},
    {"text", conf::RunText},
    {"paths", conf::RunPaths},
    {"drawtext", conf::RunDrawText},
    {"shapes3d", conf::RunShapes3d},
};

// The seeds CI compares.
constexpr std::uint32_t kRandomFirst = 0, kRandomLast = 1999;

bool ParseRange(const char* text, std::uint32_t& first, std::uint32_t& last) {
    char* end = nullptr;
    const unsigned long a = std::strtoul(text, &end, 10);
    if (end == text) return false;
    unsigned long b = a;
    if (*end == '-') {
        const char* rest = end + 1;
        b = std::strtoul(rest, &end, 10);
        if (end == rest) return false;
    }
    if (*end || b < a || b > 0xFFFFFFFFul) return false;
    first = std::uint32_t(a);
    last = std::uint32_t(b);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "list") == 0) {
        for (const Family& f : kFamilies) std::printf("%s\n", f.name);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "random-range") == 0) {
        std::printf("%u-%u\n", unsigned(kRandomFirst), unsigned(kRandomLast));
        return 0;
    }
    const bool random = argc >= 3 && (std::strcmp(argv[1], "random") == 0 || std::strcmp(argv[1], "random-pictures") == 0);
    std::uint32_t first = kRandomFirst, last = kRandomLast;
    if (!(argc == 3 || (random && argc == 4 && ParseRange(argv[3], first, last)))) {
        std::fprintf(stderr, "usage: %s FAMILY|all|list OUT\n       %s random|random-pictures OUT [FIRST-LAST]\n",
                     argv[0], argv[0]);
        return 2;
    }
    // The reference display is 32 bpp; the software GDI's screen is set to match.
    if (!conf::SetDisplayDepth(32)) {
        std::fprintf(stderr, "%s: the display is %d bpp, not 32\n", conf::BuildName(), conf::DisplayDepth());
        return 3;
    }
    std::FILE* out = std::fopen(argv[2], "wb");
    if (!out) {
        std::perror(argv[2]);
        return 2;
    }
    conf::Sink sink(out);
    bool found = random;
    if (random) conf::RunRandomPrograms(sink, first, last, argv[1][6] == '-');
    for (const Family& f : kFamilies) {
        if (std::strcmp(argv[1], "all") != 0 && std::strcmp(argv[1], f.name) != 0) continue;
        found = true;
        f.run(sink);
    }
    // The library must release everything it made.
    if (found) sink.Values("ledger|live", {std::int64_t(dz::LiveCount())});
    std::fclose(out);
    if (!found) {
        std::fprintf(stderr, "unknown family %s\n", argv[1]);
        return 2;
    }
    std::printf("%s %s: %zu records\n", conf::BuildName(), argv[1], sink.Count());
    return 0;
}
