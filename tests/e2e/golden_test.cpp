// Whole outputs of recorded plays, compared byte for byte: the state file, the
// pictures at chosen ticks and at the end, standard output and error of every
// run, and every file the runs left in the game's save\ and url\ folders. The
// plays are the end-to-end games named in tests/data/golden/cases.txt, run as
// their expect files run them; where the expect file checks a few pixels and
// flags, this holds everything else still too, so a change of the engine's
// insides that is meant to change nothing can be shown to change nothing.
//
// Paths of the test's work folder and of the program folder are written as
// {work} and {program}. To record the outputs again after a change that is
// meant to change them, run this test with VORANE_GOLDEN_UPDATE=1 (and, to
// record them from another build, VORANE_GOLDEN_RUNNER=path/to/vorane-run),
// then look at the difference before committing it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "tests/support/e2e_game.h"

namespace {
namespace fs = std::filesystem;

const fs::path kGoldenDir = fs::path(VORANE_TEST_DATA_DIR) / "golden";

struct Case {
  std::string name;
  std::set<int64_t> ticks;  // pictures besides the ones the expect file looks at
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

std::vector<Case> Cases() {
  std::vector<Case> out;
  std::istringstream in(vtest::ReadFile(kGoldenDir / "cases.txt"));
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> w = vtest::Words(line);
    if (w.empty()) continue;
    Case c{w[0], {}};
    for (size_t i = 1; i < w.size(); ++i) c.ticks.insert(std::stoll(w[i]));
    out.push_back(std::move(c));
  }
  return out;
}

std::string Runner() {
  const char* r = std::getenv("VORANE_GOLDEN_RUNNER");
  return r && *r ? r : VORANE_RUN_PATH;
}

bool Updating() {
  const char* u = std::getenv("VORANE_GOLDEN_UPDATE");
  return u && std::string(u) == "1";
}

void ReplaceAll(std::string* text, const std::string& from, const std::string& to) {
  for (size_t at = 0; (at = text->find(from, at)) != std::string::npos; at += to.size())
    text->replace(at, from.size(), to);
}

// Every file under `dir`, by its path relative to `base`.
void CollectFiles(const fs::path& dir, const fs::path& base, std::map<std::string, fs::path>* out) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) (*out)[fs::relative(e.path(), base).string()] = e.path();
}

// Where two texts first differ, as the line of each (a state file is long).
std::string FirstDifference(const std::string& now, const std::string& recorded) {
  std::istringstream a(now), b(recorded);
  std::string x, y;
  for (int line = 1;; ++line) {
    const bool more_a = static_cast<bool>(std::getline(a, x));
    const bool more_b = static_cast<bool>(std::getline(b, y));
    if (!more_a && !more_b) return "the same lines, other line ends";
    if (!more_a || !more_b || x != y)
      return "line " + std::to_string(line) + "\n  now:      " + (more_a ? x : "(none)") +
             "\n  recorded: " + (more_b ? y : "(none)");
  }
}

class Golden : public ::testing::TestWithParam<Case> {};

TEST_P(Golden, SameBytes) {
  const Case& c = GetParam();
  vtest::PreparedGame p;
  ASSERT_NO_FATAL_FAILURE(
      vtest::Prepare(VORANE_E2E_DIR, VORANE_TEST_DATA_DIR, c.name, "golden", &p));
  const std::string runner = Runner();
  const std::string program = fs::path(runner).parent_path().string();
  auto normalise = [&](std::string text) {
    ReplaceAll(&text, p.work.string(), "{work}");
    ReplaceAll(&text, program, "{program}");
    return text;
  };

  // What the runs produce, by the name it has in the golden folder.
  std::map<std::string, std::string> produced;
  for (size_t n = 0; n < p.runs.size(); ++n) {
    const std::string tag = "run" + std::to_string(n);
    std::set<int64_t> ticks = p.runs[n].shot_ticks;
    ticks.insert(c.ticks.begin(), c.ticks.end());
    std::vector<std::string> extra;
    for (int64_t t : ticks) {
      extra.push_back("--shot-at");
      extra.push_back(std::to_string(t) + ":" +
                      (p.work / (tag + "-" + std::to_string(t) + ".png")).string());
    }
    extra.push_back("--shot");
    extra.push_back((p.work / (tag + "-end.png")).string());
    extra.push_back("--state");
    extra.push_back((p.work / (tag + ".json")).string());
    const int raw = std::system(vtest::RunCommand(runner, p, n, extra).c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    produced[tag + ".out"] = normalise("exit " + std::to_string(WEXITSTATUS(raw)) +
                                       "\n--- stdout\n" + vtest::ReadFile(vtest::StdoutFile(p, n)) +
                                       "--- stderr\n" + vtest::ReadFile(vtest::StderrFile(p, n)));
    produced[tag + ".json"] = normalise(vtest::ReadFile(p.work / (tag + ".json")));
    // A picture after a tick the run did not reach is not written.
    for (int64_t t : ticks) {
      const fs::path shot = p.work / (tag + "-" + std::to_string(t) + ".png");
      if (fs::exists(shot)) produced[shot.filename().string()] = vtest::ReadFile(shot);
    }
    produced[tag + "-end.png"] = vtest::ReadFile(p.work / (tag + "-end.png"));
  }
  std::map<std::string, fs::path> written;
  CollectFiles(p.game / "save", p.game, &written);
  CollectFiles(p.game / "url", p.game, &written);
  for (const auto& [rel, path] : written) produced["files/" + rel] = vtest::ReadFile(path);

  const fs::path golden = kGoldenDir / c.name;
  if (Updating()) {
    fs::remove_all(golden);
    for (const auto& [name, bytes] : produced) {
      fs::create_directories((golden / name).parent_path());
      std::ofstream(golden / name, std::ios::binary) << bytes;
    }
    std::cout << "recorded " << produced.size() << " files into " << golden << "\n";
    return;
  }
  ASSERT_TRUE(fs::is_directory(golden)) << "nothing recorded for " << c.name;
  std::map<std::string, fs::path> recorded;
  CollectFiles(golden, golden, &recorded);
  for (const auto& [name, path] : recorded) {
    SCOPED_TRACE(name);
    auto it = produced.find(name);
    ASSERT_NE(it, produced.end()) << "recorded, but not produced now";
    const std::string want = vtest::ReadFile(path);
    if (it->second == want) continue;
    if (name.ends_with(".png") || name.starts_with("files/"))
      ADD_FAILURE() << "the bytes differ (" << it->second.size() << " now, " << want.size()
                    << " recorded)";
    else
      ADD_FAILURE() << FirstDifference(it->second, want);
  }
  for (const auto& [name, bytes] : produced)
    EXPECT_TRUE(recorded.count(name)) << name << " is produced now, but was not recorded";
}

INSTANTIATE_TEST_SUITE_P(Plays, Golden, ::testing::ValuesIn(Cases()), [](const auto& param_info) {
  std::string n = param_info.param.name;
  for (auto& ch : n)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
});

}  // namespace
