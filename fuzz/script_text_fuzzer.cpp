// Script reading and field splitting: lines, fields, numbers and labels.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_game.h"
#include "script/script_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes = vfuzz::Bytes(data, size);
  std::vector<std::string> lines = vorane::SplitScriptLines(bytes);
  for (const auto& line : lines) {
    vorane::Fields f = vorane::SplitFields(line);
    if (f.empty()) __builtin_trap();  // the empty-line rule always gives a field
    for (const auto& field : f) {
      (void)vorane::FieldAsNumber(field, -7);
      (void)vorane::NamesMatch(field, "#START");
    }
  }
  vorane::ScriptText s;
  s.SetLines(lines);
  const std::string label = lines.empty() ? std::string("#START") : lines.back();
  if (s.FindLabel(label) && (s.cursor < 1 || s.cursor > s.LineCount())) __builtin_trap();
  return 0;
}
