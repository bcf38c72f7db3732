/*
 * Decides where a game's player files go: inside the game folder while it can be written or when
 * no save root is given, otherwise in a per-game folder under the save root named after the game
 * folder plus a path hash. GameFolderWritable tests an existing save folder first and falls back
 * to the game folder itself, and StoragePlaceFor combines that check with PerUserFolder.
 */
#include "save/storage_place.h"

#include <unistd.h>

#include <cstdio>
#include <system_error>

#include "base/paths.h"

namespace vorane {
namespace fs = std::filesystem;

namespace {

// FNV-1a over the bytes: stable across runs and machines, which is all a
// folder name needs.
uint32_t PathHash(const std::string& bytes) {
  uint32_t h = 2166136261u;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}

bool Writable(const fs::path& p) {
  return ::access(p.c_str(), W_OK) == 0;
}

}  // namespace

std::string InGameSaveFolder(const std::string& game_folder) {
  return game_folder + "save\\";
}

fs::path PerUserFolder(const fs::path& save_root, const fs::path& game_folder) {
  fs::path dir = game_folder.lexically_normal();
  if (!dir.has_filename()) dir = dir.parent_path();  // a trailing separator
  char hash[9];
  // Nine bytes hold eight hex digits and the terminating NUL; "%08x" zero-pads, so the suffix
  // always has eight digits.
  std::snprintf(hash, sizeof hash, "%08x", PathHash(dir.string()));
  return save_root / (dir.filename().string() + "-" + hash);
}

bool GameFolderWritable(const std::string& game_folder) {
  std::error_code ec;
  const fs::path save = ResolvePath(InGameSaveFolder(game_folder));
  if (fs::is_directory(save, ec)) return Writable(save);
  return Writable(ResolvePath(game_folder));
}

StoragePlace StoragePlaceFor(const std::string& game_folder, const fs::path& save_root) {
  StoragePlace p;
  if (save_root.empty() || GameFolderWritable(game_folder)) {
    p.save_folder = InGameSaveFolder(game_folder);
    p.url_folder = game_folder + "url\\";
    return p;
  }
  const fs::path own = PerUserFolder(save_root, ResolvePath(game_folder));
  p.in_game = false;
  p.save_folder = EngineFolder(own);
  p.url_folder = EngineFolder(own / "url");
  return p;
}

}  // namespace vorane
