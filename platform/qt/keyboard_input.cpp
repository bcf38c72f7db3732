/*
 * Turns key presses and releases into the engine's input states: each binding keeps the set of its
 * keys held and, for the buttons, a tap latched until Consume, so a tap between two reads still
 * shows once. A Ctrl held alone gives skip.
 */
#include "platform/qt/keyboard_input.h"

#include <algorithm>

namespace vorane {

KeyboardInput::Binding KeyboardInput::BindingOf(int key, Qt::KeyboardModifiers modifiers) {
  switch (key) {
    case Qt::Key_L:
    case Qt::Key_Right:  // also the keypad's arrow with Num Lock off
      return Binding::kRight;
    case Qt::Key_6:
      // The top-row 6 does nothing; only the keypad's counts as right.
      return modifiers.testFlag(Qt::KeypadModifier) ? Binding::kRight : Binding::kNone;
    case Qt::Key_Z:
    case Qt::Key_Space:
      return Binding::kButton1;
    case Qt::Key_X:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return Binding::kButton2;
    default:
      return Binding::kNone;
  }
}

void KeyboardInput::Press(int key, Qt::KeyboardModifiers modifiers, bool auto_repeat) {
  if (auto_repeat) return;
  if (key == Qt::Key_Control) {
    ctrl_ = true;
    // Ctrl pressed into a chord already begun is part of that chord.
    ctrl_combined_ = !others_held_.empty() ||
                     std::any_of(held_.begin(), held_.end(),
                                 [](const std::set<int>& keys) { return !keys.empty(); }) ||
                     modifiers.testAnyFlags(Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    return;
  }
  // Any key pressed while Ctrl is down, such as Ctrl+Z, makes a chord, which ends skip until Ctrl
  // is released.
  if (ctrl_) ctrl_combined_ = true;
  const Binding b = BindingOf(key, modifiers);
  if (b == Binding::kNone) {
    others_held_.insert(key);
    return;
  }
  // The binding's value less one indexes held_ and pressed_; kNone was handled above.
  const size_t i = static_cast<size_t>(b) - 1;
  held_[i].insert(key);
  // "right" counts only while held (fast reading), so only buttons remember a tap.
  if (b != Binding::kRight) pressed_[i] = true;
}

void KeyboardInput::ShortcutKey(int key) {
  // A key reported as a shortcut ends skip just as a pressed key does.
  if (ctrl_ && key != Qt::Key_Control) ctrl_combined_ = true;
}

void KeyboardInput::Release(int key, bool auto_repeat) {
  if (auto_repeat) return;
  if (key == Qt::Key_Control) {
    // Releasing Ctrl resets the chord, so the next lone Ctrl skips again.
    ctrl_ = ctrl_combined_ = false;
    return;
  }
  // Release carries no modifiers, so the key leaves every set; the keypad 6 is removed even though
  // its binding cannot be looked up again.
  for (auto& keys : held_) keys.erase(key);
  others_held_.erase(key);
}

InputState KeyboardInput::Read() const {
  auto on = [&](Binding b) {
    const size_t i = static_cast<size_t>(b) - 1;
    return pressed_[i] || !held_[i].empty();
  };
  InputState st;
  st.right = on(Binding::kRight);
  st.button1 = on(Binding::kButton1);
  st.button2 = on(Binding::kButton2);
  // Ctrl alone gives skip; Ctrl then Z, or Z held then Ctrl, does not.
  st.skip = ctrl_ && !ctrl_combined_;
  return st;
}

void KeyboardInput::Consume(bool button1, bool button2) {
  // Only the latched tap is cleared; a key still held keeps the button on through held_.
  if (button1) pressed_[static_cast<size_t>(Binding::kButton1) - 1] = false;
  if (button2) pressed_[static_cast<size_t>(Binding::kButton2) - 1] = false;
}

void KeyboardInput::Clear() {
  for (auto& keys : held_) keys.clear();
  pressed_.fill(false);
  others_held_.clear();
  ctrl_ = ctrl_combined_ = false;
}

}  // namespace vorane
