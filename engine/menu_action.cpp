/*
 * Holds the one table of menu item names, each tied to an action and a menu, and looks it up both
 * ways by a linear scan. The names in the table are unique, and each action has at most one item
 * per menu. So the first match found is the only one.
 */
#include "engine/menu_action.h"

namespace vorane {

// The static table is built on the first call and shared by every later call.
const std::vector<MenuItemSpec>& MenuItems() {
  using A = MenuAction;
  constexpr MenuPlace kMain = MenuPlace::kMain, kPopup = MenuPlace::kPopup;
  // The names are the components' own, as the window layouts have always
  // called them.
  static const std::vector<MenuItemSpec> items = {
      {"mn_load", A::kLoad, kMain},
      {"pop_load", A::kLoad, kPopup},
      {"mn_title", A::kResetToTitle, kMain},
      {"pop_title", A::kResetToTitle, kPopup},
      {"mn_selgame", A::kReturnToLauncher, kMain},
      {"pop_selgame", A::kReturnToLauncher, kPopup},
      {"mn_exit", A::kExit, kMain},
      {"pop_gameend", A::kExit, kPopup},
      {"mn_memoopen", A::kOpenMemo, kMain},
      {"mn_smart", A::kSmartResponse, kMain},
      {"mn_memoclose", A::kCloseMemo, kMain},
      {"pop_memo", A::kToggleMemo, kPopup},
      {"pop_smart", A::kToggleSmartResponse, kPopup},
      {"nm_fast", A::kToggleFastDisplay, kMain},
      {"pop_seenfast", A::kToggleFastDisplay, kPopup},
      {"nm_resIMEON", A::kToggleInputMethod, kMain},
      {"nmtugisentaku", A::kToggleSkipToChoice, kMain},
      {"pop_tugisenntaku", A::kToggleSkipToChoice, kPopup},
      {"About1", A::kAbout, kMain},
      {"G2", A::kGameManual, kMain},
      {"MN_KAIZOUDO", A::kToggleFullScreen, kMain},
      {"pop_kaizoudo", A::kToggleFullScreen, kPopup},
      {"mn_32Bit", A::kColourDepth32, kMain},
      {"mn_24Bit", A::kColourDepth24, kMain},
      {"mn_16Bit", A::kColourDepth16, kMain},
  };
  return items;
}

std::optional<MenuAction> MenuActionNamed(std::string_view name) {
  // The match is exact and case-sensitive, as string_view comparison is.
  for (const MenuItemSpec& item : MenuItems())
    if (item.name == name) return item.action;
  return std::nullopt;
}

std::string_view MenuItemName(MenuAction action, MenuPlace place) {
  // Some actions, such as kOpenMemo, have no pop-up item, so this gives an empty name for them.
  for (const MenuItemSpec& item : MenuItems())
    if (item.action == action && item.place == place) return item.name;
  return {};
}

}  // namespace vorane
