/*
 * Checks quick saves, which are snapshots written to slots numbered from 1 to kQuickSlots in the
 * game's save folder. It covers how the next slot is chosen, how slots are listed with title, date
 * and thumbnail, and when saving or loading is refused. It also checks that a load restores both
 * the session and the main picture. Each test first plays kGame for some ticks so that the scene's
 * first page is waiting. Refusals and failures reach the player as boxes, and a failed load leaves
 * session and picture as they were.
 */
#include "engine/quick_save.h"

#include <gtest/gtest.h>

#include <fstream>

#include "base/paths.h"
#include "base/sjis.h"
#include "save/save_list.h"
#include "tests/support/game.h"

namespace vorane {
namespace {

namespace fs = std::filesystem;
using vtest::TestGame;

// A page that waits, then a second scene that sets a flag.
const vtest::Files kGame = {
    {"flow.txt", "#START\r\n&1 = 1\r\nXFLAG,scene.txt,#S,1\r\n&1 = 2\r\nEND\r\n"},
    {"scene.txt",
     "#S\r\n@WINSET,0,20,300,600,160,0,128\r\n@WIN,0,x\r\nはじめのページ#つぎ#\r\n}\r\n}\r\n"},
};

// Turns the session's save folder into a path the test can open and copy files into.
fs::path SaveFolder(const TestGame& g) {
  return ResolvePath(g.m->session.game.save_folder);
}

// Reduces a listing to its slot numbers so its order can be compared in one check.
std::vector<int> Numbers(const std::vector<QuickSlot>& slots) {
  std::vector<int> out;
  for (const QuickSlot& s : slots) out.push_back(s.number);
  return out;
}

TEST(QuickSave, SlotsFillInOrderThenTheOldestIsReplacedAndTheListIsNewestFirst) {
  TestGame g(kGame);
  g.RunTicks(20);
  const size_t boxes = g.host.boxes.size();
  for (int i = 1; i <= kQuickSlots + 2; ++i) {
    int written = 0;
    ASSERT_TRUE(QuickSave(*g.m, &written));
    // Ten fill slots 1 to 10; the eleventh and twelfth replace 1 and 2.
    EXPECT_EQ(written, (i - 1) % kQuickSlots + 1) << "save " << i;
  }
  const std::vector<QuickSlot> slots = ListQuickSlots(g.m->session.game.save_folder);
  // A serial counts every save. After twelve saves slot 2 holds serial 12, and slot 3, untouched
  // since save 3, is the oldest and comes last.
  EXPECT_EQ(Numbers(slots), (std::vector<int>{2, 1, 10, 9, 8, 7, 6, 5, 4, 3}));
  EXPECT_EQ(slots.front().serial, 12);
  EXPECT_EQ(slots.back().serial, 3);
  // A successful quick save shows no box.
  EXPECT_EQ(g.host.boxes.size(), boxes);
  // The save and load dialogs list none of them.
  EXPECT_TRUE(ShownSaves(g.m->session.game.save_folder).empty());
}

TEST(QuickSave, ListingShowsTitleDateAndAQuarterOfTheMainPlane) {
  TestGame g(kGame, "listing");
  g.RunTicks(20);
  // A known picture: each four by four block averages to a known colour.
  Plane& main = g.m->stage.main;
  // Only byte 0 of the top-left four by four pixels is painted, so thumbnail pixel (0,0) averages
  // those sixteen values.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) main.At(x, y)[0] = static_cast<uint8_t>(x * 16 + y * 4);
  ASSERT_TRUE(QuickSave(*g.m));
  // A file that is no snapshot is listed after the readable one.
  std::ofstream(SaveFolder(g) / "quick5.vsnap") << "not a snapshot";
  const std::vector<QuickSlot> slots = ListQuickSlots(g.m->session.game.save_folder);
  ASSERT_EQ(Numbers(slots), (std::vector<int>{1, 5}));
  const QuickSlot& s = slots[0];
  EXPECT_EQ(s.fault, SnapshotFault::kNone);
  EXPECT_EQ(s.title, g.m->session.game.title);
  EXPECT_EQ(s.date_text, g.host.NowText());
  // The thumbnail is a quarter of the plane on each side, one pixel for each four by four block.
  ASSERT_EQ(s.thumbnail.width, main.width / 4);
  ASSERT_EQ(s.thumbnail.height, main.height / 4);
  // (0+16+32+48)*4/16 + (0+4+8+12)*4/16 = 24 + 6
  EXPECT_EQ(s.thumbnail.At(0, 0)[0], 30);
  // Block (5,5) covers plane pixels 20 to 23 on each axis, outside the painted corner, and is
  // checked against the plane pixel at (21,21).
  EXPECT_EQ(s.thumbnail.At(5, 5)[0], main.At(21, 21)[0]);
  // The junk file still gets an entry, marked kNotSnapshot, with no thumbnail and no title.
  EXPECT_EQ(slots[1].fault, SnapshotFault::kNotSnapshot);
  EXPECT_TRUE(slots[1].thumbnail.empty());
  EXPECT_TRUE(slots[1].title.empty());
}

TEST(QuickSave, NextSlotPrefersAnEmptyOneThenAnUnreadableOneThenTheOldest) {
  // Builds a slot with only its number, serial and fault set.
  auto slot = [](int number, int64_t serial, SnapshotFault fault = SnapshotFault::kNone) {
    QuickSlot s;
    s.number = number;
    s.serial = serial;
    s.fault = fault;
    return s;
  };
  std::vector<QuickSlot> full;
  // Slot n gets serial 20 - n, so slot 1 is the newest at 19 and slot kQuickSlots is the oldest.
  for (int n = 1; n <= kQuickSlots; ++n) full.push_back(slot(n, 20 - n));
  std::vector<QuickSlot> one_damaged = full;
  // Slot 4 is unreadable, and it is chosen before the oldest slot.
  one_damaged[3].fault = SnapshotFault::kDamaged;
  // As listed: newest first, so the oldest is last.
  struct Case {
    const char* what;
    std::vector<QuickSlot> slots;
    int next;
  } cases[] = {
      {"none yet", {}, 1},
      {"1 and 2 used", {slot(2, 2), slot(1, 1)}, 3},
      {"a gap at 2", {slot(3, 2), slot(1, 1)}, 2},
      {"all readable", full, kQuickSlots},
      {"one damaged", one_damaged, 4},
  };
  // An unused number comes first, so with 3 and 1 used the gap at 2 wins over 3.
  for (const Case& c : cases) EXPECT_EQ(NextQuickSlot(c.slots), c.next) << c.what;
}

TEST(QuickSave, RefusedOutsideAGameAndWhileAnErrorIsPending) {
  struct Case {
    const char* what;
    void (*set)(Session&);
    QuickRefusal save, load;
  } cases[] = {
      {"playing", [](Session&) {}, QuickRefusal::kNone, QuickRefusal::kNone},
      {"title screen", [](Session& s) { s.mode = kModeTitleWait; }, QuickRefusal::kNoGame,
       QuickRefusal::kNoGame},
      {"error pending", [](Session& s) { s.err.Set("x"); }, QuickRefusal::kErrorPending,
       QuickRefusal::kNone},
      {"game ended", [](Session& s) { s.game_ended = true; }, QuickRefusal::kNoGame,
       QuickRefusal::kNone},
  };
  // Each case puts a freshly played session into the state under test. A pending error blocks only
  // saving, and an ended game still allows a load.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestGame g(kGame, "refusal");
    g.RunTicks(20);
    g.host.boxes.clear();
    c.set(g.m->session);
    EXPECT_EQ(QuickSaveRefusal(g.m->session), c.save);
    EXPECT_EQ(QuickLoadRefusal(g.m->session), c.load);
    if (c.save == QuickRefusal::kNone) continue;
    // A refused save tells why and writes nothing.
    EXPECT_FALSE(QuickSave(*g.m));
    ASSERT_EQ(g.host.boxes.size(), 1u);
    EXPECT_EQ(g.host.boxes[0].kind, "warning");
    EXPECT_EQ(g.host.boxes[0].text, QuickRefusalText(c.save));
    EXPECT_FALSE(fs::exists(g.dir / "save" / "quick1.vsnap"));
  }
}

TEST(QuickSave, LoadBringsBackTheNewestOrTheSlotAskedFor) {
  TestGame g(kGame, "load");
  g.RunTicks(20);
  g.host.boxes.clear();
  // Each page marked in the picture, so that the one brought back shows.
  g.m->stage.main.At(0, 0)[0] = 1;
  ASSERT_TRUE(QuickSave(*g.m));  // slot 1: the first page
  const auto first_text = g.m->session.text;
  g.host.PressAdvance();
  g.RunTicks(30);
  ASSERT_FALSE(g.m->session.text == first_text);
  g.m->stage.main.At(0, 0)[0] = 2;
  ASSERT_TRUE(QuickSave(*g.m));  // slot 2: the second page
  const auto second_text = g.m->session.text;
  g.host.PressAdvance();
  g.RunTicks(30);
  // The flow sets &1 to 2 only after the scene, so snapshots taken inside the scene hold 1.
  ASSERT_EQ(g.m->session.flags.num[1], 2);
  g.m->stage.main.At(0, 0)[0] = 3;
  // The game has reached its end (its closing box); a quick load goes back.
  g.host.boxes.clear();

  // Without a number the newest slot, 2, comes back with its picture, text and flag.
  ASSERT_TRUE(QuickLoad(*g.m));
  EXPECT_EQ(g.m->stage.main.At(0, 0)[0], 2);
  EXPECT_TRUE(g.m->session.text == second_text);
  EXPECT_EQ(g.m->session.flags.num[1], 1);
  // Asking for slot 1 goes back further, and neither load shows a box.
  ASSERT_TRUE(QuickLoad(*g.m, 1));
  EXPECT_EQ(g.m->stage.main.At(0, 0)[0], 1);
  EXPECT_TRUE(g.m->session.text == first_text);
  EXPECT_TRUE(g.host.boxes.empty());
}

TEST(QuickSave, RefusedLoadsTellWhyAndChangeNothing) {
  TestGame g(kGame, "refused");
  g.RunTicks(20);
  g.host.boxes.clear();
  // No quick save yet.
  EXPECT_FALSE(QuickLoad(*g.m));
  ASSERT_EQ(g.host.boxes.size(), 1u);
  EXPECT_EQ(g.host.boxes[0].text, QuickRefusalText(QuickRefusal::kNoSlot));

  // Another game's snapshot in slot 1, a cut one in slot 2.
  TestGame other({{"flow.txt", "#START\r\nEND\r\n"}}, "other");
  other.m->session.game.title = "other";
  ASSERT_TRUE(QuickSave(*other.m));
  fs::create_directories(SaveFolder(g));
  fs::copy_file(SaveFolder(other) / "quick1.vsnap", SaveFolder(g) / "quick1.vsnap");
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(SaveFolder(other) / "quick1.vsnap", &bytes));
  std::ofstream(SaveFolder(g) / "quick2.vsnap", std::ios::binary)
      << bytes.substr(0, bytes.size() / 2);

