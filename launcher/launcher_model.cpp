/*
 * Drives the launcher dialog's actions over one GameRegistry, which is read once in the
 * constructor. The widgets call Register, Remove and Start, either directly or through WindowKey
 * and ListKey. Each action plays its sound and shows its box through EngineSound and Host. The
 * public selected index is shared with the widgets, and each action checks it against the
 * registry's last index before using it.
 */
#include "launcher/launcher_model.h"

#include "base/sjis.h"
#include "base/sjtext.h"
#include "port/host.h"
#include "sound/engine_sound.h"

namespace vorane {

// The registry gets host.Files() as its writer, so saving vorane.ini goes through the host.
LauncherModel::LauncherModel(EngineSound& sound, Host& host, std::filesystem::path registry_file,
                             StartGame start_game, std::filesystem::path save_root)
    : sound_(sound),
      host_(host),
      start_game_(std::move(start_game)),
      registry_(std::move(registry_file), host.Files(), std::move(save_root)) {
  registry_.Load();
  if (!registry_.entries().empty()) selected = 0;
}

std::vector<std::string> LauncherModel::Titles() const {
  std::vector<std::string> out;
  for (const GameEntry& e : registry_.entries()) out.push_back(e.title);
  return out;
}

void LauncherModel::BeginRegister() {
  sound_.PlayItem("beep");
}

void LauncherModel::Register(const std::filesystem::path& menu_file) {
  const GameRegistry::AddResult r = registry_.Add(menu_file);
  switch (r.status) {
    case GameRegistry::AddStatus::kAdded:
      sound_.PlayItem("true");
      host_.ShowInfo(r.message);
      // After a registration the selection returns to the first item; a refusal leaves the
      // selection as it was.
      selected = 0;
      return;
    case GameRegistry::AddStatus::kFull:
      host_.ShowWarning(r.message);
      return;
    case GameRegistry::AddStatus::kWriteFailed:
      ReportWriteFailure(host_, WrapOsName(registry_.file().string()));
      return;
    case GameRegistry::AddStatus::kNotAGame:
    case GameRegistry::AddStatus::kFolderNotShiftJis:
    case GameRegistry::AddStatus::kDuplicate:
      sound_.PlayItem("beep");
      host_.ShowWarning(r.message);
      return;
  }
}

void LauncherModel::Remove() {
  // Rejects -1 and any index past the last entry, so the entries() lookup below stays in range.
  if (selected < 0 || selected > registry_.last_index()) return;
  sound_.PlayItem("beep");
  const std::string& title = registry_.entries()[static_cast<size_t>(selected)].title;
  if (!host_.AskConfirm(title + "\n\n" + SJ("このゲームをリストから外します.") + "\n" +
                        SJ("よろしいでしょうか？")))
    return;
  if (!registry_.Remove(selected)) {
    ReportWriteFailure(host_, WrapOsName(registry_.file().string()));
    return;
  }
  // When entries remain the first one is selected: removing item 2 of 4 selects item 0. An emptied
  // list selects none.
  selected = registry_.entries().empty() ? -1 : 0;
  sound_.PlayItem("ng");
}

bool LauncherModel::Start() {
  if (selected < 0 || selected > registry_.last_index()) return false;
  const GameRegistry::Start s = registry_.StartOf(selected);
  // The engine plays "ok", sets the flow start and the caption.
  start_game_(s);
  // This is set only after the callback returns, and started() is what tells the dialog to close.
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
  sound_.PlayItem("beep");
  return false;
}

}  // namespace vorane
