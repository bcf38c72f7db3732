// The ten message windows: rectangles through which a window picture is
// blended over the scene picture onto the window layer. The window layer is
// GRAPH with every open window and no text; clearing text copies parts of it
// back onto MAIN.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "graphics/blend.h"
#include "graphics/plane.h"

namespace vorane {

struct WindowRecord {
  int32_t x = 0, y = 0, width = 0, height = 0;
  bool open = false;
  int32_t type = 0;          // which window picture, 0-2
  int32_t transparency = 0;  // 0..255 opacity; -1..-255 darkening strength
};

class MessageWindows {
 public:
  static constexpr int kCount = 10;

  // Blends window i's picture onto the layer over its rectangle. Only the
  // part inside the screen and inside the picture is touched: a picture
  // smaller than the rectangle leaves the rest of the rectangle as it was.
  void Blend(int i, Plane& layer, const std::array<Plane, 3>& pictures) const;
  // Blends every open window in number order (a higher number lies on top).
  void BlendAllOpen(Plane& layer, const std::array<Plane, 3>& pictures) const;
  // The first open window (0..9) overlapping window i, or -1.
  int FindOverlap(int i) const;

  // Records back to x 0, y 0, 100 x 100, closed; type and transparency kept.
  void Reset();

  std::array<WindowRecord, kCount> rec;
};

}  // namespace vorane
