/*
 * Executes the scene script one line per Step. ReadCommandLine picks a row of the table that
 * VORANE_SCENE_COMMANDS expands, and that row's member handler runs with the line's fields.
 * Handlers advance script.cursor only when they succeed. On failure they set session_.err from the
 * path and cursor, leaving the cursor on the failing line. The handlers change shared state: the
 * stage's windows and window pictures, the session's text state, flags and work charges, and the
 * engine mode. "}" switches the mode to flow run and @WIN to text run. SceneStart must run first
 * to load the file and position the script at the label.
 */
#include "script/scene_interpreter.h"

#include <array>
#include <filesystem>
#include <string_view>

#include "base/ini.h"
#include "base/paths.h"
#include "base/sjis.h"
#include "base/sjtext.h"
#include "port/host.h"
#include "script/graphic_script.h"
#include "script/messages.h"
#include "script/open_target.h"
#include "script/picture_list.h"
#include "sound/engine_sound.h"
#include "stage/stage.h"

namespace vorane {
namespace {

std::string WindowNo(int n) {
  return SJ("ウインドウ No ") + std::to_string(n);
}

// The report of a sound command's fault; the file a command names is missing
// or no WAV in its own words for music and for effects.
const std::string& SoundFaultMessage(EngineSound::Fault fault, bool music) {
  switch (fault) {
    case EngineSound::Fault::kMissing:
      return music ? BgmMissingMessage() : EffectMissingMessage();
    case EngineSound::Fault::kNotWav:
      return music ? BgmNotWavMessage() : EffectNotWavMessage();
    case EngineSound::Fault::kLoudVolume:
      return BgmVolumeMessage();
    default:
      return SystemEffectNameMessage();
  }
}

}  // namespace

const std::array<SceneInterpreter::Row, SceneInterpreter::kCommandCount>&
SceneInterpreter::Commands() {
// Each command becomes one Row in table order; the enum starts at kUnknown = 0, so command c sits
// at index c - 1.
#define VORANE_ROW(id, name, needed, match, handler) \
  Row{name, needed, NameMatch::match, &SceneInterpreter::handler},
  static constexpr std::array<Row, kCommandCount> kRows = {{VORANE_SCENE_COMMANDS(VORANE_ROW)}};
#undef VORANE_ROW
  return kRows;
}

const CommandTexts& SceneInterpreter::Texts() {
  static constexpr CommandTexts kTexts = {SceneEndOfTextMessage, SceneUnknownCommandMessage,
                                          SceneTooFewArgumentsMessage};
  return kTexts;
}

SceneInterpreter::Command SceneInterpreter::Lookup(const std::string& f0) {
  return static_cast<Command>(LookupCommand(Commands(), f0));
}

LineFault SceneInterpreter::CheckArguments(Command cmd, const Fields& f) {
  return CheckCommandArguments(Commands(), Texts(), cmd, f);
}

LineFault SceneInterpreter::CheckWindowSetup(const std::string& command, const int32_t v[7],
                                             bool open, bool* store) {
  *store = false;
  const int32_t n = v[0];
  if (n < 0 || n >= MessageWindows::kCount)
    return LineFault::Command(command, WindowRangeMessage());
  // An open window is refused before its type and transparency are looked at.
  if (open) return LineFault::Command(command, WindowOpenMessage(n));
  if (v[5] < 0 || v[5] > 2)
    return LineFault::Command(command, WindowNo(n) + SJ(" の設定種類が範囲を越えています."));
  if (v[6] < -255 || v[6] > 255)
    return LineFault::Command(command, WindowNo(n) + SJ(" の透明設定が範囲を越えています."));
  *store = true;
  // Widened so that x + w cannot overflow. With x=600 and w=60 the sum is 660 > 640: the size is
  // refused, but *store is already true.
  const int64_t x = v[1], y = v[2], w = v[3], h = v[4];
  if (x < 0 || y < 0 || x + w > 640 || y + h > 480)
    return LineFault::Command(command,
                              WindowNo(n) + SJ(" の設定サイズが、画面サイズを越えています."));
  // Every edge must lie on the 20-pixel grid: x=30 fails since 30 % 20 = 10.
  if (x % 20 != 0 || y % 20 != 0 || w % 20 != 0 || h % 20 != 0)
    return LineFault::Command(command, WindowNo(n) + SJ(" の設定サイズは、20で割り切れません."));
  return {};
}

LineFault SceneInterpreter::EvalGraphArguments(const Fields& f, Expressions& ex,
                                               std::vector<std::optional<int32_t>>* values) {
  values->clear();
  // Arguments start at field 3, after the command, file and label.
  for (size_t i = 3; i < f.size(); ++i) {
    size_t pos = 0;
    std::optional<int32_t> value;
    if (ex.EvalNumber(f[i], pos, &value) < 0)
      return LineFault::Line(GraphDrawArgumentMessage() + "\n\n" + ex.error_text);
    values->push_back(value);
    // Checked after the push, so a 32nd argument fails and at most 31 are accepted. Values already
    // pushed stay in *values.
    if (values->size() >= 32) return LineFault::Line(GraphDrawTooManyMessage());
  }
  return {};
}

bool SceneInterpreter::IsSafeShortcutName(const std::string& name) {
  // ".." anywhere is refused, including names like "a..b".
  if (name.empty() || name == "." || name.find("..") != std::string::npos) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    // A Shift_JIS lead byte takes the next byte with it, so a trail byte equal to '\\' or '/' is
    // not read as a separator.
    if (IsLeadByte(c))
      ++i;
    else if (c == '\\' || c == '/' || c == ':' || c == '\0')
      return false;
  }
  return true;
}

