/*
 * Checks the player's settings file. It covers the text that FormatPlayerSettings writes and
 * ParsePlayerSettings reads back, and how hand-written, newer, broken and foreign texts are taken.
 * It also covers how PlayerSettingsFile loads and saves that text on disk. Parsing reports whether
 * the text is ours and adds a note for each thing it passed over. Loading turns problems into log
 * lines and falls back to the defaults. A foreign file is kept untouched until a save sets it
 * aside beside ours.
 */
#include "engine/player_settings.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/paths.h"
#include "tests/support/game.h"

namespace vorane {
namespace {
namespace fs = std::filesystem;

// Settings with several fields set, used as a second round-trip case and as the stale starting
// value that parsing must overwrite.
PlayerSettings Changed() {
  PlayerSettings s;
  s.text_speed = TextSpeed::kInstant;
  s.auto_base_ms = 900;
  s.auto_per_char_ms = 0;
  s.levels = {10, 0, 100, true};
  s.copy_pages = true;
  return s;
}

TEST(PlayerSettings, TheFileTextReadsBackAsWritten) {
  for (const PlayerSettings& s : {PlayerSettings{}, Changed()}) {
    PlayerSettings read;
    std::vector<std::string> notes;
    ASSERT_TRUE(ParsePlayerSettings(FormatPlayerSettings(s), &read, &notes));
    EXPECT_EQ(read, s);
    EXPECT_TRUE(notes.empty());
  }
  // Each speed must come back from the name it is written under.
  for (TextSpeed speed :
       {TextSpeed::kInstant, TextSpeed::kHalf, TextSpeed::kNormal, TextSpeed::kDouble}) {
    TextSpeed back = TextSpeed::kNormal;
    ASSERT_TRUE(TextSpeedNamed(TextSpeedName(speed), &back));
    EXPECT_EQ(back, speed);
  }
}

TEST(PlayerSettings, WhatIsReadFromTextsOfAllKinds) {
  PlayerSettings bgm_40;
  bgm_40.levels.bgm = 40;
  // notes counts what was passed over. In the bad-value case each of the six lines after bgm_level
  // adds one, so 101 and -1 lie outside the accepted range and 1e3 is not taken as a number.
  struct Case {
    const char* name;
    std::string text;
    bool ours;
    PlayerSettings want;
    size_t notes;
  } cases[] = {
      {"written by hand, CRLF, comments and spaces",
       "; mine\r\n[player]\r\n# a note\r\n  bgm_level = 40 \r\n", true, bgm_40, 0},
      {"a key of a newer version is passed over", "[player]\nbgm_level=40\nsparkle=on\n", true,
       bgm_40, 0},
      {"keys of another section are not ours", "[other]\nbgm_level=7\n[player]\nbgm_level=40\n",
       true, bgm_40, 0},
      {"a bad value keeps its default, the rest is taken",
       "[player]\nbgm_level=40\nsystem_level=101\neffects_level=-1\ntext_speed=fast\nmuted=2\n"
       "auto_base_ms=1e3\nnonsense line\n",
       true, bgm_40, 6},
      {"an empty file", "", false, PlayerSettings{}, 1},
      {"another program's INI", "[General]\nbgm_level=40\n", false, PlayerSettings{}, 1},
      {"bytes that are no text", std::string("[player]\nbgm_level=40\n\0\x01", 24), false,
       PlayerSettings{}, 1},
  };
  // Starting from Changed() shows that parsing resets every field it does not read to its default,
  // even when the text is rejected as not ours.
  for (const Case& c : cases) {
    PlayerSettings read = Changed();
    std::vector<std::string> notes;
    EXPECT_EQ(ParsePlayerSettings(c.text, &read, &notes), c.ours) << c.name;
    EXPECT_EQ(read, c.want) << c.name;
    EXPECT_EQ(notes.size(), c.notes) << c.name;
  }
}

TEST(PlayerSettings, TheFileIsReadWrittenAndAForeignOneIsSetAside) {
  const fs::path dir = vtest::MakeFolder("player-settings", {});
  const fs::path file = dir / "config" / "vorane" / "settings.ini";

  // None yet: the defaults, and nothing said.
  PlayerSettingsFile settings(file);
  std::vector<std::string> log;
  // With no file there are the defaults and no log line, and Save then creates the missing
  // config/vorane folders.
  EXPECT_EQ(settings.Load(&log), PlayerSettings{});
  EXPECT_TRUE(log.empty());
  std::string why;
  ASSERT_TRUE(settings.Save(Changed(), &why)) << why;
  EXPECT_EQ(PlayerSettingsFile(file).Load(&log), Changed());
  EXPECT_TRUE(log.empty());

  // Another program's file is left alone until the settings change, then
  // kept beside ours.
  const std::string foreign = "[General]\ngeometry=@ByteArray(x)\n";
  ASSERT_TRUE(WriteFileAtomic(file, foreign));
  PlayerSettingsFile again(file);
  // A file without our section loads as the defaults with one log line, and it stays byte for byte
  // as it was.
  EXPECT_EQ(again.Load(&log), PlayerSettings{});
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("is not one of ours"), std::string::npos) << log[0];
  std::string kept;
  ASSERT_TRUE(ReadWholeFile(file, &kept));
  EXPECT_EQ(kept, foreign);
  // Saving moves the foreign text to settings.ini.foreign beside ours, so the next load finds our
  // file and logs nothing.
  ASSERT_TRUE(again.Save(PlayerSettings{}, &why)) << why;
  ASSERT_TRUE(ReadWholeFile(fs::path(file.string() + ".foreign"), &kept));
  EXPECT_EQ(kept, foreign);
  log.clear();
  EXPECT_EQ(PlayerSettingsFile(file).Load(&log), PlayerSettings{});
  EXPECT_TRUE(log.empty());
}

TEST(PlayerSettings, AFileThatCannotBeWrittenIsToldAndNothingIsLost) {
  // A folder stands where the file would go: nothing can replace it.
  const fs::path dir = vtest::MakeFolder("player-settings-blocked", {{"settings.ini/mine", "x"}});
  PlayerSettingsFile settings(dir / "settings.ini");
  std::string why;
  // Save fails and says why. The folder and its file survive, and loading from that path gives the
  // defaults with one log line.
  EXPECT_FALSE(settings.Save(Changed(), &why));
  EXPECT_NE(why.find("cannot write"), std::string::npos) << why;
  std::string kept;
  ASSERT_TRUE(ReadWholeFile(dir / "settings.ini" / "mine", &kept));
  EXPECT_EQ(kept, "x");
  std::vector<std::string> log;
  EXPECT_EQ(settings.Load(&log), PlayerSettings{});
  EXPECT_EQ(log.size(), 1u);
}

TEST(PlayerSettings, TheDefaultPlaceFollowsXdgConfigHome) {
  // The variable is saved here and put back at the end, so later tests in the same process see
  // what they started with.
  const char* old_xdg = std::getenv("XDG_CONFIG_HOME");
  const std::string saved = old_xdg ? old_xdg : "";
  setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
  EXPECT_EQ(DefaultPlayerSettingsPath(), fs::path("/tmp/cfg/vorane/settings.ini"));
  // A relative value is no XDG folder: the home folder's .config is used.
  setenv("XDG_CONFIG_HOME", "relative", 1);
  EXPECT_EQ(DefaultPlayerSettingsPath().parent_path().parent_path().filename(), ".config");
  if (old_xdg)
    setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace vorane
