/*
 * Checks that a snapshot of a running engine can be encoded, decoded and restored into another
 * engine, which then plays on exactly as the first did, with file paths moved to the new game's
 * folder. Played wraps a TestGame that has a music file written into its folder, and drives it
 * tick by tick. ExpectSameGame compares the restored parts of two engines after both have run the
 * same ticks. The other tests check four things: refused files leave the session and MAIN as they
 * were and show one warning box; badly reading state is undone; message flags and memo lines are
 * kept unless PlayerRecords::kTake is passed; and a snapshot taken against an earlier one shares
 * the planes that did not change.
 */
#include "engine/snapshot.h"

#include <gtest/gtest.h>

#include <fstream>

#include "base/paths.h"
#include "base/sjis.h"
#include "sound/wave_file.h"
#include "tests/support/game.h"

namespace vorane {
namespace {

using vtest::TestGame;

// A scene with music fading in, a graphic script pausing in a WHILE loop
// with random steps, text with line and page waits, then a choice.
const vtest::Files kGame = {
    {"flow.txt",
     "#START\r\n&1 = 0\r\nRANDOM&,2,100\r\nXFLAG,scene.txt,#S,1\r\n"
     "SELECT,3,nosound\r\n#,1,はい\r\n#,2,いいえ\r\n}\r\nEND\r\n"},
    {"scene.txt",
     "#S\r\n@BGM_WAV_LOAD,bgm.wav\r\n@BGM_WAV_FADEPLAY\r\n"
     "@WINSET,0,20,300,600,160,0,128\r\n@WINOPEN,0\r\n"
     "@GRAPH_DRAW,anim.gsp,#ANIM\r\n"
     "@WIN,0,x\r\nこんにちは>せかい#つぎのページ>\r\n}\r\n}\r\n"},
    {"anim.gsp",
     "#ANIM,{\r\n@2 = 0\r\nWHILE,@2,<,6,do,x\r\n  RANDOM,3,200\r\n"
     "  DRAW_COLOR_MAIN,255,@3,0,@2*30,40,20,20\r\n  VIEW,2\r\n  @2 = @2 + 1\r\n}\r\n"
     "FINALIZE\r\n}\r\n"},
};

// Records a test failure, without stopping the test, if decoding reports any fault, and returns
// whatever the decoder left in the snapshot.
Snapshot Decoded(const std::string& bytes) {
  Snapshot s;
  EXPECT_EQ(DecodeSnapshot(bytes, &s), SnapshotFault::kNone);
  return s;
}

// scene.txt loads bgm.wav, so the file must exist before the first tick. It holds 2000 samples,
// all at 1000, as 16-bit PCM at 22050 Hz, which is about 0.09 s of steady tone.
void AddMusic(const TestGame& g) {
  std::vector<int16_t> samples(2000, 1000);
  std::ofstream(g.dir / "bgm.wav", std::ios::binary) << EncodeWavPcm16(samples, 22050);
}

// The music file is written in the constructor, so it is in place before any tick runs the scene's
// BGM_WAV_LOAD.
struct Played {
  std::unique_ptr<TestGame> game;
  explicit Played(const std::string& name) : game(std::make_unique<TestGame>(kGame, name)) {
    AddMusic(*game);
  }
  Engine& m() { return *game->m; }
  // Runs ticks with the advance pressed every `every` ticks.
  void Run(int from, int to, int every = 5) {
    // Tick numbers are absolute, so a resumed game run from stop.tick + 1 gets its advance presses
    // on the same ticks as the whole game did.
    for (int t = from; t <= to; ++t) {
      game->host.tick = t;
      if (t % every == 0) game->host.PressAdvance();
      // The engine's Tick runs only while its timer is enabled, but EndTick runs on every tick.
      if (m().timer_enabled()) m().Tick();
      game->host.EndTick();
    }
  }
};

// Everything a snapshot restores compares equal; the game's folders differ.
void ExpectSameGame(Engine& a, Engine& b) {
  // These are copies, so the engines are left untouched. The copy of b takes over a's game and
  // work fields, because only the folders are expected to differ.
  Session sa = a.session, sb = b.session;
  sb.game = sa.game;
  sb.work = sa.work;
  // Paths name each engine's own folder.
  EXPECT_EQ(sb.scene_call.file, b.session.game.folder + "scene.txt");
  // Once the path is checked to name b's own folder, it is made equal so the whole-session
  // comparison below can hold.
  sb.scene_call.file = sa.scene_call.file;
  // Each part is compared on its own before the whole session, so a failure shows which part
  // differs.
  EXPECT_TRUE(sa.err == sb.err);
  EXPECT_TRUE(sa.flags == sb.flags);
  EXPECT_TRUE(sa.ring == sb.ring);
  EXPECT_TRUE(sa.text == sb.text);
  EXPECT_TRUE(sa.menu == sb.menu);
  EXPECT_TRUE(sa == sb);
  EXPECT_EQ(a.session.mode, b.session.mode);
  EXPECT_EQ(a.session.flags.num, b.session.flags.num);
  // The loop uses pa's length for both lists of kept planes.
  const auto pa = a.stage.KeptPlanes(), pb = b.stage.KeptPlanes();
  for (size_t i = 0; i < pa.size(); ++i) EXPECT_TRUE(pa[i]->px == pb[i]->px) << "plane " << i;
  EXPECT_EQ(a.choices.state, b.choices.state);
  EXPECT_EQ(a.choices.ShownCaptions(), b.choices.ShownCaptions());
  EXPECT_EQ(a.graphic.vars, b.graphic.vars);
  EXPECT_EQ(a.scene.script.cursor, b.scene.script.cursor);
  EXPECT_EQ(a.sound.bgm_volume, b.sound.bgm_volume);
}

// For each stop, a fresh game runs to that tick. The full-width answer is typed and the snapshot
// is taken; then the whole game presses enter and runs 60 more ticks. A second game restores the
// snapshot and is given the same enter press and the same ticks.
TEST(Snapshot, RestoredIntoAnotherEngineGoesOnAsTheFirst) {
  // The second game lives in another folder: paths move with it.
  struct Stop {
    int tick;
    const char* where;
    // Confirms the game really is in the state the stop names, so a change in timing fails here
    // instead of testing some other state.
    bool (*holds)(Engine&);
  };
  const Stop stops[] = {
      {6, "a graphic script pausing in its loop, music fading in",
       [](Engine& m) {
         // VIEW,2 inside the WHILE loop leaves a wait counter running, while the music's fade-in
         // is still under way.
         return m.session.mode == kModeGraphicRun && m.graphic.wait_counter > 0 &&
                m.sound.bgm_fade == EngineSound::Fade::kIn;
       }},
      {20, "a line wait", [](Engine& m) { return m.session.text.wait == TextWait::kLine; }},
      {40, "the keyword box of a choice, an answer typed",
       [](Engine& m) { return m.choices.state == ChoiceMenu::kWaiting && m.choices.box_visible; }},
  };
  for (const Stop& stop : stops) {
    SCOPED_TRACE(stop.where);
    Played whole("snapshot-whole");
    whole.Run(1, stop.tick);
    ASSERT_TRUE(stop.holds(whole.m()));
    whole.m().choices.TypeText(Utf8ToSjis("２"));
    const Snapshot s = TakeSnapshot(whole.m());
    // The sound state at the moment of the snapshot, compared below with the restored engine's
    // state straight after the restore.
    const EngineSound::State sound_then = whole.m().sound.state();
    whole.m().choices.PressKey("enter");
    whole.Run(stop.tick + 1, stop.tick + 60);

    Played resumed("snapshot-resumed");
    // The snapshot goes through encode and decode, so the file form's round trip is tested too.
    // kTake also takes the player's records from the snapshot.
    ASSERT_EQ(RestoreSnapshot(resumed.m(), Decoded(EncodeSnapshot(s)), PlayerRecords::kTake),
              SnapshotFault::kNone);
    // The music file was moved to the new folder, and plays as it played.
    EngineSound::State sound_now = resumed.m().sound.state();
    // The last sound item is the music. Its source must name the resumed game's folder; it is then
    // set back to the old path so the rest of the state can be compared whole.
    EXPECT_EQ(sound_now.items.back().source, EngineFolder(resumed.game->dir) + "bgm.wav");
    sound_now.items.back().source = sound_then.items.back().source;
    EXPECT_TRUE(sound_now == sound_then);
    resumed.m().choices.PressKey("enter");
    resumed.Run(stop.tick + 1, stop.tick + 60);
    ExpectSameGame(whole.m(), resumed.m());
  }
}

TEST(Snapshot, RefusedFilesChangeNothing) {
  Played game("snapshot-refused");
  game.Run(1, 20);
  const Snapshot good = TakeSnapshot(game.m());
  const std::string bytes = EncodeSnapshot(good);
  Snapshot other = good;
  other.title = "Another & game";
  std::string newer = bytes;
  // A version higher than this build reads must be refused as newer, not as damaged.
  newer[8] = 2;  // the version after the magic
  std::string flipped = bytes;
  // A single bit flipped in the middle must be caught as damage.
  flipped[bytes.size() / 2] ^= 0x10;
  const std::string folder = EngineFolder(game.game->dir);
  struct Case {
    const char* name;
    std::string bytes;  // empty: no file
    SnapshotFault fault;
    const char* message;
  };
  const Case cases[] = {
      {"missing", "", SnapshotFault::kMissing, "ファイルが見つかりません."},
      {"not a snapshot", "#START\r\nEND\r\n", SnapshotFault::kNotSnapshot,
       "どこでもセーブのデータではありません. 読み込めません."},
      {"newer version", newer, SnapshotFault::kNewerVersion,
       "新しい版の Vorane で作られたどこでもセーブのデータです. この版では読み込めません."},
      {"truncated", bytes.substr(0, bytes.size() - 100), SnapshotFault::kDamaged,
       "どこでもセーブのデータが壊れているか、途中で切れています. 読み込めません."},
      {"magic only", bytes.substr(0, 12), SnapshotFault::kDamaged,
       "どこでもセーブのデータが壊れているか、途中で切れています. 読み込めません."},
      {"flipped byte", flipped, SnapshotFault::kDamaged,
       "どこでもセーブのデータが壊れているか、途中で切れています. 読み込めません."},
      {"another game", EncodeSnapshot(other), SnapshotFault::kOtherGame,
       "別のゲーム 「 Another && game 」 のどこでもセーブのデータです. 読み込めません."},
  };
  // The game moves past tick 20, where the good snapshot was taken, so a refused load that changed
  // anything would differ from `before`.
  game.Run(21, 30);
  const Session before = game.m().session;
  const std::vector<uint8_t> main_before = game.m().stage.main.px;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder + "refused.vsnap";
    // The file is removed first, so the missing case finds no file left by an earlier case.
    std::filesystem::remove(game.game->dir / "refused.vsnap");
    if (!c.bytes.empty())
      std::ofstream(game.game->dir / "refused.vsnap", std::ios::binary) << c.bytes;
    const size_t boxes = game.game->host.boxes.size();
    EXPECT_EQ(LoadSnapshotFile(game.m(), path), c.fault);
    // Every refusal adds exactly one warning box. Its text is the path, a blank line, then the
    // message.
    ASSERT_EQ(game.game->host.boxes.size(), boxes + 1);
    EXPECT_EQ(game.game->host.boxes.back().kind, "warning");
    EXPECT_EQ(SjisToUtf8(game.game->host.boxes.back().text), SjisToUtf8(path) + "\n\n" + c.message);
    EXPECT_TRUE(game.m().session == before);
    EXPECT_TRUE(game.m().stage.main.px == main_before);
  }
  // The good file restores.
  std::ofstream(game.game->dir / "good.vsnap", std::ios::binary) << bytes;
  // The good file restores the line wait of tick 20.
  EXPECT_EQ(LoadSnapshotFile(game.m(), folder + "good.vsnap"), SnapshotFault::kNone);
  EXPECT_EQ(game.m().session.text.wait, TextWait::kLine);
}

TEST(Snapshot, StateThatReadsBadlyIsRefusedAndUndone) {
  // A state whose checksum holds but whose bytes do not read: cut short in
  // its last part, or with bytes left over. The parts read so far go back to
  // where they were.
  Played game("snapshot-bad-state");
  game.Run(1, 20);
  Snapshot s = TakeSnapshot(game.m());
  game.Run(21, 40);
  const Session before = game.m().session;
  const int cursor = game.m().scene.script.cursor;
  // One byte too many, then one byte too few.
  for (const std::string& state : {s.state + "x", s.state.substr(0, s.state.size() - 1)}) {
    Snapshot bad = s;
    bad.state = state;
    // The struct is passed in directly, so the fault can only come from reading the state. The
    // session and cursor from tick 40 must survive.
    EXPECT_EQ(RestoreSnapshot(game.m(), bad), SnapshotFault::kDamaged);
    EXPECT_TRUE(game.m().session == before);
    EXPECT_EQ(game.m().scene.script.cursor, cursor);
  }
}

TEST(Snapshot, ThePlayersRecordsAreKeptUnlessTaken) {
  Played game("snapshot-records");
  game.Run(1, 6);
  const Snapshot s = TakeSnapshot(game.m());
  // msg[77] and memo_lines are player records, while num[9] is game state. Without kTake the
  // records stay and num[9] returns to its snapshot value 0. With kTake the records also come from
  // the snapshot, where they were clear.
  game.m().session.flags.msg[77] = 1;
  game.m().session.memo_lines = {"a note"};
  game.m().session.flags.num[9] = 5;
  ASSERT_EQ(RestoreSnapshot(game.m(), s), SnapshotFault::kNone);
  EXPECT_EQ(game.m().session.flags.msg[77], 1);
  EXPECT_EQ(game.m().session.memo_lines, std::vector<std::string>{"a note"});
  EXPECT_EQ(game.m().session.flags.num[9], 0);
  ASSERT_EQ(RestoreSnapshot(game.m(), s, PlayerRecords::kTake), SnapshotFault::kNone);
  EXPECT_EQ(game.m().session.flags.msg[77], 0);
  EXPECT_TRUE(game.m().session.memo_lines.empty());
}

TEST(Snapshot, PlanesThatDidNotChangeAreShared) {
  Played game("snapshot-shared");
  game.Run(1, 6);
  const Snapshot first = TakeSnapshot(game.m());
  game.Run(7, 9);
  // Passing first lets the new snapshot reuse the planes that are unchanged since first.
  const Snapshot second = TakeSnapshot(game.m(), &first);
  // MAIN changed (the loop drew), the holding plane did not.
  EXPECT_NE(second.planes[0], first.planes[0]);
  EXPECT_EQ(second.planes[2], first.planes[2]);
  // BytesBeyond counts only the bytes not shared with first, so it comes out below the whole size.
  EXPECT_LT(second.BytesBeyond(first), second.Bytes());
}

}  // namespace
}  // namespace vorane
