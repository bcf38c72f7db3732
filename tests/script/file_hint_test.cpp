/*
 * Tests ScriptFileHint and ErrorFileHint. ScriptFileHint reads a script file's bytes and returns a
 * Shift_JIS note when the text is UTF-8 or has line ends of LF alone, together with a shell
 * command that converts it. A clean file gives an empty hint. ErrorFileHint takes an engine error
 * text, finds the file named on its first line, and returns that file's hint.
 */
#include "script/file_hint.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/paths.h"
#include "base/sjis.h"
#include "base/sjtext.h"
#include "tests/support/process.h"

namespace vorane {
namespace {
namespace fs = std::filesystem;

const std::string kUtf8Note = "このファイルは UTF-8 で書かれています.";
const std::string kLfNote = "行末が LF だけです.";

struct Case {
  const char* name;
  std::string bytes;
  bool utf8, lf;
  // find("") always succeeds, so cases with an empty command pass the substring check and are
  // checked only for an empty hint.
  const char* command;  // the fix it names; empty for no hint
};

TEST(ScriptFileHint, TellsUtf8AndLoneLineFeedsApartFromShiftJisWithCrLf) {
  const std::string sjis = Utf8ToSjis("#START\r\n$1 = ほし\r\nEND\r\n");
  const std::string utf8 = "#START\r\n$1 = ほし\r\nEND\r\n";
  // UTF-8 calls for iconv and LF for sed adding CR, with both piped together when both apply. One
  // lone LF among CR LF lines is enough. Bytes after 0x1A are not read. Control bytes suppress the
  // hint. Truncated, overlong or lone lead-byte sequences do not count as UTF-8.
  const std::vector<Case> cases = {
      {"Shift_JIS, CR LF", sjis, false, false, ""},
      {"ASCII, CR LF", "#START\r\nEND\r\n", false, false, ""},
      {"an empty file", "", false, false, ""},
      {"no line end at all", Utf8ToSjis("#START ほし"), false, false, ""},
      {"UTF-8, CR LF", utf8, true, false,
       "iconv -f UTF-8 -t CP932 flow.txt > flow.txt.new && mv flow.txt.new flow.txt"},
      {"UTF-8 with a byte order mark", "\xEF\xBB\xBF" + utf8, true, false, "iconv"},
      {"Shift_JIS, LF", Utf8ToSjis("#START\n$1 = ほし\nEND\n"), false, true,
       "sed -i 's/\\r*$/\\r/' flow.txt"},
      {"ASCII, LF", "#START\nEND\n", false, true, "sed -i"},
      {"UTF-8, LF (a Linux editor's file)", "#START\n$1 = ほし\nEND\n", true, true,
       "iconv -f UTF-8 -t CP932 flow.txt | sed 's/\\r*$/\\r/' > flow.txt.new && mv flow.txt.new "
       "flow.txt"},
      {"CR LF but one line with LF alone", "#START\r\nXFLAG,a.txt,#A,1\nEND\r\n", false, true,
       "sed"},
      {"an LF alone after the end mark is not read", "#START\r\nEND\r\n\x1A\n\n", false, false, ""},
      {"UTF-8 after the end mark is not read", "#START\r\n\x1A ほし", false, false, ""},
      {"a picture (control bytes) gets no hint", std::string("BM\x00\x01\n\x80\x81", 7), false,
       false, ""},
      // Shift_JIS text whose bytes happen to be valid UTF-8 is rare; a lone
      // UTF-8 lead byte is not valid UTF-8.
      {"Shift_JIS katakana are no UTF-8", Utf8ToSjis("ｱｲｳ\r\n"), false, false, ""},
      {"a truncated UTF-8 sequence is no UTF-8", "#START\r\n\xE3\x81\r\n", false, false, ""},
      {"an overlong form is no UTF-8", "\xC0\xAF\r\n", false, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string hint = SjisToUtf8(ScriptFileHint(c.bytes, "flow.txt"));
    EXPECT_EQ(hint.find(kUtf8Note) != std::string::npos, c.utf8) << hint;
    EXPECT_EQ(hint.find(kLfNote) != std::string::npos, c.lf) << hint;
    EXPECT_EQ(hint.empty(), std::string(c.command).empty()) << hint;
    EXPECT_NE(hint.find(c.command), std::string::npos) << hint;
  }
}

TEST(ScriptFileHint, FindsTheFileAnErrorNamesAndQuotesItsNameForTheShell) {
  const fs::path dir = vtest::FreshFolder("file-hint");
  fs::create_directories(dir / "Scene");
  // The first file has LF line ends only; ok.txt uses CR LF.
  std::ofstream(dir / "Scene" / "my scene.txt", std::ios::binary) << "#A\n}\n";
  std::ofstream(dir / "ok.txt", std::ios::binary) << "#A\r\n}\r\n";
  const std::string folder = EngineFolder(dir);
  // The engine's own text: the path as the script wrote it (a backslash,
  // another letter case), then the line and the message.
  const std::string error = folder + "scene\\my scene.txt\n0 " + SJ("行") + "\n\nmessage";
  const std::string hint = SjisToUtf8(ErrorFileHint(error));
  EXPECT_NE(hint.find(kLfNote), std::string::npos) << hint;
  // The command names the file by its bare name, in single quotes because of the blank.
  EXPECT_NE(hint.find("sed -i 's/\\r*$/\\r/' 'my scene.txt'"), std::string::npos) << hint;

  // There is no hint for a clean file, a missing file, an error text naming no file, or a text
  // with no line end.
  EXPECT_EQ(ErrorFileHint(folder + "ok.txt\n0 " + SJ("行") + "\n\nmessage"), "");
  EXPECT_EQ(ErrorFileHint(folder + "missing.txt\n\nmessage"), "");
  EXPECT_EQ(ErrorFileHint(SJ("ゲームが終了しました.\n\n@Vorane Style ：）")), "");
  EXPECT_EQ(ErrorFileHint("no line end"), "");
}

}  // namespace
}  // namespace vorane