SceneInterpreter::SceneInterpreter(Session& session, Stage& stage, EngineSound& sound, Host& host,
                                   GraphicScript& graphic, PictureList& pictures,
                                   std::string program_folder)
    : program_folder_(std::move(program_folder)),
      session_(session),
      stage_(stage),
      sound_(sound),
      host_(host),
      graphic_(graphic),
      pictures_(pictures),
      expressions_(session.flags) {}

void SceneInterpreter::Reset() {
  script.Reset();
  lines_changed = false;
  label = std::string(kNasi);
  stage_.windows.Reset();
}

void SceneInterpreter::Load(const std::string& path) {
  // The path is held even when reading fails, so a failed file is not reread until another file
  // has been loaded.
  if (path == script.path()) return;
  script.set_path(path);
  lines_changed = false;
  std::string error;
  if (!script.ReadScriptFile(host_.Reader(), path, &error)) session_.err.Set(error);
  // The read is charged even when reading failed.
  session_.work.ChargeRead(script.TextBytes());
}

void SceneInterpreter::SceneStart() {
  Load(session_.scene_call.file);
  label = session_.scene_call.label;
  // A file that cannot be read was reported; the mode stays until the report.
  if (session_.err.pending()) return;
  // A missing label still moves to mode 310, with the error pending.
  if (!script.FindLabel(label))
    session_.err.Set(LabelError(script.path(), label, SceneLabelNotFoundMessage()));
  session_.mode = kModeSceneRun;
}

void SceneInterpreter::LineError(const std::string& message) {
  session_.err.Set(vorane::LineError(script.path(), script.cursor, message));
}

void SceneInterpreter::CommandError(const std::string& message) {
  session_.err.Set(vorane::CommandError(script.path(), script.cursor, script.fields()[0], message));
}

bool SceneInterpreter::CheckWindowNumber(int n, bool command_error) {
  if (n >= 0 && n < MessageWindows::kCount) return true;
  if (command_error)
    CommandError(WindowRangeMessage());
  else
    LineError(WindowRangeMessage());
  return false;
}

void SceneInterpreter::SetupWindow(const Fields& f) {
  int32_t v[7];
  for (int i = 0; i < 7; ++i) v[i] = FieldAsNumber(f[static_cast<size_t>(i + 1)], -1);
  const int n = v[0];
  MessageWindows& windows = stage_.windows;
  // The open state is only looked up for an in-range number, so indexing stays inside the records.
  const bool open =
      n >= 0 && n < MessageWindows::kCount && windows.rec[static_cast<size_t>(n)].open;
  bool store;
  LineFault fault = CheckWindowSetup(f[0], v, open, &store);
  // The record takes the values before any fault is reported, so a refused size is still stored.
  if (store) {
    WindowRecord& w = windows.rec[static_cast<size_t>(n)];
    w.x = v[1];
    w.y = v[2];
    w.width = v[3];
    w.height = v[4];
    w.type = v[5];
    w.transparency = v[6];
  }
  if (fault) return session_.err.Set(fault.Compose(script.path(), script.cursor));
  ++script.cursor;
}

