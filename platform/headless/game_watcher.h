// Notices when the files an author edits change on disk: the scripts, lists
// and graphic scripts, the game menu file and the pictures of a game folder
// and the folders below it. Files the game writes itself (saves, read flags, game.ini,
// quick saves) are not watched, or a save would reload the game.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace vorane {

class GameWatcher {
 public:
  // `skip`: a folder below `folder` the game writes into (its save folder).
  explicit GameWatcher(std::filesystem::path folder, std::filesystem::path skip = {});
  // True when a watched file was added, removed, or written since the last
  // call (or since the watcher was made).
  bool Changed();
  static bool Watched(const std::filesystem::path& file);

 private:
  struct Seen {
    uintmax_t size = 0;
    std::filesystem::file_time_type written{};
    bool operator==(const Seen&) const = default;
  };
  std::map<std::string, Seen> Scan() const;
  std::filesystem::path folder_, skip_;
  std::map<std::string, Seen> seen_;
};

}  // namespace vorane
