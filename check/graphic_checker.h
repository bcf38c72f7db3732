// Follows a graphic script from a label: its parameters against the number
// of arguments each @GRAPH_DRAW passes, and every line a path through its
// blocks can reach up to the "}" that ends the run.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "script/graphic_expressions.h"
#include "script/graphic_script.h"
#include "script/script_text.h"

namespace vorane {

class GameChecker;

class GraphicChecker {
 public:
  explicit GraphicChecker(GameChecker& game) : game_(game) {}

  void Check(const std::string& path, const std::string& label, int arg_count);

 private:
  struct State {
    int line;
    std::vector<GraphicScript::Frame> stack;
  };
  void Push(const ScriptText& s, std::vector<State>& pending, State st);
  void Step(const ScriptText& s, State st, std::vector<State>& pending);
  bool OpenFrame(const ScriptText& s, State& st, int kind, int frame_line, int report_line);

  GameChecker& game_;
  GraphicExpressions expressions_;  // without variables: only faults of the text
  std::set<std::string> bodies_;    // label lines whose body was followed
  std::set<std::string> seen_;      // states already followed, by file
};

}  // namespace vorane
