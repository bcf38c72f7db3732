// font.bmp as the engine reads it: an 8-bit picture whose indices are glyph
// levels, of any size, drawn cell by cell without reading outside it.
#include <cstdint>

#include "fuzz/fuzz_game.h"
#include "graphics/bmp.h"
#include "graphics/plane.h"
#include "text/text_renderer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vorane::IndexedImage font;
  if (!vorane::DecodeBmpIndexed(vfuzz::Bytes(data, size), &font)) return 0;
  static vorane::Plane screen(640, 480);
  const unsigned char codes[][2] = {{0x81, 0x40}, {0x82, 0xA0}, {0x9F, 0xFC}, {0xE0, 0x40},
                                    {0xFC, 0xFC}, {0x88, 0x9F}, {0x81, 0x3F}};
  int x = -10;
  for (const auto& c : codes) {
    int cx = 0, cy = 0;
    if (vorane::GlyphCell(c[0], c[1], &cx, &cy))
      vorane::DrawGlyph(screen, font, x, 470, cx, cy, 255, 128, 0);
    x += 100;
  }
  return 0;
}
