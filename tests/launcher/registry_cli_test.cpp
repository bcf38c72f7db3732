/*
 * Runs the launcher's registry options (list, add and remove games) against one registry file and
 * checks the exit code and both output streams. The return value has four meanings in these cases:
 * -1 when the arguments are not a registry command, 0 on success, 1 when the action is refused or
 * fails, and 2 when the options are misused. ListAddRemove runs its steps in order on one shared
 * file, so each step sees the list the earlier steps left. FailedWriteIsRefused checks that a
 * write that cannot finish leaves the file as it was.
 */
#include "launcher/registry_cli.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "tests/launcher/registry_fixture.h"
#include "tests/support/write_failure.h"

namespace vorane {
namespace {
namespace fs = std::filesystem;
using vtest::MakeMenu;

// Only a leading registry option counts, so "--list" and an option after another word both give
// -1, and nothing is printed. The registry path does not exist, so nothing is read.
TEST(RegistryCommand, NotARegistryCommand) {
  std::ostringstream out, err;
  for (const auto& args : std::vector<std::vector<std::string>>{
           {}, {"game.vora3"}, {"--fullscreen"}, {"--list"}, {"x", "--list-games"}})
    EXPECT_EQ(RunRegistryCommand(args, "/nonexistent/vorane.ini", out, err), -1);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str(), "");
}

TEST(RegistryCommand, ListAddRemove) {
  const fs::path root = vtest::MakeFolder("registry-cli", {});
  const fs::path reg = root / "config" / "vorane.ini";
  // Four game folders: one named by its folder with a flow.txt start, one whose menu file is named
  // sea.vora3 and is given directly, one with no start file so its menu is refused, and one whose
  // folder name is refused with a message about Shift_JIS.
  MakeMenu(root / "館", "森の館", "flow.txt");
  MakeMenu(root / "sea", "海", "start.txt", "sea.vora3");
  MakeMenu(root / "bad", "名前", nullptr);
  MakeMenu(root / "ゲーム😀", "絵", "flow.txt");
  const std::string r = root.string();
  struct Step {
    std::vector<std::string> args;
    int status;
    std::string out;  // exact; {root} stands for the folder
    std::string err;  // a part of the error output
  };
  // Game numbers shift on removal. After game 0 is removed, the sea game becomes 0, so removing 1
  // fails and the last removal empties the list. The second add of the first folder's game.vora3
  // is refused because step two already registered that folder.
  const std::vector<Step> steps = {
      {{"--list-games"}, 0, "", ""},
      {{"--add-game", r + "/館"},
       0,
       "ゲームファイルをメニューに登録しました.\n\nゲームタイトル = 森の館\nゲームフォルダ = "
       "{root}/館/\n開始ファイル = {root}/館/flow.txt\n\nゲームのデータは {root}/館/save\\ "
       "に記録されます.\n",
       ""},
      {{"--add-game", r + "/sea/sea.vora3"}, 0, "", ""},
      {{"--add-game", r + "/館/game.vora3"}, 1, "", "...このゲームは、既に登録されています.\n"},
      {{"--add-game", r + "/bad"},
       1,
       "",
       "bad/game.vora3 に書かれた情報は\n正しい書式で記述されていません.\n"},
      {{"--add-game", r + "/ゲーム😀"}, 1, "", "ゲーム😀 のフォルダ名は\nShift_JIS"},
      {{"--add-game", r + "/nothing"}, 1, "", "no game menu file or folder at"},
      {{"--list-games"}, 0, "0\t森の館\t{root}/館/\n1\t海\t{root}/sea/\n", ""},
      {{"--remove-game", "0"}, 0, "removed 0\t森の館\n", ""},
      {{"--list-games"}, 0, "0\t海\t{root}/sea/\n", ""},
      {{"--remove-game", "1"}, 1, "", "no game number 1"},
      {{"--remove-game", "-1"}, 2, "", "--remove-game takes a game number"},
      {{"--remove-game", "x"}, 2, "", "--remove-game takes a game number"},
      {{"--remove-game"}, 2, "", "--remove-game needs a value"},
      {{"--add-game"}, 2, "", "--add-game needs a value"},
      {{"--list-games", "extra"}, 2, "", "unexpected argument extra"},
      {{"--remove-game", "0"}, 0, "removed 0\t海\n", ""},
      {{"--list-games"}, 0, "", ""},
  };
  for (const auto& s : steps) {
    std::string line;
    for (const auto& a : s.args) line += a + " ";
    SCOPED_TRACE(line);
    std::ostringstream out, err;
    EXPECT_EQ(RunRegistryCommand(s.args, reg, out, err), s.status) << err.str();
    // Output is skipped only for a successful two-word --add-game step whose expected text is
    // empty, as for the sea game. Every other step's output is compared exactly.
    if (s.args.size() != 2 || s.args[0] != "--add-game" || s.status != 0 || !s.out.empty()) {
      std::string want = s.out;
      // Each {root} is replaced with the real folder; with r = "/tmp/x", "{root}/sea/" becomes
      // "/tmp/x/sea/".
      for (size_t p; (p = want.find("{root}")) != std::string::npos;) want.replace(p, 6, r);
      EXPECT_EQ(out.str(), want);
    }
    if (s.err.empty())
      EXPECT_EQ(err.str(), "");
    else
      EXPECT_NE(err.str().find(s.err), std::string::npos) << err.str();
  }
  // RegistryValue returns "(missing)" for an absent key, so this shows that KAZU is written as
  // "-1" even when the list ends empty.
  EXPECT_EQ(vtest::RegistryValue(reg, "KAZU"), "-1");
}

TEST(RegistryCommand, FailedWriteIsRefused) {
  VTEST_NEEDS_FILE_SIZE_LIMIT();
  const fs::path root = vtest::MakeFolder("registry-cli-fail", {});
  const fs::path reg = root / "vorane.ini";
  MakeMenu(root / "a", "A", "flow.txt");
  MakeMenu(root / "b", "B", "flow.txt");
  std::ostringstream out, err;
  ASSERT_EQ(RunRegistryCommand({"--add-game", (root / "a").string()}, reg, out, err), 0);
  const std::string before = vtest::ReadText(reg);
  {
    // Both the add and the remove must fail while full_disk is in scope; the scope closes before
    // the file is read again.
    vtest::FileSizeLimit full_disk(10);
    EXPECT_EQ(RunRegistryCommand({"--add-game", (root / "b").string()}, reg, out, err), 1);
    EXPECT_EQ(RunRegistryCommand({"--remove-game", "0"}, reg, out, err), 1);
  }
  // A refused write keeps the earlier registry bytes whole rather than leaving a truncated file.
  EXPECT_EQ(vtest::ReadText(reg), before);
  EXPECT_NE(err.str().find("cannot write the game registry " + reg.string()), std::string::npos)
      << err.str();
}

}  // namespace
}  // namespace vorane
