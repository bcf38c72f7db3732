#include "platform/qt/dialogs/dialogs.h"

#include "platform/qt/dialogs/launcher_dialog.h"
#include "platform/qt/dialogs/load_dialog.h"
#include "platform/qt/dialogs/save_dialog.h"

namespace vorane {

void ShowSaveDialog(Engine& m, QWidget* parent) {
  SaveDialog d(m, parent);
  d.exec();
}

void ShowLoadDialog(Engine& m, QWidget* parent) {
  LoadDialog d(m, parent);
  d.exec();
}

void ShowLauncherDialog(Engine& m, const std::filesystem::path& registry_file, QWidget* parent) {
  LauncherDialog d(m, registry_file, parent);
  d.exec();
}

}  // namespace vorane
