#include "fontmaker/dialogs.h"

#include <QApplication>
#include <QFontDialog>
#include <QMessageBox>

namespace zentype {

bool MessageBoxDialogs::Confirm(QWidget* parent, const QString& text) {
  // The platform's question box plays the question sound itself where it has one.
  return QMessageBox::question(parent, QApplication::applicationName(), text,
                               QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::Yes) == QMessageBox::Yes;
}

void MessageBoxDialogs::Inform(QWidget* parent, const QString& text) {
  QMessageBox::information(parent, QApplication::applicationName(), text);
}

void MessageBoxDialogs::Warn(QWidget* parent, const QString& text) {
  QApplication::beep();
  QMessageBox::warning(parent, QApplication::applicationName(), text);
}

std::optional<QString> MessageBoxDialogs::ChooseFace(QWidget* parent, const QString& current) {
  QFont initial(current);
  initial.setPixelSize(20);
  bool ok = false;
  // Only the family is taken: the cell height fixes the size, the bold box the weight.
  const QFont chosen =
      QFontDialog::getFont(&ok, initial, parent, QString(), QFontDialog::MonospacedFonts);
  if (!ok) return std::nullopt;
  return chosen.family();
}

}  // namespace zentype
