/*
 * Runs the save dialog for its widgets. The public fields selected, comment, enter_choice and
 * confirm_overwrite are bound straight to the controls. NewSave, Overwrite and DoubleClickItem all
 * end in WriteAndRecord, which writes the .sav file, records the comment and settings in game.ini,
 * refills the list and marks saved_. keyboard_ is set by Enter and cleared by other keys and by
 * double clicks, and it decides whether a finished write asks for the focus to move to the close
 * button. RequestClose asks before leaving unsaved, and Close stores the settings.
 */
#include "save/save_dialog_model.h"

#include "base/paths.h"
#include "base/sjtext.h"
#include "port/host.h"
#include "script/session.h"
#include "sound/engine_sound.h"

namespace vorane {

SaveDialogModel::SaveDialogModel(Session& session, EngineSound& sound, Host& host)
    : session_(session), sound_(sound), host_(host) {
  // The comment box starts from the comment held in the session's save point.
  comment = session_.save_point.comment;
  status_ = SJ("新規保存 = [ Insert ] 上書き保存 = [ Ctrl ] 終了 = [ Esc ]");
  // With true, the radio group and the check box take the stored values, but only when save files
  // exist.
  Fill(true);
}

std::string SaveDialogModel::ItemText(int k) const {
  return items_.at(static_cast<size_t>(k)).ItemText();
}

std::string SaveDialogModel::Caption() const {
  return SJ("▼セーブ◆") + session_.game.save_folder;
}

SaveDialogModel::Focus SaveDialogModel::TakeFocusRequest() {
  Focus f = focus_;
  focus_ = Focus::kUnchanged;
  return f;
}

void SaveDialogModel::Fill(bool settings) {
  items_ = ShownSaves(session_.game.save_folder);
  // The selection is reset first, so an empty folder leaves it at -1.
  selected = -1;
  // Without save files the stored settings are not read: the check box and
  // the radio group keep what they show.
  if (items_.empty()) return;
  const SaveSettings s = ReadSaveSettings(session_.game.save_folder);
  // After a recorded save LIST holds the new name, so that entry becomes selected.
  selected = FindListed(items_, s.list);
  if (settings) {
    confirm_overwrite = s.confirm;
    enter_choice = s.enter;
  }
}

bool SaveDialogModel::WriteAndRecord(std::string name, bool is_new) {
  const std::string folder = session_.game.save_folder;
  const std::string path = folder + name + ".sav";
  // Folders are made only for a new save, because an overwrite targets a file already listed in
  // the folder.
  if (is_new) host_.Files().CreateFolders(ResolvePath(folder));
  // On failure saved_ stays as it was, the list is not refilled and the caller gets false.
  if (!WriteSaveFile(ResolvePath(path), CurrentSaveData(session_), host_.Files())) {
    // The earlier file, if any, is left as it was.
    ReportWriteFailure(host_, path);
    status_ = SJ("< セーブできません > ファイルを書き込めませんでした.");
    return false;
  }
  const bool recorded =
      RecordSave(folder, name, comment, enter_choice, confirm_overwrite, host_.Files());
  // The save itself is written; only its comment and the settings are not.
  if (!recorded) ReportWriteFailure(host_, folder + "game.ini");
  sound_.PlayItem("ok");
  // When game.ini could not be written, the settings are not read back, so the controls keep their
  // current values. LIST is then out of date, so the next line selects by name instead.
  Fill(recorded);
  if (!recorded) selected = FindListed(items_, name);
  // Only a write started after Enter moved the focus to a button asks for the close button next.
  if (keyboard_) focus_ = Focus::kClose;
  status_ = is_new ? " [ " + name + SJ(".sav ] ... < 新規にファイルを作成 > 保存完了しました.")
                   : " [ " + name + SJ(".sav ] ... < 上書きしてファイルを保存 > 完了しました.");
  // Makes RequestClose let the dialog close without asking.
  saved_ = true;
  return true;
}

void SaveDialogModel::NewSave() {
  // Starts at the list size plus one and skips taken names, e.g. with 1, 2 and 4 saved the count
  // of 3 gives 4, which is taken, so 5 is used.
  const int n = NextNewSaveNumber(session_.game.save_folder, static_cast<int>(items_.size()));
  WriteAndRecord(std::to_string(n), true);
}

std::string SaveDialogModel::OverwriteQuestion(int item) const {
  const SaveEntry& e = items_[static_cast<size_t>(item)];
  return e.path + "\n\n" + e.ItemText() + "\n\n" + SJ("↑ ( 上書き )") + "\n\n" + comment + "\n\n" +
         SJ("上書き保存します. よいでしょうか ?");
}

void SaveDialogModel::Overwrite() {
  // Both bounds are checked because the selected field can be set from outside.
  if (selected < 0 || selected >= static_cast<int>(items_.size())) {
    sound_.PlayItem("ng");
    status_ = SJ("< セーブできません > 上書き対象ファイルを選択して下さい.");
    return;
  }
  // With the check box cleared the file is overwritten without a question.
  if (confirm_overwrite) {
    sound_.PlayItem("beep");
    if (!host_.AskConfirm(OverwriteQuestion(selected))) return;
  }
  WriteAndRecord(items_[static_cast<size_t>(selected)].name, false);
}

void SaveDialogModel::DoubleClickItem() {
  if (selected < 0 || selected >= static_cast<int>(items_.size())) {
    sound_.PlayItem("ng");
    return;
  }
  sound_.PlayItem("beep");
  // The question is asked even when the check box is cleared.
  if (!host_.AskConfirm(OverwriteQuestion(selected))) return;
  // A double click is never a keyboard action, so no close focus follows the write.
  keyboard_ = false;
  WriteAndRecord(items_[static_cast<size_t>(selected)].name, false);
}

bool SaveDialogModel::WindowKey(DialogKey key) {
  if (key == DialogKey::kEnter) {
    // The key presses nothing; it moves the focus where the radio group says.
    keyboard_ = true;
    // An overwrite choice with no files, or a value outside 0..2, leaves the focus unchanged.
    if (enter_choice == kEnterNewSave)
      focus_ = Focus::kNewSave;
    else if (enter_choice == kEnterOverwrite && overwrite_enabled())
      focus_ = Focus::kOverwrite;
    else if (enter_choice == kEnterNoSave)
      focus_ = Focus::kClose;
    return false;
  }
  // Insert and Ctrl saves therefore do not move the focus to the close button afterwards.
  keyboard_ = false;
  switch (key) {
    case DialogKey::kEscape:
      return true;
    case DialogKey::kControl:
      Overwrite();
      return false;
    case DialogKey::kInsert:
      NewSave();
      return false;
    default:
      return false;
  }
}

void SaveDialogModel::ListKey() {
  sound_.PlayItem("beep");
}

bool SaveDialogModel::RequestClose() {
  // No question is asked when Enter is set to no save or a file was written.
  if (enter_choice == kEnterNoSave || saved_) return true;
  sound_.PlayItem("beep");
  return host_.AskConfirm(
      SJ("ゲームデータをまだ [ 保存していません ] . \n\n完了してよいでしょうか ?"));
}

void SaveDialogModel::Close() {
  // A failed write is only reported; Close returns nothing, so the dialog closes anyway.
  if (!WriteSaveDialogSettings(session_.game.save_folder, enter_choice, confirm_overwrite,
                               host_.Files()))
    ReportWriteFailure(host_, session_.game.save_folder + "game.ini");
}

}  // namespace vorane
