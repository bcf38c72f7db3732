// What the player can do from the main menu and the pop-up menu of the main
// window, as the engine knows it, and the one table that names the menus'
// items: the desktop builds its menus from it and `vorane-run --input menu
// NAME` looks names up in it. Nowhere else does the engine see an item's name.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace vorane {

enum class MenuAction {
  kLoad,              // the load dialog
  kResetToTitle,      // the game from its start, after a question
  kReturnToLauncher,  // the title screen and the launcher, after a question
  kExit,              // the end of the program, after a question
  kOpenMemo,          // the memo and history boxes
  kSmartResponse,     // the same, with the recent messages added to the memo
  kCloseMemo,
  kToggleMemo,           // open or close the memo
  kToggleSmartResponse,  // open with the recent messages, or close the memo
  kToggleFastDisplay,    // read scenes pass quickly
  kToggleInputMethod,    // the input method is switched on for typed answers
  kToggleSkipToChoice,   // read text passes on its own up to the next choice
  kAbout,                // the about box with the game's credit
  kGameManual,           // the game's index.html
  kToggleFullScreen,     // the window or the full screen
  kColourDepth32,        // the full screen's colour depth
  kColourDepth24,
  kColourDepth16,
};

// Where an item stands.
enum class MenuPlace { kMain, kPopup };

// An item of the desktop's menus: its component name and what it starts.
struct MenuItemSpec {
  std::string_view name;
  MenuAction action;
  MenuPlace place;
};

// Every item that starts an engine action, in no particular order.
const std::vector<MenuItemSpec>& MenuItems();
// The action of the item with this name; nothing for an unknown name.
std::optional<MenuAction> MenuActionNamed(std::string_view name);
// The name of the item in `place` that starts `action`; empty when that menu
// has none.
std::string_view MenuItemName(MenuAction action, MenuPlace place);

}  // namespace vorane
