// Games live where players keep them: in folders named with accents, emoji,
// raw Shift_JIS bytes kept from an archive, or a backslash. vorane-run plays
// the same small game from each such folder, resolves the script's own names
// (backslashes, other letter case) under it, writes only inside it, and names
// it in messages as the operating system does. Menu files that are no regular
// files are refused at once.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/sjis.h"
#include "tests/support/json.h"
#include "tests/support/test_program.h"

namespace {
namespace fs = std::filesystem;

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string ShellQuote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

void WriteSjis(const fs::path& p, const std::string& utf8) {
  fs::create_directories(p.parent_path());
  std::string crlf;
  for (char c : utf8) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  std::ofstream(p, std::ios::binary) << vorane::Utf8ToSjis(crlf);
}

// The flow names its scene with a backslash and another letter case than the
// file on disk, and the scene marks its message flag: the game plays only when
// the script's part of each path is resolved under the folder.
void WriteGame(const fs::path& dir, const std::string& flow) {
  WriteSjis(dir / "game.vora3", "[GAME]\nTITLE=folders\nYSTART=flow.txt\n");
  WriteSjis(dir / "flow.txt", flow);
  WriteSjis(dir / "Scenes" / "Opening.txt", "#S\n@MEMO,こんにちは\n}\n");
}

struct Outcome {
  int status = -1;
  std::string err;
  vtest::Json state;
};

class GameFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::path(testing::TempDir()) / ("vorane-folders-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "players");
    fs::create_directories(root_ / "out");
    vtest::MakeTestProgram(root_ / "out" / "program");
  }
  void TearDown() override { fs::remove_all(root_); }

  // Plays the game; with `as_player` as a user who may not write where the
  // game is installed (root may write anywhere: it plays as "nobody").
  Outcome Play(const fs::path& game, const std::string& extra = "", bool as_player = false) {
    const fs::path out = root_ / "out";
    const bool drop_root = as_player && ::geteuid() == 0;
    std::string runner = VORANE_RUN_PATH;
    if (drop_root) {
      // The build may sit in a folder only its owner can enter (a lone clone
      // in a mktemp -d folder): the player runs a copy the test places where
      // anyone can reach it.
      const fs::path copy = root_ / "player-bin" / "vorane-run";
      if (!fs::exists(copy)) {
        fs::create_directories(copy.parent_path());
        fs::copy_file(VORANE_RUN_PATH, copy);
        fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
      }
      runner = copy.string();
    }
    std::string cmd =
        ShellQuote(runner) + " --program-dir " + ShellQuote((out / "program").string()) +
        " --state " + ShellQuote((out / "state.json").string()) + " " + extra + " " +
        ShellQuote(game.string()) + " >/dev/null 2>" + ShellQuote((out / "stderr.txt").string());
    fs::remove(out / "state.json");
    fs::remove(out / "stderr.txt");
    // A hang would block the suite: the run is limited to 20 s.
    cmd = "timeout 20 " + cmd;
    int raw;
    if (drop_root) {
      const pid_t child = ::fork();
      if (child == 0) {
        const gid_t nobody_group = 65534;
        if (::setgroups(1, &nobody_group) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
          ::_exit(127);
        ::execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
      }
      ::waitpid(child, &raw, 0);
    } else {
      raw = std::system(cmd.c_str());
    }
    Outcome r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.err = ReadFile(out / "stderr.txt");
    if (fs::exists(out / "state.json")) r.state = vtest::ParseJson(ReadFile(out / "state.json"));
    return r;
  }

  fs::path root_;
};

struct FolderCase {
  const char* what;
  std::string name;   // the folder's bytes as the file system holds them
  std::string shown;  // how messages name it
};

const std::vector<FolderCase>& Folders() {
  static const std::vector<FolderCase> cases = {
      {"accents", "Téléchargements", "Téléchargements"},
      {"emoji", "jeux 🎮 2026", "jeux 🎮 2026"},
      // ゲーム kept as the raw Shift_JIS bytes of a Windows archive.
      {"raw Shift_JIS", "\x83\x51\x81\x5B\x83\x80", "ゲーム"},
      {"backslash", "a\\b", "a\\b"},
  };
  return cases;
}

TEST_F(GameFolders, PlayFromEveryFolderAndWriteOnlyInside) {
  int serial = 0;
  for (const auto& c : Folders()) {
    SCOPED_TRACE(c.what);
    const fs::path home = root_ / ("home" + std::to_string(++serial));
    const fs::path game = home / c.name / "game";
    WriteGame(game, "#START\nXFLAG,scenes\\OPENING.TXT,#S,7\nEND\n");
    Outcome r = Play(game);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.state["ended"].b);
    ASSERT_EQ(r.state["message_flags"].arr.size(), 1u);
    EXPECT_EQ(r.state["message_flags"][0].i(), 7);
    EXPECT_EQ(r.state["memo"][0].str, "こんにちは");
    // The read flags and the memo are kept in the game's own save folder...
    EXPECT_TRUE(fs::is_regular_file(game / "save" / "mesflag.mfg"));
    EXPECT_TRUE(fs::is_regular_file(game / "save" / "usermemo.txt"));
    // ...and nothing is written anywhere else among the player's folders.
    for (const auto& e : fs::recursive_directory_iterator(home)) {
      if (!e.is_regular_file()) continue;
      const std::string rel = fs::relative(e.path(), game).string();
      EXPECT_FALSE(rel.rfind("..", 0) == 0) << "written outside the game: " << e.path();
    }
  }
}

