/*
 * Applies the switching rules: Opened asks the control anew each time what is running, switches on
 * and remembers the box; Closing switches off only for that box, which Opened records only when a
 * control exists.
 */
#include "platform/qt/input_method_switch.h"

namespace vorane {

InputMethodSwitch::InputMethodSwitch(std::unique_ptr<InputMethodControl> control, Log log)
    : control_(std::move(control)), log_(std::move(log)) {}

void InputMethodSwitch::Opened(Box box, bool wanted) {
  if (!wanted || box == Box::kNone || !control_) return;
  if (control_->Running().empty()) {
    if (!told_none_ && log_)
      log_(
          "no input method to switch on for typed answers (neither fcitx5 nor IBus answers "
          "on D-Bus)");
    told_none_ = true;
    return;
  }
  control_->SetOpen(true);
  on_for_ = box;
}

void InputMethodSwitch::Closing(Box box) {
  if (box == Box::kNone || box != on_for_) return;
  on_for_ = Box::kNone;
  control_->SetOpen(false);
}

}  // namespace vorane
