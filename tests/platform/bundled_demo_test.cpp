/*
 * RegisterBundledDemo registers a demo game in a registry file, but only when the list is empty
 * and the demo folder exists. It registers the demo either where it lies or after copying it to a
 * given folder, and returns the registered folder, or an empty path when nothing is registered.
 * PlayerDemoFolder gives the copy's place from XDG_DATA_HOME or HOME. WriteDemo builds a small
 * game with a subfolder, and Folders reads the registered folders back through a fresh
 * GameRegistry.
 */
#include "platform/desktop/bundled_demo.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "base/sjis.h"
#include "launcher/game_registry.h"
#include "tests/support/process.h"

namespace vorane {
namespace {
namespace fs = std::filesystem;

// The scene subfolder means a copy of the demo must recurse to match the original tree.
void WriteDemo(const fs::path& dir) {
  fs::create_directories(dir / "scene");
  std::ofstream(dir / "game.vora3", std::ios::binary)
      << Utf8ToSjis("[GAME]\r\nTITLE=ほしふる丘\r\nYSTART=flow.txt\r\n");
  std::ofstream(dir / "flow.txt", std::ios::binary) << "#START\r\nEND\r\n";
  std::ofstream(dir / "scene" / "a.txt", std::ios::binary) << "#A\r\n}\r\n";
}

// Folders are stored as Shift_JIS and converted back here. The expected values below each end in
// "/".
std::vector<std::string> Folders(const fs::path& registry_file) {
  GameRegistry registry(registry_file);
  registry.Load();
  std::vector<std::string> out;
  for (const GameEntry& e : registry.entries()) out.push_back(SjisToUtf8(e.folder));
  return out;
}

TEST(BundledDemo, AnEmptyListGetsTheDemoInPlaceOrAsThePlayersCopy) {
  const fs::path dir = vtest::FreshFolder("bundled-demo");
  const fs::path demo = dir / "share" / "games" / "demo";
  WriteDemo(demo);
  std::ostringstream err;

  // A demo the player may write into is registered where it is.
  EXPECT_EQ(RegisterBundledDemo(dir / "a.ini", demo, DemoPlace::kInPlace, dir / "copy", err), demo);
  EXPECT_EQ(Folders(dir / "a.ini"), std::vector<std::string>{demo.string() + "/"});
  // An in-place registration never creates the copy folder.
  EXPECT_FALSE(fs::exists(dir / "copy"));

  // An installed one is copied whole first, and the copy is registered.
  const fs::path copy = dir / "home" / "vorane" / "games" / "demo";
  EXPECT_EQ(RegisterBundledDemo(dir / "b.ini", demo, DemoPlace::kCopy, copy, err), copy);
  EXPECT_EQ(Folders(dir / "b.ini"), std::vector<std::string>{copy.string() + "/"});
  // The copy matches the demo file by file, and no demo.part folder is left beside it.
  EXPECT_EQ(vtest::ListTree(copy), vtest::ListTree(demo));
  EXPECT_FALSE(fs::exists(copy.parent_path() / "demo.part"));

  // A copy already there is the player's: registered again as it is.
  std::ofstream(copy / "save.txt") << "mine";
  // An existing copy is registered again and not copied over, so the player's save.txt survives.
  EXPECT_EQ(RegisterBundledDemo(dir / "c.ini", demo, DemoPlace::kCopy, copy, err), copy);
  EXPECT_TRUE(fs::exists(copy / "save.txt"));
  EXPECT_EQ(err.str(), "");
}

TEST(BundledDemo, AListWithAGameOrNoDemoIsLeftAlone) {
  const fs::path dir = vtest::FreshFolder("bundled-demo-alone");
  const fs::path demo = dir / "demo", other = dir / "other";
  WriteDemo(demo);
  WriteDemo(other);
  std::ostringstream err;
  GameRegistry registry(dir / "vorane.ini");
  ASSERT_EQ(registry.Add(other / "game.vora3").status, GameRegistry::AddStatus::kAdded);

  // A registry that already lists a game is left unchanged, and the call returns an empty path.
  EXPECT_EQ(RegisterBundledDemo(dir / "vorane.ini", demo, DemoPlace::kInPlace, {}, err),
            fs::path());
  EXPECT_EQ(Folders(dir / "vorane.ini"), std::vector<std::string>{other.string() + "/"});
  // No demo beside the program (a build tree): nothing is written.
  EXPECT_EQ(RegisterBundledDemo(dir / "new.ini", dir / "none", DemoPlace::kInPlace, {}, err),
            fs::path());
  EXPECT_FALSE(fs::exists(dir / "new.ini"));
  EXPECT_EQ(err.str(), "");
}

TEST(BundledDemo, ACopyThatFailsIsToldAndLeavesNothingBehind) {
  const fs::path dir = vtest::FreshFolder("bundled-demo-fails");
  const fs::path demo = dir / "demo";
  WriteDemo(demo);
  // The copy's parent is a plain file: no folder can be made there.
  std::ofstream(dir / "blocker") << "x";
  std::ostringstream err;
  EXPECT_EQ(RegisterBundledDemo(dir / "vorane.ini", demo, DemoPlace::kCopy,
                                dir / "blocker" / "demo", err),
            fs::path());
  EXPECT_NE(err.str().find("cannot copy the demo game"), std::string::npos) << err.str();
  // After a failed copy, nothing is registered and no registry file is written.
  EXPECT_FALSE(fs::exists(dir / "vorane.ini"));
}

TEST(BundledDemo, ThePlayersCopyGoesToTheDataFolder) {
  const char* old_xdg = std::getenv("XDG_DATA_HOME");
  const char* old_home = std::getenv("HOME");
  // The values are kept so the environment can be restored after the test, since other tests read
  // the same variables.
  const std::string saved_xdg = old_xdg ? old_xdg : "", saved_home = old_home ? old_home : "";
  setenv("XDG_DATA_HOME", "/data", 1);
  EXPECT_EQ(PlayerDemoFolder(), fs::path("/data/vorane/games/demo"));
  // A relative XDG_DATA_HOME is ignored, and the folder falls back to HOME/.local/share.
  setenv("XDG_DATA_HOME", "relative", 1);
  setenv("HOME", "/home/p", 1);
  EXPECT_EQ(PlayerDemoFolder(), fs::path("/home/p/.local/share/vorane/games/demo"));
  // Each variable that was unset before is unset again rather than set to an empty string.
  if (old_xdg)
    setenv("XDG_DATA_HOME", saved_xdg.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
  if (old_home)
    setenv("HOME", saved_home.c_str(), 1);
  else
    unsetenv("HOME");
}

}  // namespace
}  // namespace vorane
