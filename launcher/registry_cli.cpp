/*
 * Parses one registry command, loads the registry from registry_file with the disk writer, and
 * lists, adds or removes on it. Results go to out and refusals to err, converted from Shift_JIS to
 * UTF-8. Usage and WriteFailed supply the exit codes 2 and 1.
 */
#include "launcher/registry_cli.h"

#include "base/sjis.h"
#include "launcher/game_menu_file.h"
#include "launcher/game_registry.h"

namespace vorane {

namespace {

int Usage(std::ostream& err, const std::string& why) {
  err << "vorane: " << why << "\n"
      << "usage: vorane --list-games | --add-game FILE | --remove-game N\n";
  return 2;
}

int WriteFailed(std::ostream& err, const std::filesystem::path& file) {
  err << "vorane: cannot write the game registry " << file.string()
      << "; the earlier file is left as it was\n";
  return 1;
}

}  // namespace

int RunRegistryCommand(const std::vector<std::string>& args,
                       const std::filesystem::path& registry_file, std::ostream& out,
                       std::ostream& err, const std::filesystem::path& save_root) {
  if (args.empty()) return -1;
  const std::string& command = args[0];
  // Any other first argument returns -1, so the caller goes on to start the engine.
  if (command != "--list-games" && command != "--add-game" && command != "--remove-game") return -1;
  // The count includes the command itself. "--add-game x" has size 2, which equals wanted.
  // "--list-games x" has size 2, which is more than 1, so it is refused with "unexpected argument
  // x".
  const size_t wanted = command == "--list-games" ? 1 : 2;
  if (args.size() < wanted) return Usage(err, command + " needs a value");
  if (args.size() > wanted) return Usage(err, "unexpected argument " + args[wanted]);

  GameRegistry registry(registry_file, DiskWriter(), save_root);
  registry.Load();

  if (command == "--list-games") {
    const auto& entries = registry.entries();
    for (size_t k = 0; k < entries.size(); ++k)
      out << k << "\t" << SjisToUtf8(entries[k].title) << "\t" << SjisToUtf8(entries[k].folder)
          << "\n";
    return 0;
  }

  if (command == "--add-game") {
    std::filesystem::path menu_file;
    std::string why;
    if (!LocateGameMenuFile(args[1], &menu_file, &why)) {
      err << "vorane: " << why << "\n";
      return 1;
    }
    const GameRegistry::AddResult r = registry.Add(menu_file);
    if (r.status == GameRegistry::AddStatus::kWriteFailed) return WriteFailed(err, registry_file);
    if (r.status != GameRegistry::AddStatus::kAdded) {
      err << SjisToUtf8(r.message) << "\n";
      return 1;
    }
    out << SjisToUtf8(r.message) << "\n";
    return 0;
  }

  // --remove-game N
  const std::string& n = args[1];
  // A limit of nine digits keeps std::stoi below 1,000,000,000, inside a 32-bit int, so it cannot
  // throw out_of_range. Signs and spaces are refused here.
  if (n.empty() || n.size() > 9 || n.find_first_not_of("0123456789") != std::string::npos)
    return Usage(err, "--remove-game takes a game number");
  const int k = std::stoi(n);
  if (k < 0 || k > registry.last_index()) {
    err << "vorane: no game number " << n << " in the registry " << registry_file.string() << "\n";
    return 1;
  }
  // The title is copied rather than referenced, because Remove renumbers the entries and the title
  // is printed afterwards.
  const std::string title = registry.entries()[static_cast<size_t>(k)].title;
  if (!registry.Remove(k)) return WriteFailed(err, registry_file);
  out << "removed " << k << "\t" << SjisToUtf8(title) << "\n";
  return 0;
}

}  // namespace vorane
