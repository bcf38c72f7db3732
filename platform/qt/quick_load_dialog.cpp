/*
 * Lists the quick saves for the player, each with its title and date or a note that it cannot be
 * read, plus its thumbnail, and returns the chosen slot number. numbers_ runs parallel to the list
 * rows, so Chosen maps the current row back to its slot. ChooseQuickSlot runs the dialog modally
 * and gives 0 when it is cancelled.
 */
#include "platform/qt/quick_load_dialog.h"

#include <QDialogButtonBox>
#include <QImage>
#include <QListWidget>
#include <QPixmap>
#include <QVBoxLayout>

#include "base/sjis.h"

namespace vorane {
namespace {

// Planes keep blue, green, red per pixel.
QImage ToImage(const Plane& p) {
  QImage image(p.width, p.height, QImage::Format_RGB888);
  for (int y = 0; y < p.height; ++y) {
    uchar* row = image.scanLine(y);
    for (int x = 0; x < p.width; ++x) {
      const uint8_t* px = p.At(x, y);
      // Red comes from the plane's third byte and blue from its first, turning BGR into RGB888.
      row[x * 3] = px[2];
      row[x * 3 + 1] = px[1];
      row[x * 3 + 2] = px[0];
    }
  }
  return image;
}

QString FromSjis(const std::string& s) {
  return QString::fromStdString(SjisToUtf8(s));
}

}  // namespace

QuickLoadDialog::QuickLoadDialog(QWidget* parent, const std::vector<QuickSlot>& saves)
    : QDialog(parent), list_(new QListWidget(this)) {
  setWindowTitle(QStringLiteral("どこでもロード"));
  list_->setIconSize(QSize(160, 120));
  for (const QuickSlot& s : saves) {
    QString text;
    // A save that cannot be read shows its file name, such as quick3.vsnap, instead of its title.
    if (s.fault == SnapshotFault::kNone)
      text = FromSjis(s.title) + QStringLiteral("\n") + FromSjis(s.date_text);
    else
      text = QStringLiteral("quick%1.vsnap\n読み込めません").arg(s.number);
    auto* item = new QListWidgetItem(text, list_);
    if (!s.thumbnail.empty()) item->setIcon(QIcon(QPixmap::fromImage(ToImage(s.thumbnail))));
    // Pushed for every slot, unreadable ones too, so row i always matches numbers_[i].
    numbers_.push_back(s.number);
  }
  // Preselects the first row, so OK picks it without a click.
  if (list_->count() > 0) list_->setCurrentRow(0);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Double-clicking or pressing Enter on a row accepts it at once.
  connect(list_, &QListWidget::itemActivated, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_);
  layout->addWidget(buttons);
  resize(420, 520);
}

int QuickLoadDialog::Chosen() const {
  const int row = list_->currentRow();
  // No rows or no current row gives 0, meaning none.
  if (row < 0 || row >= static_cast<int>(numbers_.size())) return 0;
  return numbers_[static_cast<size_t>(row)];
}

int ChooseQuickSlot(QWidget* parent, const std::vector<QuickSlot>& saves) {
  QuickLoadDialog dialog(parent, saves);
  return dialog.exec() == QDialog::Accepted ? dialog.Chosen() : 0;
}

}  // namespace vorane
