// The clip rule shared by every rectangle operation of graphic scripts and
// by the image loading list's copies.
#pragma once

namespace vorane {

struct ClipResult {
  int sx = 0, sy = 0;    // clipped source start
  int dx = 0, dy = 0;    // destination start
  int dx2 = 0, dy2 = 0;  // destination last column and row (inclusive)
};

// Source rectangle (sx, sy)-(sx2, sy2) inclusive, destination start (dx, dy),
// source bounds sw x sh and destination bounds dw x dh. False when nothing is
// drawn. A negative destination start moves the source start by the same
// amount; a negative source start is only raised to 0 (the piece gets
// narrower, it is not shifted).
bool ClipRect(int sx, int sy, int sx2, int sy2, int dx, int dy, int sw, int sh, int dw, int dh,
              ClipResult* out);

}  // namespace vorane
