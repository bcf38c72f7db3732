// Runs every game folder under tests/e2e/ through the real vorane-run and checks
// the expectations in its "expect" file. Scripts are kept as UTF-8 in the
// repository and converted to Shift_JIS here, so they stay readable in review.
//
// expect file, one statement a line ('#' starts a comment line):
//   args ARG...            extra vorane-run arguments ({game} is the game folder copy)
//   program test           run with a program folder of known system pictures, sounds
//                          and a synthetic font (see tests/support/test_program.h)
//   input TICK ACTION ...  a line of the input schedule
//   exit N                 exit status
//   ticks N | mode N | ended true|false
//   error "TEXT" | error null
//   number I V | string I "TEXT" | message I set|clear | messages I...
//   boxes N | box I KIND "TEXT"
//   sound I ITEM OP ARG    the I-th sound operation (ARG as JSON: null, -10, true, "x")
//   nosound ITEM OP        no operation of that kind in the game's ticks (from tick 1)
//   caption "TEXT"
//   stderr "TEXT"          standard error contains TEXT
//   pixel T X Y B G R      MAIN pixel after tick T
//   sameshot T U           MAIN after tick T is MAIN after tick U, pixel for pixel
//   file PATH HEX          a file of the game copy holds exactly these bytes
//   json PATH VALUE        a value of the state file: PATH like windows.0.open,
//                          memo.1 or game_ini.COMMENT.1; VALUE a number, true,
//                          false, null or "TEXT"
//   json PATH count N      the number of items of an array
//   json PATH absent       the state has no such value (a key of the options
//                          not given)
//   soundat T ITEM OP [ARG]  some sound operation at tick T matches
//   ini PATH SECTION KEY "TEXT"  a key of an INI file of the game copy (read as Shift_JIS)
//   data REL DEST          copies tests/data/REL into the game as DEST (before the run)
//   game DIR               plays the repository's folder DIR (games/demo, say) instead
//                          of this folder's files: copied byte for byte, without its
//                          save\ and url\ folders (a player's own files)
//   again                  the statements after it are a further run of vorane-run on
//                          the same game copy (save files, read flags and memo kept):
//                          its own args, input and checks; "program", "data" and
//                          "game" hold for every run
// TEXT uses \n, \r, \t, \" and \\ escapes; {game} stands for the game folder
// (its path without the final separator).
//
// VORANE_E2E_RUNNER=PATH in the environment plays the games with another
// vorane-run (the WebAssembly one run by node, say) in place of the one built
// beside the tests.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "base/ini.h"
#include "base/paths.h"
#include "base/sjis.h"
#include "graphics/png_io.h"
#include "tests/support/e2e_game.h"
#include "tests/support/json.h"

namespace fs = std::filesystem;

namespace {

// The vorane-run that plays the games: VORANE_E2E_RUNNER names another one
// (the WebAssembly one run by node, say) in place of the one built beside us.
std::string Runner() {
  const char* other = std::getenv("VORANE_E2E_RUNNER");
  return other && *other ? other : VORANE_RUN_PATH;
}

using vtest::PreparedGame;
using vtest::ReadFile;
using vtest::RunPlan;
using vtest::ShellQuote;
using vtest::Words;

std::string Unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\' || i + 1 >= s.size()) {
      out.push_back(s[i]);
      continue;
    }
    char e = s[++i];
    out.push_back(e == 'n' ? '\n' : e == 'r' ? '\r' : e == 't' ? '\t' : e);
  }
  return out;
}

// The quoted text at the end of a statement.
std::string QuotedRest(const std::string& line) {
  size_t a = line.find('"');
  size_t b = line.rfind('"');
  if (a == std::string::npos || b <= a) return "";
  return Unescape(line.substr(a + 1, b - a - 1));
}

struct RunResult {
  int status = -1;
  std::string err;
  vtest::Json state;
};

