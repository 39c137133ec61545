// What the line calls need of paths: while a path is open, MoveToEx and
// LineTo add to it instead of drawing (path.cpp).
#pragma once

#include "objects.h"

namespace gdi::detail {

inline bool PathRecording(const Dc& dc) { return dc.state.path.phase == PathState::Phase::Open; }
// A MoveToEx to pt while recording starts a new figure there.
void AddPathMove(Dc& dc, POINT pt);
// A LineTo from the current position to pt while recording; the caller
// moves the current position.
BOOL AddPathLine(Dc& dc, POINT pt);

}  // namespace gdi::detail
