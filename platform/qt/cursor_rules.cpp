/*
 * Decides, for each pointer move, whether the pointer shows again and whether the full-screen menu
 * shows or hides.
 */
#include "platform/qt/cursor_rules.h"

namespace vorane {

CursorRules::Result CursorRules::Move(int x, int y, bool full_screen, bool menu_shown) {
  Result r;
  // Only a move in both coordinates records a new position, so a move straight along a row or
  // column leaves last_x_ and last_y_ as they were.
  if (x != last_x_ && y != last_y_) {
    r.show_cursor = true;
    last_x_ = x;
    last_y_ = y;
  }
  if (full_screen) {
    if (y <= kShowMenuAtOrAbove && !menu_shown)
      r.menu = MenuChange::kShow;
    else if (y >= kHideMenuFrom && menu_shown)
      r.menu = MenuChange::kHide;
  }
  return r;
}

}  // namespace vorane
