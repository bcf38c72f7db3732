// The demo game that comes with an installed engine (<program folder>/games/
// demo) goes into the game launcher's list on a start that finds the list
// empty (the first start), so that a new player has a game to pick at once.
#pragma once

#include <filesystem>
#include <ostream>

namespace vorane {

enum class DemoPlace {
  kInPlace,  // the player can write into the demo's folder: register it as it is
  kCopy,     // an installed, read-only demo: copy it first, since a game keeps
             // its read flags and save files in its own folder
};

// Where `demo` is registered from: in place when the player can write into it.
DemoPlace PlaceForDemo(const std::filesystem::path& demo);

// The player's own copy of a read-only demo: $XDG_DATA_HOME/vorane/games/demo,
// or ~/.local/share/vorane/games/demo when that variable is unset or not absolute.
std::filesystem::path PlayerDemoFolder();

// Registers the demo folder `demo` in the registry file when the registry
// holds no game and `demo` holds a game menu file. With kCopy the demo is
// copied into `copy` first (a copy already there is kept as it is). Returns
// the folder registered, or an empty path when nothing was done; a failure is
// told on `err` and the engine starts all the same.
std::filesystem::path RegisterBundledDemo(const std::filesystem::path& registry_file,
                                          const std::filesystem::path& demo, DemoPlace place,
                                          const std::filesystem::path& copy, std::ostream& err);

}  // namespace vorane
