// The plain parts of the browser host, tested without a browser: the keys
// and pointer as the three input states, where games live in the page's
// memory, and what the host hands the page.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/sjis.h"
#include "platform/web/game_folders.h"
#include "platform/web/page_texts.h"
#include "platform/web/web_keyboard.h"
#include "tests/support/game.h"

namespace vorane {
namespace {
namespace fs = std::filesystem;

// BindingOf maps a DOM key code to one of the three input states, or to kNone. Each state has
// several codes here, and "pointer" counts as button 1. Codes with no desktop binding, such as
// ArrowLeft, Digit6 and Escape, must map to kNone.
TEST(WebKeyboard, BindsTheKeysOfTheDesktop) {
  struct Case {
    const char* code;
    WebKeyboard::Binding binding;
  } cases[] = {
      {"KeyL", WebKeyboard::Binding::kRight},          {"ArrowRight", WebKeyboard::Binding::kRight},
      {"Numpad6", WebKeyboard::Binding::kRight},       {"KeyZ", WebKeyboard::Binding::kButton1},
      {"Space", WebKeyboard::Binding::kButton1},       {"pointer", WebKeyboard::Binding::kButton1},
      {"KeyX", WebKeyboard::Binding::kButton2},        {"Enter", WebKeyboard::Binding::kButton2},
      {"NumpadEnter", WebKeyboard::Binding::kButton2}, {"Digit6", WebKeyboard::Binding::kNone},
      {"ArrowLeft", WebKeyboard::Binding::kNone},      {"Escape", WebKeyboard::Binding::kNone},
  };
  // All codes run in one test, so streaming c.code names the code that failed.
  for (const auto& c : cases) EXPECT_EQ(WebKeyboard::BindingOf(c.code), c.binding) << c.code;
}

// A button press is latched: a press and release between two reads still reads as pressed until
// Consume takes it. Right reports only whether a key is held now, so a released right key reads as
// nothing.
TEST(WebKeyboard, ATapCountsUntilTakenAndRightOnlyWhileHeld) {
  WebKeyboard k;
  k.Press("KeyZ");
  k.Release("KeyZ");
  k.Press("KeyL");
  k.Release("KeyL");
  InputState st = k.Read();
  EXPECT_TRUE(st.button1);  // tapped between two ticks
  EXPECT_FALSE(st.right);   // released: a tap of "right" is nothing
  // Read leaves the latch alone, so a second read still sees the tap.
  EXPECT_TRUE(k.Read().button1);
  // The first flag takes button 1's tap. The second flag, used below, takes button 2's.
  k.Consume(true, false);
  EXPECT_FALSE(k.Read().button1);

  // Two keys on one state: released only when both are up.
  k.Press("KeyX");
  k.Press("Enter");
  // Consuming while both keys are down does not release button 2. The held state survives Consume,
  // so button 2 stays on until the last of its keys is up.
  k.Consume(false, true);
  k.Release("KeyX");
  EXPECT_TRUE(k.Read().button2);
  k.Release("Enter");
  EXPECT_FALSE(k.Read().button2);

  k.Press("Space");
  k.Press("ArrowRight");
  // Clear drops held keys and latched taps together, so nothing reads as pressed even though no
  // release came.
  k.Clear();
  st = k.Read();
  EXPECT_FALSE(st.button1 || st.right || st.button2);
}

// Skip is on only while a Ctrl key is held and no other key has joined it. Once a key joins, the
// chord lasts until every Ctrl is up, even after that key is released. A key already down when
// Ctrl is pressed also makes a chord, but a chord whose keys are all up is over. A pointer press
// does not break the skip, and Clear ends both Ctrl and any chord.
TEST(WebKeyboard, CtrlHeldAloneIsTheSkip) {
  // Each step: "+code" presses, "-code" releases, "clear" clears.
  struct Case {
    const char* what;
    std::vector<std::string> steps;
    bool skip;
  } cases[] = {
      {"left Ctrl alone", {"+ControlLeft"}, true},
      {"right Ctrl alone", {"+ControlRight"}, true},
      {"released", {"+ControlLeft", "-ControlLeft"}, false},
      {"a key pressed with it", {"+ControlLeft", "+KeyS"}, false},
      {"and released: still a chord", {"+ControlLeft", "+KeyS", "-KeyS"}, false},
      {"a bound key pressed with it", {"+ControlLeft", "+KeyZ", "-KeyZ"}, false},
      {"Shift pressed with it", {"+ControlLeft", "+ShiftLeft"}, false},
      {"Ctrl pressed into a chord", {"+KeyS", "+ControlLeft"}, false},
      {"Ctrl after the chord's key is up", {"+KeyS", "-KeyS", "+ControlLeft"}, true},
      {"Ctrl again after a chord",
       {"+ControlLeft", "+KeyS", "-KeyS", "-ControlLeft", "+ControlLeft"},
       true},
      {"the other Ctrl still held", {"+ControlLeft", "+ControlRight", "-ControlLeft"}, true},
      {"a chord until both Ctrl are up",
       {"+ControlLeft", "+ControlRight", "+KeyS", "-KeyS", "-ControlLeft"},
       false},
      {"a click leaves it on", {"+ControlLeft", "+pointer", "-pointer"}, true},
      {"cleared", {"+ControlLeft", "clear"}, false},
      {"a chord cleared", {"+KeyS", "clear", "+ControlLeft"}, true},
  };
  // Each case starts from a fresh WebKeyboard, so no chord or latch carries over between cases.
  for (const auto& c : cases) {
    WebKeyboard k;
    for (const std::string& step : c.steps) {
      // "clear" is checked first because it is the only step without a sign character.
      if (step == "clear")
        k.Clear();
      else if (step[0] == '+')
        k.Press(step.substr(1));
      else
        k.Release(step.substr(1));
    }
    const InputState st = k.Read();
    EXPECT_EQ(st.skip, c.skip) << c.what;
    // The skip is its own state: Ctrl alone presses no button.
    if (c.skip) {
      // Button 1 is left out because in the pointer case the click's tap is still latched on
      // button 1.
      EXPECT_FALSE(st.right || st.button2) << c.what;
    }
  }
}

// The parent directories are made first because ofstream does not create them. The stream is a
// temporary, so it is flushed and closed at the end of the statement.
void Write(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

// Builds a menu file body with CRLF line ends, converted to Shift-JIS.
std::string Menu(const std::string& title, const std::string& start) {
  return Utf8ToSjis("[GAME]\r\nTITLE=" + title + "\r\nYSTART=" + start + "\r\n");
}

// PlaceGame moves what the player opened into games/<GameKey>, whether the menu file lies at the
// top or one folder down. It takes the other files along and leaves no staging folder.
TEST(WebGameFolders, AGameGoesToTheFolderOfItsTitleAndStartFile) {
  const fs::path root = vtest::MakeFolder("web-games", {});
  const fs::path games = root / "games";
  struct Case {
    const char* what;
    std::string inside;  // where the menu file lies in what the player opened
  } cases[] = {{"a folder holding the game", ""}, {"a .zip of the game's folder", "ほしの丘/"}};
  // first repeats what Menu writes below, so that GameKey(first) names the folder PlaceGame should
  // choose. The title is converted to Shift-JIS to match the bytes in the file.
  GameMenu first;
  first.title = Utf8ToSjis("ほしふる丘");
  first.ystart = "flow.txt";
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].what);
    const fs::path staging = root / ("incoming" + std::to_string(i));
    Write(staging / cases[i].inside / "game.vora3", Menu("ほしふる丘", "flow.txt"));
    Write(staging / cases[i].inside / "scene" / "a.txt", "x");
    fs::path menu;
    std::string why;
    // why holds PlaceGame's reason when it fails, and the assertion prints it.
    ASSERT_TRUE(PlaceGame(staging, games, &menu, &why)) << why;
    EXPECT_EQ(menu, games / GameKey(first) / "game.vora3");
    EXPECT_TRUE(fs::exists(menu.parent_path() / "scene" / "a.txt"));
    EXPECT_FALSE(fs::exists(staging));
  }
  // The key tells games apart by title and start file, and nothing else.
  GameMenu other = first;
  other.ystart = "flow2.txt";
  EXPECT_NE(GameKey(first), GameKey(other));
  other = first;
  other.title += "2";
  EXPECT_NE(GameKey(first), GameKey(other));
  // The key length is pinned at 17, so a change in how keys are formed shows up here.
  EXPECT_EQ(GameKey(first).size(), 17u);
}

