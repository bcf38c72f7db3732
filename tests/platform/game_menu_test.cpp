/*
 * FindGameToStart takes a game folder or a menu file path and fills GameToStart with the menu
 * file, the title, the folder in engine form and the start file. When it fails, it returns false
 * with a reason in why. The cases cover how the menu is found in a folder, which menus are
 * refused, two menus with no game.vora3, and a FIFO in place of the menu file.
 */
#include "platform/desktop/game_menu.h"

#include "tests/support/scratch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "base/paths.h"
#include "base/sjis.h"

namespace vorane {
namespace {
namespace fs = std::filesystem;

// Each case gets an emptied folder, so files from an earlier run or case cannot affect it.
fs::path FreshDir(const std::string& name) {
  fs::path dir = vtest::ScratchRoot() / ("vorane-game-menu-" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

void Write(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

const char kMenu[] = "[GAME]\nTITLE=Test Game\nYSTART=flow.txt\n";

TEST(GameToStart, FolderOrFileGivesTitleStartFileAndFolder) {
  struct Case {
    const char* name;
    const char* menu_name;  // the menu file's name inside the folder
    bool give_file;         // give the file itself instead of the folder
  };
  // game.vora3 is matched in any letter case. A folder holding a single other .vora3 file uses
  // that file, and a menu file can also be given directly.
  const Case cases[] = {
      {"folder", "game.vora3", false},
      {"folder_any_case", "GAME.Vora3", false},
      {"only_other_menu", "other.vora3", false},
      {"file", "mine.vora3", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path dir = FreshDir(c.name);
    Write(dir / c.menu_name, kMenu);
    GameToStart g;
    std::string why;
    ASSERT_TRUE(FindGameToStart((c.give_file ? dir / c.menu_name : dir).string(), &g, &why)) << why;
    // The file is absolute and normalized even when the argument was the folder.
    EXPECT_EQ(g.file, fs::absolute(dir / c.menu_name).lexically_normal());
    EXPECT_EQ(g.title, "Test Game");
    // The folder and start file are in engine form; ResolvePath maps the start file back to the
    // real path.
    EXPECT_EQ(g.folder, EngineFolder(dir));
    EXPECT_EQ(g.start_file, EngineFolder(dir) + "flow.txt");
    EXPECT_EQ(ResolvePath(g.start_file), dir / "flow.txt");
  }
}

TEST(GameToStart, RefusedOrMissingMenusSayWhy) {
  struct Case {
    const char* name;
    const char* menu;    // written as game.vora3 unless null
    const char* expect;  // part of the reason
  };
  // A title of NONE is refused with the same message as a missing title.
  const Case cases[] = {
      {"no_title", "[GAME]\nYSTART=flow.txt\n", "正しい書式で記述されていません."},
      {"no_start", "[GAME]\nTITLE=T\n", "正しい書式で記述されていません."},
      {"title_none", "[GAME]\nTITLE=NONE\nYSTART=flow.txt\n", "正しい書式"},
      {"no_menu", nullptr, "no game.vora3 in"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path dir = FreshDir(c.name);
    if (c.menu) Write(dir / "game.vora3", c.menu);
    GameToStart g;
    std::string why;
    EXPECT_FALSE(FindGameToStart(dir.string(), &g, &why));
    EXPECT_NE(why.find(c.expect), std::string::npos) << why;
  }
  std::string why;
  GameToStart g;
  EXPECT_FALSE(FindGameToStart((FreshDir("absent") / "nothing").string(), &g, &why));
  EXPECT_NE(why.find("no game menu file or folder at"), std::string::npos) << why;
}

// Two .vora3 files with no game.vora3 give the same reason as a folder with no menu at all.
TEST(GameToStart, TwoMenusWithoutGameVora3AreAmbiguous) {
  fs::path dir = FreshDir("two");
  Write(dir / "a.vora3", kMenu);
  Write(dir / "b.vora3", kMenu);
  GameToStart g;
  std::string why;
  EXPECT_FALSE(FindGameToStart(dir.string(), &g, &why));
  EXPECT_NE(why.find("no game.vora3 in"), std::string::npos) << why;
}

// Opening a FIFO for reading would wait for a writer, so the file type must be checked before any
// open. The test passes only if the call returns.
TEST(GameToStart, AFifoIsRefusedWithoutBlocking) {
  fs::path dir = FreshDir("fifo");
  ASSERT_EQ(mkfifo((dir / "game.vora3").c_str(), 0600), 0);
  // The FIFO is refused whether the folder or the menu path is given.
  for (const fs::path& given : {dir, dir / "game.vora3"}) {
    GameToStart g;
    std::string why;
    EXPECT_FALSE(FindGameToStart(given.string(), &g, &why));
    EXPECT_NE(why.find("is not a regular file"), std::string::npos) << why;
  }
}

}  // namespace
}  // namespace vorane
