// The player's comforts on the main window (offscreen): the items of our own
// menu (auto mode, read skip, the text speed, each page to the clipboard, a
// screenshot, the settings dialog), their keys (A, M, F12, Ctrl held alone)
// and not while an edit box has the focus, the settings file read at start
// and written on each change, and the text log.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QMenuBar>
#include <QSlider>
#include <QSpinBox>
#include <QtTest/QtTest>
#include <fstream>
#include <iostream>
#include <sstream>

#include "base/paths.h"
#include "base/sjis.h"
#include "engine/engine.h"
#include "engine/player_settings.h"
#include "graphics/png_io.h"
#include "platform/desktop/game_menu.h"
#include "platform/qt/engine_menus.h"
#include "platform/qt/keyword_box.h"
#include "platform/qt/screen_view.h"
#include "platform/qt/settings_dialog.h"
#include "platform/qt/tick_timer.h"
#include "select/choice_menu.h"
#include "tests/platform/qt/desktop_fixture.h"
#include "tests/support/game.h"

namespace vtest {
namespace {
namespace fs = std::filesystem;
using vorane::ChoiceMenu;
using vorane::EngineMenus;
using vorane::PlayerSettings;
using vorane::SoundGroup;
using vorane::TextSpeed;

std::string ReadFile(const fs::path& p) {
  std::string bytes;
  vorane::ReadWholeFile(p, &bytes);
  return bytes;
}

int Occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Three pages that wait at their ends ("#"), a choice, and a fourth page.
const char kFlow[] =
    "#START\nXFLAG,scene.txt,#S,1\nSELECT,1,nosound\n#,1,はい\n#,2,いいえ\n}\n"
    "XFLAG,scene.txt,#T,2\nEND\n";
const char kScene[] =
    "#S\n@WINSET,0,0,0,640,200,2,255\n@WINOPEN,0\n@WIN,0,x\nいち#にい#さん#\n}\n}\n"
    "#T\n@WIN,0,x\nえお#\n}\n}\n";

class ComfortsTest : public DesktopTest {
 protected:
  vorane::Engine& m() { return window->engine(); }
  QAction* Item(const char* name) { return window->menus()->item(name); }
  void Start() { StartGame({{"flow.txt", kFlow}, {"scene.txt", kScene}}); }
  bool AtPageWait() { return m().session.text.wait == vorane::TextWait::kPage; }
  bool AtPage(const char* utf8) {
    return AtPageWait() && m().renderer.page_text() == vorane::Utf8ToSjis(utf8);
  }
  bool ChoiceWaits() {
    return m().choices.state == ChoiceMenu::kWaiting && window->keyword_box()->isVisible();
  }
  void Click() { QTest::keyClick(window->view(), Qt::Key_Return); }
  // The same game started again in a new window: the first scene is read.
  void StartAgain() {
    window.reset();
    OpenWindow();
    vorane::GameToStart menu;
    std::string why;
    ASSERT_TRUE(vorane::FindGameToStart(game_dir.string(), &menu, &why)) << why;
    window->StartGame(menu);
  }
  PlayerSettings SettingsInFile() {
    PlayerSettings s;
    std::vector<std::string> notes;
    EXPECT_TRUE(vorane::ParsePlayerSettings(ReadFile(settings_file), &s, &notes));
    return s;
  }
  fs::path NewSettingsFile() { return MakeFolder("config", {}) / "vorane" / "settings.ini"; }
};

TEST_F(ComfortsTest, TheItemsAreInOurOwnMenu) {
  OpenWindow();
  QMenu* handy = window->menus()->bar()->actions().back()->menu();
  ASSERT_NE(handy, nullptr);
  struct Case {
    const char* name;
    const char* caption;
    bool checkable;
    bool in_submenu;  // of the text speed
  };
  const Case cases[] = {
      {EngineMenus::kAutoMode, "オートモード\tA", true, false},
      {EngineMenus::kReadSkip, "既読スキップ", true, false},
      {EngineMenus::kTextSpeedInstant, "瞬時", true, true},
      {EngineMenus::kTextSpeedHalf, "速い (待ち 0.5倍)", true, true},
      {EngineMenus::kTextSpeedNormal, "標準", true, true},
      {EngineMenus::kTextSpeedDouble, "遅い (待ち 2倍)", true, true},
      {EngineMenus::kCopyPages, "メッセージをクリップボードへ", true, false},
      {EngineMenus::kScreenshot, "スクリーンショット\tF12", false, false},
      {EngineMenus::kSettings, "設定…", false, false},
  };
  QMenu* speeds = nullptr;
  for (QAction* a : handy->actions())
    if (a->menu() && a->text() == U("文字の速さ(&T)")) speeds = a->menu();
  ASSERT_NE(speeds, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QAction* a = Item(c.name);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text(), U(c.caption));
    EXPECT_EQ(a->isCheckable(), c.checkable);
    EXPECT_TRUE((c.in_submenu ? speeds : handy)->actions().contains(a));
    // Keys of the window, not shortcuts: an A typed as an answer is the box's.
    EXPECT_TRUE(a->shortcut().isEmpty());
  }
  // The speed of the settings (the defaults here) is the one checked.
  EXPECT_TRUE(Item(EngineMenus::kTextSpeedNormal)->isChecked());
  EXPECT_FALSE(Item(EngineMenus::kAutoMode)->isChecked());
  EXPECT_FALSE(Item(EngineMenus::kCopyPages)->isChecked());
}

TEST_F(ComfortsTest, TheItemsAndKeysSetTheEnginesModesAndFollowThem) {
  Start();
  ASSERT_TRUE(TicksUntil([&] { return AtPageWait(); }));

  // The text speed: one item at a time, and the engine types at it.
  struct Speed {
    const char* item;
    TextSpeed speed;
  };
  for (const Speed& s : {Speed{EngineMenus::kTextSpeedInstant, TextSpeed::kInstant},
                         Speed{EngineMenus::kTextSpeedDouble, TextSpeed::kDouble},
                         Speed{EngineMenus::kTextSpeedHalf, TextSpeed::kHalf},
                         Speed{EngineMenus::kTextSpeedNormal, TextSpeed::kNormal}}) {
    SCOPED_TRACE(s.item);
    Item(s.item)->trigger();
    EXPECT_EQ(m().player_settings().text_speed, s.speed);
    EXPECT_EQ(m().renderer.text_speed(), s.speed);
    for (const char* other : {EngineMenus::kTextSpeedInstant, EngineMenus::kTextSpeedHalf,
                              EngineMenus::kTextSpeedNormal, EngineMenus::kTextSpeedDouble})
      EXPECT_EQ(Item(other)->isChecked(), std::string_view(other) == s.item) << other;
  }

  // Read skip, on and off.
  Item(EngineMenus::kReadSkip)->trigger();
  EXPECT_TRUE(m().read_skip());
  EXPECT_TRUE(Item(EngineMenus::kReadSkip)->isChecked());
  Item(EngineMenus::kReadSkip)->trigger();
  EXPECT_FALSE(m().read_skip());
  EXPECT_FALSE(Item(EngineMenus::kReadSkip)->isChecked());

  // A on the window, and the item: auto mode with its mark over the picture,
  // not in the game's plane.
  const std::vector<uint8_t> picture = m().stage.main.px;
  QTest::keyClick(window->view(), Qt::Key_A);
  EXPECT_TRUE(m().auto_mode());
  EXPECT_TRUE(Item(EngineMenus::kAutoMode)->isChecked());
  EXPECT_TRUE(window->view()->auto_mark());
  EXPECT_EQ(m().stage.main.px, picture);
  QTest::keyClick(window->view(), Qt::Key_A);
  EXPECT_FALSE(m().auto_mode());
  EXPECT_FALSE(window->view()->auto_mark());
  Item(EngineMenus::kAutoMode)->trigger();
  ASSERT_TRUE(m().auto_mode());
  // Nobody presses a key: auto mode turns the pages, then ends at the choice
  // by itself, and the item and the mark follow.
  ASSERT_TRUE(TicksUntil([&] { return ChoiceWaits(); }, 3000));
  EXPECT_FALSE(m().auto_mode());
  EXPECT_FALSE(Item(EngineMenus::kAutoMode)->isChecked());
  EXPECT_FALSE(window->view()->auto_mark());
  // The play keeps them for the reload.
  std::vector<std::string> kept;
  for (const auto& e : window->play_log())
    if (e.action == "auto" || e.action == "readskip" || e.action == "speed")
      kept.push_back(e.action + " " + e.arg);
  EXPECT_EQ(kept, (std::vector<std::string>{"speed instant", "speed 2", "speed 0.5", "speed 1",
                                            "readskip on", "readskip off", "auto on", "auto off",
                                            "auto on"}));
}

TEST_F(ComfortsTest, EachPageGoesToTheClipboardWhenAskedAndAlwaysToTheTextLog) {
  text_log = MakeFolder("text-log", {}) / "pages.txt";
  std::ofstream(text_log, std::ios::binary) << "earlier\n";
  Start();
  QGuiApplication::clipboard()->setText(U("nothing"));
  Item(EngineMenus::kCopyPages)->trigger();
  EXPECT_TRUE(m().player_settings().copy_pages);
  EXPECT_TRUE(Item(EngineMenus::kCopyPages)->isChecked());
  ASSERT_TRUE(TicksUntil([&] { return AtPageWait(); }));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), U("いち"));
  Click();
  ASSERT_TRUE(TicksUntil([&] { return AtPage("にい"); }));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), U("にい"));

  // Off: the clipboard stays the player's, the log goes on.
  Item(EngineMenus::kCopyPages)->trigger();
  EXPECT_FALSE(m().player_settings().copy_pages);
  Click();
  ASSERT_TRUE(TicksUntil([&] { return AtPage("さん"); }));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), U("にい"));
  EXPECT_EQ(ReadFile(text_log), "earlier\nいち\nにい\nさん\n");
}

