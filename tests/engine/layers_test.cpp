// The core's folders form layers: each may include only the folders that the
// table "Who may include whom" of docs/design.md allows it. The test reads
// that table and every include line of the core, so the table and the code
// cannot drift apart.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {
namespace fs = std::filesystem;

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The table: folder -> the folders it may include (besides itself).
std::map<std::string, std::set<std::string>> AllowedIncludes() {
  std::istringstream doc(ReadFile(fs::path(VORANE_SOURCE_DIR) / "docs" / "design.md"));
  std::map<std::string, std::set<std::string>> allowed;
  bool in_table = false;
  const std::regex folder("`([a-z_]+)/`");
  for (std::string line; std::getline(doc, line);) {
    if (line.rfind("## Who may include whom", 0) == 0) {
      in_table = true;
      continue;
    }
    if (!in_table) continue;
    if (line.rfind("## ", 0) == 0) break;
    if (line.rfind("| `", 0) != 0) continue;
    const size_t split = line.find('|', 1);
    std::smatch m;
    const std::string left = line.substr(1, split - 1);
    if (!std::regex_search(left, m, folder)) continue;
    std::set<std::string>& may = allowed[m[1]];
    const std::string right = line.substr(split + 1);
    for (std::sregex_iterator it(right.begin(), right.end(), folder), end; it != end; ++it)
      may.insert((*it)[1]);
  }
  return allowed;
}

TEST(Layers, EveryCoreFolderIncludesOnlyWhatTheTableAllows) {
  const auto allowed = AllowedIncludes();
  ASSERT_GE(allowed.size(), 10u) << "the table of docs/design.md was not found";
  const std::regex include("#include \"([a-z_]+)/");
  int files = 0;
  for (const auto& [folder, may] : allowed) {
    const fs::path dir = fs::path(VORANE_SOURCE_DIR) / folder;
    ASSERT_TRUE(fs::is_directory(dir)) << folder;
    for (const auto& e : fs::directory_iterator(dir)) {
      const std::string ext = e.path().extension().string();
      if (ext != ".h" && ext != ".cpp") continue;
      ++files;
      std::istringstream text(ReadFile(e.path()));
      int n = 0;
      for (std::string line; std::getline(text, line);) {
        ++n;
        std::smatch m;
        if (!std::regex_search(line, m, include)) continue;
        const std::string to = m[1];
        if (to == folder) continue;
        EXPECT_TRUE(may.count(to)) << folder << "/" << e.path().filename().string() << ":" << n
                                   << " includes " << to << "/";
      }
    }
  }
  EXPECT_GT(files, 50);
}

// Layers have no cycles: no folder may include, even through others, a folder
// that may include it.
TEST(Layers, TheTableHasNoCycles) {
  const auto allowed = AllowedIncludes();
  for (const auto& [start, direct] : allowed) {
    std::set<std::string> seen;
    std::vector<std::string> todo(direct.begin(), direct.end());
    while (!todo.empty()) {
      const std::string f = todo.back();
      todo.pop_back();
      EXPECT_NE(f, start) << start << "/ reaches itself";
      if (f == start || !seen.insert(f).second) continue;
      auto it = allowed.find(f);
      if (it != allowed.end()) todo.insert(todo.end(), it->second.begin(), it->second.end());
    }
  }
}

}  // namespace
