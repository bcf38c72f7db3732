/*
 * Tests the save list. It covers how save names are ordered, how a save folder is listed with
 * comments from game.ini, how the listed name is found, which number a new save takes, and how the
 * [MENU] and [COMMENT] keys are read and written. Each test builds a throwaway game with
 * vtest::MakeFolder and reaches its save folder through InGameSaveFolder(EngineFolder(dir)).
 */
#include "save/save_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/ini.h"
#include "base/paths.h"
#include "base/sjis.h"
#include "save/storage_place.h"
#include "tests/support/game.h"

namespace vorane {
namespace {
namespace fs = std::filesystem;

TEST(SaveList, ListingOrderIsByFileNumber) {
  struct Case {
    const char* a;
    const char* b;
    bool less;
  };
  // Digit runs compare by value, so "2" < "10" and "a2" < "a10", and "007" < "8". For equal
  // values, leading zeros sort first ("01" < "1"). Letters ignore case ("save9" < "Save10").
  // Digits come before letters, and a prefix or an empty name sorts first.
  const Case cases[] = {
      {"2", "10", true},   {"10", "2", false},   {"9", "9", false}, {"1", "1a", true},
      {"a2", "a10", true}, {"a10", "a2", false}, {"A", "b", true},  {"b", "A", false},
      {"01", "1", true},   {"1", "01", false},   {"10", "a", true}, {"save9", "Save10", true},
      {"007", "8", true},  {"", "1", true},      {"1", "", false},
  };
  for (const auto& c : cases) EXPECT_EQ(SaveNameLess(c.a, c.b), c.less) << c.a << " < " << c.b;
  // Double-byte characters: the trail byte 0x41 of one is no letter 'A'.
  const std::string x = "\x82\x41", y = "\x82\x61";
  // The pair is not case-folded, so 0x41 < 0x61 puts x first, and the reverse is false.
  EXPECT_TRUE(SaveNameLess(x, y));
  EXPECT_FALSE(SaveNameLess(y, x));
}

TEST(SaveList, ShownReversedWithComments) {
  // game.ini gives comments for saves 2 and 10 and names save 3 in LIST. The quotes around " ten "
  // keep its blanks. note.txt has the wrong extension and is not listed.
  fs::path dir = vtest::MakeFolder(
      "savelist", {{"save/game.ini", "[COMMENT]\r\n2=two\r\n10=\" ten \"\r\n[MENU]\r\nLIST=3\r\n"},
                   {"save/note.txt", "not a save"}});
  // "3.SAV" shows that the extension is matched without letter case.
  for (const char* f : {"1.sav", "2.sav", "10.sav", "3.SAV", "a.sav"})
    std::ofstream(dir / "save" / f) << "x";
  fs::create_directories(dir / "save" / "x.sav");  // a folder is no save file
  const std::string game = InGameSaveFolder(EngineFolder(dir));

  std::vector<SaveEntry> shown = ShownSaves(game);
  std::vector<std::string> items;
  for (const auto& e : shown) items.push_back(e.ItemText());
  // Shown order is the reverse of the name order: a, 10, 3, 2, 1. Each item is the name, a blank,
  // then the comment or "NO COMMENT.", so the comment " ten " gives two blanks after "10".
  EXPECT_EQ(items, (std::vector<std::string>{"a NO COMMENT.", "10  ten ", "3 NO COMMENT.", "2 two",
                                             "1 NO COMMENT."}));
  ASSERT_EQ(shown.size(), 5u);
  // The path keeps the file's own spelling of the extension, appended to the game's save folder
  // text.
  EXPECT_EQ(shown[2].path, game + "3.SAV");
  EXPECT_EQ(ResolvePath(shown[2].path), dir / "save" / "3.SAV");
  // ListSaves keeps ascending order, so "1" comes first there, while ShownSaves puts it last.
  EXPECT_EQ(ListSaves(game).front().name, "1");
  // LIST=3 matches shown[2], whose name is "3".
  EXPECT_EQ(FindListed(shown, ReadSaveSettings(game).list), 2);

  // A game folder that does not exist gives an empty list, not a failure.
  EXPECT_TRUE(ShownSaves(EngineFolder(dir / "nothing")).empty());
}

TEST(SaveList, ListedNameWithoutLetterCase) {
  std::vector<SaveEntry> shown(3);
  shown[0].name = "Abc";
  shown[1].name = "\x82\x61";  // a double-byte character
  shown[2].name = "7";
  // Single-byte letters are matched without case, but the double-byte name is matched byte for
  // byte. An empty or unknown name gives -1.
  EXPECT_EQ(FindListed(shown, "aBC"), 0);
  EXPECT_EQ(FindListed(shown, "7"), 2);
  EXPECT_EQ(FindListed(shown, "\x82\x61"), 1);
  EXPECT_EQ(FindListed(shown, "\x82\x41"), -1);  // differs in its trail byte
  EXPECT_EQ(FindListed(shown, "NASI"), -1);
  EXPECT_EQ(FindListed(shown, ""), -1);
}

TEST(SaveList, NextNewSaveNumber) {
  struct Case {
    std::vector<const char*> files;
    int expected;
  };
  // The search starts at count + 1 and steps up while that number is taken. For example, {1.sav,
  // 3.sav} gives a count of 2, tries 3, finds it taken, and returns 4. {5.sav, 6.sav} returns 3 at
  // once.
  const Case cases[] = {
      {{}, 1},
      {{"1.sav", "3.sav"}, 4},  // counts 2, finds 3.sav taken
      {{"2.sav"}, 3},
      {{"1.sav", "2.sav"}, 3},
      {{"a.sav"}, 2},
      {{"5.sav", "6.sav"}, 3},
      {{"1.sav", "2.SAV", "3.sav"}, 4},
  };
  for (const auto& c : cases) {
    fs::path dir = vtest::MakeFolder("nextsave", {});
    fs::create_directories(dir / "save");
    for (const char* f : c.files) std::ofstream(dir / "save" / f) << "x";
    const std::string game = InGameSaveFolder(EngineFolder(dir));
    EXPECT_EQ(NextNewSaveNumber(game, static_cast<int>(ListSaves(game).size())), c.expected)
        << c.files.size() << " files";
  }
  // A folder of that name is taken as well: no save is written over it.
  fs::path dir = vtest::MakeFolder("nextsave-folder", {});
  std::ofstream((fs::create_directories(dir / "save"), dir / "save" / "1.sav")) << "x";
  fs::create_directories(dir / "save" / "2.sav");
  // With a count of 1 the search tries 2, finds the folder 2.sav, and returns 3.
  EXPECT_EQ(NextNewSaveNumber(InGameSaveFolder(EngineFolder(dir)), 1), 3);
}

TEST(SaveList, StoredSettings) {
  struct Case {
    const char* ini;
    SaveSettings expected;
  };
  // Without game.ini the defaults are "NASI", 0, true, 480 and 312. Section and key names ignore
  // case, and quotes are stripped from LIST. KAKUNIN=0 gives false, while "yes" keeps true. ENTER
  // values 5 and -1 fall back to 0.
  const Case cases[] = {
      {nullptr, {"NASI", 0, true, 480, 312}},
      {"[MENU]\r\nLIST=4\r\nENTER=2\r\nKAKUNIN=0\r\n", {"4", 2, false, 480, 312}},
      {"[menu]\r\nlist=\"x\"\r\nenter=1\r\nkakunin=1\r\n", {"x", 1, true, 480, 312}},
      {"[MENU]\r\nENTER=5\r\nKAKUNIN=yes\r\n", {"NASI", 0, true, 480, 312}},
      {"[MENU]\r\nENTER=-1\r\nLOAD_WIDTH=700\r\nLOAD_HEIGHT=250\r\n", {"NASI", 0, true, 700, 250}},
  };
  for (const auto& c : cases) {
    vtest::Files files;
    if (c.ini) files["save/game.ini"] = c.ini;
    fs::path dir = vtest::MakeFolder("settings", files);
    SaveSettings s = ReadSaveSettings(InGameSaveFolder(EngineFolder(dir)));
    SCOPED_TRACE(c.ini ? c.ini : "(no game.ini)");
    EXPECT_EQ(s.list, c.expected.list);
    EXPECT_EQ(s.enter, c.expected.enter);
    EXPECT_EQ(s.confirm, c.expected.confirm);
    EXPECT_EQ(s.load_width, c.expected.load_width);
    EXPECT_EQ(s.load_height, c.expected.load_height);
  }
}

TEST(SaveList, WritesKeepOtherKeysAndQuoteComments) {
  fs::path dir = vtest::MakeFolder("writes", {{"save/game.ini", "[OTHER]\r\nKEEP=1\r\n"}});
  const std::string game = InGameSaveFolder(EngineFolder(dir));
  // RecordSave sets LIST to "2" and the comment of save 2. The later WriteSaveDialogSettings call
  // overwrites ENTER and KAKUNIN, so the file holds 2 and 1.
  ASSERT_TRUE(RecordSave(game, "2", Utf8ToSjis(" 先頭と末尾に空白 "), 1, false));
  ASSERT_TRUE(WriteLoadDialogSize(game, 300, 250));
  ASSERT_TRUE(WriteSaveDialogSettings(game, 2, true));
  std::ifstream in(dir / "save" / "game.ini", std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The comment has blanks at both ends, so it is written quoted, and reading it back returns
  // those blanks.
  EXPECT_NE(text.find("2=\"" + Utf8ToSjis(" 先頭と末尾に空白 ") + "\""), std::string::npos) << text;
  IniFile ini;
  ASSERT_TRUE(ini.Load(dir / "save" / "game.ini"));
  // Keys in other sections survive the rewrite.
  EXPECT_EQ(ini.ReadString("OTHER", "KEEP", ""), "1");
  EXPECT_EQ(ini.ReadString("MENU", "LIST", ""), "2");
  EXPECT_EQ(ini.ReadString("MENU", "ENTER", ""), "2");
  EXPECT_EQ(ini.ReadString("MENU", "KAKUNIN", ""), "1");
  EXPECT_EQ(ini.ReadString("MENU", "LOAD_WIDTH", ""), "300");
  EXPECT_EQ(ini.ReadString("MENU", "LOAD_HEIGHT", ""), "250");
  EXPECT_EQ(ini.ReadString("COMMENT", "2", ""), Utf8ToSjis(" 先頭と末尾に空白 "));

  // Without a save folder the writes make it.
  fs::path fresh = vtest::MakeFolder("writes-fresh", {});
  // The save folder is missing here, and the write creates it along with game.ini.
  EXPECT_TRUE(WriteSaveDialogSettings(InGameSaveFolder(EngineFolder(fresh)), 0, true));
  EXPECT_TRUE(fs::is_regular_file(fresh / "save" / "game.ini"));
}

}  // namespace
}  // namespace vorane