TEST_F(GameFolders, MessagesNameTheFolderAsTheSystemDoes) {
  for (const auto& c : Folders()) {
    SCOPED_TRACE(c.what);
    const fs::path game = root_ / "players" / c.name / "lost";
    WriteGame(game, "#START\nYFLAG,Missing\\Part2.txt,#A\n");
    Outcome r = Play(game);
    EXPECT_EQ(r.status, 3);
    const std::string shown =
        (root_ / "players").string() + "/" + c.shown + "/lost/Missing\\Part2.txt";
    EXPECT_EQ(r.err, shown + "\n\nファイルが見つかりません.\n");
    EXPECT_EQ(r.state["error"].str, shown + "\n\nファイルが見つかりません.");
  }
}

TEST_F(GameFolders, MenuFilesThatAreNoRegularFilesAreRefusedAtOnce) {
  const fs::path fifo_game = root_ / "players" / "fifo";
  fs::create_directories(fifo_game);
  ASSERT_EQ(::mkfifo((fifo_game / "game.vora3").c_str(), 0600), 0);
  const fs::path zero_game = root_ / "players" / "zero";
  fs::create_directories(zero_game);
  fs::create_symlink("/dev/zero", zero_game / "game.vora3");

  const struct {
    const char* what;
    fs::path given;
  } cases[] = {
      {"a FIFO in the folder", fifo_game},
      {"a FIFO given as the menu file", fifo_game / "game.vora3"},
      {"a link to /dev/zero in the folder", zero_game},
      {"a link to /dev/zero given as the menu file", zero_game / "game.vora3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Outcome r = Play(c.given);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("not a regular file"), std::string::npos) << r.err;
  }
}

TEST_F(GameFolders, AScriptFileThatIsNoRegularFileIsNotFound) {
  const fs::path game = root_ / "players" / "odd";
  WriteGame(game, "#START\nXFLAG,fifo.txt,#S,1\nEND\n");
  ASSERT_EQ(::mkfifo((game / "fifo.txt").c_str(), 0600), 0);
  Outcome r = Play(game);
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.state["error"].str, game.string() + "/fifo.txt\n\nファイルが見つかりません.");
}

