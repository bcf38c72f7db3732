// The game launcher without its widgets: the list of registered games, the
// registering, removing and starting, with their sounds and boxes. The
// desktop dialog binds its controls to this and shows the file dialog.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "launcher/game_registry.h"
#include "save/dialog_key.h"

namespace vorane {

class EngineSound;
class Host;

class LauncherModel {
 public:
  // What starting a game hands to the engine.
  using StartGame = std::function<void(const GameRegistry::Start&)>;
  // Opening: the registry is read and its first game selected. `save_root`
  // is where games whose folder cannot be written keep their saves.
  LauncherModel(EngineSound& sound, Host& host, std::filesystem::path registry_file,
                StartGame start_game, std::filesystem::path save_root = {});

  // The titles in entry order: list item k is entry k.
  std::vector<std::string> Titles() const;
  const GameRegistry& registry() const { return registry_; }
  // The selected item, -1 for none.
  int selected = -1;
  // A game was started; the dialog is to close.
  bool started() const { return started_; }

  // "リスト追加" (or Insert), before the file dialog is shown.
  void BeginRegister();
  // The file dialog chose this game menu file.
  void Register(const std::filesystem::path& menu_file);
  // "リスト削除" (or Delete), with a question; nothing without a selection.
  void Remove();
  // "開始", a double click or Enter in the list: hands the selected game to
  // the engine. True when a game was started (the dialog then closes).
  bool Start();

  // What the window's key handling asks of the widgets.
  enum class KeyReply { kNone, kClose, kChooseFile };
  // A key seen by the window before its controls: Esc closes, Delete
  // removes, Insert registers (the widgets show the file dialog).
  KeyReply WindowKey(DialogKey key);
  // A key in the game list after the window's handling: Enter starts (true
  // when the dialog is to close), any other key plays "beep".
  bool ListKey(DialogKey key);

 private:
  EngineSound& sound_;
  Host& host_;
  StartGame start_game_;
  GameRegistry registry_;
  bool started_ = false;
};

}  // namespace vorane
