/*
 * Keeps the font as a top-down buffer of levels that cells are copied into. EncodeBmp turns it
 * into an uncompressed 8-bit BMP with the palette's colour table, and Save writes those bytes
 * through QSaveFile, so the target is replaced only when commit succeeds.
 */
#include "fontmaker/font_image.h"

#include <QDir>
#include <QSaveFile>
#include <cstring>

namespace zentype {
namespace {

// Little-endian, as BMP header fields are stored.
void Put16(char* p, std::uint32_t v) {
  p[0] = static_cast<char>(v & 0xFF);
  p[1] = static_cast<char>((v >> 8) & 0xFF);
}

void Put32(char* p, std::uint32_t v) {
  Put16(p, v & 0xFFFF);
  Put16(p + 2, v >> 16);
}

}  // namespace

// Copies kCellSize rows of kCellSize bytes each. `at` must place the whole cell inside the image.
void FontImage::PutCell(CellOrigin at, const CellLevels& cell) {
  for (int y = 0; y < kCellSize; ++y) {
    std::memcpy(&levels_[static_cast<size_t>(at.y + y) * kFontWidth + static_cast<size_t>(at.x)],
                &cell[static_cast<size_t>(y * kCellSize)], kCellSize);
  }
}

QByteArray FontImage::EncodeBmp(const Palette& palette) const {
  const auto colours = static_cast<std::uint32_t>(palette.colours().size());
  // 54 is the 14-byte file header plus the 40-byte info header; a 16-entry table puts the pixels
  // at 54 + 64 = 118.
  const std::uint32_t data_offset = 54 + 4 * colours;
  QByteArray file(static_cast<qsizetype>(data_offset) + kPixelBytes, '\0');
  char* p = file.data();
  p[0] = 'B';
  p[1] = 'M';
  // The whole file size, headers included.
  Put32(p + 2, static_cast<std::uint32_t>(file.size()));
  Put32(p + 10, data_offset);
  Put32(p + 14, 40);  // BITMAPINFOHEADER
  Put32(p + 18, kFontWidth);
  Put32(p + 22, kFontHeight);  // positive: bottom-up rows
  Put16(p + 26, 1);            // planes
  Put16(p + 28, 8);            // bits per pixel
  Put32(p + 46, colours);      // colours used; compression, sizes and resolutions stay 0
  char* entry = p + 54;
  for (const QRgb c : palette.colours()) {
    entry[0] = static_cast<char>(qBlue(c));
    entry[1] = static_cast<char>(qGreen(c));
    entry[2] = static_cast<char>(qRed(c));
    entry += 4;
  }
  // 3840 is a multiple of 4, so rows carry no padding.
  char* row = p + data_offset;
  // The bottom buffer row (y = kFontHeight - 1) is written first, because a positive height means
  // bottom-up rows.
  for (int y = kFontHeight - 1; y >= 0; --y, row += kFontWidth) {
    std::memcpy(row, &levels_[static_cast<size_t>(y) * kFontWidth], kFontWidth);
  }
  return file;
}

bool FontImage::Save(const QString& path, const Palette& palette, QString* error) const {
  const QByteArray bytes = EncodeBmp(palette);
  QSaveFile file(path);
  // Without the fallback, QSaveFile never writes the target in place, so open fails rather than
  // touching the old file.
  file.setDirectWriteFallback(false);
  if (!file.open(QIODevice::WriteOnly)) {
    if (error) {
      *error = QStringLiteral("%1: cannot create the font file (%2)")
                   .arg(QDir::toNativeSeparators(path), file.errorString());
    }
    return false;
  }
  // A short write or a failed commit both count as failure; cancelWriting drops the temporary
  // file.
  if (file.write(bytes) != bytes.size() || !file.commit()) {
    if (error) {
      *error = QStringLiteral("%1: cannot write the font file (%2)")
                   .arg(QDir::toNativeSeparators(path), file.errorString());
    }
    file.cancelWriting();
    return false;
  }
  return true;
}

}  // namespace zentype