TEST_F(GameFolders, SavesThatCannotBeWrittenAreToldAndTheGameGoesOn) {
  // "save" is a plain file, so the save folder cannot exist.
  const fs::path game = root_ / "players" / "blocked";
  WriteGame(game,
            "#START\nSAVE,flow.txt,#AFTER,はじめ\nYFLAG,flow.txt,#AFTER\n"
            "#AFTER\nXFLAG,scenes\\opening.txt,#S,2\nEND\n");
  std::ofstream(game / "save") << "not a folder";
  Outcome r = Play(game, "--save-on-prompt new");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.state["ended"].b);
  EXPECT_EQ(ReadFile(game / "save"), "not a folder");
  std::vector<std::string> named;
  for (const auto& b : r.state["boxes"].arr) {
    const std::string& text = b["text"].str;
    if (b["kind"].str != "warning" || text.rfind("ゲームが終了しました.", 0) == 0) continue;
    EXPECT_NE(text.find("ファイルを保存できませんでした."), std::string::npos) << text;
    named.push_back(text.substr(0, text.find('\n')));
  }
  const std::string save = game.string() + "/save\\";
  for (const char* file : {"mesflag.mfg", "usermemo.txt", "1.sav"}) {
    bool told = false;
    for (const auto& n : named) told |= n == save + file;
    EXPECT_TRUE(told) << file;
  }
}

// Takes the write permission from every file and folder under `dir`, or
// gives the owner's back.
void SetWritable(const fs::path& dir, bool writable) {
  const fs::perms which =
      writable ? fs::perms::owner_write
               : fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  const auto how = writable ? fs::perm_options::add : fs::perm_options::remove;
  fs::permissions(dir, which, how);
  for (const auto& e : fs::recursive_directory_iterator(dir)) fs::permissions(e.path(), which, how);
}

// A game installed where the player cannot write plays, saves and loads: its
// saves, read flags, memo and game.ini go to a folder of its own under the
// save root, which the log names once, and the next play finds them there.
TEST_F(GameFolders, AReadOnlyGameKeepsItsFilesUnderTheSaveRoot) {
  const fs::path game = root_ / "players" / "installed" / "games" / "hill";
  WriteGame(game,
            "#START\n$1 = 旅人\nSAVE,flow.txt,#AFTER,はじめ\nYFLAG,flow.txt,#AFTER\n"
            "#AFTER\nXFLAG,scenes\\opening.txt,#S,2\nEND\n");
  const fs::path saves = root_ / "saves";
  fs::create_directories(saves);
  // The player may write the save root and the output of the runs, nothing else.
  fs::permissions(saves, fs::perms::all);
  fs::permissions(root_ / "out", fs::perms::all);
  SetWritable(game, false);
  const std::string save_dir = "--save-dir " + ShellQuote(saves.string());

  Outcome first = Play(game, save_dir + " --save-on-prompt new", true);
  EXPECT_EQ(first.status, 0) << first.err;
  EXPECT_TRUE(first.state["ended"].b);
  EXPECT_FALSE(fs::exists(game / "save"));
  std::vector<fs::path> kept;
  for (const auto& e : fs::directory_iterator(saves)) kept.push_back(e.path());
  ASSERT_EQ(kept.size(), 1u);
  const std::string name = kept[0].filename().string();
  EXPECT_TRUE(name.rfind("hill-", 0) == 0 && name.size() == 13) << name;
  for (const char* file : {"1.sav", "game.ini", "mesflag.mfg", "usermemo.txt"})
    EXPECT_TRUE(fs::is_regular_file(kept[0] / file)) << file;
  ASSERT_EQ(first.state["saves"].arr.size(), 1u);
  EXPECT_EQ(first.state["saves"][0]["file"].str, "1.sav");
  EXPECT_EQ(first.state["game_ini"]["COMMENT"]["1"].str, "▼2026/12/15 12:00:00 : はじめ");
  const std::string told = "the game folder " + game.string() + "/ cannot be written";
  EXPECT_NE(first.err.find(told), std::string::npos) << first.err;
  EXPECT_EQ(first.err.find(told), first.err.rfind(told)) << "said more than once";
  EXPECT_NE(first.err.find(kept[0].string()), std::string::npos) << first.err;

  // The load dialog lists the save kept there; the read flags come back too.
  std::ofstream(root_ / "out" / "input.txt") << "1 menu mn_load\n";
  Outcome second = Play(game,
                        save_dir + " --load-on-prompt 1 --input " +
                            ShellQuote((root_ / "out" / "input.txt").string()),
                        true);
  EXPECT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(second.state["string_flags"][0].str, "旅人");
  EXPECT_EQ(second.state["scene_seen"].i(), 1);  // the scene was read in the first play
  EXPECT_FALSE(fs::exists(game / "save"));
  SetWritable(game, true);
}

}  // namespace
