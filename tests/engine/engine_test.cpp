#include "engine/engine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <type_traits>

#include "base/paths.h"
#include "base/sjis.h"
#include "base/sjtext.h"
#include "script/flow_interpreter.h"
#include "script/graphic_script.h"
#include "script/scene_interpreter.h"
#include "tests/support/game.h"

namespace vorane {
namespace {

using vtest::TestGame;

TEST(Engine, CreationOrderStateAndCaption) {
  HeadlessHost host;
  EngineConfig cfg;
  cfg.program_dir = "/nonexistent/";
  cfg.exe_name = "vorane";
  Engine m(host, cfg);
  EXPECT_EQ(m.session.mode, kModeTitleLoad);
  EXPECT_TRUE(m.timer_enabled());
  EXPECT_EQ(SjisToUtf8(m.session.credit_text), "設定されていません");
  EXPECT_EQ(SjisToUtf8(host.caption), "Vorane -起動中-");
  // Nothing of the program folder exists: the pictures in creation order, the
  // font warning, the window pictures, then the six sounds of the reset.
  ASSERT_EQ(host.boxes.size(), 15u);
  EXPECT_EQ(host.boxes[0].kind, "system");
  EXPECT_EQ(SjisToUtf8(host.boxes[0].text),
            "システムファイル\n\r/nonexistent/system\\cofee.bmp\n\rが見つかりません.");
  EXPECT_EQ(host.boxes[5].kind, "warning");
  EXPECT_EQ(SjisToUtf8(host.boxes[5].text),
            "フォントファイル 「 FONT.BMP 」 が見つかりません\n\r「 ZENTYPE.EXE "
            "」を実行し、フォントを作成してください.\n\r\n\r( VORANE.EXE "
            "と同じフォルダに、同ファイルは設置して下さい )");
  EXPECT_EQ(SjisToUtf8(host.boxes[8].text),
            "システムファイル\n\r/nonexistent/system\\win_2.bmp\n\rが見つかりません.");
  EXPECT_EQ(SjisToUtf8(host.boxes[9].text),
            "システムファイル\n\r/nonexistent/system\\beep.wav\n\rが見つかりません.");
  m.Tick();
  EXPECT_EQ(m.session.mode, kModeTitleWait);
  m.SetActive(false);
  EXPECT_EQ(host.caption, "vorane - PAUSE! -");
  m.SetActive(true);
  EXPECT_EQ(host.caption, "vorane");
}

TEST(Engine, ReportsOnceWithBeepAndStopsTimer) {
  TestGame e(vtest::Files{{"flow.txt", "#START\r\n&1 = 1\r\nBOGUS\r\n"}});
  EXPECT_EQ(e.RunTicks(5), 1);
  EXPECT_EQ(e.m->reports, 1);
  EXPECT_FALSE(e.m->timer_enabled());
  EXPECT_EQ(e.m->session.flags.num[1], 1);
  ASSERT_FALSE(e.host.boxes.empty());
  EXPECT_EQ(e.host.boxes.back().kind, "warning");
  EXPECT_EQ(e.ErrorUtf8(), SjisToUtf8(e.m->flow.script.path()) +
                               "\n2 行\nBOGUS\n\n定義されていない命令です ( YFLAG ) .");
  EXPECT_EQ(e.host.sounds.back().item, "beep");
  EXPECT_EQ(e.host.sounds.back().op, "play");
}

TEST(Engine, LabelMissLeavesModeFlowRun) {
  TestGame e(vtest::Files{{"flow.txt", "#BEGIN\r\nEND\r\n"}});
  e.RunTicks(1);
  EXPECT_EQ(e.m->session.mode, kModeFlowRun);
  EXPECT_EQ(e.ErrorUtf8(), SjisToUtf8(e.m->flow.script.path()) +
                               "\n#START\n\nYFLAG のラベルが見つかりません( YFLAG ) .");
}

TEST(Engine, AdvanceInputCountsEachPressOnce) {
  TestGame e(vtest::Files{{"flow.txt", "#START\r\nEND\r\n"}});
  EXPECT_FALSE(e.m->AdvanceInput());
  e.host.PressAdvance();
  EXPECT_TRUE(e.m->AdvanceInput());
  EXPECT_FALSE(e.m->AdvanceInput());  // taken out once counted
  e.host.hold_right = true;
  EXPECT_FALSE(e.m->AdvanceInput());  // right counts only in read scenes
  e.m->session.scene_read = true;
  EXPECT_TRUE(e.m->AdvanceInput());
  e.host.hold_right = false;
  e.m->session.menu.skip_on = true;
  EXPECT_TRUE(e.m->AdvanceInput());
  e.m->session.menu.skip_on = false;
  e.host.auto_advance = true;
  EXPECT_TRUE(e.m->AdvanceInput());
  EXPECT_TRUE(e.m->AdvanceInput());  // a held button stays true
}

TEST(Engine, ModeHaltedRunsNothing) {
  TestGame e(vtest::Files{{"flow.txt", "#START\r\nBOGUS\r\n"}});
  e.m->session.mode = kModeHalted;
  int presents = e.host.presents;
  e.RunTicks(3);
  EXPECT_EQ(e.m->reports, 0);
  EXPECT_EQ(e.host.presents, presents);
}

// A loop that never hands control on, in each language that can loop: the
// tick that reaches the cap reports the line the loop stands on, and the game
// halts until the player restarts it.
TEST(Engine, EndlessTickHaltsTheGameNamingTheLine) {
  const std::string kLoop = "#START\r\nWHILE,&1,=,0,do,x\r\n&2 = 1\r\n}\r\n";
  // The lines the loop runs through, by script: the report names one of them.
  using Places = std::map<std::string, std::set<int>>;
  struct Case {
    const char* name;
    vtest::Files files;
    Places places;
  } cases[] = {
      {"flow", {{"flow.txt", kLoop}}, {{"flow.txt", {1, 2, 3}}}},
      {"graphic",
       {{"flow.txt", "#START\r\nXFLAG,s.txt,#S,1\r\nEND\r\n"},
        {"s.txt", "#S\r\n@GRAPH_DRAW,g.gsp,#G,0\r\n}\r\n"},
        {"g.gsp", "#G,@1,{\r\nWHILE,@2,=,0,do,x\r\n@3 = @3 + 1\r\n}\r\nFINALIZE\r\n}\r\n"}},
       {{"g.gsp", {1, 2, 3}}}},
      // A flow loop that plays a scene without text or waits on every round.
      {"scene",
       {{"flow.txt", "#START\r\nWHILE,&1,=,0,do,x\r\nXFLAG,s.txt,#S,1\r\n}\r\n"},
        {"s.txt", "#S\r\n@MES_SPEED,0\r\n}\r\n"}},
       {{"flow.txt", {1, 2, 3}}, {"s.txt", {1, 2}}}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string first_report;
    for (int run = 0; run < 2; ++run) {
      TestGame e(c.files);
      e.m->max_passes = 100000;
      EXPECT_EQ(e.RunTicks(5), 1);
      EXPECT_TRUE(e.m->pass_limit_hit);
      EXPECT_EQ(e.m->session.mode, kModeHalted);
      EXPECT_FALSE(e.m->timer_enabled());
      EXPECT_EQ(e.m->reports, 1);
      ASSERT_FALSE(e.host.boxes.empty());
      EXPECT_EQ(e.host.boxes.back().kind, "warning");
      EXPECT_EQ(e.host.sounds.back().item, "beep");
      const std::string folder = SjisToUtf8(EngineFolder(e.dir));
      const std::string text = e.ErrorUtf8();
      ASSERT_EQ(text.rfind(folder, 0), 0u) << text;
      const size_t lf = text.find('\n');
      ASSERT_NE(lf, std::string::npos);
      const std::string file = text.substr(folder.size(), lf - folder.size());
      const std::string path = folder + file;
      const int line = std::atoi(text.c_str() + lf + 1);
      ASSERT_EQ(c.places.count(file), 1u) << text;
      EXPECT_EQ(c.places[file].count(line), 1u) << text;
      EXPECT_EQ(text.substr(path.size() + 1),
                std::to_string(line) +
                    " 行\nスクリプトが止まらなくなったため、ゲームを中断しました.\n( "
                    "待ちも表示もないまま、くり返しが終わりません. WHILE "
                    "の条件を確かめてください. )");
      // A count, not a clock: every run stops at the same place.
      if (run == 0) first_report = file + text.substr(lf);
      EXPECT_EQ(file + text.substr(lf), first_report);
      // No tick runs while halted, even with the timer on (a closed memo
      // switches it on); restarting the game runs it again.
      e.m->SetTimer(true);
      const int presents = e.host.presents;
      for (int t = 0; t < 3; ++t) e.m->Tick();
      EXPECT_EQ(e.host.presents, presents);
      EXPECT_EQ(e.m->reports, 1);
      e.m->reports = 0;
      e.m->RunMenuAction(MenuAction::kResetToTitle);
      EXPECT_EQ(e.m->session.mode, kModeFlowStart);
      EXPECT_FALSE(e.m->session.err.pending());
      EXPECT_TRUE(e.m->timer_enabled());
      e.m->pass_limit_hit = false;
      EXPECT_EQ(e.RunTicks(5), 1);
      EXPECT_TRUE(e.m->pass_limit_hit);
    }
  }
}

// Work that costs far more than a plain line counts as more passes: a loop
// that draws the whole screen or reads a file on every round runs far fewer
// rounds before the cap than one that only counts.
TEST(Engine, DearWorkCountsAsMorePasses) {
  auto graphic_rounds = [](const std::string& body) {
    TestGame e(vtest::Files{
        {"flow.txt", "#START\r\nXFLAG,s.txt,#S,1\r\nEND\r\n"},
        {"s.txt", "#S\r\n@GRAPH_DRAW,g.gsp,#G,0\r\n}\r\n"},
        {"g.gsp", "#G,@1,{\r\nWHILE,@2,=,0,do,x\r\n@3 = @3 + 1\r\n" + body + "}\r\n}\r\n"}});
    e.m->max_passes = 200000;
    e.RunTicks(5);
    EXPECT_TRUE(e.m->pass_limit_hit);
    return e.m->graphic.vars[3];
  };
  const int32_t plain = graphic_rounds("");
  EXPECT_GT(plain, 60000);
  EXPECT_LT(graphic_rounds("DRAW_MAIN,GRAPH,COPY,0,0,0,0,640,480\r\n"), 50);
  EXPECT_LT(graphic_rounds("DRAW_COLOR_MAIN,0,0,0,0,0,640,480\r\n"), 50);
  EXPECT_LT(graphic_rounds("REFRESH\r\n"), 50);

  // Two flow files that jump to each other read a file on every round.
  TestGame e(vtest::Files{{"flow.txt", "#START\r\nINC&,1\r\nYFLAG,b.txt,#B\r\n"},
                          {"b.txt", "#B\r\nYFLAG,flow.txt,#START\r\n"}});
  e.m->max_passes = 200000;
  e.RunTicks(5);
  EXPECT_TRUE(e.m->pass_limit_hit);
  EXPECT_LT(e.m->session.flags.num[1], 200);
}

TEST(Engine, TitleMenuRestartsTheGame) {
  TestGame e(vtest::Files{{"flow.txt", "#START\r\nINC&,1\r\nXFLAG,s.txt,#S,1\r\nEND\r\n"},
                          {"s.txt", "#S\r\n@WAIT,100\r\n}\r\n"}});
  e.RunTicks(1);
  EXPECT_EQ(e.m->session.flags.num[1], 1);
  e.host.confirm_answer = false;
  e.m->RunMenuAction(MenuAction::kResetToTitle);
  EXPECT_EQ(e.m->session.flags.num[1], 1);  // answered No
  e.host.confirm_answer = true;
  e.m->RunMenuAction(*MenuActionNamed("pop_title"));
  EXPECT_EQ(e.m->session.mode, kModeFlowStart);
  EXPECT_EQ(e.m->session.flags.num[1], 0);
  EXPECT_FALSE(MenuActionNamed("no_such_item"));
}

// The state of a game is plain data: a copy taken between two ticks equals
// the session, the next tick changes the session and not the copy, and the
// copy put back is the game as it stood.
TEST(Engine, TheSessionIsPlainData) {
  static_assert(std::is_copy_assignable_v<Session> && std::is_copy_constructible_v<Session>);
  TestGame e(vtest::Files{{"flow.txt",
                           "#START\r\nWHILE,&1,<,9,do,x\r\nINC&,1\r\nRANDOM&,2,50\r\n"
                           "XFLAG,s.txt,#S,3\r\n}\r\nEND\r\n"},
                          {"s.txt", "#S\r\n@MEMO,x\r\n@WAIT,1\r\n}\r\n"}});
  e.RunTicks(2);
  const Session kept = e.m->session;
  EXPECT_EQ(kept, e.m->session);
  e.RunTicks(3);
  EXPECT_NE(kept, e.m->session);
  EXPECT_NE(kept.flags.num[1], e.m->session.flags.num[1]);
  EXPECT_NE(kept.random, e.m->session.random);
  e.m->session = kept;
  EXPECT_EQ(e.m->session, kept);
}

// Every item of the desktop's menus names one action; each name is given
// once, and each action the menus offer is found by its name.
TEST(MenuItems, OneTableNamesEveryItem) {
  std::set<std::string_view> names;
  for (const MenuItemSpec& item : MenuItems()) {
    SCOPED_TRACE(std::string(item.name));
    EXPECT_TRUE(names.insert(item.name).second) << "named twice";
    EXPECT_EQ(MenuActionNamed(item.name), item.action);
    EXPECT_EQ(MenuItemName(item.action, item.place), item.name);
  }
  for (MenuAction a : {MenuAction::kLoad, MenuAction::kResetToTitle, MenuAction::kExit,
                       MenuAction::kToggleFastDisplay, MenuAction::kToggleFullScreen})
    EXPECT_FALSE(MenuItemName(a, MenuPlace::kMain).empty());
  EXPECT_TRUE(MenuItemName(MenuAction::kAbout, MenuPlace::kPopup).empty());
}

TEST(Random, SequenceAfterProgramStart) {
  ProgramRandom r;
  int got[5];
  for (int& g : got) g = r.Next(100);
  EXPECT_EQ(std::vector<int>(got, got + 5), (std::vector<int>{0, 3, 86, 20, 27}));
  ProgramRandom z;
  EXPECT_EQ(z.Next(0), 0);
}

}  // namespace
}  // namespace vorane
