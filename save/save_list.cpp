/*
 * Lists the .sav files of a save folder, sorts them with digit runs compared by value, reverses
 * them for the dialogs, and joins each with its comment from game.ini. Name matching ignores ASCII
 * letter case but compares the trail byte of a Shift_JIS double-byte character exactly. Settings
 * are read straight from game.ini's MENU section, and every write goes through UpdateGameIni,
 * which loads the file, applies one edit and writes the whole text back.
 */
#include "save/save_list.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "base/ini.h"
#include "base/paths.h"
#include "base/sjis.h"
#include "script/session.h"

namespace vorane {
namespace fs = std::filesystem;

// The key game.ini keeps the overwrite check under (MENU section).
constexpr const char* kConfirmKey = "KAKUNIN";

namespace {

bool IsDigit(unsigned char c) {
  return c >= '0' && c <= '9';
}

unsigned char Fold(unsigned char c) {
  // Only 'A'..'Z' are lowered by adding 32; all other bytes pass unchanged.
  return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c;
}

bool EndsWithSav(std::string_view name) {
  if (name.size() < 4) return false;
  std::string_view ext = name.substr(name.size() - 4);
  // Matches ".sav", ".SAV" or ".Sav" alike.
  return ext[0] == '.' && Fold(static_cast<unsigned char>(ext[1])) == 's' &&
         Fold(static_cast<unsigned char>(ext[2])) == 'a' &&
         Fold(static_cast<unsigned char>(ext[3])) == 'v';
}

// Compares two runs of digits by value; -1, 0 or 1.
int CompareNumbers(std::string_view x, std::string_view y) {
  // Leading zeros are dropped but one digit is kept: "007" becomes "7" and "000" becomes "0".
  auto strip = [](std::string_view s) {
    size_t i = 0;
    while (i + 1 < s.size() && s[i] == '0') ++i;
    return s.substr(i);
  };
  std::string_view a = strip(x), b = strip(y);
  // After stripping, a longer run is the larger number, e.g. "10" against "9" gives 1.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  int c = a.compare(b);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

}  // namespace

bool SaveNameLess(std::string_view a, std::string_view b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[j]);
    if (IsDigit(x) && IsDigit(y)) {
      size_t ie = i, je = j;
      while (ie < a.size() && IsDigit(static_cast<unsigned char>(a[ie]))) ++ie;
      while (je < b.size() && IsDigit(static_cast<unsigned char>(b[je]))) ++je;
      // Equal values such as "01" and "1" move past both runs and go on comparing.
      if (int c = CompareNumbers(a.substr(i, ie - i), b.substr(j, je - j))) return c < 0;
      i = ie;
      j = je;
      continue;
    }
    if (Fold(x) != Fold(y)) return Fold(x) < Fold(y);
    ++i;
    ++j;
    // The trail byte of a double-byte character is no letter of its own.
    if (IsLeadByte(x) && i < a.size() && j < b.size()) {
      if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
      ++i;
      ++j;
    }
  }
  // When one name runs out first, it sorts first, e.g. "ab" before "abc".
  if ((i < a.size()) != (j < b.size())) return j < b.size();
  // E.g. "01" sorts before "1", and "A" before "a".
  return a < b;  // equal by the rule above ("01" and "1", "A" and "a"): by bytes
}

std::vector<SaveEntry> ListSaves(const std::string& folder) {
  const fs::path dir = ResolvePath(folder);
  std::vector<SaveEntry> out;
  std::error_code ec;
  // A missing folder gives an empty list.
  if (!fs::is_directory(dir, ec)) return out;
  IniFile ini;
  ini.Load(dir / "game.ini");
  std::vector<std::string> names;  // Shift_JIS
  // An iteration error ends the loop, and the names gathered so far are still listed.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code type_ec;
    if (!it->is_regular_file(type_ec)) continue;
    std::string sjis;
    if (!OsPathToShiftJis(it->path().filename(), &sjis) || !EndsWithSav(sjis)) continue;
    names.push_back(std::move(sjis));
  }
  std::sort(names.begin(), names.end(), SaveNameLess);
  for (const auto& fname : names) {
    SaveEntry e;
    // Four bytes are dropped for ".sav"; the path keeps the engine form of the folder.
    e.name = fname.substr(0, fname.size() - 4);
    e.path = folder + fname;
    e.comment = ini.ReadString("COMMENT", e.name, "NO COMMENT.");
    out.push_back(std::move(e));
  }
  return out;
}

