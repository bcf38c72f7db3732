// The menu items whose state the game rules read or change; the desktop front
// end shows them, the core owns them. Options start at the window defaults at
// every program start and are never stored.
#pragma once

namespace vorane {

struct MenuState {
  bool ime_on = true;         // nm_resIMEON, checked at start
  bool fast = false;          // nm_fast, the fast-display option
  bool skip_enabled = false;  // nmtugisentaku enabled
  bool skip_on = false;       // the skip-to-choice switch (the item's tag)
  bool memo_shown = false;    // the memo and history boxes are shown
  int colour_depth = 16;      // full-screen colour depth: mn_32Bit, mn_24Bit or mn_16Bit
};

}  // namespace vorane
