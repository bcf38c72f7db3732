// The load dialog without its widgets: the list of save files, the status
// line and its hint, the load request it leaves for the load command, and
// the window size kept in game.ini.
#pragma once

#include <string>
#include <vector>

#include "save/dialog_key.h"
#include "save/save_list.h"

namespace vorane {

class EngineSound;
class Host;
struct Session;

class LoadDialogModel {
 public:
  // A focus the model asks the widgets to give.
  enum class Focus { kUnchanged, kClose };
  // The window's size limits.
  static constexpr int kMinWidth = 240, kMinHeight = 200, kMaxWidth = 600, kMaxHeight = 400;

  // Opening: the list is filled and the item saved last selected; the size
  // is taken from game.ini. The load request is the session's, left as the
  // load command cleared it.
  LoadDialogModel(Session& session, EngineSound& sound, Host& host);

  // --- What the controls show ---
  const std::vector<SaveEntry>& items() const { return items_; }
  std::string ItemText(int k) const;
  int selected() const { return selected_; }
  bool load_enabled() const { return !items_.empty(); }
  const std::string& status() const { return status_; }
  const std::string& hint() const { return hint_; }
  std::string Caption() const;
  // The window size to open with, within the limits.
  int width() const { return width_; }
  int height() const { return height_; }

  Focus TakeFocusRequest();

  // --- Actions ---
  // A click on item k (or the selection moved there): the status line shows
  // its full path, the hint its text. -1 clears the selection.
  void Click(int item);
  // "ロード" (or Enter while no button has the focus).
  void Load();
  // A double click on the list: the selected file is loaded after a question.
  void DoubleClickItem();
  // "キャンセル": the request is withdrawn; the dialog stays open.
  void Cancel();
  // A key seen by the window before its controls; Enter only while no button
  // has the focus. True when the dialog is to close (Esc, which withdraws the
  // request first).
  bool WindowKey(DialogKey key);
  void ListKey();
  // The dialog closes at this size: LOAD_WIDTH and LOAD_HEIGHT are written.
  void Close(int width, int height);

 private:
  void RequestLoad();

  Session& session_;
  EngineSound& sound_;
  Host& host_;
  std::vector<SaveEntry> items_;
  int selected_ = -1;
  std::string status_, hint_;
  int width_ = 480, height_ = 312;
  Focus focus_ = Focus::kUnchanged;
};

}  // namespace vorane
