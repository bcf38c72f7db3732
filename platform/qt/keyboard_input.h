// The three input states from keys pressed on the main window: "right" (L,
// cursor right, keypad 6), button 1 (Z, Space) and button 2 (X, Return); and
// our own fourth, "skip": Ctrl held alone, which passes read pages as a held
// "right" does. Ctrl that goes with another key (a shortcut such as Ctrl+R,
// Shift, a letter) is no skip until it is let go.
//
// Only keys that reach the main window count: a key typed into an edit box
// belongs to the box and never advances the game. A button press is
// remembered until the engine has counted it, so a tap between two ticks is
// not lost; a key held down stays on, as a held key does on a keyboard device.
#pragma once

#include <Qt>
#include <array>
#include <set>

#include "port/host.h"

namespace vorane {

class KeyboardInput {
 public:
  enum class Binding { kNone, kRight, kButton1, kButton2 };
  static Binding BindingOf(int qt_key, Qt::KeyboardModifiers modifiers);

  // Auto-repeated presses and releases are ignored: the key is held throughout.
  // Modifier keys are given too (Ctrl for the skip, the others as other keys).
  void Press(int qt_key, Qt::KeyboardModifiers modifiers, bool auto_repeat);
  // A key that went to a shortcut instead of the window: it only ends a
  // skip of Ctrl held alone.
  void ShortcutKey(int qt_key);
  void Release(int qt_key, bool auto_repeat);
  InputState Read() const;
  // The engine counted these buttons: forget their presses (held keys stay on).
  void Consume(bool button1, bool button2);
  // Forgets everything: the window lost the keyboard, and releases that may
  // follow will never reach it.
  void Clear();

 private:
  static constexpr int kStates = 3;
  std::array<std::set<int>, kStates> held_;
  std::array<bool, kStates> pressed_{};
  bool ctrl_ = false;           // Ctrl is down
  bool ctrl_combined_ = false;  // another key went down with it
  std::set<int> others_held_;   // keys down that are neither Ctrl nor bound
};

}  // namespace vorane
