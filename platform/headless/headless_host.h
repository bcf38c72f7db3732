// A recording platform for tests and vorane-run: no window, no sound device.
// It logs every box and wave-list operation, answers dialogs from its options,
// takes its input from a schedule, and never blocks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/json_quote.h"
#include "port/host.h"

namespace vorane {

class HeadlessHost : public Host, public WaveList {
 public:
  struct Box {
    int64_t tick;
    std::string kind;  // warning | confirm | info | system
    std::string text;  // Shift_JIS
  };
  struct SoundOp {
    int64_t tick;
    std::string item;  // lower case
    std::string op;    // play | stop | volume | looped | replace
    std::string arg;   // JSON value: null, a number, true/false or a string
  };
  enum class SavePrompt { kNone, kNew };

  // Options.
  bool confirm_answer = true;
  // The save dialog opened by SAVE: kNew makes a new save and closes it;
  // kNone leaves it untouched.
  SavePrompt save_prompt = SavePrompt::kNone;
  // The load dialog: empty leaves it untouched; otherwise the save of that
  // name (as listed, without ".sav") is clicked, or with "selected" the item
  // the dialog selects on opening is kept, then "ロード" and "完了" are pressed.
  std::string load_prompt;
  // The tick being run (0 before the first counted tick).
  int64_t tick = 0;
  // Input: held states, and a one-tick advance press.
  bool hold_right = false;
  bool hold_ctrl = false;  // Ctrl held alone
  bool auto_advance = false;
  bool advance_pressed = false;

  // A scheduled advance: button 1 is pressed for the coming tick only.
  void PressAdvance() {
    advance_pressed = true;
    button1_consumed_ = false;
  }
  // A key of button 1 pressed and released on the main window, as a player
  // taps it: it counts until the engine takes it, or until a box or dialog
  // takes the keyboard.
  void Tap() { tapped_ = true; }
  bool tap_pending() const { return tapped_; }
  void EndTick() { advance_pressed = false; }

  // When above 0, the box and sound records keep about this many of the
  // latest entries, so that a soak run of millions of ticks measures the
  // engine's memory and not its own record.
  size_t log_limit = 0;
  std::vector<Box> boxes;
  std::vector<SoundOp> sounds;
  std::string caption;
  bool timer = false;
  int presents = 0;
  DisplayOffset last_offset;  // of the last present
  std::vector<std::string> log_lines;
  bool echo_log = false;

  // Host.
  void ShowWarning(const std::string& text) override { Record("warning", text); }
  bool AskConfirm(const std::string& text) override {
    Record("confirm", text);
    return confirm_answer;
  }
  void ShowInfo(const std::string& text) override { Record("info", text); }
  void ShowSystemBox(const std::string& text) override { Record("system", text); }
  void RunSaveDialog(SaveDialogModel& dialog) override;
  void RunLoadDialog(LoadDialogModel& dialog) override;
  void RunAbout(const std::string&) override {}
  void SetTimerEnabled(bool on) override { timer = on; }
  InputState ReadInput() override;
  void ConsumeButtons(bool button1, bool button2) override;
  void OpenTarget(const std::string& target) override { opened.push_back(target); }
  WaveList& Waves() override { return *this; }
  // A writer tests may put in place of the disk (one that fails, say).
  FileWriter* files = nullptr;
  FileWriter& Files() override { return files ? *files : Host::Files(); }
  // A reader tests may put in place of the disk (a game in memory, say).
  FileReader* reader = nullptr;
  FileReader& Reader() override { return reader ? *reader : Host::Reader(); }
  void SetCaption(const std::string& c) override { caption = c; }
  void Present(const Plane&, DisplayOffset offset) override {
    ++presents;
    last_offset = offset;
  }
  std::string NowText() override { return "2026/12/15 12:00:00"; }
  // Log lines are kept, and shown on standard error when `echo_log` is set.
  void Log(const std::string& utf8_line) override;

  // WaveList.
  void Load(std::string_view item, const Wave& wave, bool looped, std::string_view source) override;
  void Play(std::string_view item) override;
  void Stop(std::string_view item) override { Log(item, "stop", "null"); }
  void SetVolume(std::string_view item, int32_t centibels) override;
  // The player's levels are logged as "level" operations of the items bgm,
  // effect and system and a "mute" of the item all; from then on, an item
  // that plays below full level logs its "output": the hundredths of a
  // decibel a mixer would play it at.
  void SetPlayerLevels(const SoundLevels& levels) override;

  // The pages typed up to their page wait (PageText), with their tick.
  struct Page {
    int64_t tick;
    std::string text;  // Shift_JIS
  };
  std::vector<Page> pages;
  void PageText(const std::string& text) override { pages.push_back({tick, text}); }
  void SetLooped(std::string_view item, bool looped) override {
    Log(item, "looped", looped ? "true" : "false");
  }

  std::vector<std::string> opened;  // what the desktop opener was given (UTF-8)

 private:
  void Record(const char* kind, const std::string& text) {
    tapped_ = false;
    boxes.push_back({tick, kind, text});
    Trim(boxes);
  }
  // Long runs keep only the latest records (see log_limit).
  template <typename T>
  void Trim(std::vector<T>& log) {
    if (log_limit > 0 && log.size() >= 2 * log_limit)
      log.erase(log.begin(), log.end() - static_cast<std::ptrdiff_t>(log_limit));
  }
  void Log(std::string_view item, const char* op, std::string arg);
  void LogOutput(std::string_view item, int32_t centibels);
  bool button1_consumed_ = false;
  bool tapped_ = false;
  bool levels_set_ = false;
  SoundLevels levels_;
  int32_t bgm_centibels_ = 0;  // the BGM's volume as last set
};

}  // namespace vorane
