// The flow, scene and graphic interpreters on their own, each built with the
// parts it uses (a session, a stage, the sound, the host) and reading a game
// held in memory: nothing of the game is on the disk, and no engine runs the
// ticks. The steps are taken here one by one, as the engine's tick would.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/file_reader.h"
#include "base/sjis.h"
#include "platform/headless/headless_host.h"
#include "script/flow_interpreter.h"
#include "script/graphic_script.h"
#include "script/picture_list.h"
#include "script/scene_interpreter.h"
#include "script/session.h"
#include "sound/engine_sound.h"
#include "stage/stage.h"

namespace vorane {
namespace {

// A game folder that exists only in memory: any read that went to the disk
// would find nothing there.
const std::string kGame = "memory:/game/";

using Files = std::map<std::string, std::string>;

struct MemoryGame {
  explicit MemoryGame(const Files& utf8_files = {}) {
    for (const auto& [name, text] : utf8_files) {
      std::string crlf;
      for (char c : text) {
        if (c == '\n') crlf += '\r';
        crlf += c;
      }
      files.Add(kGame + name, Utf8ToSjis(crlf));
    }
    host.reader = &files;
    session.game.folder = kGame;
    session.mode = kModeFlowRun;
    sound = std::make_unique<EngineSound>(host, "memory:/program/", session.work);
    stage = std::make_unique<Stage>(host, "memory:/program/");
    flow = std::make_unique<FlowInterpreter>(session, *stage, *sound, host, keywords);
    pictures = std::make_unique<PictureList>(session, *stage, files);
    graphic = std::make_unique<GraphicScript>(session, *stage, files);
    scene = std::make_unique<SceneInterpreter>(session, *stage, *sound, host, *graphic, *pictures,
                                               "memory:/program/");
  }

  // Starts the flow script at a label, as engine mode 200 does.
  void EnterFlow(const std::string& file, const std::string& label) {
    flow->script.set_path(kGame + file);
    flow->start_label = label;
    flow->Enter();
  }
  // Steps the interpreter of the engine mode until `until` holds, an error is
  // pending, or many steps went by.
  template <typename Until>
  void Run(Until until) {
    for (int n = 0; n < 1000 && !until() && !session.err.pending(); ++n) {
      switch (session.mode) {
        case kModeFlowRun:
          flow->Step();
          break;
        case kModeSceneStart:
          scene->SceneStart();
          break;
        case kModeSceneRun:
          scene->Step();
          break;
        case kModeGraphicRun:
          graphic->Step();
          break;
        default:
          return;
      }
    }
  }
  std::string Error() const { return SjisToUtf8(session.err.text); }

