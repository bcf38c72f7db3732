// Presenting the MAIN plane: exact pixels at zoom 1, whole squares when
// zoomed, aspect kept with black bars in full screen, 5-6-5 at 16 bits.
#include "platform/qt/screen_view.h"

#include <gtest/gtest.h>

#include <QImage>

#include "graphics/plane.h"

namespace vorane {
namespace {

// A colour read back from either the plane or the grabbed image, with int channels so the two
// compare with == and show in a failure message.
struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

// Lets gtest print an Rgb in failed EXPECT_EQ and ASSERT_EQ messages.
std::ostream& operator<<(std::ostream& os, const Rgb& c) {
  return os << "(" << c.r << "," << c.g << "," << c.b << ")";
}

// Every pixel differs from its neighbours in every channel.
Plane Pattern() {
  Plane p(640, 480);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      // The plane keeps each pixel as three bytes, blue then green then red; the casts wrap modulo
      // 256. For example, pixel (0,0) is blue 0, green 40, red 90, and pixel (1,0) is 7, 45, 93.
      uint8_t* px = p.At(x, y);
      px[0] = static_cast<uint8_t>(x * 7 + y * 3);        // blue
      px[1] = static_cast<uint8_t>(x * 5 + y * 11 + 40);  // green
      px[2] = static_cast<uint8_t>(x * 3 + y * 13 + 90);  // red
    }
  return p;
}

// Turns the plane's blue, green, red bytes into r, g, b order.
Rgb PlaneAt(const Plane& p, int x, int y) {
  const uint8_t* px = p.At(x, y);
  return {px[2], px[1], px[0]};
}

Rgb ImageAt(const QImage& img, int x, int y) {
  const QRgb c = img.pixel(x, y);
  return {qRed(c), qGreen(c), qBlue(c)};
}

// Converts to RGB32 so that pixel() reads every grab the same way, whatever format grab() gave.
QImage Shot(ScreenView& v) {
  return v.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TEST(ScreenView, PlacementInTheWindowAndInFullScreen) {
  // The area is the window's picture area (its zoomed logical size in device
  // pixels) or the whole screen.
  struct Case {
    const char* name;
    QSize area;
    bool smooth;
    QRect nearest, target;
  };
  // nearest is the largest whole multiple of 640 x 480 that fits, centred; target is where the
  // picture is drawn. With smooth, target fills the area at 4:3. For full hd, twice fits as 1280 x
  // 960 at ((1920-1280)/2, (1080-960)/2) = (320, 60); smoothing grows it to 1440 x 1080 at x 240.
  const Case cases[] = {
      {"window", {640, 480}, false, {0, 0, 640, 480}, {0, 0, 640, 480}},
      {"window x3", {1920, 1440}, false, {0, 0, 1920, 1440}, {0, 0, 1920, 1440}},
      {"window at ratio 2", {1280, 960}, true, {0, 0, 1280, 960}, {0, 0, 1280, 960}},
      {"window at ratio 1.25", {800, 600}, false, {80, 60, 640, 480}, {80, 60, 640, 480}},
      {"window at ratio 1.5", {960, 720}, false, {160, 120, 640, 480}, {160, 120, 640, 480}},
      {"window at ratio 1.5 smooth", {960, 720}, true, {160, 120, 640, 480}, {0, 0, 960, 720}},
      {"window x2 at ratio 1.75",
       {2240, 1680},
       false,
       {160, 120, 1920, 1440},
       {160, 120, 1920, 1440}},
      {"window at ratio 0.75", {480, 360}, false, {0, 0, 480, 360}, {0, 0, 480, 360}},
      {"full hd", {1920, 1080}, false, {320, 60, 1280, 960}, {320, 60, 1280, 960}},
      {"full hd smooth", {1920, 1080}, true, {320, 60, 1280, 960}, {240, 0, 1440, 1080}},
      {"svga", {800, 600}, false, {80, 60, 640, 480}, {80, 60, 640, 480}},
      {"vga", {640, 480}, true, {0, 0, 640, 480}, {0, 0, 640, 480}},
      {"exact 3x", {1920, 1440}, true, {0, 0, 1920, 1440}, {0, 0, 1920, 1440}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ScreenView::Placement p = ScreenView::Place(c.area, c.smooth);
    EXPECT_EQ(p.nearest, c.nearest);
    EXPECT_EQ(p.target, c.target);
  }
}

TEST(ScreenView, OnlyTheChangedPartIsPaintedAgain) {
  Plane plane = Pattern();
  std::vector<uint8_t> last;
  // With an empty last frame the whole plane counts as changed, and last takes a copy; an
  // unchanged plane then gives a null rect.
  EXPECT_EQ(ScreenView::ChangedRect(plane, &last), QRect(0, 0, 640, 480));  // the first present
  EXPECT_EQ(last, plane.px);
  EXPECT_TRUE(ScreenView::ChangedRect(plane, &last).isNull());
  struct Case {
    const char* name;
    std::vector<QPoint> changed;
    QRect rect;
  };
  const Case cases[] = {
      {"one pixel", {{5, 7}}, {5, 7, 1, 1}},
      {"corners", {{0, 0}, {639, 479}}, {0, 0, 640, 480}},
      {"a mark", {{614, 454}, {633, 473}, {620, 460}}, {614, 454, 20, 20}},
      {"only green of the last pixel", {{639, 0}}, {639, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only green is flipped. The cases build on one another, because each ChangedRect call stores
    // the plane in last. The rect is the bounding box of the changed pixels: 614..633 gives a
    // width of 20.
    for (QPoint p : c.changed) plane.At(p.x(), p.y())[1] ^= 0x5A;
    EXPECT_EQ(ScreenView::ChangedRect(plane, &last), c.rect);
    EXPECT_EQ(last, plane.px);
  }
}

TEST(ScreenView, ZoomOneShowsThePlanesPixelsExactly) {
  const Plane plane = Pattern();
  ScreenView v;
  // One row taller than the picture, so the row below it can be checked for black.
  v.resize(640, 481);
  v.Present(plane);
  EXPECT_EQ(v.presents(), 1);
  const QImage img = Shot(v);
  ASSERT_EQ(img.size(), QSize(640, 481));
  int wrong = 0;
  // Every mismatch is counted, but only the first four are reported.
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if (ImageAt(img, x, y) != PlaneAt(plane, x, y) && ++wrong < 5)
        ADD_FAILURE() << x << "," << y << ": " << ImageAt(img, x, y)
                      << " != " << PlaneAt(plane, x, y);
  EXPECT_EQ(wrong, 0);
  // The row below the picture is black.
  EXPECT_EQ(ImageAt(img, 320, 480), (Rgb{0, 0, 0}));
}

// A display offset moves the shown frame, whole picture pixels at any zoom;
// what the move uncovers is black, the plane itself is not touched.
TEST(ScreenView, ADisplayOffsetMovesTheWholeFrame) {
  const Plane plane = Pattern();
  const std::vector<uint8_t> before = plane.px;
  for (int zoom : {1, 2}) {
    SCOPED_TRACE(zoom);
    ScreenView v;
    v.SetWindowed(zoom);
    v.resize(640 * zoom, 480 * zoom + 1);
    // With offset {12, -5}, picture pixel (x-12, y+5) shows at (x, y). Columns 0..11 are uncovered
    // on the left, and rows 475 and below at the bottom.
    v.Present(plane, DisplayOffset{12, -5});
    const QImage img = Shot(v);
    EXPECT_EQ(ImageAt(img, zoom * 11, zoom * 100), (Rgb{0, 0, 0}));   // uncovered at the left
    EXPECT_EQ(ImageAt(img, zoom * 300, zoom * 476), (Rgb{0, 0, 0}));  // and at the bottom
    for (int y = 0; y < 470; y += 47)
      for (int x = 12; x < 640; x += 53)
        ASSERT_EQ(ImageAt(img, zoom * x, zoom * y), PlaneAt(plane, x - 12, y + 5)) << x << "," << y;
    // Back to no offset, the frame stands where it was.
    v.Present(plane);
    EXPECT_EQ(ImageAt(Shot(v), zoom * 11, zoom * 100), PlaneAt(plane, 11, 100));
  }
  EXPECT_EQ(plane.px, before);
}

TEST(ScreenView, ZoomTwoMakesEachPixelAWholeSquare) {
  const Plane plane = Pattern();
  ScreenView v;
  v.SetWindowed(2);
  v.resize(1280, 962);
  v.Present(plane);
  const QImage img = Shot(v);
  for (int y = 0; y < 480; y += 37)
    for (int x = 0; x < 640; x += 41)
      for (int d : {0, 1}) {
        // d = 0 and d = 1 cover both diagonals of each 2 x 2 square, so all four of its device
        // pixels are checked.
        ASSERT_EQ(ImageAt(img, 2 * x + d, 2 * y + d), PlaneAt(plane, x, y)) << x << "," << y;
        ASSERT_EQ(ImageAt(img, 2 * x + d, 2 * y + 1 - d), PlaneAt(plane, x, y)) << x << "," << y;
      }
}

TEST(ScreenView, FullScreenKeepsTheAspectAndSixteenBitsShowFiveSixFive) {
  const Plane plane = Pattern();
  auto five_six_five = [](Rgb c) {
    // Keeps the top 5, 6 and 5 bits and copies their high bits into the low ones. For example, red
    // 200 gives 200 >> 3 = 25, then (25 << 3) | (25 >> 2) = 206.
    const int r = c.r >> 3, g = c.g >> 2, b = c.b >> 3;
    return Rgb{(r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2)};
  };
  for (int depth : {32, 24, 16}) {
    SCOPED_TRACE(depth);
    ScreenView v;
    v.SetFullScreen(depth, false);
    v.resize(1400, 1000);  // twice fits: 1280 x 960 at (60, 20)
    v.Present(plane);
    const QImage img = Shot(v);
    // Each probe is just outside the 1280 x 960 picture at (60, 20): left of x 60, above y 20, and
    // right of x 1340.
    EXPECT_EQ(ImageAt(img, 0, 0), (Rgb{0, 0, 0}));
    EXPECT_EQ(ImageAt(img, 59, 500), (Rgb{0, 0, 0}));
    EXPECT_EQ(ImageAt(img, 700, 19), (Rgb{0, 0, 0}));
    EXPECT_EQ(ImageAt(img, 1340, 500), (Rgb{0, 0, 0}));
    bool reduced = false;
    for (int y = 0; y < 480; y += 29)
      for (int x = 0; x < 640; x += 31) {
        const Rgb want = depth == 16 ? five_six_five(PlaneAt(plane, x, y)) : PlaneAt(plane, x, y);
        // The probe is the odd corner of each 2 x 2 square, inside the square.
        ASSERT_EQ(ImageAt(img, 60 + 2 * x + 1, 20 + 2 * y + 1), want) << x << "," << y;
        reduced = reduced || want != PlaneAt(plane, x, y);
      }
    // Checks that the pattern has a channel that 5-6-5 changes, so the 16-bit check proves
    // something; at 32 and 24 bits nothing may change.
    EXPECT_EQ(reduced, depth == 16);
  }
}

TEST(ScreenView, SmoothingScalesOnlyTheRemainder) {
  const Plane plane = Pattern();
  ScreenView v;
  v.SetFullScreen(32, true);
  v.resize(1400, 1000);  // the picture grows to 1333 x 1000, bars at the sides only
  v.Present(plane);
  QImage img = Shot(v);
  // x 20 lies in the 33-pixel left bar, and x 40 lies in the picture.
  EXPECT_EQ(ImageAt(img, 20, 500), (Rgb{0, 0, 0}));
  EXPECT_NE(ImageAt(img, 40, 500), (Rgb{0, 0, 0}));
  EXPECT_NE(ImageAt(img, 700, 0), (Rgb{0, 0, 0}));
  // 1000 x 4 / 3 gives a width of 1333, which leaves a left bar of 33.
  EXPECT_EQ(v.PictureRect(), QRectF(33, 0, 1333, 1000));
  v.SetSmooth(false);
  // Without smoothing, the picture falls back to the whole multiple 2, centred at ((1400-1280)/2,
  // (1000-960)/2).
  EXPECT_EQ(v.PictureRect(), QRectF(60, 20, 1280, 960));
}

}  // namespace
}  // namespace vorane
