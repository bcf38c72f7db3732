// Every end-to-end game, stopped and taken up again: each run of its expect
// file is played once without a stop, then for each chosen tick T it is
// played again from the same files to T, writing a snapshot there (and
// leaving the save and url folders as a player's would be at T), and taken
// up from the snapshot with --resume. The resumed run must end as the whole
// run ended: the same state file (the boxes and sound operations from the
// tick after T on), the same pictures after T, the same exit status and
// output.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "tests/support/e2e_game.h"
#include "tests/support/json.h"

namespace {
namespace fs = std::filesystem;

// Ticks early and late enough to stop every small game somewhere in its play:
// at its first scene line, in its first waits, in its loops.
const std::set<int64_t> kTicks = {1, 2, 3, 5, 10, 50, 300};
// The demo's roads, at the moments that matter (found by playing the first
// road with --auto): a graphic script pausing on VIEW (30), the night tune
// fading in (100), a line wait (220), a page wait (275), the keyword box open
// on the first choice (657), a scene in text (1000), the tune fading out
// (1700), the last scene (2000).
const std::set<int64_t> kDemoTicks = {1, 30, 100, 220, 275, 657, 1000, 1700, 2000};

std::vector<std::string> Cases() {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(VORANE_E2E_DIR))
    if (e.is_directory() && fs::exists(e.path() / "expect")) out.push_back(e.path().filename());
  std::sort(out.begin(), out.end());
  return out;
}

// The game's files kept for the player (save\ and url\), copied to `to`.
void KeepPlayerFiles(const fs::path& game, const fs::path& to) {
  fs::remove_all(to);
  fs::create_directories(to);
  for (const char* folder : {"save", "url"})
    if (fs::exists(game / folder))
      fs::copy(game / folder, to / folder, fs::copy_options::recursive);
}

void PutBackPlayerFiles(const fs::path& kept, const fs::path& game) {
  for (const char* folder : {"save", "url"}) {
    fs::remove_all(game / folder);
    if (fs::exists(kept / folder))
      fs::copy(kept / folder, game / folder, fs::copy_options::recursive);
  }
}

// The state file without the box and sound records of ticks up to `tick`,
// and without the list of opened targets (a whole run's list, compared
// apart).
std::string StateAfter(const std::string& json, int64_t tick, std::string* opened) {
  static const std::regex record(R"(^    \{"tick": (\d+)[,}])");
  std::istringstream in(json);
  std::string out;
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (std::regex_search(line, m, record) && std::stoll(m[1]) <= tick) continue;
    if (line.starts_with("  \"opened\": ")) {
      *opened = line;
      continue;
    }
    out += line + "\n";
  }
  // A list whose records were all left out is written as an empty one.
  for (size_t at; (at = out.find("[\n  ]")) != std::string::npos;) out.replace(at, 5, "[]");
  return out;
}

// Where two texts first differ, as the line of each.
std::string FirstDifference(const std::string& a, const std::string& b) {
  std::istringstream x(a), y(b);
  std::string u, v;
  for (int line = 1;; ++line) {
    const bool more_x = static_cast<bool>(std::getline(x, u));
    const bool more_y = static_cast<bool>(std::getline(y, v));
    if (!more_x && !more_y) return "none";
    if (!more_x || !more_y || u != v)
      return "line " + std::to_string(line) + "\n  resumed: " + (more_x ? u : "(none)") +
             "\n  whole:   " + (more_y ? v : "(none)");
  }
}

struct Outcome {
  int status = -1;
  std::string out, err, state;
};

class SnapshotRoundTrip : public ::testing::TestWithParam<std::string> {};

