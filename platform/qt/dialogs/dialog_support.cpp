#include "platform/qt/dialogs/dialog_support.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QScreen>

#include "base/sjis.h"

namespace vorane {

QString Qs(const std::string& sjis) {
  return QString::fromStdString(SjisToUtf8(sjis));
}

std::string Sj(const QString& text) {
  return Utf8ToSjis(text.toStdString());
}

namespace {

QFont Gothic(const QStringList& families, int pixel_size, bool bold) {
  QFont f;
  f.setFamilies(families);
  f.setPixelSize(pixel_size);
  f.setBold(bold);
  return f;
}

}  // namespace

QFont ProportionalGothic(int pixel_size, bool bold) {
  return Gothic({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"),
                 QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")},
                pixel_size, bold);
}

QFont FixedGothic(int pixel_size) {
  return Gothic(
      {QStringLiteral("ＭＳ ゴシック"), QStringLiteral("MS Gothic"), QStringLiteral("IPAGothic")},
      pixel_size, false);
}

void SetBackground(QWidget* w, const QColor& colour) {
  QPalette p = w->palette();
  p.setColor(QPalette::Window, colour);
  p.setColor(QPalette::Base, colour);
  w->setPalette(p);
  w->setAutoFillBackground(true);
}

void SyncList(QListWidget* list, size_t count, const std::function<QString(int)>& text,
              int selected) {
  QStringList wanted;
  for (int k = 0; k < static_cast<int>(count); ++k) wanted << text(k);
  QStringList shown;
  for (int k = 0; k < list->count(); ++k) shown << list->item(k)->text();
  if (shown != wanted) {
    list->clear();
    list->addItems(wanted);
  }
  // Setting "none" explicitly also keeps the list from making its first item
  // current when it takes the focus: nothing selected stays so.
  if (selected < 0) {
    list->setCurrentIndex(QModelIndex());
    list->clearSelection();
  } else if (list->currentRow() != selected) {
    list->setCurrentRow(selected);
  }
}

DialogKey ToDialogKey(const QKeyEvent& e) {
  switch (e.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return DialogKey::kEnter;
    case Qt::Key_Escape:
      return DialogKey::kEscape;
    case Qt::Key_Control:
      return DialogKey::kControl;
    case Qt::Key_Insert:
      return DialogKey::kInsert;
    case Qt::Key_Delete:
      return DialogKey::kDelete;
    default:
      return DialogKey::kOther;
  }
}

KeyPreviewDialog::KeyPreviewDialog(QWidget* parent) : QDialog(parent) {
  setModal(true);
}

void KeyPreviewDialog::PreviewKeys() {
  for (QWidget* w : findChildren<QWidget*>()) {
    w->installEventFilter(this);
    // Buttons are pressed by our own Enter rule, never as QDialog's default.
    if (auto* b = qobject_cast<QPushButton*>(w)) {
      b->setAutoDefault(false);
      b->setDefault(false);
    }
  }
}

bool KeyPreviewDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  auto* target = qobject_cast<QWidget*>(watched);
  // Only the control with the focus: a key it passes on to its parents is
  // not a key of its own.
  if (!target || target != focusWidget()) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  if (ToDialogKey(*key) == DialogKey::kEnter) {
    if (auto* button = qobject_cast<QPushButton*>(target)) {
      button->click();
      return true;
    }
  }
  return WindowKey(target, key);
}

void KeyPreviewDialog::keyPressEvent(QKeyEvent* e) {
  // A key sent to the dialog itself (no control has the focus) gets the
  // window's handling; one passed on by a control had it already.
  if (focusWidget() == nullptr || focusWidget() == this) WindowKey(this, e);
  e->accept();
}

void KeyPreviewDialog::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (centred_) return;
  centred_ = true;
  QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
  if (!s) return;
  QRect frame = frameGeometry();
  frame.moveCenter(s->availableGeometry().center());
  move(frame.topLeft());
}

}  // namespace vorane
