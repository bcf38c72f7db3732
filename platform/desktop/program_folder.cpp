#include "platform/desktop/program_folder.h"

#include <cstdlib>
#include <system_error>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "base/paths.h"

namespace vorane {
namespace fs = std::filesystem;

#ifdef __EMSCRIPTEN__
// Compiled to WebAssembly the program is a script that node runs: its folder
// is the script's (/proc/self/exe would name node).
// clang-format off
EM_JS(int, ScriptFolder, (char* buf, int size), {
  var dir = typeof scriptDirectory === "string" ? scriptDirectory : "";
  stringToUTF8(dir, buf, size);
  return lengthBytesUTF8(dir);
});
// clang-format on
#endif

fs::path ExecutableFolder() {
#ifdef __EMSCRIPTEN__
  char buf[4096];
  const int n = ScriptFolder(buf, sizeof buf);
  if (n > 0 && n < static_cast<int>(sizeof buf)) return fs::path(buf).parent_path();
#endif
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
  return XdgFolder("XDG_DATA_HOME", ".local/share") / "vorane" / "saves";
}

}  // namespace vorane
