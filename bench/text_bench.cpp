// Glyph draws per second: every character of every message goes through
// DrawGlyph, and fast display draws whole pages within one 16 ms tick.
#include <benchmark/benchmark.h>

#include "graphics/bmp.h"
#include "graphics/plane.h"
#include "text/text_renderer.h"

namespace {

void BM_DrawGlyph(benchmark::State& state) {
  vorane::IndexedImage font;
  font.width = 3840;
  font.height = 1200;
  font.index.resize(3840u * 1200u);
  // A realistic mix of levels: about half the cell inked, edges anti-aliased.
  for (size_t i = 0; i < font.index.size(); ++i)
    font.index[i] = static_cast<uint8_t>((i * 7 + i / 3840) % 16);
  vorane::Plane screen(640, 480);
  int n = 0;
  for (auto _ : state) {
    int cx, cy;
    vorane::GlyphCell(0x82, static_cast<unsigned char>(0xA0 + (n & 15)), &cx, &cy);
    vorane::DrawGlyph(screen, font, 20 + (n % 28) * 20, 20 + (n / 28 % 20) * 20, cx, cy, 255, 255,
                      255);
    ++n;
    benchmark::DoNotOptimize(screen.px.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawGlyph);

}  // namespace
