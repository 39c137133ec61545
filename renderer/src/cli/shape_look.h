// shape and shapes: the look of a shape (Qor_EfxDraw3dShape) from the options.
#pragma once

#include "options.h"

#include <duvivu/bitmap_handle.h>
#include <duvivu/drawings.h>

#include <CLI/CLI.hpp>

#include <optional>
#include <string>

namespace duvivu::cli {

struct ShapeLook {
    std::string brush, pen, back, outer, inner, shadow, bitmap, canvas = "#c0c0c0";
};

void AddShapeLook(CLI::App* cmd, ShapeLook& look);

// Pictures the look names are kept in the caller's holders, which must
// outlive the request.
Outcome ParseLook(const ShapeLook& o, ShapeRequest& req, std::optional<Image>& backPicture, KernelBitmap& bitmap);

}  // namespace duvivu::cli