TEST_P(SnapshotRoundTrip, ResumedRunEndsAsTheWholeRun) {
  vtest::PreparedGame p;
  ASSERT_NO_FATAL_FAILURE(
      vtest::Prepare(VORANE_E2E_DIR, VORANE_TEST_DATA_DIR, GetParam(), "snapshot", &p));
  const bool demo = GetParam().starts_with("demo_");
  const std::set<int64_t>& ticks = demo ? kDemoTicks : kTicks;
  for (size_t n = 0; n < p.runs.size(); ++n) {
    SCOPED_TRACE("run " + std::to_string(n + 1));
    const std::string tag = "run" + std::to_string(n);
    const fs::path before = p.work / (tag + "-before");
    KeepPlayerFiles(p.game, before);
    auto shot = [&](const std::string& who, int64_t t) {
      return p.work / (tag + "-" + who + "-" + std::to_string(t) + ".png");
    };
    auto snapshot = [&](int64_t t) { return p.work / (tag + "-" + std::to_string(t) + ".vsnap"); };
    // Pictures one tick and seven ticks after every stop.
    std::set<int64_t> shot_ticks;
    for (int64_t t : ticks) shot_ticks.insert({t + 1, t + 7});
    auto play = [&](const std::string& who, std::vector<std::string> extra) {
      for (int64_t t : shot_ticks) {
        extra.push_back("--shot-at");
        extra.push_back(std::to_string(t) + ":" + shot(who, t).string());
      }
      const fs::path state = p.work / (tag + "-" + who + ".json");
      const fs::path end = p.work / (tag + "-" + who + "-end.png");
      extra.insert(extra.end(), {"--state", state.string(), "--shot", end.string()});
      const int raw = std::system(vtest::RunCommand(VORANE_RUN_PATH, p, n, extra).c_str());
      Outcome o;
      o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
      o.out = vtest::ReadFile(vtest::StdoutFile(p, n));
      o.err = vtest::ReadFile(vtest::StderrFile(p, n));
      o.state = vtest::ReadFile(state);
      return o;
    };

    const Outcome whole = play("whole", {});
    ASSERT_FALSE(whole.state.empty()) << whole.err;
    const fs::path after = p.work / (tag + "-after");
    KeepPlayerFiles(p.game, after);

    // The tick the whole run stopped after: a run to T stops as the whole
    // run does only before it.
    const int64_t last = vtest::ParseJson(whole.state)["ticks"].i();
    // The pages the wheel steps through are the runner's memory of the run,
    // not part of the game's state: a run resumed before a step back has
    // none to step to.
    int64_t last_turn = 0;
    std::istringstream schedule(p.runs[n].schedule);
    for (std::string line; std::getline(schedule, line);) {
      const std::vector<std::string> w = vtest::Words(line);
      if (w.size() >= 2 && (w[1] == "back" || w[1] == "forward"))
        last_turn = std::max<int64_t>(last_turn, std::stoll(w[0]));
    }
    for (int64_t t : ticks) {
      if (t >= last || t < last_turn) continue;
      SCOPED_TRACE("resumed after tick " + std::to_string(t));
      PutBackPlayerFiles(before, p.game);
      const std::string to_t = std::to_string(t);
      std::system(
          vtest::RunCommand(VORANE_RUN_PATH, p, n,
                            {"--ticks", to_t, "--snapshot-at", to_t + ":" + snapshot(t).string()})
              .c_str());
      // A run that ended before the tick wrote no snapshot.
      if (!fs::exists(snapshot(t))) continue;
      const std::string who = "from" + to_t;
      const Outcome part = play(who, {"--resume", snapshot(t).string()});
      EXPECT_EQ(part.status, whole.status) << part.err;
      EXPECT_EQ(part.out, whole.out);
      EXPECT_EQ(part.err, whole.err);
      std::string opened_whole, opened_part;
      const std::string state_part = StateAfter(part.state, t, &opened_part);
      const std::string state_whole = StateAfter(whole.state, t, &opened_whole);
      EXPECT_TRUE(state_part == state_whole) << FirstDifference(state_part, state_whole);
      // Targets opened before the stop are in the whole run's list only.
      const std::string list = opened_part.substr(opened_part.find('[') + 1);
      EXPECT_TRUE(opened_whole.ends_with(list)) << opened_part << "\n" << opened_whole;
      for (int64_t s : shot_ticks) {
        if (s <= t || !fs::exists(shot("whole", s))) continue;
        EXPECT_TRUE(vtest::ReadFile(shot(who, s)) == vtest::ReadFile(shot("whole", s)))
            << "the picture after tick " << s << " differs";
      }
      EXPECT_TRUE(vtest::ReadFile(p.work / (tag + "-" + who + "-end.png")) ==
                  vtest::ReadFile(p.work / (tag + "-whole-end.png")))
          << "the last picture differs";
    }
    // The next run goes on from what this whole run left.
    PutBackPlayerFiles(after, p.game);
  }
}

INSTANTIATE_TEST_SUITE_P(Games, SnapshotRoundTrip, ::testing::ValuesIn(Cases()),
                         [](const auto& param_info) {
                           std::string n = param_info.param;
                           for (auto& c : n)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

}  // namespace
