/*
 * Turns the engine's Shift_JIS box requests into modal QMessageBoxes. BoxText converts the text
 * and smooths its line ends and ampersands. MakeMessageBox then sets the title, icon and buttons
 * for each kind. Each MessageBoxes method builds one box and runs it, and Confirm reads back the
 * role of the button that was clicked.
 */
#include "platform/qt/message_boxes.h"

#include <QGuiApplication>
#include <QPushButton>

#include "base/sjis.h"

namespace vorane {

QString BoxText(BoxKind kind, const std::string& sjis) {
  QString text = QString::fromStdString(SjisToUtf8(sjis));
  // Turns "a\n\rb" into "a\nb", leaving one line break.
  text.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
  // System-file texts keep "&&" as it arrives.
  if (kind != BoxKind::kSystem) text.replace(QStringLiteral("&&"), QStringLiteral("&"));
  return text;
}

std::unique_ptr<QMessageBox> MakeMessageBox(BoxKind kind, QWidget* parent,
                                            const std::string& sjis) {
  auto box = std::make_unique<QMessageBox>(parent);
  box->setText(BoxText(kind, sjis));
  // Plain text keeps an engine message that looks like markup from being shown as rich text.
  box->setTextFormat(Qt::PlainText);
  switch (kind) {
    case BoxKind::kWarning:
      box->setWindowTitle(QStringLiteral("警告"));
      box->setIcon(QMessageBox::Warning);
      box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
      break;
    case BoxKind::kConfirm: {
      box->setWindowTitle(QStringLiteral("確認"));
      box->setIcon(QMessageBox::Question);
      QPushButton* yes = box->addButton(QStringLiteral("はい(&Y)"), QMessageBox::YesRole);
      QPushButton* no = box->addButton(QStringLiteral("いいえ(&N)"), QMessageBox::NoRole);
      // Enter answers yes, while Escape or closing the box counts as the no button.
      box->setDefaultButton(yes);
      box->setEscapeButton(no);
      break;
    }
    case BoxKind::kInfo:
      box->setWindowTitle(QStringLiteral("情報"));
      box->setIcon(QMessageBox::Information);
      box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
      break;
    case BoxKind::kSystem:
      // The plain box carries the application's name, as a bare message box does.
      box->setWindowTitle(QGuiApplication::applicationDisplayName());
      box->setIcon(QMessageBox::NoIcon);
      box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
      break;
  }
  return box;
}

void MessageBoxes::Warning(QWidget* parent, const std::string& sjis) {
  MakeMessageBox(BoxKind::kWarning, parent, sjis)->exec();
}

bool MessageBoxes::Confirm(QWidget* parent, const std::string& sjis) {
  auto box = MakeMessageBox(BoxKind::kConfirm, parent, sjis);
  box->exec();
  // Any answer but the yes button gives false; with no button clicked the role is invalid, which
  // also gives false.
  return box->buttonRole(box->clickedButton()) == QMessageBox::YesRole;
}

void MessageBoxes::Info(QWidget* parent, const std::string& sjis) {
  MakeMessageBox(BoxKind::kInfo, parent, sjis)->exec();
}

void MessageBoxes::System(QWidget* parent, const std::string& sjis) {
  MakeMessageBox(BoxKind::kSystem, parent, sjis)->exec();
}

}  // namespace vorane
