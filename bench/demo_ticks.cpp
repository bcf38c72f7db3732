// Times every tick of a headless play of a game (the bundled demo by
// default), as `vorane-run --auto --answer 1 ...` plays it: the advance key
// held, "1" answered at every choice. The same program is built for node
// (scripts/build-web: build-wasm/demo_ticks), so the native and WebAssembly
// engines are compared on the same ticks.
//
//   demo_ticks [GAME] [--program-dir DIR] [--plays N]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/paths.h"
#include "engine/engine.h"
#include "platform/desktop/game_menu.h"
#include "platform/desktop/program_folder.h"
#include "platform/headless/headless_host.h"
#include "select/choice_menu.h"

namespace fs = std::filesystem;

namespace {

// A copy of the game without the player's files, so every play starts alike.
fs::path FreshCopy(const fs::path& game, int play) {
  // Each play gets its own folder, emptied first so that files from an earlier run do not carry
  // over.
  const fs::path to = fs::temp_directory_path() / ("vorane-demo-ticks-" + std::to_string(play));
  fs::remove_all(to);
  fs::create_directories(to);
  for (const auto& e : fs::directory_iterator(game)) {
    std::string name = e.path().filename().string();
    // The name is lower-cased so that save and url folders are skipped whatever their case.
    std::transform(name.begin(), name.end(), name.begin(), ::tolower);
    if (name == "save" || name == "url") continue;
    fs::copy(e.path(), to / e.path().filename(), fs::copy_options::recursive);
  }
  return to;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path game = "games/demo";
  fs::path program;
  int plays = 3;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--program-dir" && i + 1 < argc)
      program = argv[++i];
    else if (a == "--plays" && i + 1 < argc)
      plays = std::max(1, std::atoi(argv[++i]));
    else
      game = a;
  }
  if (program.empty()) program = vorane::FindProgramFolder();
  for (int play = 1; play <= plays; ++play) {
    const fs::path copy = FreshCopy(game, play);
    vorane::GameToStart start;
    std::string why;
    // A game that cannot be started ends the whole run with status 2, and later plays are skipped.
    if (!vorane::FindGameToStart(copy.string(), &start, &why)) {
      std::fprintf(stderr, "demo_ticks: %s\n", why.c_str());
      return 2;
    }
    vorane::HeadlessHost host;
    host.auto_advance = true;
    vorane::EngineConfig cfg;
    cfg.program_dir = vorane::EngineFolder(fs::absolute(program));
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::time_point a, Clock::time_point b) {
      return std::chrono::duration<double, std::milli>(b - a).count();
    };
    // Engine construction and its first Tick, which shows the title picture, are timed separately
    // from the play ticks.
    const auto made_from = Clock::now();
    vorane::Engine m(host, cfg);
    const auto made = Clock::now();
    m.Tick();
    const auto title = Clock::now();
    std::printf("play %d: engine made in %.1f ms, title picture in %.1f ms more\n", play,
                ms(made_from, made), ms(made, title));
    m.StartGame(start.title, start.start_file, start.folder);
    std::vector<double> us;
    int64_t worst_tick = 0;
    // The loop stops at the first report or after 100,000 ticks. A play that never reaches END
    // still prints its figures, marked as such.
    for (int64_t t = 1; t <= 100000 && m.reports == 0; ++t) {
      host.tick = t;
      if (m.choices.state == vorane::ChoiceMenu::kWaiting) {
        m.choices.TypeText("1");
        m.choices.PressKey("enter");
      }
      const auto begin = std::chrono::steady_clock::now();
      // Ticks where the timer is disabled still record a near-zero duration. They count in the
      // tick total and lower the mean.
      if (m.timer_enabled()) m.Tick();
      const double d =
          std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin)
              .count();
      host.EndTick();
      // The comparison is strictly greater, so among equal durations the earliest tick is named
      // the worst.
      if (us.empty() || d > *std::max_element(us.begin(), us.end())) worst_tick = t;
      us.push_back(d);
    }
    std::vector<double> sorted = us;
    std::sort(sorted.begin(), sorted.end());
    double sum = 0;
    for (double d : us) sum += d;
    auto at = [&](double q) {
      // The index is q times the count, capped at the last entry. With 2,400 ticks, the median is
      // entry 1,200 of the sorted list and p99 is entry 2,376.
      return sorted[std::min(sorted.size() - 1, static_cast<size_t>(q * sorted.size()))];
    };
    std::printf(
        "play %d: %zu ticks, mean %.1f us, median %.1f us, p99 %.1f us, worst %.0f us (tick %lld)"
        "%s\n",
        play, us.size(), sum / us.size(), at(0.5), at(0.99), sorted.back(),
        static_cast<long long>(worst_tick), m.session.game_ended ? "" : " (did not reach END)");
    // Each play's copy is removed after its figures are printed.
    fs::remove_all(copy);
  }
  return 0;
}
