// The main window on the offscreen platform: its menus and confirmations, keys
// and mouse, full screen and colour depths, the memo and the keyword box,
// all driven through the real widgets and checked against the engine.
#include "platform/qt/main_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/sjis.h"
#include "engine/engine.h"
#include "platform/qt/engine_menus.h"
#include "platform/qt/input_method.h"
#include "platform/qt/keyword_box.h"
#include "platform/qt/memo_box.h"
#include "platform/qt/project_page.h"
#include "platform/qt/screen_view.h"
#include "platform/qt/tick_timer.h"
#include "select/choice_menu.h"
#include "tests/platform/qt/desktop_fixture.h"
#include "text/text_renderer.h"

namespace vtest {
namespace {
namespace fs = std::filesystem;
using vorane::ChoiceMenu;
using vorane::EngineMenus;

// The confirmation tests compare Confirmations() with these texts by equality, so the window's
// questions must match them exactly, including spaces, line breaks and the spaced question mark.
const char kTitleQuestion[] =
    "ゲーム内容をリセットし、 「 タイトル画面 」 にもどります.\n\n準備はよろしいでしょうか ?";
const char kLauncherQuestion[] =
    "ゲーム内容をリセットし、 「 起動ゲーム選択メニュー 」 "
    "にもどります.\n\n準備はよろしいでしょうか "
    "?";
const char kExitQuestion[] = "[ ゲームを終了 ] します.\n\nよいでしょうか ?";

// The window, boxes, waves, opened, input_method_switches, game_dir and program_dir used below are
// not declared in this class. The helpers here only read the engine or drive the real widgets.
class MainWindowTest : public DesktopTest {
 protected:
  // The engine is reached through window, so m() may only be called after OpenWindow or StartGame
  // has built a window, including again after a window.reset().
  vorane::Engine& m() { return window->engine(); }
  QAction* Item(const char* name) { return window->menus()->item(name); }
  // keyClick sends a press and a release to the given widget, so the target chosen decides whether
  // a key belongs to the game, to an edit box or to nothing.
  void Key(QWidget* to, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(to, key, mods);
  }
  void MainKey(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    Key(window->view(), key, mods);
  }
  // The move is sent straight to the view instead of moving a real pointer, so it works on the
  // offscreen platform. The global position is derived with mapToGlobal so that local and global
  // coordinates agree.
  void MoveMouse(QPoint p) {
    QMouseEvent e(QEvent::MouseMove, p, window->view()->mapToGlobal(p), Qt::NoButton, Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(window->view(), &e);
  }
  // True only at a line wait, which is when the page is fully shown and waits for the player.
  bool WaitingAtText() { return m().session.text.wait == vorane::TextWait::kLine; }
  // Both sides must agree: the engine waits at the choice and the keyword box is shown. Checking
  // only the engine could pass a tick before the box appears.
  bool ChoiceWaits() {
    return m().choices.state == ChoiceMenu::kWaiting && window->keyword_box()->isVisible();
  }
  // The game of TextThenChoiceGame, waiting at its first page.
  void AtFirstPage() {
    StartGame(TextThenChoiceGame());
    // An ASSERT inside a void helper returns only from the helper. On failure, Shown() adds the
    // boxes shown so far, the mode and the timer flags, to explain why the wait never came.
    ASSERT_TRUE(TicksUntil([&] { return WaitingAtText(); })) << Shown();
  }
  // Each shown box becomes a "kind: text" line, followed by for example "mode 3 timer 11", where
  // the two digits are the timer's enabled and active flags printed as 0 or 1.
  std::string Shown() {
    std::string out;
    for (const auto& b : boxes->shown) out += b.kind + ": " + b.text + "\n";
    return out + "mode " + std::to_string(m().session.mode) + " timer " +
           std::to_string(window->timer().enabled()) + std::to_string(window->timer().active());
  }
  void AtChoice() {
    AtFirstPage();
    // Return on the view passes the first page, after which TextThenChoiceGame reaches its choice.
    MainKey(Qt::Key_Return);
    ASSERT_TRUE(TicksUntil([&] { return ChoiceWaits(); }));
  }
  // Keeps only the "confirm" boxes, in the order they were shown, so a test can check both the
  // wording and how many times it was asked.
  std::vector<std::string> Confirmations() {
    std::vector<std::string> out;
    for (const auto& b : boxes->shown)
      if (b.kind == "confirm") out.push_back(b.text);
    return out;
  }
};

// Before any game the caption is the start-up text. After a pause and resume it becomes plain
// "vorane", not the start-up text again.
TEST_F(MainWindowTest, CaptionAndPauseFollowTheApplicationsFocus) {
  OpenWindow();
  EXPECT_EQ(window->windowTitle(), U("Vorane -起動中-"));
  window->SetApplicationActive(false);
  EXPECT_EQ(window->windowTitle(), U("vorane - PAUSE! -"));
  EXPECT_FALSE(window->timer().running());
  window->SetApplicationActive(true);
  EXPECT_EQ(window->windowTitle(), U("vorane"));
  EXPECT_TRUE(window->timer().running());

  // Destroys the first window so that StartGame builds a new one that carries the game's title in
  // its caption.
  window.reset();
  StartGame(TextThenChoiceGame());
  EXPECT_EQ(window->windowTitle(), U("テスト @ Vorane Style."));
  window->SetApplicationActive(false);
  EXPECT_EQ(window->windowTitle(), U("テスト @ Vorane Style. - PAUSE! -"));
  // Nothing runs while paused; the engine's own switch is untouched.
  EXPECT_FALSE(window->timer().running());
  // The pause stops only the window's timer. The engine's timer_enabled stays true, which is what
  // lets reactivation resume the game.
  EXPECT_TRUE(m().timer_enabled());
  window->SetApplicationActive(true);
  EXPECT_TRUE(window->timer().running());
}

TEST_F(MainWindowTest, TheClientAreaIsThePictureAndOneRow) {
  OpenWindow();
  window->RunTick();  // the title picture
  // The view is 481 high: the 480 picture rows plus one more row. It sits directly under the menu
  // bar.
  EXPECT_EQ(window->view()->size(), QSize(640, 481));
  EXPECT_EQ(window->view()->pos(), QPoint(0, window->menus()->bar()->height()));
  EXPECT_EQ(window->view()->PictureRect(), QRectF(0, 0, 640, 480));
  // Grabbed pixels are compared with the engine's stage buffer. The stage holds each pixel as
  // blue, green, red, which is why px[2] is passed as red.
  const QImage shot = window->view()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  for (QPoint p : {QPoint(0, 0), QPoint(639, 479), QPoint(320, 240)}) {
    const uint8_t* px = m().stage.main.At(p.x(), p.y());
    EXPECT_EQ(shot.pixel(p), qRgb(px[2], px[1], px[0])) << p.x() << "," << p.y();
  }
  EXPECT_GE(window->view()->presents(), 1);
}

TEST_F(MainWindowTest, EscapeOnTheTitleScreenDoesNothingAndOtherKeysOpenTheLauncher) {
  OpenWindow();
  int launched = 0;
  // The launcher hook is replaced by a counter, so no real launcher opens and each attempt is
  // counted.
  window->host().run_launcher = [&](vorane::LauncherModel&) { ++launched; };
  window->RunTick();
  ASSERT_EQ(m().session.mode, vorane::kModeTitleWait);

  MainKey(Qt::Key_Escape);
  // Shift alone is a modifier and must not count as the key that opens the launcher.
  MainKey(Qt::Key_Shift);
  EXPECT_EQ(launched, 0);
  EXPECT_FALSE(window->menus()->popup()->isVisible());
  EXPECT_EQ(waves->Count("play select"), 0);

  // Alt+Return is the full-screen switch rather than an ordinary key. The second press switches
  // back to the window, and neither press opens the launcher.
  MainKey(Qt::Key_Return, Qt::AltModifier);
  EXPECT_EQ(launched, 0);
  EXPECT_TRUE(window->full_screen());
  MainKey(Qt::Key_Return, Qt::AltModifier);
  EXPECT_FALSE(window->full_screen());

  // Z is an ordinary key: it opens the launcher once and plays the "select" sound once.
  MainKey(Qt::Key_Z);
  EXPECT_EQ(launched, 1);
  EXPECT_EQ(waves->Count("play select"), 1);
  // The key that opened the launcher is not the game's.
  EXPECT_FALSE(window->host().keyboard().Read().button1);
}

TEST_F(MainWindowTest, EscapeDuringAGameOpensThePopUpMenuAtItsPlace) {
  AtFirstPage();
  MainKey(Qt::Key_Escape);
  QMenu* popup = window->menus()->popup();
  ASSERT_TRUE(popup->isVisible());
  // The pop-up is placed at a fixed offset of 220,160 from the frame's top-left corner, not at the
  // pointer.
  EXPECT_EQ(popup->pos(), window->frameGeometry().topLeft() + QPoint(220, 160));
  popup->close();
}

// Each case's name is used both to look the item up and to check its objectName. An empty
// QKeySequence means the item must have no shortcut at all.
TEST_F(MainWindowTest, MenusHoldEveryItemWithItsCaptionAndShortcut) {
  OpenWindow();
  struct Case {
    const char* name;
    const char* caption;
    QKeySequence shortcut;
  };
  const Case cases[] = {
      {"mn_load", "ロード(&L)", {}},
      {"mn_title", "ゲームタイトル(&T)", {}},
      {"mn_selgame", "起動ゲーム選択メニュー(&M)", {}},
      {"mn_exit", "終了(&X)", {}},
      {"mn_smart", "スマートレスポンス(&R)", {}},
      {"mn_memoopen", "メモを開く(&O)", {}},
      {"mn_memoclose", "メモを閉じる(&C)", {}},
      {"nm_resIMEON", "レスポンスで IME を ON にする(&I)", {}},
      {"nm_fast", "一度見た場面は速く表示(&V)", {}},
      {"MN_KAIZOUDO", "解像度切り替え(&D)", {}},
      {"mn_32Bit", "32 Bit(&3)", {}},
      {"mn_24Bit", "24 Bit(&2)", {}},
      {"mn_16Bit", "16 Bit(1)", {}},
      {"nmtugisentaku", "次の選択肢まで進む", {}},
      {"G2", "このゲームの説明書...(&G)", {}},
      {"mn_manual", "VORANE の説明書...(&F)", {}},
      {"About1", "About...(&A)", {}},
      {"pop_load", "ロード", QKeySequence(Qt::CTRL | Qt::Key_L)},
      {"pop_title", "ゲームタイトル", QKeySequence(Qt::CTRL | Qt::Key_T)},
      {"pop_selgame", "起動ゲーム選択", QKeySequence(Qt::CTRL | Qt::Key_G)},
      {"pop_smart", "スマートレスポンス", QKeySequence(Qt::CTRL | Qt::Key_A)},
      {"pop_memo", "メモ編集", QKeySequence(Qt::CTRL | Qt::Key_S)},
      {"pop_seenfast", "一度見た場面は速く表示", QKeySequence(Qt::CTRL | Qt::Key_W)},
      {"pop_tugisenntaku", "次の選択肢まで進む", QKeySequence(Qt::CTRL | Qt::Key_Q)},
      {"pop_mainmenu", "メインメニュー呼び出し", QKeySequence(Qt::CTRL | Qt::Key_M)},
      {"pop_kaizoudo", "解像度切り替え ( ALT+ENTER )", {}},
      {"pop_gameend", "ゲーム終了", QKeySequence(Qt::CTRL | Qt::Key_Delete)},
  };
  // SCOPED_TRACE names the item in any failure. The ASSERT stops the loop at the first missing
  // item, before a null action is dereferenced.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QAction* a = Item(c.name);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text(), U(c.caption));
    EXPECT_EQ(a->shortcut(), c.shortcut);
    EXPECT_EQ(a->objectName(), QString::fromLatin1(c.name));
  }
  // Start-up states: IME option on, fast display off, skip disabled, 16 bits.
  EXPECT_TRUE(Item("nm_resIMEON")->isChecked());
  EXPECT_FALSE(Item("nm_fast")->isChecked());
  EXPECT_FALSE(Item("nmtugisentaku")->isEnabled());
  EXPECT_TRUE(Item("mn_16Bit")->isChecked());
  // mn_zoom1 is not in the table above, but it must exist and be checked at start-up.
  EXPECT_TRUE(Item("mn_zoom1")->isChecked());
  // The pop-up's shortcuts work while it is closed.
  for (const char* name : {"pop_load", "pop_gameend", "pop_mainmenu"})
    EXPECT_TRUE(window->actions().contains(Item(name))) << name;
}

// At the title wait, every listed item, chosen while the memo is open, only closes the memo and
// history boxes. The mode stays put, no dialog hook runs, nothing is asked and nothing is opened.
TEST_F(MainWindowTest, BelowModeTwoHundredOnlyTheMemoCloses) {
  OpenWindow();
  int dialogs = 0;
  window->host().run_load_dialog = [&](vorane::LoadDialogModel&) { ++dialogs; };
  window->host().run_about = [&](const std::string&) { ++dialogs; };
  window->RunTick();
  for (const char* name : {"mn_load", "pop_load", "mn_title", "pop_title", "mn_selgame",
                           "pop_selgame", "G2", "About1"}) {
    SCOPED_TRACE(name);
    // The memo is reopened on each pass because the previous item closed it.
    window->Choose("mn_memoopen");
    ASSERT_TRUE(window->memo_box()->isVisible());
    window->Choose(name);
    EXPECT_FALSE(window->memo_box()->isVisible());
    EXPECT_FALSE(window->history_box()->isVisible());
    EXPECT_EQ(m().session.mode, vorane::kModeTitleWait);
  }
  // Both the load and about hooks feed this one counter, so zero proves that none of the listed
  // items reached a dialog.
  EXPECT_EQ(dialogs, 0);
  EXPECT_TRUE(Confirmations().empty());
  EXPECT_TRUE(opened.empty());
}

TEST_F(MainWindowTest, TitleAndLauncherAskFirstAndResetOnYes) {
  struct Case {
    const char* name;
    const char* question;
    int mode_after;  // on Yes
    const char* caption_after;
  };
  const Case cases[] = {
      {"mn_title", kTitleQuestion, vorane::kModeFlowStart, "テスト @ Vorane Style."},
      {"pop_title", kTitleQuestion, vorane::kModeFlowStart, "テスト @ Vorane Style."},
      {"mn_selgame", kLauncherQuestion, vorane::kModeTitleLoad, "VORANE"},
      {"pop_selgame", kLauncherQuestion, vorane::kModeTitleLoad, "VORANE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AtFirstPage();
    // No: nothing changes and the game goes on where it was.
    boxes->answer = false;
    // A baseline is taken so the check counts only the beep that comes with this question.
    const int beeps = waves->Count("play beep");
    window->Choose(c.name);
    EXPECT_EQ(Confirmations(), std::vector<std::string>{c.question});
    EXPECT_EQ(waves->Count("play beep"), beeps + 1);
    EXPECT_TRUE(WaitingAtText());
    EXPECT_TRUE(window->timer().running());

    // Yes: the timer still ran while the question was open; then the reset.
    boxes->answer = true;
    bool ran_while_asking = false;
    // while_confirming runs while the question is open. It records that the timer keeps running
    // during the question, so asking does not pause the game.
    boxes->while_confirming = [&] { ran_while_asking = window->timer().running(); };
    window->Choose(c.name);
    EXPECT_TRUE(ran_while_asking);
    EXPECT_EQ(m().session.mode, c.mode_after);
    EXPECT_EQ(window->windowTitle(), U(c.caption_after));
    EXPECT_TRUE(window->timer().running());
    // Back at the launcher menu the game's credit is gone.
    EXPECT_EQ(vorane::SjisToUtf8(m().session.credit_text),
              c.mode_after == vorane::kModeTitleLoad ? "設定されていません" : "作者");
    // Only a title reset restarts the flow, so only in that case must the first page come back.
    if (c.mode_after == vorane::kModeFlowStart) {
      EXPECT_TRUE(TicksUntil([&] { return WaitingAtText(); }));  // the first page again
    }
    // Each case needs its own window and game, so the next AtFirstPage starts from scratch.
    window.reset();
  }
}

// Both items ask the same question. No keeps the window shown, Yes hides it and sets the engine's
// close_requested.
TEST_F(MainWindowTest, ExitAsksAndClosesTheWindowOnYes) {
  for (const char* name : {"mn_exit", "pop_gameend"}) {
    SCOPED_TRACE(name);
    AtFirstPage();
    boxes->answer = false;
    window->Choose(name);
    EXPECT_TRUE(window->isVisible());
    boxes->answer = true;
    window->Choose(name);
    // Two questions were asked: the one answered No and the one answered Yes.
    EXPECT_EQ(Confirmations(), (std::vector<std::string>{kExitQuestion, kExitQuestion}));
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(m().close_requested);
    window.reset();
  }
}

// The load dialog hook is checked for running with the timer stopped, and the timer must run again
// afterwards.
TEST_F(MainWindowTest, LoadRunsTheLoadDialogWithTheTimerOff) {
  AtFirstPage();
  int runs = 0;
  bool timer_was_running = true;
  window->host().run_load_dialog = [&](vorane::LoadDialogModel&) {
    ++runs;
    timer_was_running = window->timer().running();
  };
  window->Choose("pop_load");
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(timer_was_running);
  EXPECT_TRUE(window->timer().running());
  EXPECT_EQ(waves->Count("play select"), 2);  // the game's start, and the dialog's

  // An unset hook opens nothing and the game goes on.
  window->host().run_load_dialog = nullptr;
  window->Choose("mn_load");
  EXPECT_TRUE(window->timer().running());
  EXPECT_TRUE(WaitingAtText());
}

// The cases run in order on one window, so each case depends on the one before. nm_fast turns fast
// display on. pop_seenfast turns it off, which shows on nm_fast's check mark, then on again, which
// shows on its own mark. The IME option starts checked, so it goes off and then on.
TEST_F(MainWindowTest, OptionSwitchesFlipTheirCheckMarks) {
  AtFirstPage();
  struct Case {
    const char* name;
    const char* shows;  // the item whose check mark shows the option
    bool after;
  };
  const Case cases[] = {
      {"nm_fast", "nm_fast", true},           {"pop_seenfast", "nm_fast", false},
      {"pop_seenfast", "pop_seenfast", true}, {"nm_resIMEON", "nm_resIMEON", false},
      {"nm_resIMEON", "nm_resIMEON", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int beeps = waves->Count("play beep");
    window->Choose(c.name);
    EXPECT_EQ(Item(c.shows)->isChecked(), c.after);
    EXPECT_EQ(waves->Count("play beep"), beeps + 1);
  }
  // Traced through the cases: fast goes on, off, on, and the IME option goes off, on. Both
  // therefore end true.
  EXPECT_TRUE(m().session.menu.fast);
  EXPECT_TRUE(m().session.menu.ime_on);
  // The skip switch is disabled outside read scenes: nothing happens.
  window->Choose("nmtugisentaku");
  window->Choose("pop_tugisenntaku");
  EXPECT_FALSE(m().session.menu.skip_on);
}

// A 16-bit display enables only the 16-bit item; 24 enables all three items.
TEST_F(MainWindowTest, ColourDepthItemsFollowTheDisplayAndTheirRules) {
  OpenWindow();
  window->EnableDepthsFor(16);
  EXPECT_FALSE(Item("mn_32Bit")->isEnabled());
  EXPECT_FALSE(Item("mn_24Bit")->isEnabled());
  EXPECT_TRUE(Item("mn_16Bit")->isEnabled());
  window->EnableDepthsFor(24);
  for (const char* name : {"mn_32Bit", "mn_24Bit", "mn_16Bit"})
    EXPECT_TRUE(Item(name)->isEnabled()) << name;

  // The checked depth: no sound, nothing changes.
  window->Choose("mn_16Bit");
  EXPECT_EQ(waves->Count("play beep"), 0);
  // Another one in the window: a beep and the check moves; no box.
  window->Choose("mn_24Bit");
  EXPECT_EQ(waves->Count("play beep"), 1);
  EXPECT_TRUE(Item("mn_24Bit")->isChecked());
  EXPECT_FALSE(Item("mn_16Bit")->isChecked());
  EXPECT_TRUE(boxes->shown.empty());

  // In full screen the change waits for the next full screen, and says so.
  window->ToggleFullScreen();
  // Entering full screen applies the depth checked in the window, which is 24.
  EXPECT_EQ(window->view()->depth(), 24);
  window->Choose("mn_16Bit");
  ASSERT_EQ(boxes->shown.size(), 1u);
  EXPECT_EQ(boxes->shown[0].kind, "info");
  EXPECT_EQ(boxes->shown[0].text, "色数の変更は、次回フルスクリーン表示を行った時に反映されます.");
  EXPECT_EQ(window->view()->depth(), 24);
  // Leaving and entering again is what applies the 16 chosen while in full screen.
  window->ToggleFullScreen();
  window->ToggleFullScreen();
  EXPECT_EQ(window->view()->depth(), 16);
}

TEST_F(MainWindowTest, FullScreenSwitchesAndTheMenuFollowsThePointer) {
  AtFirstPage();
  const QSize windowed = window->size();
  const int beeps = waves->Count("play beep");
  MainKey(Qt::Key_Return, Qt::AltModifier);
  EXPECT_EQ(waves->Count("play beep"), beeps + 1);
  ASSERT_TRUE(window->full_screen());
  EXPECT_TRUE(window->view()->full_screen());
  EXPECT_FALSE(window->menus()->bar()->isVisible());
  // In full screen the view covers the whole window and the bar is hidden.
  EXPECT_EQ(window->view()->geometry(), window->rect());
  // Alt+Return changed no input state (the page still waits).
  window->RunTick();
  EXPECT_TRUE(WaitingAtText());

  // At y 10 the bar shows, and at 45 it stays. At 50 it hides, and at 40 it does not come back, so
  // the height that hides the bar is larger than a height that shows it again.
  MoveMouse({200, 10});
  EXPECT_TRUE(window->menus()->bar()->isVisible());
  MoveMouse({201, 45});
  EXPECT_TRUE(window->menus()->bar()->isVisible());
  MoveMouse({202, 50});
  EXPECT_FALSE(window->menus()->bar()->isVisible());
  MoveMouse({203, 40});
  EXPECT_FALSE(window->menus()->bar()->isVisible());
  // The pop-up's main-menu item shows it, then hides it.
  window->Choose("pop_mainmenu");
  EXPECT_TRUE(window->menus()->bar()->isVisible());
  window->Choose("pop_mainmenu");
  EXPECT_FALSE(window->menus()->bar()->isVisible());

  // Leaving full screen restores the bar and the exact windowed size saved before the switch.
  window->Choose("MN_KAIZOUDO");
  EXPECT_FALSE(window->full_screen());
  EXPECT_TRUE(window->menus()->bar()->isVisible());
  EXPECT_EQ(window->size(), windowed);
  EXPECT_EQ(window->view()->cursor().shape(), Qt::ArrowCursor);
  // In the window the pointer never changes the menu, and the main-menu
  // item does nothing.
  MoveMouse({300, 100});
  window->Choose("pop_mainmenu");
  EXPECT_TRUE(window->menus()->bar()->isVisible());
}

// Measured from 100,100, where the key was pressed, the first move changes only x and the second
// only y, so the pointer stays hidden. 120,160 differs from 100,100 in both x and y and brings the
// arrow back.
TEST_F(MainWindowTest, AKeyHidesThePointerAndOnlyADiagonalMoveBringsItBack) {
  AtFirstPage();
  MoveMouse({100, 100});
  EXPECT_EQ(window->view()->cursor().shape(), Qt::ArrowCursor);
  MainKey(Qt::Key_A);
  EXPECT_EQ(window->view()->cursor().shape(), Qt::BlankCursor);
  MoveMouse({150, 100});
  MoveMouse({100, 140});
  EXPECT_EQ(window->view()->cursor().shape(), Qt::BlankCursor);
  MoveMouse({120, 160});
  EXPECT_EQ(window->view()->cursor().shape(), Qt::ArrowCursor);
}

// The 30 idle ticks show that the page waits on its own. Space on the view then passes it within
// one tick.
TEST_F(MainWindowTest, KeysOnTheWindowAdvanceTheGame) {
  AtFirstPage();
  Ticks(30);
  EXPECT_TRUE(WaitingAtText());
  MainKey(Qt::Key_Space);
  window->RunTick();
  EXPECT_FALSE(WaitingAtText());
}

// While a choice waits, opening the memo neither stops the timer nor takes the focus from the
// keyword box. Ticks(5) is expected to report all five ticks.
TEST_F(MainWindowTest, MemoOpenWhileAChoiceWaitsKeepsTheTimerAndTheFocus) {
  AtChoice();
  EXPECT_EQ(window->focusWidget(), window->keyword_box());
  window->Choose("mn_memoopen");
  EXPECT_TRUE(window->memo_box()->isVisible());
  EXPECT_TRUE(window->history_box()->isVisible());
  EXPECT_TRUE(window->timer().running());
  EXPECT_EQ(window->focusWidget(), window->keyword_box());
  EXPECT_EQ(Ticks(5), 5);
  EXPECT_TRUE(ChoiceWaits());
  window->Choose("mn_memoclose");
  EXPECT_FALSE(window->memo_box()->isVisible());
  EXPECT_FALSE(window->history_box()->isVisible());
  EXPECT_EQ(window->focusWidget(), window->keyword_box());
  EXPECT_TRUE(window->timer().running());
}

// Outside a choice the memo stops the timer and takes the focus.
TEST_F(MainWindowTest, MemoOpenOutsideAChoiceStopsTheGameAndTakesTheFocus) {
  AtFirstPage();
  window->Choose("mn_memoopen");
  EXPECT_FALSE(window->timer().running());
  EXPECT_EQ(window->focusWidget(), window->memo_box());
  // The history box shows the ten entries, oldest first, and is read-only.
  EXPECT_EQ(window->history_box()->Lines().size(), 10);
  // The history lists oldest first, so the newest entry, "あいう", is the last line.
  EXPECT_EQ(window->history_box()->Lines().last(), U("あいう"));
  EXPECT_TRUE(window->history_box()->isReadOnly());
  EXPECT_EQ(window->history_box()->palette().color(QPalette::Base), QColor(240, 255, 240));
  EXPECT_EQ(window->history_box()->geometry().topLeft(), QPoint(10, 120));
  EXPECT_EQ(window->memo_box()->geometry(), QRect(10, 312, 260, 120));

  // What the player types is the engine's memo, and keys typed there are the
  // box's: Escape and Return reach neither the pop-up nor the game.
  QTest::keyClicks(window->memo_box(), QStringLiteral("note"));
  Key(window->memo_box(), Qt::Key_Escape);
  Key(window->memo_box(), Qt::Key_Return);
  EXPECT_FALSE(window->menus()->popup()->isVisible());
  EXPECT_FALSE(window->host().keyboard().Read().button2);
  // The Return typed in the memo started a second, empty line after "note". Escape was kept by the
  // box and did not open the pop-up.
  EXPECT_EQ(m().session.memo_lines, (std::vector<std::string>{"note", ""}));

  window->Choose("pop_memo");  // closes the open memo
  EXPECT_FALSE(window->memo_box()->isVisible());
  EXPECT_TRUE(window->timer().running());
  EXPECT_EQ(window->focusWidget(), window->view());
  EXPECT_TRUE(WaitingAtText());
}

TEST_F(MainWindowTest, SmartResponseAddsTheStampedBlockAndShowsItsEnd) {
  AtFirstPage();
  window->Choose("pop_smart");
  const QStringList lines = window->memo_box()->Lines();
  ASSERT_EQ(lines.size(), 9);
  EXPECT_TRUE(lines[1].startsWith(U("▼")));
  EXPECT_EQ(lines[7], U("> あいう"));
  EXPECT_EQ(window->focusWidget(), window->memo_box());
  EXPECT_TRUE(window->memo_box()->textCursor().atEnd());
  EXPECT_TRUE(vorane::InputMethodHintedOpen(window->memo_box()));
  window->Choose("mn_memoclose");
  EXPECT_FALSE(vorane::InputMethodHintedOpen(window->memo_box()));
}

// A choice with a free-text slot, then a numbered one, then a long wait.
std::map<std::string, std::string> FreeTextThenNumberedGame() {
  // The first choice has a numbered item and a "!" free-text line, and the text typed there ends
  // up in flags.str[3], as checked below. The second choice has two numbered items. The scene then
  // waits 100000 so the game stays still.
  return {
      {"flow.txt",
       "#START\n"
       "SELECT,1,nosound\n"
       "#,1,はい\n"
       "!,3,なまえ,4\n"
       "}\n"
       "SELECT,2,nosound\n"
       "#,1,はい\n"
       "#,2,いいえ\n"
       "}\n"
       "XFLAG,scene.txt,#W,1\n"},
      {"scene.txt", "#W\n@WAIT,100000\n}\n}\n"},
  };
}

// With the option checked, the free-text choice switches the input method on and answering
// switches it off. With it unchecked, nothing is switched at all.
TEST_F(MainWindowTest, AFreeTextSlotSwitchesTheInputMethodOnWhileItsBoxIsOpen) {
  struct Case {
    const char* name;
    bool option_on;
    std::vector<std::string> at_free_text, after_answer;
  };
  const Case cases[] = {
      {"option checked", true, {"on"}, {"on", "off"}},
      {"option unchecked", false, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    input_method_switches.clear();
    StartGame(FreeTextThenNumberedGame());
    // The option is turned off before any tick, so the first choice already opens with it
    // unchecked.
    if (!c.option_on) window->Choose("nm_resIMEON");
    ASSERT_TRUE(TicksUntil([&] { return ChoiceWaits(); }));
    EXPECT_EQ(input_method_switches, c.at_free_text);
    // What the input method commits.
    QInputMethodEvent commit;
    commit.setCommitString(U("たろう"));
    QApplication::sendEvent(window->keyword_box(), &commit);
    Key(window->keyword_box(), Qt::Key_Return);
    EXPECT_EQ(window->engine().session.flags.str[3], vorane::Utf8ToSjis("たろう"));
    EXPECT_EQ(input_method_switches, c.after_answer);
    // A numbered choice leaves the input method as the player has it.
    ASSERT_TRUE(TicksUntil([&] { return ChoiceWaits(); }));
    // The numbered choice is answered with "1". The switches list must not grow during it.
    QTest::keyClicks(window->keyword_box(), QStringLiteral("1"));
    Key(window->keyword_box(), Qt::Key_Return);
    EXPECT_FALSE(window->keyword_box()->isVisible());
    EXPECT_EQ(input_method_switches, c.after_answer);
    window.reset();
  }
}

// Closing the window without asking must switch off the input method that the choice switched on.
TEST_F(MainWindowTest, AnInputMethodAChoiceSwitchedOnGoesOffWithTheWindow) {
  StartGame(FreeTextThenNumberedGame());
  ASSERT_TRUE(TicksUntil([&] { return ChoiceWaits(); }));
  EXPECT_EQ(input_method_switches, std::vector<std::string>{"on"});
  window->CloseWithoutAsking();
  EXPECT_EQ(input_method_switches, (std::vector<std::string>{"on", "off"}));
}

// Only smart response, with the option checked and outside a choice, switches the memo's input
// method on. Plain memo open and smart response during a choice switch nothing.
TEST_F(MainWindowTest, SmartResponseSwitchesTheMemosInputMethodOnUntilTheMemoCloses) {
  struct Case {
    const char* name;
    bool at_choice;
    const char* open;
    bool option_on;
    std::vector<std::string> opened;
  };
  const Case cases[] = {
      {"smart response", false, "pop_smart", true, {"on"}},
      {"smart response, option unchecked", false, "mn_smart", false, {}},
      {"memo open", false, "mn_memoopen", true, {}},
      {"smart response while a choice waits", true, "mn_smart", true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    input_method_switches.clear();
    if (c.at_choice)
      AtChoice();
    else
      AtFirstPage();
    if (!c.option_on) window->Choose("nm_resIMEON");
    window->Choose(c.open);
    ASSERT_TRUE(window->memo_box()->isVisible());
    EXPECT_EQ(input_method_switches, c.opened);
    window->Choose("mn_memoclose");
    // The expected list after closing is derived from the case: {"on"} becomes {"on","off"}, and
    // {} stays {}.
    std::vector<std::string> closed = c.opened;
    if (!closed.empty()) closed.push_back("off");
    EXPECT_EQ(input_method_switches, closed);
    window.reset();
  }
}

// Both stop requests must act alike: nothing is asked, the memo closes first with its input method
// switched off, the window hides and the engine's timer stops. The message flags and the memo are
// then on disk.
TEST_F(MainWindowTest, RequestsToStopCloseTheMemoAndWriteTheRecords) {
  const std::map<std::string, std::function<void()>> requests = {
      {"signal", [&] { window->CloseWithoutAsking(); }},
      {"session manager's quit",
       [&] {
         QEvent quit(QEvent::Quit);
         QApplication::sendEvent(qApp, &quit);
       }},
  };
  for (const auto& [name, request] : requests) {
    SCOPED_TRACE(name);
    input_method_switches.clear();
    AtChoice();  // the first scene has ended: its message flag is set
    QTest::keyClicks(window->keyword_box(), QStringLiteral("1"));
    Key(window->keyword_box(), Qt::Key_Return);
    ASSERT_TRUE(TicksUntil([&] { return WaitingAtText(); }));  // in the second scene
    window->Choose("pop_smart");
    QTest::keyClicks(window->memo_box(), QStringLiteral("kept"));
    // The request comes while the memo is open with "kept" typed, so closing must both hide the
    // memo and save that text.
    request();
    EXPECT_EQ(Confirmations(), std::vector<std::string>{});
    // The memo closed first, its input method switched off.
    EXPECT_FALSE(m().session.menu.memo_shown);
    EXPECT_TRUE(window->memo_box()->isHidden());
    EXPECT_EQ(input_method_switches, (std::vector<std::string>{"on", "off"}));
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(m().timer_enabled());
    window.reset();
    // The save files are read only after window.reset(), once the window is gone.
    std::ifstream flags(game_dir / "save" / "mesflag.mfg", std::ios::binary);
    const std::string runs((std::istreambuf_iterator<char>(flags)),
                           std::istreambuf_iterator<char>());
    EXPECT_EQ(runs, std::string("\x01\x00\x0f\x27", 4));  // flag 1 read, 9999 unread
    std::ifstream memo(game_dir / "save" / "usermemo.txt", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(memo)),
                           std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("kept"), std::string::npos) << text;
  }
}

// Space typed in the box becomes box text, both in the widget and in the engine, and sets none of
// the game's buttons.
TEST_F(MainWindowTest, SpaceAndReturnTypedIntoTheKeywordBoxNeverAdvanceTheGame) {
  AtChoice();
  vorane::KeywordBox* box = window->keyword_box();
  Key(box, Qt::Key_Space);
  EXPECT_EQ(m().choices.box_text, " ");
  EXPECT_EQ(box->text(), U(" "));
  const vorane::InputState st = window->host().keyboard().Read();
  EXPECT_FALSE(st.button1 || st.button2 || st.right);
  Key(box, Qt::Key_Backspace);
  QTest::keyClicks(box, QStringLiteral("1"));
  Key(box, Qt::Key_Return);
  EXPECT_EQ(waves->Count("play ok"), 2);  // the game's start and the choice
  EXPECT_FALSE(box->isVisible());
  EXPECT_FALSE(window->spare_box()->isVisible());
  // After the answer the focus returns to the view, and the keyword box and spare box are hidden.
  EXPECT_EQ(window->focusWidget(), window->view());
  // The next page waits for the player, and the Return that answered does not
  // pass it.
  ASSERT_TRUE(TicksUntil([&] { return WaitingAtText(); }));
  EXPECT_EQ(m().session.flags.num[1], 1);
  // Sixty ticks later the page still waits, so the Return that answered was not passed on to it.
  Ticks(60);
  EXPECT_TRUE(WaitingAtText());
}

TEST_F(MainWindowTest, TheKeywordBoxIsBoundToTheEnginesBox) {
  AtChoice();
  vorane::KeywordBox* box = window->keyword_box();
  // A wrong answer plays "ng" and selects the whole text; the next Enter empties it.
  QTest::keyClicks(box, QStringLiteral("9"));
  Key(box, Qt::Key_Return);
  EXPECT_EQ(waves->Count("play ng"), 1);
  EXPECT_EQ(box->selectedText(), U("9"));
  // The second Return, with everything selected, empties the box instead of answering again, so
  // the "ng" count stays at 1.
  Key(box, Qt::Key_Return);
  EXPECT_EQ(box->text(), QString());
  EXPECT_EQ(m().choices.box_text, "");
  EXPECT_EQ(waves->Count("play ng"), 1);
  // At most 50 bytes.
  QTest::keyClicks(box, QString(60, QLatin1Char('a')));
  EXPECT_EQ(box->text(), QString(50, QLatin1Char('a')));
  EXPECT_EQ(m().choices.box_text, std::string(50, 'a'));
  box->clear();
  QTest::keyClicks(box, QStringLiteral("b"));
  // Up and Down show the choice numbers; Escape opens the pop-up.
  Key(box, Qt::Key_Up);
  EXPECT_EQ(box->text(), U("２"));
  Key(box, Qt::Key_Down);
  EXPECT_EQ(box->text(), U("１"));
  Key(box, Qt::Key_Escape);
  EXPECT_TRUE(window->menus()->popup()->isVisible());
  window->menus()->popup()->close();
  // Keypad Enter answers like Return, taking the "１" shown and picking choice 1.
  Key(box, Qt::Key_Enter);
  EXPECT_FALSE(box->isVisible());
  EXPECT_EQ(m().choices.picked, 1);
}

// Without a game, G2 opens nothing. The two recorded entries are the program's manual, by its
// canonical path, and the project page.
TEST_F(MainWindowTest, HelpItemsGoThroughTheDesktopOpener) {
  OpenWindow();
  std::ofstream(program_dir / "index.html") << "<p>manual</p>";
  window->RunTick();
  window->Choose("G2");  // no game yet
  window->Choose("mn_manual");
  window->Choose("mn_web");
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0], fs::canonical(program_dir / "index.html").string());
  EXPECT_EQ(opened[1], vorane::kProjectPage);
  window.reset();

  // The game's manual is a document of the game: opened when it is one, and
  // refused with a box when it is a program.
  opened.clear();
  AtFirstPage();
  std::ofstream(game_dir / "index.html") << "<p>game</p>";
  window->Choose("G2");
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], fs::canonical(game_dir / "index.html").string());
  // Writing "#!/bin/sh" over the file turns it into a script. G2 then refuses it with a warning
  // and opens nothing, so opened stays at one entry.
  std::ofstream(game_dir / "index.html") << "#!/bin/sh\n";
  boxes->shown.clear();
  window->Choose("G2");
  EXPECT_EQ(opened.size(), 1u);
  ASSERT_EQ(boxes->shown.size(), 1u);
  EXPECT_EQ(boxes->shown[0].kind, "warning");
  EXPECT_NE(boxes->shown[0].text.find("index.html\n\nプログラムとして動くファイルのため"),
            std::string::npos)
      << boxes->shown[0].text;
}

TEST_F(MainWindowTest, AboutShowsWithTheTimerOffAndNotAfterAnError) {
  StartGame({{"flow.txt", "#START\nCOPYRIGHT,\"作者 2026\"\nXFLAG,scene.txt,#S,1\nEND\n"},
             {"scene.txt", "#S\n@WAIT,30\n@NO_SUCH_COMMAND\n}\n"}});
  std::string credit;
  bool timer_was_running = true;
  window->host().run_about = [&](const std::string& credit_text) {
    credit = vorane::SjisToUtf8(credit_text);
    timer_was_running = window->timer().running();
  };
  Ticks(3);
  window->Choose("About1");
  EXPECT_EQ(credit, "作者 2026");
  EXPECT_FALSE(timer_was_running);
  EXPECT_TRUE(window->timer().running());
  // The "ok" sound played twice: once at the game's start and once for About.
  EXPECT_EQ(waves->Count("play ok"), 2);

  // The script error is reported and stops the timer.
  ASSERT_TRUE(TicksUntil([&] { return !window->timer().running(); }));
  ASSERT_EQ(boxes->shown.size(), 1u);
  EXPECT_EQ(boxes->shown[0].kind, "warning");
  credit.clear();
  // After the error, About and G2 do nothing: the hook is not called and nothing is opened.
  window->Choose("About1");
  window->Choose("G2");
  EXPECT_EQ(credit, "");
  EXPECT_TRUE(opened.empty());
  // Restarting the game clears the error and starts the timer again.
  window->Choose("mn_title");
  EXPECT_TRUE(window->timer().running());
  EXPECT_FALSE(m().session.err.pending());
}

// OPEN_URL in full screen must first return to the window. The opened list records the URL.
TEST_F(MainWindowTest, OpenUrlInFullScreenReturnsToTheWindowFirst) {
  StartGame({{"flow.txt", "#START\nXFLAG,scene.txt,#S,1\nEND\n"},
             {"scene.txt", "#S\n@WAIT,5\n@OPEN_URL,https://example.com/a\n@WAIT,500\n}\n"}});
  window->ToggleFullScreen();
  ASSERT_TRUE(TicksUntil([&] { return !opened.empty(); }));
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/a"});
  EXPECT_FALSE(window->full_screen());
}

// Zoom 2 doubles everything: the picture is 1280x960, the window is 962 high plus the bar's hinted
// height, and the keyword box goes from 312,392,300,24 to 624,784,600,48.
TEST_F(MainWindowTest, ZoomScalesTheWindowThePictureAndTheBoxes) {
  OpenWindow();
  const int bar = window->menus()->bar()->sizeHint().height();
  window->Choose("mn_zoom2");
  EXPECT_TRUE(Item("mn_zoom2")->isChecked());
  EXPECT_FALSE(Item("mn_zoom1")->isChecked());
  EXPECT_EQ(window->size(), QSize(1280, 962 + bar));
  EXPECT_EQ(window->view()->PictureRect(), QRectF(0, 0, 1280, 960));
  EXPECT_EQ(window->keyword_box()->geometry(), QRect(624, 784, 600, 48));
  window->Choose("mn_zoom1");
  EXPECT_EQ(window->size(), QSize(640, 481 + bar));
  EXPECT_EQ(window->keyword_box()->geometry(), QRect(312, 392, 300, 24));
}

}  // namespace
}  // namespace vtest
