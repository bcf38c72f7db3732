// Our own Windows bitmap reader, in both of its forms.
#include <cstdint>

#include "fuzz/fuzz_game.h"
#include "graphics/bmp.h"

// Runs both decoders on the same bytes and traps whenever a decoded image's pixel buffer disagrees
// with its dimensions: stride times height, or width times height.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes = vfuzz::Bytes(data, size);
  vorane::Plane p;
  if (vorane::DecodeBmp(bytes, &p) && p.px.size() != p.stride() * static_cast<size_t>(p.height))
    __builtin_trap();
  vorane::IndexedImage img;
  if (vorane::DecodeBmpIndexed(bytes, &img) &&
      img.index.size() != static_cast<size_t>(img.width) * static_cast<size_t>(img.height))
    __builtin_trap();
  return 0;
}
