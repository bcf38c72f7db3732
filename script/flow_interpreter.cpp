/*
 * Runs the flow script one line per Step: ReadCommandLine picks a row from the X-macro table, and
 * Step calls that row's member. Handlers work on the shared Session (flags, error slot, mode, menu
 * and save point). Those that move script.cursor do so only after the line succeeded, so a failing
 * line stays under the cursor with session_.err set. Enter and Jump load a file and search
 * start_label. StartScene and StartSelect hand control elsewhere by setting the session's mode or
 * choice request.
 */
#include "script/flow_interpreter.h"

#include <array>
#include <string_view>

#include "base/sjtext.h"
#include "port/host.h"
#include "script/messages.h"
#include "sound/engine_sound.h"
#include "stage/stage.h"

namespace vorane {

// Rows come from VORANE_FLOW_COMMANDS in the same order as the Command enum, so row i holds
// Command i + 1.
const std::array<FlowInterpreter::Row, FlowInterpreter::kCommandCount>&
FlowInterpreter::Commands() {
#define VORANE_ROW(id, name, needed, match, handler) \
  Row{name, needed, NameMatch::match, &FlowInterpreter::handler},
  static constexpr std::array<Row, kCommandCount> kRows = {{VORANE_FLOW_COMMANDS(VORANE_ROW)}};
#undef VORANE_ROW
  return kRows;
}

const CommandTexts& FlowInterpreter::Texts() {
  static constexpr CommandTexts kTexts = {FlowNoLineLeftMessage, FlowUnknownCommandMessage,
                                          FlowTooFewArgumentsMessage};
  return kTexts;
}

FlowInterpreter::Command FlowInterpreter::Lookup(const std::string& f0) {
  return static_cast<Command>(LookupCommand(Commands(), f0));
}

LineFault FlowInterpreter::CheckArguments(Command cmd, const Fields& f) {
  return CheckCommandArguments(Commands(), Texts(), cmd, f);
}

FlowInterpreter::FlowInterpreter(Session& session, Stage& stage, EngineSound& sound, Host& host,
                                 KeywordList& keywords)
    : session_(session),
      stage_(stage),
      sound_(sound),
      host_(host),
      keywords_(keywords),
      blocks_(session.flags),
      expressions_(session.flags) {}

void FlowInterpreter::Reset() {
  script.Reset();
  start_label = std::string(kNasi);
  session_.scene_message_flag = 0;
  session_.flags.Reset();
}

void FlowInterpreter::Enter() {
  std::string error;
  if (!script.ReadScriptFile(host_.Reader(), script.path(), &error)) session_.err.Set(error);
  // The read is charged even when it failed, using whatever TextBytes then reports.
  session_.work.ChargeRead(script.TextBytes());
  blocks_.Reset();
  // The label is searched only when no error is pending, so a read fault is not replaced by a
  // label fault.
  if (!session_.err.pending() && !script.FindLabel(start_label))
    session_.err.Set(LabelError(script.path(), start_label, FlowLabelNotFoundMessage()));
}

void FlowInterpreter::CommandError(const std::string& message) {
  // Field 0 of the current line names the command in the message.
  session_.err.Set(vorane::CommandError(script.path(), script.cursor, script.fields()[0], message));
}

void FlowInterpreter::Step() {
  const Fields* f = nullptr;
  const int cmd = ReadCommandLine(script, Commands(), Texts(), session_.err, &f);
  // ReadCommandLine is given session_.err to report into; nothing runs for kUnknown.
  if (cmd == kUnknown) return;
  (this->*Commands()[static_cast<size_t>(cmd - 1)].handler)(*f);
}

void FlowInterpreter::Comment(const Fields&) {
  ++script.cursor;
}

void FlowInterpreter::End(const Fields&) {
  // The end of the story goes out through session_.err like a fault, with game_ended set beside
  // it.
  session_.game_ended = true;
  session_.err.Set(SJ("ゲームが終了しました.\n\n@Vorane Style ：）"));
}

void FlowInterpreter::If(const Fields&) {
  blocks_.DoIf(script, session_.err);
}

void FlowInterpreter::While(const Fields&) {
  blocks_.DoWhile(script, session_.err);
}

void FlowInterpreter::CloseBlock(const Fields&) {
  blocks_.CloseBlock(script, session_.err);
}

void FlowInterpreter::Break(const Fields&) {
  blocks_.DoBreak(script, session_.err);
}

void FlowInterpreter::Continue(const Fields&) {
  blocks_.DoContinue(script, session_.err);
}

void FlowInterpreter::AddToNumberFlag(const Fields& f, int delta) {
  int32_t n = FieldAsNumber(f[1], 0);
  if (!FlagStore::IsValidNumberIndex(n)) return CommandError(FlowNumberFlagRangeMessage());
  // The sum is widened to 64 bits so that 2147483647 + 1 is caught as out of range instead of
  // wrapping; the flag and the cursor then stay unchanged.
  int64_t v = static_cast<int64_t>(session_.flags.num[static_cast<size_t>(n)]) + delta;
  if (v < INT32_MIN || v > INT32_MAX) return CommandError(SJ("計算結果が範囲を越えています."));
  session_.flags.num[static_cast<size_t>(n)] = static_cast<int32_t>(v);
  ++script.cursor;
}

void FlowInterpreter::Increment(const Fields& f) {
  AddToNumberFlag(f, 1);
}

void FlowInterpreter::Decrement(const Fields& f) {
  AddToNumberFlag(f, -1);
}

void FlowInterpreter::ClearMessageFlags(const Fields&) {
  session_.flags.ClearMessageFlags();
  ++script.cursor;
}

void FlowInterpreter::Random(const Fields& f) {
  int32_t n = FieldAsNumber(f[1], 0);
  if (!FlagStore::IsValidNumberIndex(n)) return CommandError(FlowNumberFlagRangeMessage());
  int32_t max = FieldAsNumber(f[2], 0);
  // Negative bounds are refused, and the flag is then left untouched.
  if (max < 0) return CommandError(FlowRandomNegativeMessage());
  session_.flags.num[static_cast<size_t>(n)] = session_.random.Next(max);
  ++script.cursor;
}

void FlowInterpreter::Assign(const Fields&) {
  ScriptText& s = script;
  // Assignment works on the raw line text rather than the fields. A negative result carries its
  // message in expressions_.error_text.
  if (expressions_.Assign(s.Line(s.cursor)) < 0) {
    session_.err.Set(vorane::CommandError(s.path(), s.cursor, CalculationErrorCommand(),
                                          expressions_.error_text));
    return;
  }
  ++s.cursor;
}

void FlowInterpreter::LoadKeywordFile(const Fields& f) {
  // Script paths are relative to the game folder and joined to it by plain concatenation.
  const std::string path = session_.game.folder + f[1];
  if (!keywords_.Load(host_.Reader(), path)) return session_.err.Set(KeywordFileError(path));
  ++script.cursor;
}

void FlowInterpreter::Copyright(const Fields& f) {
  session_.credit_text = f[1];
  ++script.cursor;
}

void FlowInterpreter::StartScene(const Fields& f) {
  int32_t msg = FieldAsNumber(f[3], -1);
  // The message flag is checked before any session state changes, so a bad number leaves the scene
  // unstarted.
  if (msg < 1 || msg > FlagStore::kMessageCount)
    return CommandError(FlowMessageFlagNumberMessage());
  // The scene interpreter reads the file and finds the label in mode 300.
  session_.scene_call = {session_.game.folder + f[1], f[2]};
  session_.mode = kModeSceneStart;
  ++script.cursor;
  MenuState& menu = session_.menu;
  // A scene already read keeps skipping available; an unread one turns skip off and erases the
  // seen mark.
  if (session_.flags.MessageSet(msg)) {
    session_.scene_read = true;
    menu.skip_enabled = true;
  } else {
    session_.scene_read = false;
    menu.skip_enabled = false;
    menu.skip_on = false;
    stage_.EraseSeenIndicator();
  }
  session_.scene_message_flag = msg;
}

void FlowInterpreter::StartSelect(const Fields& f) {
  MenuState& menu = session_.menu;
  // Skip is turned off before the target is checked, so even a failing SELECT stops skipping.
  menu.skip_enabled = false;
  menu.skip_on = false;
  stage_.EraseSeenIndicator();
  int32_t n = FieldAsNumber(f[1], 0);
  if (!FlagStore::IsValidNumberIndex(n)) return CommandError(SelectTargetRangeMessage());
  // The choice menu takes the request before the next pass.
  session_.choice_request = n;
  if (!NamesMatch(f[2], "NOSOUND")) sound_.PlayItem("select");
}

void FlowInterpreter::Jump(const Fields& f) {
  std::string path = session_.game.folder + f[1];
  std::string label = f[2];  // f is invalidated when the file is read again
  // A jump within the same file skips the reread and only relocates the label.
  if (path != script.path()) {
    script.set_path(path);
    std::string error;
    if (!script.ReadScriptFile(host_.Reader(), path, &error)) session_.err.Set(error);
    session_.work.ChargeRead(script.TextBytes());
  }
  start_label = label;
  // Open blocks belong to the old position, so they are cleared before the label search.
  blocks_.Reset();
  if (!session_.err.pending() && !script.FindLabel(start_label))
    session_.err.Set(LabelError(script.path(), start_label, FlowLabelNotFoundMessage()));
}

void FlowInterpreter::Offer(const Fields& f) {
  // The engine opens the save dialog on this save point once the line is done.
  session_.save_point.flow_file = f[1];
  session_.save_point.label = f[2];
  // The save comment is built from the mark, the host's time text, " : " and field 3.
  session_.save_point.comment = SJ("▼") + host_.NowText() + " : " + f[3];
  session_.save_offered = true;
  ++script.cursor;
}

}  // namespace vorane
