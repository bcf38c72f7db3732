// The desktop platform behind the engine's port: message boxes, the modal
// dialogs, the tick timer, the keyboard and game controller, the desktop
// opener, the SDL2_mixer wave list, the caption and the picture. It decides
// nothing about the game; it does what the engine asks of the main window.
#pragma once

#include <functional>
#include <string>

#include "platform/qt/keyboard_input.h"
#include "port/host.h"

namespace vorane {

class MainWindow;
class MessageBoxes;
class GameController;

class QtHost : public Host {
 public:
  template <typename Model>
  using Dialog = std::function<void(Model&)>;
  // Hands a target (a path or a web address, UTF-8) to the desktop opener.
  using Opener = std::function<bool(const std::string&)>;

  QtHost(MainWindow& window, MessageBoxes& boxes, WaveList& waves, Opener opener,
         GameController* controller);

  // The save, load and launcher dialogs, wired by the program; an unset hook
  // does nothing (the dialog is closed at once without a choice).
  Dialog<SaveDialogModel> run_save_dialog;
  Dialog<LoadDialogModel> run_load_dialog;
  Dialog<LauncherModel> run_launcher;
  // The about box, given the credit text; our AboutDialog unless replaced.
  Dialog<const std::string> run_about;
  // The pause of the reset handlers.
  int reset_pause_ms = 150;
  // Told of every input state read and every confirmation's answer, for the
  // window's record of the play (action and argument as replay_play.h names
  // them).
  std::function<void(const char* action, const std::string& arg)> record;
  // Told of each page typed up to its page wait (its text, Shift_JIS).
  std::function<void(const std::string& sjis)> on_page_text;

  KeyboardInput& keyboard() { return keyboard_; }
  const Opener& opener() const { return opener_; }

  // The short date, a blank and the time, in the desktop's formats.
  static std::string LocalDateTimeText();

  // Host.
  void ShowWarning(const std::string& text) override;
  bool AskConfirm(const std::string& text) override;
  void ShowInfo(const std::string& text) override;
  void ShowSystemBox(const std::string& text) override;
  void RunSaveDialog(SaveDialogModel& dialog) override;
  void RunLoadDialog(LoadDialogModel& dialog) override;
  void RunAbout(const std::string& credit_text) override;
  void RunLauncher(LauncherModel& launcher) override;
  void SetTimerEnabled(bool on) override;
  InputState ReadInput() override;
  void ConsumeButtons(bool button1, bool button2) override;
  void ToggleFullScreen() override;
  bool FullScreen() const override;
  void ShowPopupMenu() override;
  void OpenTarget(const std::string& argument) override;
  WaveList& Waves() override { return waves_; }
  void SetCaption(const std::string& caption) override;
  void Present(const Plane& frame, DisplayOffset offset) override;
  bool DisplayReady() const override;
  void PauseBeforeReset() override;
  std::string NowText() override { return LocalDateTimeText(); }
  void PageText(const std::string& sjis) override {
    if (on_page_text) on_page_text(sjis);
  }

 private:
  MainWindow& window_;
  MessageBoxes& boxes_;
  WaveList& waves_;
  Opener opener_;
  GameController* controller_;
  KeyboardInput keyboard_;
};

}  // namespace vorane
