// When the game asks for a typed answer, the desktop's input method is
// switched on for the box the player types into, and off again when that box
// closes: the keyword box of a choice with a free-text slot, the memo box
// after a smart response. Only while the player's option for it is checked;
// a box that did not switch the input method on leaves it as the player set
// it, when it opens and when it closes.
//
// How the input method is switched belongs to InputMethodControl (D-Bus on
// Linux, a fake in tests); the rules are here.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace vorane {

// The input method of the edit box that has the keyboard focus.
class InputMethodControl {
 public:
  virtual ~InputMethodControl() = default;
  // The name of the running input method this control can switch ("fcitx5",
  // "IBus"), or an empty string when there is none.
  virtual std::string Running() = 0;
  // Switches it on (composing Japanese) or off (letters as typed).
  virtual void SetOpen(bool open) = 0;
};

class InputMethodSwitch {
 public:
  enum class Box { kNone, kKeyword, kMemo };
  using Log = std::function<void(const std::string&)>;

  // `log` hears, once, that there is no input method to switch.
  InputMethodSwitch(std::unique_ptr<InputMethodControl> control, Log log);

  // `box` has just been shown and given the focus; `wanted` is true when the
  // game asks for its input method and the player's option is checked.
  void Opened(Box box, bool wanted);
  // `box` is closing; the input method goes off if this box switched it on.
  void Closing(Box box);

  // The box whose opening switched the input method on, if any.
  Box switched_on_for() const { return on_for_; }

 private:
  std::unique_ptr<InputMethodControl> control_;
  Log log_;
  Box on_for_ = Box::kNone;
  bool told_none_ = false;
};

}  // namespace vorane
