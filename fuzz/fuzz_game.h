// Plays fuzzed script text through the real engine on the headless host, in
// a private folder of this process, with a tick budget and a cap on passes
// per tick, so an input that loops forever ends like any other.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vfuzz {

struct Play {
  std::map<std::string, std::string> files;  // name in the game folder -> bytes
  std::vector<std::string> answers;          // typed into the keyword box (Shift_JIS)
  int ticks = 200;
};

// This process's folder for fuzz games: its "program" folder holds small
// system files.
const std::filesystem::path& Folder();

// Writes the files, starts the game at "#START" of flow.txt, runs the ticks,
// and answers every waiting choice with the next answer.
void PlayGame(const Play& play);

// Converts the CR-less text that seeds and fuzzers tend to produce as little as
// possible: the input is used byte for byte.
inline std::string Bytes(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace vfuzz
