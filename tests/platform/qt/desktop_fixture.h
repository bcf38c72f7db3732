// A main window on the offscreen platform with recording stand-ins for the
// message boxes, the sound device and the desktop opener, a synthetic program
// folder, and small games written by the tests.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <deque>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/qt/main_window.h"
#include "platform/qt/message_boxes.h"
#include "port/host.h"

namespace vtest {

// Collects what is written to std::cerr while it lives.
class CerrCapture {
 public:
  CerrCapture() : old_(std::cerr.rdbuf(text_.rdbuf())) {}
  ~CerrCapture() { std::cerr.rdbuf(old_); }
  std::string str() const { return text_.str(); }

 private:
  std::ostringstream text_;
  std::streambuf* old_;
};

// Answers confirmations from a queue (then `answer`) and keeps what was shown.
class RecordingBoxes : public vorane::MessageBoxes {
 public:
  struct Shown {
    std::string kind;  // warning | confirm | info | system
    std::string text;  // UTF-8
  };
  void Warning(QWidget*, const std::string& s) override { Record("warning", s); }
  bool Confirm(QWidget*, const std::string& s) override;
  void Info(QWidget*, const std::string& s) override { Record("info", s); }
  void System(QWidget*, const std::string& s) override { Record("system", s); }

  std::vector<Shown> shown;
  std::deque<bool> answers;
  bool answer = true;
  // Run while a confirmation is open (the timer still runs then).
  std::function<void()> while_confirming;

 private:
  void Record(const char* kind, const std::string& sjis);
};

// Logs plays and stops by item name, and keeps the player's levels last given.
class RecordingWaves : public vorane::WaveList {
 public:
  void Load(std::string_view, const vorane::Wave&, bool, std::string_view) override {}
  void Play(std::string_view item) override { log.push_back("play " + std::string(item)); }
  void Stop(std::string_view item) override { log.push_back("stop " + std::string(item)); }
  void SetVolume(std::string_view, int32_t) override {}
  void SetLooped(std::string_view, bool) override {}
  void SetPlayerLevels(const vorane::SoundLevels& l) override { levels = l; }
  int Count(const std::string& entry) const;
  std::vector<std::string> log;
  std::optional<vorane::SoundLevels> levels;
};

// Records how the window switches the input method: "on", "off".
class RecordingInputMethod : public vorane::InputMethodControl {
 public:
  explicit RecordingInputMethod(std::vector<std::string>* log) : log_(log) {}
  std::string Running() override { return "recording"; }
  void SetOpen(bool open) override { log_->push_back(open ? "on" : "off"); }

 private:
  std::vector<std::string>* log_;
};

class DesktopTest : public ::testing::Test {
 protected:
  // A window on the title screen (its first tick has not run).
  void OpenWindow();
  // A window with this game started (flow.txt at #START) as `vorane GAME` does.
  // `files` are UTF-8 with LF line ends, stored as Shift_JIS with CR LF;
  // game.vora3 is added.
  void StartGame(const std::map<std::string, std::string>& files);
  // Runs n timer events (only those the timer would run: it must be on).
  int Ticks(int n);
  // Runs ticks until `done` holds (at most `limit`); false if it never did.
  bool TicksUntil(const std::function<bool()>& done, int limit = 2000);

  void TearDown() override;

  std::unique_ptr<vorane::MainWindow> window;
  RecordingBoxes* boxes = nullptr;
  RecordingWaves* waves = nullptr;
  std::vector<std::string> opened;  // what the desktop opener was given
  std::vector<std::string> input_method_switches;
  std::filesystem::path program_dir;
  std::filesystem::path game_dir;
  // Given to the window when set before it opens (see MainWindow::Options);
  // the screenshots go to a folder of the test's own unless one is set.
  std::filesystem::path settings_file;
  std::filesystem::path screenshot_dir;
  std::filesystem::path text_log;
};

// A game that shows one text page and waits for the player at ">", then
// offers two numbered choices and a third page.
std::map<std::string, std::string> TextThenChoiceGame();

QString U(const char* utf8);

}  // namespace vtest
