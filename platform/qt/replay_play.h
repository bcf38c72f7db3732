// The play of the main window, kept so that a game whose files change on
// disk can be brought back to where the player stands: the input the window
// gave the engine since the game started, by tick (the input states the
// engine read, keys, typed answers, menu items, quick saves and loads, pages
// turned), and the answers of the boxes that asked the player something, so
// that a replay never waits on a box.
//
// The replay runs on an engine of its own behind a silent host: nothing is
// painted, played or written to disk, and it runs at full speed. The window
// then takes the replayed state over as a snapshot.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/player_settings.h"
#include "engine/replay.h"
#include "port/host.h"
#include "script/menu_state.h"
#include "script/session.h"

namespace vorane {

// The actions of the log (the argument in brackets):
//   read (four digits 0/1: right, button 1, button 2, skip)   an input state read
//   confirm (yes|no)                                     a confirmation's answer
//   key (other|escape|altreturn|repeat)                  a key on the main window
//   type (the text)   box (enter 1|enter 0|up|down|escape: enter with all selected or not)
//   menu (an item's name)   quicksave   quickload (N, or empty for the newest)
//   back   forward   active (1|0: the application gained or lost the focus)
//   auto (on|off)   readskip (on|off)   the player's auto mode and read skip
//   speed (instant|0.5|1|2)   the player's text speed
//   autodelay (BASE_MS,CHAR_MS)   the player's delays of auto mode
struct PlayStart {
  GameIdentity game;
  MenuState menu;  // the menu options right after the start
  // The player's settings and modes right after the start: they decide how
  // fast pages type and when auto mode turns them.
  PlayerSettings player;
  bool auto_mode = false;
  bool read_skip = false;
};

// The text of an input state read (the argument of "read").

std::string ReadText(const InputState& s);

// A host that answers from the log and shows, plays and writes nothing.
class ReplayHost : public Host, public WaveList, public FileWriter {
 public:
  std::vector<InputState> reads;  // the states of the tick being replayed, in order
  std::vector<bool> confirms;
  size_t next_read = 0, next_confirm = 0;
  bool unanswered = false;  // a box asked what the play was never asked
  std::vector<std::string> warnings;
  std::string now_text;

  void ShowWarning(const std::string& text) override { warnings.push_back(text); }
  bool AskConfirm(const std::string& text) override;
  void ShowInfo(const std::string&) override {}
  void ShowSystemBox(const std::string&) override {}
  void RunSaveDialog(SaveDialogModel&) override {}
  void RunLoadDialog(LoadDialogModel&) override {}
  void RunAbout(const std::string&) override {}
  void SetTimerEnabled(bool) override {}
  InputState ReadInput() override;
  void ConsumeButtons(bool, bool) override {}
  void OpenTarget(const std::string&) override {}
  WaveList& Waves() override { return *this; }
  FileWriter& Files() override { return *this; }
  void SetCaption(const std::string&) override {}
  void Present(const Plane&, DisplayOffset) override {}
  std::string NowText() override { return now_text; }
  void Log(const std::string&) override {}

  void Load(std::string_view, const Wave&, bool, std::string_view) override {}
  void Play(std::string_view) override {}
  void Stop(std::string_view) override {}
  void SetVolume(std::string_view, int32_t) override {}
  void SetLooped(std::string_view, bool) override {}

  bool WriteWhole(const std::filesystem::path&, std::string_view) override { return true; }
  bool CreateFolders(const std::filesystem::path&) override { return true; }
};

struct Replayed {
  std::unique_ptr<ReplayHost> host;
  std::unique_ptr<Engine> engine;   // after the host: it goes first
  std::vector<PlayedInput> played;  // the part of the log replayed
  PageTrail pages;
  int64_t tick = 0;        // the ticks replayed
  bool other_way = false;  // stopped where the play goes another way
};

// Starts the game again with the files as they are now and replays `log` to
// tick `until` (then the input given after it), or to the first page that is
// not the one of `pages` at that place, or to an error.
Replayed ReplayPlay(const EngineConfig& config, const PlayStart& start,
                    const std::vector<PlayedInput>& log, int64_t until, const PageTrail& pages,
                    const std::string& now_text);

}  // namespace vorane
