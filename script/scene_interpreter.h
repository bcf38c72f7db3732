// The scene script interpreter: one scene line per step. Windows and pictures
// are the stage's; the scene's graphic scripts and loading lists run in the
// graphic interpreter and the picture list it is given; its text blocks go
// to the text renderer through the engine mode and the session's text state.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "script/command_table.h"
#include "script/expressions.h"
#include "script/script_text.h"
#include "script/session.h"
#include "sound/engine_sound.h"

namespace vorane {

class GraphicScript;
class Host;
class PictureList;
class Stage;

// The scene script's commands in table order (the first match wins): the
// command, its name, the arguments it needs after the name, how field 0
// matches the name, and the member that runs it. "MOZI" is the scripts' word
// for message text.
#define VORANE_SCENE_COMMANDS(X)                                                \
  X(kComment, "//", 0, kWhole, Comment)                                         \
  X(kWinSet, "@WINSET", 7, kWhole, SetupWindow)                                 \
  X(kWinOpen, "@WINOPEN", 1, kWhole, OpenWindow)                                \
  X(kWinClose, "@WINCLOSE", 1, kWhole, CloseWindow)                             \
  X(kGraphLoad, "@GRAPH_LOAD", 2, kWhole, GraphLoad)                            \
  X(kGraphDraw, "@GRAPH_DRAW", 2, kWhole, GraphDraw)                            \
  X(kWinReset, "@WINRESET", 0, kWhole, ResetWindows)                            \
  X(kMesSpeed, "@MES_SPEED", 1, kWhole, SetMessageSpeed)                        \
  X(kClose, "}", 0, kWhole, Close)                                              \
  X(kMemo, "@MEMO", 1, kWhole, Memo)                                            \
  X(kBgmLoad, "@BGM_WAV_LOAD", 1, kWhole, LoadBgm)                              \
  X(kBgmPlay, "@BGM_WAV_PLAY", 1, kWhole, PlayBgm)                              \
  X(kBgmStop, "@BGM_WAV_STOP", 0, kWhole, StopBgm)                              \
  X(kBgmFadePlay, "@BGM_WAV_FADEPLAY", 0, kWhole, FadePlayBgm)                  \
  X(kBgmFadeStop, "@BGM_WAV_FADESTOP", 0, kWhole, FadeStopBgm)                  \
  X(kWin, "@WIN", 2, kWhole, StartText)                                         \
  X(kWait, "@WAIT", 1, kWhole, Wait)                                            \
  X(kEffectLoad, "@EFFECT_WAV_LOAD", 1, kWhole, LoadEffect)                     \
  X(kEffectPlay, "@EFFECT_WAV_PLAY", 0, kWhole, PlayEffect)                     \
  X(kSystemPlay, "@EFFECT_SYSTEM_PLAY", 1, kWhole, PlaySystemSound)             \
  X(kMakeUrl, "@MAKE_URL", 2, kWhole, MakeUrl)                                  \
  X(kOpenUrl, "@OPEN_URL", 1, kWhole, OpenUrl)                                  \
  X(kChangeWinGraph, "@CHANGE_SYSTEM_WINGRAPH", 2, kWhole, ChangeWindowPicture) \
  X(kChangeEffect, "@CHANGE_SYSTEM_EFFECT", 2, kWhole, ChangeSystemSound)       \
  X(kClearAllText, "@MOZI_CLEAR_ALL", 0, kWhole, ClearAllText)                  \
  X(kClearText, "@MOZI_CLEAR", 1, kWhole, ClearText)

class SceneInterpreter {
 public:
  enum Command { kUnknown = 0, VORANE_SCENE_COMMANDS(VORANE_COMMAND_ENUM) };
  using Row = CommandRow<void (SceneInterpreter::*)(const Fields&)>;
  static constexpr size_t kCommandCount = 0 VORANE_SCENE_COMMANDS(VORANE_COMMAND_COUNT);
  // The table, in the order of the Command values from 1.
  static const std::array<Row, kCommandCount>& Commands();
  static const CommandTexts& Texts();
  // The command of field 0, kUnknown when none matches.
  static Command Lookup(const std::string& field0);
  // The argument check of a known command: an empty fault when the line has
  // enough fields.
  static LineFault CheckArguments(Command cmd, const Fields& f);

  // The checks of @WINSET (window number, open state, type, transparency,
  // then the size against the screen and the 20-pixel grid) on its seven
  // numbers. *store tells whether the record takes the values: it does once
  // the checks before the size have passed, even when the size is refused.
  static LineFault CheckWindowSetup(const std::string& command, const int32_t v[7], bool open,
                                    bool* store);
  // The @GRAPH_DRAW arguments from field 3 on, each evaluated by `ex` (an
  // unknown value while checking), at most 31 of them.
  static LineFault EvalGraphArguments(const Fields& f, Expressions& ex,
                                      std::vector<std::optional<int32_t>>* values);
  // A shortcut name of @MAKE_URL stays a file inside url\: no separator, no "..".
  static bool IsSafeShortcutName(const std::string& name);

  // `program_folder` is the program's own, where @OPEN_URL may open documents
  // as well as in the game folder.
  SceneInterpreter(Session& session, Stage& stage, EngineSound& sound, Host& host,
                   GraphicScript& graphic, PictureList& pictures, std::string program_folder);

  // Lines emptied, path and label "NASI", cursor 0, window records reset.
  void Reset();
  // Reads the scene file unless it is the one held (compared byte for byte).
  void Load(const std::string& path);
  // Engine mode 300: reads the scene the flow script called and searches its
  // label, then mode 310.
  void SceneStart();
  // Engine mode 310: one scene line.
  void Step();

  ScriptText script;
  std::string label{kNasi};
  int32_t wait_counter = 0;   // ticks of an @WAIT still to wait
  bool wait_for_key = false;  // the @WAIT ends at the advance input instead
  // Set when the text renderer wrote expanded flag values into the held
  // lines; stays set until the file is read again, whatever text blocks and
  // clears come in between, so no showing inherits another's values.
  bool lines_changed = false;

 private:
  void LineError(const std::string& message);
  void CommandError(const std::string& message);
  bool CheckWindowNumber(int n, bool command_error);
  // A sound command's fault is the scene's line error; true when there was none.
  bool SoundDone(EngineSound::Fault fault, bool music);
  // The commands.
  void Comment(const Fields& f);
  void SetupWindow(const Fields& f);
  void OpenWindow(const Fields& f);
  void CloseWindow(const Fields& f);
  void GraphLoad(const Fields& f);
  void GraphDraw(const Fields& f);
  void ResetWindows(const Fields& f);
  void SetMessageSpeed(const Fields& f);
  void Close(const Fields& f);
  void Memo(const Fields& f);
  void LoadBgm(const Fields& f);
  void PlayBgm(const Fields& f);
  void StopBgm(const Fields& f);
  void FadePlayBgm(const Fields& f);
  void FadeStopBgm(const Fields& f);
  void StartText(const Fields& f);
  void Wait(const Fields& f);
  void LoadEffect(const Fields& f);
  void PlayEffect(const Fields& f);
  void PlaySystemSound(const Fields& f);
  void MakeUrl(const Fields& f);
  void OpenUrl(const Fields& f);
  void ChangeWindowPicture(const Fields& f);
  void ChangeSystemSound(const Fields& f);
  void ClearAllText(const Fields& f);
  void ClearText(const Fields& f);

  std::string program_folder_;
  Session& session_;
  Stage& stage_;
  EngineSound& sound_;
  Host& host_;
  GraphicScript& graphic_;
  PictureList& pictures_;
  Expressions expressions_;
};

}  // namespace vorane