TEST_F(ComfortsTest, ATextLogThatCannotBeOpenedIsOneLogLine) {
  text_log = MakeFolder("text-log-folder", {});  // a folder, not a file
  CerrCapture log;
  Start();
  ASSERT_TRUE(TicksUntil([&] { return AtPageWait(); }));
  Click();
  ASSERT_TRUE(TicksUntil([&] { return AtPage("にい"); }));
  EXPECT_EQ(Occurrences(log.str(), "text log"), 1) << log.str();
  EXPECT_NE(log.str().find(text_log.string()), std::string::npos) << log.str();
  EXPECT_TRUE(boxes->shown.empty());
}

TEST_F(ComfortsTest, TheSettingsDialogAppliesLiveAndTheNextStartReadsTheFile) {
  settings_file = NewSettingsFile();
  OpenWindow();
  window->RunTick();
  window->Choose(EngineMenus::kSettings);
  vorane::SettingsDialog* d = window->settings_dialog();
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->isVisible());
  EXPECT_EQ(d->windowTitle(), U("設定"));
  EXPECT_EQ(d->level_slider(SoundGroup::kBgm)->value(), 100);
  EXPECT_FALSE(fs::exists(settings_file)) << "nothing changed yet";

  // The slider moves its box, and the engine's levels reach the wave list.
  d->level_slider(SoundGroup::kBgm)->setValue(40);
  EXPECT_EQ(d->level_box(SoundGroup::kBgm)->value(), 40);
  EXPECT_EQ(m().player_settings().levels.bgm, 40);
  ASSERT_TRUE(waves->levels);
  EXPECT_EQ(waves->levels->bgm, 40);
  ASSERT_TRUE(fs::exists(settings_file));
  EXPECT_EQ(SettingsInFile().levels.bgm, 40);

  d->level_box(SoundGroup::kEffects)->setValue(70);
  EXPECT_EQ(d->level_slider(SoundGroup::kEffects)->value(), 70);
  d->level_box(SoundGroup::kSystem)->setValue(0);
  d->mute_box()->setChecked(true);
  d->auto_base_box()->setValue(2500);
  d->auto_per_char_box()->setValue(80);
  const vorane::SoundLevels want{40, 70, 0, true};
  EXPECT_EQ(m().player_settings().levels, want);
  EXPECT_EQ(*waves->levels, want);
  EXPECT_EQ(m().player_settings().auto_base_ms, 2500);
  EXPECT_EQ(m().player_settings().auto_per_char_ms, 80);
  EXPECT_EQ(SettingsInFile(), m().player_settings());

  // M on the window unmutes; the open dialog shows it.
  window->view()->setFocus();
  QTest::keyClick(window->view(), Qt::Key_M);
  EXPECT_FALSE(m().player_settings().levels.muted);
  EXPECT_FALSE(d->mute_box()->isChecked());
  EXPECT_FALSE(SettingsInFile().levels.muted);
  // The speed and the clipboard are kept in the file too, and the dialog's
  // changes keep them.
  window->Choose(EngineMenus::kTextSpeedDouble);
  window->Choose(EngineMenus::kCopyPages);
  d->level_box(SoundGroup::kSystem)->setValue(30);
  const PlayerSettings saved = m().player_settings();
  EXPECT_EQ(saved.text_speed, TextSpeed::kDouble);
  EXPECT_TRUE(saved.copy_pages);
  EXPECT_EQ(SettingsInFile(), saved);

  // The next start.
  window.reset();
  CerrCapture log;
  OpenWindow();
  EXPECT_EQ(m().player_settings(), saved);
  EXPECT_EQ(m().renderer.text_speed(), TextSpeed::kDouble);
  ASSERT_TRUE(waves->levels);
  EXPECT_EQ(*waves->levels, saved.levels);
  EXPECT_TRUE(Item(EngineMenus::kTextSpeedDouble)->isChecked());
  EXPECT_TRUE(Item(EngineMenus::kCopyPages)->isChecked());
  EXPECT_EQ(log.str().find("settings"), std::string::npos) << log.str();
}

