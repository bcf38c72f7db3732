/*
 * Records whether an edit box wants the input method open, by clearing or setting ImhPreferLatin
 * in its hints, and reads that back.
 */
#include "platform/qt/input_method.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QWidget>

namespace vorane {

void HintInputMethod(QWidget* box, bool open) {
  Qt::InputMethodHints hints = box->inputMethodHints();
  if (open)
    hints &= ~Qt::InputMethodHints(Qt::ImhPreferLatin);
  else
    hints |= Qt::ImhPreferLatin;
  // Composed text is committed before the hint changes, while the box still holds it.
  if (!open && box->hasFocus()) QGuiApplication::inputMethod()->commit();
  box->setInputMethodHints(hints);
  if (box->hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImHints);
}

bool InputMethodHintedOpen(const QWidget* box) {
  return !box->inputMethodHints().testFlag(Qt::ImhPreferLatin);
}

}  // namespace vorane
