// The engine: owns the flag store, the error slot, the engine mode, the game's
// identity and one instance of every interpreter, and runs the 16 ms tick. It is
// a pure step over its state, the input it is given and the platform port.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/host.h"
#include "engine/menu_state.h"
#include "engine/program_random.h"
#include "graphics/plane.h"
#include "script/error_slot.h"
#include "script/flag_store.h"

namespace vorane {

class ChoiceMenu;
class Blocks;
class Expressions;
class SceneInterpreter;
class FlowInterpreter;
class PictureList;
class GraphicScript;
class TextRenderer;
class EngineSound;
class GameRecords;
class ScriptText;

enum EngineMode : int32_t {
  kModeTitleLoad = 100,
  kModeTitleWait = 110,
  kModeFlowStart = 200,
  kModeFlowRun = 210,
  kModeSceneStart = 300,
  kModeSceneRun = 310,
  kModeGraphicRun = 320,
  kModeTextRun = 330,
  kModeHalted = 999,
};

struct EngineConfig {
  std::string program_dir;          // Shift_JIS, ends with '/'; holds system\ and font.bmp
  std::string exe_name = "vorane";  // the application title at start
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

  // Menu actions by component name (mn_title, nm_fast, pop_load, ...). False for
  // an unknown name.
  bool MenuAction(const std::string& name);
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
  // Hands a target (an address, or a file as a script names it or a help item
  // builds it) to the desktop opener when a game may open it (DecideOpenTarget),
  // leaving full screen first when asked; otherwise tells the player in a
  // warning box and opens nothing. True when handed on.
  bool OpenTarget(const std::string& target, bool leave_full_screen = false);

  // The seen indicator: erase at both places.
  void EraseSeenIndicator();

  // The recent-message ring: a new, empty current entry; text appended to it.
  void StartRingEntry();
  void AppendRingText(const std::string& text);
  // The ten entries, oldest first, as the history box shows them.
  std::vector<std::string> HistoryLines() const;
  // Shows the ring in the history box.
  void FillHistory() { history_lines = HistoryLines(); }
  // Adds the time-stamped block of the six most recent entries to the memo.
  void AppendSmartResponse();

  void SetTimer(bool on);
  bool timer_enabled() const { return timer_enabled_; }
  // Shows a system-file box for a missing file under system\.
  void SystemFileBox(const std::string& path);
  // Tells the player in a warning box that a file kept for them (a save, the
  // read flags, the memo, game.ini, a shortcut) could not be written. The
  // earlier file is left as it was and the game goes on.
  void ReportWriteFailure(const std::string& path);
  // Writes a file kept for the player (an engine path) through the host's
  // writer; a failure is told with ReportWriteFailure. False on failure.
  bool WriteForPlayer(const std::string& path, std::string_view data);
  // The next value 0..max-1 of the program-wide generator.
  int32_t Random(int32_t max) { return random_.Next(max); }

  Host& host() { return host_; }
  const EngineConfig& config() const { return config_; }

  // --- Main-window state ---
  int32_t seen_counter = 0;
  ErrorSlot err;
  int32_t mode = kModeTitleLoad;
  int32_t yield = 0;
  std::string game_title, start_flow_file, game_folder;
  FlagStore flags;
  std::array<std::string, 11> ring;  // 1..10
  int32_t ring_index = 1;
  struct SavePoint {
    std::string comment, flow_file, label;
  } save_point;
  struct LoadRequest {
    int32_t requested = 0;
    std::string path;
  } load_request;
  std::string credit_text;
  std::string app_title;
  std::string caption;
  MenuState menu;
  // The memo box and the history box (shown by the desktop front end).
  std::vector<std::string> memo_lines;
  std::vector<std::string> history_lines;
  Plane main_plane{640, 480};

  // Set by END: the report that ends the tick is the closing message, not an error.
  bool game_ended = false;
  // The player chose to end the program; the host closes the window.
  bool close_requested = false;
  // Reports made (warning boxes of the tick); for runners and tests.
  int reports = 0;
  // A loop that never hands control on (a WHILE with no text, wait or VIEW in
  // it) would never end its tick, and no key or menu would reach the window
  // again. So a tick may run at most this many passes, about two seconds of
  // plain lines; then the game halts with a report naming the script line
  // where it stands. A count, not a clock, so every run stops at the same
  // place. A game's own ticks stay far below: tens of passes, about a million
  // with the work charged below when a scene start loads its pictures and its
  // music. 0 = no cap.
  static constexpr int64_t kDefaultMaxPasses = 50'000'000;
  int64_t max_passes = kDefaultMaxPasses;
  bool pass_limit_hit = false;
  // Work that costs far more than a plain line counts as that many more passes
  // (a plain pass costs some 40 ns), so that a loop that reads or writes files,
  // decodes or draws pictures is stopped as soon as a loop of plain lines.
  void ChargeRead(size_t bytes) { tick_work_ += 1000 + static_cast<int64_t>(bytes); }
  void ChargeScriptRead(const ScriptText& s);
  void ChargeWrite(size_t bytes) { tick_work_ += 50000 + static_cast<int64_t>(bytes); }
  void ChargeDecode(int64_t pixels) { tick_work_ += pixels / 2; }
  void ChargeDraw(int64_t pixels) { tick_work_ += pixels / 64; }

  // --- Engine objects, in creation order ---
  std::unique_ptr<ChoiceMenu> choices;
  std::unique_ptr<Blocks> blocks;
  std::unique_ptr<Expressions> expressions;
  std::unique_ptr<SceneInterpreter> scene;
  std::unique_ptr<FlowInterpreter> flow;
  std::unique_ptr<PictureList> pictures;
  std::unique_ptr<GraphicScript> graphic;
  std::unique_ptr<TextRenderer> renderer;
  std::unique_ptr<EngineSound> sound;
  std::unique_ptr<GameRecords> records;

 private:
  void RunMode();
  void FlowStart();
  void AfterLoop();
  void StepSeenIndicator();
  void Report();
  void StopEndlessTick();
  void ResetGame(bool to_launcher);

  Host& host_;
  EngineConfig config_;
  ProgramRandom random_;
  bool timer_enabled_ = false;
  bool active_ = true;
  // The passes of the running tick, with the work charged to it.
  int64_t tick_work_ = 0;
};

}  // namespace vorane
