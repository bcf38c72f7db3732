#include "tests/support/scratch.h"

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>

namespace vtest {
namespace fs = std::filesystem;

namespace {

// As the test framework picks its temp folder; the fuzz targets, built
// without it, use the same folder.
fs::path TempBase() {
  const char* dir = std::getenv("TEST_TMPDIR");
  return dir && *dir ? fs::path(dir) : fs::temp_directory_path();
}

class Scratch {
 public:
  Scratch() : owner_(::getpid()), root_(TempBase() / ("vorane-test-" + std::to_string(owner_))) {
    std::error_code ec;
    fs::remove_all(root_, ec);  // a folder of an earlier process with the same number
    fs::create_directories(root_);
  }
  ~Scratch() {
    // A child forked by a death test ends through here too: only the process
    // that made the folder removes it.
    if (::getpid() != owner_) return;
    const char* keep = std::getenv("VORANE_KEEP_TEST_FILES");
    if (keep && *keep && std::string(keep) != "0") return;
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  const fs::path& root() const { return root_; }

 private:
  pid_t owner_;
  fs::path root_;
};

}  // namespace

fs::path ScratchRoot() {
  static Scratch scratch;
  return scratch.root();
}

}  // namespace vtest
