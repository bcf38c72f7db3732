// The save-file reader: any bytes are refused or read; what is read writes
// back to bytes that read the same.
#include <cstdint>

#include "fuzz/fuzz_game.h"
#include "save/save_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vorane::SaveData d;
  if (!vorane::DecodeSaveFile(vfuzz::Bytes(data, size), &d)) return 0;
  vorane::SaveData again;
  if (!vorane::DecodeSaveFile(vorane::EncodeSaveFile(d), &again)) __builtin_trap();
  if (again.flow_file != d.flow_file || again.label != d.label || again.numbers != d.numbers ||
      again.strings != d.strings)
    __builtin_trap();
  return 0;
}
