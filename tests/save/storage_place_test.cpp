#include "save/storage_place.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/paths.h"
#include "tests/support/game.h"

namespace vorane {
namespace {
namespace fs = std::filesystem;

TEST(StoragePlace, PerUserFolderIsNamedAfterTheGameAndItsWholePath) {
  const fs::path root = "/home/p/.local/share/vorane/saves";
  const fs::path a = PerUserFolder(root, "/usr/share/games/hill/");
  EXPECT_EQ(a.parent_path(), root);
  const std::string name = a.filename().string();
  ASSERT_EQ(name.size(), std::string("hill-").size() + 8) << name;
  EXPECT_EQ(name.rfind("hill-", 0), 0u) << name;
  EXPECT_EQ(name.find_first_not_of("0123456789abcdef", 5), std::string::npos) << name;
  // The same folder however it is written; another folder of the same name
  // elsewhere keeps its own saves.
  EXPECT_EQ(PerUserFolder(root, "/usr/share/games/hill"), a);
  EXPECT_EQ(PerUserFolder(root, "/usr/share/games/./hill/"), a);
  EXPECT_NE(PerUserFolder(root, "/opt/games/hill/"), a);
  EXPECT_EQ(PerUserFolder(root, "/opt/games/hill/").filename().string().rfind("hill-", 0), 0u);
}

TEST(StoragePlace, AGameThatCanBeWrittenKeepsItsFilesInItsOwnFolder) {
  const fs::path dir = vtest::MakeFolder("storage", {});
  const std::string game = EngineFolder(dir);
  for (const fs::path& root : {fs::path(), fs::path("/nowhere/saves")}) {
    const StoragePlace p = StoragePlaceFor(game, root);
    EXPECT_TRUE(p.in_game);
    EXPECT_EQ(p.save_folder, game + "save\\");
    EXPECT_EQ(p.url_folder, game + "url\\");
    EXPECT_EQ(ResolvePath(p.save_folder), dir / "save");
  }
  EXPECT_EQ(InGameSaveFolder(game), game + "save\\");
}

TEST(StoragePlace, AGameThatCannotBeWrittenKeepsItsFilesUnderTheSaveRoot) {
  // A folder that is not there cannot be written by anyone, root included.
  const fs::path dir = vtest::MakeFolder("storage-gone", {}) / "gone";
  const std::string game = EngineFolder(dir);
  EXPECT_FALSE(GameFolderWritable(game));
  const fs::path root = vtest::MakeFolder("storage-root", {});
  const StoragePlace p = StoragePlaceFor(game, root);
  EXPECT_FALSE(p.in_game);
  const fs::path own = PerUserFolder(root, dir);
  EXPECT_EQ(ResolvePath(p.save_folder), own / "");
  EXPECT_EQ(ResolvePath(p.url_folder), own / "url" / "");
  // Without a save root the game's own folder is named all the same (and a
  // write there fails and is told).
  EXPECT_TRUE(StoragePlaceFor(game, {}).in_game);
}

}  // namespace
}  // namespace vorane
