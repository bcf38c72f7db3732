// The engine's message boxes on the desktop: warning ("警告", OK), confirmation
// ("確認", "はい(&Y)" / "いいえ(&N)"), information ("情報", OK) and the plain box
// that reports a missing system file. Texts arrive as Shift_JIS.
#pragma once

#include <QMessageBox>
#include <QString>
#include <memory>
#include <string>

class QWidget;

namespace vorane {

enum class BoxKind { kWarning, kConfirm, kInfo, kSystem };

// The text a box shows. The standard boxes take "&" as an access-key mark, so
// engine messages carry a shown ampersand doubled: "&&" shows as one "&" there.
// The system-file box ends its lines with LF CR; the CR is not shown.
QString BoxText(BoxKind kind, const std::string& sjis);

// Builds a box as it is shown, not yet opened.
std::unique_ptr<QMessageBox> MakeMessageBox(BoxKind kind, QWidget* parent, const std::string& sjis);

// Opens the boxes modally. Tests put a recording stand-in in its place.
class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  virtual void Warning(QWidget* parent, const std::string& sjis);
  // True for "はい(&Y)".
  virtual bool Confirm(QWidget* parent, const std::string& sjis);
  virtual void Info(QWidget* parent, const std::string& sjis);
  virtual void System(QWidget* parent, const std::string& sjis);
};

}  // namespace vorane
