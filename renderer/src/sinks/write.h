// What several sinks share: writing whole buffers to a descriptor, frames
// as B, G, R, A bytes, one frame as a PNG file.
#pragma once

#include <duvivu/render.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace duvivu {

// The lower-case extension of path, with its dot (".png"), or "".
std::string Extension(const std::string& path);

// Writes all of data, retrying after signals; false with the reason.
bool WriteAll(int fd, const void* data, std::size_t size, std::string& error);

// Frames as B, G, R, A bytes with an opaque alpha, in chunks of rows.
bool WriteBgra(int fd, const Frame& f, std::vector<std::uint32_t>& chunk, std::string& error);

// One frame as an RGB PNG file.
bool WritePng(int fd, const Frame& f, std::string& error);

}  // namespace duvivu