// Checks one run's statements against its exit status, standard error, state
// file and pictures.
void CheckRun(const RunPlan& run, const RunResult& r, const fs::path& game,
              const std::function<fs::path(int64_t)>& shot) {
  const vtest::Json& st = r.state;
  auto text = [&](const std::string& line) {
    std::string t = QuotedRest(line);
    for (size_t p; (p = t.find("{game}")) != std::string::npos;) t.replace(p, 6, game.string());
    return t;
  };

  for (const auto& line : run.checks) {
    SCOPED_TRACE(line);
    auto w = Words(line);
    const std::string& k = w[0];
    if (k == "exit") {
      EXPECT_EQ(r.status, std::stoi(w[1])) << "stderr:\n" << r.err;
    } else if (k == "ticks" || k == "mode") {
      EXPECT_EQ(st[k].i(), std::stoll(w[1]));
    } else if (k == "ended") {
      EXPECT_EQ(st["ended"].b, w[1] == "true");
    } else if (k == "error") {
      if (w[1] == "null")
        EXPECT_EQ(st["error"].type, vtest::Json::kNull) << st["error"].str;
      else
        EXPECT_EQ(st["error"].str, text(line));
    } else if (k == "number") {
      EXPECT_EQ(st["number_flags"][std::stoul(w[1]) - 1].i(), std::stoll(w[2]));
    } else if (k == "string") {
      EXPECT_EQ(st["string_flags"][std::stoul(w[1]) - 1].str, text(line));
    } else if (k == "message" || k == "messages") {
      std::set<int64_t> set;
      for (const auto& v : st["message_flags"].arr) set.insert(v.i());
      if (k == "message") {
        EXPECT_EQ(set.count(std::stoll(w[1])) == 1, w[2] == "set");
      } else {
        std::set<int64_t> want;
        for (size_t i = 1; i < w.size(); ++i) want.insert(std::stoll(w[i]));
        EXPECT_EQ(set, want);
      }
    } else if (k == "boxes") {
      EXPECT_EQ(st["boxes"].arr.size(), std::stoul(w[1]));
    } else if (k == "box") {
      size_t i = std::stoul(w[1]);
      ASSERT_LT(i, st["boxes"].arr.size());
      EXPECT_EQ(st["boxes"][i]["kind"].str, w[2]);
      EXPECT_EQ(st["boxes"][i]["text"].str, text(line));
    } else if (k == "sound") {
      size_t i = std::stoul(w[1]);
      ASSERT_LT(i, st["sounds"].arr.size());
      const auto& s = st["sounds"][i];
      EXPECT_EQ(s["item"].str, w[2]);
      EXPECT_EQ(s["op"].str, w[3]);
      const auto& a = s["argument"];
      std::string got = a.type == vtest::Json::kNull     ? "null"
                        : a.type == vtest::Json::kBool   ? (a.b ? "true" : "false")
                        : a.type == vtest::Json::kNumber ? std::to_string(a.i())
                                                         : "\"" + a.str + "\"";
      EXPECT_EQ(got, w.size() > 4 ? w[4] : "null");
    } else if (k == "nosound") {
      for (const auto& s : st["sounds"].arr)
        EXPECT_FALSE(s["tick"].i() >= 1 && s["item"].str == w[1] && s["op"].str == w[2])
            << "at tick " << s["tick"].i();
    } else if (k == "json") {
      const vtest::Json* node = &st;
      std::istringstream path(w[1]);
      const bool absent = w[2] == "absent";
      std::string last;
      for (std::string part; std::getline(path, part, '.');) {
        if (absent && path.peek() == EOF) {
          last = part;
          break;
        }
        // A number indexes an array; in an object it is a key (game_ini.COMMENT.1).
        if (node->type != vtest::Json::kObject && !part.empty() &&
            std::isdigit(static_cast<unsigned char>(part[0]))) {
          ASSERT_LT(std::stoul(part), node->arr.size()) << w[1];
          node = &(*node)[std::stoul(part)];
        } else {
          ASSERT_TRUE(node->has(part)) << w[1];
          node = &(*node)[part];
        }
      }
      if (absent) {
        EXPECT_FALSE(node->has(last)) << w[1];
        continue;
      }
      if (w[2] == "count" && w.size() > 3) {
        EXPECT_EQ(node->arr.size(), std::stoul(w[3]));
        continue;
      }
      const std::string& want = w[2];
      if (want[0] == '"')
        EXPECT_EQ(node->str, text(line));
      else if (want == "true" || want == "false")
        EXPECT_EQ(node->b, want == "true");
      else if (want == "null")
        EXPECT_EQ(node->type, vtest::Json::kNull);
      else
        EXPECT_EQ(node->i(), std::stoll(want));
    } else if (k == "ini") {
      vorane::IniFile ini;
      ASSERT_TRUE(ini.Load(game / w[1])) << w[1];
      EXPECT_EQ(vorane::SjisToUtf8(ini.ReadString(w[2], w[3], "(missing)")), text(line));
    } else if (k == "soundat") {
      bool found = false;
      for (const auto& snd : st["sounds"].arr) {
        if (snd["tick"].i() != std::stoll(w[1]) || snd["item"].str != w[2] || snd["op"].str != w[3])
          continue;
        const auto& a = snd["argument"];
        std::string got = a.type == vtest::Json::kNull     ? "null"
                          : a.type == vtest::Json::kBool   ? (a.b ? "true" : "false")
                          : a.type == vtest::Json::kNumber ? std::to_string(a.i())
                                                           : "\"" + a.str + "\"";
        std::string want = w.size() > 4 ? w[4] : "";
        for (size_t p; (p = want.find("{game}")) != std::string::npos;)
          want.replace(p, 6, game.string());
        if (w.size() <= 4 || got == want) found = true;
      }
      EXPECT_TRUE(found);
    } else if (k == "caption") {
      EXPECT_EQ(st["caption"].str, text(line));
    } else if (k == "stderr") {
      EXPECT_NE(r.err.find(text(line)), std::string::npos) << r.err;
    } else if (k == "pixel") {
      vorane::Plane p;
      std::string png = ReadFile(shot(std::stoll(w[1])));
      ASSERT_TRUE(vorane::DecodePng(png, &p)) << "no picture after tick " << w[1];
      const uint8_t* px = p.At(std::stoi(w[2]), std::stoi(w[3]));
      EXPECT_EQ(static_cast<int>(px[0]), std::stoi(w[4]));
      EXPECT_EQ(static_cast<int>(px[1]), std::stoi(w[5]));
      EXPECT_EQ(static_cast<int>(px[2]), std::stoi(w[6]));
    } else if (k == "sameshot") {
      const std::string a = ReadFile(shot(std::stoll(w[1]))), b = ReadFile(shot(std::stoll(w[2])));
      EXPECT_FALSE(a.empty()) << "no picture after tick " << w[1];
      EXPECT_TRUE(a == b) << "the pictures after ticks " << w[1] << " and " << w[2] << " differ";
    } else if (k == "file") {
      std::string bytes = ReadFile(game / w[1]);
      std::string hex;
      char buf[3];
      for (unsigned char c : bytes) {
        std::snprintf(buf, sizeof buf, "%02x", c);
        hex += buf;
      }
      EXPECT_EQ(hex, w.size() > 2 ? w[2] : "");
    } else {
      ADD_FAILURE() << "unknown expectation " << k;
    }
  }
}

