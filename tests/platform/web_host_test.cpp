// The plain parts of the browser host, tested without a browser: the keys
// and pointer as the three input states, where games live in the page's
// memory, and what the host hands the page.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/sjis.h"
#include "platform/web/game_folders.h"
#include "platform/web/page_texts.h"
#include "platform/web/web_keyboard.h"
#include "tests/support/game.h"

namespace vorane {
namespace {
namespace fs = std::filesystem;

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
  for (const auto& c : cases) EXPECT_EQ(WebKeyboard::BindingOf(c.code), c.binding) << c.code;
}

TEST(WebKeyboard, ATapCountsUntilTakenAndRightOnlyWhileHeld) {
  WebKeyboard k;
  k.Press("KeyZ");
  k.Release("KeyZ");
  k.Press("KeyL");
  k.Release("KeyL");
  InputState st = k.Read();
  EXPECT_TRUE(st.button1);  // tapped between two ticks
  EXPECT_FALSE(st.right);   // released: a tap of "right" is nothing
  EXPECT_TRUE(k.Read().button1);
  k.Consume(true, false);
  EXPECT_FALSE(k.Read().button1);

  // Two keys on one state: released only when both are up.
  k.Press("KeyX");
  k.Press("Enter");
  k.Consume(false, true);
  k.Release("KeyX");
  EXPECT_TRUE(k.Read().button2);
  k.Release("Enter");
  EXPECT_FALSE(k.Read().button2);

  k.Press("Space");
  k.Press("ArrowRight");
  k.Clear();
  st = k.Read();
  EXPECT_FALSE(st.button1 || st.right || st.button2);
}

void Write(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

std::string Menu(const std::string& title, const std::string& start) {
  return Utf8ToSjis("[GAME]\r\nTITLE=" + title + "\r\nYSTART=" + start + "\r\n");
}

TEST(WebGameFolders, AGameGoesToTheFolderOfItsTitleAndStartFile) {
  const fs::path root = vtest::MakeFolder("web-games", {});
  const fs::path games = root / "games";
  struct Case {
    const char* what;
    std::string inside;  // where the menu file lies in what the player opened
  } cases[] = {{"a folder holding the game", ""}, {"a .zip of the game's folder", "ほしの丘/"}};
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
  EXPECT_EQ(GameKey(first).size(), 17u);
}

TEST(WebGameFolders, OpenedAgainAGameKeepsItsSavesAndTakesTheNewFiles) {
  const fs::path root = vtest::MakeFolder("web-games-again", {});
  const fs::path games = root / "games";
  fs::path menu;
  std::string why;
  Write(root / "in1" / "game.vora3", Menu("G", "f.txt"));
  Write(root / "in1" / "old.txt", "old");
  ASSERT_TRUE(PlaceGame(root / "in1", games, &menu, &why)) << why;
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
  std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(kept, "kept");
}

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

TEST(PageTexts, BoxesGainsAndAddresses) {
  EXPECT_EQ(BoxTextUtf8("warning", Utf8ToSjis("一行\n\r二行 A&&B")), "一行\n二行 A&B");
  EXPECT_EQ(BoxTextUtf8("system", Utf8ToSjis("A&&B")), "A&&B");
  struct Gain {
    int32_t centibels;
    double gain;
  } gains[] = {{0, 1.0}, {100, 1.0}, {-2000, 0.1}, {-600, 0.501187}, {-10000, 0.0}, {-20000, 0.0}};
  for (const auto& g : gains)
    EXPECT_NEAR(GainOfCentibels(g.centibels), g.gain, 1e-6) << g.centibels;
  for (const char* yes : {"http://a.example/", "HTTPS://vorane.org/"})
    EXPECT_TRUE(IsWebAddress(yes)) << yes;
  for (const char* no : {"javascript:alert(1)", "file:///etc/passwd", "/games/x/index.html",
                         "http:/x", "data:text/html,x", ""})
    EXPECT_FALSE(IsWebAddress(no)) << no;
}

}  // namespace
}  // namespace vorane
