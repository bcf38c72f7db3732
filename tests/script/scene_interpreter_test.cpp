#include "script/scene_interpreter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/sjis.h"
#include "tests/support/game.h"

namespace vorane {
namespace {
namespace fs = std::filesystem;

// A shortcut's name becomes one file inside url\ and nothing else: names that
// would reach another folder, or that a NUL byte would cut short of their
// ".url" ending, are refused with the scene's line error.
TEST(SceneShortcuts, NamesThatWouldLeaveUrlFolderAreRefused) {
  const std::string refused = "ショートカット名にフォルダの区切りや「..」は使えません ( XFLAG ) .";
  struct Case {
    const char* what;
    std::string name;
  } cases[] = {
      {"parent folder", "..\\\\evil"},
      {"dots inside", "a..b"},
      {"slash", "a/b"},
      {"backslash", "a\\\\b"},
      {"drive colon", "c:x"},
      {"NUL byte", std::string("x\\0y", 3)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    vtest::TestGame e(
        vtest::Files{{"flow.txt", "#START\r\nXFLAG,s.txt,#S,1\r\nEND\r\n"},
                     {"s.txt", "#S\r\n@MAKE_URL," + c.name + ",http://example.com/\r\n}\r\n"}});
    e.RunTicks(3);
    const std::string err = e.ErrorUtf8();
    EXPECT_EQ(err.substr(err.size() - refused.size()), refused) << err;
    EXPECT_FALSE(fs::exists(e.dir / "url" / "x")) << "a file without its .url ending";
    EXPECT_FALSE(fs::exists(e.dir / "evil.url"));
  }
}

TEST(SceneShortcuts, AGoodNameWritesItsShortcut) {
  vtest::TestGame e(vtest::Files{{"flow.txt", "#START\r\nXFLAG,s.txt,#S,1\r\nEND\r\n"},
                                 {"s.txt", "#S\r\n@MAKE_URL,ホーム,http://example.com/\r\n}\r\n"}});
  e.RunTicks(3);
  std::ifstream in(e.dir / "url" / "ホーム.url", std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("[InternetShortcut]"), std::string::npos);
  EXPECT_NE(text.find("URL=http://example.com/"), std::string::npos);
}

}  // namespace
}  // namespace vorane
