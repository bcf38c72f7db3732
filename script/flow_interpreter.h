// The flow script interpreter: the story's top level, one line per Step.
#pragma once

#include <cstdint>
#include <string>

#include "script/script_text.h"

namespace vorane {

class Engine;

class FlowInterpreter {
 public:
  enum Command {
    kComment = 1,
    kEnd,
    kXflag,
    kSelect,
    kIf,
    kWhile,
    kYflag,
    kInc,
    kDec,
    kSave,
    kClearMessageFlag,
    kRandom,
    kAssignString,
    kAssignMessage,
    kAssignNumber,
    kClose,
    kBreak,
    kContinue,
    kKeywordFile,
    kCopyright,
    kUnknown = 0,
  };

  explicit FlowInterpreter(Engine& m) : m_(m) {}

  // Lines emptied, path and start label "NASI", cursor 0, scene message flag 0,
  // then the flag store's reset.
  void Reset();
  // Executes the line at the cursor.
  void Step();
  // Entering the script (engine mode 200): read the held path, reset the
  // blocks, search the start label.
  void Enter();

  // The command number of field 0 (table order, then the $ % & assignment rule).
  static int Lookup(const std::string& field0);
  // Arguments a command needs after its name; -1 when none are checked.
  static int ArgumentsNeeded(int cmd);

  ScriptText script;
  std::string start_label{kNasi};
  int32_t scene_seen = -1;  // 1 while the scene last started had been read
  int32_t scene_message_flag = 0;

 private:
  void CommandError(const std::string& message);
  void StartScene(const Fields& f);
  void StartSelect(const Fields& f);
  void Jump(const Fields& f);
  void Offer(const Fields& f);
  Engine& m_;
};

}  // namespace vorane
