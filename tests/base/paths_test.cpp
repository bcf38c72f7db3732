#include "base/paths.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "base/sjis.h"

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
    // Test programs run in parallel, also from other builds: a folder of our own.
    root_ = fs::path(testing::TempDir()) / ("vorane-paths-" + std::to_string(::getpid()));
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
