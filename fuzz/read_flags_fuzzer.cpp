// The read-flag file: any run lengths set flags 1..10000 only, and the flags
// written back read the same.
#include <array>
#include <cstdint>

#include "engine/game_records.h"
#include "fuzz/fuzz_game.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::array<uint8_t, 10001> flags{};
  (void)vorane::ApplyReadFlags(vfuzz::Bytes(data, size), &flags);
  if (flags[0] != 0) __builtin_trap();
  std::array<uint8_t, 10001> again{};
  if (!vorane::ApplyReadFlags(vorane::EncodeReadFlags(flags), &again) || again != flags)
    __builtin_trap();
  return 0;
}
