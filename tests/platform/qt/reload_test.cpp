// Reloading a changed game on the main window (offscreen): the item of our own
// menu and Ctrl+R start the game again with its files as they are on disk and
// replay the play, back to the same page; where the change makes the play
// differ the caption says so. The answers the player gave boxes are replayed
// without a box.
#include <QMenuBar>
#include <QSpinBox>
#include <QtTest/QtTest>
#include <fstream>

#include "base/paths.h"
#include "base/sjis.h"
#include "engine/engine.h"
#include "engine/menu_action.h"
#include "platform/qt/engine_menus.h"
#include "platform/qt/keyword_box.h"
#include "platform/qt/screen_view.h"
#include "platform/qt/settings_dialog.h"
#include "platform/qt/tick_timer.h"
#include "tests/platform/qt/desktop_fixture.h"

namespace vtest {
namespace {
namespace fs = std::filesystem;
using vorane::ChoiceMenu;
using vorane::EngineMenus;

const char kFlow[] =
    "#START\nXFLAG,scene.txt,#S,1\nSELECT,1,nosound\n#,1,はい\n#,2,いいえ\n}\n"
    "XFLAG,scene.txt,#T,2\nEND\n";
const char kScene[] =
    "#S\n@WINSET,0,0,0,640,200,2,255\n@WINOPEN,0\n@WIN,0,x\nいち#に#さん#\n}\n}\n"
    "#T\n@WIN,0,x\nえお#かき#\n}\n}\n";
const char kNote[] = " - 変更でここから進行が変わりました";

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

class ReloadTest : public DesktopTest {
 protected:
  vorane::Engine& m() { return window->engine(); }
  void Start() {
    StartGame({{"flow.txt", kFlow}, {"scene.txt", kScene}});
    // A shortcut acts in the active window only.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }
  // Waits for the next page, and clicks past it when asked.
  // The replay gives each input at the tick it came at: the player reads a
  // while before clicking, so that a page a little longer still has its text
  // drawn by then.
  void NextPage() {
    const uint64_t before = window->rollback().taken();
    ASSERT_TRUE(TicksUntil([&] { return window->rollback().taken() > before; }));
    Ticks(20);
  }
  void Click() { QTest::keyClick(window->view(), Qt::Key_Return); }
  // Writes a file of the game as the author's editor would (Shift_JIS, CR LF).
  void Rewrite(const std::string& name, const std::string& utf8) {
    std::string crlf;
    for (char c : utf8) {
      if (c == '\n') crlf += '\r';
      crlf += c;
    }
    std::ofstream(game_dir / name, std::ios::binary | std::ios::trunc) << vorane::Utf8ToSjis(crlf);
  }
  bool HistoryHas(const char* utf8) const {
    for (const std::string& line : window->engine().HistoryLines())
      if (vorane::SjisToUtf8(line).find(utf8) != std::string::npos) return true;
    return false;
  }
  void Reload(bool by_key) {
    if (by_key) {
      QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window.get(),
                      Qt::Key_R, Qt::ControlModifier);
    } else {
      window->menus()->item(EngineMenus::kReload)->trigger();
    }
  }
};

TEST_F(ReloadTest, TheItemIsInOurOwnMenuWithItsKey) {
  OpenWindow();
  QMenu* handy = window->menus()->bar()->actions().back()->menu();
  ASSERT_NE(handy, nullptr);
  QAction* item = window->menus()->item(EngineMenus::kReload);
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(handy->actions().contains(item));
  EXPECT_EQ(item->text(), U("再読み込み(&R)"));
  EXPECT_EQ(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
}

// Played to the third page, with a confirmation answered No on the way; the
// scene is then edited (or not) and the game reloaded.
TEST_F(ReloadTest, ComesBackToThePageOrTellsWhereThePlayDiffers) {
  struct Case {
    const char* name;
    bool by_key;
    const char* from;  // the edit of scene.txt; null: none
    const char* to;
    bool same_picture;
    const char* shown;  // in the history after the reload
    bool note;
  };
  const Case cases[] = {
      {"nothing changed", false, nullptr, nullptr, true, "さん", false},
      {"the page's own text", true, "さん#", "さんびき#", false, "さんびき", false},
      {"a text before it", false, "いち#", "いちご#", true, "さん", false},
      // The second page runs on into the third: the choice comes a page early.
      {"a page wait taken out", true, "に#", "に", false, "にさん", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    NextPage();
    Click();
    NextPage();
    // Back to the title? No. The answer is replayed: no box is shown again.
    boxes->answers.push_back(false);
    window->Choose(std::string(
        vorane::MenuItemName(vorane::MenuAction::kResetToTitle, vorane::MenuPlace::kMain)));
    ASSERT_EQ(boxes->shown.size(), 1u);
    Click();
    NextPage();
    ASSERT_TRUE(HistoryHas("さん"));
    Ticks(30);
    const std::vector<uint8_t> before = m().stage.main.px;
    const int64_t tick = window->play_tick();
    // A hundred ticks of reading keys nobody pressed are not kept.
    EXPECT_LT(window->play_log().size(), 12u);
    const QString caption = window->windowTitle();
    if (c.from) Rewrite("scene.txt", Replace(kScene, c.from, c.to));

    Reload(c.by_key);
    EXPECT_EQ(boxes->shown.size(), 1u);
    EXPECT_TRUE(HistoryHas(c.shown));
    EXPECT_EQ(m().stage.main.px == before, c.same_picture);
    if (c.note) {
      EXPECT_EQ(m().choices.state, ChoiceMenu::kWaiting);
      EXPECT_EQ(window->windowTitle(), caption + U(kNote));
      EXPECT_LT(window->play_tick(), tick);
    } else {
      EXPECT_EQ(window->windowTitle(), caption);
      EXPECT_EQ(window->play_tick(), tick);
      EXPECT_EQ(m().session.text.wait, vorane::TextWait::kPage);
    }
    // The game goes on from there with the new files, at their pace.
    EXPECT_TRUE(window->timer().running());
    Click();
    ASSERT_TRUE(TicksUntil([&] { return m().choices.state == ChoiceMenu::kWaiting; }));
    window.reset();
  }
}

TEST_F(ReloadTest, ATypedAnswerIsReplayedAndCtrlRActsInTheKeywordBoxToo) {
  Start();
  for (int i = 0; i < 3; ++i) {
    NextPage();
    Click();
  }
  ASSERT_TRUE(TicksUntil([&] {
    return m().choices.state == ChoiceMenu::kWaiting && window->keyword_box()->isVisible();
  }));
  QTest::keyClicks(window->keyword_box(), "1");
  QTest::keyClick(window->keyword_box(), Qt::Key_Return);
  NextPage();
  ASSERT_TRUE(HistoryHas("えお"));
  Rewrite("scene.txt", Replace(kScene, "えお#", "えおえお#"));
  Reload(false);
  EXPECT_TRUE(HistoryHas("えおえお"));
  EXPECT_EQ(window->windowTitle().indexOf(U(kNote)), -1);

  // Back at the choice, with a half-typed answer in the box.
  window.reset();
  Start();
  for (int i = 0; i < 3; ++i) {
    NextPage();
    Click();
  }
  ASSERT_TRUE(TicksUntil([&] { return window->keyword_box()->isVisible(); }));
  window->keyword_box()->setFocus();
  QTest::keyClicks(window->keyword_box(), "2");
  Ticks(5);
  Rewrite("scene.txt", Replace(kScene, "さん#", "さんさん#"));
  Reload(true);
  EXPECT_TRUE(HistoryHas("さんさん"));
  EXPECT_EQ(m().choices.state, ChoiceMenu::kWaiting);
  EXPECT_EQ(m().choices.box_text, "2");
  EXPECT_EQ(window->keyword_box()->text(), U("2"));
  EXPECT_EQ(window->windowTitle().indexOf(U(kNote)), -1);
}

// The player's auto mode, its delay and the text speed decide when the pages
// turn: the replay gives them at the ticks they came at, back to the page.
TEST_F(ReloadTest, AutoModeItsDelayAndTheTextSpeedAreReplayed) {
  Start();
  NextPage();
  window->Choose(EngineMenus::kTextSpeedInstant);
  window->Choose(EngineMenus::kSettings);
  window->settings_dialog()->auto_base_box()->setValue(300);
  window->settings_dialog()->auto_per_char_box()->setValue(0);
  QTest::keyClick(window->view(), Qt::Key_A);
  ASSERT_TRUE(m().auto_mode());
  // Nobody presses a key: auto mode turns the pages to the choice, and ends.
  ASSERT_TRUE(TicksUntil([&] { return m().choices.state == ChoiceMenu::kWaiting; }, 300));
  ASSERT_TRUE(HistoryHas("さん"));
  EXPECT_FALSE(m().auto_mode());
  Ticks(10);
  window->Choose(EngineMenus::kAutoMode);  // on again while the choice waits
  Ticks(10);
  const int64_t tick = window->play_tick();
  const QString caption = window->windowTitle();
  Reload(false);
  EXPECT_EQ(window->windowTitle(), caption);
  EXPECT_EQ(window->play_tick(), tick);
  EXPECT_EQ(m().choices.state, ChoiceMenu::kWaiting);
  EXPECT_TRUE(HistoryHas("さん"));
  EXPECT_TRUE(m().auto_mode());
  EXPECT_TRUE(window->view()->auto_mark());
  EXPECT_EQ(m().player_settings().text_speed, vorane::TextSpeed::kInstant);
}

TEST_F(ReloadTest, AnErrorTheEditMadeIsReportedWhereTheReplayMeetsIt) {
  Start();
  NextPage();
  Click();
  NextPage();
  ASSERT_TRUE(boxes->shown.empty());
  // The label the flow calls is gone.
  Rewrite("scene.txt", Replace(kScene, "#S\n", "#SS\n"));
  Reload(false);
  ASSERT_EQ(boxes->shown.size(), 1u);
  EXPECT_EQ(boxes->shown[0].kind, "warning");
  EXPECT_NE(boxes->shown[0].text.find("#S"), std::string::npos) << boxes->shown[0].text;
  EXPECT_NE(window->windowTitle().indexOf(U(kNote)), -1);
  // The game stands at the error, as it does after reporting one.
  EXPECT_TRUE(m().session.err.pending());
  EXPECT_FALSE(window->timer().enabled());
}

TEST_F(ReloadTest, AWatchedGameReloadsWhenAFileChangesAndNotForFilesItWrites) {
  Start();
  window->WatchGame(true);
  NextPage();
  Click();
  NextPage();
  // A reload forgets the pages kept for the wheel: the two seen are kept
  // while the game's own files (its save folder) and a sound change.
  ASSERT_EQ(window->rollback().pages(), 2u);
  const fs::path save_folder = vorane::ResolvePath(m().session.game.save_folder);
  std::ofstream(save_folder / "note.txt") << "x";
  std::ofstream(game_dir / "new.wav") << "x";
  QTest::qWait(700);
  EXPECT_EQ(window->rollback().pages(), 2u);
  EXPECT_FALSE(HistoryHas("にに"));
  Rewrite("scene.txt", Replace(kScene, "に#", "にに#"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return HistoryHas("にに"); }, 3000));
  EXPECT_EQ(m().session.text.wait, vorane::TextWait::kPage);
}

}  // namespace
}  // namespace vtest
