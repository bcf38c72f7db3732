#include "save/load_dialog_model.h"

#include <algorithm>

#include "base/sjtext.h"
#include "engine/engine.h"
#include "engine/engine_sound.h"

namespace vorane {

LoadDialogModel::LoadDialogModel(Engine& m) : m_(m) {
  status_ = SJ("Enter = [ ロード ] Esc = [ キャンセル ] して [ 完了 ]");
  items_ = ShownSaves(m_.game_folder);
  const SaveSettings s = ReadSaveSettings(m_.game_folder);
  if (!items_.empty()) selected_ = FindListed(items_, s.list);
  width_ = std::clamp(s.load_width, kMinWidth, kMaxWidth);
  height_ = std::clamp(s.load_height, kMinHeight, kMaxHeight);
}

std::string LoadDialogModel::ItemText(int k) const {
  return items_.at(static_cast<size_t>(k)).ItemText();
}

std::string LoadDialogModel::Caption() const {
  return SJ("▽ロード◇") + SaveFolderOf(m_.game_folder);
}

LoadDialogModel::Focus LoadDialogModel::TakeFocusRequest() {
  Focus f = focus_;
  focus_ = Focus::kUnchanged;
  return f;
}

void LoadDialogModel::Click(int item) {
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
  const SaveEntry& e = items_[static_cast<size_t>(selected_)];
  m_.load_request.path = e.path;
  m_.sound->PlayItem("ok");
  status_ = " [ " + e.name + SJ(".sav ] ... < ファイルロード > 完了しました.");
  hint_ = SJ("読み込み完了");
  m_.load_request.requested = 1;
}

void LoadDialogModel::Load() {
  if (selected_ < 0) {
    m_.sound->PlayItem("ng");
    status_ = SJ("< ロードできません > 読み込み対象ファイルを選択して下さい.");
    return;
  }
  RequestLoad();
  focus_ = Focus::kClose;
}

void LoadDialogModel::DoubleClickItem() {
  if (selected_ < 0) {
    m_.sound->PlayItem("ng");
    return;
  }
  m_.sound->PlayItem("beep");
  const SaveEntry& e = items_[static_cast<size_t>(selected_)];
  if (!m_.host().AskConfirm(e.path + "\n\n" + e.ItemText() + "\n\n" + SJ(" ( ファイルロード )") +
                            "\n\n" + SJ("セーブデータを読み込みます. よいでしょうか ?")))
    return;
  RequestLoad();
}

void LoadDialogModel::Cancel() {
  m_.sound->PlayItem("ng");
  status_ = SJ("データ読み込みをキャンセルしました.");
  hint_ = SJ("読み込みキャンセル");
  m_.load_request.requested = 0;
}

bool LoadDialogModel::WindowKey(DialogKey key) {
  if (key == DialogKey::kEnter) {
    Load();
    return false;
  }
  if (key == DialogKey::kEscape) {
    m_.load_request.requested = 0;
    return true;
  }
  return false;
}

void LoadDialogModel::ListKey() {
  m_.sound->PlayItem("beep");
}

void LoadDialogModel::Close(int width, int height) {
  if (!WriteLoadDialogSize(m_.game_folder, width, height, m_.host().Files()))
    m_.ReportWriteFailure(SaveFolderOf(m_.game_folder) + "game.ini");
}

}  // namespace vorane
