#include "script/flow_interpreter.h"

#include <array>
#include <string_view>

#include "base/sjtext.h"
#include "engine/engine.h"
#include "engine/engine_sound.h"
#include "script/blocks.h"
#include "script/expressions.h"
#include "script/messages.h"
#include "script/scene_interpreter.h"
#include "select/choice_menu.h"

namespace vorane {
namespace {

struct Entry {
  std::string_view name;
  int needed;  // arguments needed; -1 for none checked
};

// Table order matters: the first match wins.
constexpr std::array<Entry, 20> kTable = {{
    {"//", 0},
    {"END", 0},
    {"XFLAG", 3},
    {"SELECT", 2},
    {"IF", 5},
    {"WHILE", 5},
    {"YFLAG", 2},
    {"INC&", 1},
    {"DEC&", 1},
    {"SAVE", 3},
    {"CLEAR_MESSAGE_FLAG", 0},
    {"RANDOM&", 2},
    {"$", -1},
    {"%", -1},
    {"&", -1},
    {"}", 0},
    {"BREAK", 0},
    {"CONTINUE", 0},
    {"KEYWORD_FILE", 1},
    {"COPYRIGHT", 1},
}};

}  // namespace

int FlowInterpreter::Lookup(const std::string& f0) {
  int cmd = kUnknown;
  for (size_t i = 0; i < kTable.size(); ++i) {
    if (NamesMatch(f0, kTable[i].name)) {
      cmd = static_cast<int>(i) + 1;
      break;
    }
  }
  if (!f0.empty()) {
    if (f0[0] == '$')
      cmd = kAssignString;
    else if (f0[0] == '%')
      cmd = kAssignMessage;
    else if (f0[0] == '&')
      cmd = kAssignNumber;
  }
  return cmd;
}

int FlowInterpreter::ArgumentsNeeded(int cmd) {
  return kTable[static_cast<size_t>(cmd - 1)].needed;
}

void FlowInterpreter::Reset() {
  script.Reset();
  start_label = std::string(kNasi);
  scene_message_flag = 0;
  m_.flags.Reset();
}

void FlowInterpreter::Enter() {
  std::string error;
  if (!script.ReadScriptFile(script.path(), &error)) m_.err.Set(error);
  m_.ChargeScriptRead(script);
  m_.blocks->Reset();
  if (!m_.err.pending() && !script.FindLabel(start_label))
    m_.err.Set(LabelError(script.path(), start_label, FlowLabelNotFoundMessage()));
}

void FlowInterpreter::CommandError(const std::string& message) {
  m_.err.Set(vorane::CommandError(script.path(), script.cursor, script.fields()[0], message));
}

void FlowInterpreter::Step() {
  ScriptText& s = script;
  if (s.cursor < 0 || s.cursor >= s.LineCount()) {
    m_.err.Set(SpacedLineError(s.path(), s.cursor, FlowNoLineLeftMessage()));
    return;
  }
  const Fields& f = s.SplitCurrent();
  int& tag = s.Tag(s.cursor);
  if (tag < 0) tag = Lookup(f[0]);
  const int cmd = tag;
  if (cmd == kUnknown) return CommandError(FlowUnknownCommandMessage());
  const int needed = ArgumentsNeeded(cmd);
  if (needed > 0 && !s.CheckArgCount(needed)) return CommandError(FlowTooFewArgumentsMessage());

  switch (cmd) {
    case kComment:
      ++s.cursor;
      return;
    case kEnd:
      m_.game_ended = true;
      m_.err.Set(SJ("ゲームが終了しました.\n\n@Vorane Style ：）"));
      return;
    case kXflag:
      return StartScene(f);
    case kSelect:
      return StartSelect(f);
    case kIf:
      return m_.blocks->DoIf(s, m_.err);
    case kWhile:
      return m_.blocks->DoWhile(s, m_.err);
    case kYflag:
      return Jump(f);
    case kInc:
    case kDec: {
      int32_t n = FieldAsNumber(f[1], 0);
      if (!FlagStore::IsValidNumberIndex(n)) return CommandError(FlowNumberFlagRangeMessage());
      int64_t v =
          static_cast<int64_t>(m_.flags.num[static_cast<size_t>(n)]) + (cmd == kInc ? 1 : -1);
      if (v < INT32_MIN || v > INT32_MAX) return CommandError(SJ("計算結果が範囲を越えています."));
      m_.flags.num[static_cast<size_t>(n)] = static_cast<int32_t>(v);
      ++s.cursor;
      return;
    }
    case kSave:
      return Offer(f);
    case kClearMessageFlag:
      m_.flags.ClearMessageFlags();
      ++s.cursor;
      return;
    case kRandom: {
      int32_t n = FieldAsNumber(f[1], 0);
      if (!FlagStore::IsValidNumberIndex(n)) return CommandError(FlowNumberFlagRangeMessage());
      int32_t max = FieldAsNumber(f[2], 0);
      if (max < 0) return CommandError(FlowRandomNegativeMessage());
      m_.flags.num[static_cast<size_t>(n)] = m_.Random(max);
      ++s.cursor;
      return;
    }
    case kAssignString:
    case kAssignMessage:
    case kAssignNumber:
      if (m_.expressions->Assign(s.Line(s.cursor)) < 0) {
        m_.err.Set(vorane::CommandError(s.path(), s.cursor, CalculationErrorCommand(),
                                        m_.expressions->error_text));
        return;
      }
      ++s.cursor;
      return;
    case kClose:
      return m_.blocks->CloseBlock(s, m_.err);
    case kBreak:
      return m_.blocks->DoBreak(s, m_.err);
    case kContinue:
      return m_.blocks->DoContinue(s, m_.err);
    case kKeywordFile:
      if (m_.choices->LoadKeywordFile(m_.game_folder + f[1], m_.err)) ++s.cursor;
      return;
    case kCopyright:
      m_.credit_text = f[1];
      ++s.cursor;
      return;
    default:
      return;
  }
}

void FlowInterpreter::StartScene(const Fields& f) {
  int32_t msg = FieldAsNumber(f[3], -1);
  if (msg < 1 || msg > FlagStore::kMessageCount)
    return CommandError(FlowMessageFlagNumberMessage());
  m_.scene->Load(m_.game_folder + f[1]);
  m_.scene->label = f[2];
  m_.mode = kModeSceneStart;
  ++script.cursor;
  if (m_.flags.MessageSet(msg)) {
    scene_seen = 1;
    m_.menu.skip_enabled = true;
  } else {
    scene_seen = -1;
    m_.menu.skip_enabled = false;
    m_.menu.skip_on = false;
    m_.EraseSeenIndicator();
  }
  scene_message_flag = msg;
}

void FlowInterpreter::StartSelect(const Fields& f) {
  m_.menu.skip_enabled = false;
  m_.menu.skip_on = false;
  m_.EraseSeenIndicator();
  int32_t n = FieldAsNumber(f[1], 0);
  if (!FlagStore::IsValidNumberIndex(n)) return CommandError(SelectTargetRangeMessage());
  m_.choices->Request(n);
  if (!NamesMatch(f[2], "NOSOUND")) m_.sound->PlayItem("select");
}

void FlowInterpreter::Jump(const Fields& f) {
  std::string path = m_.game_folder + f[1];
  std::string label = f[2];  // f is invalidated when the file is read again
  if (path != script.path()) {
    script.set_path(path);
    std::string error;
    if (!script.ReadScriptFile(path, &error)) m_.err.Set(error);
    m_.ChargeScriptRead(script);
  }
  start_label = label;
  m_.blocks->Reset();
  if (!m_.err.pending() && !script.FindLabel(start_label))
    m_.err.Set(LabelError(script.path(), start_label, FlowLabelNotFoundMessage()));
}

void FlowInterpreter::Offer(const Fields& f) {
  m_.save_point.flow_file = f[1];
  m_.save_point.label = f[2];
  m_.save_point.comment = SJ("▼") + m_.host().NowText() + " : " + f[3];
  m_.SetTimer(false);
  m_.sound->PlayItem("select");
  m_.host().RunSaveDialog(m_);
  m_.SetTimer(true);
  ++script.cursor;
}

}  // namespace vorane
