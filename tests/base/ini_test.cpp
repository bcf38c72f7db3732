/*
 * These tests check the INI reader and writer: sections and keys in any letter case, quoted
 * values, integer and boolean reading, and edits that survive writing the text out and loading it
 * again.
 */
#include "base/ini.h"

#include <gtest/gtest.h>

#include "base/sjis.h"

namespace vorane {
namespace {

TEST(Ini, ReadsUnderWindowsRules) {
  IniFile ini;
  ini.LoadText(
      "[game]\n"
      "title=\"  Two blanks  \"\n"
      "YSTART=flow\\start.txt\n"
      "Count=12\n"
      "Hex=$10\n"
      "Bad=12x\n"
      "Flag=0\n"
      "Sjis=" +
      Utf8ToSjis("表示ソ") + "\n");
  // Quotes are stripped but the blanks inside them stay.
  EXPECT_EQ(ini.ReadString("GAME", "TITLE", "NONE"), "  Two blanks  ");
  EXPECT_EQ(ini.ReadString("Game", "ystart", "NONE"), "flow\\start.txt");
  EXPECT_EQ(ini.ReadString("GAME", "MISSING", "NONE"), "NONE");
  EXPECT_EQ(ini.ReadString("OTHER", "TITLE", "NASI"), "NASI");
  EXPECT_EQ(ini.ReadInteger("GAME", "count", -1), 12);
  // A leading $ reads as hexadecimal, so $10 gives 16, while trailing characters as in 12x give
  // the default.
  EXPECT_EQ(ini.ReadInteger("GAME", "hex", -1), 16);
  EXPECT_EQ(ini.ReadInteger("GAME", "bad", -1), -1);
  EXPECT_EQ(ini.ReadInteger("GAME", "none", -1), -1);
  EXPECT_FALSE(ini.ReadBool("GAME", "flag", true));
  // Any nonzero integer reads as true, here 12.
  EXPECT_TRUE(ini.ReadBool("GAME", "count", false));
  // The Shift_JIS value comes back byte for byte, including trail bytes equal to a backslash.
  EXPECT_EQ(ini.ReadString("GAME", "SJIS", ""), Utf8ToSjis("表示ソ"));
}

TEST(Ini, WritingKeepsOtherSectionsAndKeys) {
  IniFile ini;
  ini.LoadText("[MENU]\nLIST=3\nENTER=1\n[COMMENT]\n1=\"old\"\n");
  // The writes use other letter cases than the loaded text, so they must land in the existing
  // sections and keys.
  ini.WriteQuoted("comment", "2", " new ");
  ini.WriteString("menu", "list", "2");
  ini.WriteBool("MENU", "KAKUNIN", false);
  ini.DeleteKey("MENU", "ENTER");
  IniFile back;
  back.LoadText(ini.Text());
  EXPECT_EQ(back.ReadString("COMMENT", "1", ""), "old");
  EXPECT_EQ(back.ReadString("COMMENT", "2", ""), " new ");
  EXPECT_EQ(back.ReadString("MENU", "LIST", ""), "2");
  EXPECT_FALSE(back.ReadBool("MENU", "KAKUNIN", true));
  EXPECT_FALSE(back.HasKey("MENU", "ENTER"));
  // The new key follows the existing one.
  EXPECT_EQ(back.Keys("COMMENT"), (std::vector<std::string>{"1", "2"}));
}

}  // namespace
}  // namespace vorane