  MemoryFiles files;
  HeadlessHost host;
  Session session;
  KeywordList keywords;
  std::unique_ptr<EngineSound> sound;
  std::unique_ptr<Stage> stage;
  std::unique_ptr<FlowInterpreter> flow;
  std::unique_ptr<PictureList> pictures;
  std::unique_ptr<GraphicScript> graphic;
  std::unique_ptr<SceneInterpreter> scene;
};

TEST(InMemory, FlowSetsFlagsAndHandsItsSceneOn) {
  MemoryGame g(Files{{"flow.txt",
                      "#START\n&1 = 2\nINC&,1\n$3 = ABC + &1\nKEYWORD_FILE,words.txt\n"
                      "XFLAG,Scenes\\One.txt,#S,5\nEND\n"},
                     {"words.txt", "#W\nほし\n}\n"}});
  g.EnterFlow("flow.txt", "#START");
  g.Run([&] { return g.session.mode != kModeFlowRun; });
  ASSERT_FALSE(g.session.err.pending()) << g.Error();
  EXPECT_EQ(g.session.flags.num[1], 3);
  EXPECT_EQ(SjisToUtf8(g.session.flags.str[3]), "ABC３");  // a number in text is full-width
  EXPECT_EQ(g.keywords.path(), kGame + "words.txt");
  EXPECT_EQ(g.keywords.lines().size(), 3u);
  // XFLAG leaves the scene to start, its message flag and the mode.
  EXPECT_EQ(g.session.mode, kModeSceneStart);
  EXPECT_EQ(g.session.scene_call.file, kGame + "Scenes\\One.txt");
  EXPECT_EQ(g.session.scene_call.label, "#S");
  EXPECT_EQ(g.session.scene_message_flag, 5);
  EXPECT_FALSE(g.session.scene_read);
}

TEST(InMemory, FlowLeavesChoicesAndSavesToTheNextPart) {
  MemoryGame g(Files{{"flow.txt", "#START\nSELECT,4,NOSOUND\n#,1,はい\n}\n"},
                     {"save.txt", "#START\nSAVE,flow.txt,#AFTER,ここまで\nBOGUS\n"}});
  g.EnterFlow("flow.txt", "#START");
  g.flow->Step();
  EXPECT_EQ(g.session.choice_request, 4);
  // The cursor stays on SELECT: the choice menu reads the block after it.
  EXPECT_EQ(g.flow->script.cursor, 1);

  g.EnterFlow("save.txt", "#START");
  g.flow->Step();
  EXPECT_TRUE(g.session.save_offered);
  EXPECT_EQ(g.session.save_point.flow_file, "flow.txt");
  EXPECT_EQ(g.session.save_point.label, "#AFTER");
  EXPECT_EQ(SjisToUtf8(g.session.save_point.comment), "▼2026/12/15 12:00:00 : ここまで");
  g.flow->Step();
  EXPECT_EQ(g.Error(), kGame + "save.txt\n2 行\nBOGUS\n\n定義されていない命令です ( YFLAG ) .");
}

TEST(InMemory, SceneReadsItsFileWhenStartedAndRunsItsLines) {
  MemoryGame g(Files{
      {"one.txt", "#S\n@WINSET,2,20,400,600,60,0,255\n@WINOPEN,2\n@MEMO,メモ\n@WIN,2,x\n}\n"}});
  g.session.mode = kModeSceneStart;
  g.session.scene_call = {kGame + "ONE.TXT", "#s"};
  g.session.scene_message_flag = 9;
  g.Run([&] { return g.session.mode == kModeTextRun; });
  ASSERT_FALSE(g.session.err.pending()) << g.Error();
  EXPECT_EQ(g.scene->script.path(), kGame + "ONE.TXT");
  EXPECT_TRUE(g.stage->windows.rec[2].open);
  EXPECT_EQ(g.session.memo_lines, std::vector<std::string>{Utf8ToSjis("メモ")});
  // @WIN hands the block to the text renderer: its window, a fresh pen.
  EXPECT_EQ(g.session.text.window, 2);
  EXPECT_EQ(g.scene->script.cursor, 4);
  // The block's end is the renderer's; the scene's "}" marks its flag.
  g.scene->script.cursor = 5;
  g.session.mode = kModeSceneRun;
  g.scene->Step();
  EXPECT_EQ(g.session.mode, kModeFlowRun);
  EXPECT_TRUE(g.session.flags.MessageSet(9));
}

TEST(InMemory, SceneRunsItsGraphicScriptOnTheStage) {
  MemoryGame g(Files{{"s.txt", "#S\n@GRAPH_DRAW,g.gsp,#G,40\n}\n"},
                     {"g.gsp",
                      "#G,@1,{\nDRAW_COLOR_GRAPH,200,100,50,0,0,@1,10\n"
                      "DRAW_GRAPH,GRAPH,COPY,100,0,0,0,20,10\nREFRESH\n}\n"}});
  g.session.mode = kModeSceneStart;
  g.session.scene_call = {kGame + "s.txt", "#S"};
  g.Run([&] { return g.session.mode == kModeFlowRun; });
  ASSERT_FALSE(g.session.err.pending()) << g.Error();
  auto pixel = [](const Plane& p, int x, int y) {
    const uint8_t* q = p.At(x, y);
    return std::vector<int>{q[0], q[1], q[2]};
  };
  // The fill is 40 x 10 at the top-left in blue 50, green 100, red 200, and
  // its first 20 columns are copied to x = 100; MAIN shows GRAPH.
  EXPECT_EQ(pixel(g.stage->graph, 39, 9), (std::vector<int>{50, 100, 200}));
  EXPECT_EQ(pixel(g.stage->graph, 40, 0), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(pixel(g.stage->graph, 119, 9), (std::vector<int>{50, 100, 200}));
  EXPECT_EQ(pixel(g.stage->graph, 120, 9), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(pixel(g.stage->main, 110, 5), (std::vector<int>{50, 100, 200}));
}

// Every command with arguments, written with none: each language reports it
// in its own words, from the row of its table.
TEST(InMemory, EveryCommandChecksItsArgumentsFromItsTable) {
  auto check = [](const auto& rows, const CommandTexts& texts, auto step, const std::string& file,
                  auto* interpreter, Session& session) {
    int checked = 0;
    for (const auto& row : rows) {
      if (row.needed <= 0) continue;
      SCOPED_TRACE(std::string(row.name));
      session.err = {};
      interpreter->script.set_path(file);
      interpreter->script.SetLines({std::string(row.name)});
      interpreter->script.cursor = 0;
      step();
      const std::string& message = row.too_few ? row.too_few() : texts.too_few();
      EXPECT_EQ(session.err.text, CommandError(file, 0, row.name, message));
      ++checked;
    }
    EXPECT_GT(checked, 0);
  };
  MemoryGame g;
  check(
      FlowInterpreter::Commands(), FlowInterpreter::Texts(), [&] { g.flow->Step(); }, "f",
      g.flow.get(), g.session);
  check(
      SceneInterpreter::Commands(), SceneInterpreter::Texts(), [&] { g.scene->Step(); }, "s",
      g.scene.get(), g.session);
  check(
      GraphicScript::Commands(), GraphicScript::Texts(), [&] { g.graphic->Step(); }, "g",
      g.graphic.get(), g.session);
}

}  // namespace
}  // namespace vorane
