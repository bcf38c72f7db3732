// The watcher behind vorane-run --watch: what it watches, and what it skips.
#include "platform/headless/game_watcher.h"

#include "tests/support/scratch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {
namespace fs = std::filesystem;
using vorane::GameWatcher;

// Watched decides by file extension in any letter case: scripts, picture lists, menu files and
// pictures are watched; sound, saves, HTML, flag files and files with no extension are not.
TEST(GameWatcher, WatchesScriptsListsAndPicturesOnly) {
  const struct {
    const char* file;
    bool watched;
  } cases[] = {
      {"flow.txt", true},
      {"scene/prologue.TXT", true},
      {"graphic/pictures.gll", true},
      {"graphic/effects.gsp", true},
      {"game.vora3", true},
      {"picture/night.bmp", true},
      {"picture/a.PNG", true},
      {"picture/b.jpeg", true},
      {"sound/yoru.wav", false},
      {"save/1.sav", false},
      {"index.html", false},
      {"save/mesflag.mfg", false},
      {"README", false},
  };
  for (const auto& c : cases) EXPECT_EQ(GameWatcher::Watched(c.file), c.watched) << c.file;
}

// The watcher's second argument is a folder whose changes are ignored. Changed reports a
// difference from the last time it looked, once for each change.
TEST(GameWatcher, NoticesAWriteAnAddAndARemoveButNotTheSkippedFolder) {
  const fs::path dir = vtest::ScratchRoot() / "vorane-watcher";
  fs::remove_all(dir);
  fs::create_directories(dir / "scene");
  fs::create_directories(dir / "save");
  auto write = [&](const fs::path& p, const std::string& text) {
    std::ofstream(dir / p, std::ios::binary | std::ios::trunc) << text;
  };
  write("scene/a.txt", "one");
  write("save/usermemo.txt", "memo");
  GameWatcher w(dir, dir / "save");
  // Construction takes the starting state, so nothing has changed yet.
  EXPECT_FALSE(w.Changed());
  write("save/usermemo.txt", "memo, longer");
  write("notes.wav", "x");
  // A write in the skipped save folder and a new .wav file are not reported.
  EXPECT_FALSE(w.Changed());
  // The rewritten file is also longer, so the change shows in its size as well as its time.
  write("scene/a.txt", "two, longer");
  EXPECT_TRUE(w.Changed());
  EXPECT_FALSE(w.Changed());  // once for each change
  write("scene/b.txt", "new");
  EXPECT_TRUE(w.Changed());
  fs::remove(dir / "scene" / "b.txt");
  // A removal is reported just like an added file.
  EXPECT_TRUE(w.Changed());
  fs::remove_all(dir);
}

}  // namespace