// Placing a game with the same title and start file again reuses its folder. The game's files are
// replaced, so old.txt goes, but the player's save folder is kept over the one the new copy
// brings.
TEST(WebGameFolders, OpenedAgainAGameKeepsItsSavesAndTakesTheNewFiles) {
  const fs::path root = vtest::MakeFolder("web-games-again", {});
  const fs::path games = root / "games";
  fs::path menu;
  std::string why;
  Write(root / "in1" / "game.vora3", Menu("G", "f.txt"));
  Write(root / "in1" / "old.txt", "old");
  ASSERT_TRUE(PlaceGame(root / "in1", games, &menu, &why)) << why;
  // folder is the game's folder from the first placement, and the second placement must return the
  // same one.
  const fs::path folder = menu.parent_path();
  Write(folder / "save" / "1.sav", "kept");
  // The new copy brings a save folder of its own: the player's stays.
  Write(root / "in2" / "game.vora3", Menu("G", "f.txt"));
  Write(root / "in2" / "new.txt", "new");
  Write(root / "in2" / "save" / "1.sav", "from the archive");
  ASSERT_TRUE(PlaceGame(root / "in2", games, &menu, &why)) << why;
  EXPECT_EQ(menu.parent_path(), folder);
  EXPECT_FALSE(fs::exists(folder / "old.txt"));
  EXPECT_TRUE(fs::exists(folder / "new.txt"));
  std::ifstream in(folder / "save" / "1.sav");
  // Reads the whole file through stream iterators to compare its full contents.
  std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(kept, "kept");
}

