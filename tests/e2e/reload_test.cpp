// vorane-run --record / --replay, and --watch: a scene edited while the demo
// plays is shown at the page the player stands on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/sjis.h"
#include "platform/headless/runner.h"
#include "tests/support/json.h"
#include "tests/support/scratch.h"

namespace {
namespace fs = std::filesystem;

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void Spit(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

class Reload : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    work_ = vtest::ScratchRoot() / ("vorane-reload-" + std::string(info->name()));
    fs::remove_all(work_);
    fs::create_directories(work_);
    // The player clicks every 40 ticks.
    std::string clicks;
    for (int t = 40; t <= 1400; t += 40) clicks += std::to_string(t) + " advance\n";
    Spit(work_ / "clicks", clicks);
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(work_);
  }

  // A copy of the demo without the saves a play there may have left.
  fs::path CopyDemo(const std::string& name) {
    const fs::path to = work_ / name;
    fs::copy(VORANE_DEMO_DIR, to, fs::copy_options::recursive);
    fs::remove_all(to / "save");
    return to;
  }

  int Run(std::vector<std::string> args, const fs::path& game, const vorane::RunHooks& hooks = {}) {
    args.insert(args.begin(), {"vorane-run", "--program-dir", VORANE_BUILD_DIR});
    args.push_back(game.string());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    return vorane::RunHeadless(static_cast<int>(argv.size()), argv.data(), hooks);
  }

  // The state file with the game's folder named alike for every copy.
  std::string State(const fs::path& file, const fs::path& game) {
    std::string s = Slurp(file);
    const std::string folder = game.string();
    for (size_t at; (at = s.find(folder)) != std::string::npos;)
      s.replace(at, folder.size(), "GAME");
    return s;
  }

  fs::path work_;
};