class E2E : public ::testing::TestWithParam<std::string> {};

TEST_P(E2E, Plays) {
  PreparedGame p;
  ASSERT_NO_FATAL_FAILURE(
      vtest::Prepare(VORANE_E2E_DIR, VORANE_TEST_DATA_DIR, GetParam(), "e2e", &p));
  const fs::path& work = p.work;
  const fs::path& game = p.game;
  for (size_t n = 0; n < p.runs.size(); ++n) {
    SCOPED_TRACE("run " + std::to_string(n + 1));
    const RunPlan& run = p.runs[n];
    const std::string tag = std::to_string(n);
    auto shot = [&](int64_t t) { return work / ("shot" + tag + "-" + std::to_string(t) + ".png"); };
    std::vector<std::string> extra;
    for (int64_t t : run.shot_ticks) {
      extra.push_back("--shot-at");
      extra.push_back(std::to_string(t) + ":" + shot(t).string());
    }
    const fs::path state_file = work / ("state" + tag + ".json");
    extra.push_back("--state");
    extra.push_back(state_file.string());
    const std::string cmd = vtest::RunCommand(Runner(), p, n, extra);
    int raw = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(raw)) << cmd;
    RunResult r;
    r.status = WEXITSTATUS(raw);
    r.err = ReadFile(vtest::StderrFile(p, n));
    ASSERT_TRUE(fs::exists(state_file)) << "no state written; stderr:\n" << r.err;
    r.state = vtest::ParseJson(ReadFile(state_file));
    CheckRun(run, r, game, shot);
  }
}

