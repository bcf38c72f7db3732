// Flow lines per second on a WHILE loop of assignments and IFs. The flow script
// runs whole loops inside one 16 ms tick, so a slow interpreter freezes a game.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "base/paths.h"
#include "base/sjis.h"
#include "engine/engine.h"
#include "platform/headless/headless_host.h"
#include "script/flow_interpreter.h"

namespace {
namespace fs = std::filesystem;

void BM_FlowWhileLoop(benchmark::State& state) {
  fs::path dir = fs::temp_directory_path() / "vorane-flow-bench";
  fs::create_directories(dir);
  // 7 lines per iteration: WHILE, three assignments, IF, its body, "}" and the
  // closing "}" of the loop (which jumps back to WHILE).
  std::ofstream(dir / "flow.txt", std::ios::binary) << "#START\r\n"
                                                       "WHILE,&1,<,100000,do,x\r\n"
                                                       "&1 = &1 + 1\r\n"
                                                       "&2 = &1 * 3 - &2 / 2\r\n"
                                                       "$1 = ABC + &1\r\n"
                                                       "IF,&2,>,1000,then,x\r\n"
                                                       "&3 = &3 + 1\r\n"
                                                       "}\r\n"
                                                       "}\r\n"
                                                       "END\r\n";
  int64_t lines = 0;
  for (auto _ : state) {
    vorane::HeadlessHost host;
    vorane::EngineConfig cfg;
    cfg.program_dir = "/nonexistent/";
    vorane::Engine m(host, cfg);
    m.Tick();
    std::string folder = vorane::EngineFolder(dir);
    m.StartGame("bench", folder + "flow.txt", folder);
    m.session.mode = vorane::kModeFlowRun;
    m.flow.Enter();
    int64_t n = 0;
    while (!m.session.err.pending()) {
      m.flow.Step();
      ++n;
    }
    lines += n;
  }
  state.counters["lines/s"] =
      benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FlowWhileLoop)->Unit(benchmark::kMillisecond);

}  // namespace
