// The engine's error slot: a failing step stores its composed text here and
// returns normally; the main loop reports it at the end of the tick.
#pragma once

#include <string>

namespace vorane {

struct ErrorSlot {
  bool flag = false;  // an error is pending
  std::string text;   // Shift_JIS; the last failure written wins

  void Set(std::string t) {
    flag = true;
    text = std::move(t);
  }
  // Only the menu actions that leave or restart a game clear it.
  void Clear() { flag = false; }
  bool pending() const { return flag; }
  bool operator==(const ErrorSlot&) const = default;
};

}  // namespace vorane
