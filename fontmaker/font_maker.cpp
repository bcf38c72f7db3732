/*
 * Drives one run: each cell index in CodeAt order is rendered into a FontImage, the callback is
 * called after each cell, and the file is saved only once every cell is done.
 */
#include "fontmaker/font_maker.h"

namespace zentype {

bool RenderFont(GlyphRasterizer& rasterizer, FontImage* image, const CellCallback& after_cell) {
  CellLevels cell;
  for (int n = 0; n < kCellCount; ++n) {
    const SjisCode code = CodeAt(n);
    rasterizer.Render(code.lead, code.trail, &cell);
    // Every code CodeAt yields must have a cell, since the result of CellOf is dereferenced.
    image->PutCell(*CellOf(code.lead, code.trail), cell);
    // The count passed is n + 1, so it runs from 1 to kCellCount; an empty callback never cancels.
    if (after_cell && !after_cell(n + 1, cell)) return false;
  }
  return true;
}

RunOutcome MakeFontFile(const RenderSettings& settings, const Palette& palette, const QString& path,
                        const CellCallback& after_cell, QString* error) {
  GlyphRasterizer rasterizer(settings);
  FontImage image;
  if (!RenderFont(rasterizer, &image, after_cell)) return RunOutcome::kCancelled;
  return image.Save(path, palette, error) ? RunOutcome::kWritten : RunOutcome::kWriteFailed;
}

}  // namespace zentype
