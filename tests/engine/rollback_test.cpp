#include "engine/rollback.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/support/game.h"

namespace vorane {
namespace {

using vtest::TestGame;

// Three text pages, a wait for a key, then a
// choice of two roads, each with a page of its own. The scene sets its read
// flag when it ends.
const vtest::Files kGame = {
    {"flow.txt",
     "#START\r\nXFLAG,scene.txt,#S,1\r\nSELECT,1,nosound\r\n#,1,みぎ\r\n#,2,ひだり\r\n}\r\n"
     "IF,&1,=,1,then,x\r\n  XFLAG,scene.txt,#R,2\r\n}\r\n"
     "IF,&1,=,2,then,x\r\n  XFLAG,scene.txt,#L,3\r\n}\r\nEND\r\n"},
    {"scene.txt",
     "#S\r\n@WINSET,0,20,300,600,160,0,128\r\n@WINOPEN,0\r\n"
     "@WIN,0,x\r\nいち#\r\n}\r\n@WAIT,5\r\n"
     "@WIN,0,x\r\nに#\r\n}\r\n"
     "@WAIT,1,*\r\n"
     "@WIN,0,x\r\nさん#\r\n}\r\n}\r\n"
     "#R\r\n@WIN,0,x\r\nみぎのみち#\r\n}\r\n}\r\n"
     "#L\r\n@WIN,0,x\r\nひだりのみち#\r\n}\r\n}\r\n"},
};

struct Play {
  TestGame game{kGame, "rollback"};
  Rollback ring;
  std::vector<std::vector<uint8_t>> shown;  // MAIN when each page began
  int tick = 0;

