// Builds small game folders for tests: file contents are written in UTF-8 in
// the test and stored as Shift_JIS.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "platform/headless/headless_host.h"

namespace vtest {

using Files = std::map<std::string, std::string>;

// Writes the files into a fresh folder under the test temp dir; returns it.
std::filesystem::path MakeFolder(const std::string& name,
                                 const std::map<std::string, std::string>& utf8_files);

// An engine on a headless host with a started game: the title tick has run and
// the game was started at "#START" of flow.txt. Ticks are run by the test.
struct TestGame {
  explicit TestGame(const std::map<std::string, std::string>& files,
                    const std::string& name = "game");
  int RunTicks(int n);  // runs up to n ticks, stopping after a report; returns ticks run
  std::string ErrorUtf8() const;
  vorane::HeadlessHost host;
  std::unique_ptr<vorane::Engine> m;
  std::filesystem::path dir;
};

}  // namespace vtest
