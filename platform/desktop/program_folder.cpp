#include "platform/desktop/program_folder.h"

#include <cstdlib>
#include <system_error>

namespace vorane {
namespace fs = std::filesystem;

fs::path ExecutableFolder() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return fs::current_path(ec);
  return exe.parent_path();
}

fs::path FindProgramFolder() {
  const fs::path exe_dir = ExecutableFolder();
  std::error_code ec;
  if (fs::is_directory(exe_dir / "system", ec) || fs::exists(exe_dir / "font.bmp", ec))
    return exe_dir;
  const fs::path shared = (exe_dir / ".." / "share" / "vorane").lexically_normal();
  if (fs::is_directory(shared, ec)) return shared;
  return exe_dir;
}

fs::path DefaultSaveRoot() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  fs::path data;
  if (xdg && fs::path(xdg).is_absolute()) {
    data = xdg;
  } else {
    const char* home = std::getenv("HOME");
    data = fs::path(home ? home : "") / ".local" / "share";
  }
  return data / "vorane" / "saves";
}

}  // namespace vorane