void SceneInterpreter::GraphLoad(const Fields& f) {
  // The file is taken from the game folder and the label from field 2; PictureList supplies the
  // error text.
  if (!pictures_.Request(session_.game.folder + f[1], f[2])) {
    session_.err.Set(pictures_.error_text);
    return;
  }
  ++script.cursor;
}

void SceneInterpreter::GraphDraw(const Fields& f) {
  GraphicScript& gsp = graphic_;
  // The run is reset before arguments are copied, so arg_count counts from its reset value.
  gsp.ResetRun();
  std::vector<std::optional<int32_t>> values;
  LineFault fault = EvalGraphArguments(f, expressions_, &values);
  // Unknown values become 0 and are copied even when a fault follows.
  for (const auto& v : values) gsp.args[static_cast<size_t>(gsp.arg_count++)] = v.value_or(0);
  if (fault) return session_.err.Set(fault.Compose(script.path(), script.cursor));
  if (!gsp.StartRun(session_.game.folder + f[1], f[2])) {
    session_.err.Set(gsp.load_error_text);
    return;
  }
  ++script.cursor;
}

void SceneInterpreter::MakeUrl(const Fields& f) {
  const std::string& name = f[1];
  // The name becomes a file inside url\ and nothing else: a separator or ".."
  // in it could write anywhere on the player's disk.
  if (!IsSafeShortcutName(name)) return LineError(ShortcutNameMessage());
  const std::string& folder = session_.game.url_folder;
  // The url folder is created on first use.
  if (!FolderExists(folder)) host_.Files().CreateFolders(ResolvePath(folder));
  std::filesystem::path file = ResolvePath(folder + name + ".url");
  IniFile ini;
  // The existing shortcut file is loaded, so its other keys survive and only URL is replaced.
  ini.Load(file);
  ini.WriteString("InternetShortcut", "URL", f[2]);
  // A shortcut that cannot be written is told, and the scene goes on.
  const std::string text = ini.Text();
  session_.work.ChargeWrite(text.size());
  WriteForPlayer(host_, folder + name + ".url", text);
  ++script.cursor;
}

void SceneInterpreter::ChangeWindowPicture(const Fields& f) {
  std::string path = session_.game.folder + f[2];
  // Existence is checked before the target number, so a missing file is reported first.
  if (!host_.Reader().Exists(path)) return LineError(WindowFileMissingMessage());
  int32_t n = FieldAsNumber(f[1], -1);
  if (n < 0 || n > 2) return LineError(WindowPictureTargetMessage());
  Plane p;
  if (!Stage::ReadPicture(host_.Reader(), path, &p))
    return LineError(WindowPictureUnreadableMessage());
  session_.work.ChargeRead(0);
  session_.work.ChargeDecode(int64_t{p.width} * p.height);
  // The number 0..2 selects which window picture is replaced; the new plane is moved in.
  stage_.window_pictures[static_cast<size_t>(n)] = std::move(p);
  ++script.cursor;
}

bool SceneInterpreter::SoundDone(EngineSound::Fault fault, bool music) {
  if (fault == EngineSound::Fault::kNone) return true;
  LineError(SoundFaultMessage(fault, music));
  return false;
}

void SceneInterpreter::Step() {
  const Fields* f = nullptr;
  const int cmd = ReadCommandLine(script, Commands(), Texts(), session_.err, &f);
  // Nothing runs for kUnknown. Otherwise the command's member is called through the table row at
  // cmd - 1.
  if (cmd == kUnknown) return;
  (this->*Commands()[static_cast<size_t>(cmd - 1)].handler)(*f);
}

void SceneInterpreter::Comment(const Fields&) {
  ++script.cursor;
}

void SceneInterpreter::OpenWindow(const Fields& f) {
  int32_t n = FieldAsNumber(f[1], -1);
  if (!CheckWindowNumber(n, true)) return;
  // Opening an already open window is a command error, not a reopen.
  if (stage_.windows.rec[static_cast<size_t>(n)].open) return CommandError(WindowOpenMessage(n));
  stage_.OpenWindow(n);
  session_.yield = true;
  ++script.cursor;
}

void SceneInterpreter::CloseWindow(const Fields& f) {
  int32_t n = FieldAsNumber(f[1], -1);
  if (!CheckWindowNumber(n, true)) return;
  stage_.CloseWindow(n);
  session_.yield = true;
  ++script.cursor;
}

