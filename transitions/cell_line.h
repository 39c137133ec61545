// The line copier of the radial sweeps: a chain of grain-sized cells from
// one cell to another, stepped along the longer axis with the shorter one
// carried as in a line drawing.
#pragma once

#include "common/effect/context.h"

namespace duv {

// Copies the cells from (xa, ya) to (xb, yb), both in rectangle coordinates;
// each cell is the g x g square at its corner, clipped to the rectangle.
// The same cells are copied whichever end comes first.
void CopyCellLine(const EffectBltContext& c, int xa, int ya, int xb, int yb);

}  // namespace duv
