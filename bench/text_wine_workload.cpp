// The text workload as a plain program, so that the same source runs on our
// software GDI and, built with mingw-w64, under Wine (Google Benchmark is not
// there).  Prints one "name value" line per figure for bench/text_vs_wine.sh.
#include "text_3d_workload.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace gdi;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

}  // namespace

int main(int argc, char** argv) {
    const int lineDraws = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int styleRounds = argc > 2 ? std::atoi(argv[2]) : 100;
    textbench::Surface surface;
    HFONT font = textbench::MakeFont();
    HGDIOBJ old = SelectObject(surface.dc, font);
    SetBkMode(surface.dc, TRANSPARENT);

    // Warm the glyph cache, then the line.
    textbench::DrawLine(surface.dc);
    auto start = Clock::now();
    for (int i = 0; i < lineDraws; ++i) textbench::DrawLine(surface.dc);
    const double lineSeconds = Seconds(start);
    std::printf("line_glyphs_per_s %.0f\n", 40.0 * lineDraws / lineSeconds);

    for (int angle : {0, 300}) {
        long glyphs = 0;
        double total = 0;
        for (unsigned style = 0; style < 12; ++style) {
            textbench::DrawStyle(surface.dc, font, style, angle);  // warm
            start = Clock::now();
            for (int i = 0; i < styleRounds; ++i) textbench::DrawStyle(surface.dc, font, style, angle);
            const double s = Seconds(start);
            const long g = long(styleRounds) * textbench::kStyleChars * textbench::DrawingsOf(style);
            std::printf("style%u_angle%d_glyphs_per_s %.0f\n", style, angle, g / s);
            glyphs += g;
            total += s;
        }
        std::printf("styles_angle%d_glyphs_per_s %.0f\n", angle, glyphs / total);
    }
    SelectObject(surface.dc, old);
    DeleteObject(font);
    return 0;
}
