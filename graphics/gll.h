// The image loading list: places pictures into the HOZI plane.
#pragma once

#include "script/scripttext.h"

namespace vorane {

class Tmainform;

class TGll {
 public:
  explicit TGll(Tmainform& m) : m_(m) {}

  // Empties the held lines and sets the current file to "NASI".
  void Reset() { script.Reset(); }

  TScriptText script;

 private:
  [[maybe_unused]] Tmainform& m_;
};

}  // namespace vorane
