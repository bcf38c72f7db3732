#include "platform/desktop/game_menu.h"

#include <algorithm>
#include <cctype>
#include <system_error>
#include <vector>

#include "base/ini.h"
#include "base/paths.h"
#include "base/sjis.h"
#include "base/sjtext.h"

namespace vorane {
namespace fs = std::filesystem;

bool FindMenuFile(const std::string& game, fs::path* out, std::string* why) {
  std::error_code ec;
  fs::path p(game);
  // A FIFO or a device given as the menu file is refused at once instead of
  // blocking or reading without end.
  auto regular = [&](const fs::path& f) {
    if (fs::is_regular_file(f, ec)) return true;
    *why = f.string() + " is not a regular file: a game menu file must be one";
    return false;
  };
  if (fs::is_directory(p, ec)) {
    // A folder: its menu file is looked for below.
  } else if (fs::exists(p, ec) || fs::is_symlink(p, ec)) {
    if (!regular(p)) return false;
    *out = fs::absolute(p, ec).lexically_normal();
    return true;
  } else {
    *why = "no game menu file or folder at " + game;
    return false;
  }
  std::vector<fs::path> menus;
  for (fs::directory_iterator it(p, ec), end; !ec && it != end; it.increment(ec)) {
    std::string lower = it->path().filename().string();
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "game.vora3") {
      if (!regular(it->path())) return false;
      *out = fs::absolute(it->path(), ec).lexically_normal();
      return true;
    }
    if (lower.size() > 6 && lower.substr(lower.size() - 6) == ".vora3") menus.push_back(it->path());
  }
  if (menus.size() == 1) {
    if (!regular(menus[0])) return false;
    *out = fs::absolute(menus[0], ec).lexically_normal();
    return true;
  }
  *why = "no game.vora3 in " + game;
  return false;
}

bool ReadGameMenu(const std::string& game, GameMenu* out, std::string* why) {
  GameMenu g;
  if (!FindMenuFile(game, &g.file, why)) return false;
  IniFile menu;
  if (!menu.Load(g.file)) {
    *why = "cannot read the game menu file " + g.file.string();
    return false;
  }
  g.title = menu.ReadString("GAME", "TITLE", "NONE");
  const std::string ystart = menu.ReadString("GAME", "YSTART", "NONE");
  if (g.title == "NONE" || ystart == "NONE") {
    *why = g.file.string() + SjisToUtf8(SJ(" に書かれた情報は\n正しい書式で記述されていません."));
    return false;
  }
  g.folder = EngineFolder(g.file.parent_path());
  g.start_file = g.folder + ystart;
  *out = std::move(g);
  return true;
}

}  // namespace vorane
