// A whole run: every cell rendered in file order, then the file written in one piece. The
// window and the batch mode both drive it; they differ only in what they do between cells.
#pragma once

#include <QString>
#include <functional>

#include "fontmaker/font_image.h"
#include "fontmaker/glyph_rasterizer.h"
#include "fontmaker/palette.h"

namespace zentype {

// Progress moves in 100 steps of 115 cells (11,520 / 115 rounds down to 100).
inline constexpr int kProgressStep = 115;
constexpr int ProgressPercent(int cells_done) {
  return cells_done / kProgressStep;
}
// The previews are refreshed on the first cell of each step, not on every cell.
constexpr bool RefreshesPreviews(int cells_done) {
  return cells_done % kProgressStep == 1;
}

// Called after each cell with the count of cells done (1 to kCellCount) and that cell's levels;
// returning false cancels the run after that cell.
using CellCallback = std::function<bool(int cells_done, const CellLevels& cell)>;

// Renders all cells into *image. Returns false when the callback cancelled.
bool RenderFont(GlyphRasterizer& rasterizer, FontImage* image, const CellCallback& after_cell);

enum class RunOutcome { kWritten, kCancelled, kWriteFailed };

// Renders the font and, unless cancelled, writes it to `path`. Nothing touches the disk before
// the last cell is done; a cancelled or failed run leaves any older file as it was.
RunOutcome MakeFontFile(const RenderSettings& settings, const Palette& palette, const QString& path,
                        const CellCallback& after_cell, QString* error);

}  // namespace zentype
