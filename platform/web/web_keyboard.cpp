/*
 * Maps browser key codes and the pointer onto the three engine inputs. Press and Release keep a
 * set of held codes per binding, a latched tap per button, the Ctrl keys down and the unbound keys
 * down. Read merges these into an InputState, Consume clears the taps the engine counted, and
 * Clear forgets every key at once.
 */
#include "platform/web/web_keyboard.h"

#include <algorithm>

namespace vorane {

WebKeyboard::Binding WebKeyboard::BindingOf(std::string_view code) {
  if (code == "KeyL" || code == "ArrowRight" || code == "Numpad6") return Binding::kRight;
  if (code == "KeyZ" || code == "Space" || code == "pointer") return Binding::kButton1;
  if (code == "KeyX" || code == "Enter" || code == "NumpadEnter") return Binding::kButton2;
  return Binding::kNone;
}

namespace {

bool IsCtrl(std::string_view code) {
  return code == "ControlLeft" || code == "ControlRight";
}

}  // namespace

void WebKeyboard::Press(const std::string& code) {
  // Both Ctrl codes share one set, so with both down the skip lasts until the last one is
  // released.
  if (IsCtrl(code)) {
    // Ctrl pressed into a chord already begun is part of that chord.
    if (ctrl_.empty())
      ctrl_combined_ = !others_held_.empty() ||
                       std::any_of(held_.begin(), held_.end(),
                                   [](const std::set<std::string>& keys) { return !keys.empty(); });
    ctrl_.insert(code);
    return;
  }
  // A click is no key: it leaves the skip on, as on the desktop.
  if (!ctrl_.empty() && code != "pointer") ctrl_combined_ = true;
  const Binding b = BindingOf(code);
  if (b == Binding::kNone) {
    others_held_.insert(code);
    return;
  }
  // kNone is 0, so kRight maps to index 0, kButton1 to 1 and kButton2 to 2.
  const size_t i = static_cast<size_t>(b) - 1;
  held_[i].insert(code);
  // Only buttons latch: a press and release between two reads still reads as on until Consume,
  // while right is on only as long as a code is held.
  if (b != Binding::kRight) pressed_[i] = true;
}

void WebKeyboard::Release(const std::string& code) {
  if (IsCtrl(code)) {
    ctrl_.erase(code);
    if (ctrl_.empty()) ctrl_combined_ = false;
    return;
  }
  // A release erases the code from every binding's set but leaves the tap latched for Consume.
  for (auto& keys : held_) keys.erase(code);
  others_held_.erase(code);
}

InputState WebKeyboard::Read() const {
  auto on = [&](Binding b) {
    const size_t i = static_cast<size_t>(b) - 1;
    return pressed_[i] || !held_[i].empty();
  };
  InputState st;
  st.right = on(Binding::kRight);
  st.button1 = on(Binding::kButton1);
  st.button2 = on(Binding::kButton2);
  // Example: Ctrl alone gives skip; Ctrl then Z sets the chord, so skip stays off until both Ctrl
  // keys are up.
  st.skip = !ctrl_.empty() && !ctrl_combined_;
  return st;
}

void WebKeyboard::Consume(bool button1, bool button2) {
  if (button1) pressed_[static_cast<size_t>(Binding::kButton1) - 1] = false;
  if (button2) pressed_[static_cast<size_t>(Binding::kButton2) - 1] = false;
}

void WebKeyboard::Clear() {
  for (auto& keys : held_) keys.clear();
  pressed_.fill(false);
  ctrl_.clear();
  others_held_.clear();
  ctrl_combined_ = false;
}

}  // namespace vorane
