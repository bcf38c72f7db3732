#include "launcher/launcher_model.h"

#include "base/sjis.h"
#include "base/sjtext.h"
#include "engine/engine.h"
#include "engine/engine_sound.h"

namespace vorane {

LauncherModel::LauncherModel(Engine& m, std::filesystem::path registry_file)
    : m_(m), registry_(std::move(registry_file), m.host().Files()) {
  registry_.Load();
  if (!registry_.entries().empty()) selected = 0;
}

std::vector<std::string> LauncherModel::Titles() const {
  std::vector<std::string> out;
  for (const GameEntry& e : registry_.entries()) out.push_back(e.title);
  return out;
}

void LauncherModel::BeginRegister() {
  m_.sound->PlayItem("beep");
}

void LauncherModel::Register(const std::filesystem::path& menu_file) {
  const GameRegistry::AddResult r = registry_.Add(menu_file);
  switch (r.status) {
    case GameRegistry::AddStatus::kAdded:
      m_.sound->PlayItem("true");
      m_.host().ShowInfo(r.message);
      selected = 0;
      return;
    case GameRegistry::AddStatus::kFull:
      m_.host().ShowWarning(r.message);
      return;
    case GameRegistry::AddStatus::kWriteFailed:
      m_.ReportWriteFailure(WrapOsName(registry_.file().string()));
      return;
    case GameRegistry::AddStatus::kNotAGame:
    case GameRegistry::AddStatus::kFolderNotShiftJis:
    case GameRegistry::AddStatus::kDuplicate:
      m_.sound->PlayItem("beep");
      m_.host().ShowWarning(r.message);
      return;
  }
}

void LauncherModel::Remove() {
  if (selected < 0 || selected > registry_.last_index()) return;
  m_.sound->PlayItem("beep");
  const std::string& title = registry_.entries()[static_cast<size_t>(selected)].title;
  if (!m_.host().AskConfirm(title + "\n\n" + SJ("このゲームをリストから外します.") + "\n" +
                            SJ("よろしいでしょうか？")))
    return;
  if (!registry_.Remove(selected)) {
    m_.ReportWriteFailure(WrapOsName(registry_.file().string()));
    return;
  }
  selected = registry_.entries().empty() ? -1 : 0;
  m_.sound->PlayItem("ng");
}

bool LauncherModel::Start() {
  if (selected < 0 || selected > registry_.last_index()) return false;
  const GameRegistry::Start s = registry_.StartOf(selected);
  // The engine plays "ok", sets the flow start and the caption.
  m_.StartGame(s.title, s.start_file, s.folder);
  started_ = true;
  return true;
}

LauncherModel::KeyReply LauncherModel::WindowKey(DialogKey key) {
  switch (key) {
    case DialogKey::kEscape:
      return KeyReply::kClose;
    case DialogKey::kDelete:
      Remove();
      return KeyReply::kNone;
    case DialogKey::kInsert:
      BeginRegister();
      return KeyReply::kChooseFile;
    default:
      return KeyReply::kNone;
  }
}

bool LauncherModel::ListKey(DialogKey key) {
  if (key == DialogKey::kEnter) return Start();
  m_.sound->PlayItem("beep");
  return false;
}

}  // namespace vorane
