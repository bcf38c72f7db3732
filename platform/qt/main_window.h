// The main window of the desktop engine: the 640 x 480 picture with one more
// row below it, the main menu, the pop-up menu, the history and memo boxes,
// the keyword edit box and its spare. It forwards every key, click and timer
// event to the engine and shows what the engine holds; no game rule lives here.
#pragma once

#include "engine/player_settings.h"
#include "engine/quick_save.h"
#include "engine/replay.h"
#include "engine/rollback.h"

#include <functional>

#include <QPoint>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/cursor_rules.h"
#include "platform/qt/input_method_switch.h"
#include "platform/qt/message_boxes.h"
#include "platform/qt/qt_host.h"
#include "platform/qt/replay_play.h"

class QLineEdit;
class QTimer;

namespace vorane {

class Engine;
class DeferredWaveList;
class EngineMenus;
class GameController;
class GameWatcher;
class KeywordBox;
class MemoBox;
class ScreenView;
class SettingsDialog;
class TickTimer;
class WaveList;
struct GameToStart;

class MainWindow : public QWidget {
 public:
  // The picture and the one row below it, before zooming.
  static constexpr int kClientWidth = 640;
  static constexpr int kClientHeight = 481;

  struct Options {
    std::filesystem::path program_dir;    // system/, font.bmp, index.html
    std::string exe_name = "vorane";      // the application title at start
    std::filesystem::path save_root;      // see EngineConfig
    std::filesystem::path registry_file;  // the launcher's registry
    int zoom = 1;                         // 1 .. 3
    std::unique_ptr<WaveList> waves;      // null: SDL2_mixer on the default device
    std::unique_ptr<MessageBoxes> boxes;  // null: the desktop's message boxes
    QtHost::Opener opener;                // null: the desktop opener (xdg-open)
    bool game_controller = true;          // read game controller 0 through SDL2
    int reset_pause_ms = 150;
    // null: the desktop's input method, switched over D-Bus
    std::unique_ptr<InputMethodControl> input_method;
    // The player's settings file, read now and written on each change;
    // empty: the defaults, for this run only.
    std::filesystem::path settings_file;
    // Where screenshots go; empty: the desktop's pictures folder, Vorane/.
    std::filesystem::path screenshot_dir;
    // Each page's text is added to this file as a UTF-8 line; empty: none.
    std::filesystem::path text_log;
  };

  explicit MainWindow(Options options);
  ~MainWindow() override;

  Engine& engine() { return *engine_; }
  QtHost& host() { return *host_; }
  ScreenView* view() const { return view_; }
  EngineMenus* menus() const { return menus_; }
  TickTimer& timer() const { return *timer_; }
  KeywordBox* keyword_box() const { return keyword_box_; }
  QLineEdit* spare_box() const { return spare_box_; }
  MemoBox* history_box() const { return history_box_; }
  MemoBox* memo_box() const { return memo_box_; }

  // Chooses the quick save that "どこでもロード…" takes up: the slot number,
  // or 0 for none. The dialog by default; tests put a stand-in here.
  std::function<int(const std::vector<QuickSlot>&)> choose_quick_slot;
  // F5 and F9 and the items of our own menu.
  void QuickSaveNow();
  void QuickLoadNow(bool choose);
  // The wheel and Page Up / Page Down: a page back or forward.
  void TurnPage(bool back);
  const Rollback& rollback() const { return rollback_; }
  // Ctrl+R and its item: the game started again with its files as they are
  // on disk now and its play so far replayed, back to the same page or to
  // the first that is not the same (told in the caption).
  void ReloadNow();
  // With `on`, a game whose scripts, lists or pictures change on disk is
  // reloaded so (the files are looked at a few times a second).
  void WatchGame(bool on);
  // The play kept for the reload: the ticks since the game started and the
  // input given.
  int64_t play_tick() const { return play_tick_; }
  const std::vector<PlayedInput>& play_log() const { return play_log_; }

  // --- The player's comforts, beside the game's own menus ---
  // Auto mode (A and its item) and read skip (its item; Ctrl held alone
  // skips too, through the keyboard's input state).
  void SetAutoMode(bool on);
  void SetReadSkip(bool on);
  // The player's settings: applied to the engine, shown, and saved.
  void ChangeSettings(const PlayerSettings& s);
  void SetTextSpeed(TextSpeed speed);
  void ToggleMute();  // M
  // Our settings dialog, opened beside the game (one at a time).
  void OpenSettingsDialog();
  SettingsDialog* settings_dialog() const { return settings_dialog_; }
  // F12 and its item: the game's picture as a PNG in the screenshot folder,
  // told in the caption for two seconds. The file written, or empty.
  std::filesystem::path TakeScreenshot();
  // A page of text typed up to its page wait: to the clipboard (when the
  // player asked for it) and the text log.
  void OnPageText(const std::string& sjis);
  // The engine's caption, with our note behind it while one is shown.
  void ShowCaption(const std::string& sjis);

