// A picture plane: width x height pixels of three bytes (blue, green, red),
// rows from the top, no padding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorane {

struct Plane {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> px;

  Plane() = default;
  Plane(int w, int h) { Create(w, h); }

  // Resizes to w x h and fills with black.
  void Create(int w, int h) {
    width = w;
    height = h;
    px.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 3, 0);
  }
  bool empty() const { return width <= 0 || height <= 0; }
  size_t stride() const { return static_cast<size_t>(width) * 3; }
  uint8_t* Row(int y) { return px.data() + static_cast<size_t>(y) * stride(); }
  const uint8_t* Row(int y) const { return px.data() + static_cast<size_t>(y) * stride(); }
  uint8_t* At(int x, int y) { return Row(y) + static_cast<size_t>(x) * 3; }
  const uint8_t* At(int x, int y) const { return Row(y) + static_cast<size_t>(x) * 3; }
};

}  // namespace vorane
