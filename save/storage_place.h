// Where the files a game keeps for its player live: its saves, read flags,
// memo and game.ini, and the web shortcuts it makes. In the game's own folder
// ("save\" and "url\") while that folder can be written; a game installed
// where the player cannot write (under /usr/share/games, say) keeps them in a
// folder of its own under the save root instead (the shortcuts in its url/).
// Every part of the engine asks here and nowhere else.
#pragma once

#include <filesystem>
#include <string>

namespace vorane {

struct StoragePlace {
  std::string save_folder;  // engine path, ending with a separator
  std::string url_folder;   // engine path, ending with a separator
  bool in_game = true;      // false: under the save root
};

// The game's own save folder: game folder + "save\".
std::string InGameSaveFolder(const std::string& game_folder);

// The folder of a game under the save root: the game folder's name, "-" and
// eight hexadecimal digits of a hash of its full path, so that two games
// whose folders share a name keep their saves apart.
std::filesystem::path PerUserFolder(const std::filesystem::path& save_root,
                                    const std::filesystem::path& game_folder);

// True when the player may write where the game keeps its files: into its
// save folder when it has one, else into the game folder.
bool GameFolderWritable(const std::string& game_folder);

// The place of the game in `game_folder` (an engine path). With an empty
// save root, or a game folder that can be written, the game's own folders.
StoragePlace StoragePlaceFor(const std::string& game_folder,
                             const std::filesystem::path& save_root);

}  // namespace vorane
