// Game controller (or joystick) 0 through SDL2, bound to the same three states
// as the keyboard: the x axis or the pad pushed right is "right", the first
// button (A) is button 1 and the second (B) is button 2.
//
// The device is polled when the engine reads its input, which it does only in
// ticks, and ticks run only while the application is active. A controller
// plugged in later is picked up; without SDL's joystick support the class
// reports nothing pressed.
#pragma once

#include "port/host.h"

struct _SDL_GameController;
struct _SDL_Joystick;

namespace vorane {

class GameController {
 public:
  // The dead zone of the x axis: 50 of a range of 1000 each way.
  static constexpr int kDeadZone = 50;
  static constexpr int kRange = 1000;

  // The binding. `x_axis` in SDL units (-32768 .. 32767).
  static InputState Map(int x_axis, bool pad_right, bool first_button, bool second_button);

  GameController();
  ~GameController();
  GameController(const GameController&) = delete;
  GameController& operator=(const GameController&) = delete;

  InputState Read();
  bool connected() const { return controller_ != nullptr || joystick_ != nullptr; }
  bool available() const { return ok_; }

 private:
  void OpenFirst();
  void Close();

  bool ok_ = false;
  _SDL_GameController* controller_ = nullptr;
  _SDL_Joystick* joystick_ = nullptr;  // a device SDL has no controller mapping for
};

}  // namespace vorane