  // Starts a game as the launcher does, skipping the title screen: the first
  // tick shows the title, then the game starts before the next.
  void StartGame(const GameToStart& game);
  // One timer event.
  void RunTick();
  // A menu item, by component name, as if clicked.
  void Choose(const std::string& name);

  void SetZoom(int zoom);
  int zoom() const { return zoom_; }
  void ToggleFullScreen();
  bool full_screen() const { return full_screen_; }
  bool main_menu_shown() const;
  bool display_ready() const { return !switching_display_; }
  void ShowPopupMenu();
  // The application gained or lost the focus.
  void SetApplicationActive(bool active);
  // Enables the colour depths a display of this depth can show.
  void EnableDepthsFor(int display_depth);
  // Places the window in the middle of its screen.
  void Centre();
  // Closes as the exit item does after its Yes, without asking: the memo is
  // closed first, then the window; the engine, going with it, writes the
  // game's records. For the desktop's requests to stop (signals, logout).
  void CloseWithoutAsking();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
  void changeEvent(QEvent* e) override;
  bool event(QEvent* e) override;

 private:
  bool IsEditBox(const QWidget* w) const;
  void AfterEngineCall();
  void ShowFromEngine();
  void ShowKeywordBox();
  void CloseKeywordBox();
  void CloseMemoBoxes();
  void AfterMemoOpened(bool smart, bool choosing);
  void OnMouseMove(QPoint p);
  void ShowMainMenuInFullScreen(bool shown);
  void FixWindowSize();
  void LayOut();
  void OnKeywordEdited(const QString& text);
  void OnKeywordKey(const char* key);
  // Keeps an input of the play: within a tick at that tick, between ticks at
  // the tick it comes before.
  void Record(const char* action, const std::string& arg = {});
  // A game other than the one of the play kept has started: its play begins.
  void FollowGame();
  void CheckWatchedFiles();
  void SaveSettings();
  // Shows a note behind the caption for two seconds.
  void ShowCaptionNote(const QString& note);

  int zoom_ = 1;
  bool smooth_ = false;
  bool full_screen_ = false;
  bool full_screen_menu_ = false;
  bool switching_display_ = false;
  QPoint windowed_position_;
  bool engine_active_ = true;  // what the engine was last told
  bool in_tick_ = false;
  bool depths_enabled_ = false;
  CursorRules cursor_;

  // What the widgets show of the engine's state.
  bool memo_shown_ = false;
  bool box_shown_ = false;
  std::string box_text_shown_;
  bool box_all_selected_shown_ = false;
  std::vector<std::string> memo_lines_shown_;
  std::vector<std::string> history_lines_shown_;

  ScreenView* view_ = nullptr;
  EngineMenus* menus_ = nullptr;
  TickTimer* timer_ = nullptr;
  MemoBox* history_box_ = nullptr;
  MemoBox* memo_box_ = nullptr;
  KeywordBox* keyword_box_ = nullptr;
  QLineEdit* spare_box_ = nullptr;

  std::unique_ptr<MessageBoxes> boxes_;
  std::unique_ptr<WaveList> waves_;
  // The default wave list, whose device opens after the first picture.
  DeferredWaveList* deferred_waves_ = nullptr;
  bool sound_open_pending_ = false;
  std::unique_ptr<GameController> controller_;
  std::unique_ptr<InputMethodSwitch> input_method_;
  std::unique_ptr<QtHost> host_;
  Rollback rollback_;
  int wheel_steps_ = 0;  // the wheel's turn not yet a whole step (1/120 of one)
  // The play since its game started, for the reload.
  bool playing_ = false;
  PlayStart play_start_;
  std::vector<PlayedInput> play_log_;
  PageTrail play_pages_;
  int64_t play_tick_ = 0;
  int idle_reads_ = 0;  // reads with nothing pressed not yet kept, of idle_reads_tick_
  int64_t idle_reads_tick_ = -1;
  bool watch_ = false;
  std::unique_ptr<GameWatcher> watcher_;
  QTimer* watch_timer_ = nullptr;
  // The player's comforts.
  std::unique_ptr<PlayerSettingsFile> settings_file_;
  bool settings_save_failed_ = false;  // told once until a save succeeds again
  SettingsDialog* settings_dialog_ = nullptr;
  std::filesystem::path screenshot_dir_;
  std::unique_ptr<std::ofstream> text_log_;
  std::filesystem::path text_log_path_;
  QString caption_note_;
  QTimer* caption_note_timer_ = nullptr;
  std::unique_ptr<Engine> engine_;  // last: it goes first, while all it uses still exists
};

}  // namespace vorane
