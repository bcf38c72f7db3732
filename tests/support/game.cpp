/*
 * Makes throwaway game folders for tests and drives an engine over them on a headless host.
 * MakeFolder writes UTF-8 test files as Shift_JIS into a fresh numbered folder. TestGame starts
 * the game at flow.txt there, and RunTicks advances it one tick at a time.
 */
#include "tests/support/game.h"
#include "tests/support/scratch.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "base/paths.h"
#include "base/sjis.h"

namespace vtest {
namespace fs = std::filesystem;

fs::path MakeFolder(const std::string& name, const std::map<std::string, std::string>& files) {
  // Test programs run in parallel: every folder is unique to its process.
  static int serial = 0;
  // The counter gives each call in the process a new folder: vorane-game-1, vorane-game-2, and so
  // on.
  fs::path dir = ScratchRoot() / ("vorane-" + name + "-" + std::to_string(++serial));
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (const auto& [file, text] : files) {
    fs::path p = dir / file;
    // A file name may contain folders, which are created first.
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << vorane::Utf8ToSjis(text);
  }
  return dir;
}

TestGame::TestGame(const std::map<std::string, std::string>& files, const std::string& name) {
  dir = MakeFolder(name, files);
  vorane::EngineConfig cfg;
  cfg.program_dir = vorane::EngineFolder(dir / "program");
  m = std::make_unique<vorane::Engine>(host, cfg);
  // The title tick runs before StartGame, so a test's ticks begin with the game already started.
  m->Tick();  // title load
  std::string folder = vorane::EngineFolder(dir);
  m->StartGame("Test", folder + "flow.txt", folder);
}

int TestGame::RunTicks(int n) {
  for (int t = 1; t <= n; ++t) {
    // Tick numbers restart at 1 on every RunTicks call.
    host.tick = t;
    // When the timer is off, no tick runs and the ticks completed so far are returned.
    if (!m->timer_enabled()) return t - 1;
    m->Tick();
    host.EndTick();
    // A tick that raised a report counts as run, then stops the loop.
    if (m->reports > 0) return t;
  }
  return n;
}

std::string TestGame::ErrorUtf8() const {
  return vorane::SjisToUtf8(m->session.err.text);
}

}  // namespace vtest
