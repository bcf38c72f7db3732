/*
 * Runs the load dialog for its widgets. The constructor fills the list and selects the entry last
 * recorded in game.ini. Load, a confirmed double click and Enter all go through RequestLoad, which
 * puts the selected path into the session's load request and raises its flag. Cancel and Esc lower
 * that flag. Focus changes wait in focus_ until TakeFocusRequest hands them over once, and Close
 * writes the window size back to game.ini.
 */
#include "save/load_dialog_model.h"

#include <algorithm>

#include "base/sjtext.h"
#include "port/host.h"
#include "script/session.h"
#include "sound/engine_sound.h"

namespace vorane {

LoadDialogModel::LoadDialogModel(Session& session, EngineSound& sound, Host& host)
    : session_(session), sound_(sound), host_(host) {
  status_ = SJ("Enter = [ ロード ] Esc = [ キャンセル ] して [ 完了 ]");
  items_ = ShownSaves(session_.game.save_folder);
  const SaveSettings s = ReadSaveSettings(session_.game.save_folder);
  // An empty list keeps selected_ at -1; otherwise FindListed gives -1 when no shown name matches
  // the stored LIST value.
  if (!items_.empty()) selected_ = FindListed(items_, s.list);
  // Stored sizes outside the limits are pulled in, e.g. LOAD_WIDTH 800 opens at 600 and 100 opens
  // at 240.
  width_ = std::clamp(s.load_width, kMinWidth, kMaxWidth);
  height_ = std::clamp(s.load_height, kMinHeight, kMaxHeight);
}

std::string LoadDialogModel::ItemText(int k) const {
  return items_.at(static_cast<size_t>(k)).ItemText();
}

std::string LoadDialogModel::Caption() const {
  return SJ("▽ロード◇") + session_.game.save_folder;
}

// Reading the request also resets it, so the widgets act on each request once.
LoadDialogModel::Focus LoadDialogModel::TakeFocusRequest() {
  Focus f = focus_;
  focus_ = Focus::kUnchanged;
  return f;
}

void LoadDialogModel::Click(int item) {
  // An index outside the list, such as -1 for no selection, clears the selection and leaves the
  // status and hint as they were.
  if (item < 0 || item >= static_cast<int>(items_.size())) {
    selected_ = -1;
    return;
  }
  selected_ = item;
  const SaveEntry& e = items_[static_cast<size_t>(item)];
  status_ = e.path;
  hint_ = e.ItemText();
}

void LoadDialogModel::RequestLoad() {
  // Callers return early while selected_ is negative, so only a chosen entry gets here.
  const SaveEntry& e = items_[static_cast<size_t>(selected_)];
  session_.load_request.path = e.path;
  sound_.PlayItem("ok");
  status_ = " [ " + e.name + SJ(".sav ] ... < ファイルロード > 完了しました.");
  hint_ = SJ("読み込み完了");
  // Only this line raises the flag; Cancel and Esc lower it.
  session_.load_request.requested = true;
}

void LoadDialogModel::Load() {
  if (selected_ < 0) {
    sound_.PlayItem("ng");
    status_ = SJ("< ロードできません > 読み込み対象ファイルを選択して下さい.");
    return;
  }
  RequestLoad();
  // Only Load asks to move the focus to the close button; a double click leaves the focus as it
  // is.
  focus_ = Focus::kClose;
}

void LoadDialogModel::DoubleClickItem() {
  if (selected_ < 0) {
    sound_.PlayItem("ng");
    return;
  }
  sound_.PlayItem("beep");
  const SaveEntry& e = items_[static_cast<size_t>(selected_)];
  // A declined question returns with the request and texts unchanged.
  if (!host_.AskConfirm(e.path + "\n\n" + e.ItemText() + "\n\n" + SJ(" ( ファイルロード )") +
                        "\n\n" + SJ("セーブデータを読み込みます. よいでしょうか ?")))
    return;
  RequestLoad();
}

void LoadDialogModel::Cancel() {
  sound_.PlayItem("ng");
  status_ = SJ("データ読み込みをキャンセルしました.");
  hint_ = SJ("読み込みキャンセル");
  session_.load_request.requested = false;
}

bool LoadDialogModel::WindowKey(DialogKey key) {
  if (key == DialogKey::kEnter) {
    Load();
    // Enter never closes the dialog itself; after a load the close happens through the focus
    // request.
    return false;
  }
  if (key == DialogKey::kEscape) {
    // The request is withdrawn before the close is reported, so Esc never leaves a load pending.
    session_.load_request.requested = false;
    return true;
  }
  return false;
}

void LoadDialogModel::ListKey() {
  sound_.PlayItem("beep");
}

void LoadDialogModel::Close(int width, int height) {
  // A failed write is reported with the game.ini path and the dialog still closes.
  if (!WriteLoadDialogSize(session_.game.save_folder, width, height, host_.Files()))
    ReportWriteFailure(host_, session_.game.save_folder + "game.ini");
}

}  // namespace vorane
