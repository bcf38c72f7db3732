// The about box: our logo, a few words about the engine, the running game's
// credit text (set by its flow script) and the engine's web page.
#pragma once

#include <QDialog>
#include <QPixmap>
#include <QString>
#include <functional>

class QLabel;

namespace vorane {

// The engine's logo, drawn at `size` x `size` device-independent pixels.
QPixmap DrawLogo(int size, qreal device_pixel_ratio = 1.0);

class AboutDialog : public QDialog {
 public:
  // `open_link` hands the web page to the desktop opener.
  AboutDialog(QWidget* parent, const QString& credit,
              std::function<void(const QString&)> open_link);

  QLabel* credit_label() const { return credit_; }
  QLabel* link_label() const { return link_; }

 private:
  QLabel* credit_;
  QLabel* link_;
};

}  // namespace vorane
