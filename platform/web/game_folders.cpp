#include "platform/web/game_folders.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <system_error>
#include <vector>

namespace vorane {
namespace fs = std::filesystem;

std::string GameKey(const GameMenu& menu) {
  // FNV-1a, 64 bits: a stable name, not a secret.
  uint64_t h = 0xcbf29ce484222325ull;
  auto mix = [&](std::string_view bytes) {
    for (unsigned char c : bytes) {
      h ^= c;
      h *= 0x100000001b3ull;
    }
  };
  mix(menu.title);
  mix("\n");
  mix(menu.ystart);
  char buf[24];
  std::snprintf(buf, sizeof buf, "g%016llx", static_cast<unsigned long long>(h));
  return buf;
}

namespace {

std::string Lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::vector<fs::path> Entries(const fs::path& folder) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    out.push_back(it->path());
  return out;
}

// The folder of the game inside `staging`: staging itself when it holds the
// menu file, else its only subfolder when that does.
bool FindGameRoot(const fs::path& staging, fs::path* root, fs::path* menu, std::string* why) {
  if (LocateGameMenuFile(staging, menu, why)) {
    *root = staging;
    return true;
  }
  std::error_code ec;
  std::vector<fs::path> folders;
  for (const fs::path& p : Entries(staging))
    if (fs::is_directory(p, ec)) folders.push_back(p);
  if (folders.size() == 1 && LocateGameMenuFile(folders[0], menu, why)) {
    *root = folders[0];
    return true;
  }
  return false;
}

}  // namespace

bool PlaceGame(const fs::path& staging, const fs::path& games_root, fs::path* menu_file,
               std::string* why) {
  fs::path root, menu;
  if (!FindGameRoot(staging, &root, &menu, why)) return false;
  bool read = false;
  const GameMenu game = ReadGameMenu(menu, &read);
  if (!read) {
    *why = "cannot read " + menu.string();
    return false;
  }
  const fs::path target = games_root / GameKey(game);
  std::error_code ec;
  fs::create_directories(target, ec);
  // The files of an earlier copy go, its save folder stays (it is the
  // player's, and kept in the browser's storage).
  bool has_saves = false;
  for (const fs::path& p : Entries(target)) {
    if (Lower(p.filename().string()) == "save")
      has_saves = true;
    else
      fs::remove_all(p, ec);
  }
  for (const fs::path& p : Entries(root)) {
    if (has_saves && Lower(p.filename().string()) == "save") continue;
    const fs::path to = target / p.filename();
    fs::rename(p, to, ec);
    if (ec) {
      *why = "cannot move " + p.string() + " to " + to.string();
      return false;
    }
  }
  fs::remove_all(staging, ec);
  *menu_file = target / menu.filename();
  return true;
}

}  // namespace vorane
