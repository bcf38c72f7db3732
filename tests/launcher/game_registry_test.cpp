/*
 * Tests the menu registry kept as an INI file under [MENU], where KAZU holds the last index and
 * TITLE_k, PATH_k and YSTART_k describe entry k, along with where that file lives and how a game
 * menu file is found. Each test builds game folders with MakeMenu, calls Load before Add, Remove
 * or StartOf, and checks the returned status and message as well as the file's text. A second
 * GameRegistry is often opened on the same file to prove that what was written reads back.
 * Messages come back as Shift_JIS and are compared after SjisToUtf8.
 */
#include "launcher/game_registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "base/paths.h"
#include "base/sjis.h"
#include "launcher/game_menu_file.h"
#include "tests/launcher/registry_fixture.h"
#include "tests/support/write_failure.h"

namespace vorane {
namespace {
namespace fs = std::filesystem;
using vtest::MakeMenu;
using vtest::RegistryValue;
using Status = GameRegistry::AddStatus;

// One registry runs through all the steps in order, so each step's expected status and index
// depend on the steps before it. A refused add must leave last_index and KAZU where they were:
// after the three adds they stay 2 through all four refusals.
TEST(GameRegistry, AddRefusalsAndDuplicates) {
  const fs::path root = vtest::MakeFolder("registry-add", {});
  const fs::path reg = root / "program" / "vorane.ini";
  const fs::path a = MakeMenu(root / "a", "森の館", "flow.txt");
  // This writes copy.vora3 into folder a itself, so its title and start file match entry 0. It
  // counts as a duplicate even though the menu file is a different one.
  const fs::path a_again = MakeMenu(root / "a", "森の館", "flow.txt", "copy.vora3");
  // Same title but another folder, so its start file differs and it is added as index 1.
  const fs::path a_other_start = MakeMenu(root / "a2", "森の館", "flow.txt");
  const fs::path b = MakeMenu(root / "b", "海", "script\\start.txt");
  // A missing title and the start "NONE" are each refused as kNotAGame, just like a menu file that
  // does not exist.
  const fs::path no_title = MakeMenu(root / "c", nullptr, "flow.txt");
  const fs::path none_start = MakeMenu(root / "d", "名前", "NONE");
  // The folder name holds a character with no Shift_JIS form, so the entry cannot be stored and is
  // refused before anything is written.
  const fs::path emoji = MakeMenu(root / "ゲーム😀", "絵文字", "flow.txt");
  struct Step {
    fs::path file;
    Status status;
    std::string message;  // UTF-8; {root} for the folder
    // The index of the last entry after this step, checked both through last_index() and as the
    // file's KAZU.
    int last_index;
  };
  // The shared tail of every not-a-game message, appended to the path of the refused menu file.
  const std::string refused = " に書かれた情報は\n正しい書式で記述されていません.";
  const std::vector<Step> steps = {
      {a, Status::kAdded,
       "ゲームファイルをメニューに登録しました.\n\nゲームタイトル = 森の館\n"
       "ゲームフォルダ = {root}/a/\n開始ファイル = {root}/a/flow.txt\n\n"
       "ゲームのデータは {root}/a/save\\ に記録されます.",
       0},
      // The same title and start file, from another menu file of the folder.
      {a_again, Status::kDuplicate,
       "ゲームタイトル = 森の館\n開始ファイル = {root}/a/flow.txt\n\n"
       "...このゲームは、既に登録されています.",
       0},
      {a_other_start, Status::kAdded, "", 1},  // same title, other start file
      {b, Status::kAdded, "", 2},
      {no_title, Status::kNotAGame, "{root}/c/game.vora3" + refused, 2},
      {none_start, Status::kNotAGame, "{root}/d/game.vora3" + refused, 2},
      {root / "missing" / "game.vora3", Status::kNotAGame, "{root}/missing/game.vora3" + refused,
       2},
      {emoji, Status::kFolderNotShiftJis,
       "{root}/ゲーム😀 のフォルダ名は\nShift_JIS の文字で書き表せないため登録できません.", 2},
  };
  // Loading a registry file that does not exist yet gives an empty list rather than an error.
  GameRegistry r(reg);
  r.Load();
  EXPECT_TRUE(r.entries().empty());
  for (const auto& s : steps) {
    SCOPED_TRACE(s.file.string());
    const GameRegistry::AddResult got = r.Add(s.file);
    EXPECT_EQ(got.status, s.status);
    if (!s.message.empty()) {
      std::string want = s.message;
      // Puts the test folder in place of each {root}; 6 is the length of "{root}".
      for (size_t p; (p = want.find("{root}")) != std::string::npos;)
        want.replace(p, 6, root.string());
      EXPECT_EQ(SjisToUtf8(got.message), want);
    }
    EXPECT_EQ(r.last_index(), s.last_index);
    EXPECT_EQ(RegistryValue(reg, "KAZU"), std::to_string(s.last_index));
  }
  // Every value between double quotes; game folders as Shift_JIS bytes.
  const std::string text = vtest::ReadText(reg);
  // Values are Shift_JIS bytes inside double quotes, so the expected text is built with
  // Utf8ToSjis. PATH ends with a slash, and YSTART is that folder followed by the start file
  // exactly as the menu wrote it, backslash included.
  EXPECT_NE(text.find("TITLE_0=\"" + Utf8ToSjis("森の館") + "\""), std::string::npos) << text;
  EXPECT_NE(text.find("PATH_2=\"" + Utf8ToSjis((root / "b").string()) + "/\""), std::string::npos);
  EXPECT_NE(text.find("YSTART_2=\"" + Utf8ToSjis((root / "b").string()) + "/script\\start.txt\""),
            std::string::npos);
  EXPECT_NE(text.find("KAZU=2"), std::string::npos);

  // Reading the file afresh finds three entries with a2 at index 1 and the sea game at index 2, so
  // the refused adds left no gaps.
  GameRegistry again(reg);
  again.Load();
  ASSERT_EQ(again.entries().size(), 3u);
  EXPECT_EQ(SjisToUtf8(again.entries()[2].title), "海");
  EXPECT_EQ(SjisToUtf8(again.entries()[1].folder), (root / "a2").string() + "/");
}

// The table holds indices 0 to 99. The 101st add is refused as kFull with its own message, and
// KAZU stays at 99.
TEST(GameRegistry, HundredGamesAndNoMore) {
  const fs::path root = vtest::MakeFolder("registry-full", {});
  GameRegistry r(root / "vorane.ini");
  r.Load();
  for (int i = 0; i < 100; ++i) {
    const fs::path f = MakeMenu(root / ("g" + std::to_string(i)), "G", "flow.txt");
    ASSERT_EQ(r.Add(f).status, Status::kAdded) << i;
  }
  const GameRegistry::AddResult full = r.Add(MakeMenu(root / "g100", "G", "flow.txt"));
  EXPECT_EQ(full.status, Status::kFull);
  EXPECT_EQ(SjisToUtf8(full.message), "メニューはこれ以上増やせません.");
  EXPECT_EQ(RegistryValue(root / "vorane.ini", "KAZU"), "99");

  // A hand-edited KAZU beyond the table reads the 101 entries it holds.
  std::string text = "[MENU]\r\nKAZU=150\r\n";
  // KAZU=150 with 151 titles loads only 101 entries, indices 0 to 100. Index 100 has no PATH key
  // and reads its folder as "NASI". Because the registry already holds more than 100 entries, Add
  // reports kFull.
  for (int k = 0; k <= 150; ++k) text += "TITLE_" + std::to_string(k) + "=\"T\"\r\n";
  std::ofstream(root / "big.ini", std::ios::binary) << text;
  GameRegistry big(root / "big.ini");
  big.Load();
  EXPECT_EQ(big.entries().size(), 101u);
  EXPECT_EQ(big.entries()[100].folder, "NASI");
  EXPECT_EQ(big.Add(MakeMenu(root / "g101", "G", "flow.txt")).status, Status::kFull);
}

// Each case starts from a fresh folder holding A, B and C at indices 0 to 2 and removes one index.
// Later entries move down: removing 0 leaves B at 0, C at 1 and KAZU=1. An index outside 0..2,
// such as 5 or -1, still returns true and keeps all three.
TEST(GameRegistry, RemoveRenumbersAndDeletesTheLastKeys) {
  struct Case {
    int removed;
    std::vector<std::string> titles;
  };
  const Case cases[] = {{0, {"B", "C"}},
                        {1, {"A", "C"}},
                        {2, {"A", "B"}},
                        {5, {"A", "B", "C"}},
                        {-1, {"A", "B", "C"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.removed);
    const fs::path root = vtest::MakeFolder("registry-remove", {});
    const fs::path reg = root / "vorane.ini";
    GameRegistry r(reg);
    r.Load();
    for (const char* t : {"A", "B", "C"}) r.Add(MakeMenu(root / t, t, "flow.txt"));
    EXPECT_TRUE(r.Remove(c.removed));
    GameRegistry back(reg);
    back.Load();
    std::vector<std::string> titles;
    for (const auto& e : back.entries()) titles.push_back(e.title);
    EXPECT_EQ(titles, c.titles);
    const int last = static_cast<int>(c.titles.size()) - 1;
    EXPECT_EQ(RegistryValue(reg, "KAZU"), std::to_string(last));
    for (int k = 0; k <= last; ++k) {
      EXPECT_EQ(RegistryValue(reg, "PATH_" + std::to_string(k)),
                (root / c.titles[static_cast<size_t>(k)]).string() + "/");
      EXPECT_EQ(RegistryValue(reg, "YSTART_" + std::to_string(k)),
                (root / c.titles[static_cast<size_t>(k)]).string() + "/flow.txt");
    }
    // The keys one past the new last index must be deleted, not left stale: after removing one of
    // three, TITLE_2, YSTART_2 and PATH_2 read as "(missing)".
    for (const char* key : {"TITLE_", "YSTART_", "PATH_"})
      EXPECT_EQ(RegistryValue(reg, key + std::to_string(last + 1)), "(missing)");
  }
}

TEST(GameRegistry, StartHandsTheGameToTheEngine) {
  const fs::path root = vtest::MakeFolder("registry-start", {});
  GameRegistry r(root / "vorane.ini");
  r.Load();
  // The start file is given with a backslash and a subfolder. StartOf keeps that part as written
  // and appends it to the engine form of the folder.
  ASSERT_EQ(r.Add(MakeMenu(root / "ゲーム", "館", "scene\\flow.txt")).status, Status::kAdded);
  const GameRegistry::Start s = r.StartOf(0);
  EXPECT_EQ(SjisToUtf8(s.title), "館");
  EXPECT_EQ(s.folder, EngineFolder(root / "ゲーム"));
  EXPECT_EQ(s.start_file, EngineFolder(root / "ゲーム") + "scene\\flow.txt");

  // A folder kept under its Shift_JIS name is found as the file system has it.
  const std::string raw_name = Utf8ToSjis("館");
  // This folder's name on disk is the raw Shift_JIS bytes, and the hand-written registry names it
  // with the same bytes. StartOf must resolve to that existing folder.
  fs::create_directories(root / raw_name);
  std::ofstream(root / "raw.ini", std::ios::binary)
      << "[MENU]\r\nKAZU=0\r\nTITLE_0=\"t\"\r\nYSTART_0=\"" << Utf8ToSjis(root.string()) << "/"
      << raw_name << "/f.txt\"\r\nPATH_0=\"" << Utf8ToSjis(root.string()) << "/" << raw_name
      << "/\"\r\n";
  GameRegistry raw(root / "raw.ini");
  raw.Load();
  const GameRegistry::Start rs = raw.StartOf(0);
  EXPECT_EQ(rs.folder, EngineFolder(root / raw_name));
  EXPECT_EQ(rs.start_file, rs.folder + "f.txt");

  // Entries are not checked: "NASI" starts like any other.
  std::ofstream(root / "nasi.ini", std::ios::binary) << "[MENU]\r\nKAZU=0\r\n";
  // KAZU=0 with no other keys loads one entry whose title reads "NASI", and StartOf returns it
  // unchecked.
  GameRegistry nasi(root / "nasi.ini");
  nasi.Load();
  ASSERT_EQ(nasi.entries().size(), 1u);
  EXPECT_EQ(nasi.StartOf(0).title, "NASI");
}

TEST(GameRegistry, FailedWriteKeepsTheOldFile) {
  VTEST_NEEDS_FILE_SIZE_LIMIT();
  const fs::path root = vtest::MakeFolder("registry-fail", {});
  const fs::path reg = root / "vorane.ini";
  GameRegistry r(reg);
  r.Load();
  ASSERT_EQ(r.Add(MakeMenu(root / "a", "A", "flow.txt")).status, Status::kAdded);
  ASSERT_EQ(r.Add(MakeMenu(root / "b", "B", "flow.txt")).status, Status::kAdded);
  const std::string before = vtest::ReadText(reg);
  const fs::path c = MakeMenu(root / "c", "C", "flow.txt");
  {
    // While the 10-byte file size limit is in force the registry cannot be rewritten. Add reports
    // kWriteFailed and Remove returns false, and afterwards both the file's text and the entries
    // in memory must be as they were.
    vtest::FileSizeLimit full_disk(10);
    EXPECT_EQ(r.Add(c).status, Status::kWriteFailed);
    EXPECT_FALSE(r.Remove(0));
  }
  EXPECT_EQ(vtest::ReadText(reg), before);
  EXPECT_EQ(r.entries().size(), 2u);  // nothing changed in memory either
  EXPECT_EQ(r.entries()[0].title, "A");

  // A registry that is there but cannot be read is not replaced.
  fs::create_directories(root / "dir.ini" / "x");
  // dir.ini is a folder: it exists but cannot be read as a file. Add reports kWriteFailed and
  // leaves the folder and its content in place.
  GameRegistry unreadable(root / "dir.ini");
  unreadable.Load();
  EXPECT_EQ(unreadable.Add(MakeMenu(root / "d", "D", "flow.txt")).status, Status::kWriteFailed);
  EXPECT_TRUE(fs::is_directory(root / "dir.ini" / "x"));

  // A registry in a folder not made yet: the folder is made.
  GameRegistry fresh(root / "config" / "vorane" / "vorane.ini");
  // Add creates the missing config/vorane folders before writing the file.
  fresh.Load();
  EXPECT_EQ(fresh.Add(MakeMenu(root / "e", "E", "flow.txt")).status, Status::kAdded);
}

// Sets, or with nullopt unsets, an environment variable for the object's lifetime, and restores
// the earlier value or its absence when destroyed. Instances nest, so the one inside the loop is
// undone before the next case. name_ keeps only the pointer, so the string it points to must
// outlive the object; the tests pass literals.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// The file sits beside the program when that folder can be written to. Otherwise it goes under
// XDG_CONFIG_HOME when that is an absolute path, and under HOME/.config when the variable is
// unset, empty or relative.
TEST(GameRegistry, LivesBesideTheProgramOrInTheConfigFolder) {
  const fs::path root = vtest::MakeFolder("registry-where", {});
  struct Case {
    fs::path program;
    std::optional<std::string> xdg;
    fs::path expected;
  };
  const Case cases[] = {
      {root, "/cfg", root / "vorane.ini"},
      // A folder the program cannot write to (here: one that is not there).
      {root / "not-there", "/cfg", "/cfg/vorane/vorane.ini"},
      {root / "not-there", std::nullopt, "/home/player/.config/vorane/vorane.ini"},
      {root / "not-there", "relative", "/home/player/.config/vorane/vorane.ini"},
      {root / "not-there", "", "/home/player/.config/vorane/vorane.ini"},
  };
  ScopedEnv home("HOME", "/home/player");
  for (const auto& c : cases) {
    ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
    EXPECT_EQ(RegistryFileFor(c.program), c.expected) << c.program << " " << c.xdg.value_or("-");
  }
}

// A menu file can be given directly or through its folder. In a folder, game.vora3 is found
// whatever its letter case, even beside another .vora3 file, or else the only .vora3 file is
// taken. Two other .vora3 files, none at all, a missing path or a non-regular file each fail with
// a reason.
TEST(GameMenuFile, Locate) {
  const fs::path root = vtest::MakeFolder("menu-locate", {});
  MakeMenu(root / "upper", "T", "f", "GAME.VORA3");
  MakeMenu(root / "upper", "T", "f", "other.vora3");
  MakeMenu(root / "single", "T", "f", "mygame.vora3");
  MakeMenu(root / "two", "T", "f", "a.vora3");
  MakeMenu(root / "two", "T", "f", "b.vora3");
  fs::create_directories(root / "empty");
  fs::create_directories(root / "dirmenu" / "game.vora3");
  struct Case {
    fs::path given;
    std::optional<fs::path> found;
    const char* why;
  };
  const Case cases[] = {
      {root / "upper", root / "upper" / "GAME.VORA3", ""},
      {root / "single", root / "single" / "mygame.vora3", ""},
      {root / "two" / "b.vora3", root / "two" / "b.vora3", ""},
      {root / "two", std::nullopt, "no game.vora3 in"},
      {root / "empty", std::nullopt, "no game.vora3 in"},
      {root / "nowhere", std::nullopt, "no game menu file or folder at"},
      {root / "dirmenu", std::nullopt, "is not a regular file"},
      {"/dev/null", std::nullopt, "is not a regular file"},
  };
  for (const auto& c : cases) {
    fs::path got;
    std::string why;
    // The return value says whether a file was found; on failure only a substring of the reason is
    // checked.
    EXPECT_EQ(LocateGameMenuFile(c.given, &got, &why), c.found.has_value()) << c.given;
    if (c.found)
      EXPECT_EQ(got, *c.found);
    else
      EXPECT_NE(why.find(c.why), std::string::npos) << why;
  }
  EXPECT_EQ(SjisToUtf8(ReadGameMenu(root / "single" / "mygame.vora3").title), "T");
  // Reading a menu file that does not exist gives a menu whose Valid() is false.
  EXPECT_FALSE(ReadGameMenu(root / "nowhere").Valid());
}

}  // namespace
}  // namespace vorane
