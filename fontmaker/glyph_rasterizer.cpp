#include "fontmaker/glyph_rasterizer.h"

#include <cstring>

namespace zentype {

int GlyphRasterizer::PixelSizeForCellHeight(QFont base, int cell_height) {
  // The cell height counts ascent plus descent, not the em: a face whose metrics reach beyond
  // its em (most Japanese faces) is drawn a little smaller than the cell so nothing is cut off.
  auto height_at = [&base](int px) {
    base.setPixelSize(px);
    const QFontMetrics m(base);
    return m.ascent() + m.descent();
  };
  int px = cell_height;
  while (px > 1 && height_at(px) > cell_height) --px;
  while (px < cell_height * 2 && height_at(px + 1) <= cell_height) ++px;
  return px;
}

namespace {

QFont MakeFont(const RenderSettings& settings, int cell_height) {
  // Qt synthesises bold for faces without a bold style only below 64 px, sparing large text
  // smeared strokes. The anti-aliased cells are drawn near 80 px and must come out as bold as
  // the plain ones, so the limit is lifted before the first bold font engine is made.
  if (settings.bold && !qEnvironmentVariableIsSet("QT_NO_SYNTHESIZED_BOLD_LIMIT")) {
    qputenv("QT_NO_SYNTHESIZED_BOLD_LIMIT", "1");
  }
  QFont font(settings.face);
  font.setBold(settings.bold);
  font.setKerning(false);
  // Ink is tested exactly, so the rasteriser must produce only ink or background; smoothness
  // comes from supersampling instead. No merging: every glyph comes from the chosen face, and a
  // character the face lacks stays empty instead of borrowing a shape from another face.
  font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoFontMerging));
  font.setPixelSize(GlyphRasterizer::PixelSizeForCellHeight(font, cell_height));
  return font;
}

}  // namespace

GlyphRasterizer::GlyphRasterizer(const RenderSettings& settings)
    : antialias_(settings.antialias),
      font_(MakeFont(settings, antialias_ ? kSurfaceSize : kCellSize)),
      metrics_(font_),
      baseline_(metrics_.ascent()),
      surface_(kSurfaceSize, kSurfaceSize, QImage::Format_Grayscale8) {
  painter_.begin(&surface_);
  painter_.setRenderHint(QPainter::TextAntialiasing, false);
  painter_.setRenderHint(QPainter::Antialiasing, false);
  painter_.setFont(font_);
  painter_.setPen(Qt::black);
  text_.reserve(2);
}

GlyphRasterizer::~GlyphRasterizer() {
  painter_.end();
}

void GlyphRasterizer::Render(std::uint8_t lead, std::uint8_t trail, CellLevels* out) {
  out->fill(0);
  const char32_t ch = UnicodeOf(lead, trail);
  if (ch == 0) return;
  // Qt draws a missing glyph as the face's "no glyph" box; an empty cell is the honest result.
  if (!metrics_.inFontUcs4(ch)) return;

  // The surface is white (255); the pen is black (0). Black is the ink colour stand-in: the
  // palette's entry 0 only has to differ from white, and with the rasteriser's two outcomes a
  // pixel is ink exactly when it is 0, whatever that entry's colour is.
  std::memset(surface_.bits(), 0xFF, static_cast<size_t>(surface_.sizeInBytes()));
  text_.resize(0);
  if (QChar::requiresSurrogates(ch)) {
    text_.append(QChar(QChar::highSurrogate(ch)));
    text_.append(QChar(QChar::lowSurrogate(ch)));
  } else {
    text_.append(QChar(static_cast<char16_t>(ch)));
  }
  painter_.drawText(QPointF(0, baseline_), text_);

  const std::uint8_t* bits = surface_.constBits();
  const qsizetype stride = surface_.bytesPerLine();
  if (!antialias_) {
    for (int y = 0; y < kCellSize; ++y) {
      const std::uint8_t* row = bits + y * stride;
      for (int x = 0; x < kCellSize; ++x) {
        (*out)[static_cast<size_t>(y * kCellSize + x)] = row[x] == 0 ? kFullInk : 0;
      }
    }
    return;
  }
  for (int y = 0; y < kSurfaceSize; ++y) {
    const std::uint8_t* row = bits + y * stride;
    std::uint8_t* cell_row = out->data() + (y / kScale) * kCellSize;
    for (int x = 0; x < kSurfaceSize; ++x) cell_row[x / kScale] += row[x] == 0;
  }
  // A full 4x4 block counts 16, one more than the highest level.
  for (auto& level : *out) level = level > kFullInk ? kFullInk : level;
}

}  // namespace zentype
