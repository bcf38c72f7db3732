/*
 * Reads the GAME section of a menu file and finds that file for a path the player names. A path
 * that is not a folder is taken itself. Inside a folder, game.vora3 in any letter case is taken at
 * once, or else the single other *.vora3. Each file taken must be regular and is returned absolute
 * and normalised.
 */
#include "launcher/game_menu_file.h"

#include <algorithm>
#include <cctype>
#include <system_error>
#include <vector>

#include "base/ini.h"

namespace vorane {
namespace fs = std::filesystem;

GameMenu ReadGameMenu(const fs::path& menu_file, bool* read) {
  IniFile ini;
  const bool loaded = ini.Load(menu_file);
  if (read) *read = loaded;
  GameMenu g;
  g.title = ini.ReadString("GAME", "TITLE", "NONE");
  g.ystart = ini.ReadString("GAME", "YSTART", "NONE");
  return g;
}

bool LocateGameMenuFile(const fs::path& p, fs::path* out, std::string* why) {
  std::error_code ec;
  // A FIFO or a device named as the menu file is refused at once instead of
  // blocking or reading without end.
  auto regular = [&](const fs::path& f) {
    if (fs::is_regular_file(f, ec)) return true;
    *why = f.string() + " is not a regular file: a game menu file must be one";
    return false;
  };
  if (!fs::is_directory(p, ec)) {
    // A dangling symlink passes this test and is then refused by the regular-file check instead of
    // being reported as missing.
    if (!fs::exists(p, ec) && !fs::is_symlink(p, ec)) {
      *why = "no game menu file or folder at " + p.string();
      return false;
    }
    if (!regular(p)) return false;
    *out = fs::absolute(p, ec).lexically_normal();
    return true;
  }
  std::vector<fs::path> menus;
  // A folder read error ends the loop and falls through to the single-match count.
  for (fs::directory_iterator it(p, ec), end; !ec && it != end; it.increment(ec)) {
    std::string lower = it->path().filename().string();
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "game.vora3") {
      if (!regular(it->path())) return false;
      *out = fs::absolute(it->path(), ec).lexically_normal();
      return true;
    }
    // The size test leaves out a name that is only ".vora3". With two or more candidates the
    // choice is ambiguous and the lookup fails.
    if (lower.size() > 6 && lower.ends_with(".vora3")) menus.push_back(it->path());
  }
  if (menus.size() == 1) {
    if (!regular(menus[0])) return false;
    *out = fs::absolute(menus[0], ec).lexically_normal();
    return true;
  }
  *why = "no game.vora3 in " + p.string();
  return false;
}

}  // namespace vorane
