/*
 * Tests the launcher model: listing registered games, registering, removing after a confirmation,
 * starting a game and handling keys, against a test engine whose host records the sounds played
 * and the boxes shown. The Launcher fixture owns a TestGame and a registry path inside its folder.
 * Played and Boxes return only what was recorded since their last call, so Skip discards earlier
 * output before a step. Each LauncherModel reads the registry when it is built and starts games
 * through the callback made by Starter.
 */
#include "launcher/launcher_model.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/paths.h"
#include "base/sjis.h"
#include "engine/engine.h"
#include "tests/launcher/registry_fixture.h"
#include "tests/support/write_failure.h"

namespace vorane {
namespace {
namespace fs = std::filesystem;
using vtest::MakeMenu;

// What starting a game does in the engine, as the engine hands it to the model.
LauncherModel::StartGame Starter(Engine& m) {
  // The callback holds the engine by reference, so the engine must outlive the model.
  return [&m](const GameRegistry::Start& s) { m.StartGame(s.title, s.start_file, s.folder); };
}

struct Launcher {
  // The game folder holds only a flow.txt that starts and ends; the registry path lies in a
  // program subfolder of the test folder.
  Launcher() : g(vtest::Files{{"flow.txt", "#START\r\nEND\r\n"}}, "launcher") {
    reg = g.dir / "program" / "vorane.ini";
  }
  // mark moves past every recorded sound, so a sound is never returned twice; only "play"
  // operations are kept.
  std::vector<std::string> Played() {
    std::vector<std::string> out;
    for (; mark < g.host.sounds.size(); ++mark)
      if (g.host.sounds[mark].op == "play") out.push_back(g.host.sounds[mark].item);
    return out;
  }
  std::vector<std::string> Boxes() {
    std::vector<std::string> out;
    // Each box is given as its kind, a colon, then its text converted to UTF-8.
    for (; box_mark < g.host.boxes.size(); ++box_mark)
      out.push_back(g.host.boxes[box_mark].kind + ": " + SjisToUtf8(g.host.boxes[box_mark].text));
    return out;
  }
  std::vector<std::string> Titles(const LauncherModel& l) const {
    std::vector<std::string> out;
    for (const auto& t : l.Titles()) out.push_back(SjisToUtf8(t));
    return out;
  }
  void Skip() {
    Played();
    Boxes();
  }
  vtest::TestGame g;
  fs::path reg;
  size_t mark = 0, box_mark = 0;
};

// With no registry file nothing is selected (-1). Start, Enter and Remove then do nothing: no
// sound, no box, no change of mode, and no file is written.
TEST(Launcher, NoRegistryListsNothingAndStartsNothing) {
  Launcher s;
  const int mode = s.g.m->session.mode;
  LauncherModel l(s.g.m->sound, s.g.m->host(), s.reg, Starter(*s.g.m));
  EXPECT_TRUE(l.Titles().empty());
  EXPECT_EQ(l.selected, -1);
  s.Skip();
  EXPECT_FALSE(l.Start());
  EXPECT_FALSE(l.ListKey(DialogKey::kEnter));
  l.Remove();
  EXPECT_FALSE(l.started());
  EXPECT_EQ(s.g.m->session.mode, mode);
  EXPECT_TRUE(s.Played().empty());
  EXPECT_TRUE(s.Boxes().empty());
  EXPECT_FALSE(fs::exists(s.reg));
}

// Every Register shows exactly one box. Success plays "true" with an info box; a duplicate or a
// menu with no start file plays "beep" with a warning. Selection stays on entry 0 throughout.
TEST(Launcher, RegisterTellsWhatHappened) {
  Launcher s;
  const fs::path games = s.g.dir / "games";
  const fs::path a = MakeMenu(games / "a", "館", "flow.txt");
  const fs::path bad = MakeMenu(games / "bad", "館", nullptr);
  struct Step {
    fs::path file;
    std::vector<std::string> sounds;
    const char* box_kind;
    std::vector<std::string> titles;
  };
  const Step steps[] = {
      {a, {"true"}, "info", {"館"}},
      {a, {"beep"}, "warning", {"館"}},    // duplicate
      {bad, {"beep"}, "warning", {"館"}},  // not a game
      {MakeMenu(games / "b", "海", "flow.txt"), {"true"}, "info", {"館", "海"}},
  };
  LauncherModel l(s.g.m->sound, s.g.m->host(), s.reg, Starter(*s.g.m));
  for (const auto& st : steps) {
    SCOPED_TRACE(st.file.string());
    s.Skip();
    l.Register(st.file);
    EXPECT_EQ(s.Played(), st.sounds);
    std::vector<std::string> boxes = s.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].starts_with(st.box_kind)) << boxes[0];
    EXPECT_EQ(s.Titles(l), st.titles);
    EXPECT_EQ(l.selected, 0);
  }
  // Opening again reads what was written.
  LauncherModel again(s.g.m->sound, s.g.m->host(), s.reg, Starter(*s.g.m));
  EXPECT_EQ(s.Titles(again), (std::vector<std::string>{"館", "海"}));
  EXPECT_EQ(again.selected, 0);

