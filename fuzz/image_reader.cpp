// The renderer's picture reader (PNG, JPEG and WebP, told apart by content) on
// any file, then fitted to a small size as the renderer would.
#include "fuzz_input.h"

#include <duvivu/render.h>

#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = fuzz::InputAsFile(data, size);
    if (path.empty()) return 0;
    duvivu::Image image;
    std::string error;
    if (duvivu::LoadImage(path, image, error)) {
        if (image.width <= 0 || image.height <= 0 ||
            image.pixels.size() != std::size_t(image.width) * std::size_t(image.height))
            fuzz::StopAtStep::Fail("a picture whose size does not match its pixels");
        (void)duvivu::FitImage(image, 17, 9, duvivu::Fit::Contain);
    } else if (error.empty()) {
        fuzz::StopAtStep::Fail("a refused picture without a reason");
    }
    return 0;
}
