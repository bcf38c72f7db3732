// The engine's error slot: a failing step stores its composed text here and
// returns normally; the main loop reports it at the end of the tick.
#pragma once

#include <string>

namespace vorane {

struct ErrorSlot {
  int flag = 0;      // 0 none, 1 an error is pending
  std::string text;  // Shift_JIS; the last failure written wins

  void Set(std::string t) {
    flag = 1;
    text = std::move(t);
  }
  bool pending() const { return flag != 0; }
};

}  // namespace vorane
