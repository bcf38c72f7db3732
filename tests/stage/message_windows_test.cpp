#include "stage/message_windows.h"

#include <gtest/gtest.h>

namespace vorane {
namespace {

Plane Solid(int w, int h, uint8_t v) {
  Plane p(w, h);
  std::fill(p.px.begin(), p.px.end(), v);
  return p;
}

TEST(MessageWindows, BlendFormulas) {
  struct Case {
    int t;
    uint8_t d, s, want;
  } cases[] = {
      {255, 0, 255, 254},  // full opacity still divides by 256
      {0, 255, 0, 254},    // transparency 0 darkens very slightly
      {128, 0, 255, 127},    {128, 255, 0, 126},
      {-255, 200, 0, 0},      // a black picture at full strength gives black
      {-255, 200, 255, 200},  // white leaves the layer unchanged
      {-100, 200, 50, 150},  {-10, 5, 0, 0},
  };
  for (const auto& c : cases) {
    MessageWindows w;
    w.Reset();
    w.rec[0] = WindowRecord{0, 0, 20, 20, 1, 1, c.t};
    Plane layer = Solid(640, 480, c.d);
    std::array<Plane, 3> pics{Solid(640, 480, 0), Solid(640, 480, c.s), Solid(640, 480, 0)};
    w.Blend(0, layer, pics);
    EXPECT_EQ(layer.At(5, 5)[1], c.want) << c.t << " " << int(c.d) << " " << int(c.s);
    EXPECT_EQ(layer.At(25, 5)[1], c.d);  // outside the rectangle
  }
}

TEST(MessageWindows, SmallPictureIsNeverReadOutside) {
  MessageWindows w;
  w.Reset();
  w.rec[0] = WindowRecord{0, 0, 100, 100, 1, 0, 255};
  Plane layer = Solid(640, 480, 50);
  std::array<Plane, 3> pics{Solid(40, 30, 255), Plane(), Plane()};
  w.Blend(0, layer, pics);
  EXPECT_EQ(layer.At(39, 29)[0], 254);
  EXPECT_EQ(layer.At(40, 29)[0], 50);  // beyond the picture: left as it was
  EXPECT_EQ(layer.At(10, 30)[0], 50);
}

TEST(MessageWindows, Overlap) {
  MessageWindows w;
  w.Reset();
  w.rec[3] = WindowRecord{0, 0, 100, 100, 0, 0, 0};
  w.rec[7] = WindowRecord{80, 80, 40, 40, 1, 0, 0};
  w.rec[8] = WindowRecord{100, 0, 20, 20, 1, 0, 0};  // touching edges do not overlap
  EXPECT_EQ(w.FindOverlap(3), 7);
  w.rec[7].open = 0;
  EXPECT_EQ(w.FindOverlap(3), -1);
}

TEST(CopyPiece, ClipsToBothPlanes) {
  Plane from = Solid(20, 20, 9);
  Plane to(640, 480);
  CopyPiece(from, 0, 0, 20, 20, to, 630, 470);
  EXPECT_EQ(to.At(639, 479)[0], 9);
  EXPECT_EQ(to.At(629, 479)[0], 0);
  CopyPiece(from, 10, 0, 20, 20, to, -5, 0);
  EXPECT_EQ(to.At(0, 0)[0], 9);
  EXPECT_EQ(to.At(5, 0)[0],
            0);  // only 10 source columns exist from x 10; 5 are cut off at the left
  CopyArea(from, to, -100, -100, 1 << 30, 1 << 30);  // huge values never overflow
}

}  // namespace
}  // namespace vorane
