// vorane-run --new-game writes a game that works: Shift_JIS scripts with CR LF
// line ends, a game the checker finds nothing in, that plays to END on either
// answer and shows its own background picture. It never writes into a folder
// that holds something, nor a title Shift_JIS cannot hold.
#include "platform/headless/new_game.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "base/ini.h"
#include "base/sjis.h"
#include "graphics/png_io.h"
#include "tests/support/json.h"
#include "tests/support/process.h"

namespace {
namespace fs = std::filesystem;

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

const std::vector<std::string> kFiles = {"flow.txt",
                                         "game.vora3",
                                         "graphic",
                                         "graphic/pictures.gll",
                                         "graphic/show.gsp",
                                         "picture",
                                         "picture/background.png",
                                         "scene",
                                         "scene/ending.txt",
                                         "scene/opening.txt"};

TEST(NewGame, WritesAGameThatChecksCleanAndPlaysToTheEndOnEitherAnswer) {
  const fs::path work = vtest::FreshFolder("new-game");
  const vtest::Ran made = vtest::RunProgram({VORANE_RUN_PATH, "--new-game", "mygame"}, work);
  ASSERT_EQ(made.status, 0) << made.err;
  EXPECT_EQ(vtest::ListTree(work / "mygame"), kFiles);
  // It says how to play and check the game, with the programs beside it.
  const std::string dir = fs::path(VORANE_RUN_PATH).parent_path().string();
  EXPECT_NE(made.out.find("Play it in the window:  " + dir + "/vorane mygame"), std::string::npos)
      << made.out;
  EXPECT_NE(made.out.find("Check it:               " + dir + "/vorane-run --check mygame"),
            std::string::npos)
      << made.out;

  // The scripts as games have them: Shift_JIS (no valid UTF-8 reading of the
  // Japanese text) and every line ended by CR LF.
  for (const char* name : {"flow.txt", "game.vora3", "scene/opening.txt", "scene/ending.txt",
                           "graphic/pictures.gll", "graphic/show.gsp"}) {
    SCOPED_TRACE(name);
    const std::string bytes = ReadFile(work / "mygame" / name);
    ASSERT_FALSE(bytes.empty());
    for (size_t i = 0; i < bytes.size(); ++i) {
      if (bytes[i] == '\n') {
        ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << "a lone LF at " << i;
      }
    }
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    EXPECT_EQ(vorane::Utf8ToSjis(vorane::SjisToUtf8(bytes)), bytes);
  }
  vorane::IniFile menu;
  menu.Load(work / "mygame" / "game.vora3");
  EXPECT_EQ(vorane::SjisToUtf8(menu.ReadString("GAME", "TITLE", "")), vorane::kNewGameTitle);
  EXPECT_EQ(menu.ReadString("GAME", "YSTART", ""), "flow.txt");

  const vtest::Ran check = vtest::RunProgram({VORANE_RUN_PATH, "--check", "mygame"}, work);
  EXPECT_EQ(check.status, 0) << check.out;
  EXPECT_EQ(check.out, "");
  EXPECT_NE(check.err.find(": 0 findings in 5 files"), std::string::npos) << check.err;

  // Both answers lead through the second scene to END; the flow puts the
  // answer's word into string flag 1, which the scene shows.
  for (const auto& [answer, word] : {std::pair{"1", "星"}, std::pair{"2", "月"}}) {
    SCOPED_TRACE(answer);
    const fs::path game = work / ("play" + std::string(answer));
    fs::copy(work / "mygame", game, fs::copy_options::recursive);
    const vtest::Ran play =
        vtest::RunProgram({VORANE_RUN_PATH, "--auto", "--answer", answer, "--state", "state.json",
                           "--shot-at", "60:shot.png", game.filename().string()},
                          work);
    EXPECT_EQ(play.status, 0) << play.out << play.err;
    EXPECT_NE(play.out.find("The game reached END"), std::string::npos) << play.out;
    const vtest::Json state = vtest::ParseJson(ReadFile(work / "state.json"));
    EXPECT_TRUE(state["ended"].b);
    EXPECT_EQ(state["string_flags"][0].str, word);
    bool shown = false;
    for (const vtest::Json& line : state["history"].arr)
      shown = shown || line.str.find(std::string(word) + "を見ていると") != std::string::npos;
    EXPECT_TRUE(shown) << "the second scene names the answer";

    // Once the picture has faded in, the screen above the message window is
    // the game's own background, not the engine's title picture.
    vorane::Plane shot, background;
    ASSERT_TRUE(vorane::DecodePng(ReadFile(work / "shot.png"), &shot));
    ASSERT_TRUE(vorane::DecodePng(vorane::NewGameBackgroundPng(), &background));
    for (const auto& [x, y] : {std::pair{480, 110}, std::pair{170, 92}, std::pair{320, 300}})
      for (int k = 0; k < 3; ++k)
        EXPECT_EQ(shot.At(x, y)[k], background.At(x, y)[k]) << x << "," << y;
  }
}

TEST(NewGame, NamesTheGameByTheTitleGiven) {
  const fs::path work = vtest::FreshFolder("new-game-title");
  const vtest::Ran made =
      vtest::RunProgram({VORANE_RUN_PATH, "--new-game", "g", "星と \"月\" の丘"}, work);
  ASSERT_EQ(made.status, 0) << made.err;
  EXPECT_NE(made.out.find("\"星と \"月\" の丘\""), std::string::npos) << made.out;
  vorane::IniFile menu;
  menu.Load(work / "g" / "game.vora3");
  EXPECT_EQ(vorane::SjisToUtf8(menu.ReadString("GAME", "TITLE", "")), "星と \"月\" の丘");
  // The credit is a quoted field: the title's quotes are doubled in it.
  EXPECT_NE(vorane::SjisToUtf8(ReadFile(work / "g" / "flow.txt"))
                .find("COPYRIGHT,\"星と \"\"月\"\" の丘\"\r\n"),
            std::string::npos);
  const vtest::Ran check = vtest::RunProgram({VORANE_RUN_PATH, "--check", "g"}, work);
  EXPECT_EQ(check.status, 0) << check.out;
}

TEST(NewGame, RefusesAFolderThatHoldsSomethingAndATitleShiftJisCannotHold) {
  const fs::path work = vtest::FreshFolder("new-game-refused");
  fs::create_directories(work / "full");
  std::ofstream(work / "full" / "notes.txt") << "mine";
  std::ofstream(work / "file") << "mine";
  fs::create_directories(work / "empty");
  const struct {
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* err_has;
  } cases[] = {
      {"a folder with a file", {"--new-game", "full"}, 2, "is not empty"},
      {"a file", {"--new-game", "file"}, 2, "exists and is no folder"},
      {"an emoji in the title", {"--new-game", "new", "星\xF0\x9F\x8C\x9F"}, 2, "Shift_JIS"},
      {"a title of two lines", {"--new-game", "new", "a\nb"}, 2, "one line"},
      {"an empty folder is fine", {"--new-game", "empty"}, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> argv = {VORANE_RUN_PATH};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const vtest::Ran r = vtest::RunProgram(argv, work);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(c.err_has), std::string::npos) << r.err;
  }
  EXPECT_EQ(ReadFile(work / "full" / "notes.txt"), "mine");
  EXPECT_EQ(vtest::ListTree(work / "full"), std::vector<std::string>{"notes.txt"});
  EXPECT_EQ(ReadFile(work / "file"), "mine");
  EXPECT_FALSE(fs::exists(work / "new"));
  EXPECT_EQ(vtest::ListTree(work / "empty"), kFiles);
}

}  // namespace
