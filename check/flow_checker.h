// Follows the flow scripts of a game: every line a path from an entry label
// can reach, with the block stack each path carries, the SELECT blocks and
// their keyword sections, and the scenes, jumps and save points they name.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "script/blocks.h"
#include "script/expressions.h"
#include "script/flag_store.h"
#include "script/script_text.h"

namespace vorane {

class GameChecker;

class FlowChecker {
 public:
  // Keyword list states besides a file's index: none loaded yet (a game's
  // start) and unknown (a loaded save resumes with whatever was loaded).
  static constexpr int kKeywordsNone = -1;
  static constexpr int kKeywordsUnknown = -2;

  explicit FlowChecker(GameChecker& game) : game_(game) {}

  // An entry: a script entered at `label` with no open block.
  void Enter(const std::string& path, const std::string& label, int keywords);
  // Follows every queued path to its end. False when nothing was left to do.
  bool Run();

 private:
  struct State {
    const ScriptText* script;
    int line;
    std::vector<Blocks::Frame> stack;
    int keywords;
  };
  void Push(State st);
  void Step(State st);
  // Opens a block frame on the path; false (reported) when all are in use.
  bool OpenFrame(State& st, int kind, int frame_line, int report_line);
  // The choice lines after a SELECT line; the line after the block's "}",
  // or -1 when the block runs to the end of the file.
  int CheckChoiceBlock(const State& st);
  void CheckKeywordSection(const State& st, const std::string& label);
  int LoadKeywordFile(const std::string& path);

  GameChecker& game_;
  FlagStore scratch_flags_;
  Blocks blocks_{scratch_flags_};  // its condition test and block scan only
  Expressions expressions_;        // without flags: only faults of the text
  std::vector<State> pending_;
  std::set<std::string> seen_;
  std::vector<std::string> keyword_paths_;
};

}  // namespace vorane