  // Copies of the session and picture let each refused load prove it changed nothing.
  const Session before = g.m->session;
  const std::vector<uint8_t> picture = g.m->stage.main.px;
  struct Case {
    int number;
    SnapshotFault fault;
  } cases[] = {{1, SnapshotFault::kOtherGame}, {2, SnapshotFault::kDamaged}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    g.host.boxes.clear();
    EXPECT_FALSE(QuickLoad(*g.m, c.number));
    ASSERT_EQ(g.host.boxes.size(), 1u);
    // The box names the slot's file and, for another game's snapshot, that game's title.
    EXPECT_EQ(g.host.boxes[0].text,
              SnapshotFaultText(c.fault, QuickSlotPath(g.m->session.game.save_folder, c.number),
                                c.fault == SnapshotFault::kOtherGame ? "other" : ""));
    EXPECT_TRUE(g.m->session == before);
    EXPECT_EQ(g.m->stage.main.px, picture);
  }
  // F9 with no readable quick save names the damaged file rather than none.
  fs::remove(SaveFolder(g) / "quick1.vsnap");
  g.host.boxes.clear();
  EXPECT_FALSE(QuickLoad(*g.m));
  ASSERT_EQ(g.host.boxes.size(), 1u);
  EXPECT_NE(g.host.boxes[0].text.find("quick2.vsnap"), std::string::npos);
}

}  // namespace
}  // namespace vorane
