// The whole glyph font rendered from IPA Gothic: 11,520 cells, no file written.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include "fontmaker/font_maker.h"

namespace {

// A fresh rasterizer is built inside each iteration, so its set-up is timed with the render, while
// the image is reused across iterations. Items are counted as glyph cells, which makes
// items_per_second the cell rate.
void RenderWholeFont(benchmark::State& state, bool antialias) {
  const zentype::RenderSettings settings{QStringLiteral("IPAGothic"), false, antialias};
  zentype::FontImage image;
  for (auto _ : state) {
    zentype::GlyphRasterizer rasterizer(settings);
    const bool done = zentype::RenderFont(rasterizer, &image, nullptr);
    benchmark::DoNotOptimize(done);
    // Reading one level of the finished image keeps the render from being treated as unused.
    benchmark::DoNotOptimize(image.Level(1925, 30));
  }
  state.SetItemsProcessed(state.iterations() * zentype::kCellCount);
}

void BM_WholeFontAntialiased(benchmark::State& state) {
  RenderWholeFont(state, true);
}
void BM_WholeFontPlain(benchmark::State& state) {
  RenderWholeFont(state, false);
}

// Real time is measured because font rendering may not all be counted as this thread's CPU time.
BENCHMARK(BM_WholeFontAntialiased)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WholeFontPlain)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // The offscreen platform lets the benchmark run without a display unless the environment chooses
  // another. QGuiApplication must exist before any glyph is rasterized.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