TEST_F(ComfortsTest, ADamagedSettingsFileGivesTheDefaultsAndALogLine) {
  struct Case {
    const char* what;
    std::string text;
    PlayerSettings want;
    bool foreign;  // set aside at the first change
  };
  PlayerSettings half_bgm;
  half_bgm.levels.bgm = 50;
  const Case cases[] = {
      {"bytes that are no text", std::string("\x00\x01\xff\x89PNG", 7), {}, true},
      {"no section of ours", "text_speed=2\nbgm_level=10\n", {}, true},
      {"a bad value among good ones", "[player]\ntext_speed=9\nbgm_level=50\n", half_bgm, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    settings_file = NewSettingsFile();
    fs::create_directories(settings_file.parent_path());
    std::ofstream(settings_file, std::ios::binary) << c.text;
    {
      CerrCapture log;
      OpenWindow();
      EXPECT_NE(log.str().find("vorane: the settings file " + settings_file.string()),
                std::string::npos)
          << log.str();
    }
    EXPECT_EQ(m().player_settings(), c.want);
    EXPECT_TRUE(boxes->shown.empty());
    window->RunTick();
    EXPECT_EQ(m().session.mode, vorane::kModeTitleWait);
    // A change writes our file; a file that was not ours is kept beside it.
    QTest::keyClick(window->view(), Qt::Key_M);
    EXPECT_TRUE(SettingsInFile().levels.muted);
    fs::path aside = settings_file;
    aside += ".foreign";
    EXPECT_EQ(fs::exists(aside), c.foreign);
    if (c.foreign) {
      EXPECT_EQ(ReadFile(aside), c.text);
    }
    window.reset();
  }
}

TEST_F(ComfortsTest, SettingsThatCannotBeSavedAreOneLogLineAndStillApply) {
  // The folder the file would be in is a file.
  settings_file =
      MakeFolder("config-blocked", {{"vorane", "not a folder"}}) / "vorane" / "settings.ini";
  OpenWindow();
  window->RunTick();
  CerrCapture log;
  for (int i = 0; i < 3; ++i) QTest::keyClick(window->view(), Qt::Key_M);
  EXPECT_TRUE(m().player_settings().levels.muted);
  EXPECT_EQ(Occurrences(log.str(), "settings could not be saved"), 1) << log.str();
  EXPECT_TRUE(boxes->shown.empty());
}

TEST_F(ComfortsTest, KeysAreTheEditBoxesWhileOneHasTheFocus) {
  settings_file = NewSettingsFile();
  StartGame(TextThenChoiceGame());
  ASSERT_TRUE(TicksUntil([&] { return m().session.text.wait == vorane::TextWait::kLine; }));
  Click();
  ASSERT_TRUE(TicksUntil([&] { return ChoiceWaits(); }));
  const QString caption = window->windowTitle();
  ASSERT_EQ(window->focusWidget(), window->keyword_box());
  QTest::keyClick(window->keyword_box(), Qt::Key_A);
  QTest::keyClick(window->keyword_box(), Qt::Key_M);
  QTest::keyClick(window->keyword_box(), Qt::Key_F12);
  EXPECT_EQ(window->keyword_box()->text(), U("am"));
  EXPECT_FALSE(m().auto_mode());
  EXPECT_FALSE(m().player_settings().levels.muted);
  EXPECT_FALSE(fs::exists(settings_file));
  EXPECT_TRUE(fs::is_empty(screenshot_dir));
  EXPECT_EQ(window->windowTitle(), caption);

  // On the window they act. F12: the game's picture, named by its title.
  window->view()->setFocus();
  QTest::keyClick(window->view(), Qt::Key_F12);
  std::vector<fs::path> shots;
  for (const auto& e : fs::directory_iterator(screenshot_dir)) shots.push_back(e.path());
  ASSERT_EQ(shots.size(), 1u);
  const std::string name = shots[0].filename().string();
  EXPECT_EQ(name.rfind("テスト_", 0), 0u) << name;
  EXPECT_EQ(name.size(), std::string("テスト_yyyyMMdd-HHmmss.png").size()) << name;
  vorane::Plane shot;
  ASSERT_TRUE(vorane::DecodePng(ReadFile(shots[0]), &shot));
  EXPECT_EQ(shot.px, m().stage.main.px);
  EXPECT_EQ(window->windowTitle(),
            caption + U(" - スクリーンショットを保存しました: ") + QString::fromStdString(name));
  // A second picture in the same second gets a name of its own.
  QTest::keyClick(window->view(), Qt::Key_F12);
  EXPECT_EQ(std::distance(fs::directory_iterator(screenshot_dir), fs::directory_iterator()), 2);
  // The note goes after two seconds.
  EXPECT_TRUE(QTest::qWaitFor([&] { return window->windowTitle() == caption; }, 4000));

  QTest::keyClick(window->view(), Qt::Key_M);
  EXPECT_TRUE(m().player_settings().levels.muted);
  EXPECT_TRUE(SettingsInFile().levels.muted);
  QTest::keyClick(window->view(), Qt::Key_A);
  EXPECT_TRUE(m().auto_mode());
}

TEST_F(ComfortsTest, AScreenshotThatCannotBeWrittenIsToldInTheCaptionAndTheLog) {
  screenshot_dir = MakeFolder("pictures-blocked", {{"Vorane", "not a folder"}}) / "Vorane";
  Start();
  window->RunTick();
  const QString caption = window->windowTitle();
  CerrCapture log;
  window->Choose(EngineMenus::kScreenshot);
  EXPECT_EQ(window->windowTitle(), caption + U(" - スクリーンショットを保存できませんでした"));
  EXPECT_EQ(Occurrences(log.str(), "screenshot could not be saved"), 1) << log.str();
  EXPECT_TRUE(boxes->shown.empty());
  EXPECT_TRUE(QTest::qWaitFor([&] { return window->windowTitle() == caption; }, 4000));
}

// Ctrl held alone on the window passes the pages of a scene read before, as
// a held "right" does; with another key it is no skip.
TEST_F(ComfortsTest, CtrlHeldAlonePassesReadPages) {
  Start();
  for (const char* page : {"いち", "にい", "さん"}) {
    ASSERT_TRUE(TicksUntil([&] { return AtPage(page); }));
    Click();
  }
  ASSERT_TRUE(TicksUntil([&] { return ChoiceWaits(); }));
  StartAgain();  // the first scene is now read
  // A shortcut acts in the active window only.
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  ASSERT_TRUE(TicksUntil([&] { return AtPageWait(); }));
  Ticks(200);
  ASSERT_TRUE(AtPage("いち")) << "a read page waits without a key";

  // Ctrl+W, the pop-up's shortcut: the key goes to the item, not the window.
  const bool fast = m().session.menu.fast;
  QTest::keyPress(window->view(), Qt::Key_W, Qt::ControlModifier);
  ASSERT_NE(m().session.menu.fast, fast) << "the shortcut did not act";
  EXPECT_FALSE(window->host().keyboard().Read().skip);
  QTest::keyRelease(window->view(), Qt::Key_W, Qt::ControlModifier);
  window->Choose("pop_seenfast");
  ASSERT_EQ(m().session.menu.fast, fast);
  Ticks(50);
  ASSERT_TRUE(AtPage("いち"));
  QTest::keyPress(window->view(), Qt::Key_Control);
  EXPECT_TRUE(window->host().keyboard().Read().skip);
  ASSERT_TRUE(TicksUntil([&] { return ChoiceWaits(); }, 600));
  QTest::keyRelease(window->view(), Qt::Key_Control);
  EXPECT_FALSE(window->host().keyboard().Read().skip);
  // The reads with Ctrl held are kept for the reload.
  bool skip_read = false;
  for (const auto& e : window->play_log())
    skip_read = skip_read || (e.action == "read" && e.arg == "0001");
  EXPECT_TRUE(skip_read);
}

}  // namespace
}  // namespace vtest
