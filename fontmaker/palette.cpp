/*
 * Reads the colour table of a BMP into a Palette. Load opens the file and hands its bytes to
 * Parse, which checks the signature, header size, bit depth and table bounds before copying the
 * entries; every failure goes through Fail, which fills the optional message. PreviewTable pads
 * the entries to 256 for an Indexed8 image, and FindPalset picks which palset.bmp path to load.
 */
#include "fontmaker/palette.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdint>

namespace zentype {
namespace {

// Little-endian read; callers have already checked that at + 1 is inside the buffer. Example:
// bytes 0x28, 0x00 give 40.
std::uint32_t U16(const QByteArray& b, qsizetype at) {
  return static_cast<std::uint8_t>(b[at]) |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 1])) << 8;
}

// Two little-endian halves, the lower one first.
std::uint32_t U32(const QByteArray& b, qsizetype at) {
  return U16(b, at) | U16(b, at + 2) << 16;
}

// Lets each failure be a single return; a null error pointer just drops the message.
std::optional<Palette> Fail(QString* error, const QString& message) {
  if (error) *error = message;
  return std::nullopt;
}

}  // namespace

std::optional<Palette> Palette::Parse(const QByteArray& file, QString* error) {
  constexpr qsizetype kFileHeader = 14;
  // At least 18 bytes: the 14-byte file header plus the 4-byte header-size field read next.
  if (file.size() < kFileHeader + 4 || file[0] != 'B' || file[1] != 'M') {
    return Fail(error, QStringLiteral("not a BMP file (no \"BM\" signature)"));
  }
  const std::uint32_t header_size = U32(file, kFileHeader);
  // The OS/2 1.x core header stores 3-byte table entries; every later header stores 4 bytes.
  const bool core = header_size == 12;
  if (!core && (header_size < 16 || header_size > 124)) {
    return Fail(error, QStringLiteral("unknown BMP header size %1").arg(header_size));
  }
  if (file.size() < kFileHeader + static_cast<qsizetype>(header_size)) {
    return Fail(error, QStringLiteral("BMP header is cut short"));
  }
  // The bit count follows the width and height: at +10 in the core header, whose dimensions are
  // 16-bit, and at +14 in the others, whose dimensions are 32-bit.
  const std::uint32_t bits = core ? U16(file, kFileHeader + 10) : U16(file, kFileHeader + 14);
  if (bits != 1 && bits != 4 && bits != 8) {
    return Fail(error, QStringLiteral("%1 bits per pixel; a BMP of 8 bits or less with a colour "
                                      "table is needed")
                           .arg(bits));
  }
  // Example: 8 bits gives 256 entries unless the header declares fewer.
  std::uint32_t count = 1u << bits;
  // The used-colours field sits at offset 32 of the info header, so it needs at least 36 bytes;
  // zero there means the full 1 << bits.
  if (!core && header_size >= 36) {
    const std::uint32_t used = U32(file, kFileHeader + 32);
    if (used > count) {
      return Fail(error, QStringLiteral("colour table of %1 entries is too large for %2 bits per "
                                        "pixel")
                             .arg(used)
                             .arg(bits));
    }
    if (used != 0) count = used;
  }
  const qsizetype entry = core ? 3 : 4;
  const qsizetype table = kFileHeader + static_cast<qsizetype>(header_size);
  // Example: 256 four-byte entries after a 40-byte header need 14 + 40 + 1024 = 1078 bytes.
  if (file.size() < table + entry * static_cast<qsizetype>(count)) {
    return Fail(
        error,
        QStringLiteral("colour table of %1 entries runs past the end of the file").arg(count));
  }
  std::vector<QRgb> colours;
  colours.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    const qsizetype at = table + entry * static_cast<qsizetype>(i);
    // Entries are stored blue, green, red, followed by a reserved byte in the 4-byte form.
    colours.push_back(qRgb(static_cast<std::uint8_t>(file[at + 2]),
                           static_cast<std::uint8_t>(file[at + 1]),
                           static_cast<std::uint8_t>(file[at])));
  }
  // Entry 0 is the ink colour and ink is told from the white background by colour alone.
  if (colours[0] == qRgb(255, 255, 255)) {
    return Fail(error, QStringLiteral("colour-table entry 0 is white; it is the ink colour and "
                                      "must differ from white"));
  }
  return Palette(std::move(colours));
}

std::optional<Palette> Palette::Load(const QString& path, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    return Fail(error, QStringLiteral("%1: cannot read the palette file (%2)")
                           .arg(QDir::toNativeSeparators(path), file.errorString()));
  }
  QString reason;
  // Parse's message is prefixed with the path so that the error names the file.
  auto palette = Parse(file.readAll(), &reason);
  if (!palette) {
    return Fail(error, QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), reason));
  }
  return palette;
}

QList<QRgb> Palette::PreviewTable() const {
  // Slots past the file's table stay black.
  QList<QRgb> table(256, qRgb(0, 0, 0));
  for (size_t i = 0; i < colours_.size(); ++i) table[static_cast<qsizetype>(i)] = colours_[i];
  return table;
}

QString FindPalset(const QString& program_folder) {
  const QString here = QDir::current().absoluteFilePath(QStringLiteral("palset.bmp"));
  if (QFileInfo::exists(here)) return here;
  const QString beside = QDir(program_folder).absoluteFilePath(QStringLiteral("palset.bmp"));
  if (QFileInfo::exists(beside)) return beside;
  // An installed zentype lives in <prefix>/bin; its data is in <prefix>/share/vorane.
  const QString shared =
      QDir(program_folder).absoluteFilePath(QStringLiteral("../share/vorane/palset.bmp"));
  // cleanPath folds the "../" away so the returned path is tidy.
  if (QFileInfo::exists(shared)) return QDir::cleanPath(shared);
  return here;
}

}  // namespace zentype
