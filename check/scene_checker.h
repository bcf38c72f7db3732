// Reads a scene from its label to its closing "}": each command's checks, the
// message text blocks of @WIN with their inline tags, and the loading lists,
// graphic scripts, pictures and sounds the scene names.
#pragma once

#include <array>
#include <set>
#include <string>

#include "script/expressions.h"
#include "script/script_text.h"

namespace vorane {

class GameChecker;

class SceneChecker {
 public:
  explicit SceneChecker(GameChecker& game) : game_(game) {}

  void Check(const std::string& path, const std::string& label);

 private:
  // The text block after the @WIN line at `line`: the line after its "}",
  // or -1 when it runs to the end of the file.
  int CheckTextBlock(const ScriptText& s, int line);
  void CheckTextLine(const ScriptText& s, int line);

  GameChecker& game_;
  Expressions expressions_;  // without flags: only faults of the text
};

}  // namespace vorane
