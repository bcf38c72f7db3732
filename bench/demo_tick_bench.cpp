// The cost of one tick of the demo game, played from its start to END on its
// first road (the answers of tests/e2e/demo_road_sky) with the program's own
// system files and font. A tick must stay far below the 16 ms it stands for;
// this is the figure to hold against when the engine's insides change.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/paths.h"
#include "base/sjis.h"
#include "engine/engine.h"
#include "platform/headless/headless_host.h"
#include "select/choice_menu.h"

namespace {
namespace fs = std::filesystem;

// A fresh copy of the demo, without what earlier plays left in it.
fs::path FreshDemo() {
  const fs::path dir = fs::temp_directory_path() / "vorane-demo-tick-bench";
  fs::remove_all(dir);
  fs::copy(fs::path(VORANE_SOURCE_DIR) / "games" / "demo", dir, fs::copy_options::recursive);
  fs::remove_all(dir / "save");
  fs::remove_all(dir / "url");
  return dir;
}

void BM_DemoTick(benchmark::State& state) {
  const std::vector<std::string> answers = {"1", "1"};
  int64_t ticks = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path dir = FreshDemo();
    vorane::HeadlessHost host;
    host.auto_advance = true;
    vorane::EngineConfig cfg;
    cfg.program_dir = vorane::EngineFolder(VORANE_PROGRAM_DIR);
    auto m = std::make_unique<vorane::Engine>(host, cfg);
    m->Tick();
    const std::string folder = vorane::EngineFolder(dir);
    m->StartGame("demo", folder + "flow.txt", folder);
    state.ResumeTiming();
    size_t next_answer = 0;
    // The road ends after about 2,400 ticks; a play that runs far longer is lost.
    for (int t = 0; m->reports == 0 && t < 100000; ++t) {
      if (m->choices.state == vorane::ChoiceMenu::kWaiting) {
        if (next_answer >= answers.size()) break;
        m->choices.TypeText(answers[next_answer++]);
        m->choices.PressKey("enter");
      }
      m->Tick();
      host.EndTick();
      ++ticks;
    }
    state.PauseTiming();
    if (!m->session.game_ended) state.SkipWithError("the demo did not reach its END");
    m.reset();
    state.ResumeTiming();
  }
  state.counters["tick"] = benchmark::Counter(
      static_cast<double>(ticks), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DemoTick)->Unit(benchmark::kMillisecond);

}  // namespace
