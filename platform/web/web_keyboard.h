// The keys of the browser's keyboard (KeyboardEvent.code names) and the
// pointer on the picture, as the three input states the engine reads. A tap
// between two ticks is kept until the engine counts it; "right" counts only
// while held. Ctrl held alone is the skip; any other key pressed with it
// makes it a chord, and no skip, until Ctrl is released.
#pragma once

#include <array>
#include <set>
#include <string>
#include <string_view>

#include "port/host.h"

namespace vorane {

class WebKeyboard {
 public:
  enum class Binding { kNone, kRight, kButton1, kButton2 };
  // L, the right arrow and the keypad's 6 (either Num Lock state) are
  // "right"; Z and Space button 1; X, Return and the keypad's Enter button 2.
  static Binding BindingOf(std::string_view code);

  // A key (or the pointer, as "pointer": button 1) went down or up.
  void Press(const std::string& code);
  void Release(const std::string& code);
  InputState Read() const;
  void Consume(bool button1, bool button2);
  // Every key counts as released (the page lost the focus, a dialog took it).
  void Clear();
  // Either Ctrl key is down (alone or in a chord).
  bool ctrl_held() const { return !ctrl_.empty(); }

 private:
  std::array<std::set<std::string>, 3> held_;
  std::array<bool, 3> pressed_{};
  // The Ctrl keys down, and the other keys down that bind to nothing.
  std::set<std::string> ctrl_;
  std::set<std::string> others_held_;
  bool ctrl_combined_ = false;
};

}  // namespace vorane
