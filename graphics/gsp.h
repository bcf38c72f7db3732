// The graphic script interpreter.
#pragma once

#include <cstdint>

#include "script/scripttext.h"

namespace vorane {

class Tmainform;

class TGsp {
 public:
  explicit TGsp(Tmainform& m) : m_(m) {}

  // Empties the held lines and sets the path to "NASI".
  void Reset() { script.Reset(); }
  // Engine mode 320: one line.
  void Step();

  TScriptText script;
  int32_t wait_counter = 0;  // ticks still to wait after a VIEW

 private:
  Tmainform& m_;
};

}  // namespace vorane
