// Rireridur15i, the image-utility library: interpolated lookup tables and
// per-channel remapping of kernel bitmaps.
#pragma once

#include "../kernel/dizazi15d.h"

#include <cstdint>

namespace ri {

using dz::BitmapHandle;

// Fills count entries from first to last; kind 2 is a straight line,
// rounded to the nearest integer.  Returns 1, or -13 for bad arguments.
int FillTable(std::int32_t* table, int count, std::int32_t first, std::int32_t last, int reserved, int kind);

// Replaces channel (1 red, 2 green, 3 blue) of every pixel of a 24- or
// 32-bit bitmap by table[value]; the last two arguments are a range in
// percent (0, 100 = all rows).  Returns 1, or -13.
int RemapChannel(BitmapHandle* bm, const std::int32_t* table, int count, int channel, int fromPercent,
                 int toPercent);

}  // namespace ri