std::vector<SaveEntry> ShownSaves(const std::string& save_folder) {
  std::vector<SaveEntry> v = ListSaves(save_folder);
  // Listing order 1, 2, 10 is shown as 10, 2, 1.
  std::reverse(v.begin(), v.end());
  return v;
}

namespace {

// Equal but for the letter case of single-byte ASCII letters.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto x = static_cast<unsigned char>(a[i]);
    if (Fold(x) != Fold(static_cast<unsigned char>(b[i]))) return false;
    // Only an ASCII lead byte is folded; the trail byte must match exactly.
    if (IsLeadByte(x) && i + 1 < a.size()) {
      ++i;
      if (a[i] != b[i]) return false;
    }
  }
  return true;
}

}  // namespace

int FindListed(const std::vector<SaveEntry>& shown, std::string_view list) {
  for (size_t k = 0; k < shown.size(); ++k)
    if (SameName(shown[k].name, list)) return static_cast<int>(k);
  return -1;
}

int NextNewSaveNumber(const std::string& folder, int count) {
  int n = count + 1;
  // Any entry of that name is taken, a folder as much as a file.
  std::error_code ec;
  while (fs::exists(ResolvePath(folder + std::to_string(n) + ".sav"), ec)) ++n;
  return n;
}

SaveData CurrentSaveData(const Session& session) {
  SaveData d;
  d.flow_file = session.save_point.flow_file;
  d.label = session.save_point.label;
  // Flag slots 1..256 of the session fill entries 0..255 of the save data.
  for (size_t i = 0; i < 256; ++i) {
    d.numbers[i] = session.flags.num[i + 1];
    d.strings[i] = session.flags.str[i + 1];
  }
  return d;
}

fs::path GameIniPath(const std::string& save_folder) {
  return ResolvePath(save_folder) / "game.ini";
}

SaveSettings ReadSaveSettings(const std::string& save_folder) {
  IniFile ini;
  ini.Load(GameIniPath(save_folder));
  SaveSettings s;
  s.list = ini.ReadString("MENU", "LIST", s.list);
  s.enter = ini.ReadInteger("MENU", "ENTER", s.enter);
  // An ENTER value outside 0..2 falls back to 0, the new-save choice.
  if (s.enter < 0 || s.enter > 2) s.enter = 0;
  s.confirm = ini.ReadBool("MENU", kConfirmKey, s.confirm);
  s.load_width = ini.ReadInteger("MENU", "LOAD_WIDTH", s.load_width);
  s.load_height = ini.ReadInteger("MENU", "LOAD_HEIGHT", s.load_height);
  return s;
}

namespace {

// Loads game.ini, lets `change` edit it and writes it back.
template <typename Change>
bool UpdateGameIni(const std::string& save_folder, FileWriter& files, Change change) {
  const fs::path p = GameIniPath(save_folder);
  // The folder is made before the load, so a first save in a new folder can write the file.
  files.CreateFolders(p.parent_path());
  std::error_code ec;
  IniFile ini;
  // A file that is there but cannot be read is not replaced: its comments
  // would be lost.
  if (!ini.Load(p) && fs::exists(p, ec)) return false;
  change(ini);
  return files.WriteWhole(p, ini.Text());
}

}  // namespace

bool RecordSave(const std::string& save_folder, const std::string& name, const std::string& comment,
                int enter, bool confirm, FileWriter& files) {
  return UpdateGameIni(save_folder, files, [&](IniFile& ini) {
    ini.WriteQuoted("COMMENT", name, comment);
    ini.WriteString("MENU", "LIST", name);
    ini.WriteInteger("MENU", "ENTER", enter);
    ini.WriteBool("MENU", kConfirmKey, confirm);
  });
}

bool WriteSaveDialogSettings(const std::string& save_folder, int enter, bool confirm,
                             FileWriter& files) {
  return UpdateGameIni(save_folder, files, [&](IniFile& ini) {
    ini.WriteInteger("MENU", "ENTER", enter);
    ini.WriteBool("MENU", kConfirmKey, confirm);
  });
}

bool WriteLoadDialogSize(const std::string& save_folder, int width, int height, FileWriter& files) {
  return UpdateGameIni(save_folder, files, [&](IniFile& ini) {
    ini.WriteInteger("MENU", "LOAD_WIDTH", width);
    ini.WriteInteger("MENU", "LOAD_HEIGHT", height);
  });
}

}  // namespace vorane
