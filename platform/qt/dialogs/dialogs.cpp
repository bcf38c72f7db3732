/*
 * Each function builds its dialog on the stack around the given model and runs it with exec, so it
 * returns only after the dialog has closed.
 */
#include "platform/qt/dialogs/dialogs.h"

#include "platform/qt/dialogs/launcher_dialog.h"
#include "platform/qt/dialogs/load_dialog.h"
#include "platform/qt/dialogs/save_dialog.h"

namespace vorane {

void ShowSaveDialog(SaveDialogModel& model, QWidget* parent) {
  SaveDialog d(model, parent);
  d.exec();
}

void ShowLoadDialog(LoadDialogModel& model, QWidget* parent) {
  LoadDialog d(model, parent);
  d.exec();
}

void ShowLauncherDialog(LauncherModel& model, QWidget* parent) {
  LauncherDialog d(model, parent);
  d.exec();
}

}  // namespace vorane
