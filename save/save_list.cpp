#include "save/save_list.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "base/ini.h"
#include "base/paths.h"
#include "base/sjis.h"
#include "engine/engine.h"

namespace vorane {
namespace fs = std::filesystem;

std::string SaveFolderOf(const std::string& game_folder) {
  return game_folder + "save\\";
}

std::vector<SaveEntry> ListSaves(const std::string& game_folder) {
  std::string folder = SaveFolderOf(game_folder);
  fs::path dir = ResolvePath(folder);
  std::vector<SaveEntry> out;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return out;
  IniFile ini;
  ini.Load(dir / "game.ini");
  std::vector<std::string> names;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string fname = it->path().filename().string();
    if (fname.size() >= 4) {
      std::string ext = fname.substr(fname.size() - 4);
      std::transform(ext.begin(), ext.end(), ext.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      if (ext == ".sav") names.push_back(fname);
    }
  }
  std::sort(names.begin(), names.end());
  for (const auto& fname : names) {
    SaveEntry e;
    std::string sj = Utf8ToSjis(fname);
    e.name = sj.substr(0, sj.size() - 4);
    e.path = folder + sj;
    e.comment = ini.ReadString("COMMENT", e.name, "NO COMMENT.");
    out.push_back(std::move(e));
  }
  return out;
}

int NextNewSaveNumber(const std::string& game_folder, int count) {
  std::string folder = SaveFolderOf(game_folder);
  int n = count + 1;
  while (FileExists(folder + std::to_string(n) + ".sav")) ++n;
  return n;
}

SaveData CurrentSaveData(const Engine& m) {
  SaveData d;
  d.flow_file = m.save_point.flow_file;
  d.label = m.save_point.label;
  for (size_t i = 0; i < 256; ++i) {
    d.numbers[i] = m.flags.num[i + 1];
    d.strings[i] = m.flags.str[i + 1];
  }
  return d;
}

bool RecordSave(Engine& m, const std::string& name, const std::string& comment, int enter,
                bool confirm) {
  const std::string ini_path = SaveFolderOf(m.game_folder) + "game.ini";
  IniFile ini;
  ini.Load(ResolvePath(ini_path));
  ini.WriteQuoted("COMMENT", name, comment);
  ini.WriteString("MENU", "LIST", name);
  ini.WriteInteger("MENU", "ENTER", enter);
  ini.WriteBool("MENU", "KAKUNIN", confirm);
  return m.WriteForPlayer(ini_path, ini.Text());
}

bool NewSave(Engine& m, const std::string& comment, int enter, bool confirm, std::string* name) {
  std::string folder = SaveFolderOf(m.game_folder);
  std::error_code ec;
  fs::create_directory(ResolvePath(folder), ec);
  int n = NextNewSaveNumber(m.game_folder, static_cast<int>(ListSaves(m.game_folder).size()));
  std::string nm = std::to_string(n);
  if (!m.WriteForPlayer(folder + nm + ".sav", EncodeSaveFile(CurrentSaveData(m)))) return false;
  if (!RecordSave(m, nm, comment, enter, confirm)) return false;
  m.host().Waves().Play("ok");
  if (name) *name = nm;
  return true;
}

}  // namespace vorane
