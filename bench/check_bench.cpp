// vorane-run --check reads a whole game before an author plays it: it must
// answer at once (the demo well under 200 ms) and grow with the size of a game,
// not with the number of ways through it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/ini.h"
#include "base/paths.h"
#include "check/game_checker.h"

namespace {
namespace fs = std::filesystem;

void CheckGame(benchmark::State& state, const fs::path& folder_path, const std::string& start) {
  const std::string folder = vorane::EngineFolder(folder_path);
  size_t findings = 0;
  for (auto _ : state) {
    vorane::GameChecker checker(folder);
    findings = checker.Check(folder + start).size();
    benchmark::DoNotOptimize(findings);
  }
  state.counters["findings"] = static_cast<double>(findings);
}

void BM_CheckDemo(benchmark::State& state) {
  const fs::path demo = fs::path(VORANE_SOURCE_DIR) / "games" / "demo";
  vorane::IniFile menu;
  menu.Load(demo / "game.vora3");
  CheckGame(state, demo, menu.ReadString("GAME", "YSTART", "flow.txt"));
}
BENCHMARK(BM_CheckDemo)->Unit(benchmark::kMillisecond);

// A long game: `blocks` IF/ELSE blocks inside WHILE loops, one after another,
// each branch playing a scene of its own with a text block and a graphic
// script. The ways through it double with every block; the lines do not.
void BM_CheckLongGame(benchmark::State& state) {
  const int blocks = static_cast<int>(state.range(0));
  const fs::path dir = fs::temp_directory_path() / ("vorane-check-bench-" + std::to_string(blocks));
  fs::create_directories(dir);
  std::ofstream flow(dir / "flow.txt", std::ios::binary);
  std::ofstream scene(dir / "scene.txt", std::ios::binary);
  flow << "#START\r\n";
  for (int i = 0; i < blocks; ++i) {
    flow << "WHILE,&1,<," << i << ",do,x\r\n"
         << "  IF,&2,=," << i << ",then,x\r\n"
         << "    XFLAG,scene.txt,#A" << i << "," << (i + 1) << "\r\n"
         << "    BREAK\r\n"
         << "  }, else\r\n"
         << "    XFLAG,scene.txt,#B" << i << "," << (i + 1) << "\r\n"
         << "  }\r\n"
         << "  &1 = &1 + 1\r\n"
         << "}\r\n";
    for (const char* side : {"#A", "#B"}) {
      scene << side << i << "\r\n"
            << "@GRAPH_DRAW,g.gsp,#G," << i << "\r\n"
            << "@WIN,0,x\r\n"
            << "TEXT &1& $2$ *FF8000*>\r\n"
            << "}\r\n"
            << "}\r\n";
    }
  }
  flow << "END\r\n";
  flow.close();
  scene.close();
  std::ofstream(dir / "g.gsp", std::ios::binary)
      << "#G,@1,{\r\nWHILE,@2,<,@1,do,{\r\n  DRAW_ALPHA_MAIN,GRAPH,COPY,@2,0,0,0,0,640,480\r\n"
         "  @2 = @2 + 1\r\n}\r\n}\r\n";
  CheckGame(state, dir, "flow.txt");
  fs::remove_all(dir);
}
BENCHMARK(BM_CheckLongGame)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
