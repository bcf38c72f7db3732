#include "port/host.h"

#include <gtest/gtest.h>

#include "base/sjtext.h"
#include "platform/headless/headless_host.h"
#include "tests/support/game.h"

namespace vorane {
namespace {

TEST(Host, SystemFileBoxText) {
  EXPECT_EQ(SystemFileBoxText("p"), SJ("システムファイル\n\rp\n\rが見つかりません."));
}

// A writer that refuses every file, as a read-only disk does.
class RefusingWriter : public FileWriter {
 public:
  bool WriteWhole(const std::filesystem::path&, std::string_view) override { return false; }
};

TEST(Host, WriteForPlayerTellsAFailureInAWarning) {
  const std::filesystem::path dir = vtest::MakeFolder("host-writes", {});
  HeadlessHost host;
  EXPECT_TRUE(WriteForPlayer(host, EngineFolder(dir) + "kept.txt", "x"));
  EXPECT_TRUE(host.boxes.empty());

  RefusingWriter refusing;
  host.files = &refusing;
  EXPECT_FALSE(WriteForPlayer(host, "p", "x"));
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].kind, "warning");
  EXPECT_EQ(host.boxes[0].text, "p" + SJ("\n\nファイルを保存できませんでした. "
                                         "前のファイルはそのまま残っています.\n"
                                         "保存先のフォルダに書き込めるか確かめてください."));
}

}  // namespace
}  // namespace vorane