void SceneInterpreter::ResetWindows(const Fields&) {
  stage_.RedrawOpenWindows();
  session_.text.Reset();
  session_.yield = true;
  ++script.cursor;
}

void SceneInterpreter::SetMessageSpeed(const Fields& f) {
  // Any field beginning with "DEFAULT" selects speed 0, as does a non-numeric value. The tick
  // count restarts with the new speed.
  session_.text.message_speed = PrefixMatches(f[1], "DEFAULT") ? 0 : FieldAsNumber(f[1], 0);
  session_.text.tick_count = 0;
  ++script.cursor;
}

void SceneInterpreter::Close(const Fields&) {
  // Lines that carry expanded flag values are dropped, so the next showing
  // of a scene of this file lays out the text the file holds.
  if (lines_changed) {
    script.set_path(std::string(kNasi));
    lines_changed = false;
  }
  // Marks the called scene's message flag as 1; the cursor is not advanced, since control returns
  // to the flow script.
  session_.flags.msg[static_cast<size_t>(session_.scene_message_flag)] = 1;
  session_.mode = kModeFlowRun;
}

void SceneInterpreter::Memo(const Fields& f) {
  session_.memo_lines.push_back(f[1]);
  ++script.cursor;
}

void SceneInterpreter::LoadBgm(const Fields& f) {
  if (SoundDone(sound_.LoadBgm(session_.game.folder + f[1]), true)) ++script.cursor;
}

void SceneInterpreter::PlayBgm(const Fields& f) {
  // A missing play argument defaults to 1.
  if (SoundDone(sound_.PlayBgm(FieldAsNumber(f[1], 1)), true)) ++script.cursor;
}

void SceneInterpreter::StopBgm(const Fields&) {
  sound_.StopBgm();
  ++script.cursor;
}

void SceneInterpreter::FadePlayBgm(const Fields&) {
  sound_.FadePlayBgm();
  ++script.cursor;
}

void SceneInterpreter::FadeStopBgm(const Fields&) {
  sound_.FadeStopBgm();
  ++script.cursor;
}

void SceneInterpreter::StartText(const Fields& f) {
  // The default window is 0.
  int32_t n = FieldAsNumber(f[1], 0);
  if (!CheckWindowNumber(n, false)) return;
  // The text renderer lays out the block that follows in engine mode 330.
  session_.text.window = n;
  session_.text.Reset();
  session_.mode = kModeTextRun;
  // The cursor stays on the @WIN line; only the mode and text state change here.
  session_.ring.StartEntry();
}

void SceneInterpreter::Wait(const Fields& f) {
  // An already-read scene in fast mode skips the wait entirely.
  if (session_.scene_read && session_.menu.fast) {
    ++script.cursor;
    return;
  }
  // The default is 10 ticks; the wait ends at the advance input instead only when field 2 is
  // exactly "*".
  wait_counter = FieldAsNumber(f[1], 10);
  wait_for_key = f.size() > 2 && f[2] == "*";
  ++script.cursor;
}

void SceneInterpreter::LoadEffect(const Fields& f) {
  if (SoundDone(sound_.LoadEffect(session_.game.folder + f[1]), false)) ++script.cursor;
}

void SceneInterpreter::PlayEffect(const Fields&) {
  sound_.PlayEffect();
  ++script.cursor;
}

void SceneInterpreter::PlaySystemSound(const Fields& f) {
  if (SoundDone(sound_.PlaySystemSound(f[1]), false)) ++script.cursor;
}

void SceneInterpreter::OpenUrl(const Fields& f) {
  // A target the game may not open is told in a box; the scene goes on.
  OpenForGame(host_, sound_, f[1], session_.game.folder, program_folder_, true);
  ++script.cursor;
}

void SceneInterpreter::ChangeSystemSound(const Fields& f) {
  if (SoundDone(sound_.ReplaceSystemSound(f[1], session_.game.folder + f[2]), false))
    ++script.cursor;
}

void SceneInterpreter::ClearAllText(const Fields&) {
  // All window text is cleared at once through the stage, and the text state restarts.
  stage_.ShowLayer();
  session_.text.Reset();
  session_.yield = true;
  ++script.cursor;
}

void SceneInterpreter::ClearText(const Fields& f) {
  int32_t n = FieldAsNumber(f[1], 0);
  if (!CheckWindowNumber(n, false)) return;
  stage_.ClearWindowText(n);
  session_.text.Reset();
  session_.yield = true;
  ++script.cursor;
}

}  // namespace vorane
