#include "script/open_target.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "base/paths.h"
#include "base/sjis.h"
#include "tests/support/game.h"

namespace vorane {
namespace {
namespace fs = std::filesystem;

void Write(const fs::path& p, const std::string& bytes, fs::perms perms = fs::perms(0644)) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
  fs::permissions(p, perms);
}

// A game folder and a program folder side by side, with documents, programs
// in every disguise, links and a folder.
class OpenTarget : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::canonical(vtest::MakeFolder("open-target", {}));
    game = root / "game";
    program = root / "program";
    Write(game / "doc.html", "<p>hello</p>");
    Write(game / "sub" / "Page.html", "<p>page</p>");
    Write(game / Utf8ToSjis("説明.txt"), "text");
    Write(game / "setup.sh", "#!/bin/sh\nexit 0\n", fs::perms(0755));
    Write(game / "notes.txt", "#!/bin/sh\nexit 0\n");  // a script, not marked executable
    Write(game / "data.bin", std::string("\x7F"
                                         "ELF\x02\x01\x01",
                                         7));
    Write(game / "game.dat", "MZ\x90");
    Write(game / "tool", "plain text, but executable", fs::perms(0744));
    Write(game / "play.desktop", "[Desktop Entry]\nType=Application\nExec=true\n");
    Write(game / "readme", "# a launcher under another name\n\n [Desktop Entry] \nExec=true\n");
    Write(game / "SETUP.EXE", "not really a program");
    Write(game / "url" / "home.url", "[InternetShortcut]\r\nURL=\"https://example.com/a\"\r\n");
    Write(game / "url" / "evil.url", "[InternetShortcut]\r\nURL=file:///usr/bin/xterm\r\n");
    Write(game / "--help", "a document whose name reads like an option");
    Write(root / "outside.html", "<p>not the game's</p>");
    fs::create_symlink(root / "outside.html", game / "away.html");
    fs::create_symlink(game / "doc.html", game / "here.html");
    fs::create_symlink("/usr/bin/env", game / "env.html");
    ::mkfifo((game / "pipe.html").c_str(), 0644);
    Write(program / "index.html", "<p>manual</p>");
  }

  OpenDecision Decide(const std::string& sjis_target, bool with_game = true) {
    return DecideOpenTarget(sjis_target, with_game ? EngineFolder(game) : std::string(),
                            EngineFolder(program));
  }

  fs::path root, game, program;
};

TEST_F(OpenTarget, AddressesOfTheWebAndOfMailOpenAsWritten) {
  for (const char* address : {"https://example.com/?a=1&b=2", "http://example.com/",
                              "HTTPS://EXAMPLE.COM/", "mailto:a@b.jp", "https://例え.jp/ページ"}) {
    SCOPED_TRACE(address);
    const OpenDecision d = Decide(Utf8ToSjis(address));
    EXPECT_EQ(d.kind, OpenDecision::kAddress);
    EXPECT_EQ(d.argument, address);
  }
}

TEST_F(OpenTarget, OtherSchemesAndBrokenAddressesAreRefused) {
  for (const char* target : {"file:///etc/passwd", "javascript:alert(1)", "ftp://example.com/",
                             "smb://host/share", "http:example.com", "https://",
                             "mailto:", "https://example.com/\n--new-window", "https://a\x7F"}) {
    SCOPED_TRACE(target);
    const OpenDecision d = Decide(target);
    EXPECT_EQ(d.kind, OpenDecision::kRefused);
    EXPECT_TRUE(d.argument.empty());
  }
  // The box names the target; its ampersands are doubled so that the box
  // shows them rather than taking them for access keys.
  EXPECT_EQ(SjisToUtf8(Decide("ftp://h/?a=1&b=2").refusal),
            "ftp://h/?a=1&&b=2\n\n開けるアドレスは http:// と https:// と mailto: で始まるもの"
            "だけです.\n( ゲームから開けるのは、Web やメールのアドレスと、ゲームのフォルダに"
            "ある文書だけです. )");
}