// Two things are refused: a folder with no menu file anywhere, and one with menu files in two
// different subfolders. In both cases why must explain the refusal.
TEST(WebGameFolders, WhatHoldsNoGameIsRefused) {
  const fs::path root = vtest::MakeFolder("web-games-none", {});
  Write(root / "in" / "readme.txt", "no game here");
  Write(root / "in2" / "a" / "game.vora3", Menu("A", "f.txt"));
  Write(root / "in2" / "b" / "game.vora3", Menu("B", "f.txt"));
  for (const char* staging : {"in", "in2"}) {
    fs::path menu;
    std::string why;
    EXPECT_FALSE(PlaceGame(root / staging, root / "games", &menu, &why)) << staging;
    EXPECT_FALSE(why.empty());
  }
}

// For "warning" boxes, BoxTextUtf8 drops \r and turns "&&" into "&"; for "system" boxes the text
// is kept as it is. The gain is 10^(centibels/2000): -600 gives 10^-0.3 = 0.501187, and positive
// values stop at 1.0. At -10000 the gain is exactly 0 rather than 10^-5, which the 1e-6 tolerance
// would reject.
TEST(PageTexts, BoxesGainsAndAddresses) {
  EXPECT_EQ(BoxTextUtf8("warning", Utf8ToSjis("一行\n\r二行 A&&B")), "一行\n二行 A&B");
  EXPECT_EQ(BoxTextUtf8("system", Utf8ToSjis("A&&B")), "A&&B");
  struct Gain {
    int32_t centibels;
    double gain;
  } gains[] = {{0, 1.0}, {100, 1.0}, {-2000, 0.1}, {-600, 0.501187}, {-10000, 0.0}, {-20000, 0.0}};
  for (const auto& g : gains)
    EXPECT_NEAR(GainOfCentibels(g.centibels), g.gain, 1e-6) << g.centibels;
  // The scheme matches regardless of case.
  for (const char* yes : {"http://a.example/", "HTTPS://vorane.org/"})
    EXPECT_TRUE(IsWebAddress(yes)) << yes;
  // Other schemes, paths without a scheme, "http:" with a single slash, and the empty string are
  // all refused.
  for (const char* no : {"javascript:alert(1)", "file:///etc/passwd", "/games/x/index.html",
                         "http:/x", "data:text/html,x", ""})
    EXPECT_FALSE(IsWebAddress(no)) << no;
}

// An item's gain is the script's volume, converted from centibels, times the player's level for
// the item's group. SetLevels returns every item of the wave list with its new gain.
TEST(WaveGains, TheEngineVolumeTimesThePlayersLevelForTheGroup) {
  WaveGains g;
  // Before anything is set every item plays at full gain.
  EXPECT_DOUBLE_EQ(g.Gain("bgm"), 1.0);
  // -2000 centibels gives 0.1, and the default levels leave it at that.
  EXPECT_NEAR(g.SetVolume("bgm", -2000), 0.1, 1e-9);
  EXPECT_DOUBLE_EQ(g.SetVolume("ok", 0), 1.0);

  SoundLevels levels;
  levels.bgm = 50;
  levels.effects = 20;
  levels.system = 0;
  // bgm at 50 gives 0.5 × 0.1 = 0.05, and effects at 20 give 0.2. The system level of 0 silences
  // ok, beep, ng, select and true, and that list plus bgm and effect makes the seven items checked
  // below.
  const auto sent = g.SetLevels(levels);
  // Every item of the wave list is resent, the script's volumes kept.
  struct Case {
    const char* item;
    double gain;
  } cases[] = {{"bgm", 0.05}, {"effect", 0.2}, {"ok", 0.0},  {"beep", 0.0},
               {"ng", 0.0},   {"select", 0.0}, {"true", 0.0}};
  ASSERT_EQ(sent.size(), std::size(cases));
  for (const auto& c : cases) {
    const auto it =
        std::find_if(sent.begin(), sent.end(), [&](const auto& s) { return s.first == c.item; });
    ASSERT_NE(it, sent.end()) << c.item;
    EXPECT_NEAR(it->second, c.gain, 1e-9) << c.item;
    EXPECT_NEAR(g.Gain(c.item), c.gain, 1e-9) << c.item;
  }
  // A volume set after the levels is scaled by them too.
  EXPECT_NEAR(g.SetVolume("effect", -600), 0.501187 * 0.2, 1e-6);

  // Muted, everything is silent; unmuted, each item is back where it was.
  levels.muted = true;
  for (const auto& [item, gain] : g.SetLevels(levels)) EXPECT_EQ(gain, 0.0) << item;
  // While muted, SetVolume returns 0 but the volume is still stored. That is why bgm comes back at
  // 1.0 × 0.5 once unmuted.
  EXPECT_EQ(g.SetVolume("bgm", 0), 0.0);
  levels.muted = false;
  g.SetLevels(levels);
  EXPECT_NEAR(g.Gain("bgm"), 0.5, 1e-9);
  EXPECT_NEAR(g.Gain("effect"), 0.501187 * 0.2, 1e-6);
}

}  // namespace
}  // namespace vorane