  s.Skip();
  // BeginRegister only beeps; the file choice itself happens outside the model.
  l.BeginRegister();
  EXPECT_EQ(s.Played(), (std::vector<std::string>{"beep"}));
}

// KAZU=99 with no other keys gives 100 entries. The full-table refusal warns without a sound,
// unlike the other refusals, which beep.
TEST(Launcher, FullRegistryWarnsWithoutSound) {
  Launcher s;
  std::string text = "[MENU]\r\nKAZU=99\r\n";
  fs::create_directories(s.reg.parent_path());
  std::ofstream(s.reg, std::ios::binary) << text;
  LauncherModel l(s.g.m->sound, s.g.m->host(), s.reg, Starter(*s.g.m));
  EXPECT_EQ(l.Titles().size(), 100u);
  s.Skip();
  l.Register(MakeMenu(s.g.dir / "x", "X", "flow.txt"));
  EXPECT_TRUE(s.Played().empty());
  EXPECT_EQ(s.Boxes(), (std::vector<std::string>{"warning: メニューはこれ以上増やせません."}));
}

TEST(Launcher, RemoveAsksFirst) {
  for (bool answer : {false, true}) {
    Launcher s;
    LauncherModel l(s.g.m->sound, s.g.m->host(), s.reg, Starter(*s.g.m));
    for (const char* t : {"一", "二", "三"}) l.Register(MakeMenu(s.g.dir / t, t, "flow.txt"));
    // The middle game is selected. On yes the model plays beep then ng and drops it, and selection
    // ends at 0; on no only the question's beep is heard and nothing changes.
    l.selected = 1;
    s.g.host.confirm_answer = answer;
    s.Skip();
    l.Remove();
    EXPECT_EQ(s.Boxes(),
              (std::vector<std::string>{
                  "confirm: 二\n\nこのゲームをリストから外します.\nよろしいでしょうか？"}));
    if (answer) {
      EXPECT_EQ(s.Played(), (std::vector<std::string>{"beep", "ng"}));
      EXPECT_EQ(s.Titles(l), (std::vector<std::string>{"一", "三"}));
      EXPECT_EQ(l.selected, 0);
      EXPECT_EQ(vtest::RegistryValue(s.reg, "KAZU"), "1");
    } else {
      EXPECT_EQ(s.Played(), (std::vector<std::string>{"beep"}));
      EXPECT_EQ(s.Titles(l), (std::vector<std::string>{"一", "二", "三"}));
      EXPECT_EQ(l.selected, 1);
    }
  }
  // Removing the only game leaves nothing selected.
  Launcher s;
  LauncherModel l(s.g.m->sound, s.g.m->host(), s.reg, Starter(*s.g.m));
  l.Register(MakeMenu(s.g.dir / "only", "唯一", "flow.txt"));
  l.Remove();
  EXPECT_TRUE(l.Titles().empty());
  EXPECT_EQ(l.selected, -1);
}

