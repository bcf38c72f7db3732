// A game given on the command line: its game menu file (game.vora3) and what
// the launcher would hand to the engine when starting it.
#pragma once

#include <filesystem>
#include <string>

namespace vorane {

struct GameToStart {
  std::filesystem::path file;  // the menu file, absolute
  std::string title;           // TITLE, Shift_JIS
  std::string start_file;      // game folder + YSTART (engine path)
  std::string folder;          // the menu file's folder (EngineFolder)
};

// Finds and reads the game menu as the launcher does: a file whose TITLE or
// YSTART reads "NONE" is refused with the launcher's message. False with
// *why (UTF-8) when the game cannot be started.
bool FindGameToStart(const std::string& game, GameToStart* out, std::string* why);

}  // namespace vorane
