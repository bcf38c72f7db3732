// What a snapshot of the demo costs: taking it (the parts' state and the
// planes deflated), encoding the file, decoding it and restoring it, with
// the file's size, and the bytes a snapshot adds beside the one before it
// when the planes that did not change are shared (as a rollback ring keeps
// them). The demo is played with its first road's answers to tick 700, a
// scene with a picture, text and music.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "base/paths.h"
#include "engine/engine.h"
#include "engine/snapshot.h"
#include "platform/headless/headless_host.h"

namespace {
namespace fs = std::filesystem;

struct Demo {
  vorane::HeadlessHost host;
  std::unique_ptr<vorane::Engine> m;

  Demo() {
    const fs::path dir = fs::temp_directory_path() / "vorane-snapshot-bench";
    fs::remove_all(dir);
    fs::copy(fs::path(VORANE_SOURCE_DIR) / "games" / "demo", dir, fs::copy_options::recursive);
    fs::remove_all(dir / "save");
    fs::remove_all(dir / "url");
    host.auto_advance = true;
    vorane::EngineConfig cfg;
    cfg.program_dir = vorane::EngineFolder(VORANE_PROGRAM_DIR);
    m = std::make_unique<vorane::Engine>(host, cfg);
    m->Tick();
    const std::string folder = vorane::EngineFolder(dir);
    m->StartGame("demo", folder + "flow.txt", folder);
  }
  void Play(int ticks) {
    for (int t = 0; t < ticks && m->reports == 0; ++t) {
      if (m->choices.state == vorane::ChoiceMenu::kWaiting) {
        m->choices.TypeText("1");
        m->choices.PressKey("enter");
      }
      m->Tick();
      host.EndTick();
    }
  }
};

void BM_SnapshotTakeAndEncode(benchmark::State& state) {
  Demo demo;
  demo.Play(700);
  size_t bytes = 0;
  for (auto _ : state) {
    const std::string file = vorane::EncodeSnapshot(vorane::TakeSnapshot(*demo.m));
    bytes = file.size();
    benchmark::DoNotOptimize(file.data());
  }
  state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SnapshotTakeAndEncode)->Unit(benchmark::kMillisecond);

void BM_SnapshotDecodeAndRestore(benchmark::State& state) {
  Demo demo;
  demo.Play(700);
  const std::string file = vorane::EncodeSnapshot(vorane::TakeSnapshot(*demo.m));
  for (auto _ : state) {
    vorane::Snapshot s;
    if (vorane::DecodeSnapshot(file, &s) != vorane::SnapshotFault::kNone ||
        vorane::RestoreSnapshot(*demo.m, s) != vorane::SnapshotFault::kNone)
      state.SkipWithError("the snapshot did not restore");
  }
}
BENCHMARK(BM_SnapshotDecodeAndRestore)->Unit(benchmark::kMillisecond);

// Snapshots every 20 ticks from tick 300 on, each sharing what did not
// change with the one before: the bytes each adds.
void BM_SnapshotBesideThePrevious(benchmark::State& state) {
  double added = 0;
  int count = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Demo demo;
    demo.Play(300);
    vorane::Snapshot before = vorane::TakeSnapshot(*demo.m);
    added = 0;
    count = 0;
    state.ResumeTiming();
    for (int i = 0; i < 50; ++i) {
      demo.Play(20);
      vorane::Snapshot next = vorane::TakeSnapshot(*demo.m, &before);
      added += static_cast<double>(next.BytesBeyond(before));
      ++count;
      before = std::move(next);
    }
  }
  state.counters["bytes_added"] = added / count;
}
BENCHMARK(BM_SnapshotBesideThePrevious)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
