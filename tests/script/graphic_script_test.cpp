/*
 * Tests graphic scripts (.gsp) run by @GRAPH_DRAW, covering the sine and cosine helpers,
 * expressions over @ variables, IF/WHILE blocks, error texts, label parameters and VIEW pauses.
 * Each run builds a three-file game: flow.txt calls s.txt through XFLAG, s.txt starts label #G of
 * g.gsp with the given arguments, and the engine runs 200 ticks. Results are read from the
 * engine's graphic variables.
 */
#include "script/graphic_script.h"

#include <gtest/gtest.h>

#include "base/sjis.h"
#include "engine/engine.h"
#include "script/scene_interpreter.h"
#include "tests/support/game.h"

namespace vorane {
namespace {

TEST(GraphicScriptMath, SineAndCosineTable) {
  struct Case {
    bool sine;
    int amplitude, angle, want;
  } cases[] = {
      {true, 100, 32, 71},   {true, 100, 64, 100},  {true, 100, 192, -100},
      {false, 100, 64, 0},   {false, 100, 85, -49}, {true, -50, 32, -35},
      {true, 1000, 16, 383}, {false, 2, 0, 2},      {false, 7, 128, -7},
  };
  for (const auto& c : cases) {
    int got = c.sine ? ScaledSine(c.amplitude, c.angle) : ScaledCosine(c.amplitude, c.angle);
    EXPECT_EQ(got, c.want) << (c.sine ? "SIN " : "COS ") << c.amplitude << "," << c.angle;
  }
}

class GraphicScriptTest : public ::testing::Test {
 protected:
  // Runs a graphic script through a scene until the game ends or fails.
  void Run(const std::string& gsp, const std::string& args = "") {
    // Each Run replaces the previous game, so the state of earlier cases does not carry over.
    e = std::make_unique<vtest::TestGame>(
        vtest::Files{{"flow.txt", "#START\r\nXFLAG,s.txt,#S,1\r\nEND\r\n"},
                     {"s.txt", "#S\r\n@GRAPH_DRAW,g.gsp,#G" + args + "\r\n}\r\n"},
                     {"g.gsp", gsp}});
    e->RunTicks(200);
  }
  std::string Error() { return e->ErrorUtf8(); }
  std::string Path() { return e->m->graphic.script.path(); }
  int Var(int i) { return e->m->graphic.vars[static_cast<size_t>(i)]; }
  std::unique_ptr<vtest::TestGame> e;
};

TEST_F(GraphicScriptTest, ExpressionsAndVariables) {
  // The label takes @3 and @5 as parameters, filled from ",10,20". Expressions run left to right,
  // so 2 + 3 * 4 gives 20, and in "5 +- 3" the first operator is used, giving 8.
  Run("#G,@3,@5,{\r\n"
      "@1 = 2 + 3 * 4\r\n"
      "@2 = -7 / 2\r\n"
      "@4 = 5 +- 3\r\n"
      "@6 = -@3\r\n"
      "@7 = 0 - @3\r\n"
      "@8 = @ + 1\r\n"
      "RANDOM,9,100\r\n"
      "RANDOM,10,100\r\n"
      "SIN,11,100,32\r\n"
      "}\r\n",
      ",10,20");
  EXPECT_EQ(e->m->reports, 1) << Error();
  EXPECT_TRUE(e->m->session.game_ended) << Error();
  EXPECT_EQ(Var(1), 20);
  EXPECT_EQ(Var(2), -3);
  EXPECT_EQ(Var(3), 10);
  EXPECT_EQ(Var(4), 8);
  EXPECT_EQ(Var(5), 20);
  EXPECT_EQ(Var(6), 0);
  EXPECT_EQ(Var(7), -10);
  EXPECT_EQ(Var(8), 21);  // "@" alone is @1
  EXPECT_EQ(Var(9), 0);   // the program-wide sequence starts 0, 3, 86, ...
  EXPECT_EQ(Var(10), 3);
  EXPECT_EQ(Var(11), 71);
}

TEST_F(GraphicScriptTest, Blocks) {
  // Trace: @1 becomes 1 and adds 1 to @2, becomes 2 and continues past the addition, then becomes
  // 3 and adds 3, so @2 is 4. @1 is not 0, so the else branch sets @3 to 2. The second loop breaks
  // once @4 reaches 5.
  Run("#G,{\r\n"
      "WHILE,@1,<,3,do,{\r\n"
      "  @1 = @1 + 1\r\n"
      "  IF,@1,=,2,then,{\r\n"
      "    CONTINUE\r\n"
      "  }\r\n"
      "  @2 = @2 + @1\r\n"
      "}\r\n"
      "IF,@1,=,0,then,{\r\n"
      "  @3 = 1\r\n"
      "}, else\r\n"
      "  @3 = 2\r\n"
      "}\r\n"
      "WHILE,@4,<,100,do,{\r\n"
      "  @4 = @4 + 1\r\n"
      "  IF,@4,>=,5,then,{\r\n"
      "    BREAK\r\n"
      "  }\r\n"
      "}\r\n"
      "}\r\n");
  EXPECT_TRUE(e->m->session.game_ended) << Error();
  EXPECT_EQ(Var(1), 3);
  EXPECT_EQ(Var(2), 4);  // rounds 1 and 3
  EXPECT_EQ(Var(3), 2);
  EXPECT_EQ(Var(4), 5);
}

TEST_F(GraphicScriptTest, Failures) {
  struct Case {
    std::string body, args, error;  // error with {f} for the path
  } cases[] = {
      {"@40 = 1", "", "{f}\n1 行\n演算エラー\n\n添え字の範囲が定義外です."},
      {"@1 1", "", "{f}\n1 行\n演算エラー\n\n= がありません."},
      {"@1 = 5 // note", "", "{f}\n1 行\n演算エラー\n\n数字、または演算子ではありません."},
      {"@1 = 1 / 0", "", "{f}\n1 行\n演算エラー\n\n0 で割ることはできません."},
      {"//note", "", "{f}\n1 行\n//note\n\n定義されていない命令です ( GSPLIST ) ."},
      {"SIN,@1,100,0", "", "{f}\n1 行\n代入先 ( @ ) の範囲を越えています."},
      {"SIN,1,100,256", "", "{f}\n1 行\nSIN は 0-255 の範囲で計算して下さい."},
      {"IF,@1,=,0,then", "", "{f}\n1 行\nIF\n\n引数が足りません( GSPFLAG ) ."},
      {"IF,5,=,5,then,{", "", "{f}\n1 行\nIF\n\n左辺値はフラグ No で指定してください."},
      {"BREAK", "", "{f}\n1 行\nBREAK\n\nWHILE 文が定義されていません(GSP_BREAKエラー)"},
      {"VIEW", "", "{f}\n1 行\nVIEW\n\n引数が足りません( GSP ) ."},
      {"DRAW_MAIN,SCREEN,COPY,0,0,0,0,1,1", "",
       "{f}\n1 行\nDRAW_MAIN\n\n描画元の指示が違います( GSP ) ."},
      {"DRAW_MAIN,MAIN,ALPHA,0,0,0,0,1,1", "",
       "{f}\n1 行\nDRAW_MAIN\n\n透明色の指示が違います( GSP ) ."},
      {"DRAW_ALPHA_MAIN,MAIN,COPY,256,0,0,0,0,1,1", "", "{f}\n1 行\n透明度の指定は 0-255 です."},
      {"DRAW_ALPHA_MAIN,MAIN,COPY,x,0,0,0,0,1,1", "",
       "{f}\n1 行\n演算エラー\n\n数字、または演算子ではありません."},
      {"DRAW_COLOR_MAIN,300,256,0,0,0,1,1", "", "{f}\n1 行\n赤の指定は 0-255 です."},
      {"IF,@1,=,1,then,{\r\n}, else\r\n}, else\r\n}", "",
       "{f}\n3 行\n}\n\nすでに else 文が定義されています."},
  };
  for (const auto& c : cases) {
    Run("#G,{\r\n" + c.body + "\r\n}\r\n", c.args);
    std::string want = c.error;
    // "{f}" is replaced by the script path as the engine reports it.
    want.replace(want.find("{f}"), 3, SjisToUtf8(Path()));
    EXPECT_EQ(Error(), want) << c.body;
  }
}

TEST_F(GraphicScriptTest, LabelParameters) {
  struct Case {
    std::string label, args, message;
  } cases[] = {
      {"#G,@2,@5", ",10,20",
       "XFLAG で指定した引数と, GSP で指定している引数の数が合いません.\n開始の「 ｛ "
       "」が足りないか, 引数の指定が間違っています."},
      {"#G,@2,{", "",
       "XFLAG で指定した引数と, GSP で指定している引数の数が合いません.\n開始の「 ｛ "
       "」が足りないか, 引数の指定が間違っています."},
      {"#G", "", "開始 「 ｛ 」が見つかりません( Gsp ) ."},
      {"#G,@32,{", ",1", "引数の @ の範囲が、定義を越えています."},
      {"#G,x,{", ",1", "引数が数字、または @ ではありません"},
      {"#H,{", "", "Gsp のラベルが見つかりません( Gsp ) ."},
  };
  for (const auto& c : cases) {
    Run(c.label + "\r\n}\r\n", c.args);
    EXPECT_EQ(Error(), SjisToUtf8(Path()) + "\n#G\n\n" + c.message) << c.label;
  }
  // A bare number names that variable.
  Run("#G,7,{\r\n}\r\n", ",42");
  EXPECT_EQ(Var(7), 42);
}

TEST_F(GraphicScriptTest, ViewPausesAndEndOfRun) {
  e = std::make_unique<vtest::TestGame>(
      vtest::Files{{"flow.txt", "#START\r\nXFLAG,s.txt,#S,1\r\nEND\r\n"},
                   {"s.txt", "#S\r\n@GRAPH_DRAW,g.gsp,#G\r\n}\r\n"},
                   {"g.gsp", "#G,{\r\nVIEW,3\r\n@1 = 1\r\n}\r\n@2 = 2\r\n"}});
  // VIEW,3 holds the script through three ticks, and the fourth tick goes on to set @1.
  e->RunTicks(3);
  EXPECT_EQ(Var(1), 0);  // still waiting after three ticks
  e->RunTicks(1);
  EXPECT_EQ(Var(1), 1);
  EXPECT_EQ(Var(2), 0);  // a "}" with no open block ends the run
}

}  // namespace
}  // namespace vorane
