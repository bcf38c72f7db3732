// Any byte sequence as a script, label, field or number must never crash the
// interpreters: random scripts built from real commands, odd numbers, quotes,
// commas, lone lead bytes and control bytes are played for a few ticks each.
// Run under the sanitizer build this also proves no read outside a buffer.
#include <gtest/gtest.h>

#include <random>

#include "engine/engine.h"
#include "select/choice_menu.h"
#include "tests/support/game.h"
#include "tests/support/test_program.h"

namespace vorane {
namespace {

// Words for random flow-script lines: commands, variable forms, block marks and the leading marks
// of choice lines, so that random lines reach each command's reader.
const char* const kFlowWords[] = {"//",
                                  "END",
                                  "XFLAG",
                                  "SELECT",
                                  "IF",
                                  "WHILE",
                                  "YFLAG",
                                  "INC&",
                                  "DEC&",
                                  "SAVE",
                                  "CLEAR_MESSAGE_FLAG",
                                  "RANDOM&",
                                  "$1",
                                  "%2",
                                  "&3",
                                  "}",
                                  "BREAK",
                                  "CONTINUE",
                                  "KEYWORD_FILE",
                                  "COPYRIGHT",
                                  "#",
                                  "!",
                                  "$",
                                  "else",
                                  "then",
                                  "do",
                                  "not",
                                  "="};
// Words for random scene lines: @ commands, text characters, variable references and single marks
// that may appear in text.
const char* const kSceneWords[] = {"@WINSET",
                                   "@WINOPEN",
                                   "@WINCLOSE",
                                   "@GRAPH_LOAD",
                                   "@GRAPH_DRAW",
                                   "@WINRESET",
                                   "@MES_SPEED",
                                   "}",
                                   "@MEMO",
                                   "@BGM_WAV_PLAY",
                                   "@BGM_WAV_FADEPLAY",
                                   "@BGM_WAV_FADESTOP",
                                   "@WIN",
                                   "@WAIT",
                                   "@EFFECT_SYSTEM_PLAY",
                                   "@MOZI_CLEAR_ALL",
                                   "@MOZI_CLEAR",
                                   "//",
                                   "あ",
                                   "&1&",
                                   "$1$",
                                   "*FF00",
                                   "<",
                                   ">",
                                   "#",
                                   "!",
                                   "「",
                                   "。"};
// Words for random .gsp lines: control words, parameters written with @, function and drawing
// command names and other names.
const char* const kGspWords[] = {"//",
                                 "}",
                                 "IF",
                                 "WHILE",
                                 "BREAK",
                                 "CONTINUE",
                                 "@1",
                                 "REFRESH",
                                 "VIEW",
                                 "INITIALIZE",
                                 "FINALIZE",
                                 "SIN",
                                 "COS",
                                 "DRAW_MAIN",
                                 "DRAW_ALPHA_HOZI",
                                 "DRAW_ADD_GRAPH",
                                 "DRAW_SUP_MAIN",
                                 "DRAW_COLOR_HOZI",
                                 "RANDOM",
                                 "MAIN",
                                 "GRAPH",
                                 "HOZI",
                                 "COPY",
                                 "TRANS",
                                 "@2*3",
                                 "-@",
                                 "=",
                                 "{"};
// Field values: small and screen-sized numbers, both 32-bit limits, a value past them, a hex form,
// an empty and a non-numeric field, and variable references.
const char* const kNumbers[] = {"0",           "1",         "-1",          "20",   "255",
                                "256",         "640",       "-640",        "1280", "2147483647",
                                "-2147483648", "$FFFFFFFF", "99999999999", "",     "x",
                                "@31",         "@32",       "&256",        "$257", "%10000"};

// Builds one line as a random word followed by 0 to 9 fields. The separator is a comma 70% of the
// time, a space 15%, two commas 10% and a tab 5%. The field is a number 55% of the time, a word
// 25%, a quoted field with a doubled quote 8%, a lone lead byte from 0x81 to 0x9F 6%, and a
// control byte from 1 to 32 6%.
std::string RandomLine(std::mt19937& rng, const char* const* words, size_t nwords) {
  std::uniform_int_distribution<int> pick(0, 99);
  std::string line = words[rng() % nwords];
  int fields = static_cast<int>(rng() % 10);
  for (int i = 0; i < fields; ++i) {
    int r = pick(rng);
    line += r < 70 ? "," : r < 85 ? " " : r < 95 ? ",," : "\t";
    int k = pick(rng);
    if (k < 55)
      line += kNumbers[rng() % std::size(kNumbers)];
    else if (k < 80)
      line += words[rng() % nwords];
    else if (k < 88)
      line += "\"a,\"\"b";
    else if (k < 94)
      line += std::string(1, static_cast<char>(0x81 + rng() % 0x1F));  // lone lead byte
    else
      line += std::string(1, static_cast<char>(rng() % 32 + 1));
  }
  return line;
}

// Writes the given label line, then 5 to 29 random lines. One script in four ends on a lone lead
// byte whose trail byte never comes.
std::string RandomScript(std::mt19937& rng, const char* label, const char* const* words, size_t n) {
  std::string s = std::string(label) + "\r\n";
  int lines = 5 + static_cast<int>(rng() % 25);
  for (int i = 0; i < lines; ++i) s += RandomLine(rng, words, n) + "\r\n";
  if (rng() % 4 == 0) s += std::string(1, static_cast<char>(0x82));  // cut inside a character
  return s;
}

TEST(Robustness, RandomScriptsNeverCrash) {
  // A fixed seed makes every round repeatable, so a round number named by SCOPED_TRACE can be
  // played again.
  std::mt19937 rng(20261215);
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    std::string flow = "#START\r\nKEYWORD_FILE,kw.txt\r\n";
    // Half the rounds play the scene. The other half open a choice menu whose lines use the #, $
    // and ! forms, one of them pointing at kw.txt's #K.
    flow += rng() % 2 ? "XFLAG,s.txt,#S,1\r\n"
                      : "SELECT,1,nosound\r\n#,1,a\r\n$,2,b,3,#K\r\n!,1,c,4\r\n}\r\n";
    flow += RandomScript(rng, "//", kFlowWords, std::size(kFlowWords));
    // The scene draws g.gsp at #G before its random lines, so rounds that play the scene run the
    // drawing script too.
    std::string scene = "#S\r\n@GRAPH_DRAW,g.gsp,#G,1,2\r\n" +
                        RandomScript(rng, "//", kSceneWords, std::size(kSceneWords));
    // #G takes the two parameters @1 and @2, which the scene passes as 1 and 2.
    std::string gsp = "#G,@1,@2,{\r\n" + RandomScript(rng, "//", kGspWords, std::size(kGspWords));
    vtest::TestGame e(vtest::Files{{"flow.txt", flow},
                                   {"s.txt", scene},
                                   {"g.gsp", gsp},
                                   {"kw.txt", "#K\r\nねこ\r\n}\r\n"}},
                      "robust");
    // Caps the engine's passes, so an endless loop in a random script sets pass_limit_hit and ends
    // the round.
    e.m->max_passes = 20000;
    // Runs at most 40 ticks, stopping once the engine turns its timer off or hits the pass limit.
    // Each tick presses advance so that waits do not stall the round.
    for (int t = 0; t < 40 && e.m->timer_enabled() && !e.m->pass_limit_hit; ++t) {
      e.host.PressAdvance();
      e.m->Tick();
      e.host.EndTick();
      // In state 2 the menu is fed either a digit or a two-byte character, then Enter two times in
      // three, otherwise Down.
      if (e.m->choices.state == 2) {
        e.m->choices.TypeText(rng() % 2 ? "1" : "\x82\xA0");
        e.m->choices.PressKey(rng() % 3 ? "enter" : "down");
      }
    }
    // Whatever happened, the engine is in a defined state: either still
    // running, or stopped with one report.
    EXPECT_LE(e.m->reports, 1);
    // A report stops the engine, so its timer must then be off.
    if (e.m->reports == 1) {
      EXPECT_FALSE(e.m->timer_enabled());
    }
  }
}

}  // namespace
}  // namespace vorane
