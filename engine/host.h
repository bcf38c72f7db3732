// The platform port: everything the engine core asks of a platform. The core
// never includes a toolkit; the desktop front end (Qt + SDL) and the headless
// runner each implement this. Every text crossing it is Shift_JIS bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_writer.h"

namespace vorane {

class Engine;
struct Plane;
struct Wave;

// The three input states the engine reads (keyboard and joystick mapped).
struct InputState {
  bool right = false;    // L, cursor right, keypad 6
  bool button1 = false;  // Z, Space
  bool button2 = false;  // X, Return
};

// The named wave list. Items are the seven fixed names (beep, ng, ok, select,
// true, effect, bgm); names reach the port in lower case.
class WaveList {
 public:
  virtual ~WaveList() = default;
  // Creates (or recreates) an item with the given sound. `source` names where it
  // came from (a file path in UTF-8, or "placeholder") for logs.
  virtual void Load(std::string_view item, const Wave& wave, bool looped,
                    std::string_view source) = 0;
  // A looped item repeats on its own buffer (a play while playing changes
  // nothing); a non-looped item plays once on a fresh copy each time.
  virtual void Play(std::string_view item) = 0;
  virtual void Stop(std::string_view item) = 0;
  // Hundredths of a decibel: 0 full volume, -10000 silence.
  virtual void SetVolume(std::string_view item, int32_t centibels) = 0;
  // Changing the setting stops the item first.
  virtual void SetLooped(std::string_view item, bool looped) = 0;
};

class Host {
 public:
  virtual ~Host() = default;

  // Message boxes. Warning: caption "警告", OK. Confirm: caption "確認", Yes/No.
  // Info: caption "情報", OK. System: the plain box (system files missing).
  virtual void ShowWarning(const std::string& text) = 0;
  virtual bool AskConfirm(const std::string& text) = 0;
  virtual void ShowInfo(const std::string& text) = 0;
  virtual void ShowSystemBox(const std::string& text) = 0;

  // Modal dialogs. Their logic lives in the core (save/, launcher/); the host
  // runs the widgets and calls back into it. They return when closed.
  virtual void RunSaveDialog(Engine& m) = 0;
  virtual void RunLoadDialog(Engine& m) = 0;
  virtual void RunAbout(Engine& m) = 0;
  // The game launcher, opened by a key on the title screen. Starting a game
  // there calls Engine::StartGame before the dialog closes.
  virtual void RunLauncher(Engine&) {}

  // The 16 ms tick timer; the core switches it off for reports and dialogs.
  virtual void SetTimerEnabled(bool on) = 0;

  // Refreshes and returns the input states.
  virtual InputState ReadInput() = 0;
  // Takes the buttons that the advance test counted out of the state just read.
  virtual void ConsumeButtons(bool button1, bool button2) = 0;

  // Switches between the window and full screen (the resolution switch).
  virtual void ToggleFullScreen() {}
  virtual bool FullScreen() const { return false; }
  // Opens the pop-up menu (Escape during a game).
  virtual void ShowPopupMenu() {}

  // Hands a target the engine has allowed (Engine::OpenTarget) to the desktop
  // opener: a web or mail address as UTF-8, or the full path of a document as
  // the file system names it.
  virtual void OpenTarget(const std::string& argument) = 0;

  virtual WaveList& Waves() = 0;

  // Where the files kept for the player are written.
  virtual FileWriter& Files() { return DiskWriter(); }

  // The window caption (Shift_JIS).
  virtual void SetCaption(const std::string& caption) = 0;
  // Shows the MAIN plane; called at the end of every tick that presents.
  virtual void Present(const Plane& main) = 0;
  // False while the display cannot be drawn on (being re-created); no tick runs.
  virtual bool DisplayReady() const { return true; }
  // The pause of the reset handlers ("wait 150 ms").
  virtual void PauseBeforeReset() {}
  // Local date and time as text: the short date, one blank, the long time.
  virtual std::string NowText() = 0;
};

}  // namespace vorane
