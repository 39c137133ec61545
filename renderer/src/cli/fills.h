// gradient and fill: Qor_EfxPaintTransition, or the fill itself at once.
#pragma once

#include "job.h"

#include <string>

namespace duvivu::cli {

struct FillJob {
    RenderJob job;
    std::string style, colors, background = "#000000";
    long long steps = 64;
    bool gradient = true;
};

Outcome Fill(FillJob& fj);

// The gradient geometries, consecutive codes as ranges: 1000-1015, 2000-2007, ...
std::string GradientStyleList();

}  // namespace duvivu::cli
