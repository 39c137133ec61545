// conformance-runner FAMILY OUT: runs one family of scenarios (or "all") and
// writes its records to OUT.  "list" prints the families.
#include "runner.h"

#include <kernel/dizazi15d.h>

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

}  // namespace

// Exits with 0 on success, 2 for bad arguments, an output file that cannot be opened or an unknown
// family, and 3 for a display of the wrong depth.
int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "list") == 0) {
        for (const Family& f : kFamilies) std::printf("%s\n", f.name);
        return 0;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FAMILY|all|list OUT\n", argv[0]);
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
    bool found = false;
    for (const Family& f : kFamilies) {
        // Names match whole, so "text" runs neither "text3d" nor "drawtext"; with "all" no row is
        // skipped.
        if (std::strcmp(argv[1], "all") != 0 && std::strcmp(argv[1], f.name) != 0) continue;
        found = true;
        f.run(sink);
    }
    // The library must release everything it made.
    if (found) sink.Values("ledger|live", {std::int64_t(dz::LiveCount())});
    // The ledger record above is the last write through the sink, so the file can be closed only
    // after it.
    std::fclose(out);
    if (!found) {
        std::fprintf(stderr, "unknown family %s\n", argv[1]);
        return 2;
    }
    std::printf("%s %s: %zu records\n", conf::BuildName(), argv[1], sink.Count());
    return 0;
}
