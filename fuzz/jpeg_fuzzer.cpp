// JPEG pictures through libjpeg as the engine drives it.
#include <cstdint>

#include "fuzz/fuzz_game.h"
#include "graphics/jpeg_io.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vorane::Plane p;
  if (vorane::DecodeJpeg(vfuzz::Bytes(data, size), &p) &&
      p.px.size() != p.stride() * static_cast<size_t>(p.height))
    __builtin_trap();
  return 0;
}
