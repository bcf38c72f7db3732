// The whole glyph font in memory and its file form: a 3840x1200 8-bit BMP whose pixel bytes
// are coverage levels 0-15, rows stored bottom-up, with the colour table of palset.bmp.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

#include "fontmaker/glyph_rasterizer.h"
#include "fontmaker/palette.h"
#include "fontmaker/sjis_cells.h"

namespace zentype {

class FontImage {
 public:
  static constexpr qsizetype kPixelBytes = qsizetype{kFontWidth} * kFontHeight;  // 4,608,000

  FontImage() : levels_(static_cast<size_t>(kPixelBytes), 0) {}

  void PutCell(CellOrigin at, const CellLevels& cell);

  // Level at (x, y), y counted from the top.
  std::uint8_t Level(int x, int y) const {
    return levels_[static_cast<size_t>(y) * kFontWidth + static_cast<size_t>(x)];
  }

  // The complete file: 54-byte headers, 4 bytes per colour-table entry, then the pixel rows.
  QByteArray EncodeBmp(const Palette& palette) const;

  // Writes the file through a temporary file in the same folder that is renamed over `path`
  // only when complete, so a failure never leaves a broken or half-written font behind. On
  // failure returns false with a message in *error.
  bool Save(const QString& path, const Palette& palette, QString* error) const;

 private:
  std::vector<std::uint8_t> levels_;  // rows from the top
};

}  // namespace zentype
