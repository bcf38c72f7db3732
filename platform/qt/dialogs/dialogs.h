// The engine's modal dialogs on Qt, for the main window: each is shown
// centred on the screen and returns when closed. Questions and warnings go
// through engine.host(), sounds through the engine.
#pragma once

#include <filesystem>

class QWidget;

namespace vorane {

class Engine;

// The save dialog (the flow script's SAVE).
void ShowSaveDialog(Engine& m, QWidget* parent);
// The load dialog (the load command); it leaves Engine::load_request.
void ShowLoadDialog(Engine& m, QWidget* parent);
// The game launcher over the registry file (see RegistryFileFor); starting a
// game calls Engine::StartGame before it closes.
void ShowLauncherDialog(Engine& m, const std::filesystem::path& registry_file, QWidget* parent);

}  // namespace vorane
