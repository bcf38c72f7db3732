// The platform port: everything the engine core asks of a platform. The core
// never includes a toolkit; the desktop front end (Qt + SDL), the headless
// runner and the browser each implement this. Every text crossing it is
// Shift_JIS bytes. The port names no part of the engine but the dialogs'
// models, which it is handed to show.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_reader.h"
#include "base/file_writer.h"

namespace vorane {

struct Plane;
struct Wave;
class SaveDialogModel;
class LoadDialogModel;
class LauncherModel;

// The three input states the engine reads (keyboard and joystick mapped).
struct InputState {
  bool right = false;    // L, cursor right, keypad 6
  bool button1 = false;  // Z, Space
  bool button2 = false;  // X, Return
  // Ctrl held alone: read pages pass as with "right" (a comfort of ours).
  bool skip = false;
};

// The player's own sound levels, 0-100 per group, and a mute. The adapters
// apply them on top of the volumes the engine gives the wave list, which stay
// as the scripts set them.
struct SoundLevels {
  int32_t bgm = 100;
  int32_t effects = 100;
  int32_t system = 100;
  bool muted = false;
  bool operator==(const SoundLevels&) const = default;
};
// The group a wave-list item belongs to: "bgm"; "effect" (the scene's effects
// and voices); the system sounds beep, ng, ok, select and true.
enum class SoundGroup { kBgm, kEffects, kSystem };
SoundGroup GroupOfItem(std::string_view item);
// The amplitude factor, 0 to 1, that the levels give an item.
double PlayerGain(const SoundLevels& levels, std::string_view item);
// Hundredths of a decibel as the adapters play them: the engine's volume
// with the player's gain added, never below -10000 (silence).
int32_t PlayedCentibels(int32_t centibels, double gain);

// Where the shown frame stands against the window: the game's pixels move by
// this many pixels right and down (negative: left and up) without being
// changed, as for a screen shake. What the move uncovers shows black.
struct DisplayOffset {
  int x = 0;
  int y = 0;
  bool operator==(const DisplayOffset&) const = default;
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
  // The player's levels, applied from now on to every item (playing ones
  // too). A list without a mixer of its own ignores them.
  virtual void SetPlayerLevels(const SoundLevels&) {}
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

  // Modal dialogs. Their logic lives in the models (save/, launcher/); the
  // host binds widgets to the model it is given and returns when the dialog
  // closes. A host without the dialog leaves the model untouched.
  virtual void RunSaveDialog(SaveDialogModel& dialog) = 0;
  virtual void RunLoadDialog(LoadDialogModel& dialog) = 0;
  // The about box, showing the game's credit text.
  virtual void RunAbout(const std::string& credit_text) = 0;
  // The game launcher, opened by a key on the title screen. Starting a game
  // there starts it in the engine before the dialog closes.
  virtual void RunLauncher(LauncherModel&) {}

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

  // Hands a target the engine has allowed (OpenForGame, script/open_target.h)
  // to the desktop opener: a web or mail address as UTF-8, or the full path of
  // a document as the file system names it.
  virtual void OpenTarget(const std::string& argument) = 0;

  virtual WaveList& Waves() = 0;

  // Where the game's scripts, pictures and sounds and the program's system
  // files are read from.
  virtual FileReader& Reader() { return DiskReader(); }
  // Where the files kept for the player are written.
  virtual FileWriter& Files() { return DiskWriter(); }

  // The window caption (Shift_JIS).
  virtual void SetCaption(const std::string& caption) = 0;
  // Shows the frame (the MAIN plane) moved by `offset`; called at the end of
  // every tick that presents.
  virtual void Present(const Plane& frame, DisplayOffset offset) = 0;
  // False while the display cannot be drawn on (being re-created); no tick runs.
  virtual bool DisplayReady() const { return true; }
  // The pause of the reset handlers ("wait 150 ms").
  virtual void PauseBeforeReset() {}
  // Local date and time as text: the short date, one blank, the long time.
  virtual std::string NowText() = 0;
  // A page of message text has been typed up to its page wait: its plain
  // text (Shift_JIS), the characters shown with tags left out and inserted
  // values as shown. For players who read with dictionary tools.
  virtual void PageText(const std::string&) {}
  // A line for the program's log (UTF-8), for what the player may want to
  // know but need not be asked about. Standard error unless the host keeps a
  // log of its own.
  virtual void Log(const std::string& utf8_line);
};

// The plain box of a missing system file: "システムファイル" LF CR path LF CR
// "が見つかりません.".
std::string SystemFileBoxText(std::string_view path);

// Tells the player in a warning box that a file kept for them (a save, the
// read flags, the memo, game.ini, a shortcut, the registry) could not be
// written. The earlier file is left as it was and the game goes on.
void ReportWriteFailure(Host& host, const std::string& path);
// Writes a file kept for the player (an engine path) through the host's
// writer; a failure is told with ReportWriteFailure. False on failure.
bool WriteForPlayer(Host& host, const std::string& path, std::string_view data);

}  // namespace vorane
