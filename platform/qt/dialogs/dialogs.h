// The engine's modal dialogs on Qt, for the main window: each binds its
// widgets to the model the engine hands over, is shown centred on the screen
// and returns when closed.
#pragma once

class QWidget;

namespace vorane {

class LauncherModel;
class LoadDialogModel;
class SaveDialogModel;

// The save dialog (the flow script's SAVE).
void ShowSaveDialog(SaveDialogModel& model, QWidget* parent);
// The load dialog (the load command); it leaves the session's load request.
void ShowLoadDialog(LoadDialogModel& model, QWidget* parent);
// The game launcher; starting a game starts it in the engine before the
// dialog closes.
void ShowLauncherDialog(LauncherModel& model, QWidget* parent);

}  // namespace vorane
