// The colour table that zentype copies into font.bmp and shows its previews through. It comes
// from palset.bmp; only the table is used, never the picture.
#pragma once

#include <QByteArray>
#include <QList>
#include <QRgb>
#include <QString>
#include <optional>
#include <vector>

namespace zentype {

class Palette {
 public:
  // Reads the colour table of a BMP file of 1, 4 or 8 bits per pixel. On failure returns none
  // and puts a message that names the file into *error.
  static std::optional<Palette> Load(const QString& path, QString* error);
  // The same from the bytes of a file; messages do not name a file.
  static std::optional<Palette> Parse(const QByteArray& file, QString* error);

  // Entries in file order, at most 256. Entry 0 is the ink colour and never white.
  const std::vector<QRgb>& colours() const { return colours_; }

  // A table of 256 entries for an Indexed8 preview: the file's entries, then black, so that any
  // level 0-15 has a colour even when the file's table is shorter.
  QList<QRgb> PreviewTable() const;

 private:
  explicit Palette(std::vector<QRgb> colours) : colours_(std::move(colours)) {}
  std::vector<QRgb> colours_;
};

// Where the programs look for palset.bmp: the working folder first, then the program's own
// folder (the build puts a copy there), then the shared data folder of an installed zentype
// (../share/vorane beside it). Returns the first that exists, else the working-folder path, so
// the error message names the place the author is expected to use.
QString FindPalset(const QString& program_folder);

}  // namespace zentype