TEST_F(OpenTarget, DocumentsInsideTheGameOrProgramFolderOpenByTheirFullPath) {
  struct Case {
    std::string target;
    fs::path want;
  };
  const Case cases[] = {
      {"doc.html", game / "doc.html"},
      // The engine's path rules: separators and letter case as Windows games write them.
      {"SUB\\page.HTML", game / "sub" / "Page.html"},
      {Utf8ToSjis("説明.txt"), game / Utf8ToSjis("説明.txt")},
      {"sub\\..\\doc.html", game / "doc.html"},
      // A link that stays inside: the file it leads to.
      {"here.html", game / "doc.html"},
      // Never an option of the opener: the full path starts with a separator.
      {"--help", game / "--help"},
      // The help items: a name under the game or the program folder.
      {EngineFolder(game) + "doc.html", game / "doc.html"},
      {EngineFolder(program) + "index.html", program / "index.html"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    const OpenDecision d = Decide(c.target);
    EXPECT_EQ(d.kind, OpenDecision::kDocument) << SjisToUtf8(d.refusal);
    EXPECT_EQ(d.argument, c.want.string());
  }
  // Without a game only the program's own files open.
  EXPECT_EQ(Decide(EngineFolder(program) + "index.html", false).kind, OpenDecision::kDocument);
  EXPECT_EQ(Decide("doc.html", false).kind, OpenDecision::kRefused);
}

TEST_F(OpenTarget, ProgramsFoldersAndPlacesOutsideAreRefusedWithTheReason) {
  const std::string kProgram = "プログラムとして動くファイルのため、開きません.";
  const std::string kOutside = "ゲームのフォルダの外にあるため、開きません.";
  struct Case {
    std::string target;
    std::string shown;  // the target as the box names it (UTF-8)
    std::string reason;
  };
  const std::string g = game.string() + "/";
  const Case cases[] = {
      {"setup.sh", g + "setup.sh", kProgram},    // executable, and a script
      {"tool", g + "tool", kProgram},            // executable
      {"notes.txt", g + "notes.txt", kProgram},  // "#!"
      {"data.bin", g + "data.bin", kProgram},    // ELF
      {"game.dat", g + "game.dat", kProgram},    // a Windows program
      {"play.desktop", g + "play.desktop", kProgram},
      {"readme", g + "readme", kProgram},        // a launcher by its content
      {"setup.exe", g + "setup.exe", kProgram},  // by its name
      {"env.html", g + "env.html", kOutside},    // a link to /usr/bin/env
      {"away.html", g + "away.html", kOutside},  // a link out of the game
      {"..\\outside.html", g + "..\\outside.html", kOutside},
      {"../../../../../../../../etc/passwd", g + "../../../../../../../../etc/passwd", kOutside},
      {"..\\nothing-here", g + "..\\nothing-here", kOutside},
      {"/usr/bin/env", "/usr/bin/env", kOutside},
      {"C:\\Windows\\notepad.exe", "C:\\Windows\\notepad.exe", kOutside},
      {"sub", g + "sub", "フォルダのため、開きません."},
      {"", g, "フォルダのため、開きません."},
      {"pipe.html", g + "pipe.html", "文書のファイルではないため、開きません."},
      {"url\\evil.url", g + "url\\evil.url",
       "ショートカットの開き先が Web やメールのアドレスではないため、開きません."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
#ifdef __EMSCRIPTEN__
    // The WebAssembly build (run by node) can make no FIFO: that case is the
    // native build's.
    if (c.target == "pipe.html") continue;
#endif
    const OpenDecision d = Decide(c.target);
    EXPECT_EQ(d.kind, OpenDecision::kRefused) << d.argument;
    EXPECT_TRUE(d.argument.empty());
    EXPECT_EQ(SjisToUtf8(d.refusal),
              c.shown + "\n\n" + c.reason +
                  "\n( ゲームから開けるのは、Web やメールのアドレスと、ゲームのフォルダにある文書"
                  "だけです. )");
  }
  EXPECT_EQ(SjisToUtf8(Decide("missing.html").refusal),
            g + "missing.html\n\nファイルが見つかりません.");
}

TEST_F(OpenTarget, AShortcutOpensTheAddressItHolds) {
  const OpenDecision d = Decide("url\\home.url");
  EXPECT_EQ(d.kind, OpenDecision::kAddress);
  EXPECT_EQ(d.argument, "https://example.com/a");
}

}  // namespace
}  // namespace vorane
