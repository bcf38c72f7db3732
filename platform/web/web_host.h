// The port in the browser: message boxes and dialogs as in-page dialogs, the
// wave list on Web Audio, the files kept for the player in the browser's
// storage, full screen and the opener through the page. Each call is a thin
// step to the page (page_bridge.h); the rules stay in the core.
#pragma once

#include <string>

#include "platform/web/page_texts.h"
#include "platform/web/web_keyboard.h"
#include "port/host.h"

namespace vorane {

class WebHost : public Host, public WaveList, public FileWriter {
 public:
  // Host.
  void ShowWarning(const std::string& text) override;
  bool AskConfirm(const std::string& text) override;
  void ShowInfo(const std::string& text) override;
  void ShowSystemBox(const std::string& text) override;
  void RunSaveDialog(SaveDialogModel& model) override;
  void RunLoadDialog(LoadDialogModel& model) override;
  void RunAbout(const std::string& credit_text) override;
  void RunLauncher(LauncherModel& model) override;
  void SetTimerEnabled(bool on) override { timer_ = on; }
  InputState ReadInput() override { return keyboard_.Read(); }
  void ConsumeButtons(bool button1, bool button2) override { keyboard_.Consume(button1, button2); }
  void ToggleFullScreen() override;
  bool FullScreen() const override;
  void ShowPopupMenu() override;
  void OpenTarget(const std::string& target) override;
  WaveList& Waves() override { return *this; }
  FileWriter& Files() override { return *this; }
  void SetCaption(const std::string& caption) override { caption_ = caption; }
  void Present(const Plane& frame, DisplayOffset offset) override;
  void PauseBeforeReset() override;
  std::string NowText() override;

  // WaveList.
  void Load(std::string_view item, const Wave& wave, bool looped, std::string_view source) override;
  void Play(std::string_view item) override;
  void Stop(std::string_view item) override;
  void SetVolume(std::string_view item, int32_t centibels) override;
  void SetLooped(std::string_view item, bool looped) override;
  void SetPlayerLevels(const SoundLevels& levels) override;

  // FileWriter: the whole file, then the browser's storage is brought up to
  // date before the write counts as done.
  bool WriteWhole(const std::filesystem::path& p, std::string_view data) override;

  bool timer() const { return timer_; }
  WebKeyboard& keyboard() { return keyboard_; }
  const std::string& caption() const { return caption_; }
  // The picture presented since the last call, or null, and where it stands.
  const Plane* TakePresented(DisplayOffset* offset) {
    const Plane* p = presented_;
    presented_ = nullptr;
    *offset = offset_;
    return p;
  }
  // A game folder the launcher is to register when it next opens (a game
  // the player opened from the page), or empty.
  std::string pending_game;

 private:
  // Runs a message box with the keyboard handed to it and back.
  bool Box(const char* kind, const std::string& sjis);

  WebKeyboard keyboard_;
  WaveGains gains_;
  bool timer_ = false;
  std::string caption_;
  const Plane* presented_ = nullptr;
  DisplayOffset offset_;
};

}  // namespace vorane
