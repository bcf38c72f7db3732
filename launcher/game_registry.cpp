/*
 * Keeps the launcher's list of registered games in an INI file's MENU section, as numbered TITLE_,
 * YSTART_ and PATH_ keys plus a last-index key. Load rebuilds entries_ from the file. Add and
 * Remove re-read the file, rewrite the keys concerned and save it, changing entries_ only to match
 * a successful save. StartOf turns a stored Shift_JIS entry back into paths the engine can open.
 */
#include "launcher/game_registry.h"

#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "base/ini.h"
#include "base/paths.h"
#include "base/sjis.h"
#include "base/sjtext.h"
#include "launcher/game_menu_file.h"
#include "save/storage_place.h"

namespace vorane {
namespace fs = std::filesystem;

// The registry sits beside the program when that folder is writable, else in vorane/ under the
// folder XdgFolder returns.
fs::path RegistryFileFor(const fs::path& program_folder) {
  std::error_code ec;
  if (fs::is_directory(program_folder, ec) && ::access(program_folder.c_str(), W_OK) == 0)
    return program_folder / "vorane.ini";
  return XdgFolder("XDG_CONFIG_HOME", ".config") / "vorane" / "vorane.ini";
}

namespace {

// The key of the registry's last entry index (MENU section), as the file
// has always named it.
constexpr const char* kLastIndexKey = "KAZU";

// For example, Key("TITLE_", 3) gives "TITLE_3".
std::string Key(const char* name, int k) {
  return name + std::to_string(k);
}

}  // namespace

void GameRegistry::Load() {
  entries_.clear();
  IniFile ini;
  ini.Load(file_);
  // An absent key gives -1, so no entries are read.
  int last = ini.ReadInteger("MENU", kLastIndexKey, -1);
  // A hand-edited last index beyond the table reads the entries the table holds.
  if (last > kSlots - 1) last = kSlots - 1;
  // Every index up to last becomes an entry; a missing key reads "NASI" instead of being skipped,
  // so positions stay aligned with the file's indices.
  for (int k = 0; k <= last; ++k) {
    GameEntry e;
    e.title = ini.ReadString("MENU", Key("TITLE_", k), "NASI");
    e.start = ini.ReadString("MENU", Key("YSTART_", k), "NASI");
    e.folder = ini.ReadString("MENU", Key("PATH_", k), "NASI");
    entries_.push_back(std::move(e));
  }
}

bool GameRegistry::LoadForUpdate(IniFile* ini) const {
  std::error_code ec;
  // A registry that is there but cannot be read is not replaced: its other
  // entries would be lost.
  return ini->Load(file_) || !fs::exists(file_, ec);
}

namespace {

bool SaveRegistry(const IniFile& ini, const fs::path& file, FileWriter& files) {
  // Parent folders are created first, so a registry under a new config folder can be written.
  if (file.has_parent_path()) files.CreateFolders(file.parent_path());
  return files.WriteWhole(file, ini.Text());
}

void WriteEntry(IniFile& ini, int k, const GameEntry& e) {
  ini.WriteQuoted("MENU", Key("TITLE_", k), e.title);
  ini.WriteQuoted("MENU", Key("YSTART_", k), e.start);
  ini.WriteQuoted("MENU", Key("PATH_", k), e.folder);
}

}  // namespace

GameRegistry::AddResult GameRegistry::Add(const fs::path& chosen) {
  std::error_code ec;
  const fs::path menu_file = fs::absolute(chosen, ec).lexically_normal();
  const GameMenu g = ReadGameMenu(menu_file);
  // An invalid menu returns before the registry file is touched.
  if (!g.Valid())
    return {AddStatus::kNotAGame, WrapOsName(menu_file.string()) + SJ(" に書かれた情報は") + "\n" +
                                      SJ("正しい書式で記述されていません.")};
  if (static_cast<int>(entries_.size()) >= kMaxEntries)
    return {AddStatus::kFull, SJ("メニューはこれ以上増やせません.")};

  GameEntry e;
  e.title = g.title;
  const fs::path dir = menu_file.parent_path();
  // The folder is stored as Shift_JIS; a name that cannot be expressed in it is refused, not
  // stored altered.
  if (!OsPathToShiftJis(dir, &e.folder))
    return {AddStatus::kFolderNotShiftJis,
            WrapOsName(dir.string()) + SJ(" のフォルダ名は") + "\n" +
                SJ("Shift_JIS の文字で書き表せないため登録できません.")};
  // The trailing slash makes start = folder + YSTART, e.g. "/games/a/" + "go.txt" gives
  // "/games/a/go.txt".
  if (e.folder.empty() || e.folder.back() != '/') e.folder += '/';
  e.start = e.folder + g.ystart;

  // A duplicate must match both title and start file; the same title with another start file is
  // added.
  for (const GameEntry& old : entries_) {
    if (old.title == e.title && old.start == e.start)
      return {AddStatus::kDuplicate, SJ("ゲームタイトル = ") + old.title + "\n" +
                                         SJ("開始ファイル = ") + old.start + "\n\n" +
                                         SJ("...このゲームは、既に登録されています.")};
  }

  IniFile ini;
  // The file is re-read instead of rebuilt from entries_, so other keys and sections in it survive
  // the rewrite.
  if (!LoadForUpdate(&ini)) return {AddStatus::kWriteFailed, ""};
  // The entry is pushed before writing, so last_index() already counts it; if saving fails the
  // push is undone.
  entries_.push_back(e);
  ini.WriteInteger("MENU", kLastIndexKey, last_index());
  for (int k = 0; k <= last_index(); ++k) WriteEntry(ini, k, entries_[static_cast<size_t>(k)]);
  if (!SaveRegistry(ini, file_, *files_)) {
    entries_.pop_back();
    return {AddStatus::kWriteFailed, ""};
  }
  return {AddStatus::kAdded,
          SJ("ゲームファイルをメニューに登録しました.\n\nゲームタイトル = ") + e.title + "\n" +
              SJ("ゲームフォルダ = ") + e.folder + "\n" + SJ("開始ファイル = ") + e.start + "\n\n" +
              SJ("ゲームのデータは ") + StoragePlaceFor(e.folder, save_root_).save_folder +
              SJ(" に記録されます.")};
}

bool GameRegistry::Remove(int k) {
  const int last = last_index();
  // An index out of range counts as already removed and reports success.
  if (k < 0 || k > last) return true;
  IniFile ini;
  if (!LoadForUpdate(&ini)) return false;
  std::vector<GameEntry> after = entries_;
  after.erase(after.begin() + k);
  // Later entries shift down one slot: with last = 3 and k = 1, old entries 2 and 3 are written as
  // 1 and 2, and the keys for 3 are deleted.
  for (int i = k; i < last; ++i) WriteEntry(ini, i, after[static_cast<size_t>(i)]);
  ini.DeleteKey("MENU", Key("TITLE_", last));
  ini.DeleteKey("MENU", Key("YSTART_", last));
  ini.DeleteKey("MENU", Key("PATH_", last));
  ini.WriteInteger("MENU", kLastIndexKey, last - 1);
  if (!SaveRegistry(ini, file_, *files_)) return false;
  // entries_ changes only after a successful save, so a failed write leaves memory matching the
  // file.
  entries_ = std::move(after);
  return true;
}

GameRegistry::Start GameRegistry::StartOf(int k) const {
  // at() throws for an index outside the list.
  const GameEntry& e = entries_.at(static_cast<size_t>(k));
  Start s;
  s.title = e.title;
  // The stored folder goes back to an OS path and then to the engine's folder form; a start file
  // inside it gets its folder prefix replaced by that form.
  s.folder = EngineFolder(OsPathFromShiftJis(e.folder));
  // The start file lies in the game folder: it is reached through the folder
  // as the operating system names it. A hand-edited one elsewhere is taken as written.
  if (e.start.starts_with(e.folder))
    s.start_file = s.folder + e.start.substr(e.folder.size());
  else
    s.start_file = e.start;
  return s;
}

}  // namespace vorane
