// The save dialog without its widgets: the list of save files, the comment,
// the Enter-key setting, the overwrite check, the status line, the questions
// and the writes. The desktop dialog binds its controls to this; vorane-run
// and the tests drive it directly.
#pragma once

#include <string>
#include <vector>

#include "save/dialog_key.h"
#include "save/save_list.h"

namespace vorane {

class EngineSound;
class Host;
struct Session;

class SaveDialogModel {
 public:
  // Where the Enter key moves the focus: the radio group's items.
  enum EnterChoice { kEnterNewSave = 0, kEnterOverwrite = 1, kEnterNoSave = 2 };
  // A focus the model asks the widgets to give.
  enum class Focus { kUnchanged, kNewSave, kOverwrite, kClose };

  // Opening: the comment box takes the default comment of SAVE, the list is
  // filled (with the stored settings when there are save files), saved and
  // keyboard are cleared.
  SaveDialogModel(Session& session, EngineSound& sound, Host& host);

  // --- What the controls show ---
  // The entries in the order of the list box, and the text of item k.
  const std::vector<SaveEntry>& items() const { return items_; }
  std::string ItemText(int k) const;
  // The selected item, -1 for none.
  int selected = -1;
  // The comment box.
  std::string comment;
  // The radio group (EnterChoice) and the check box "上書き確認".
  int enter_choice = kEnterNewSave;
  bool confirm_overwrite = true;
  // "上書き" is enabled while the folder holds a save file.
  bool overwrite_enabled() const { return !items_.empty(); }
  // The status line; its hint shows the same text.
  const std::string& status() const { return status_; }
  // The caption: "▼セーブ◆" and the save folder.
  std::string Caption() const;
  // A file was written while the dialog is open.
  bool saved() const { return saved_; }
  // The last action was started with Enter.
  bool keyboard() const { return keyboard_; }

  // The focus the last action asked for, once; kUnchanged when none.
  Focus TakeFocusRequest();

  // --- Actions ---
  // "新規保存" (or Insert).
  void NewSave();
  // "上書き" (or Ctrl).
  void Overwrite();
  // A double click on the list: the selected item is overwritten after a
  // question, whatever the check box says.
  void DoubleClickItem();

  // A key seen by the window before its controls; Enter only while no button
  // has the focus (Enter on a button presses that button). True when the key
  // asks to close the dialog (Esc): the widget then runs its close path.
  bool WindowKey(DialogKey key);
  // A key pressed in the file list (after the window's handling).
  void ListKey();

  // "完了", Esc or the close box: asks first when nothing was saved and the
  // Enter key is set to save. True when the dialog may close.
  bool RequestClose();
  // The dialog closes: the Enter-key setting and the overwrite check are
  // written to game.ini.
  void Close();

 private:
  // Fills the list; with `settings` the check box and the radio group take
  // the stored values (only when there are save files).
  void Fill(bool settings);
  // Writes the file of `name` and records it; `is_new` picks the status text.
  // `name` is a copy: recording refills the list it may come from.
  bool WriteAndRecord(std::string name, bool is_new);
  std::string OverwriteQuestion(int item) const;

  Session& session_;
  EngineSound& sound_;
  Host& host_;
  std::vector<SaveEntry> items_;
  std::string status_;
  bool saved_ = false;
  bool keyboard_ = false;
  Focus focus_ = Focus::kUnchanged;
};

}  // namespace vorane
