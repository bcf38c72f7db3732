// The game menu file a game author writes (usually game.vora3): section GAME
// with TITLE and YSTART. Finding it for a file or folder the player names.
#pragma once

#include <filesystem>
#include <string>

namespace vorane {

struct GameMenu {
  std::string title = "NONE";   // Shift_JIS
  std::string ystart = "NONE";  // flow file relative to the menu file's folder
  // Either key missing (or reading "NONE"): the file describes no game.
  bool Valid() const { return title != "NONE" && ystart != "NONE"; }
};

// Reads TITLE and YSTART; a missing or unreadable file reads as "NONE" (and
// sets *read, when given, to false).
GameMenu ReadGameMenu(const std::filesystem::path& menu_file, bool* read = nullptr);

// The game menu file for what was named: the file itself, or in a folder its
// game.vora3 (any letter case), or else its only *.vora3. Only regular files
// are taken. False with the reason (UTF-8) in *why.
bool LocateGameMenuFile(const std::filesystem::path& file_or_folder,
                        std::filesystem::path* menu_file, std::string* why);

}  // namespace vorane
