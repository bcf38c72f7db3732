/*
 * Tests ClipRect, which clips a copy between two planes and reports the source start and the
 * destination's first and last corners, or refuses when nothing is left to draw. A table of
 * rectangles, written as start, size and destination, is run against each pair of screen and
 * holding-plane bounds and checked field by field. A sweep over extreme x values then checks that
 * every drawn result stays inside both planes.
 */
#include "graphics/clip.h"

#include <gtest/gtest.h>

namespace vorane {
namespace {

// Each side of the holding plane is twice the screen's, so a start of 640 is off the screen but
// inside the holding plane.
constexpr int kScreenW = 640, kScreenH = 480, kHoldingW = 1280, kHoldingH = 960;

// Source and destination bounds by plane pair.
enum Pair { kScreenToScreen, kScreenToHolding, kHoldingToScreen, kHoldingToHolding };

struct ClipCase {
  const char* name;
  struct {
    // These are sizes. The loop turns them into inclusive end coordinates, so w = 0 gives sx2 = sx
    // - 1, an empty span.
    int sx, sy, w, h, dx, dy;  // as a script writes them
  } in;
  Pair pair;
  bool draws;
  // Checked only when draws is true; refused cases leave it zeroed. Example: sx 0, w 100, dx -30
  // loses 30 columns, so sx becomes 30, dx becomes 0 and dx2 = 100 - 30 - 1 = 69.
  ClipResult want;  // sx, sy, dx, dy, dx2, dy2
};

TEST(ClipRect, Table) {
  // clang-format off
  const ClipCase cases[] = {
      {"whole screen onto the screen",
       {0, 0, 640, 480, 0, 0}, kScreenToScreen, true, {0, 0, 0, 0, 639, 479}},
      {"negative destination x shifts the source",
       {0, 0, 100, 100, -30, 0}, kScreenToScreen, true, {30, 0, 0, 0, 69, 99}},
      {"negative destination y shifts the source",
       {5, 5, 100, 100, 0, -20}, kScreenToScreen, true, {5, 25, 0, 0, 99, 79}},
      {"negative source x narrows without shifting",
       {-30, 0, 100, 100, 50, 50}, kScreenToScreen, true, {0, 0, 50, 50, 119, 149}},
      {"negative source y narrows without shifting",
       {0, -40, 10, 100, 7, 9}, kScreenToScreen, true, {0, 0, 7, 9, 16, 68}},
      {"negative source and destination together",
       {-10, 0, 100, 1, -20, 0}, kScreenToScreen, true, {20, 0, 0, 0, 69, 0}},
      {"source start at the right edge of the screen",
       {640, 0, 10, 10, 0, 0}, kScreenToScreen, false, {}},
      {"source start at the bottom edge",
       {0, 480, 10, 10, 0, 0}, kScreenToScreen, false, {}},
      {"source start 640 inside the holding plane",
       {640, 0, 10, 10, 0, 0}, kHoldingToScreen, true, {640, 0, 0, 0, 9, 9}},
      {"source start at the right edge of the holding plane",
       {1280, 0, 10, 10, 0, 0}, kHoldingToHolding, false, {}},
      {"destination start 640 on the screen",
       {0, 0, 10, 10, 640, 0}, kScreenToScreen, false, {}},
      {"destination start 640 on the holding plane",
       {0, 0, 10, 10, 640, 0}, kScreenToHolding, true, {0, 0, 640, 0, 649, 9}},
      {"destination start below the screen",
       {0, 0, 10, 10, 0, 480}, kScreenToScreen, false, {}},
      {"wider than the screen is cut at column 639",
       {0, 0, 1280, 10, 0, 0}, kHoldingToScreen, true, {0, 0, 0, 0, 639, 9}},
      {"wider than the holding plane is cut at column 1279",
       {0, 0, 1280, 960, 100, 0}, kHoldingToHolding, true, {0, 0, 100, 0, 1279, 959}},
      {"screen copied to the lower right of the holding plane",
       {0, 0, 640, 480, 700, 500}, kScreenToHolding, true, {0, 0, 700, 500, 1279, 959}},
      {"screen copied onto itself at (100, 50)",
       {0, 0, 640, 480, 100, 50}, kScreenToScreen, true, {0, 0, 100, 50, 639, 479}},
      {"source longer than its plane is cut first",
       {600, 0, 100, 1, 0, 0}, kScreenToHolding, true, {600, 0, 0, 0, 39, 0}},
      {"zero width",
       {0, 0, 0, 10, 0, 0}, kScreenToScreen, false, {}},
      {"negative height",
       {0, 0, 10, -3, 0, 0}, kScreenToScreen, false, {}},
      {"wholly left of the source",
       {-50, 0, 40, 10, 0, 0}, kScreenToScreen, false, {}},
      {"destination so far left nothing is left",
       {0, 0, 100, 10, -100, 0}, kScreenToScreen, false, {}},
      {"destination so far up nothing is left",
       {0, 0, 10, 100, 0, -100}, kScreenToScreen, false, {}},
      {"one pixel at the last corner",
       {639, 479, 1, 1, 639, 479}, kScreenToScreen, true, {639, 479, 639, 479, 639, 479}},
      // Fills clip their rectangle as a piece of a 640 x 480 source.
      {"fill of 2000 x 2000 on the holding plane",
       {0, 0, 2000, 2000, 0, 0}, kScreenToHolding, true, {0, 0, 0, 0, 639, 479}},
      {"fill at negative x is shortened, not moved",
       {0, 0, 100, 10, -10, 0}, kScreenToScreen, true, {10, 0, 0, 0, 89, 9}},
  };
  // clang-format on
  for (const ClipCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The pair decides which bounds are passed for the source and for the destination.
    const bool holding_src = c.pair == kHoldingToScreen || c.pair == kHoldingToHolding;
    const bool holding_dst = c.pair == kScreenToHolding || c.pair == kHoldingToHolding;
    const int sw = holding_src ? kHoldingW : kScreenW, sh = holding_src ? kHoldingH : kScreenH;
    const int dw = holding_dst ? kHoldingW : kScreenW, dh = holding_dst ? kHoldingH : kScreenH;
    // No expected value is -7, so any field ClipRect leaves unwritten fails its check.
    ClipResult r{-7, -7, -7, -7, -7, -7};
    const auto& in = c.in;
    const bool draws = ClipRect(in.sx, in.sy, in.sx + in.w - 1, in.sy + in.h - 1, in.dx, in.dy, sw,
                                sh, dw, dh, &r);
    // An ASSERT inside the loop ends the whole test at the first case whose draw decision
    // disagrees.
    ASSERT_EQ(draws, c.draws);
    if (!draws) continue;
    EXPECT_EQ(r.sx, c.want.sx);
    EXPECT_EQ(r.sy, c.want.sy);
    EXPECT_EQ(r.dx, c.want.dx);
    EXPECT_EQ(r.dy, c.want.dy);
    EXPECT_EQ(r.dx2, c.want.dx2);
    EXPECT_EQ(r.dy2, c.want.dy2);
  }
}

// Whatever the input, a drawn result lies inside both planes: every later
// copy relies on it.
TEST(ClipRect, DrawnResultsStayInsideBothPlanes) {
  // Values sit at both planes' edges (639/640, 1279/1280) and near the int limits, to reach
  // overflow paths.
  const int values[] = {-2000000000, -1281, -100, -1,   0,    1,         99,
                        639,         640,   959,  1279, 1280, 2000000000};
  int drawn = 0;
  for (int sx : values)
    for (int w : values)
      for (int dx : values) {
        ClipResult r;
        // The end is computed in long long because sx + w - 1 can exceed int. Ends outside
        // ±2147483647 are skipped because they cannot be passed.
        const long long sx2 = static_cast<long long>(sx) + w - 1;
        if (sx2 > 2147483647LL || sx2 < -2147483647LL) continue;
        // The source is one 640-wide screen row and the destination one 1280-wide holding row, so
        // only the x clipping is exercised.
        if (!ClipRect(sx, 0, static_cast<int>(sx2), 0, dx, 0, kScreenW, 1, kHoldingW, 1, &r))
          continue;
        ++drawn;
        SCOPED_TRACE(testing::Message() << "sx=" << sx << " w=" << w << " dx=" << dx);
        EXPECT_GE(r.dx, 0);
        EXPECT_LE(r.dx, r.dx2);
        EXPECT_LT(r.dx2, kHoldingW);
        EXPECT_GE(r.sx, 0);
        // The last source column read is sx plus the destination span's width; it must still lie
        // on the screen.
        EXPECT_LT(r.sx + (r.dx2 - r.dx), kScreenW);
      }
  // Keeps the sweep from passing when every combination is refused.
  EXPECT_GT(drawn, 0);
}

}  // namespace
}  // namespace vorane
