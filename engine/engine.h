// The engine: runs the 16 ms tick, switches the engine modes, answers the
// menus and keys of the main window, and wires the parts together. The state
// of the game is the session, what is shown the stage; each interpreter is
// built with the parts it uses. One tick is a pure step over them, the input
// it is given and the platform port.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/game_records.h"
#include "engine/menu_action.h"
#include "engine/player_settings.h"
#include "port/host.h"
#include "script/flow_interpreter.h"
#include "script/graphic_script.h"
#include "script/keyword_list.h"
#include "script/picture_list.h"
#include "script/scene_interpreter.h"
#include "script/session.h"
#include "select/choice_menu.h"
#include "sound/engine_sound.h"
#include "stage/stage.h"
#include "text/text_renderer.h"

namespace vorane {

struct EngineConfig {
  std::string program_dir;          // Shift_JIS, ends with '/'; holds system\ and font.bmp
  std::string exe_name = "vorane";  // the application title at start
  // Where games whose folder cannot be written keep their saves, read flags,
  // memo and game.ini (see save/storage_place.h); empty: always in the game.
  std::filesystem::path save_root;
  // The game registry the launcher shows.
  std::filesystem::path registry_file;
};

class Engine {
 public:
  Engine(Host& host, EngineConfig config);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // One timer event.
  void Tick();

  // The advance input test: skip switch, "right" in read scenes, button 1 or 2.
  bool AdvanceInput();
  void SystemReset();

  // Starts a game as the launcher does: title, full path of the start flow file
  // and game folder (Shift_JIS, the folder ending with a separator).
  void StartGame(const std::string& title, const std::string& start_file,
                 const std::string& folder);
  // Loads a save file as the load dialog's request does (the load command).
  // False, with a warning box, when the file is no readable save file.
  bool LoadSaveFile(const std::string& sjis_path);

  // What a menu item asks for (see engine/menu_action.h for the items).
  void RunMenuAction(MenuAction action);
  // The memo and history boxes: open (with the smart-response block when
  // `smart`) and close.
  void MemoOpen(bool smart);
  void MemoClose();
  // The application lost or regained the focus.
  void SetActive(bool active);
  // A key press on the main window outside any edit box: the idle counter of
  // the text wait starts again.
  void OnKeyPress();
  // The keys the main window acts on, beyond the three input states.
  enum class MainKey { kOther, kEscape, kAltReturn };
  // A key pressed on the main window (no edit box has the focus): Alt+Return
  // switches the display; on the title screen any key but Escape opens the
  // launcher; during a game Escape opens the pop-up menu.
  void MainWindowKey(MainKey key);
  // Plays "select" and shows the launcher (title screen).
  void OpenLauncher();
  // Hands a target (an address, or a file as a help item builds it) to the
  // desktop opener when a game may open it (script/open_target.h), leaving
  // full screen first when asked; otherwise tells the player in a warning
  // box and opens nothing. True when handed on.
  bool OpenTarget(const std::string& target, bool leave_full_screen = false);

  // The recent messages, oldest first, as the history box shows them.
  std::vector<std::string> HistoryLines() const { return session.ring.Lines(); }
  // Shows the ring in the history box.
  void FillHistory() { history_lines = HistoryLines(); }
  // Adds the time-stamped block of the six most recent entries to the memo.
  void AppendSmartResponse();

  void SetTimer(bool on);
  bool timer_enabled() const { return timer_enabled_; }

  // --- The player's comforts: settings and modes of theirs, which are not
  // the game's state and change nothing the scripts decide ---
  // Takes the player's settings: the text speed at once, the sound levels
  // by the wave list (only when they differ from those it has).
  void ApplyPlayerSettings(const PlayerSettings& s);
  const PlayerSettings& player_settings() const { return player_settings_; }
  // Auto mode: a text wait or a key wait of the scene ends by itself, after
  // the text has typed and the effect has ended, once the delay has passed
  // that the settings give for the characters shown since the last wait. It
  // goes off at a choice and when the player presses an advance key.
  void SetAutoMode(bool on);
  bool auto_mode() const { return auto_mode_; }
  // The ticks auto mode waits at the current wait.
  int32_t AutoDelayTicks() const;
  // The last tick ended a wait by auto mode.
  bool auto_advanced() const { return auto_advanced_; }
  // Read skip: the waits of read scenes pass on their own, until a choice
  // or a wait in a scene not read before turns it off.
  void SetReadSkip(bool on) { read_skip_ = on; }
  bool read_skip() const { return read_skip_; }
  // What auto mode and the page text have counted so far: a host that takes
  // a play up exactly where it stopped (vorane-run --resume) keeps it beside
  // the snapshot, which holds the game's state only.
  struct ComfortCount {
    int32_t auto_wait = 0;    // ticks waited at the current wait
    int32_t effect_left = 0;  // ticks until the last effect has ended
    int32_t chars = 0;        // characters since the last wait
    std::string page;         // the page typed so far (Shift_JIS)
  };
  ComfortCount comfort_count() const;
  void set_comfort_count(const ComfortCount& c);

  Host& host() { return host_; }
  const EngineConfig& config() const { return config_; }

 private:
  Host& host_;
  EngineConfig config_;

 public:
  // --- The game and what is shown ---
  Session session;
  EngineSound sound;
  GameRecords records;
  Stage stage;

  // --- The interpreters, each built with what it uses ---
  KeywordList keywords;
  FlowInterpreter flow;
  ChoiceMenu choices;
  PictureList pictures;
  GraphicScript graphic;
  SceneInterpreter scene;
  TextRenderer renderer;

  // --- The main window's own state ---
  std::string app_title;
  std::string caption;
  // The history box (shown by the desktop front end).
  std::vector<std::string> history_lines;
  // The player chose to end the program; the host closes the window.
  bool close_requested = false;
  // Reports made (warning boxes of the tick); for runners and tests.
  int reports = 0;
  // A loop that never hands control on (a WHILE with no text, wait or VIEW in
  // it) would never end its tick, and no key or menu would reach the window
  // again. So a tick may run at most this many passes, about two seconds of
  // plain lines, with the work charged to it (base/tick_work.h); then the
  // game halts with a report naming the script line where it stands. A
  // game's own ticks stay far below: tens of passes, about a million with the
  // work charged when a scene start loads its pictures and its music. 0 = no
  // cap.
  static constexpr int64_t kDefaultMaxPasses = 50'000'000;
  int64_t max_passes = kDefaultMaxPasses;
  bool pass_limit_hit = false;

 private:
  void RunMode();
  // The advance input at a wait, with the player's auto mode and read skip.
  bool WaitInput();
  // What an interpreter asked of the next part during the pass.
  void TakeHandOffs();
  void OfferSave();
  void AfterLoop();
  void StopEndlessTick();
  void Report();
  void ResetGame(bool to_launcher);

  bool timer_enabled_ = false;
  bool active_ = true;
  PlayerSettings player_settings_;
  bool auto_mode_ = false;
  bool auto_advanced_ = false;
  int32_t auto_wait_ticks_ = 0;  // counted at the current wait
  bool read_skip_ = false;
};

}  // namespace vorane
