// The wave-file reader of the sound items.
#include <cstdint>

#include "fuzz/fuzz_game.h"
#include "sound/wave_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto w = vorane::DecodeWav(vfuzz::Bytes(data, size));
  if (w && (w->channels < 1 || w->samples.size() % static_cast<size_t>(w->channels) != 0))
    __builtin_trap();
  return 0;
}
