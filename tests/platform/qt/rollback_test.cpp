// Rollback on the main window (offscreen): the wheel and Page Up step a page
// back, the wheel down and Page Down forward again; the keys are not the
// main window's while an edit box has the focus.
#include <QWheelEvent>
#include <QtTest/QtTest>

#include "engine/engine.h"
#include "platform/qt/keyword_box.h"
#include "platform/qt/screen_view.h"
#include "tests/platform/qt/desktop_fixture.h"

namespace vtest {
namespace {
using vorane::ChoiceMenu;

const std::map<std::string, std::string> kPages = {
    {"flow.txt", "#START\nXFLAG,scene.txt,#S,1\nSELECT,1,nosound\n#,1,はい\n#,2,いいえ\n}\nEND\n"},
    {"scene.txt", "#S\n@WINSET,0,0,0,640,200,2,255\n@WINOPEN,0\n@WIN,0,x\nいち#に#さん#\n}\n}\n"},
};

class RollbackTest : public DesktopTest {
 protected:
  vorane::Engine& m() { return window->engine(); }
  // Plays to the choice, clicking on each page; MAIN as each page was shown.
  void PlayToChoice() {
    StartGame(kPages);
    for (int i = 0; i < 4; ++i) {
      const uint64_t before = window->rollback().taken();
      ASSERT_TRUE(TicksUntil([&] { return window->rollback().taken() > before; }));
      shown.push_back(m().stage.main.px);
      if (i < 3) QTest::keyClick(window->view(), Qt::Key_Return);
    }
    ASSERT_EQ(m().choices.state, ChoiceMenu::kWaiting);
    ASSERT_TRUE(TicksUntil([&] { return window->keyword_box()->isVisible(); }));
  }
  void Wheel(int delta) {
    QWheelEvent e(QPointF(10, 10), window->view()->mapToGlobal(QPointF(10, 10)), QPoint(),
                  QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // A wheel the view leaves goes on to the main window; Qt passes on only
    // the wheel events of the system, so a test's goes to the window.
    QApplication::sendEvent(window.get(), &e);
  }
  std::vector<std::vector<uint8_t>> shown;
};

TEST_F(RollbackTest, WheelAndPageKeysStepThroughThePagesSeen) {
  PlayToChoice();
  window->view()->setFocus();
  // Half a step of a touchpad does nothing; the other half steps back.
  Wheel(60);
  EXPECT_EQ(window->rollback().position(), 3u);
  Wheel(60);
  EXPECT_EQ(window->rollback().position(), 2u);
  EXPECT_TRUE(m().stage.main.px == shown[2]);
  QTest::keyClick(window->view(), Qt::Key_PageUp);
  EXPECT_EQ(window->rollback().position(), 1u);
  EXPECT_TRUE(m().stage.main.px == shown[1]);
  // The view shows the page stepped to.
  window->RunTick();
  EXPECT_TRUE(m().stage.main.px == shown[1]);
  Wheel(-120);
  EXPECT_TRUE(m().stage.main.px == shown[2]);
  QTest::keyClick(window->view(), Qt::Key_PageDown);
  EXPECT_EQ(window->rollback().position(), 3u);
  EXPECT_TRUE(m().stage.main.px == shown[3]);
  EXPECT_EQ(m().choices.state, ChoiceMenu::kWaiting);
}

TEST_F(RollbackTest, PageKeysInTheKeywordBoxAreTheBoxsButTheWheelStillSteps) {
  PlayToChoice();
  window->keyword_box()->setFocus();
  QTest::keyClick(window->keyword_box(), Qt::Key_PageUp);
  EXPECT_EQ(window->rollback().position(), 3u);
  EXPECT_EQ(m().choices.state, ChoiceMenu::kWaiting);
  Wheel(120);
  EXPECT_EQ(window->rollback().position(), 2u);
  EXPECT_TRUE(m().stage.main.px == shown[2]);
}

}  // namespace
}  // namespace vtest
