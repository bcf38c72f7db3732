// Quick save and quick load on the main window (offscreen): the items of our
// own menu, F5 and F9 (and not while an edit box has the focus), and the
// dialog that lists the quick saves.
#include <QListWidget>
#include <QMenuBar>
#include <QtTest/QtTest>
#include <fstream>

#include "base/paths.h"
#include "base/sjis.h"
#include "engine/engine.h"
#include "platform/qt/engine_menus.h"
#include "platform/qt/keyword_box.h"
#include "platform/qt/quick_load_dialog.h"
#include "platform/qt/screen_view.h"
#include "platform/qt/tick_timer.h"
#include "tests/platform/qt/desktop_fixture.h"

namespace vtest {
namespace {
namespace fs = std::filesystem;
using vorane::ChoiceMenu;
using vorane::EngineMenus;
using vorane::QuickSlot;

// Slot(n) resolves the file of quick slot n inside the running game's save folder, so it needs a
// game that has been started.
class QuickSaveTest : public DesktopTest {
 protected:
  vorane::Engine& m() { return window->engine(); }
  fs::path Slot(int n) {
    return vorane::ResolvePath(vorane::QuickSlotPath(m().session.game.save_folder, n));
  }
  void AtFirstPage() {
    StartGame(TextThenChoiceGame());
    ASSERT_TRUE(TicksUntil([&] { return m().session.text.wait == vorane::TextWait::kLine; }));
  }
  void AtChoice() {
    AtFirstPage();
    QTest::keyClick(window->view(), Qt::Key_Return);
    // The choice counts as waiting only when the engine's state and the visible keyword box agree.
    ASSERT_TRUE(TicksUntil([&] {
      return m().choices.state == ChoiceMenu::kWaiting && window->keyword_box()->isVisible();
    }));
  }
};

// The handy menu must be last in the bar. Captions are compared only before the tab, so the
// shortcut text after the tab is not checked.
TEST_F(QuickSaveTest, OwnMenuHoldsBothItemsLastInTheBarAndTheyWork) {
  AtFirstPage();
  const QList<QAction*> menus = window->menus()->bar()->actions();
  ASSERT_FALSE(menus.isEmpty());
  QMenu* handy = menus.back()->menu();
  ASSERT_NE(handy, nullptr);
  EXPECT_EQ(handy->title(), U("便利(&C)"));
  ASSERT_GE(handy->actions().size(), 3);
  EXPECT_EQ(handy->actions()[0]->text().section('\t', 0, 0), U("どこでもセーブ"));
  EXPECT_EQ(handy->actions()[1]->text().section('\t', 0, 0), U("どこでもロード…"));
  EXPECT_EQ(handy->actions()[0]->objectName(), QString::fromLatin1(EngineMenus::kQuickSave));

  // The first save goes to slot 1.
  handy->actions()[0]->trigger();
  EXPECT_TRUE(fs::exists(Slot(1)));
  // The picture and the page are kept before advancing, so the later load can be checked to
  // restore both.
  const std::vector<uint8_t> saved = m().stage.main.px;
  const auto page = m().session.text;
  QTest::keyClick(window->view(), Qt::Key_Return);
  Ticks(40);
  ASSERT_FALSE(m().session.text == page);
  handy->actions()[0]->trigger();  // slot 2, now the newest

  // The item asks which; the stand-in is given the list newest first.
  std::vector<int> offered;
  // choose_quick_slot replaces the dialog. Returning 1 picks the older save, so the restored page
  // must equal the first one.
  window->choose_quick_slot = [&](const std::vector<QuickSlot>& list) {
    for (const QuickSlot& s : list) offered.push_back(s.number);
    return 1;
  };
  handy->actions()[1]->trigger();
  EXPECT_EQ(offered, (std::vector<int>{2, 1}));
  EXPECT_TRUE(m().session.text == page);
  EXPECT_TRUE(m().stage.main.px == saved);
  EXPECT_TRUE(window->timer().enabled());
  EXPECT_TRUE(boxes->shown.empty());
}

// While the keyword box has the focus, F5 and F9 neither save nor load and leave its text alone.
TEST_F(QuickSaveTest, KeysSaveAndLoadButNotWhileAnEditBoxHasTheFocus) {
  AtChoice();
  // In the keyword box F5 and F9 do nothing, and the box keeps its text.
  window->keyword_box()->setText(U("あ"));
  QTest::keyClick(window->keyword_box(), Qt::Key_F5);
  QTest::keyClick(window->keyword_box(), Qt::Key_F9);
  EXPECT_FALSE(fs::exists(Slot(1)));
  EXPECT_EQ(window->keyword_box()->text(), U("あ"));
  EXPECT_TRUE(boxes->shown.empty());

  // On the window they act.
  window->view()->setFocus();
  QTest::keyClick(window->view(), Qt::Key_F5);
  ASSERT_TRUE(fs::exists(Slot(1)));
  const auto text = m().session.text;
  // Flag 5 is set to 77 after the save, so F9 restoring 0 proves the flags came back from slot 1.
  m().session.flags.num[5] = 77;
  QTest::keyClick(window->view(), Qt::Key_F9);
  EXPECT_EQ(m().session.flags.num[5], 0);
  EXPECT_TRUE(m().session.text == text);
  EXPECT_TRUE(boxes->shown.empty());
}

// With no game running, both F5 and the quick-load item give the same warning, so two identical
// boxes are shown.
TEST_F(QuickSaveTest, RefusalsShowOurBoxAndChangeNothing) {
  OpenWindow();
  window->RunTick();  // the title screen: no game
  QTest::keyClick(window->view(), Qt::Key_F5);
  window->Choose(EngineMenus::kQuickLoad);
  ASSERT_EQ(boxes->shown.size(), 2u);
  for (const auto& b : boxes->shown) {
    EXPECT_EQ(b.kind, "warning");
    EXPECT_EQ(b.text, "ゲームの途中でなければ、どこでもセーブとどこでもロードは使えません.");
  }
}

// Slot 1 holds text that is not a snapshot. The session is compared as a whole to show that the
// refused load changed nothing.
TEST_F(QuickSaveTest, DamagedSlotIsRefusedWithTheSnapshotsBox) {
  AtFirstPage();
  fs::create_directories(Slot(1).parent_path());
  std::ofstream(Slot(1)) << "not a snapshot";
  const vorane::Session before = m().session;
  QTest::keyClick(window->view(), Qt::Key_F9);
  ASSERT_EQ(boxes->shown.size(), 1u);
  EXPECT_NE(boxes->shown[0].text.find("どこでもセーブのデータではありません"), std::string::npos);
  EXPECT_TRUE(m().session == before);
}

// The two saves make slots 1 and 2, and slot 4 holds unreadable text. The list runs newest first
// (2, 1), with the broken slot 4 last, having no icon and marked as unreadable. Chosen() returns
// the slot number of the current row.
TEST_F(QuickSaveTest, DialogListsNewestFirstWithPictureTitleAndDate) {
  AtFirstPage();
  QTest::keyClick(window->view(), Qt::Key_F5);
  QTest::keyClick(window->view(), Qt::Key_F5);
  std::ofstream(Slot(4)) << "cut";
  const std::vector<QuickSlot> list = vorane::ListQuickSlots(m().session.game.save_folder);
  vorane::QuickLoadDialog dialog(window.get(), list);
  QListWidget* rows = dialog.list();
  ASSERT_EQ(rows->count(), 3);
  const QString title = QString::fromStdString(vorane::SjisToUtf8(m().session.game.title));
  for (int r = 0; r < 2; ++r) {
    ASSERT_FALSE(list[static_cast<size_t>(r)].date_text.empty());
    EXPECT_EQ(
        rows->item(r)->text(),
        title + "\n" +
            QString::fromStdString(vorane::SjisToUtf8(list[static_cast<size_t>(r)].date_text)))
        << r;
    EXPECT_EQ(rows->item(r)->icon().availableSizes().value(0), QSize(160, 120)) << r;
  }
  EXPECT_TRUE(rows->item(2)->text().contains(U("読み込めません")));
  EXPECT_TRUE(rows->item(2)->icon().isNull());
  // The newest stands first and is chosen on opening.
  EXPECT_EQ(dialog.Chosen(), 2);
  rows->setCurrentRow(1);
  EXPECT_EQ(dialog.Chosen(), 1);
  rows->setCurrentRow(2);
  EXPECT_EQ(dialog.Chosen(), 4);
}

}  // namespace
}  // namespace vtest
