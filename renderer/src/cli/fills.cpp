/*
 * Checks a fill or gradient request, prepares its background and sends it to the output by one of
 * two ways. A still job draws the fill at once and goes through Reveal; otherwise Play lets the
 * library's paint call animate it. CheckTransition has to run first, since it decides whether the
 * job is still.
 */
#include "fills.h"

#include <duvivu/drawings.h>

namespace duvivu::cli {

// Joins only neighbours in the list, so the codes must come in ascending order: 1000, 1001, 2000
// gives "1000-1001, 2000".
std::string GradientStyleList() {
    // Consecutive codes as ranges: 1000-1015, 2000-2007, ...
    std::string out;
    const auto codes = GradientStyles();
    for (std::size_t i = 0; i < codes.size();) {
        std::size_t j = i;
        while (j + 1 < codes.size() && codes[j + 1] == codes[j] + 1) ++j;
        out += (out.empty() ? "" : ", ") + std::to_string(codes[i]) + (j > i ? "-" + std::to_string(codes[j]) : "");
        i = j + 1;
    }
    return out;
}


std::optional<Failure> Fill(FillJob& fj) {
    RenderJob& job = fj.job;
    if (auto f = CheckTransition(job)) return f;
    FillRequest req;
    long long style;
    if (fj.gradient) {
        if (!ParseInt(fj.style, 0, UINT32_MAX, style) || !IsGradientStyle(style))
            return Usage("gradient style '" + fj.style + "': expected one of " + GradientStyleList());
        if (fj.steps < 2 || fj.steps > 256) return Usage("--steps must be 2 to 256");
        req.steps = std::uint32_t(fj.steps);
    } else {
        if (!ParseInt(fj.style, 0, kPatternStyles - 1, style))
            return Usage("fill style '" + fj.style + "': expected 0 (solid) to 6 (the hatches)");
        // A fill starts from white and black; a gradient keeps the colours FillRequest starts
        // with. --colors replaces either pair.
        req.color1 = 0xFFFFFF;
        req.color2 = 0x000000;
    }
    req.style = std::uint32_t(style);
    if (!fj.colors.empty())
        if (auto f = ParseColorPair(fj.colors, "--colors", req.color1, req.color2)) return f;
    Image background;
    if (auto f = Canvas(job, fj.background, "--background", nullptr, background)) return f;
    // The fill's rectangle is the part that changes.
    if (auto f = ParseRectOption(job.rectText, "--rect", background.width, background.height, true, req.rect))
        return f;
    const std::string what = fj.gradient ? "gradient" : "fill";
    if (Still(job)) return Reveal(job, std::move(background), FillDrawing(req), what);
    // Stays empty unless the output needs a palette before its frames.
    Image preview;
    if (NeedsPalette(job)) {
        int result;
        std::string error;
        preview = DrawPicture(background, FillDrawing(req), result, error);
    }
    return Play(job, background, PaintTransitionCall(req), &preview, what);
}


}  // namespace duvivu::cli