  Engine& m() { return *game.m; }
  void Tick(bool advance = false) {
    game.host.tick = ++tick;
    if (advance) game.host.PressAdvance();
    if (m().timer_enabled()) m().Tick();
    game.host.EndTick();
    const uint64_t before = ring.taken();
    ring.AfterTick(m());
    if (ring.taken() != before) {
      shown.resize(ring.position() + 1);
      shown[ring.position()] = m().stage.main.px;
    }
  }
  // Advances until `n` new pages have been taken (or 400 ticks pass).
  void PlayPages(uint64_t n) {
    const uint64_t until = ring.taken() + n;
    for (int i = 0; i < 400 && ring.taken() < until; ++i) Tick(i % 4 == 3);
    ASSERT_EQ(ring.taken(), until);
  }
  void Choose(const char* answer) {
    for (int i = 0; i < 100 && m().choices.state != ChoiceMenu::kWaiting; ++i) Tick(i % 4 == 3);
    ASSERT_EQ(m().choices.state, ChoiceMenu::kWaiting);
    m().choices.TypeText(answer);
    m().choices.PressKey("enter");
  }
};

TEST(Rollback, BackAndForwardShowEachPageAsItWasFirstShown) {
  Play p;
  // いち, に, the key wait, さん, the choice.
  p.PlayPages(5);
  ASSERT_EQ(p.m().choices.state, ChoiceMenu::kWaiting);
  const std::vector<uint8_t> at_choice = p.m().stage.main.px;
  EXPECT_FALSE(p.ring.Forward(p.m())) << "nothing ahead of the newest page";
  for (size_t page = 4; page-- > 0;) {
    ASSERT_TRUE(p.ring.Back(p.m())) << page;
    EXPECT_EQ(p.ring.position(), page);
    EXPECT_TRUE(p.m().stage.main.px == p.shown[page]) << "page " << page;
  }
  EXPECT_EQ(p.m().session.text.wait, TextWait::kPage);
  EXPECT_FALSE(p.ring.Back(p.m())) << "nothing before the oldest page";
  // Ticks on a page shown again change nothing of the ring.
  for (int i = 0; i < 5; ++i) p.Tick();
  EXPECT_EQ(p.ring.position(), 0u);
  EXPECT_EQ(p.ring.pages(), 5u);
  for (size_t page = 1; page < 5; ++page) {
    ASSERT_TRUE(p.ring.Forward(p.m())) << page;
    EXPECT_TRUE(p.m().stage.main.px == p.shown[page]) << "page " << page;
  }
  EXPECT_TRUE(p.m().stage.main.px == at_choice);
  EXPECT_EQ(p.m().choices.state, ChoiceMenu::kWaiting);
  EXPECT_EQ(Rollback::PageMark(p.m()).kind, 2);
  // The key wait is a page of its own.
  ASSERT_TRUE(p.ring.Back(p.m()));
  ASSERT_TRUE(p.ring.Back(p.m()));
  EXPECT_TRUE(p.m().scene.wait_for_key);
  EXPECT_EQ(Rollback::PageMark(p.m()).kind, 3);
}

TEST(Rollback, AnotherChoiceAfterGoingBackTakesTheOtherRoadAndDropsThePagesAhead) {
  Play p;
  p.PlayPages(5);
  p.Choose("1");
  p.PlayPages(1);
  EXPECT_EQ(p.m().session.flags.num[1], 1);
  // Back to the first page, forward to the choice, and the other answer.
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(p.ring.Back(p.m()));
  EXPECT_EQ(p.ring.position(), 0u);
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(p.ring.Forward(p.m()));
  EXPECT_EQ(p.m().session.flags.num[1], 0) << "the answer is taken back with its page";
  p.Choose("2");
  p.PlayPages(1);
  EXPECT_EQ(p.m().session.flags.num[1], 2);
  EXPECT_EQ(p.ring.position(), 5u);
  EXPECT_FALSE(p.ring.Forward(p.m())) << "the first road's page was dropped";
  ASSERT_TRUE(p.ring.Back(p.m()));
  EXPECT_EQ(p.m().choices.state, ChoiceMenu::kWaiting);
}

TEST(Rollback, ReadFlagsAreNeverTakenBack) {
  Play p;
  p.PlayPages(5);  // the scene has ended: its read flag is set
  ASSERT_TRUE(p.m().session.flags.MessageSet(1));
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(p.ring.Back(p.m()));
  EXPECT_TRUE(p.m().session.flags.MessageSet(1));
}

TEST(Rollback, AutoModeAndReadSkipStopOnAPageShownAgain) {
  Play p;
  p.PlayPages(2);
  p.m().SetAutoMode(true);
  p.m().SetReadSkip(true);
  ASSERT_TRUE(p.ring.Back(p.m()));
  EXPECT_FALSE(p.m().auto_mode());
  EXPECT_FALSE(p.m().read_skip());
  // The page stays for the player to read, however long it is shown.
  const Rollback::Mark mark = Rollback::PageMark(p.m());
  for (int i = 0; i < 200; ++i) p.Tick();
  EXPECT_TRUE(Rollback::PageMark(p.m()) == mark);
}

TEST(Rollback, BackFromTextRunningOnShowsThePageItLeftFirst) {
  Play p;
  p.PlayPages(2);
  ASSERT_TRUE(p.ring.Back(p.m()));
  // A click on the first page shown again: the game waits before the next
  // page.
  p.Tick(true);
  ASSERT_EQ(Rollback::PageMark(p.m()).kind, 0);
  EXPECT_FALSE(p.ring.Forward(p.m())) << "the game has left the page shown";
  ASSERT_TRUE(p.ring.Back(p.m()));
  EXPECT_EQ(p.ring.position(), 0u);
  EXPECT_TRUE(p.m().stage.main.px == p.shown[0]);
  EXPECT_FALSE(p.ring.Back(p.m()));
}

TEST(Rollback, PlanesThatDidNotChangeAreSharedAndBytesAreCountedOnce) {
  Play p;
  p.PlayPages(5);
  // Every page beside the one before adds its state and changed planes only:
  // five pages hold much less than five whole snapshots.
  const Snapshot whole = TakeSnapshot(p.m());
  EXPECT_GT(p.ring.bytes(), whole.Bytes());
  EXPECT_LT(p.ring.bytes(), 3 * whole.Bytes());
  // Dropping the pages ahead gives their bytes back.
  const size_t five = p.ring.bytes();
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(p.ring.Back(p.m()));
  p.Tick(true);
  p.PlayPages(1);
  EXPECT_EQ(p.ring.pages(), 2u);
  EXPECT_LT(p.ring.bytes(), five);
  p.ring.Clear();
  EXPECT_EQ(p.ring.bytes(), 0u);
  EXPECT_FALSE(p.ring.Back(p.m()));
}

// A scene of many pages: the ring keeps the newest pages up to its bound in
// pages, or in bytes.
TEST(Rollback, KeepsTheNewestPagesUpToItsBounds) {
  struct Case {
    size_t max_pages, max_bytes;
  };
  // Each page of this scene adds about 25 KB (its text on the planes).
  for (const Case c : {Case{20, Rollback::kMaxBytes}, Case{1000, 300'000}}) {
    SCOPED_TRACE(c.max_pages);
    TestGame game(
        {{"flow.txt",
          "#START\r\n&1 = 0\r\nWHILE,&1,<,60,do,x\r\n  INC&,1\r\n  XFLAG,scene.txt,#S,1\r\n"
          "}\r\nEND\r\n"},
         {"scene.txt",
          "#S\r\n@WINSET,0,20,300,600,160,0,128\r\n@WINOPEN,0\r\n@WIN,0,x\r\nページ#\r\n}\r\n"
          "@WINCLOSE,0\r\n}\r\n"}},
        "many");
    Rollback ring(c.max_pages, c.max_bytes);
    for (int t = 1; t <= 1000 && ring.taken() < 40; ++t) {
      game.host.tick = t;
      if (t % 2 == 0) game.host.PressAdvance();
      game.m->Tick();
      game.host.EndTick();
      ring.AfterTick(*game.m);
    }
    ASSERT_EQ(ring.taken(), 40u) << game.ErrorUtf8();
    ASSERT_EQ(game.m->session.flags.num[1], 40);
    EXPECT_LE(ring.pages(), c.max_pages);
    EXPECT_LE(ring.bytes(), c.max_bytes);
    EXPECT_GE(ring.pages(), 10u);
    EXPECT_LT(ring.pages(), 40u);
    // The oldest page kept is the one pages() - 1 pages back.
    const size_t kept = ring.pages();
    for (size_t i = 1; i < kept; ++i) ASSERT_TRUE(ring.Back(*game.m));
    EXPECT_FALSE(ring.Back(*game.m));
    EXPECT_EQ(game.m->session.flags.num[1], 40 - static_cast<int>(kept) + 1);
    // And forward again to the newest.
    for (size_t i = 0; i + 1 < kept; ++i) ASSERT_TRUE(ring.Forward(*game.m));
    EXPECT_EQ(ring.position(), kept - 1);
  }
}

}  // namespace
}  // namespace vorane
