// The game launcher: a thin binding of widgets to LauncherModel, with the
// file dialog that picks a game menu file.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>

#include "launcher/launcher_model.h"
#include "platform/qt/dialogs/dialog_support.h"

class QFileDialog;
class QListWidget;
class QPushButton;

namespace vorane {

// Sets up a file dialog to pick a game menu file: its title, filter, file
// name "game.vora3", existing files only.
void ConfigureGameMenuDialog(QFileDialog& dialog);

class LauncherDialog : public KeyPreviewDialog {
 public:
  // Asks the player for a game menu file; nothing when cancelled.
  using FileChooser = std::function<std::optional<std::filesystem::path>(QWidget* parent)>;

  LauncherDialog(LauncherModel& model, QWidget* parent);

  LauncherModel& model() { return model_; }
  // Replaces the file dialog (tests).
  void SetFileChooser(FileChooser chooser) { choose_file_ = std::move(chooser); }

 protected:
  bool WindowKey(QWidget* target, QKeyEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  void Refresh();
  void Register();
  void Start();

  LauncherModel& model_;
  FileChooser choose_file_;
  QListWidget* list_;
  QPushButton* start_;
  QPushButton* cancel_;
  QPushButton* add_;
  QPushButton* remove_;
  bool syncing_ = false;
};

}  // namespace vorane
