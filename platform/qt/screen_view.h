// The paint area of the main window. It shows the MAIN plane through a QImage
// laid over the plane's own rows (no copy of ours) in one blit. Only the part
// that changed since the last present is painted again: a page that waits
// with its mark turning repaints 20 x 20 pixels, not the screen.
//
// The picture is drawn in device pixels, each picture pixel a whole-numbered
// square of them, never filtered: at the largest whole multiple that fits its
// area, centred on black. In the window the area is the zoomed picture's
// logical size (at a screen ratio of 2 that is exactly 2 x 2 device pixels a
// pixel; at 1.5 the picture keeps 1 x 1 with black margins, since uneven
// squares would bend the one-pixel strokes of the glyphs). In full screen the
// area is the whole screen. Only when the player asks for it is the rest of
// the way scaled smoothly, so that the picture fills its area. A 16-bit full
// screen shows the picture reduced to 5-6-5.
#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>
#include <functional>
#include <vector>

#include "port/host.h"

namespace vorane {

struct Plane;

class ScreenView : public QWidget {
 public:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 480;

  // Where the picture goes in an area of this many device pixels: `nearest`
  // is the whole-multiple picture, `target` where it is finally drawn (larger
  // only when smoothing).
  struct Placement {
    QRect nearest;
    QRect target;
  };
  static Placement Place(QSize area, bool smooth);

  explicit ScreenView(QWidget* parent = nullptr);

  // Shows the plane moved by `offset` (what the move uncovers is black);
  // called at every tick that presents.
  void Present(const Plane& main, DisplayOffset offset = {});
  int presents() const { return presents_; }
  // Lets go of the plane (the engine that owns it is going away).
  void Forget();

  // The rectangle of the plane that differs from `last` (empty when none),
  // and `last` brought up to date. A `last` of another size counts as all changed.
  static QRect ChangedRect(const Plane& now, std::vector<uint8_t>* last);

  // Windowed: the picture's area is 640 x 480 times `zoom` logical pixels.
  void SetWindowed(int zoom);
  // Full screen at a colour depth of 32, 24 or 16 bits.
  void SetFullScreen(int depth, bool smooth);
  void SetSmooth(bool smooth);
  bool full_screen() const { return full_screen_; }
  int depth() const { return depth_; }

  // The picture's rectangle in this widget's logical coordinates.
  QRectF PictureRect() const;

  // Our mark "AUTO" in the picture's top-right corner while auto mode is on.
  // It is laid over the picture when painting, never drawn into the plane,
  // so that what the game drew (and a screenshot of it) stays the game's.
  void SetAutoMark(bool on);
  bool auto_mark() const { return auto_mark_; }
  // Where the mark goes on a picture drawn at `target` (device pixels).
  static QRect AutoMarkRect(QRect target);

  // A mouse move over the picture, in this widget's logical coordinates.
  std::function<void(QPoint)> on_mouse_move;
  // Called after each paint that showed a picture (for measurements).
  std::function<void()> on_painted;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;

 private:
  Placement CurrentPlacement() const;
  // The widget's logical rectangle that shows this part of the picture.
  QRect WidgetRect(QRect picture) const;

  QImage frame_;                // over the plane's rows
  DisplayOffset offset_;        // of the last present
  std::vector<uint8_t> shown_;  // the pixels last presented
  int presents_ = 0;
  int zoom_ = 1;
  bool full_screen_ = false;
  int depth_ = 32;
  bool smooth_ = false;
  bool auto_mark_ = false;
};

}  // namespace vorane