TEST_F(Reload, ARecordedPlayReplaysToTheSameStateAndPictures) {
  struct Case {
    const char* name;
    std::vector<std::string> args;  // of the recorded play only
  };
  const std::vector<Case> cases = {
      // Clicks and the answers typed at the choices.
      {"clicks", {"--input", (work_ / "clicks").string(), "--answer", "1", "--answer", "2"}},
      // Options that shape the input are kept in the record too.
      {"auto", {"--auto", "--fast", "--answer", "3", "--answer", "1", "--answer", "2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string tag = c.name;
    const fs::path first = CopyDemo(tag + "-first"), again = CopyDemo(tag + "-again");
    const fs::path record = work_ / (tag + ".rec");
    auto outputs = [&](const std::string& who) {
      return std::vector<std::string>{
          "--ticks",   "1500",
          "--shot-at", "700:" + (work_ / (tag + who + "-700.png")).string(),
          "--shot",    (work_ / (tag + who + ".png")).string(),
          "--state",   (work_ / (tag + who + ".json")).string()};
    };
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--record", record.string()});
    for (const std::string& a : outputs("a")) args.push_back(a);
    const int status = Run(args, first);
    EXPECT_LE(status, 1);  // played: to the end or to the last tick
    std::vector<std::string> replay = {"--replay", record.string()};
    for (const std::string& a : outputs("b")) replay.push_back(a);
    EXPECT_EQ(Run(replay, again), status);

    const std::string a = State(work_ / (tag + "a.json"), first);
    EXPECT_EQ(State(work_ / (tag + "b.json"), again), a);
    // The play went through a choice, so an answer is in the record.
    EXPECT_NE(Slurp(record).find(" key enter\n"), std::string::npos);
    ASSERT_FALSE(Slurp(work_ / (tag + "a-700.png")).empty());
    EXPECT_TRUE(Slurp(work_ / (tag + "b-700.png")) == Slurp(work_ / (tag + "a-700.png")));
    EXPECT_TRUE(Slurp(work_ / (tag + "b.png")) == Slurp(work_ / (tag + "a.png")));
  }
}

TEST_F(Reload, ReplayRefusesABadRecord) {
  const fs::path game = CopyDemo("game");
  for (const char* text : {"0 advance\n", "5 set auto\n", "0 set slow\n"}) {
    SCOPED_TRACE(text);
    Spit(work_ / "bad.rec", text);
    EXPECT_EQ(Run({"--replay", (work_ / "bad.rec").string(), "--ticks", "10"}, game), 2);
  }
  // One schedule only.
  Spit(work_ / "good.rec", "5 advance\n");
  EXPECT_EQ(Run({"--replay", (work_ / "good.rec").string(), "--input", (work_ / "clicks").string(),
                 "--ticks", "10"},
                game),
            2);
  EXPECT_EQ(Run({"--replay", (work_ / "good.rec").string(), "--ticks", "10"}, game), 1);
  // A record is of a play from the start.
  EXPECT_EQ(Run({"--record", (work_ / "r").string(), "--resume", (work_ / "x").string()}, game), 2);
  EXPECT_FALSE(fs::exists(work_ / "r"));
}

TEST_F(Reload, AnEditedSceneIsShownAtThePageThePlayerStandsOn) {
  // At tick 600 the player reads the shooting star's page of the prologue.
  struct Case {
    const char* name;
    const char* from;  // in the prologue
    const char* to;
    bool same_place;  // false: the change adds a page, so the play differs
  };
  const std::vector<Case> cases = {
      {"text", "だ。まっすぐ、", "だ。ぐんぐん、", true},
      {"page", "秋の夜。<", "秋の夜。#\n秋の夜。<", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string tag = c.name;
    const std::string from = vorane::Utf8ToSjis(c.from), to = vorane::Utf8ToSjis(c.to);
    auto edit = [&](const fs::path& game) {
      const fs::path scene = game / "scene" / "prologue.txt";
      std::string bytes = Slurp(scene);
      const size_t at = bytes.find(from);
      ASSERT_NE(at, std::string::npos);
      bytes.replace(at, from.size(), to);
      Spit(scene, bytes);
    };
    const fs::path watched = CopyDemo(tag + "-watched"), edited = CopyDemo(tag + "-edited");
    edit(edited);
    const std::vector<std::string> args = {"--input", (work_ / "clicks").string(), "--ticks",
                                           "630"};
    auto outputs = [&](const std::string& who) {
      std::vector<std::string> a = args;
      a.insert(a.end(), {"--shot", (work_ / (tag + who + ".png")).string(), "--state",
                         (work_ / (tag + who + ".json")).string()});
      return a;
    };
    std::vector<std::string> watch = outputs("w");
    watch.push_back("--watch");
    vorane::RunHooks hooks;
    int edits = 0;
    hooks.after_tick = [&](int64_t tick) {
      if (tick != 600) return;
      edit(watched);
      ++edits;
    };
    std::vector<std::pair<int64_t, bool>> reloads;
    hooks.reloaded = [&](int64_t tick, bool same) { reloads.emplace_back(tick, same); };
    Run(watch, watched, hooks);
    ASSERT_EQ(edits, 1);
    // One reload, right after the edit; a page added before goes back to
    // where the play first differs.
    ASSERT_EQ(reloads.size(), 1u);
    EXPECT_EQ(reloads[0].second, c.same_place);
    if (c.same_place)
      EXPECT_EQ(reloads[0].first, 600);
    else
      EXPECT_LT(reloads[0].first, 600);
    Run(outputs("e"), edited);

    const vtest::Json w = vtest::ParseJson(Slurp(work_ / (tag + "w.json")));
    const std::string caption = w["caption"].str;
    const std::string note = "変更でここから進行が変わりました";
    if (c.same_place) {
      // As if the edited game had been played from the start.
      EXPECT_EQ(State(work_ / (tag + "w.json"), watched), State(work_ / (tag + "e.json"), edited));
      ASSERT_FALSE(Slurp(work_ / (tag + "e.png")).empty());
      EXPECT_TRUE(Slurp(work_ / (tag + "w.png")) == Slurp(work_ / (tag + "e.png")));
      bool shown = false;
      for (const vtest::Json& line : w["history"].arr)
        shown = shown || line.str.find("だ。ぐんぐん、") != std::string::npos;
      EXPECT_TRUE(shown);
      EXPECT_EQ(caption.find(note), std::string::npos);
    } else {
      EXPECT_NE(caption.find(note), std::string::npos) << caption;
    }
  }
}

TEST_F(Reload, FilesTheGameWritesDoNotReloadIt) {
  // The game writes saves and read flags into its save folder, and a file
  // that is no script, list or picture appears: none reloads the game, and
  // the watched play equals one without watching. (The memo, a .txt the game
  // writes at its start, is the case the reload after an edit shows.)
  const fs::path watched = CopyDemo("watched"), plain = CopyDemo("plain");
  const std::vector<std::string> args = {
      "--input", (work_ / "clicks").string(), "--answer", "1", "--answer", "2", "--ticks",
      "1500",    "--save-on-prompt",          "new"};
  std::vector<std::string> w = args, p = args;
  w.insert(w.end(), {"--watch", "--state", (work_ / "w.json").string()});
  p.insert(p.end(), {"--state", (work_ / "p.json").string()});
  vorane::RunHooks hooks;
  hooks.after_tick = [&](int64_t tick) {
    // A file that is no script, list or picture.
    if (tick == 300) Spit(watched / "notes.wav", "x");
  };
  int reloads = 0;
  hooks.reloaded = [&](int64_t, bool) { ++reloads; };
  Run(w, watched, hooks);
  Run(p, plain);
  EXPECT_EQ(reloads, 0);
  EXPECT_EQ(State(work_ / "w.json", watched), State(work_ / "p.json", plain));
}

}  // namespace
