// The main window of the desktop engine: the 640 x 480 picture with one more
// row below it, the main menu, the pop-up menu, the history and memo boxes,
// the keyword edit box and its spare. It forwards every key, click and timer
// event to the engine and shows what the engine holds; no game rule lives here.
#pragma once

#include <QPoint>
#include <QWidget>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/cursor_rules.h"
#include "platform/qt/input_method_switch.h"
#include "platform/qt/message_boxes.h"
#include "platform/qt/qt_host.h"

class QLineEdit;

namespace vorane {

class Engine;
class DeferredWaveList;
class EngineMenus;
class GameController;
class KeywordBox;
class MemoBox;
class ScreenView;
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
  void keyReleaseEvent(QKeyEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
  void changeEvent(QEvent* e) override;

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
  std::unique_ptr<Engine> engine_;  // last: it goes first, while all it uses still exists
};

}  // namespace vorane
