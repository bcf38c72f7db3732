// The game registry from the command line, for people and for packages that
// install a game: the same vorane.ini through the same rules, without a window.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace vorane {

// Runs a registry command given the program's arguments (without the program
// name):
//   --list-games        one line a game: its number, title and folder,
//                       separated by tabs (UTF-8)
//   --add-game FILE     registers a game menu file, or the one in a folder
//   --remove-game N     removes game N; the games after it move up by one
// Returns -1 when the arguments are no registry command (the caller goes on
// starting the engine); otherwise the exit status: 0 done, 1 refused (the
// reason, UTF-8, on `err`), 2 bad usage. `save_root` is where games whose
// folder cannot be written keep their saves (a registration says where).
int RunRegistryCommand(const std::vector<std::string>& args,
                       const std::filesystem::path& registry_file, std::ostream& out,
                       std::ostream& err, const std::filesystem::path& save_root = {});

}  // namespace vorane