TEST(Launcher, StartHandsTheGameToTheEngine) {
  Launcher s;
  const fs::path game = s.g.dir / "森";
  MakeMenu(game, "森の館", "flow.txt");
  // The script sets &5 to 9, so the flag shows afterwards that this very file ran.
  std::ofstream(game / "flow.txt", std::ios::binary) << "#START\r\n&5 = 9\r\nEND\r\n";
  {
    LauncherModel l(s.g.m->sound, s.g.m->host(), s.reg, Starter(*s.g.m));
    l.Register(game / "game.vora3");
  }
  LauncherModel l(s.g.m->sound, s.g.m->host(), s.reg, Starter(*s.g.m));
  s.Skip();
  // Enter on the selected game plays "ok", puts the engine into kModeFlowStart and sets the
  // caption to the title followed by " @ Vorane Style."; three ticks then run the script to its
  // END.
  EXPECT_TRUE(l.ListKey(DialogKey::kEnter));  // Enter in the list starts
  EXPECT_TRUE(l.started());
  EXPECT_EQ(s.Played(), (std::vector<std::string>{"ok"}));
  Engine& m = *s.g.m;
  EXPECT_EQ(m.session.mode, kModeFlowStart);
  EXPECT_EQ(SjisToUtf8(m.session.game.title), "森の館");
  EXPECT_EQ(m.session.game.folder, EngineFolder(game));
  EXPECT_EQ(ResolvePath(m.session.game.start_file), game / "flow.txt");
  EXPECT_EQ(SjisToUtf8(m.caption), "森の館 @ Vorane Style.");
  EXPECT_EQ(SjisToUtf8(s.g.host.caption), "森の館 @ Vorane Style.");
  s.g.RunTicks(3);
  EXPECT_TRUE(m.session.game_ended) << s.g.ErrorUtf8();
  EXPECT_EQ(m.session.flags.num[5], 9);
}

TEST(Launcher, Keys) {
  Launcher s;
  LauncherModel l(s.g.m->sound, s.g.m->host(), s.reg, Starter(*s.g.m));
  l.Register(MakeMenu(s.g.dir / "a", "A", "flow.txt"));
  using R = LauncherModel::KeyReply;
  s.Skip();
  // In the window, Escape closes and Enter or another key does nothing silently. Insert beeps and
  // asks for a file, and Delete asks the removal question. In the list, another key beeps and does
  // not start the game.
  EXPECT_EQ(l.WindowKey(DialogKey::kEscape), R::kClose);
  EXPECT_EQ(l.WindowKey(DialogKey::kEnter), R::kNone);
  EXPECT_EQ(l.WindowKey(DialogKey::kOther), R::kNone);
  EXPECT_TRUE(s.Played().empty());
  EXPECT_EQ(l.WindowKey(DialogKey::kInsert), R::kChooseFile);
  EXPECT_EQ(s.Played(), (std::vector<std::string>{"beep"}));
  s.g.host.confirm_answer = false;
  EXPECT_EQ(l.WindowKey(DialogKey::kDelete), R::kNone);
  EXPECT_EQ(s.Boxes().size(), 1u);  // the removal question
  EXPECT_FALSE(l.ListKey(DialogKey::kOther));
  EXPECT_EQ(s.Played(), (std::vector<std::string>{"beep", "beep"}));
  EXPECT_FALSE(l.started());
}

TEST(Launcher, FailedRegistryWriteIsTold) {
  VTEST_NEEDS_FILE_SIZE_LIMIT();
  Launcher s;
  LauncherModel l(s.g.m->sound, s.g.m->host(), s.reg, Starter(*s.g.m));
  l.Register(MakeMenu(s.g.dir / "a", "A", "flow.txt"));
  const std::string before = vtest::ReadText(s.reg);
  const fs::path b = MakeMenu(s.g.dir / "b", "B", "flow.txt");
  s.Skip();
  {
    // Under the size limit, the failed Register and the failed Remove each show the same warning
    // naming the registry file, so the boxes run: warning, removal question, warning. The file and
    // the list must be unchanged.
    vtest::FileSizeLimit full_disk(10);
    l.Register(b);
    l.Remove();
  }
  EXPECT_EQ(vtest::ReadText(s.reg), before);
  EXPECT_EQ(s.Titles(l), (std::vector<std::string>{"A"}));
  const std::string told =
      "warning: " + s.reg.string() +
      "\n\nファイルを保存できませんでした. 前のファイルはそのまま残っています.\n"
      "保存先のフォルダに書き込めるか確かめてください.";
  EXPECT_EQ(
      s.Boxes(),
      (std::vector<std::string>{
          told, "confirm: A\n\nこのゲームをリストから外します.\nよろしいでしょうか？", told}));
}

}  // namespace
}  // namespace vorane
