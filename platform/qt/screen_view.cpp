/*
 * Paints the engine's MAIN plane into the widget. Present wraps the plane's rows in a QImage,
 * finds what changed against the copy of the last presented bytes kept in shown_, maps that to
 * widget coordinates with WidgetRect and asks Qt to repaint only that; paintEvent then draws
 * frame_. Place and CurrentPlacement derive where the picture sits, in device pixels, from the
 * zoom, full-screen and smooth state, which the Set methods change, each scheduling a full
 * repaint. Forget has to run before the plane's memory goes, since frame_ reads those rows
 * directly.
 */
#include "platform/qt/screen_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "graphics/plane.h"

namespace vorane {

// k is the whole multiple that fits, f the exact factor. For an area of 1920 x 1080: k = min(3, 2)
// = 2, giving whole 1280 x 960 at (320, 60); f = min(3, 2.25) = 2.25, giving fit 1440 x 1080 at
// (240, 0).
ScreenView::Placement ScreenView::Place(QSize area, bool smooth) {
  const int w = area.width(), h = area.height();
  const int k = std::min(w / kWidth, h / kHeight);
  // The largest picture of the same aspect that fits, centred.
  const double f = std::min(static_cast<double>(w) / kWidth, static_cast<double>(h) / kHeight);
  const int fw = static_cast<int>(std::lround(kWidth * f));
  const int fh = static_cast<int>(std::lround(kHeight * f));
  const QRect fit((w - fw) / 2, (h - fh) / 2, fw, fh);
  // Both rectangles are the same here, so paintEvent draws the reduced picture in a single step.
  if (k < 1) return {fit, fit};  // an area smaller than the picture
  const QRect whole((w - kWidth * k) / 2, (h - kHeight * k) / 2, kWidth * k, kHeight * k);
  return {whole, smooth ? fit : whole};
}

ScreenView::ScreenView(QWidget* parent) : QWidget(parent) {
  // paintEvent fills every device pixel itself, bars and picture, so Qt need not clear the
  // background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
}

QRect ScreenView::ChangedRect(const Plane& now, std::vector<uint8_t>* last) {
  const size_t stride = now.stride();
  if (last->size() != now.px.size()) {
    *last = now.px;
    return QRect(0, 0, now.width, now.height);
  }
  int top = -1, bottom = -1;
  // left and right are byte offsets within a row; starting them at opposite extremes lets the
  // first changed row set both.
  size_t left = stride, right = 0;
  for (int y = 0; y < now.height; ++y) {
    const uint8_t* a = now.Row(y);
    uint8_t* b = last->data() + static_cast<size_t>(y) * stride;
    if (std::memcmp(a, b, stride) == 0) continue;
    if (top < 0) top = y;
    bottom = y;
    const size_t first = static_cast<size_t>(std::mismatch(a, a + stride, b).first - a);
    // The reverse mismatch counts the equal bytes at the row's end: with a stride of 1920 and the
    // last 7 bytes equal, last_byte is 1920 - 1 - 7 = 1912.
    const auto rev =
        std::mismatch(std::make_reverse_iterator(a + stride), std::make_reverse_iterator(a),
                      std::make_reverse_iterator(b + stride));
    const size_t last_byte =
        stride - 1 - static_cast<size_t>(rev.first - std::make_reverse_iterator(a + stride));
    left = std::min(left, first);
    right = std::max(right, last_byte);
    // Only changed rows are copied, which is enough to leave last equal to now.
    std::memcpy(b, a, stride);
  }
  if (top < 0) return {};
  // Three bytes make a pixel: bytes 5 and 10 give columns 1 and 3, a rectangle 3 pixels wide.
  const int x0 = static_cast<int>(left / 3), x1 = static_cast<int>(right / 3);
  return QRect(x0, top, x1 - x0 + 1, bottom - top + 1);
}

void ScreenView::Present(const Plane& main, DisplayOffset offset) {
  const auto* rows = main.px.data();
  // A new QImage is made only when the plane's buffer has moved; clearing shown_ makes the next
  // ChangedRect report the whole picture.
  if (frame_.isNull() || frame_.constBits() != rows) {
    frame_ = QImage(rows, main.width, main.height, static_cast<qsizetype>(main.stride()),
                    QImage::Format_BGR888);
    shown_.clear();
  }
  ++presents_;
  const QRect changed = ChangedRect(main, &shown_);
  if (offset != offset_) {
    // The whole frame moved.
    offset_ = offset;
    update();
  } else if (!changed.isEmpty()) {
    // While the frame is moved, the picture's changed part does not map to a fixed spot of the
    // widget, so all of it is repainted.
    update(offset_ == DisplayOffset{} ? WidgetRect(changed) : rect());
  }
}

void ScreenView::Forget() {
  frame_ = QImage();
  shown_.clear();
}

QRect ScreenView::WidgetRect(QRect picture) const {
  const Placement at = CurrentPlacement();
  // Smoothing blends neighbours: the whole picture is painted again.
  if (at.target != at.nearest) return rect();
  const qreal dpr = devicePixelRatioF();
  // Picture pixels are scaled to device pixels and then divided by the ratio into logical ones;
  // the rectangle is rounded outward and widened by one on each side to cover the rounding at
  // uneven ratios.
  const qreal s = static_cast<qreal>(at.target.width()) / kWidth;
  const QRectF device(at.target.x() + picture.x() * s, at.target.y() + picture.y() * s,
                      picture.width() * s, picture.height() * s);
  const QRectF logical(device.x() / dpr, device.y() / dpr, device.width() / dpr,
                       device.height() / dpr);
  return logical.toAlignedRect().adjusted(-1, -1, 1, 1);
}

void ScreenView::SetWindowed(int zoom) {
  full_screen_ = false;
  zoom_ = std::max(1, zoom);
  update();
}

void ScreenView::SetFullScreen(int depth, bool smooth) {
  full_screen_ = true;
  depth_ = depth;
  smooth_ = smooth;
  update();
}

void ScreenView::SetSmooth(bool smooth) {
  smooth_ = smooth;
  update();
}

ScreenView::Placement ScreenView::CurrentPlacement() const {
  // The window keeps the zoomed picture's logical size at its top and the
  // row below it; full screen gives the picture all of the screen.
  const qreal dpr = devicePixelRatioF();
  // In the window the picture's area follows the zoom, whatever the widget's size.
  const QSize logical = full_screen_ ? size() : QSize(kWidth * zoom_, kHeight * zoom_);
  const QSize device(static_cast<int>(std::lround(logical.width() * dpr)),
                     static_cast<int>(std::lround(logical.height() * dpr)));
  return Place(device, smooth_);
}

QRectF ScreenView::PictureRect() const {
  const qreal dpr = devicePixelRatioF();
  const QRect t = CurrentPlacement().target;
  return QRectF(t.x() / dpr, t.y() / dpr, t.width() / dpr, t.height() / dpr);
}

void ScreenView::SetAutoMark(bool on) {
  if (on == auto_mark_) return;
  auto_mark_ = on;
  // The 80 x 40 picture pixels at the top right cover the mark's 62 x 26 (56 + 6 by 20 + 6).
  update(WidgetRect(QRect(kWidth - 80, 0, 80, 40)));
}

QRect ScreenView::AutoMarkRect(QRect target) {
  // 56 x 20 picture pixels, 6 in from the corner, as large as the picture is.
  const qreal s = static_cast<qreal>(target.width()) / kWidth;
  // At a target 1280 wide, s is 2 and the mark is 112 x 40, 12 device pixels in from the right and
  // the top.
  return QRectF(target.right() + 1 - (56 + 6) * s, target.y() + 6 * s, 56 * s, 20 * s).toRect();
}

void ScreenView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const qreal dpr = devicePixelRatioF();
  // Draw in device pixels, so that a whole multiple stays whole.
  p.setWorldTransform(QTransform::fromScale(1 / dpr, 1 / dpr));
  const Placement at = CurrentPlacement();
  const QRect all(0, 0, static_cast<int>(std::lround(width() * dpr)),
                  static_cast<int>(std::lround(height() * dpr)));
  QPainterPath bars;
  bars.addRect(all);
  QPainterPath picture;
  picture.addRect(at.target);
  // Everything outside the picture is filled black, so with the picture drawn over its own place
  // every pixel is painted.
  p.fillPath(bars.subtracted(picture), Qt::black);
  if (frame_.isNull()) {
    p.fillRect(at.target, Qt::black);
    return;
  }
  QImage shown = frame_;
  // Converting produces a copy, leaving the plane's own pixels untouched.
  if (full_screen_ && depth_ == 16) shown = frame_.convertToFormat(QImage::Format_RGB16);
  if (offset_ != DisplayOffset{}) {
    // A moved frame: black where the move uncovers, the picture cut at the
    // edges of its place.
    const qreal s = static_cast<qreal>(at.target.width()) / kWidth;
    p.fillRect(at.target, Qt::black);
    p.setClipRect(at.target);
    if (at.target != at.nearest) p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The offset is in picture pixels, so it is scaled by s into device pixels before moving the
    // picture.
    p.drawImage(QRectF(at.target).translated(offset_.x * s, offset_.y * s), shown);
  } else if (at.target == at.nearest) {
    p.drawImage(at.target, shown);
  } else {
    // Whole multiples without filtering first; only the remainder is smoothed.
    const QImage whole =
        shown.scaled(at.nearest.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(at.target, whole);
  }
  if (auto_mark_) {
    const QRect mark = AutoMarkRect(at.target);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 160));
    p.drawRoundedRect(mark, mark.height() / 4.0, mark.height() / 4.0);
    QFont f = font();
    f.setBold(true);
    // The text takes seven tenths of the mark's height, at least one pixel.
    f.setPixelSize(std::max(1, mark.height() * 7 / 10));
    p.setFont(f);
    p.setPen(QColor(255, 255, 255));
    p.drawText(mark, Qt::AlignCenter, QStringLiteral("AUTO"));
  }
  // Not reached when there is no frame, since that path returns earlier.
  if (on_painted) on_painted();
}

void ScreenView::mouseMoveEvent(QMouseEvent* e) {
  if (on_mouse_move) on_mouse_move(e->position().toPoint());
  QWidget::mouseMoveEvent(e);
}

}  // namespace vorane