std::vector<std::string> Cases() {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(VORANE_E2E_DIR))
    if (e.is_directory() && fs::exists(e.path() / "expect")) out.push_back(e.path().filename());
  std::sort(out.begin(), out.end());
  return out;
}

INSTANTIATE_TEST_SUITE_P(Games, E2E, ::testing::ValuesIn(Cases()), [](const auto& param_info) {
  std::string n = param_info.param;
  for (auto& c : n)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return n;
});

// Every error that a game here provokes in play and that the game's text
// alone decides is found ahead of play by vorane-run --check too. The games
// whose error hangs on values known only in play are listed with the reason;
// they must stay out of the findings, so that the list is kept true.
TEST(CheckAgreement, ErrorsTheTextDecidesAreFoundAheadOfPlay) {
  const std::map<std::string, std::string> kOnlyInPlay = {
      {"error_division_by_zero", "the divisor is a number flag, 0 only by its value in play"},
      {"error_inc_overflow", "INC& overflows only because of the value the flag holds"},
      // A loop ends or not by the values its test meets in play.
      {"error_endless_loop", "the WHILE test stays true only by the flag's value"},
      {"hostile_loop_flow", "the WHILE test stays true only by the flag's value"},
      {"hostile_loop_graphic", "the WHILE test stays true only by the variable's value"},
      {"hostile_loop_scene", "the WHILE test stays true only by the flag's value"},
  };
  int compared = 0;
  for (const std::string& name : Cases()) {
    SCOPED_TRACE(name);
    PreparedGame p;
    ASSERT_NO_FATAL_FAILURE(
        vtest::Prepare(VORANE_E2E_DIR, VORANE_TEST_DATA_DIR, name, "check", &p));
    auto run = [&](const std::vector<std::string>& args, const std::string& out) {
      std::string cmd = ShellQuote(Runner());
      for (const auto& a : args) cmd += " " + ShellQuote(a);
      cmd += " " + ShellQuote(p.game.string()) + " >" + ShellQuote((p.work / out).string()) +
             " 2>/dev/null";
      int raw = std::system(cmd.c_str());
      return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    };
    // The first run of the game, as its expect file plays it.
    std::vector<std::string> play = p.program_args;
    play.insert(play.end(), p.runs[0].args.begin(), p.runs[0].args.end());
    if (!p.runs[0].schedule.empty()) {
      std::ofstream(p.work / "input-check.txt") << p.runs[0].schedule;
      play.push_back("--input");
      play.push_back((p.work / "input-check.txt").string());
    }
    play.push_back("--state");
    play.push_back((p.work / "state.json").string());
    run(play, "play.txt");
    ASSERT_TRUE(fs::exists(p.work / "state.json"));
    const vtest::Json state = vtest::ParseJson(ReadFile(p.work / "state.json"));
    const int status = run({"--check"}, "check.txt");

    std::vector<std::string> findings;
    const std::string out = ReadFile(p.work / "check.txt");
    for (size_t at = 0, end; (end = out.find("\n--\n", at)) != std::string::npos; at = end + 4)
      findings.push_back(out.substr(at, end - at));
    EXPECT_EQ(status, findings.empty() ? 0 : 1) << out;
    if (state["error"].type == vtest::Json::kNull) {
      EXPECT_EQ(kOnlyInPlay.count(name), 0u) << "listed, but play reports no error";
      continue;
    }
    ++compared;
    const bool found =
        std::find(findings.begin(), findings.end(), state["error"].str) != findings.end();
    if (kOnlyInPlay.count(name))
      EXPECT_FALSE(found) << "found ahead of play now: take it off the list";
    else
      EXPECT_TRUE(found) << "play reports:\n" << state["error"].str << "\n--check found:\n" << out;
  }
  EXPECT_GT(compared, 40);
}

}  // namespace
