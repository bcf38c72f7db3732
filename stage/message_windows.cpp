/*
 * Keeps the message window records, draws open ones onto a layer by mixing in the picture chosen
 * by each window's type, and finds open windows that overlap one another.
 */
#include "stage/message_windows.h"

#include <algorithm>
#include <cstring>

namespace vorane {

// Position and size are restored and every window closed; type and transparency are left as they
// were.
void MessageWindows::Reset() {
  for (auto& r : rec) {
    r.x = 0;
    r.y = 0;
    r.width = 100;
    r.height = 100;
    r.open = false;
  }
}

void MessageWindows::Blend(int i, Plane& layer, const std::array<Plane, 3>& pictures) const {
  const WindowRecord& w = rec[static_cast<size_t>(i)];
  if (w.type < 0 || w.type > 2) return;
  const Plane& pic = pictures[static_cast<size_t>(w.type)];
  // The window is clipped to the layer and to its picture, both measured from the origin.
  const int64_t x0 = std::max<int64_t>(w.x, 0);
  const int64_t y0 = std::max<int64_t>(w.y, 0);
  const int64_t x1 =
      std::min<int64_t>({static_cast<int64_t>(w.x) + w.width, layer.width, pic.width});
  const int64_t y1 =
      std::min<int64_t>({static_cast<int64_t>(w.y) + w.height, layer.height, pic.height});
  if (x0 >= x1 || y0 >= y1) return;
  const int t = w.transparency;
  for (int64_t y = y0; y < y1; ++y) {
    uint8_t* d = layer.At(static_cast<int>(x0), static_cast<int>(y));
    const uint8_t* s = pic.At(static_cast<int>(x0), static_cast<int>(y));
    const size_t n = static_cast<size_t>(x1 - x0) * 3;
    // Non-negative transparency mixes the picture in: t = 128 over d = 200 and s = 0 gives (127 *
    // 200) >> 8 = 99.
    if (t >= 0) {
      for (size_t k = 0; k < n; ++k)
        d[k] = static_cast<uint8_t>(((255 - t) * d[k] + t * s[k]) >> 8);
    } else {
      // Negative transparency darkens instead: with t = -50, a picture byte of 20 takes 30 off the
      // layer, floored at 0.
      const int a = -t;
      for (size_t k = 0; k < n; ++k) {
        int e = std::max(a - s[k], 0);
        d[k] = static_cast<uint8_t>(std::max(d[k] - e, 0));
      }
    }
  }
}

void MessageWindows::BlendAllOpen(Plane& layer, const std::array<Plane, 3>& pictures) const {
  for (int i = 0; i < kCount; ++i)
    if (rec[static_cast<size_t>(i)].open) Blend(i, layer, pictures);
}

// Window i itself need not be open; the first open other window it overlaps is returned.
int MessageWindows::FindOverlap(int i) const {
  const WindowRecord& a = rec[static_cast<size_t>(i)];
  for (int j = 0; j < kCount; ++j) {
    const WindowRecord& b = rec[static_cast<size_t>(j)];
    if (j == i || !b.open) continue;
    // Right and bottom edges are exclusive; 64-bit sums cannot overflow.
    if (int64_t{a.x} < int64_t{b.x} + b.width && int64_t{a.x} + a.width > b.x &&
        int64_t{a.y} < int64_t{b.y} + b.height && int64_t{a.y} + a.height > b.y)
      return j;
  }
  return -1;
}

}  // namespace vorane
