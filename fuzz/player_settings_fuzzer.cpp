// The player's settings file, which any program or hand may have written:
// whatever it holds, reading it gives settings within their ranges (the
// defaults when it is not ours), and what is written back reads the same.
#include <cstdint>

#include "engine/player_settings.h"
#include "fuzz/fuzz_game.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vorane::PlayerSettings s;
  std::vector<std::string> notes;
  const bool ours = vorane::ParsePlayerSettings(vfuzz::Bytes(data, size), &s, &notes);
  if (!ours && (!(s == vorane::PlayerSettings{}) || notes.empty())) __builtin_trap();
  const vorane::SoundLevels& l = s.levels;
  for (int32_t level : {l.bgm, l.effects, l.system})
    if (level < 0 || level > 100) __builtin_trap();
  if (s.auto_base_ms < 0 || s.auto_per_char_ms < 0) __builtin_trap();
  vorane::PlayerSettings again;
  notes.clear();
  if (!vorane::ParsePlayerSettings(vorane::FormatPlayerSettings(s), &again, &notes) ||
      !(again == s) || !notes.empty())
    __builtin_trap();
  return 0;
}
