// How fast a reload brings an author back to where they stood: vorane-run
// replays the input recorded since the start of the game at full speed. The
// demo is played to its end (clicks every 40 ticks, an answer at each
// choice) with --record; each iteration replays the record from the start
// in a fresh copy of the game. items_per_second is the replay speed in ticks
// per second, start-up included.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/headless/runner.h"

namespace {
namespace fs = std::filesystem;

int Run(std::vector<std::string> args) {
  args.insert(args.begin(), {"vorane-run", "--program-dir", VORANE_PROGRAM_DIR});
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  // The runner's closing line is not part of the measure's output.
  std::ostringstream quiet;
  std::streambuf* out = std::cout.rdbuf(quiet.rdbuf());
  const int status = vorane::RunHeadless(static_cast<int>(argv.size()), argv.data());
  std::cout.rdbuf(out);
  return status;
}

fs::path FreshDemo(const fs::path& dir) {
  fs::remove_all(dir);
  fs::copy(fs::path(VORANE_SOURCE_DIR) / "games" / "demo", dir, fs::copy_options::recursive);
  fs::remove_all(dir / "save");
  return dir;
}

void BM_ReloadReplay(benchmark::State& state) {
  const fs::path work = fs::temp_directory_path() / "vorane-reload-bench";
  fs::create_directories(work);
  {
    std::ofstream clicks(work / "clicks");
    for (int t = 40; t <= 4000; t += 40) clicks << t << " advance\n";
  }
  const fs::path record = work / "demo.rec";
  const fs::path state_file = work / "state.json";
  if (Run({"--input", (work / "clicks").string(), "--answer", "1", "--answer", "2", "--answer", "1",
           "--ticks", "4000", "--record", record.string(), "--state", state_file.string(),
           FreshDemo(work / "first").string()}) != 0) {
    state.SkipWithError("the recorded play did not reach END");
    return;
  }
  std::ifstream in(state_file);
  std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t at = json.find("\"ticks\": ");
  const int64_t ticks = at == std::string::npos ? 0 : std::stoll(json.substr(at + 9));
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path game = FreshDemo(work / "again");
    state.ResumeTiming();
    benchmark::DoNotOptimize(Run({"--replay", record.string(), game.string()}));
  }
  state.SetItemsProcessed(state.iterations() * ticks);
  state.counters["ticks"] = static_cast<double>(ticks);
  fs::remove_all(work);
}
BENCHMARK(BM_ReloadReplay)->Unit(benchmark::kMillisecond);

}  // namespace
