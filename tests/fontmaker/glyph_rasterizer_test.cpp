#include "fontmaker/glyph_rasterizer.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <algorithm>

namespace zentype {
namespace {

RenderSettings Ipa(bool antialias, bool bold = false) {
  return RenderSettings{QStringLiteral(ZENTYPE_FACE), bold, antialias};
}

struct Ink {
  int pixels = 0;                                                  // cells pixels above level 0
  int coverage = 0;                                                // sum of levels
  int left = kCellSize, top = kCellSize, right = -1, bottom = -1;  // bounding box
  bool intermediate = false;                                       // any level 1-14
  std::uint8_t highest = 0;
};

Ink Measure(const CellLevels& cell) {
  Ink ink;
  for (int y = 0; y < kCellSize; ++y) {
    for (int x = 0; x < kCellSize; ++x) {
      const std::uint8_t v = cell[static_cast<size_t>(y * kCellSize + x)];
      ink.highest = std::max(ink.highest, v);
      if (v == 0) continue;
      ++ink.pixels;
      ink.coverage += v;
      ink.intermediate |= v < kFullInk;
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
      ink.top = std::min(ink.top, y);
      ink.bottom = std::max(ink.bottom, y);
    }
  }
  return ink;
}

CellLevels Render(const RenderSettings& settings, std::uint16_t code) {
  GlyphRasterizer rasterizer(settings);
  CellLevels cell;
  rasterizer.Render(static_cast<std::uint8_t>(code >> 8), code & 0xFF, &cell);
  return cell;
}

TEST(GlyphRasterizer, CellHeightIsAscentPlusDescent) {
  for (const bool antialias : {false, true}) {
    SCOPED_TRACE(antialias ? "antialiased" : "plain");
    const int cell_height = antialias ? 80 : 20;
    GlyphRasterizer rasterizer(Ipa(antialias));
    QFont font = rasterizer.font();
    // The largest whole pixel size whose ascent + descent still fits the cell height.
    const QFontMetrics m(font);
    EXPECT_LE(m.ascent() + m.descent(), cell_height);
    font.setPixelSize(rasterizer.pixel_size() + 1);
    const QFontMetrics bigger(font);
    EXPECT_GT(bigger.ascent() + bigger.descent(), cell_height);
    // IPA Gothic's metrics reach beyond its em, so its em is smaller than the cell.
    EXPECT_LT(rasterizer.pixel_size(), cell_height);
  }
  // Where a whole size fits exactly, it is taken: IPA Gothic at 18 px is 16 + 4.
  const QFontMetrics plain(GlyphRasterizer(Ipa(false)).font());
  EXPECT_EQ(plain.ascent() + plain.descent(), 20);
}

TEST(GlyphRasterizer, KnownCharactersInkTheMiddleOfTheirCell) {
  const std::uint16_t codes[] = {0x82A0 /* あ */, 0x889F /* 亜 */};
  for (const bool antialias : {false, true}) {
    for (const auto code : codes) {
      SCOPED_TRACE(testing::Message() << std::hex << code << " antialias " << antialias);
      const Ink ink = Measure(Render(Ipa(antialias), code));
      EXPECT_GT(ink.pixels, 40);
      EXPECT_EQ(ink.highest, kFullInk);  // fully inked strokes, and nothing above level 15
      // Plain mode knows only ink or none; supersampling gives the edges in-between levels.
      EXPECT_EQ(ink.intermediate, antialias);
      // Drawn from the cell's top-left with the text's top at the ascent line: the shape sits
      // inside the cell with its bearings, neither cut off at an edge nor pushed out of it.
      EXPECT_LE(ink.top, 3);
      EXPECT_LT(ink.right, kCellSize - 1);
      EXPECT_LT(ink.bottom, kCellSize - 1);
      EXPECT_GE(ink.right - ink.left, 12);
      EXPECT_GE(ink.bottom - ink.top, 12);
    }
  }
}

TEST(GlyphRasterizer, BothModesCoverAboutTheSameArea) {
  for (const std::uint16_t code : {0x82A0, 0x889F, 0x8EF1 /* 親 */}) {
    const Ink plain = Measure(Render(Ipa(false), code));
    const Ink smooth = Measure(Render(Ipa(true), code));
    // A level counts sixteenths of a pixel, so coverage / 16 is the inked area in pixels.
    const double area = smooth.coverage / 16.0;
    EXPECT_GT(area, plain.pixels * 0.6) << std::hex << code;
    EXPECT_LT(area, plain.pixels * 1.5) << std::hex << code;
  }
}

TEST(GlyphRasterizer, CodesWithoutAGlyphStayEmpty) {
  const struct {
    std::uint16_t code;
    const char* why;
  } cases[] = {
      {0x8140, "full-width space"},
      {0x8540, "unassigned in code page 932"},
      {0xF040, "user-defined area: the face has no glyph"},
      {0x817F, "0x7F is not a trail byte"},
      {0x8130, "trail byte below 0x40"},
  };
  for (const bool antialias : {false, true}) {
    GlyphRasterizer rasterizer(Ipa(antialias));
    for (const auto& c : cases) {
      CellLevels cell;
      cell.fill(9);
      rasterizer.Render(static_cast<std::uint8_t>(c.code >> 8), c.code & 0xFF, &cell);
      EXPECT_EQ(Measure(cell).pixels, 0) << c.why << ", antialias " << antialias;
    }
  }
}

TEST(GlyphRasterizer, ReusedSurfaceKeepsNoTraceOfTheLastCharacter) {
  for (const bool antialias : {false, true}) {
    GlyphRasterizer rasterizer(Ipa(antialias));
    CellLevels fresh, after_other;
    rasterizer.Render(0x82, 0xA0, &fresh);
    rasterizer.Render(0x88, 0x9F, &after_other);
    rasterizer.Render(0x82, 0xA0, &after_other);
    EXPECT_EQ(fresh, after_other) << "antialias " << antialias;
  }
}

TEST(GlyphRasterizer, BoldInksMore) {
  for (const bool antialias : {false, true}) {
    const Ink regular = Measure(Render(Ipa(antialias), 0x889F));
    const Ink bold = Measure(Render(Ipa(antialias, true), 0x889F));
    EXPECT_GT(bold.coverage, regular.coverage * 1.1) << "antialias " << antialias;
  }
}

}  // namespace
}  // namespace zentype
