/*
 * Registers a bundled demo only when the registry is empty. It registers either the demo's own
 * folder or a copy made once into the player's folder. PlaceForDemo chooses between the two by
 * asking access() whether the current user may write into the demo.
 */
#include "platform/desktop/bundled_demo.h"

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>

#include "base/paths.h"
#include "base/sjis.h"
#include "launcher/game_registry.h"

namespace vorane {
namespace fs = std::filesystem;

DemoPlace PlaceForDemo(const fs::path& demo) {
  return ::access(demo.c_str(), W_OK) == 0 ? DemoPlace::kInPlace : DemoPlace::kCopy;
}

fs::path PlayerDemoFolder() {
  return XdgFolder("XDG_DATA_HOME", ".local/share") / "vorane" / "games" / "demo";
}

fs::path RegisterBundledDemo(const fs::path& registry_file, const fs::path& demo, DemoPlace place,
                             const fs::path& copy, std::ostream& err) {
  std::error_code ec;
  if (!fs::is_regular_file(demo / "game.vora3", ec)) return {};
  GameRegistry registry(registry_file);
  registry.Load();
  // Any registered game means this is not a first start, so nothing is done.
  if (!registry.entries().empty()) return {};

  fs::path folder = demo;
  if (place == DemoPlace::kCopy) {
    folder = copy;
    if (!fs::is_regular_file(copy / "game.vora3", ec)) {
      // Copied beside its place and renamed, so that a failed copy leaves no
      // half a game behind.
      const fs::path part = copy.parent_path() / (copy.filename().string() + ".part");
      // A .part folder left by an earlier failed attempt is cleared first, for example demo.part
      // beside demo.
      fs::remove_all(part, ec);
      fs::create_directories(copy.parent_path(), ec);
      fs::copy(demo, part, fs::copy_options::recursive, ec);
      if (!ec) fs::rename(part, copy, ec);
      // Errors from the copy or the rename land in ec; the leftover .part is then removed and
      // nothing is registered.
      if (ec) {
        fs::remove_all(part, ec);
        err << "vorane: cannot copy the demo game into " << copy.string() << "\n";
        return {};
      }
    }
  }
  const GameRegistry::AddResult r = registry.Add(folder / "game.vora3");
  if (r.status != GameRegistry::AddStatus::kAdded) {
    err << "vorane: cannot register the demo game " << folder.string();
    if (!r.message.empty()) err << ": " << SjisToUtf8(r.message);
    err << "\n";
    return {};
  }
  return folder;
}

}  // namespace vorane
