#include "base/paths.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "base/sjis.h"
#include "tests/support/scratch.h"

namespace vorane {
namespace {
namespace fs = std::filesystem;

TEST(Paths, BackslashBecomesSlashButNotInsideCharacters) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"scene\\a01.txt", "scene/a01.txt"},
      {"\x95\x5C\\x.bmp", "\x95\x5C/x.bmp"},             // 表 then a separator
      {"\x83\x5C\x83\x5C.txt", "\x83\x5C\x83\x5C.txt"},  // ソソ.txt: trail bytes stay
      {"a\\\\b", "a//b"},
  };
  for (const auto& c : cases) EXPECT_EQ(NormalizeSeparators(c.in), c.out);
}

class PathsOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = vtest::ScratchRoot() / "paths";
    fs::remove_all(root_);
    fs::create_directories(root_ / "Scene" / "Sub");
    std::ofstream(root_ / "Scene" / "Sub" / "A01.TXT") << "x";
    std::ofstream(root_ / "Scene" / "表.txt") << "y";
  }
  std::string Base() { return EngineFolder(root_); }
  fs::path root_;
};

TEST_F(PathsOnDisk, ResolvesAnyLetterCaseAndWindowsSeparators) {
  EXPECT_TRUE(FileExists(Base() + "scene\\sub\\a01.txt"));
  EXPECT_TRUE(FileExists(Base() + "SCENE/SUB/A01.txt"));
  EXPECT_EQ(ResolvePath(Base() + "scene\\sub\\a01.txt"), root_ / "Scene" / "Sub" / "A01.TXT");
  EXPECT_TRUE(FileExists(Base() + "scene\\" + Utf8ToSjis("表") + ".TXT"));
  EXPECT_FALSE(FileExists(Base() + "scene\\missing.txt"));
  EXPECT_FALSE(FileExists(Base() + "scene"));  // a folder is no file
  EXPECT_TRUE(FolderExists(Base() + "SCENE"));
}

TEST_F(PathsOnDisk, FindsFilesStoredUnderTheirShiftJisBytes) {
  // A game unpacked on Linux from a Windows archive may keep raw Shift_JIS names.
  std::string raw = Utf8ToSjis("背景");
  fs::create_directories(root_ / raw);
  std::ofstream(root_ / raw / "A.BMP") << "z";
  EXPECT_TRUE(FileExists(Base() + raw + "\\a.bmp"));
  EXPECT_EQ(ResolvePath(Base() + raw + "\\a.bmp"), root_ / raw / "A.BMP");
}

TEST_F(PathsOnDisk, TheFolderIsTakenAsItIsOnlyTheScriptPartIsFolded) {
  // The folder's own name is matched exactly: a folder "Game" is not found
  // through "game", while the script's part finds any letter case.
  fs::create_directories(root_ / "Game" / "Data");
  std::ofstream(root_ / "Game" / "Data" / "X.TXT") << "x";
  EXPECT_TRUE(FileExists(EngineFolder(root_ / "Game") + "data\\x.txt"));
  EXPECT_FALSE(FileExists(EngineFolder(root_ / "game") + "data\\x.txt"));
  // A backslash in the folder's name is a character of the name.
  fs::create_directories(root_ / "a\\b");
  std::ofstream(root_ / "a\\b" / "f.txt") << "y";
  EXPECT_EQ(ResolvePath(EngineFolder(root_ / "a\\b") + "F.TXT"), root_ / "a\\b" / "f.txt");
  EXPECT_FALSE(FolderExists(EngineFolder(root_ / "a") + "b"));
}

TEST_F(PathsOnDisk, OnlyRegularFilesAreRead) {
  ASSERT_EQ(::mkfifo((root_ / "fifo").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", root_ / "zero");
  fs::create_symlink(root_ / "Scene" / "Sub" / "A01.TXT", root_ / "link.txt");
  std::string got = "untouched";
  EXPECT_FALSE(ReadWholeFile(root_ / "fifo", &got));   // would block
  EXPECT_FALSE(ReadWholeFile(root_ / "zero", &got));   // would never end
  EXPECT_FALSE(ReadWholeFile(root_ / "Scene", &got));  // a folder
  EXPECT_FALSE(ReadWholeFile(root_ / "missing", &got));
  EXPECT_EQ(got, "untouched");
  EXPECT_TRUE(ReadWholeFile(root_ / "link.txt", &got));
  EXPECT_EQ(got, "x");
}

TEST_F(PathsOnDisk, ShiftJisFormsOfFoldersForFilesThatStoreThem) {
  std::string sjis;
  ASSERT_TRUE(OsPathToShiftJis(root_ / "ゲーム", &sjis));
  EXPECT_EQ(sjis, Utf8ToSjis((root_ / "ゲーム").string()));
  EXPECT_EQ(OsPathFromShiftJis(sjis), root_ / "ゲーム");
  EXPECT_FALSE(OsPathToShiftJis(root_ / "Téléchargements", &sjis));
  EXPECT_FALSE(OsPathToShiftJis(root_ / "🎮", &sjis));
  // A folder kept under its raw Shift_JIS bytes is found by those bytes.
  const std::string raw = Utf8ToSjis("背景");
  fs::create_directories(root_ / raw);
  EXPECT_EQ(OsPathFromShiftJis((root_ / raw).string()), root_ / raw);
}

// A process killed at any moment while it replaces a file leaves either the
// earlier file or the new one, never a mixture or a truncated file.
TEST_F(PathsOnDisk, AWriterKilledAtAnyMomentLeavesAWholeFile) {
  const fs::path p = root_ / "save.bin";
  const std::string earlier(3 << 20, 'a');
  const std::string newer(3 << 20, 'b');
  ASSERT_TRUE(WriteFileAtomic(p, earlier));
  for (int round = 0; round < 25; ++round) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (;;) {
        WriteFileAtomic(p, newer);
        WriteFileAtomic(p, earlier);
      }
    }
    ::usleep(static_cast<useconds_t>(1000 + 1700 * round));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    std::string got;
    ASSERT_TRUE(ReadWholeFile(p, &got));
    ASSERT_TRUE(got == earlier || got == newer) << "round " << round << ": " << got.size();
  }
}

// A full disk: the write fails, the earlier file stays, no temporary file is
// left behind. The child process gets a file-size limit below the new file.
TEST_F(PathsOnDisk, AFullDiskKeepsTheEarlierFile) {
  const fs::path p = root_ / "flags.mfg";
  ASSERT_TRUE(WriteFileAtomic(p, "earlier"));
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::_exit(WriteFileAtomic(p, std::string(100000, 'x')) ? 1 : 0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the write claimed success";
  std::string got;
  ASSERT_TRUE(ReadWholeFile(p, &got));
  EXPECT_EQ(got, "earlier");
  for (const auto& e : fs::directory_iterator(root_))
    EXPECT_EQ(e.path().filename().string().find("flags.mfg."), std::string::npos) << e.path();
}

TEST_F(PathsOnDisk, AtomicWriteReplacesWholeFile) {
  fs::path p = root_ / "out.bin";
  ASSERT_TRUE(WriteFileAtomic(p, "first"));
  ASSERT_TRUE(WriteFileAtomic(p, "2"));
  std::string got;
  ASSERT_TRUE(ReadWholeFile(p, &got));
  EXPECT_EQ(got, "2");
  EXPECT_FALSE(WriteFileAtomic(root_ / "no" / "such" / "dir" / "f", "x"));
}

}  // namespace
}  // namespace vorane
