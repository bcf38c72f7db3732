#include "platform/qt/game_controller.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

namespace vorane {

InputState GameController::Map(int x_axis, bool pad_right, bool first_button, bool second_button) {
  InputState st;
  // Scaled to the range first, so the dead zone is the same fraction of the
  // travel as with the keyboard-and-joystick component of old.
  const long scaled = static_cast<long>(x_axis) * kRange / 32767;
  st.right = pad_right || scaled > kDeadZone;
  st.button1 = first_button;
  st.button2 = second_button;
  return st;
}

GameController::GameController() {
  // SDL must leave SIGINT and SIGTERM to the program.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    std::fprintf(stderr, "vorane: no game controller support: %s\n", SDL_GetError());
    return;
  }
  // Nobody reads SDL's event queue: the state is polled.
  SDL_GameControllerEventState(SDL_IGNORE);
  SDL_JoystickEventState(SDL_IGNORE);
  ok_ = true;
  OpenFirst();
}

GameController::~GameController() {
  if (!ok_) return;
  Close();
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void GameController::Close() {
  if (controller_) SDL_GameControllerClose(controller_);
  if (joystick_) SDL_JoystickClose(joystick_);
  controller_ = nullptr;
  joystick_ = nullptr;
}

void GameController::OpenFirst() {
  if (SDL_NumJoysticks() < 1) return;
  if (SDL_IsGameController(0))
    controller_ = SDL_GameControllerOpen(0);
  else
    joystick_ = SDL_JoystickOpen(0);
}

InputState GameController::Read() {
  if (!ok_) return {};
  // Also notices devices plugged in or pulled out.
  SDL_JoystickUpdate();
  if ((controller_ && !SDL_GameControllerGetAttached(controller_)) ||
      (joystick_ && !SDL_JoystickGetAttached(joystick_)))
    Close();
  if (!connected()) OpenFirst();
  if (controller_) {
    SDL_GameControllerUpdate();
    return Map(SDL_GameControllerGetAxis(controller_, SDL_CONTROLLER_AXIS_LEFTX),
               SDL_GameControllerGetButton(controller_, SDL_CONTROLLER_BUTTON_DPAD_RIGHT) != 0,
               SDL_GameControllerGetButton(controller_, SDL_CONTROLLER_BUTTON_A) != 0,
               SDL_GameControllerGetButton(controller_, SDL_CONTROLLER_BUTTON_B) != 0);
  }
  if (joystick_) {
    const bool hat_right = SDL_JoystickNumHats(joystick_) > 0 &&
                           (SDL_JoystickGetHat(joystick_, 0) & SDL_HAT_RIGHT) != 0;
    return Map(SDL_JoystickNumAxes(joystick_) > 0 ? SDL_JoystickGetAxis(joystick_, 0) : 0,
               hat_right, SDL_JoystickGetButton(joystick_, 0) != 0,
               SDL_JoystickGetButton(joystick_, 1) != 0);
  }
  return {};
}

}  // namespace vorane
