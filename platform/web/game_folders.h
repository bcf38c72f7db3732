// Where games live in the browser's memory. A game's files (packed with the
// page, or opened by the player from a folder or a .zip) are put in a folder
// of their own, /games/<key>/, and its save folder there is kept in the
// browser's storage under the same path. The key comes from the game's
// title and start file, the pair by which the launcher tells games apart,
// so a game opened again finds its saves.
#pragma once

#include <filesystem>
#include <string>

#include "launcher/game_menu_file.h"

namespace vorane {

// The folder name of a game: "g" and 16 hex digits of a hash of its title
// and start file (Shift_JIS bytes as in the menu file).
std::string GameKey(const GameMenu& menu);

// Moves the game whose files are in `staging` (its menu file there or in the
// one folder inside it, as a .zip of a folder holds it) to `games_root`/<key>/
// and returns its menu file there. A game already there keeps its save
// folder; its other files are replaced. False with the reason (UTF-8).
bool PlaceGame(const std::filesystem::path& staging, const std::filesystem::path& games_root,
               std::filesystem::path* menu_file, std::string* why);

}  // namespace vorane
