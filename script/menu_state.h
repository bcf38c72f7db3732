// The menu options whose state the game rules read or change; the desktop
// front end shows them (see engine/menu_action.h for its items), the core
// owns them. Options start at the window defaults at every program start and
// are never stored.
#pragma once

namespace vorane {

struct MenuState {
  bool ime_on = true;         // the input method switches on for typed answers; on at start
  bool fast = false;          // the fast-display option
  bool skip_enabled = false;  // skip-to-choice may be switched on (a read scene runs)
  bool skip_on = false;       // the skip-to-choice switch
  bool memo_shown = false;    // the memo and history boxes are shown
  int colour_depth = 16;      // full-screen colour depth: 32, 24 or 16 bits

  bool operator==(const MenuState&) const = default;
};

}  // namespace vorane
