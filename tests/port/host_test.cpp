/*
 * Tests the shared host helpers: the missing-system-file text, WriteForPlayer's warning box when a
 * write fails, PlayerGain's level per sound group, and PlayedCentibels, which adds a gain to a
 * volume in centibels.
 */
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
  // The headless host's default writer succeeds here, so no box is opened.
  EXPECT_TRUE(WriteForPlayer(host, EngineFolder(dir) + "kept.txt", "x"));
  EXPECT_TRUE(host.boxes.empty());

  RefusingWriter refusing;
  // From here on, every write through the host fails.
  host.files = &refusing;
  EXPECT_FALSE(WriteForPlayer(host, "p", "x"));
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].kind, "warning");
  // The warning is the path followed by the fixed save-failure text.
  EXPECT_EQ(host.boxes[0].text, "p" + SJ("\n\nファイルを保存できませんでした. "
                                         "前のファイルはそのまま残っています.\n"
                                         "保存先のフォルダに書き込めるか確かめてください."));
}

// bgm and effect follow their own levels divided by 100, and every other item here follows the
// system level. Mute silences everything, and a default SoundLevels plays everything at full gain.
TEST(Host, ThePlayersLevelsGiveEachGroupItsGain) {
  SoundLevels levels;
  levels.bgm = 50;
  levels.effects = 25;
  levels.system = 0;
  struct Case {
    const char* item;
    double gain;
  } cases[] = {{"bgm", 0.5}, {"effect", 0.25}, {"beep", 0.0}, {"ng", 0.0},
               {"ok", 0.0},  {"select", 0.0},  {"true", 0.0}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(PlayerGain(levels, c.item), c.gain) << c.item;
  levels.muted = true;
  EXPECT_EQ(PlayerGain(levels, "bgm"), 0.0);
  EXPECT_EQ(PlayerGain(SoundLevels{}, "effect"), 1.0);
}

// The played value is the volume plus 2000·log10(gain), rounded and floored at -10000. For
// example, 0.5 adds -602, and -9000 with 0.1 reaches -11000, which floors to -10000. A gain of 0
// gives -10000.
TEST(Host, PlayedCentibelsAddTheGainInDecibels) {
  struct Case {
    int32_t centibels;
    double gain;
    int32_t played;
  } cases[] = {
      {0, 1.0, 0},          {-1000, 1.0, -1000},   {0, 0.5, -602},
      {-1000, 0.5, -1602},  {0, 0.1, -2000},       {0, 0.0, -10000},
      {-9000, 0.1, -10000}, {-10000, 1.0, -10000}, {-10500, 1.0, -10000},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PlayedCentibels(c.centibels, c.gain), c.played) << c.centibels << " x " << c.gain;
}

}  // namespace
}  // namespace vorane
