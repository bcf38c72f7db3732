#include "fuzz/fuzz_game.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "base/paths.h"
#include "engine/engine.h"
#include "graphics/png_io.h"
#include "platform/headless/headless_host.h"
#include "select/choice_menu.h"
#include "tests/support/scratch.h"
#include "tests/support/test_program.h"

namespace vfuzz {
namespace fs = std::filesystem;

// One folder per process. The program folder holds every system file, but
// small: no font.bmp (4.6 MB) and 40 x 40 window and title pictures, so that
// decoding them does not dominate the runs. The engine draws what lies
// outside a small picture as it draws any picture smaller than the screen.
const fs::path& Folder() {
  static const fs::path root = [] {
    fs::path r = vtest::ScratchRoot() / "fuzz";
    fs::remove_all(r);
    const fs::path sys = r / "program" / "system";
    vtest::MakeTestProgram(r / "program");
    fs::remove(r / "program" / "font.bmp");
    for (const char* win : {"win_0.bmp", "win_1.bmp", "win_2.bmp"})
      std::ofstream(sys / win, std::ios::binary)
          << vtest::Bmp24(40, 40, std::vector<uint8_t>(4800, 90));
    vorane::WritePng(sys / "title.png", vorane::Plane(40, 40));
    return r;
  }();
  return root;
}

void PlayGame(const Play& play) {
  const fs::path game = Folder() / "game";
  fs::remove_all(game);
  fs::create_directories(game);
  for (const auto& [name, bytes] : play.files) {
    fs::path p = game / name;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }
  vorane::HeadlessHost host;
  vorane::EngineConfig cfg;
  cfg.program_dir = vorane::EngineFolder(Folder() / "program");
  vorane::Engine m(host, cfg);
  m.max_passes = 100000;
  m.Tick();
  const std::string folder = vorane::EngineFolder(game);
  m.StartGame("fuzz", folder + "flow.txt", folder);
  size_t next_answer = 0;
  for (int t = 1; t <= play.ticks; ++t) {
    host.tick = t;
    if (m.choices.state == vorane::ChoiceMenu::kWaiting) {
      if (next_answer >= play.answers.size()) break;
      m.choices.TypeText(play.answers[next_answer++]);
      m.choices.PressKey("enter");
    }
    if (!m.timer_enabled() || m.close_requested) break;
    host.auto_advance = (t % 3) == 0;
    m.Tick();
    host.EndTick();
    if (m.pass_limit_hit || m.reports > 0) break;
  }
}

}  // namespace vfuzz
