#include "script/picture_list.h"

#include <gtest/gtest.h>

namespace vorane {
namespace {

// A picture whose pixel (x, y) holds (x % 251, y % 251, 7).
Plane Ramp(int w, int h) {
  Plane p(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* q = p.At(x, y);
      q[0] = static_cast<uint8_t>(x % 251);
      q[1] = static_cast<uint8_t>(y % 251);
      q[2] = 7;
    }
  return p;
}

TEST(PlacePicture, ClipsToTheHoldingPlane) {
  Plane holding(1280, 960);
  PlacePicture(Ramp(2000, 100), holding, -100, 0, false);
  EXPECT_EQ(holding.At(0, 0)[0], 100);             // source column 100
  EXPECT_EQ(holding.At(1279, 99)[0], 1379 % 251);  // source column 1379
  EXPECT_EQ(holding.At(0, 100)[2], 0);             // below the picture: untouched
  Plane untouched(1280, 960);
  Plane h2(1280, 960);
  PlacePicture(Ramp(10, 10), h2, 1280, 0, false);
  PlacePicture(Ramp(10, 10), h2, -10, 0, false);
  PlacePicture(Ramp(10, 10), h2, 0, 960, false);
  EXPECT_EQ(h2.px, untouched.px);
}

TEST(PlacePicture, KeyComesFromThePicturesOwnFirstPixel) {
  Plane pic(4, 1);
  const uint8_t px[4][3] = {{1, 2, 3}, {3, 2, 1}, {6, 1, 1}, {9, 9, 9}};
  for (int x = 0; x < 4; ++x) std::copy(px[x], px[x] + 3, pic.At(x, 0));
  Plane holding(1280, 960);
  std::fill(holding.px.begin(), holding.px.end(), 50);
  // x = -1 clips pixel (0, 0) away, yet its product (6) is still the key.
  PlacePicture(pic, holding, -1, 0, true);
  EXPECT_EQ(holding.At(0, 0)[0], 50);  // (3, 2, 1): product 6, skipped
  EXPECT_EQ(holding.At(1, 0)[0], 50);  // (6, 1, 1): product 6, skipped
  EXPECT_EQ(holding.At(2, 0)[0], 9);
}

}  // namespace
}  // namespace vorane
