// The flow script interpreter: the story's top level, one line per Step.
#pragma once

#include <cstdint>
#include <string>

#include "script/blocks.h"
#include "script/command_table.h"
#include "script/expressions.h"
#include "script/keyword_list.h"
#include "script/script_text.h"
#include "script/session.h"

namespace vorane {

class EngineSound;
class Host;
class Stage;

// The flow script's commands in table order (the first match wins): the
// command, its name, the arguments it needs after the name (0: none
// checked), how field 0 matches the name, and the member that runs it.
#define VORANE_FLOW_COMMANDS(X)                                            \
  X(kComment, "//", 0, kWhole, Comment)                                    \
  X(kEnd, "END", 0, kWhole, End)                                           \
  X(kXflag, "XFLAG", 3, kWhole, StartScene)                                \
  X(kSelect, "SELECT", 2, kWhole, StartSelect)                             \
  X(kIf, "IF", 5, kWhole, If)                                              \
  X(kWhile, "WHILE", 5, kWhole, While)                                     \
  X(kYflag, "YFLAG", 2, kWhole, Jump)                                      \
  X(kInc, "INC&", 1, kWhole, Increment)                                    \
  X(kDec, "DEC&", 1, kWhole, Decrement)                                    \
  X(kSave, "SAVE", 3, kWhole, Offer)                                       \
  X(kClearMessageFlag, "CLEAR_MESSAGE_FLAG", 0, kWhole, ClearMessageFlags) \
  X(kRandom, "RANDOM&", 2, kWhole, Random)                                 \
  X(kAssignString, "$", 0, kPrefix, Assign)                                \
  X(kAssignMessage, "%", 0, kPrefix, Assign)                               \
  X(kAssignNumber, "&", 0, kPrefix, Assign)                                \
  X(kClose, "}", 0, kWhole, CloseBlock)                                    \
  X(kBreak, "BREAK", 0, kWhole, Break)                                     \
  X(kContinue, "CONTINUE", 0, kWhole, Continue)                            \
  X(kKeywordFile, "KEYWORD_FILE", 1, kWhole, LoadKeywordFile)              \
  X(kCopyright, "COPYRIGHT", 1, kWhole, Copyright)

class FlowInterpreter {
 public:
  enum Command { kUnknown = 0, VORANE_FLOW_COMMANDS(VORANE_COMMAND_ENUM) };
  using Row = CommandRow<void (FlowInterpreter::*)(const Fields&)>;
  static constexpr size_t kCommandCount = 0 VORANE_FLOW_COMMANDS(VORANE_COMMAND_COUNT);
  // The table, in the order of the Command values from 1.
  static const std::array<Row, kCommandCount>& Commands();
  static const CommandTexts& Texts();

  // `keywords` is the list KEYWORD_FILE reads, which the choice menu uses.
  FlowInterpreter(Session& session, Stage& stage, EngineSound& sound, Host& host,
                  KeywordList& keywords);

  // Lines emptied, path and start label "NASI", cursor 0, scene message flag 0,
  // then the flag store's reset.
  void Reset();
  // Executes the line at the cursor.
  void Step();
  // Entering the script (engine mode 200): read the held path, reset the
  // blocks, search the start label.
  void Enter();

  // The command of field 0, kUnknown when none matches.
  static Command Lookup(const std::string& field0);
  // The argument check of a known command: an empty fault when the line has
  // enough fields.
  static LineFault CheckArguments(Command cmd, const Fields& f);

  ScriptText script;
  std::string start_label{kNasi};

 private:
  void CommandError(const std::string& message);
  // The commands.
  void Comment(const Fields& f);
  void End(const Fields& f);
  void StartScene(const Fields& f);
  void StartSelect(const Fields& f);
  void If(const Fields& f);
  void While(const Fields& f);
  void Jump(const Fields& f);
  void Increment(const Fields& f);
  void Decrement(const Fields& f);
  void Offer(const Fields& f);
  void ClearMessageFlags(const Fields& f);
  void Random(const Fields& f);
  void Assign(const Fields& f);
  void CloseBlock(const Fields& f);
  void Break(const Fields& f);
  void Continue(const Fields& f);
  void LoadKeywordFile(const Fields& f);
  void Copyright(const Fields& f);
  void AddToNumberFlag(const Fields& f, int delta);

  Session& session_;
  Stage& stage_;
  EngineSound& sound_;
  Host& host_;
  KeywordList& keywords_;
  Blocks blocks_;
  Expressions expressions_;
};

}  // namespace vorane
