/*
 * Resolves a command-line game to its menu file, reads it and validates TITLE and YSTART, then
 * builds the engine paths. *out is written only on success.
 */
#include "platform/desktop/game_menu.h"

#include "base/paths.h"
#include "base/sjis.h"
#include "base/sjtext.h"
#include "launcher/game_menu_file.h"

namespace vorane {
namespace fs = std::filesystem;

bool FindGameToStart(const std::string& game, GameToStart* out, std::string* why) {
  GameToStart g;
  if (!LocateGameMenuFile(fs::path(game), &g.file, why)) return false;
  bool read = false;
  const GameMenu menu = ReadGameMenu(g.file, &read);
  if (!read) {
    *why = "cannot read the game menu file " + g.file.string();
    return false;
  }
  g.title = menu.title;
  const std::string& ystart = menu.ystart;
  if (!menu.Valid()) {
    *why = g.file.string() + SjisToUtf8(SJ(" に書かれた情報は\n正しい書式で記述されていません."));
    return false;
  }
  g.folder = EngineFolder(g.file.parent_path());
  // The start file is the engine folder string with YSTART appended as it stands.
  g.start_file = g.folder + ystart;
  *out = std::move(g);
  return true;
}

}  // namespace vorane
