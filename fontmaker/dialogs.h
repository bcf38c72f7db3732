// The modal boxes the font maker window asks through. The window never opens a box itself, so
// its tests can answer them and record what was said.
#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace zentype {

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // Yes / No question, preceded by the question sound. True for Yes.
  virtual bool Confirm(QWidget* parent, const QString& text) = 0;
  // Information box with OK.
  virtual void Inform(QWidget* parent, const QString& text) = 0;
  // Warning box with OK, preceded by the error beep.
  virtual void Warn(QWidget* parent, const QString& text) = 0;
  // The face dialog, limited to fixed-pitch faces; the chosen family, or none when cancelled.
  virtual std::optional<QString> ChooseFace(QWidget* parent, const QString& current) = 0;
};

// The real boxes: QMessageBox and QFontDialog, titled with the application name.
class MessageBoxDialogs final : public Dialogs {
 public:
  bool Confirm(QWidget* parent, const QString& text) override;
  void Inform(QWidget* parent, const QString& text) override;
  void Warn(QWidget* parent, const QString& text) override;
  std::optional<QString> ChooseFace(QWidget* parent, const QString& current) override;
};

}  // namespace zentype
