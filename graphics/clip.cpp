#include "graphics/clip.h"

namespace vorane {

// The steps run in a fixed order and each sees the values the earlier ones
// left behind; scripts depend on the exact results, including the asymmetry
// between a negative source start (narrows the piece) and a negative
// destination start (shifts the source start).
bool ClipRect(int sx, int sy, int sx2, int sy2, int dx, int dy, int sw, int sh, int dw, int dh,
              ClipResult* out) {
  // Wide arithmetic: script expressions can produce any int, and a sum such as
  // sx2 - sx + dx must not overflow.
  long long x = sx, y = sy, x2 = sx2, y2 = sy2, tx = dx, ty = dy;

  if (x < 0) x = 0;
  if (x > sw - 1) return false;
  if (y < 0) y = 0;
  if (y > sh - 1) return false;
  if (x2 < 0) return false;
  if (x2 > sw - 1) x2 = sw - 1;
  if (y2 < 0) return false;
  if (y2 > sh - 1) y2 = sh - 1;
  if (tx < 0) {
    x += -tx;
    tx = 0;
    if (x > x2) return false;
  }
  if (tx > dw - 1) return false;
  if (ty < 0) {
    y += -ty;
    ty = 0;
    if (y > y2) return false;
  }
  if (ty > dh - 1) return false;
  long long tx2 = x2 - x + tx;
  long long ty2 = y2 - y + ty;
  if (tx2 < 0) return false;
  if (tx2 > dw - 1) tx2 = dw - 1;
  if (ty2 < 0) return false;
  if (ty2 > dh - 1) ty2 = dh - 1;

  // A source start beyond its last column or row (sx > sx2 without a negative
  // destination start) leaves an empty range; nothing would be drawn.
  if (tx2 < tx || ty2 < ty) return false;

  out->sx = static_cast<int>(x);
  out->sy = static_cast<int>(y);
  out->dx = static_cast<int>(tx);
  out->dy = static_cast<int>(ty);
  out->dx2 = static_cast<int>(tx2);
  out->dy2 = static_cast<int>(ty2);
  return true;
}

}  // namespace vorane
