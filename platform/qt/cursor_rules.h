// The mouse rules of the main window. A key press hides the pointer; a move
// brings it back only when both coordinates changed (a move straight along a
// row or a column does not). In full screen the main menu appears while the
// pointer is in the top 31 rows and goes away from row 50 on; rows 31 to 49
// change nothing.
#pragma once

namespace vorane {

class CursorRules {
 public:
  enum class MenuChange { kNone, kShow, kHide };
  struct Result {
    bool show_cursor = false;
    MenuChange menu = MenuChange::kNone;
  };

  static constexpr int kShowMenuAtOrAbove = 30;
  static constexpr int kHideMenuFrom = 50;

  // A move to (x, y), in the window's rows and columns.
  Result Move(int x, int y, bool full_screen, bool menu_shown);

  int last_x() const { return last_x_; }
  int last_y() const { return last_y_; }

 private:
  int last_x_ = 0;
  int last_y_ = 0;
};

}  // namespace vorane
