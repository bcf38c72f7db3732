#include "script/script_text.h"

#include "tests/support/scratch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "base/paths.h"
#include "base/sjis.h"
#include "base/sjtext.h"

namespace vorane {
namespace {

using Lines = std::vector<std::string>;

TEST(ScriptText, ReadingRule) {
  struct Case {
    std::string data;
    Lines lines;
  } cases[] = {
      {"", {}},
      {"a\r\nb\r\n", {"a", "b"}},  // CR LF at the end adds no empty line
      {"a\rb", {"a", "b"}},        // lone CR ends a line; last line kept
      {"a\nb\nc", {"a\nb\nc"}},    // LF alone stays inside the line
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"a\r\r\nb", {"a", "", "b"}},  // only one LF is skipped after a CR
      {"a\r\n\nb", {"a", "\nb"}},
      {"ab\x1A"
       "cd\r\nef",
       {"ab"}},  // 0x1A hides the rest
      {"\x1A"
       "abc",
       {}},
      {"a\r\n\x1A", {"a"}},
      {"\r", {""}},
      {std::string(20000, 'x') + "\r\ny", {std::string(20000, 'x'), "y"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitScriptLines(c.data), c.lines) << c.data.size();
}

TEST(ScriptText, CommaTextRule) {
  struct Case {
    std::string line;
    Fields fields;
  } cases[] = {
      {"@WAIT,30", {"@WAIT", "30"}},
      {"@WAIT , 30", {"@WAIT", "30"}},
      {"@WAIT 30", {"@WAIT", "30"}},
      {"  @WAIT\t30  ", {"@WAIT", "30"}},
      {"A,,B", {"A", "", "B"}},
      {"A,", {"A"}},
      {",A", {"", "A"}},
      {",", {""}},
      {"\"a,b\"c", {"a,b", "c"}},
      {"\"\"\"hi\"\"\"", {"\"hi\""}},
      {"\"\"", {""}},
      {"\"open to the end", {"open to the end"}},
      {"a\"b c", {"a\"b", "c"}},
      {"", {"//"}},
      {" \t ", {"//"}},
      {"\x01\x1F", {"//"}},
      // 0x8C 0x2C would be a comma if the trail byte were taken alone.
      {"\x8C\x2C"
       "x,y",
       {"\x8C\x2C"
        "x",
        "y"}},
      {"\"\x81\x22\",z", {"\x81\x22", "z"}},  // a trail byte 0x22 is no quote
      {"\x82", {"\x82"}},                     // a lone lead byte at the end
  };
  for (const auto& c : cases) EXPECT_EQ(SplitFields(c.line), c.fields) << c.line;
}

TEST(ScriptText, NumberRule) {
  struct Case {
    std::string field;
    int32_t value;
  } cases[] = {
      {"12", 12},
      {"  12", 12},
      {"+7", 7},
      {"-7", -7},
      {"$10", 16},
      {"$ff", 255},
      {"$FFFFFFFF", -1},
      {"  $1A", 26},
      {"-$10", 99},
      {"$", 99},
      {"", 99},
      {"12 ", 99},
      {"-", 99},
      {"+", 99},
      {"1x", 99},
      {"\t12", 99},
      {"2147483647", 2147483647},
      {"2147483648", 99},
      {"-2147483648", INT32_MIN},
      {"-2147483649", 99},
      {"$100000000", 99},
      {"0000000000000000000012", 12},
  };
  for (const auto& c : cases) EXPECT_EQ(FieldAsNumber(c.field, 99), c.value) << c.field;
}

TEST(ScriptText, NameMatching) {
  EXPECT_TRUE(NamesMatch("#start", "#START"));
  EXPECT_TRUE(NamesMatch("end", "END"));
  EXPECT_FALSE(NamesMatch("ENDX", "END"));
  EXPECT_FALSE(NamesMatch("END", "ENDX"));
  // Folding applies to every byte, the second byte of a character included.
  EXPECT_TRUE(NamesMatch("\x82\x61", "\x82\x41"));
  EXPECT_TRUE(PrefixMatches("elsewhere", "ELSE"));
  EXPECT_FALSE(PrefixMatches("els", "else"));
}

TEST(ScriptText, ErrorShapes) {
  EXPECT_EQ(LineError("f", 4, "m"), SJ("f\n4 行\nm"));
  EXPECT_EQ(CommandError("f", 0, "@X", "m"), SJ("f\n0 行\n@X\n\nm"));
  EXPECT_EQ(LabelError("f", "#L", "m"), "f\n#L\n\nm");
  EXPECT_EQ(SpacedLineError("f", 12, "m"), SJ("f\n12 行\n\nm"));
  EXPECT_EQ(FileError("p"), SJ("p\n\nファイルが見つかりません."));
}

TEST(ScriptText, LabelsAndArguments) {
  ScriptText s;
  s.SetLines({"// x", "\"#START\",more", "#start", "@WIN,0"});
  EXPECT_TRUE(s.FindLabel("#START"));
  EXPECT_EQ(s.cursor, 2);  // the first line whose field 0 matches wins
  EXPECT_FALSE(s.FindLabel("#NONE"));
  EXPECT_EQ(s.cursor, -1);
  s.cursor = 3;
  s.SplitCurrent();
  EXPECT_TRUE(s.CheckArgCount(1));
  EXPECT_FALSE(s.CheckArgCount(2));
}

TEST(ScriptText, ReadFileKeepsPathAndReportsMissing) {
  namespace fs = std::filesystem;
  fs::path dir = vtest::ScratchRoot() / "vorane-st";
  fs::create_directories(dir);
  std::ofstream(dir / "a.txt", std::ios::binary) << "x\r\ny";
  ScriptText s;
  std::string path = EngineFolder(dir) + "A.TXT";
  std::string error;
  EXPECT_TRUE(s.ReadScriptFile(DiskReader(), path, &error));
  EXPECT_EQ(s.LineCount(), 2);
  s.SetLine(0, "@WIN,1");
  EXPECT_EQ(s.FieldsOf(0)[0], "@WIN");  // a changed line is split afresh
  EXPECT_FALSE(s.ReadScriptFile(DiskReader(), path + "x", &error));
  EXPECT_EQ(s.LineCount(), 0);
  EXPECT_EQ(error, FileError(path + "x"));
}

}  // namespace
}  // namespace vorane
