/*
 * Keeps a snapshot of each watched file's size and write time, keyed by path string. Changed
 * rescans and compares the whole maps, so an added, removed or rewritten file each shows as a
 * difference. seen_ is declared after folder_ and skip_, so the constructor's Scan sees both
 * already set.
 */
#include "platform/headless/game_watcher.h"

#include <algorithm>
#include <cctype>
#include <system_error>
#include <utility>

namespace vorane {
namespace fs = std::filesystem;

GameWatcher::GameWatcher(fs::path folder, fs::path skip)
    : folder_(std::move(folder)), skip_(std::move(skip)), seen_(Scan()) {}

bool GameWatcher::Watched(const fs::path& file) {
  std::string ext = file.extension().string();
  // The extension is lowercased first, so GAME.VORA3 or Pic.PNG are watched too.
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // Scripts, keyword files and lists are .txt; picture lists .gll and
  // graphic scripts .gsp.
  return ext == ".txt" || ext == ".gll" || ext == ".gsp" || ext == ".vora3" || ext == ".bmp" ||
         ext == ".png" || ext == ".jpg" || ext == ".jpeg";
}

std::map<std::string, GameWatcher::Seen> GameWatcher::Scan() const {
  std::map<std::string, Seen> found;
  std::error_code ec;
  // A file removed while the folder is read is simply not seen this time.
  for (fs::recursive_directory_iterator
           it(folder_, fs::directory_options::skip_permission_denied, ec),
       end;
       !ec && it != end; it.increment(ec)) {
    std::error_code fe;
    if (!skip_.empty() && it->is_directory(fe) && fs::equivalent(it->path(), skip_, fe)) {
      // The skipped folder and everything below it are left out.
      it.disable_recursion_pending();
      continue;
    }
    if (!it->is_regular_file(fe) || !Watched(it->path())) continue;
    Seen s;
    s.size = it->file_size(fe);
    // A file whose size or write time cannot be read is left out of this snapshot.
    if (fe) continue;
    s.written = it->last_write_time(fe);
    if (fe) continue;
    found[it->path().string()] = s;
  }
  return found;
}

bool GameWatcher::Changed() {
  std::map<std::string, Seen> now = Scan();
  if (now == seen_) return false;
  seen_ = std::move(now);
  return true;
}

}  // namespace vorane
