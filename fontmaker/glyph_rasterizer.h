// Draws one double-byte character into the 20x20 coverage levels of a glyph cell.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QString>
#include <array>
#include <cstdint>

#include "fontmaker/sjis_cells.h"

namespace zentype {

inline constexpr std::uint8_t kFullInk = 15;  // highest coverage level; 0 is no ink

// Levels of one cell, row by row from the top.
using CellLevels = std::array<std::uint8_t, kCellSize * kCellSize>;

struct RenderSettings {
  QString face;           // family name
  bool bold = false;      // heavier strokes, recommended for faces with thin horizontals
  bool antialias = true;  // 4x4 supersampling into levels 0-15; off gives only 0 and 15
};

class GlyphRasterizer {
 public:
  // Supersampling factor of the anti-aliased mode: an 80x80 drawing per 20x20 cell.
  static constexpr int kScale = 4;
  static constexpr int kSurfaceSize = kCellSize * kScale;

  explicit GlyphRasterizer(const RenderSettings& settings);
  GlyphRasterizer(const GlyphRasterizer&) = delete;
  GlyphRasterizer& operator=(const GlyphRasterizer&) = delete;
  ~GlyphRasterizer();

  // Renders the code into *out. Codes without a character in code page 932, or whose character
  // the face does not hold, give an empty cell.
  void Render(std::uint8_t lead, std::uint8_t trail, CellLevels* out);

  // The pixel size chosen so that ascent + descent fills the drawing height (or comes as close
  // as whole pixel sizes allow without passing it).
  int pixel_size() const { return font_.pixelSize(); }
  const QFont& font() const { return font_; }

  // The largest pixel size of `base` whose ascent + descent is at most `cell_height`.
  static int PixelSizeForCellHeight(QFont base, int cell_height);

 private:
  bool antialias_;
  QFont font_;
  QFontMetrics metrics_;
  int baseline_;    // the ascent: the text's top sits at the cell's top
  QImage surface_;  // white where untouched, black where inked
  QPainter painter_;
  QString text_;  // reused so that a render allocates nothing for short strings
};

}  // namespace zentype
