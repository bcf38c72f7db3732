// The choice menu of a SELECT block and the keyword list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "script/errorslot.h"

namespace vorane {

class Tmainform;

class TSELECT {
 public:
  enum State { kIdle = 0, kRequested = 1, kWaiting = 2, kPicked = 3, kTextTaken = 4 };

  explicit TSELECT(Tmainform& m) : m_(m) {}

  void Reset();
  void Request(int32_t target);
  // The selection step of the main loop: 1, or -1 with error_text set.
  int Update();
  // Loads the keyword lines; a missing file fills the error slot (false).
  bool LoadKeywordFile(const std::string& path, ErrorSlot& err);

  // The keyword edit box: typing replaces its text; keys are enter, up, down
  // and escape.
  void TypeText(const std::string& sjis);
  void PressKey(const std::string& key);

  int32_t state = kIdle;
  std::string box_text;
  int32_t target = 0;
  int32_t picked = 0;
  std::string keyword_path;
  std::vector<std::string> keyword_lines;
  std::string error_text;

 private:
  Tmainform& m_;
};

}  // namespace vorane
