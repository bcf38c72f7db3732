// The browser program: the engine on the web host, driven from animation
// frames. Input the page collected is handed to the engine at the start of
// each frame, then the ticks owed to the clock run (16 ms each, a few at
// most per frame), then the picture and the page's state are shown.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/player_settings.h"
#include "platform/web/web_host.h"

namespace vorane {

class Engine;

// Keeps a game's save folder in the browser's storage (the folder the engine
// resolves for it, made when missing) with what was stored there before.
bool MountGameSaves(const std::filesystem::path& game_folder);

class WebPage {
 public:
  WebPage();
  ~WebPage();
  // Runs for as long as the page is open.
  void Run();

 private:
  void StartEngine();
  void PlaceGames();
  void HandleEvent(const std::string& event);
  void MainWindowKey(const std::string& code, bool alt, bool repeat);
  // The settings the browser keeps, read once at start.
  void LoadSettings();
  // The player's settings changed: the engine takes them and the browser
  // keeps them.
  void ChangeSettings(const PlayerSettings& s);
  void RunTicks(double now);
  void ShowPicture();
  void ShowState();
  void AfterEngineCall();
  // Writes the read flags and the memo when they changed: a page can be
  // closed at any moment, and nothing runs after that.
  void KeepRecords();

  std::unique_ptr<WebHost> host_;
  std::unique_ptr<Engine> engine_;
  // The player's settings, kept across the engines the page makes.
  PlayerSettings settings_;
  double last_frame_ = -1;
  double owed_ms_ = 0;
  // Ticks of the clock since the running game started (vorane-run counts
  // the same way: a tick passes while the timer is off too).
  int64_t game_tick_ = 0;
  int last_mode_ = 0;
  std::string state_shown_;
  std::array<uint8_t, 10001> kept_flags_{};
  std::vector<std::string> kept_memo_;
  std::vector<uint8_t> rgba_;
};

}  // namespace vorane
