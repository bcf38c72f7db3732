// What the engine's Qt dialogs share: the fonts and colours of their layouts,
// Shift_JIS text on widgets, and key preview: the window sees every key
// before its controls, and Enter on a focused button presses that button
// before the window's own handling sees it.
#pragma once

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QString>
#include <functional>
#include <string>

#include "save/dialog_key.h"

class QKeyEvent;
class QListWidget;
class QPushButton;

namespace vorane {

// Shift_JIS bytes as a widget shows them, and back.
QString Qs(const std::string& sjis);
std::string Sj(const QString& text);

// The dialog font "ＭＳ Ｐゴシック" and the list font "ＭＳ ゴシック" where the
// machine has them, else IPA Gothic.
QFont ProportionalGothic(int pixel_size, bool bold = false);
QFont FixedGothic(int pixel_size);

// Fills a widget's background with a colour.
void SetBackground(QWidget* w, const QColor& colour);

// Shows `count` items (texts from `text(k)`) in a list, rebuilt only when they
// changed, with item `selected` current (-1: none).
void SyncList(QListWidget* list, size_t count, const std::function<QString(int)>& text,
              int selected);

// The key a dialog's handling acts on.
DialogKey ToDialogKey(const QKeyEvent& e);

// A modal dialog with key preview, centred on the screen when shown.
class KeyPreviewDialog : public QDialog {
 public:
  explicit KeyPreviewDialog(QWidget* parent);

 protected:
  // Watches every control made so far; call at the end of the constructor.
  void PreviewKeys();
  // The window's handling of a key pressed on `target` (the control with the
  // focus, or the dialog itself). True when the key is consumed and the
  // control must not see it.
  virtual bool WindowKey(QWidget* target, QKeyEvent* e) = 0;

  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  bool centred_ = false;
};

}  // namespace vorane
