#include "platform/web/web_keyboard.h"

namespace vorane {

WebKeyboard::Binding WebKeyboard::BindingOf(std::string_view code) {
  if (code == "KeyL" || code == "ArrowRight" || code == "Numpad6") return Binding::kRight;
  if (code == "KeyZ" || code == "Space" || code == "pointer") return Binding::kButton1;
  if (code == "KeyX" || code == "Enter" || code == "NumpadEnter") return Binding::kButton2;
  return Binding::kNone;
}

void WebKeyboard::Press(const std::string& code) {
  const Binding b = BindingOf(code);
  if (b == Binding::kNone) return;
  const size_t i = static_cast<size_t>(b) - 1;
  held_[i].insert(code);
  if (b != Binding::kRight) pressed_[i] = true;
}

void WebKeyboard::Release(const std::string& code) {
  for (auto& keys : held_) keys.erase(code);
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
  return st;
}

void WebKeyboard::Consume(bool button1, bool button2) {
  if (button1) pressed_[static_cast<size_t>(Binding::kButton1) - 1] = false;
  if (button2) pressed_[static_cast<size_t>(Binding::kButton2) - 1] = false;
}

void WebKeyboard::Clear() {
  for (auto& keys : held_) keys.clear();
  pressed_.fill(false);
}

}  // namespace vorane
